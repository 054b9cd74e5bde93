// rxpack's main as RxpackMain, for the test-only rxpack_keep_addresses.
#define main RxpackMain
#include "rxpack.cc"
