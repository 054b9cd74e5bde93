// Writes a script image block into a copy of the launcher.
#ifndef TEMPUS_IMAGE_PACK_H_
#define TEMPUS_IMAGE_PACK_H_

#include <string>

// Builds the packed executable from the launcher's bytes and a tokenized
// image. On failure returns false with the reason in |error|.
bool PackExecutable(const std::string& launcher, const std::string& image, std::string* packed,
                    std::string* error);

#endif  // TEMPUS_IMAGE_PACK_H_
