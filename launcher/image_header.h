// Whether an image was made by the interpreter build linked in here.
#ifndef TEMPUS_LAUNCHER_IMAGE_HEADER_H_
#define TEMPUS_LAUNCHER_IMAGE_HEADER_H_

#include <vector>

// True when |image| opens with the fixed bytes (title, version text, word
// sizes and byte order) that this build's tokenizer writes into every
// image. An image from another build would make the interpreter fail
// without a word, or worse.
bool MadeByThisBuild(const std::vector<char>& image);

#endif  // TEMPUS_LAUNCHER_IMAGE_HEADER_H_
