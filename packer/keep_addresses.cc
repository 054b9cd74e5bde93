// For tests only: rxpack itself, but with the heap addresses in each image
// left as the tokenizer wrote them, or set to a word of the caller's
// choosing, as TEMPUS_ADDRESS_WORDS says: "keep", or 16 hex digits. Tests
// run what both pack to show that nothing reads the words rxpack clears.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rxpack.h"

int main(int argc, char** argv) {
  const char* how = std::getenv("TEMPUS_ADDRESS_WORDS");
  if (!how || (std::strcmp(how, "keep") != 0 && std::strlen(how) != 16)) {
    std::fprintf(stderr, "rxpack_keep_addresses: set TEMPUS_ADDRESS_WORDS to keep or a hex word\n");
    return 2;
  }
  bool keep = std::strcmp(how, "keep") == 0;
  return packer::RxpackMain(argc, argv, packer::AddressWords{keep, keep ? 0 : std::strtoull(how, nullptr, 16)});
}
