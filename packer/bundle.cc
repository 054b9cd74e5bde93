/*
 * Turns a program, its REXX modules and its data files into the parts of a packed file. MakeBundle
 * tokenizes the program and the given modules, lets FindModules add files for calls still
 * unanswered, and scans all of them together to learn which sources must be stored beside their
 * images. The program is input 0 throughout, and the scan's answers are matched to the inputs by
 * index. AddData appends to the same list of parts, which MakeBundle empties, so it has to run
 * after MakeBundle.
 */
#include "bundle.h"

#include <cstring>
#include <map>
#include <set>

#include "files.h"
#include "image_scan.h"
#include "names.h"
#include "inputs.h"
#include "tokenize.h"

namespace packer {

namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

struct Input {
  std::string path, source, image;
  std::string scan_image;  // the host's image, when |image| is another layout's
};

// Fills |input| in place; on false it may be half filled and |error| holds the whole message.
bool Load(const std::string& path, Input* input, std::string* error,
          const AddressWords& words) {
  input->path = path;
  if (!ReadInput(path, &input->source, error)) {
    if (error->find("FIFO") != std::string::npos) *error += " (give - to read standard input)";
    *error = "cannot read " + InputName(path) + ": " + *error;
    return false;
  }
  std::string why;
  // Tokenize gives 0 on success. Only kTokenizeFailed is explained by |why|; any other code is
  // shown without its sign, -13 as 13.
  if (int code = Tokenize(input->source, path, &input->image, &why, words)) {
    *error = InputName(path) + " was not packed: " +
             (code == kTokenizeFailed ? why
                                      : "the interpreter refused it (error " +
                                            std::to_string(code < 0 ? -code : code) + ")");
    return false;
  }
  input->scan_image = HostImageForScan(input->source, path);
  return true;
}

// The scan gets pointers into |inputs|, in the same order, so the vector must not change while it
// runs.
PackScan Scan(const std::vector<Input>& inputs, SourcePolicy policy) {
  std::vector<PackInput> scanned;
  for (const Input& input : inputs)
    scanned.push_back({input.path, &input.source,
                       input.scan_image.empty() ? &input.image : &input.scan_image});
  return ScanForPacking(scanned, policy);
}

// Adds to |inputs| the file that |search| finds for each name that no file
// answers, until every file found has had its calls looked up.
bool FindModules(const SearchPath& search, SourcePolicy policy, std::vector<Input>* inputs,
                 std::map<std::string, std::string>* names, Bundle* bundle, std::string* error,
                 const AddressWords& words) {
  // Each name is searched for once, even when nothing usable was found, so the passes come to an
  // end.
  std::set<std::string> tried;
  // A file added in one pass has its own calls looked up in the next: if the program calls A and A
  // calls B, the first pass adds A, the second B, and the third adds nothing and ends the loop.
  for (bool more = true; more;) {
    more = false;
    for (const UnansweredCall& call : Scan(*inputs, policy).unanswered) {
      if (!tried.insert(call.name).second) continue;
      FoundModule found = FindModule(call.name, search, IsFile);
      if (found.path.empty()) continue;
      std::string head;
      if (!ReadInput(found.path, &head, error)) {
        *error = "cannot read " + Quoted(found.path) + ", found for " + Printable(call.name) +
                 ": " + *error;
        return false;
      }
      // Such a file is noted but is no error, and packing goes on without it.
      if (!LooksLikeRexx(head.substr(0, 256))) {
        bundle->not_rexx.push_back(Printable(call.name) + ": " + Quoted(found.path) + " (" +
                                   found.where + ") is no REXX program: it stays a command");
        continue;
      }
      // A module answers the calls of its file name without extension, in
      // any case: a file found by a name with its extension is not one.
      std::string name = CallName(found.path);
      // The added dot gives CallName an empty extension to drop, so an extension in the call's own
      // name stays and the two names differ. A name already in |names| keeps the file it has.
      if (name != CallName(call.name + ".") || names->count(name)) continue;
      inputs->emplace_back();
      if (!Load(found.path, &inputs->back(), error, words)) return false;
      (*names)[name] = found.path;
      bundle->found.emplace_back(call.name, found);
      more = true;
    }
  }
  return true;
}

}  // namespace

bool MakeBundle(const std::string& program, const std::vector<std::string>& given,
                SourcePolicy policy, Bundle* bundle, std::string* error,
                const AddressWords& words, const SearchPath* search) {
  // The program takes slot 0 and given[i] slot i + 1; modules found later follow them.
  std::vector<Input> inputs(1 + given.size());
  std::map<std::string, std::string> names;  // call name -> path
  names[CallName(program)] = program;
  for (size_t i = 0; i < given.size(); ++i) {
    std::string name = CallName(given[i]);
    // emplace leaves an existing entry alone, so on a clash |it| still holds the earlier path for
    // the message. Clashes are caught before any file is read.
    auto [it, added] = names.emplace(name, given[i]);
    if (!added) {
      *error = "module " + Quoted(given[i]) + " has the name " + Printable(name) + " of " +
               (it->second == program ? "the program " : "module ") + Quoted(it->second);
      return false;
    }
  }
  if (!Load(program, &inputs[0], error, words)) return false;
  for (size_t i = 0; i < given.size(); ++i)
    if (!Load(given[i], &inputs[i + 1], error, words)) return false;
  bundle->found.clear();
  bundle->not_rexx.clear();
  if (search && !FindModules(*search, policy, &inputs, &names, bundle, error, words))
    return false;

  // Scanned again with the full set of inputs, since store_source needs an entry for each module
  // found.
  PackScan scan = Scan(inputs, policy);
  bundle->image = inputs[0].image;
  bundle->parts.clear();
  // The program's name is stored always, for rxpack --info to show.
  bundle->parts.push_back({PartKind::kProgram, BaseName(program),
                           scan.store_source[0] ? inputs[0].source : ""});
  for (size_t i = 1; i < inputs.size(); ++i) {
    // A module's image comes first, directly followed by its source when that is stored.
    bundle->parts.push_back({PartKind::kModuleImage, BaseName(inputs[i].path), inputs[i].image});
    if (scan.store_source[i])
      bundle->parts.push_back({PartKind::kModuleSource, BaseName(inputs[i].path), inputs[i].source});
  }

  bundle->files.clear();
  for (size_t i = 0; i < inputs.size(); ++i)
    bundle->files.push_back({inputs[i].path, inputs[i].source.size(), inputs[i].image.size(),
                             scan.store_source[i]});
  bundle->notes = scan.notes;
  bundle->warnings = scan.warnings;
  return true;
}

bool AddData(const std::vector<std::string>& arguments, Bundle* bundle, std::string* error) {
  std::vector<DataFile> files;
  for (const std::string& argument : arguments)
    if (!CollectData(argument, &files, error)) return false;
  // One map serves all arguments, so files collected from two different arguments clash as well.
  std::map<std::string, std::string> names;  // name -> path
  for (const DataFile& file : files) {
    auto [it, added] = names.emplace(file.name, file.path);
    if (!added) {
      *error = "data files " + Quoted(it->second) + " and " + Quoted(file.path) +
               " have the same name " + Quoted(file.name);
      return false;
    }
    std::string bytes;
    if (!ReadInput(file.path, &bytes, error)) {
      *error = "cannot read " + Quoted(file.path) + ": " + *error;
      return false;
    }
    bundle->data.push_back(file);
    // The size is that of the bytes just read, so it agrees with the part stored. It has to be
    // taken before the next line moves |bytes| away.
    bundle->data.back().size = bytes.size();
    bundle->parts.push_back({PartKind::kData, file.name, std::move(bytes)});
  }
  return true;
}

}  // namespace packer
