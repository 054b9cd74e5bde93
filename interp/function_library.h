// Where the interpreter's function-library look-up reaches a library that
// is built into the program.
//
// The statically linked interpreter has no library loader: its RXFUNCADD
// checks its arguments and answers 60 for every library, and its
// RXFUNCQUERY answers 1 for every name. The link routes those two built-in
// functions here (--wrap): RxFuncAdd of a function in a library served
// here registers that function's entry, and RxFuncQuery asks the
// interpreter's own table of registered functions. Every other library
// name answers as the interpreter answers it. RxFuncDrop needs no help:
// the interpreter's own drops any registered function.
#ifndef TEMPUS_INTERP_FUNCTION_LIBRARY_H_
#define TEMPUS_INTERP_FUNCTION_LIBRARY_H_

#define INCL_RXFUNC
#include <rexxsaa.h>

namespace interp {

// The entry of the library's function |name|, null when it has none.
using FindEntry = RexxFunctionHandler* (*)(const char* name);

// Serves the libraries |names| (compared without regard to case; a null
// entry ends the list) with the entries |find| gives.
void ServeLibrary(const char* const* names, FindEntry find);

}  // namespace interp

#endif  // TEMPUS_INTERP_FUNCTION_LIBRARY_H_
