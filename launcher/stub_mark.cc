// The launcher's mark (layout/stub_mark.h): rxpack packs only into a file
// that carries it. Retained through --gc-sections, though nothing refers
// to it.
#include "stub_mark.h"

__attribute__((section(".note.tempus"), used, retain, aligned(4)))
const stub::Note kTempusStubNote = {};
