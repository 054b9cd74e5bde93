#include "image_header.h"

#include "image_reader.h"
#include "image_header.inc"  // kImageHeader, written at build time

const std::string& ThisBuildHeader() {
  static const std::string header(reinterpret_cast<const char*>(kImageHeader),
                                  sizeof kImageHeader);
  return header;
}

bool MadeByThisBuild(const char* image, size_t size) {
  return MadeBy(ThisBuildHeader(), image, size);
}
