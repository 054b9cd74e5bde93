// rxpack as a library: its whole command line, for its main and for the
// test build that keeps the stored addresses.
#ifndef TEMPUS_PACKER_RXPACK_H_
#define TEMPUS_PACKER_RXPACK_H_

#include <exception>

#include "reconcile.h"  // AddressWords

namespace packer {

// Runs rxpack over |argv| and returns its exit status (some failures exit
// at once). |words| as for Tokenize: rxpack itself passes the default.
int RxpackMain(int argc, char** argv, const AddressWords& words);

// Where an exception that reaches RxpackMain ends rxpack: the report every
// failure gets (one line on standard error that says what failed, the
// temporary file removed), then status 1.
[[noreturn]] void FailOnException(std::exception_ptr failure);

}  // namespace packer

#endif  // TEMPUS_PACKER_RXPACK_H_
