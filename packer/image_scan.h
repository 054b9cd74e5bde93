// What rxpack learns from the files it packs by reading the parse trees in
// their images (image_tree.h): the interpreter has already parsed each one,
// so every call it will make is there under the name it looks up, whatever
// the spelling, comments or line continuations of the source.
#ifndef TEMPUS_PACKER_IMAGE_SCAN_H_
#define TEMPUS_PACKER_IMAGE_SCAN_H_

#include <optional>
#include <string>
#include <vector>

#include "bundle.h"

namespace packer {

// A routine that a file calls (a function call or a CALL instruction).
struct RoutineCall {
  std::string name;  // a symbol's in upper case, a string's as written
  bool by_string;    // named by a string, so never an internal label
  std::vector<std::optional<std::string>> arguments;  // each string given, or none
  int line = 0;      // where it is in the source
};

struct ImageScan {
  std::vector<RoutineCall> calls;
  std::vector<std::string> labels;
  std::vector<std::string> interpreted;  // the text of each INTERPRET of a constant
  std::vector<std::vector<std::string>> built;  // the strings in each INTERPRET built at run time
  bool traces = false;  // a TRACE instruction or TRACE() that can show clauses
};

// Reads |image|, the interpreter's tokenized form of a file. False when
// it was made by another interpreter version than the one whose layout the
// scan was written for, or is not laid out as that version lays it out.
bool ScanImage(const std::string& image, ImageScan* scan);

// Whether a file calls the SOURCELINE built-in: directly, in any form, or
// in a string that an INTERPRET runs.
bool NeedsSource(const ImageScan& scan);

// A call that nothing among the files packed answers: no label of its
// file, built-in, RexxUtil or registered function, program or module.
struct UnansweredCall {
  std::string name;  // as the interpreter looks it up
  size_t file;       // the calling file's index
  int line;
};

struct PackScan {
  std::vector<bool> store_source;  // for each file, in the order given
  std::vector<std::string> notes;  // lines for standard error
  std::vector<std::string> warnings;  // lines for standard error, after the notes
  std::vector<UnansweredCall> unanswered;  // each, in the order of the files and calls
};

struct PackInput {
  std::string path;
  const std::string* source;
  const std::string* image;
};

// Reads the image of each file (|files|[0] is the program, the others its
// modules) and decides, under |policy|, whose source is stored. The notes
// say which sources are stored for SOURCELINE; the warnings which files
// lose it under --without-source, which files use TRACE or run code built
// at run time without their source, each call of a name that no file
// given answers (FILE:LINE), and, when a module that no file calls calls
// the program, which file is taken as the program. An image that the scan cannot read is judged by its
// source's text (source.h), and says nothing more.
PackScan ScanForPacking(const std::vector<PackInput>& files, SourcePolicy policy);

}  // namespace packer

#endif  // TEMPUS_PACKER_IMAGE_SCAN_H_
