// Turns REXX source into the interpreter's tokenized image.
#ifndef TEMPUS_PACKER_TOKENIZE_H_
#define TEMPUS_PACKER_TOKENIZE_H_

#include <string>

// Translates |source| without running it. On a syntax error the
// interpreter has written its message to standard error, and the result is
// its (non-zero) error code; otherwise 0, with the image in |image|.
int Tokenize(const std::string& source, const std::string& program_name, std::string* image);

// The interpreter's version text as an image records it, or "".
std::string ImageVersion(const std::string& image);

#endif  // TEMPUS_PACKER_TOKENIZE_H_
