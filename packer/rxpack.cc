// rxpack: packs a REXX program into a copy of the launcher, so that it
// runs as one self-contained executable.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "block_format.h"
#include "files.h"
#include "image_reader.h"
#include "image_writer.h"
#include "signals.h"
#include "tokenize.h"

#ifndef TEMPUS_VERSION
#define TEMPUS_VERSION "unknown"
#endif
#ifndef TEMPUS_STUB_FROM_BIN
#define TEMPUS_STUB_FROM_BIN "../libexec/tempus/rxlaunch"
#endif

namespace {

const char kUsage[] =
    "usage: rxpack PROGRAM -o OUTPUT [--launcher FILE]\n"
    "       rxpack --info FILE\n"
    "       rxpack --help | --version\n"
    "\n"
    "Packs the REXX program PROGRAM into OUTPUT, an executable that runs it\n"
    "with no interpreter installed. The launcher stub is found beside rxpack\n"
    "(in the build tree) or in ../libexec/tempus (when installed); --launcher\n"
    "names another. --info shows what a packed file holds.\n";

// Every failure ends here: one line on standard error, then |status|.
[[noreturn]] void Fail(int status, const std::string& message) {
  std::fprintf(stderr, "rxpack: %s\n", message.c_str());
  std::exit(status);
}

[[noreturn]] void UsageError(const std::string& message) {
  Fail(2, message + " (see rxpack --help)");
}

std::string SystemError() { return std::strerror(errno); }

std::string DefaultLauncher() {
  std::string dir = OwnDirectory();
  std::string beside = dir + "rxlaunch";
  if (std::FILE* f = std::fopen(beside.c_str(), "rb")) {
    std::fclose(f);
    return beside;
  }
  return dir + TEMPUS_STUB_FROM_BIN;
}

std::string InterpreterVersion() {
  std::string image;
  return Tokenize("nop\n", "rxpack", &image) == 0 ? ImageVersion(image) : "";
}

int Pack(const std::string& program, const std::string& output, const std::string& launcher) {
  std::string source, stub, image, packed, error;
  if (!ReadWholeFile(program, &source))
    Fail(1, "cannot read program '" + program + "': " + SystemError());
  if (!ReadWholeFile(launcher, &stub))
    Fail(1, "cannot read launcher '" + launcher + "': " + SystemError());
  if (int code = Tokenize(source, program, &image, &error))
    Fail(1, "'" + program + "' was not packed: " +
                (code == kTokenizeFailed ? error
                                         : "the interpreter refused it (error " +
                                               std::to_string(code < 0 ? -code : code) + ")"));
  if (!PackExecutable(stub, image, &packed, &error))
    Fail(1, "cannot use launcher '" + launcher + "': " + error);
  if (!WriteExecutable(output, packed))
    Fail(1, "cannot write '" + output + "': " + SystemError());
  return 0;
}

int Info(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) Fail(1, "cannot read '" + path + "': " + SystemError());
  PackedImage packed;
  ReadStatus status = ReadPackedImage(file, &packed);
  if (status == ReadStatus::kNoHeader || status == ReadStatus::kNoImage)
    Fail(1, "'" + path + "' holds no script image");
  unsigned char tag[block::kTagSize] = {};
  if (fseeko(file, packed.block_offset, SEEK_SET) != 0 ||
      std::fread(tag, 1, sizeof tag, file) != sizeof tag)
    Fail(1, "cannot read '" + path + "': " + SystemError());
  std::fclose(file);

  std::string image(packed.image.begin(), packed.image.end());
  bool matches = status == ReadStatus::kOk;
  std::printf("file:           %s\n", path.c_str());
  std::printf("header offset:  %u\n", packed.header_offset);
  std::printf("block offset:   %u\n", packed.block_offset);
  std::printf("block length:   %u\n", packed.block_length);
  std::printf("tag:            %02X %02X %02X %02X\n", tag[0], tag[1], tag[2], tag[3]);
  std::printf("image size:     %zu\n", image.size());
  std::printf("interpreter:    %s\n", ImageVersion(image).c_str());
  std::printf("checksum:       %s (crc32 %08x)\n", matches ? "matches" : "MISMATCH",
              block::Checksum(image.data(), image.size()));
  return matches ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  StopCleanlyOnSignals();
  std::string program, output, launcher, info;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) UsageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("rxpack %s (%s)\n", TEMPUS_VERSION, InterpreterVersion().c_str());
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      output = value();
    } else if (arg == "--launcher") {
      launcher = value();
    } else if (arg == "--info") {
      info = value();
    } else if (arg.size() > 1 && arg[0] == '-') {
      UsageError("unknown option " + arg);
    } else if (program.empty()) {
      program = arg;
    } else {
      UsageError("more than one program given");
    }
  }
  if (!info.empty()) {
    if (!program.empty() || !output.empty() || !launcher.empty())
      UsageError("--info takes no other arguments");
    return Info(info);
  }
  if (program.empty()) UsageError("no program given");
  if (output.empty()) UsageError("no output given (-o OUTPUT)");
  return Pack(program, output, launcher.empty() ? DefaultLauncher() : launcher);
}
