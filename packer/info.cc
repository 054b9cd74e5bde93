/*
 * Reports what a packed file holds, and copies a single stored source or data file out of it. Open
 * is the common way in: it has ReadPackedFile fill a PackedFile with the descriptor, the program's
 * image and the part entries, and turns away a file without them. ShowInfo, WriteSource and
 * WriteData then walk the entries and fetch contents with ReadPart, which reads from the same
 * stream, so the stream must stay open until the walk ends. ShowInfo reports a failed checksum and
 * carries on, whereas the writers give up on a damaged part.
 */
#include "info.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "block_format.h"
#include "image_header.h"
#include "image_reader.h"
#include "image_tree.h"
#include "inputs.h"
#include "names.h"
#include "stub_mark.h"
#include "tokenize.h"

namespace packer {

namespace {

// Closes the stream on every way out of a function. A null is allowed, so the result of an Open
// that failed can go straight in. Keep one per stream, as a copy would close it a second time.
struct Closer {
  std::FILE* file;
  ~Closer() {
    if (file) std::fclose(file);
  }
};

// Opens and reads |path|; null with the reason in |error| when it holds
// nothing that the reader can show.
std::FILE* Open(const std::string& path, const std::string& build_header, PackedFile* packed,
                ReadStatus* status, std::string* error, const char* option) {
  std::string why;
  int fd = path.empty() ? -1 : OpenRegularFile(path, &why);
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    // fdopen takes over the descriptor only when it succeeds, so after a failure it is still ours
    // to close.
    if (fd >= 0) close(fd);
    *error = path.empty() ? std::string("no file given to ") + option + " (an empty name)"
                          : "cannot read " + Quoted(path) + ": " + why;
    return nullptr;
  }
  *status = ReadPackedFile(file, build_header, packed);
  // kBadParts is let through on purpose: the image can still be described, so ShowInfo prints what
  // it has, and OpenForParts does the refusing for the writers.
  if (*status == ReadStatus::kNoHeader || *status == ReadStatus::kNoImage ||
      !packed->descriptor.marked) {
    std::fclose(file);
    *error = Quoted(path) + " holds no script image";
    return nullptr;
  }
  return file;
}

// Passes on at most the first 96 bytes, which spares a copy of a whole image just to read its
// version.
std::string Version(const char* image, size_t size) {
  return image_tree::ImageVersion(std::string(image, size < 96 ? size : 96));
}

// A module's image and its source share one name here; the table's part column tells them apart.
const char* KindName(PartKind kind) {
  switch (kind) {
    case PartKind::kProgram:
      return "program";
    case PartKind::kModuleImage:
    case PartKind::kModuleSource:
      return "module";
    case PartKind::kData:
      return "data";
    case PartKind::kAddress:
      return "address";
  }
  return "unknown";
}

// How many characters a terminal shows for |text| (UTF-8, by character).
size_t Characters(const std::string& text) {
  size_t characters = 0;
  // UTF-8 continuation bytes have 10 as their top two bits, so they are skipped: c3 a9, one
  // accented letter, counts as 1.
  for (unsigned char c : text) characters += (c & 0xc0) != 0x80;
  return characters;
}

// The parts table's name column: 20 characters, or the longest name shown.
size_t NameWidth(const std::vector<PartEntry>& entries) {
  size_t width = 20;
  // Measured on the printable form, which can be longer than the stored name: one control byte
  // shows as four characters, such as \x1B.
  for (const PartEntry& e : entries) width = std::max(width, Characters(Printable(e.name)));
  return width;
}

// |size| is the part's as expanded; |stored| what the file holds, shown
// when it differs (the part is stored compressed).
void Row(std::FILE* out, size_t name_width, const char* what, const std::string& name,
         const char* part, unsigned long long size, unsigned long long stored, const char* state,
         const std::string& version) {
  std::string shown = Printable(name);
  // Padded here because printf's field width counts bytes and would leave a name with accents
  // short. The min keeps the unsigned subtraction from wrapping when a name is wider than the
  // column.
  shown.append(name_width - std::min(name_width, Characters(shown)), ' ');
  std::string compressed =
      stored == size ? "" : "  (compressed: " + std::to_string(stored) + " stored)";
  if (version.empty())
    std::fprintf(out, "  %-8s %s %-6s %10llu  %s%s\n", what, shown.c_str(), part, size, state,
                 compressed.c_str());
  else
    std::fprintf(out, "  %-8s %s %-6s %10llu  %-8s  %s%s\n", what, shown.c_str(), part, size,
                 state, version.c_str(), compressed.c_str());
}

// The state of a stored image: its checksum, then its interpreter build.
const char* ImageState(bool matches, bool this_build) {
  // The checksum comes first, since the build read from damaged bytes would tell nothing.
  return !matches ? "MISMATCH" : this_build ? "matches" : "OTHER BUILD";
}

}  // namespace

InfoResult ShowInfo(const std::string& path, const BuildHeaderOf& build_header_of,
                    std::FILE* out, std::string* error) {
  // Judged by the build of its own target's launcher, whose header is
  // found before the file is read through the reader.
  std::string build_header, unknown_build;
  // An empty path skips the probe and is left to Open, which has the message for it.
  if (!path.empty()) {
    std::string why;
    int fd = OpenRegularFile(path, &why);
    std::FILE* probe = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (fd >= 0 && !probe) close(fd);
    std::string target = probe ? TargetOf(probe) : "";
    if (probe) std::fclose(probe);
    // The header stays empty when the target is not recognized or its launcher's header is not
    // found; in the latter case |unknown_build| says why.
    if (!target.empty()) build_header = build_header_of(target, &unknown_build);
  }
  PackedFile packed;
  ReadStatus status;
  // Without a header for the target, the file is read against this rxpack's own, and the same
  // fallback is then kept for the MadeBy checks below.
  Closer closer{Open(path, build_header.empty() ? ThisBuildHeader() : build_header, &packed,
                     &status, error, "--info")};
  if (!closer.file) return InfoResult::kFailed;
  if (build_header.empty()) build_header = ThisBuildHeader();
  const Descriptor& d = packed.descriptor;
  const ImageBuffer& image = packed.image;
  bool image_matches = packed.image_crc == d.image_checksum;
  // False as well when the target's build could not be found; the interpreter line tests
  // |unknown_build| first, so it says NOT CHECKED and not ANOTHER BUILD.
  bool this_build = unknown_build.empty() && MadeBy(build_header, image.data(), image.size());
  // Starts from the reader's verdict; the loop over the parts can only turn it false, never back
  // to true.
  bool all_match = status == ReadStatus::kOk && unknown_build.empty();
  const std::string& packer = d.packer_version;
  std::fprintf(out, "file:           %s\n", Printable(path).c_str());
  std::fprintf(out, "target:         %s\n", stub::MachineName(packed.head).c_str());
  std::fprintf(out, "packed by:      %s\n",
               packer.empty() ? "(not recorded)" : ("rxpack " + Printable(packer)).c_str());
  std::fprintf(out, "header offset:  %u\n", d.header_offset);
  std::fprintf(out, "block offset:   %u\n", d.block_offset);
  std::fprintf(out, "block length:   %u\n", d.block_length);
  std::fprintf(out, "tag:            %02X %02X %02X %02X\n", packed.tag[0], packed.tag[1],
               packed.tag[2], packed.tag[3]);
  std::fprintf(out, "image size:     %zu\n", image.size());
  if (d.stored_as == block::kStoredAsIs)
    std::fprintf(out, "stored as:      is\n");
  else
    std::fprintf(out, "stored as:      compressed, %zu bytes\n", packed.stored_size);
  std::fprintf(out, "interpreter:    %s%s\n", Version(image.data(), image.size()).c_str(),
               !unknown_build.empty() ? (" (NOT CHECKED: " + unknown_build + ")").c_str()
               : this_build           ? ""
                                      : " (ANOTHER BUILD: this rxpack's launcher refuses it)");
  std::fprintf(out, "checksum:       %s (crc32 %08x)\n", image_matches ? "matches" : "MISMATCH",
               packed.image_crc);
  // What is printed above comes from the descriptor and the image. The rows below need the part
  // table, so the report ends here when that is damaged.
  if (status == ReadStatus::kBadParts) {
    std::fprintf(out, "part table:     MISMATCH (damaged or cut short)\n");
    return InfoResult::kDamaged;
  }

  for (const PartEntry& e : packed.entries)
    if (e.kind == PartKind::kAddress)
      std::fprintf(out, "address:        %s\n", Printable(e.name).c_str());

  // Every stored image and source, the program's first. A file packed
  // before the program's name was stored has no entry for it.
  std::fprintf(out, "stored:\n");
  size_t width = NameWidth(packed.entries);
  // The * width takes an int, hence the cast. The heading is plain ASCII, so padding by bytes
  // lines up with the rows.
  std::fprintf(out, "  %-8s %-*s %-6s %10s  %s\n", "what", static_cast<int>(width), "name", "part",
               "size", "checksum  interpreter");
  const char* program_state = ImageState(image_matches, this_build);
  std::string program_version = Version(image.data(), image.size());
  bool program_shown = false;
  // For an image stored as it is, both sizes are equal, and Row then leaves out the compressed
  // note.
  const size_t stored_image = d.stored_as == block::kStoredAsIs ? image.size() : packed.stored_size;
  for (const PartEntry& e : packed.entries) {
    if (e.kind == PartKind::kProgram) {
      Row(out, width, "program", e.name, "image", image.size(), stored_image, program_state,
          program_version);
      program_shown = true;
    } else if (!program_shown) {
      // Any other entry met first brings out a placeholder row, so that the program still heads
      // the table. This relies on the program's entry, if there is one, being first: after another
      // entry it would add a second program row.
      Row(out, width, "program", "(name not stored)", "image", image.size(), stored_image,
          program_state, program_version);
      program_shown = true;
    }
    // A program entry of length 0 carries only the name. One with a length holds the source too,
    // and so gets a second row below. Addresses were printed above the table.
    if ((e.kind == PartKind::kProgram && e.length == 0) || e.kind == PartKind::kAddress) continue;
    bool is_image = e.kind == PartKind::kModuleImage;
    std::string data;
    bool ok = ReadPart(closer.file, e, &data);
    // Only a module's image is tied to an interpreter build; sources and data pass on their
    // checksum alone.
    bool module_build = !is_image || MadeBy(build_header, data.data(), data.size());
    all_match = all_match && ok && module_build;
    const char* part = is_image ? "image" : e.kind == PartKind::kData ? "bytes" : "source";
    // The expanded size of a part that failed to read is not known, so its stored length stands in
    // for both sizes and no compressed note appears.
    Row(out, width, KindName(e.kind), e.name, part, ok ? data.size() : e.length, e.length,
        ImageState(ok, module_build), is_image ? Version(data.data(), data.size()) : "");
  }
  // Reached only when there are no entries at all, as the first one of any kind sets the flag.
  if (!program_shown)
    Row(out, width, "program", "(name not stored)", "image", image.size(), stored_image,
        program_state, program_version);
  return all_match ? InfoResult::kMatches : InfoResult::kDamaged;
}

namespace {

// Opens |path| for a part of it to be written out (by |option|); null
// with the reason in |error| when its parts cannot be read.
std::FILE* OpenForParts(const std::string& path, PackedFile* packed, std::string* error,
                        const char* option) {
  ReadStatus status;
  std::FILE* file = Open(path, ThisBuildHeader(), packed, &status, error, option);
  // Open accepts a damaged part table for the sake of --info, but here the parts are what is
  // wanted. A null from Open is passed on with the reason it gave.
  if (file && status == ReadStatus::kBadParts) {
    std::fclose(file);
    *error = Quoted(path) + " has a damaged part table";
    return nullptr;
  }
  return file;
}

// Writes the part |e| of |file| to |out|; false, with |what| said to be
// damaged in |error|, when it fails its check.
bool WritePart(std::FILE* file, const PartEntry& e, std::FILE* out, const std::string& what,
               std::string* error) {
  std::string data;
  // The whole part is read and checked in memory first, so a damaged one leaves |out| without a
  // single byte.
  if (!ReadPart(file, e, &data)) {
    *error = what + " is damaged";
    return false;
  }
  std::fwrite(data.data(), 1, data.size(), out);
  return true;
}

}  // namespace

bool WriteSource(const std::string& path, const std::string& name, std::FILE* out,
                 std::string* error) {
  PackedFile packed;
  Closer closer{OpenForParts(path, &packed, error, "--source")};
  if (!closer.file) return false;
  // Decides which error is given at the end: a file that is stored without its source, or a name
  // that is not stored at all. An empty |name| asks for the program.
  bool named = name.empty();  // every file has a program, if not always an entry for it
  for (const PartEntry& e : packed.entries) {
    // NAME as stored, or as --info shows it (its unprintable bytes as \xHH).
    bool wanted = name.empty() ? e.kind == PartKind::kProgram
                               : e.name == name || Printable(e.name) == name;
    // A data file or address of the same name does not count, so asking for its source reports
    // that no such file is stored.
    if (!wanted || e.kind == PartKind::kData || e.kind == PartKind::kAddress) continue;
    named = true;
    // A module's image proves that the name exists but is no source, so the search goes on to a
    // later entry of that name which may hold it.
    if (e.kind == PartKind::kModuleImage || (e.kind == PartKind::kProgram && e.length == 0))
      continue;
    return WritePart(closer.file, e, out,
                     "the stored source of " + Printable(e.name) + " in " + Quoted(path), error);
  }
  std::string what = name.empty() ? "its program" : Printable(name);
  *error = named ? Quoted(path) + " stores no source of " + what +
                       " (pack with --with-source to keep it)"
                 : Quoted(path) + " stores no file named " + what + "; rxpack --info " + Printable(path) +
                       " lists what it stores";
  return false;
}

std::string TargetOf(std::FILE* file) {
  std::string head(64, '\0');
  // pread leaves the file offset alone, so the stream's position is not disturbed. A failed read
  // or an empty file gives an empty head, and a short file just the bytes it has.
  ssize_t n = pread(fileno(file), &head[0], head.size(), 0);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return stub::MachineName(head);
}

bool WriteData(const std::string& path, const std::string& name, std::FILE* out,
               std::string* error) {
  PackedFile packed;
  Closer closer{OpenForParts(path, &packed, error, "--data-out")};
  if (!closer.file) return false;
  // An empty |name| has no special meaning here, unlike in WriteSource. The first data entry that
  // matches is written, by its stored name or by the escaped form that --info shows.
  for (const PartEntry& e : packed.entries)
    if (e.kind == PartKind::kData && (e.name == name || Printable(e.name) == name))
      return WritePart(closer.file, e, out,
                       "the data file " + Printable(e.name) + " in " + Quoted(path), error);
  *error = Quoted(path) + " stores no data file named " + Printable(name) + "; rxpack --info " +
           Printable(path) + " lists what it stores";
  return false;
}

}  // namespace packer
