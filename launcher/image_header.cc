/*
 * Compares an image's opening bytes with the build-time header; a bare header is refused.
 */
#include "image_header.h"

#include <cstring>

#include "image_header.inc"  // kImageHeader, written at build time

bool MadeByThisBuild(const std::vector<char>& image) {
  return image.size() > sizeof kImageHeader &&
         std::memcmp(image.data(), kImageHeader, sizeof kImageHeader) == 0;
}
