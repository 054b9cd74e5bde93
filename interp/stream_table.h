// The interpreter's table of open streams, as the end of a start leaves it.
#ifndef TEMPUS_INTERP_STREAM_TABLE_H_
#define TEMPUS_INTERP_STREAM_TABLE_H_

namespace interp {

struct Tsd;

// Takes every stream of the interpreter's table off the chain of its hash
// bucket, keeping it on the list of all the streams, for the interpreter's
// close of them all at the end of a start. That close walks the list and,
// from each stream, the rest of its bucket's chain, closing and freeing
// both; where the next stream on the list is further on the chain (two
// names in one bucket, opened one after the other) it then goes on from
// that freed box and closes its stream a second time, which the C library
// stops with "invalid stdio handle", or a crash. With no chains it closes
// each stream once, from the list. The table's buckets are cleared by that
// close right after, and the standard streams entered again.
void UnchainStreams(Tsd* tsd);

}  // namespace interp

#endif  // TEMPUS_INTERP_STREAM_TABLE_H_
