#include "tokenize.h"

#include <cstring>

#include <rexxsaa.h>

int Tokenize(const std::string& source, const std::string& program_name, std::string* image) {
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(source.data()), source.size());
  MAKERXSTRING(instore[1], nullptr, 0);
  static char translate_only[] = "//T";
  RXSTRING argument;
  MAKERXSTRING(argument, translate_only, 3);
  char buffer[250];
  RXSTRING result;
  MAKERXSTRING(result, buffer, sizeof buffer);
  SHORT return_code = 0;

  APIRET status = RexxStart(1, &argument, program_name.c_str(), instore, "CMD", RXCOMMAND,
                            nullptr, &return_code, &result);

  if (result.strptr && result.strptr != buffer) RexxFreeMemory(result.strptr);
  if (status == 0 && (!instore[1].strptr || instore[1].strlength == 0)) status = 1;
  if (status == 0) image->assign(instore[1].strptr, instore[1].strlength);
  if (instore[1].strptr) RexxFreeMemory(instore[1].strptr);
  return static_cast<int>(status);
}

std::string ImageVersion(const std::string& image) {
  // Regina's images open with a 32-byte title and then the version text.
  const size_t at = 32, room = 64;
  if (image.size() < at + room) return "";
  std::string text = image.substr(at, room);
  return text.substr(0, std::strlen(text.c_str()));
}
