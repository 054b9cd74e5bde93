// Whether everything written to standard output arrived.
#ifndef TEMPUS_LAUNCHER_OUTPUT_CHECK_H_
#define TEMPUS_LAUNCHER_OUTPUT_CHECK_H_

namespace launcher {

// Flushes standard output. True when every write to it so far succeeded;
// otherwise false, with the first failure's errno in |error| (0 when the
// system gave none).
bool StandardOutputArrived(int* error);

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_OUTPUT_CHECK_H_
