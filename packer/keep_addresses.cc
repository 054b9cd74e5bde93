// For tests only: packs PROGRAM into OUTPUT as rxpack does, but with the
// heap addresses in the image left as the tokenizer wrote them, or set to
// FILL (a 16-digit hex word). Tests run both files to show that nothing reads
// the words rxpack clears.
// Usage: rxpack_keep_addresses LAUNCHER PROGRAM OUTPUT [FILL]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files.h"
#include "image_writer.h"
#include "tokenize.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: rxpack_keep_addresses LAUNCHER PROGRAM OUTPUT [FILL]\n");
    return 2;
  }
  std::string stub, source, cleared, kept, packed, error;
  if (!ReadWholeFile(argv[1], &stub) || !ReadWholeFile(argv[2], &source)) {
    std::perror("rxpack_keep_addresses: read");
    return 1;
  }
  if (Tokenize(source, argv[2], &cleared, &error) != 0 ||
      Tokenize(source, argv[2], &kept, &error, true) != 0 || cleared.size() != kept.size()) {
    std::fprintf(stderr, "rxpack_keep_addresses: not packed %s\n", error.c_str());
    return 1;
  }
  if (argc == 5) {
    unsigned long long fill = std::strtoull(argv[4], nullptr, 16);
    for (size_t at = 0; at + 8 <= kept.size(); at += 8)
      if (kept.compare(at, 8, cleared, at, 8) != 0)
        for (int i = 0; i < 8; ++i) kept[at + i] = static_cast<char>(fill >> (8 * i));
  }
  if (!PackExecutable(stub, kept, &packed, &error) || !WriteExecutable(argv[3], packed)) {
    std::fprintf(stderr, "rxpack_keep_addresses: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
