// Layout of a packed executable, shared by the packer and the launcher.
//
//   file offset 60 (4 bytes LE)      H: offset of the descriptor (48 in a
//                                    32-bit ELF file; HeaderField)
//   H + 0   (8 bytes)                kMarker
//   H + 8   (4 bytes LE)             CRC-32 of the image
//   H + 12  (12 bytes LE)            part table: offset, length, CRC-32
//                                    (all zero when only the image is stored)
//   H + 24  (16 bytes)               the version of rxpack that wrote the
//                                    file, NUL-padded (zero when an older rxpack
//                                    wrote it)
//   H + 40  (4 bytes LE)             how the image is stored: kStoredAsIs, or
//                                    kStoredCompressed (lz_block.h)
//   H + 44  (4 bytes LE)             the image's size once expanded (0 when
//                                    stored as is)
//   H + 152 (4 bytes LE)             O: offset of the script image block
//   H + 156 (4 bytes LE)             L: length of the block, tag included
//   O + 0   (4 bytes)                kTag (never compared when reading)
//   O + 4   (L - 4 bytes)            the interpreter's tokenized image, as
//                                    stored; the checksum is of these bytes
//
// See docs/packed-format.md for how this sits inside an ELF file.
#ifndef TEMPUS_LAYOUT_BLOCK_FORMAT_H_
#define TEMPUS_LAYOUT_BLOCK_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace block {

constexpr uint32_t kHeaderField = 60;       // file offset of H in a 64-bit ELF file
constexpr uint32_t kHeaderField32 = 48;     // and in a 32-bit one
constexpr uint32_t kLocator = 152;          // O and L, relative to H
constexpr uint32_t kMarkerAt = 0;           // relative to H
constexpr uint32_t kChecksumAt = 8;         // relative to H
constexpr uint32_t kStampSize = 12;         // marker and checksum
constexpr uint32_t kPartTableAt = 12;       // relative to H; see parts.h
constexpr uint32_t kPackerVersionAt = 24;   // relative to H; for --info, unused by the launcher
constexpr uint32_t kPackerVersionSize = 16;
constexpr uint32_t kStoredAsAt = 40;        // relative to H
constexpr uint32_t kExpandedSizeAt = 44;    // relative to H
constexpr uint32_t kStoredAsIs = 0;
constexpr uint32_t kStoredCompressed = 1;
constexpr uint32_t kDescriptorSize = 160;
constexpr uint32_t kTagSize = 4;
constexpr char kMarker[8] = {'R', 'X', 'I', 'M', 'A', 'G', 'E', '1'};
constexpr unsigned char kTag[kTagSize] = {0x4E, 0x42, 0x30, 0x05};

// Where H lies in an ELF file whose EI_CLASS byte (file offset 4) is
// |elf_class|: e_shnum and e_shstrndx, which a packed file, without
// section headers, does not use.
constexpr uint32_t HeaderField(char elf_class) {
  return elf_class == 1 ? kHeaderField32 : kHeaderField;
}
constexpr uint32_t kClassAt = 4;

uint32_t GetU32(const unsigned char* p);
void PutU32(unsigned char* p, uint32_t v);

// The whole 160-byte descriptor, for a block at |block_offset| that holds
// |stored_size| bytes with CRC-32 |checksum|: the image itself, or with
// |expanded_size| not 0, the image of that size compressed; written by the
// packer of |packer_version| (its first kPackerVersionSize bytes).
std::string EncodeDescriptor(uint32_t checksum, uint32_t block_offset, uint32_t stored_size,
                             uint32_t expanded_size = 0, const std::string& packer_version = "");

// True when the first kStampSize bytes of a descriptor carry the marker
// and the checksum of |image|.
bool StampMatches(const unsigned char* stamp, const void* image, size_t size);

uint32_t Checksum(const void* data, size_t size);

}  // namespace block

#endif  // TEMPUS_LAYOUT_BLOCK_FORMAT_H_
