#include "lz_block.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lz {
namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxDistance = 65535;
// The format's own rules for the end of a block: the last five bytes are
// literals, and the last match starts twelve bytes or more before the end.
constexpr size_t kLastLiterals = 5;
constexpr size_t kMatchEndLimit = 12;
constexpr int kHashBits = 16;
// How many earlier places with the same hash a match is looked for at.
constexpr int kChainTries = 16;

// Read in little-endian order on every host, so that the hash, and so the
// output, is the same everywhere.
uint32_t Load32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Hash(uint32_t word) { return (word * 2654435761u) >> (32 - kHashBits); }

void PutLength(std::string* out, size_t length) {
  for (; length >= 255; length -= 255) out->push_back(static_cast<char>(255));
  out->push_back(static_cast<char>(length));
}

void PutSequence(std::string* out, const unsigned char* literals, size_t literal_length,
                 size_t distance, size_t match_length) {
  size_t extra = match_length ? match_length - kMinMatch : 0;
  unsigned token = (literal_length < 15 ? literal_length : 15) << 4 | (extra < 15 ? extra : 15);
  out->push_back(static_cast<char>(token));
  if (literal_length >= 15) PutLength(out, literal_length - 15);
  out->append(reinterpret_cast<const char*>(literals), literal_length);
  if (!match_length) return;
  out->push_back(static_cast<char>(distance & 0xFF));
  out->push_back(static_cast<char>(distance >> 8));
  if (extra >= 15) PutLength(out, extra - 15);
}

// Reads a length's continuation bytes; false past the end of the input.
bool GetLength(const unsigned char** in, const unsigned char* end, size_t* length) {
  unsigned char byte;
  do {
    if (*in >= end) return false;
    byte = *(*in)++;
    *length += byte;
  } while (byte == 255);
  return true;
}


// The longest match for the bytes at |at| among the earlier places that
// |chain| holds for their hash; 0 when none is kMinMatch long.
struct Finder {
  const unsigned char* base;
  size_t end_limit;
  std::vector<uint32_t> head;   // by hash: the last position + 1, 0: none
  std::vector<uint32_t> chain;  // by position: the one before with its hash
  size_t inserted = 0;

  Finder(const unsigned char* b, size_t size, size_t limit)
      : base(b), end_limit(limit), head(size_t{1} << kHashBits, 0), chain(size, 0) {}

  void InsertUpTo(size_t at) {
    for (; inserted < at; ++inserted) {
      uint32_t& slot = head[Hash(Load32(base + inserted))];
      chain[inserted] = slot;
      slot = static_cast<uint32_t>(inserted + 1);
    }
  }

  size_t Find(size_t at, size_t* from) {
    InsertUpTo(at);
    size_t best = 0;
    uint32_t word = Load32(base + at);
    size_t candidate = head[Hash(word)];
    for (int tries = 0; candidate != 0 && tries < kChainTries; ++tries) {
      size_t c = candidate - 1;
      if (at - c > kMaxDistance) break;
      if (Load32(base + c) == word) {
        size_t length = kMinMatch;
        while (at + length < end_limit && base[c + length] == base[at + length]) ++length;
        if (length > best) {
          best = length;
          *from = c;
        }
      }
      candidate = chain[c];
    }
    return best;
  }
};

}  // namespace

std::string Compress(const char* data, size_t size) {
  auto base = reinterpret_cast<const unsigned char*>(data);
  std::string out;
  out.reserve(size / 4 + 16);
  size_t anchor = 0;  // the first byte not yet written
  if (size >= kMatchEndLimit + 1) {
    const size_t match_limit = size - kMatchEndLimit;  // a match starts before this
    Finder finder(base, size, size - kLastLiterals);
    size_t at = 0;
    while (at < match_limit) {
      size_t from = 0;
      size_t length = finder.Find(at, &from);
      if (length == 0) {
        ++at;
        continue;
      }
      // One step of lazy matching: a longer match at the next byte wins.
      size_t next_from = 0;
      if (at + 1 < match_limit && finder.Find(at + 1, &next_from) > length + 1) {
        ++at;
        continue;
      }
      PutSequence(&out, base + anchor, at - anchor, at - from, length);
      at += length;
      anchor = at;
    }
  }
  PutSequence(&out, base + anchor, size - anchor, 0, 0);
  return out;
}

bool Expand(const char* stored, size_t stored_size, char* out, size_t size) {
  auto in = reinterpret_cast<const unsigned char*>(stored);
  const unsigned char* in_end = in + stored_size;
  auto op = reinterpret_cast<unsigned char*>(out);
  unsigned char* const out_start = op;
  unsigned char* const out_end = op + size;
  while (in < in_end) {
    unsigned token = *in++;
    size_t literals = token >> 4;
    // Most sequences are short: with room on both sides, a fixed copy of
    // sixteen bytes is faster than one of the exact length.
    if (literals < 15 && in_end - in >= 18 && out_end - op >= 16) {
      std::memcpy(op, in, 16);
    } else {
      if (literals == 15 && !GetLength(&in, in_end, &literals)) return false;
      if (literals > size_t(in_end - in) || literals > size_t(out_end - op)) return false;
      std::memmove(op, in, literals);
    }
    op += literals;
    in += literals;
    if (in == in_end) break;  // the last sequence: literals only

    if (in_end - in < 2) return false;
    size_t distance = size_t(in[0]) | size_t(in[1]) << 8;
    in += 2;
    size_t length = token & 15;
    if (length == 15 && !GetLength(&in, in_end, &length)) return false;
    length += kMinMatch;
    if (distance == 0 || distance > size_t(op - out_start) || length > size_t(out_end - op))
      return false;
    const unsigned char* from = op - distance;
    if (distance >= 16 && size_t(out_end - op) >= length + 16) {
      // Sixteen bytes at a time, the last copy running past the match
      // into room that the next sequence writes over.
      for (size_t done = 0; done < length; done += 16) std::memcpy(op + done, from + done, 16);
      op += length;
    } else if (distance >= length) {
      std::memcpy(op, from, length);
      op += length;
    } else {
      while (length--) *op++ = *from++;
    }
  }
  return op == out_end;
}

}  // namespace lz
