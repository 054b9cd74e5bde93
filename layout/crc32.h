// The CRC-32 of every packed file's checksums (zlib's, ISO 3309's), at the
// speed the processor allows: its carry-less multiply on x86-64, its CRC-32
// instructions on arm64, eight table look-ups for eight bytes elsewhere. The
// value is the same on every target.
#ifndef TEMPUS_LAYOUT_CRC32_H_
#define TEMPUS_LAYOUT_CRC32_H_

#include <cstddef>
#include <cstdint>

// The CRC-32 of |crc|'s data followed by |size| bytes at |data|; start
// with 0, as zlib's crc32.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// The same by table look-ups alone, whatever the processor has: for tests
// and benchmarks.
uint32_t Crc32Portable(uint32_t crc, const void* data, size_t size);

#endif  // TEMPUS_LAYOUT_CRC32_H_
