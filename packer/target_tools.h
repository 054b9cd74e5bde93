// Where a target's stub and tokenizer are found, and how the tokenizer of
// another image layout runs (under its emulator).
#ifndef TEMPUS_PACKER_TARGET_TOOLS_H_
#define TEMPUS_PACKER_TARGET_TOOLS_H_

#include <string>
#include <vector>

#include "targets.h"

namespace packer {

// The stub of |target| that rxpack finds by itself: beside rxpack in the
// build tree, or where it is installed.
std::string StubPath(const targets::Target& target);
// "installed targets: ...", for messages.
std::string InstalledTargets();

// How another layout's tokenizer is run, for --list-targets: the
// emulator's name, or "" when there is none.
std::string EmulatorShown(const targets::Target& target, const std::string& given);

// The tokenizer for |target| and how it is run: for a target whose
// interpreter reads another image layout, its own tokenizer beside its
// stub, under its emulator (|command| empty for the host's layout). False
// with the reason in |error|.
bool FindTokenizer(const targets::Target& target, const std::string& given_emulator,
                   std::vector<std::string>* command, std::string* how, std::string* error);

// Makes the tokenizer |command| (empty: this build's own) the one that
// Tokenize runs, for |target|'s word size and byte order.
void UseTokenizerOf(const targets::Target& target, const std::vector<std::string>& command);

// What every image of the launcher for the target |name| opens with: this
// build's header (given as "") for a target of the host's layout (or one
// rxpack does not know), else what that target's own tokenizer writes;
// "" with the reason in |why| when that tokenizer cannot be run.
std::string TargetBuildHeader(const std::string& name, const std::string& given_emulator,
                              std::string* why);

}  // namespace packer

#endif  // TEMPUS_PACKER_TARGET_TOOLS_H_
