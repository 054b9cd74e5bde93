/*
 * Turns a program and its modules into the parts to be packed. Names are checked for clashes
 * first, then every file is read and tokenized, then all are scanned together to decide whose
 * source is stored, and only then is the bundle filled.
 */
#include "bundle.h"

#include <cstring>
#include <map>

#include "image_scan.h"
#include "names.h"
#include "inputs.h"
#include "tokenize.h"

namespace {

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

struct Input {
  std::string path, source, image;
  std::string scan_image;  // the host's image, when |image| is another layout's
};

bool Load(const std::string& path, Input* input, std::string* error,
          const AddressWords& words) {
  input->path = path;
  if (!ReadInput(path, &input->source, error)) {
    if (error->find("FIFO") != std::string::npos) *error += " (give - to read standard input)";
    *error = "cannot read " + InputName(path) + ": " + *error;
    return false;
  }
  std::string why;
  // Any nonzero code is a failure. Only kTokenizeFailed brings its own text in |why|; other codes
  // are shown without their sign, so -3 reads "error 3".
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

}  // namespace

bool MakeBundle(const std::string& program, const std::vector<std::string>& modules,
                SourcePolicy policy, Bundle* bundle, std::string* error,
                const AddressWords& words) {
  // The program is at index 0 and modules[i] at i + 1; the scan's answers follow the same order.
  std::vector<Input> inputs(1 + modules.size());
  std::map<std::string, std::string> names;  // call name -> path
  names[CallName(program)] = program;
  for (size_t i = 0; i < modules.size(); ++i) {
    std::string name = CallName(modules[i]);
    // emplace leaves an existing entry alone, so on a clash |it| still names the file that took
    // the name first.
    auto [it, added] = names.emplace(name, modules[i]);
    if (!added) {
      *error = "module " + Quoted(modules[i]) + " has the name " + Printable(name) + " of " +
               (it->second == program ? "the program " : "module ") + Quoted(it->second);
      return false;
    }
  }
  if (!Load(program, &inputs[0], error, words)) return false;
  for (size_t i = 0; i < modules.size(); ++i)
    if (!Load(modules[i], &inputs[i + 1], error, words)) return false;

  // The entries point into |inputs|, which must not grow or move until the scan is done.
  std::vector<PackInput> scanned;
  for (const Input& input : inputs)
    scanned.push_back({input.path, &input.source,
                       input.scan_image.empty() ? &input.image : &input.scan_image});
  PackScan scan = ScanForPacking(scanned, policy);

  // Every failure has returned by now, so a failed call leaves |bundle| as it was.
  bundle->image = inputs[0].image;
  bundle->parts.clear();
  // The program's name is stored always, for rxpack --info to show.
  bundle->parts.push_back({PartKind::kProgram, BaseName(program),
                           scan.store_source[0] ? inputs[0].source : ""});
  for (size_t i = 1; i < inputs.size(); ++i) {
    bundle->parts.push_back({PartKind::kModuleImage, BaseName(modules[i - 1]), inputs[i].image});
    if (scan.store_source[i])
      bundle->parts.push_back(
          {PartKind::kModuleSource, BaseName(modules[i - 1]), inputs[i].source});
  }

  bundle->files.clear();
  for (size_t i = 0; i < inputs.size(); ++i)
    bundle->files.push_back({inputs[i].path, inputs[i].source.size(), inputs[i].image.size(),
                             scan.store_source[i]});
  bundle->notes = scan.notes;
  return true;
}
