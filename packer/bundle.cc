#include "bundle.h"

#include <cstring>
#include <map>

#include "inputs.h"
#include "source.h"
#include "tokenize.h"

namespace {

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + InputName(name);
  return text;
}

struct Input {
  std::string path, source, image;
  bool calls_sourceline = false;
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
  if (int code = Tokenize(input->source, path, &input->image, &why, words)) {
    *error = InputName(path) + " was not packed: " +
             (code == kTokenizeFailed ? why
                                      : "the interpreter refused it (error " +
                                            std::to_string(code < 0 ? -code : code) + ")");
    return false;
  }
  input->calls_sourceline = CallsSourceline(input->source);
  return true;
}

bool Stored(const Input& input, SourcePolicy policy) {
  return policy == SourcePolicy::kAlways ||
         (policy == SourcePolicy::kWhenNeeded && input.calls_sourceline);
}

}  // namespace

bool MakeBundle(const std::string& program, const std::vector<std::string>& modules,
                SourcePolicy policy, Bundle* bundle, std::string* error,
                const AddressWords& words) {
  std::vector<Input> inputs(1 + modules.size());
  std::map<std::string, std::string> names;  // call name -> path
  names[CallName(program)] = program;
  for (size_t i = 0; i < modules.size(); ++i) {
    std::string name = CallName(modules[i]);
    auto [it, added] = names.emplace(name, modules[i]);
    if (!added) {
      *error = "module '" + modules[i] + "' has the name " + name + " of " +
               (it->second == program ? "the program" : "module") + " '" + it->second + "'";
      return false;
    }
  }
  if (!Load(program, &inputs[0], error, words)) return false;
  for (size_t i = 0; i < modules.size(); ++i)
    if (!Load(modules[i], &inputs[i + 1], error, words)) return false;

  bundle->image = inputs[0].image;
  bundle->parts.clear();
  // The program's name is stored always, for rxpack --info to show.
  bundle->parts.push_back({PartKind::kProgram, BaseName(program),
                           Stored(inputs[0], policy) ? inputs[0].source : ""});
  for (size_t i = 1; i < inputs.size(); ++i) {
    bundle->parts.push_back({PartKind::kModuleImage, BaseName(modules[i - 1]), inputs[i].image});
    if (Stored(inputs[i], policy))
      bundle->parts.push_back(
          {PartKind::kModuleSource, BaseName(modules[i - 1]), inputs[i].source});
  }

  bundle->files.clear();
  for (const Input& input : inputs)
    bundle->files.push_back(
        {input.path, input.source.size(), input.image.size(), Stored(input, policy)});

  std::vector<std::string> calling, hidden;
  for (const Input& input : inputs)
    if (input.calls_sourceline) (Stored(input, policy) ? calling : hidden).push_back(input.path);
  if (policy == SourcePolicy::kNever && !hidden.empty())
    bundle->note = "warning: " + Join(hidden) + (hidden.size() == 1 ? " calls" : " call") +
                   " SOURCELINE, but --without-source stores no source: "
                   "SOURCELINE() will answer 0";
  else if (policy == SourcePolicy::kWhenNeeded && !calling.empty())
    bundle->note = "storing the source of " + Join(calling) +
                   (calling.size() == 1 ? ", which calls" : ", which call") + " SOURCELINE";
  return true;
}
