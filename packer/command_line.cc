/*
 * Turns the argument vector into a CommandLine, or into one line of error text. A first pass over
 * the options checks each by itself, stores its value and notes in a Seen record what was given.
 * ParseCommandLine then uses that record to choose the mode, refuse combinations that do not go
 * together and share out the operands. The path functions at the end work on the filled
 * CommandLine, and packing without -o takes its output name from one of them.
 */
#include "command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>

#include "names.h"

namespace packer {

namespace {

// An option with a short form has its letter as value, so that both spellings reach the same case;
// the long-only ones start at 256, above any letter. kNoSearch needs a number of its own: counting
// on from 'I' would give it 'J', and the options after it more letters.
enum Option {
  kHelp = 'h',
  kOutput = 'o',
  kVerbose = 'v',
  kVersion = 256,
  kLauncher,
  kTarget,
  kListTargets,
  kInfo,
  kSource,
  kWithSource,
  kWithoutSource,
  kForce,
  kEmulator,
  kData,
  kDataOut,
  kInclude = 'I',
  kNoSearch = 300,
  kStrict,
  kAddress,
};

// The row of nulls ends the table both for getopt_long and for the loop in OptionMatches.
const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, kOutput},
    {"launcher", required_argument, nullptr, kLauncher},
    {"target", required_argument, nullptr, kTarget},
    {"list-targets", no_argument, nullptr, kListTargets},
    {"info", required_argument, nullptr, kInfo},
    {"source", required_argument, nullptr, kSource},
    {"with-source", no_argument, nullptr, kWithSource},
    {"without-source", no_argument, nullptr, kWithoutSource},
    {"force", no_argument, nullptr, kForce},
    {"emulator", required_argument, nullptr, kEmulator},
    {"address", required_argument, nullptr, kAddress},
    {"verbose", no_argument, nullptr, kVerbose},
    {"data", required_argument, nullptr, kData},
    {"data-out", required_argument, nullptr, kDataOut},
    {"no-search", no_argument, nullptr, kNoSearch},
    {"strict", no_argument, nullptr, kStrict},
    {nullptr, 0, nullptr, 0},
};

// What is wrong with the long option |arg| that getopt_long refused: no
// option begins so, or more than one does.
std::string OptionMatches(const std::string& arg) {
  // Without a '=' the length is npos - 2, which substr cuts to the rest of the string. So --ver
  // and --ver=1 both give "ver", which begins version and verbose and is reported as ambiguous.
  std::string name = arg.substr(2, arg.find('=') - 2), matches;
  int count = 0;
  for (const option* o = kOptions; o->name; ++o)
    if (std::string(o->name).compare(0, name.size(), name) == 0)
      matches += std::string(count++ ? ", --" : "--") + o->name;
  return count > 1 ? "ambiguous option " + Printable(arg) + " (" + matches + ")"
                   : "unknown option " + Printable(arg);
}

// An environment name as ADDRESS takes one written as a symbol: in upper
// case, of 1 to 250 printable characters without blanks.
bool ReadAddress(const std::string& name, std::string* address, std::string* error) {
  bool printable = !name.empty() && name.size() <= 250;
  // Bytes from 128 up fail whether char is signed (negative, so not above the blank) or unsigned
  // (not below 127).
  for (char c : name) printable = printable && c > ' ' && c < 127;
  if (!printable) {
    *error = "--address " + Quoted(name) +
             ": an environment name is 1 to 250 printable characters without blanks";
    return false;
  }
  address->clear();
  for (char c : name) address->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return true;
}

// The options, and what each found; false with the error at the first
// option that is wrong by itself.
struct Seen {
  // Each flag lets a second use of its option be refused, and tells an option given with an empty
  // value from one not given.
  bool output = false, launcher = false, info = false, source = false, emulator = false;
  bool data_out = false;
  bool address = false;
  std::string address_given;  // as given, for the message of a second one
  bool list_targets = false;
  bool packing = false;  // an option that only packing takes
  std::string source_option;
};

bool ReadOptions(int argc, char** argv, std::string (*installed_targets)(), CommandLine* line,
                 Seen* seen, std::string* error) {
  // getopt_long prints nothing itself; the messages are made here. The ':' that begins the option
  // string makes a missing value come back as ':', apart from the '?' of an unknown option.
  opterr = 0;
  optind = 0;  // 0, not 1: glibc then forgets any earlier scan too
  // An option that takes a value, given twice, is refused: the last one
  // taken silently could pack for, or into, what the user did not mean.
  auto twice = [&](bool* seen_option, const char* name, const std::string& first) {
    // Must be called before the new value is stored: |first| refers to the field about to be
    // overwritten, and optarg already holds the second value.
    if (*seen_option) {
      *error = std::string(name) + " given twice (" + Quoted(first) + ", " + Quoted(optarg) + ")";
      return true;
    }
    *seen_option = true;
    return false;
  };
  for (int c; (c = getopt_long(argc, argv, ":o:hvI:", kOptions, nullptr)) != -1;) {
    // Good for naming long options only: inside a cluster such as -vx, optind may not have moved
    // past the word yet. Short options are therefore named by optopt or by fixed text.
    std::string arg = argv[optind - 1];
    switch (c) {
      case kHelp:
      case kVersion:
        line->mode = c == kHelp ? CommandLine::kHelp : CommandLine::kVersion;
        // Options are taken in order, so a wrong one before --help is still an error, while one
        // after it is never looked at.
        return true;  // whatever else was given
      case kOutput:
        if (twice(&seen->output, "-o", line->output)) return false;
        seen->packing = true;
        line->output = optarg;
        break;
      case kLauncher:
        if (twice(&seen->launcher, "--launcher", line->launcher)) return false;
        line->launcher = optarg;
        seen->packing = true;
        break;
      case kTarget:  // a list, and each --target adds to it
        line->target_given = seen->packing = true;
        // Splits at commas and keeps the first of equal names: "a,b,a" gives a, b. Empty pieces
        // are kept as empty names: "a," puts |at| at 2, the string's size, where substr still
        // works and yields "".
        for (size_t at = 0;;) {
          std::string value = optarg;
          size_t end = std::min(value.find(',', at), value.size());
          std::string name = value.substr(at, end - at);
          if (std::find(line->targets.begin(), line->targets.end(), name) == line->targets.end())
            line->targets.push_back(name);
          if (end == value.size()) break;
          at = end + 1;
        }
        break;
      // Does not set |packing|, so that --emulator can go with --info; ParseCommandLine refuses it
      // with --source and --data-out.
      case kEmulator:
        if (twice(&seen->emulator, "--emulator", line->emulator)) return false;
        line->emulator = optarg;
        break;
      case kListTargets:
        seen->list_targets = true;
        break;
      case kAddress:
        if (twice(&seen->address, "--address", seen->address_given)) return false;
        seen->address_given = optarg;
        seen->packing = true;
        if (!ReadAddress(optarg, &line->address, error)) return false;
        break;
      case kInfo:
      case kSource:
      case kDataOut:
        // The three share line->file but have a flag each: --info a --info b is refused here,
        // --info a --source b by ParseCommandLine.
        if (twice(c == kInfo ? &seen->info : c == kSource ? &seen->source : &seen->data_out,
                  c == kInfo ? "--info" : c == kSource ? "--source" : "--data-out", line->file))
          return false;
        line->file = optarg;
        break;
      case kData:
        line->data.push_back(optarg);
        seen->packing = true;
        break;
      case kInclude:
        line->includes.push_back(optarg);
        seen->packing = true;
        break;
      case kNoSearch:
        line->search = false;
        seen->packing = true;
        break;
      case kStrict:
        line->strict = seen->packing = true;
        break;
      case kWithSource:
      case kWithoutSource: {
        std::string name = c == kWithSource ? "--with-source" : "--without-source";
        // Repeating the same option is harmless and allowed; only the opposite one is refused.
        if (!seen->source_option.empty() && seen->source_option != name) {
          *error = seen->source_option + " and " + name + " exclude each other";
          return false;
        }
        seen->source_option = name;
        line->policy = c == kWithSource ? SourcePolicy::kAlways : SourcePolicy::kNever;
        seen->packing = true;
        break;
      }
      case kForce:
        line->force = seen->packing = true;
        break;
      case kVerbose:
        line->verbose = seen->packing = true;
        break;
      case ':':
        *error = optopt == kTarget ? "--target needs a value; " + installed_targets()
                 : optopt == kOutput ? "-o needs a value"
                 : optopt == kInclude ? "-I needs a value"
                                     : Printable(arg.substr(0, arg.find('='))) + " needs a value";
        return false;
      default:
        *error = optopt >= 256 ? Printable(arg.substr(0, arg.find('='))) + " takes no value"
                 : optopt      ? "unknown option -" + Printable(std::string(1, char(optopt)))
                               : OptionMatches(arg);
        return false;
    }
  }
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, std::string (*installed_targets)(),
                      CommandLine* line, std::string* error) {
  Seen seen;
  if (!ReadOptions(argc, argv, installed_targets, line, &seen, error)) return false;
  // Only --help and --version have changed the mode by now, and they skip every check below.
  if (line->mode != CommandLine::kPack) return true;
  // Has to follow the scan: getopt_long by default moves the operands behind the options, so
  // "a.rex -v b.rex" leaves a.rex and b.rex from optind on.
  std::vector<std::string> operands(argv + optind, argv + argc);
  auto refuse = [&](const std::string& why) {
    *error = why;
    return false;
  };
  // The flags add up as 0 or 1 each, so a sum above 1 means two modes were asked for.
  if (seen.list_targets + seen.info + seen.source + seen.data_out > 1)
    return refuse("--info, --source, --data-out and --list-targets exclude each other");
  if (seen.emulator && (seen.source || seen.data_out))
    return refuse(seen.source ? "--source takes a file and at most one name"
                              : "--data-out takes a packed file and the name of one data file");
  if (seen.list_targets) {
    line->mode = CommandLine::kListTargets;
    if (!operands.empty() || seen.packing)
      return refuse("--list-targets takes no other arguments");
    return true;
  }
  if (seen.info) {
    line->mode = CommandLine::kInfo;
    if (!operands.empty() || seen.packing) return refuse("--info takes no other arguments");
    return true;
  }
  if (seen.source) {
    line->mode = CommandLine::kSource;
    if (operands.size() > 1 || seen.packing)
      return refuse("--source takes a file and at most one name");
    if (!operands.empty()) line->name = operands[0];
    return true;
  }
  if (seen.data_out) {
    line->mode = CommandLine::kDataOut;
    if (operands.size() != 1 || seen.packing)
      return refuse("--data-out takes a packed file and the name of one data file");
    line->name = operands[0];
    return true;
  }
  if (operands.empty()) return refuse("no program given");
  line->program = operands[0];
  line->modules.assign(operands.begin() + 1, operands.end());
  line->output_given = seen.output;
  // A packed file on a terminal or in a pipe is of no use: it must be a
  // file to run.
  if (seen.output && line->output == "-")
    return refuse("-o - would write the executable to standard output; name a file (./- for one named -)");
  // Standard input has no name to derive a file name from, neither for a missing -o nor inside a
  // directory. With 1 as the count, WritesDirectory looks only at the trailing slash.
  if (line->program == "-" && (!seen.output || WritesDirectory(*line, 1)))
    return refuse("no output given for standard input (-o OUTPUT)");
  if (!seen.output) {
    line->output = DefaultOutput(line->program);
    // Happens when the program's path ends in a slash, which leaves no file name.
    if (line->output.empty()) return refuse("no output given (-o OUTPUT)");
  }
  return true;
}

bool WritesDirectory(const CommandLine& line, size_t targets) {
  return targets > 1 || (line.output_given && !line.output.empty() && line.output.back() == '/');
}

// The result goes straight before a file name, so it is either empty, for the current directory,
// or ends in a slash: "out" becomes "out/".
std::string OutputDirectory(const CommandLine& line) {
  if (!line.output_given) return "";
  return line.output.back() == '/' ? line.output : line.output + "/";
}

// For src/hello.rex and the target name arm: -o out/ gives out/hello-arm, -o app with one target
// gives app, and no -o gives hello-arm, or hello if |host|. With several targets the name is
// appended even for the host.
std::string OutputFor(const CommandLine& line, size_t targets, const std::string& name,
                      bool host) {
  if (WritesDirectory(line, targets))
    return OutputDirectory(line) + DefaultOutput(line.program) + "-" + name;
  if (line.output_given || host) return line.output;
  return line.output + "-" + name;
}

// src/hello.rex gives hello, a.b.rex gives a.b, and .profile stays whole because its only dot
// comes first. Without a slash, rfind's npos plus 1 wraps to 0 and the whole string is the name.
std::string DefaultOutput(const std::string& program) {
  std::string name = program.substr(program.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace packer
