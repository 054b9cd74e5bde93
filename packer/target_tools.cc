/*
 * Joins the table of targets, the search for an emulator and the tokenizer runner. An empty
 * command stands for this build's own tokenizer: FindTokenizer yields it for a target of the
 * host's layout, and UseTokenizerOf turns it into the host's word size and byte order. That
 * setting stays in force for later Tokenize calls, so TargetBuildHeader puts the host's back after
 * its trial run.
 */
#include "target_tools.h"

#include "emulator.h"
#include "files.h"
#include "image_header.h"
#include "names.h"
#include "tokenize.h"

#ifndef TEMPUS_STUB_FROM_BIN
#define TEMPUS_STUB_FROM_BIN "../libexec/tempus/rxlaunch"
#endif

namespace packer {

std::string StubPath(const targets::Target& target) {
  return targets::StubPath(target, OwnDirectory(), TEMPUS_STUB_FROM_BIN, IsFile);
}

std::string InstalledTargets() {
  std::string names = targets::Installed(OwnDirectory(), TEMPUS_STUB_FROM_BIN, IsFile);
  return "installed targets: " + (names.empty() ? "none" : names);
}

std::string EmulatorShown(const targets::Target& target, const std::string& given) {
  emulator::Choice choice;
  std::string error;
  if (!emulator::Find(target, given, targets::TokenizerPath(target, StubPath(target)),
                      emulator::RealSystem(), &choice, &error))
    return "";
  // Keeps what follows the last slash: "/usr/bin/qemu-s390x" becomes "qemu-s390x". Without a
  // slash, npos + 1 wraps to 0 and the whole text stays.
  return choice.command.empty() ? choice.how : choice.how.substr(choice.how.rfind('/') + 1);
}

bool FindTokenizer(const targets::Target& target, const std::string& given_emulator,
                   std::vector<std::string>* command, std::string* how, std::string* error) {
  command->clear();
  // |how| is left untouched here, so look at |command| before using it.
  if (targets::SharesHostLayout(target)) return true;
  std::string tokenizer = targets::TokenizerPath(target, StubPath(target));
  emulator::Choice choice;
  if (!emulator::Find(target, given_emulator, tokenizer, emulator::RealSystem(), &choice, error))
    return false;
  if (!IsExecutable(tokenizer)) {
    *error = std::string("no tokenizer for target ") + target.name + " is installed (" +
             Printable(tokenizer) + ")";
    return false;
  }
  *how = "with " + Quoted(tokenizer) + " under " + Printable(choice.how);
  *command = choice.command;
  command->push_back(tokenizer);
  return true;
}

void UseTokenizerOf(const targets::Target& target, const std::vector<std::string>& command) {
  if (command.empty())
    UseTargetTokenizer({}, sizeof(void*), __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
  else
    UseTargetTokenizer(command, target.bits / 8, target.big_endian);
}

std::string TargetBuildHeader(const std::string& name, const std::string& given_emulator,
                              std::string* why) {
  const targets::Target* target = targets::Find(name);
  // |why| stays as it was, which tells this "" from a failure.
  if (!target || targets::SharesHostLayout(*target)) return "";
  std::vector<std::string> command;
  std::string how, image, failure;
  if (!FindTokenizer(*target, given_emulator, &command, &how, why)) return "";
  UseTokenizerOf(*target, command);
  int code = Tokenize("nop\n", "nop", &image, &failure);
  // Comes before the result is checked, so that the failing path restores the host's tokenizer
  // too.
  UseTokenizerOf(targets::Host(), {});
  // An image must be longer than the header alone to count as made.
  if (code != 0 || image.size() <= ThisBuildHeader().size()) {
    *why = std::string("the tokenizer for ") + name + " failed" +
           (failure.empty() ? "" : ": " + failure);
    return "";
  }
  return image.substr(0, ThisBuildHeader().size());
}

}  // namespace packer
