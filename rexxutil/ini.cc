// SysIni: reads and writes INI files. Each call sees the file as it is
// now, and each change is in the file when the call returns (ini_store.h
// tells how it is written).
#include <strings.h>

#include <string>
#include <vector>

#include "build_version.h"
#include "call.h"
#include "family.h"
#include "ini_store.h"
#include "text.h"

namespace rexxutil {

namespace {

const char kError[] = "ERROR:";
const char kDefaultFile[] = "win.ini";

bool Is(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }

// A name or value that the file's lines can hold.
bool Storable(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// The stem is dropped first, as regutil does: no element is left from an
// earlier, longer list.
APIRET ListInto(PRXSTRING result, const std::string& stem, const std::vector<std::string>& names) {
  DropVariable(StemName(stem));
  if (!SetStem(StemName(stem), names)) return kIncorrectCall;
  return SetResult(result, "");
}

// ALL: of a file or section that is not there: the error, with the stem
// emptied, so that a loop over it (as written for regutil, which answers
// "" here) runs no times.
APIRET NothingInto(PRXSTRING result, const std::string& stem) {
  DropVariable(StemName(stem));
  SetVariable(StemName(stem) + "0", "0");
  return SetResult(result, kError);
}

// SysIni([file], app, key, value), with the special words ALL: and DELETE:.
APIRET APIENTRY SysIni(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  // regutil 3.9 takes a fifth argument: one that starts with S writes new
  // names in the case given. (Names are matched in any case all the same.)
  ULONG most = interp::ReginaBuild() >= 30900 ? 5 : 4;
  if (argc < 2 || argc > most || !HasArg(argc, argv, 1) || Arg(argc, argv, 1).empty())
    return kIncorrectCall;
  std::string path = HasArg(argc, argv, 0) && argv[0].strlength ? Arg(argc, argv, 0) : kDefaultFile;
  // Blanks around a name do not count, here as in the file.
  std::string app = Trim(Arg(argc, argv, 1)), key = Trim(Arg(argc, argv, 2));
  std::string value = Arg(argc, argv, 3);
  bool has_key = HasArg(argc, argv, 2), has_value = HasArg(argc, argv, 3);
  if (path.find('\0') != std::string::npos) return SetResult(result, kError);

  bool change = !Is(app, "ALL:") && has_key && !Is(key, "ALL:") &&
                (has_value || Is(key, "DELETE:"));
  if (change) {
    if (!Is(key, "DELETE:") && !Is(value, "DELETE:") &&
        (!Storable(app) || app.find(']') != std::string::npos || !Storable(key) ||
         key.empty() || key.find('=') != std::string::npos || key[0] == ';' || key[0] == '[' ||
         !Storable(value)))
      return SetResult(result, kError);
    bool ok = ChangeIni(path, [&](IniText* ini) {
      if (Is(key, "DELETE:"))
        ini->DeleteSection(app);
      else if (Is(value, "DELETE:"))
        ini->DeleteKey(app, key);
      else
        ini->Set(app, key, value, argc == 5 && OptionArg(argc, argv, 4, ' ') == 'S');
    });
    return SetResult(result, ok ? "" : kError);
  }

  const IniText* ini = ReadIni(path);
  if (Is(app, "ALL:")) {  // the sections into a stem
    if (!has_key || has_value) return SetResult(result, kError);
    if (!ini) return NothingInto(result, key);
    return ListInto(result, key, ini->Sections());
  }
  if (!has_key) return SetResult(result, "");
  if (Is(key, "ALL:")) {  // the section's keys into a stem
    std::vector<std::string> keys;
    if (!has_value) return SetResult(result, kError);
    if (!ini || !ini->Keys(app, &keys)) return NothingInto(result, value);
    return ListInto(result, value, keys);
  }
  std::string found;  // a query
  return SetResult(result, ini && ini->Get(app, key, &found) ? found : kError);
}

}  // namespace

Family IniFunctions() { return {{"SysIni", SysIni}}; }

}  // namespace rexxutil
