// Writes a script image block into a copy of the launcher: the writing
// side of the layout that image_reader.h reads.
#ifndef TEMPUS_LAYOUT_IMAGE_WRITER_H_
#define TEMPUS_LAYOUT_IMAGE_WRITER_H_

#include <cstdint>
#include <string>

// Builds the packed executable from the launcher's bytes and a tokenized
// image, stored compressed when large (stored_form.h); the launcher must be
// a stub for the ELF machine |machine| (stub_mark.h). The descriptor
// records |packer_version|, for rxpack --info. On failure returns false
// with the reason in |error|.
bool PackExecutable(const std::string& launcher, const std::string& image, uint16_t machine,
                    std::string* packed, std::string* error,
                    const std::string& packer_version = "");

#endif  // TEMPUS_LAYOUT_IMAGE_WRITER_H_
