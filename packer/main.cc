// rxpack: packs a REXX program into a copy of the launcher (rxpack.h).
#include "rxpack.h"

int main(int argc, char** argv) { return packer::RxpackMain(argc, argv, packer::AddressWords()); }
