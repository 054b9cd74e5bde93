// The floor for the launcher's own start: RexxStart on a tokenized image
// that is compiled in, with nothing else (no file found, opened, read or
// checked; no host-command environment, no RexxUtil). bench/startup.py
// runs it beside a packed file of the same program.
#include <rexxsaa.h>

#include "bare_image.inc"  // kImage: the image of the benchmark's program

int main() {
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], nullptr, 0);
  MAKERXSTRING(instore[1], const_cast<char*>(reinterpret_cast<const char*>(kImage)),
               sizeof kImage);
  SHORT return_code = 0;
  char buffer[250];
  RXSTRING result;
  MAKERXSTRING(result, buffer, sizeof buffer);
  APIRET status = RexxStart(0, nullptr, const_cast<char*>("empty"), instore,
                            const_cast<char*>("SYSTEM"), RXCOMMAND, nullptr, &return_code,
                            &result);
  return status == 0 ? return_code : static_cast<int>(status);
}
