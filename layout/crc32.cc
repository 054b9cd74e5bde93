#include "crc32.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define TEMPUS_CRC_FOLD 1
#elif defined(__aarch64__)
#include <arm_acle.h>
#include <sys/auxv.h>
#define TEMPUS_CRC_ARM 1
#endif

namespace {

// Eight tables made at compile time: entry[0] is the classic byte-at-a-time
// table of the reflected polynomial 0xEDB88320, entry[k][i] the CRC of byte
// i followed by k zero bytes, so that eight bytes are taken in one step
// ("slicing by eight"): about as fast as zlib's own, with no library.
struct Tables {
  uint32_t entry[8][256];
};

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t.entry[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k)
      t.entry[k][i] = (t.entry[k - 1][i] >> 8) ^ t.entry[0][t.entry[k - 1][i] & 0xFF];
  return t;
}

constexpr Tables kTables = MakeTables();
constexpr size_t kFewBytes = 64;

// |crc| and the answer are the inverted register.
uint32_t Bytes(uint32_t crc, const unsigned char* p, size_t size) {
  for (; size > 0; ++p, --size) crc = kTables.entry[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint32_t Bytewise(uint32_t crc, const unsigned char* p, size_t size) {
  return ~Bytes(~crc, p, size);
}

// Eight bytes a step, read in little-endian order whatever the processor's.
uint32_t Sliced(uint32_t crc, const unsigned char* p, size_t size) {
  crc = ~crc;
  for (; size >= 8; p += 8, size -= 8) {
    uint32_t low = crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                          uint32_t{p[3]} << 24);
    crc = kTables.entry[7][low & 0xFF] ^ kTables.entry[6][(low >> 8) & 0xFF] ^
          kTables.entry[5][(low >> 16) & 0xFF] ^ kTables.entry[4][low >> 24] ^
          kTables.entry[3][p[4]] ^ kTables.entry[2][p[5]] ^ kTables.entry[1][p[6]] ^
          kTables.entry[0][p[7]];
  }
  return ~Bytes(crc, p, size);
}

#ifdef TEMPUS_CRC_FOLD
// Folding 64 bytes at a time with carry-less multiplies, then a Barrett
// reduction to 32 bits, in the bit-reflected order of zlib's CRC-32
// (Gopal et al., "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction", Intel, 2009). The constants are powers of x
// modulo the polynomial 0x104C11DB7, reflected.
#define TEMPUS_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

TEMPUS_FOLD_TARGET inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TEMPUS_FOLD_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// |size| is at least 64 and a multiple of 16; |crc| and the answer are
// the inverted register, as inside zlib's crc32.
TEMPUS_FOLD_TARGET uint32_t FoldBlocks(uint32_t crc, const unsigned char* p, size_t size) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);

  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; p += 64, size -= 64) {
    x1 = Fold(x1, k1k2, Load(p));
    x2 = Fold(x2, k1k2, Load(p + 16));
    x3 = Fold(x3, k1k2, Load(p + 32));
    x4 = Fold(x4, k1k2, Load(p + 48));
  }
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  for (; size >= 16; p += 16, size -= 16) x1 = Fold(x1, k3k4, Load(p));

  // 128 bits to 64, then to 32.
  const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
  __m128i x0 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), k5, 0x00);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), x0);
  x0 = x1;
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), poly, 0x10);
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), poly, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x0), 1));
}

bool HasFold() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

#ifdef TEMPUS_CRC_ARM
__attribute__((target("+crc"))) uint32_t ArmCrc(uint32_t crc, const unsigned char* p,
                                                  size_t size) {
  crc = ~crc;
  for (; size >= 8; p += 8, size -= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    crc = __crc32d(crc, word);
  }
  for (; size > 0; ++p, --size) crc = __crc32b(crc, *p);
  return ~crc;
}

bool HasArmCrc() {
  static const bool has = (getauxval(AT_HWCAP) & HWCAP_CRC32) != 0;
  return has;
}
#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  auto p = static_cast<const unsigned char*>(data);
#ifdef TEMPUS_CRC_FOLD
  if (size >= 64 && HasFold()) {
    size_t blocks = size & ~size_t{15};
    crc = ~FoldBlocks(~crc, p, blocks);
    p += blocks;
    size -= blocks;
  }
#endif
#ifdef TEMPUS_CRC_ARM
  if (HasArmCrc()) return ArmCrc(crc, p, size);
#endif
  if (size < kFewBytes) return Bytewise(crc, p, size);
  return Sliced(crc, p, size);
}

uint32_t Crc32Portable(uint32_t crc, const void* data, size_t size) {
  return Sliced(crc, static_cast<const unsigned char*>(data), size);
}
