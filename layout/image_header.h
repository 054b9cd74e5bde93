// The interpreter build that may run a packed file: the one linked in here.
#ifndef TEMPUS_LAYOUT_IMAGE_HEADER_H_
#define TEMPUS_LAYOUT_IMAGE_HEADER_H_

#include <cstddef>
#include <string>

// The fixed bytes (title, version text, word sizes and byte order) that
// this build's tokenizer writes at the start of every image. An image from
// another build would make the interpreter fail without a word, or worse;
// pass this to ReadPackedFile (image_reader.h).
const std::string& ThisBuildHeader();

// True when |image| opens with ThisBuildHeader().
bool MadeByThisBuild(const char* image, size_t size);

#endif  // TEMPUS_LAYOUT_IMAGE_HEADER_H_
