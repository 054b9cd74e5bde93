// Writes a script image block into a copy of the launcher: the writing
// side of the layout that image_reader.h reads.
#ifndef TEMPUS_LAYOUT_IMAGE_WRITER_H_
#define TEMPUS_LAYOUT_IMAGE_WRITER_H_

#include <string>

// Builds the packed executable from the launcher's bytes and a tokenized
// image. On failure returns false with the reason in |error|.
bool PackExecutable(const std::string& launcher, const std::string& image, std::string* packed,
                    std::string* error);

#endif  // TEMPUS_LAYOUT_IMAGE_WRITER_H_
