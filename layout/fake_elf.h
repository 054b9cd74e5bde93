// For tests: a minimal launcher stub as the linker would write one.
#ifndef TEMPUS_LAYOUT_FAKE_ELF_H_
#define TEMPUS_LAYOUT_FAKE_ELF_H_

#include <cstdint>
#include <cstring>
#include <string>

#include "stub_mark.h"

inline void Put(std::string* bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// A 64-bit ELF executable: header; two program headers at 64, a loadable
// segment covering the first |loaded| bytes and a note segment at
// kFakeNoteAt holding the stub's mark; and a section header table of three
// entries at |shoff| (the end of the file, unless |trailer| bytes follow).
constexpr size_t kFakeNoteAt = 64 + 2 * 56;

constexpr uint16_t kFakeMachine = 62;  // x86-64

inline std::string FakeElf(size_t loaded = 200, size_t shoff = 208, size_t trailer = 0) {
  std::string elf(shoff + 3 * 64 + trailer, 's');
  elf.replace(0, kFakeNoteAt, kFakeNoteAt, '\0');
  elf.replace(0, 7, "\177ELF\2\1\1");
  Put(&elf, 0x10, 2, 2);      // e_type: ET_EXEC
  Put(&elf, 0x12, kFakeMachine, 2);  // e_machine
  Put(&elf, 0x14, 1, 4);      // e_version
  Put(&elf, 0x20, 64, 8);     // e_phoff
  Put(&elf, 0x28, shoff, 8);  // e_shoff
  Put(&elf, 0x34, 64, 2);     // e_ehsize
  Put(&elf, 0x36, 56, 2);     // e_phentsize
  Put(&elf, 0x38, 2, 2);      // e_phnum
  Put(&elf, 0x3A, 64, 2);     // e_shentsize
  Put(&elf, 0x3C, 3, 2);      // e_shnum
  Put(&elf, 0x3E, 2, 2);      // e_shstrndx
  Put(&elf, 64, 1, 4);              // PT_LOAD
  Put(&elf, 64 + 0x20, loaded, 8);  // p_filesz
  stub::Note note;
  Put(&elf, 120, 4, 4);                    // PT_NOTE
  Put(&elf, 120 + 0x08, kFakeNoteAt, 8);   // p_offset
  Put(&elf, 120 + 0x20, sizeof note, 8);   // p_filesz
  std::memcpy(&elf[kFakeNoteAt], &note, sizeof note);
  return elf;
}

#endif  // TEMPUS_LAYOUT_FAKE_ELF_H_
