/*
 * Checks the parser by feeding it word lists and comparing the fields it fills in, or the exact
 * text of its usage error. The argument lists go through Parse(), which builds a writable argv,
 * starts from a fresh CommandLine and returns the error text, so an empty result means the line
 * was accepted. The last test passes parsed lines on to OutputFor(), because the file name depends
 * on both what was typed and how many targets there are.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace packer {

namespace {

// The callback handed to the parser. Its text comes back only in the answer to a missing --target
// value, after "--target needs a value; ".
std::string Installed() { return "installed targets: amd64"; }

// Parses "rxpack |args|"; the usage error, or "" when there is none.
std::string Parse(std::initializer_list<const char*> args, CommandLine* line) {
  // The first word is the program's own name, as in main(), so the parser starts reading at the
  // second.
  std::vector<std::string> words = {"rxpack"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of |words|, which must therefore outlive the parse and must
  // not grow after this loop: a reallocation would leave argv dangling.
  for (std::string& word : words) argv.push_back(&word[0]);
  // argv ends with a null pointer, as main() gets it. The count passed below is that of |words|,
  // so it leaves the null out.
  argv.push_back(nullptr);
  std::string error;
  *line = CommandLine();
  bool ok = ParseCommandLine(static_cast<int>(words.size()), argv.data(), Installed, line, &error);
  // Ties the two results together: false must come with a message and true without one. The tests
  // can then look at the text alone.
  EXPECT_EQ(ok, error.empty()) << error;
  return error;
}

}  // namespace

TEST(CommandLineTest, EachFormOfAnOptionReadsTheSame) {
  // Every list must give the same four fields, wherever the option stands and however its value is
  // attached. ASSERT_EQ stops at the first list that is refused, since its fields would mean
  // nothing.
  for (auto args : {std::initializer_list<const char*>{"-o", "out", "a.rex", "b.rex"},
                    {"-oout", "a.rex", "b.rex"},
                    {"--output=out", "a.rex", "b.rex"},
                    {"--out", "out", "a.rex", "b.rex"},  // a unique prefix
                    {"a.rex", "-o", "out", "b.rex"},
                    {"a.rex", "b.rex", "--output", "out"}}) {
    CommandLine line;
    ASSERT_EQ(Parse(args, &line), "");
    EXPECT_EQ(line.mode, CommandLine::kPack);
    EXPECT_EQ(line.output, "out");
    EXPECT_EQ(line.program, "a.rex");
    EXPECT_EQ(line.modules, std::vector<std::string>{"b.rex"});
  }
  CommandLine line;
  // After "--" both remaining words are file names, although each starts with a dash: "-a.rex"
  // becomes the program and "-o" a module, not an option lacking its value.
  ASSERT_EQ(Parse({"--target=", "--launcher=stub", "-v", "--force", "--", "-a.rex", "-o"},
                  &line), "");
  EXPECT_TRUE(line.target_given);  // an empty target is one given, for the caller to refuse
  EXPECT_EQ(line.targets, std::vector<std::string>{""});
  EXPECT_EQ(line.launcher, "stub");
  EXPECT_TRUE(line.verbose && line.force);
  EXPECT_EQ(line.program, "-a.rex");
  EXPECT_EQ(line.modules, std::vector<std::string>{"-o"});
  // The "-o" above was a file name, so no output was given and the default applies: "-a.rex"
  // without its extension is "-a".
  EXPECT_EQ(line.output, "-a");
  ASSERT_EQ(Parse({"--address", "cmd", "a.rex"}, &line), "");
  EXPECT_EQ(line.address, "CMD");  // as ADDRESS reads a symbol
}

TEST(CommandLineTest, TheDefaultOutputIsTheProgramsNameHere) {
  // Only the last extension goes, so "tool.v2.rex" keeps ".v2". A dot that opens the name starts
  // no extension, so ".hidden" stays whole.
  const struct {
    const char *program, *output;
  } cases[] = {{"hello.rex", "hello"}, {"src/tool.v2.rex", "tool.v2"}, {"/a/b/plain", "plain"},
               {"lib/.hidden", ".hidden"}, {"../x.rexx", "x"}};
  for (const auto& c : cases) EXPECT_EQ(DefaultOutput(c.program), c.output) << c.program;
  CommandLine line;
  // Nothing follows the slash in "dir/", so there is no name to derive an output from. Standard
  // input has none either, and gets a message of its own.
  EXPECT_EQ(Parse({"dir/"}, &line), "no output given (-o OUTPUT)");
  EXPECT_EQ(Parse({"-"}, &line), "no output given for standard input (-o OUTPUT)");
}

TEST(CommandLineTest, ModesAndWhatTheyTake) {
  CommandLine line;
  ASSERT_EQ(Parse({"--source", "prog", "twice.rex"}, &line), "");
  EXPECT_EQ(line.mode, CommandLine::kSource);
  // The packed file is the option's value and the part's name a plain argument. Joining them lets
  // one comparison check both.
  EXPECT_EQ((line.file + " " + line.name), "prog twice.rex");
  ASSERT_EQ(Parse({"--info=prog"}, &line), "");
  EXPECT_EQ(line.mode, CommandLine::kInfo);
  EXPECT_EQ(line.file, "prog");
  ASSERT_EQ(Parse({"--data-out", "prog", "conf/app.ini"}, &line), "");
  EXPECT_EQ(line.mode, CommandLine::kDataOut);
  EXPECT_EQ((line.file + " " + line.name), "prog conf/app.ini");
  // Both spellings of -I add to one list in the order typed. "--data=d=e" is cut at its first '='
  // only, so the value keeps the second: "d=e".
  ASSERT_EQ(Parse({"a.rex", "--data", "x.csv", "-Ilib", "--data=d=e", "-I", "more", "--no-search",
                   "--strict"}, &line), "");
  EXPECT_EQ(line.data, (std::vector<std::string>{"x.csv", "d=e"}));
  EXPECT_EQ(line.includes, (std::vector<std::string>{"lib", "more"}));
  EXPECT_TRUE(!line.search && line.strict);
  // Options are taken from left to right: here the unknown one comes first and is reported, while
  // in the next line --help ends the reading before it is reached.
  ASSERT_EQ(Parse({"a.rex", "--bogus", "--help"}, &line), "unknown option --bogus");
  ASSERT_EQ(Parse({"a.rex", "--help", "--bogus"}, &line), "");  // --help answers at once
  EXPECT_EQ(line.mode, CommandLine::kHelp);
}

TEST(CommandLineTest, UsageErrors) {
  // Messages are compared whole, so any change of wording in the parser has to be made here too. A
  // repeated option is named by one spelling whichever was typed: "-o x --output=y" is reported as
  // -o with both values.
  const struct {
    std::initializer_list<const char*> args;
    const char* error;
  } cases[] = {
      {{}, "no program given"},
      {{"a.rex", "-o", "x", "--output=y"}, "-o given twice ('x', 'y')"},
      {{"a.rex", "--emulator", "q", "--emulator=r"}, "--emulator given twice ('q', 'r')"},
      {{"--source", "x", "--emulator", "q"}, "--source takes a file and at most one name"},
      {{"-", "-o", "dir/"}, "no output given for standard input (-o OUTPUT)"},
      {{"a.rex", "--launcher=s", "--launcher", "t"}, "--launcher given twice ('s', 't')"},
      {{"--info", "x", "--info", "y"}, "--info given twice ('x', 'y')"},
      {{"--source", "x", "--source=y"}, "--source given twice ('x', 'y')"},
      {{"a.rex", "-o"}, "-o needs a value"},
      {{"a.rex", "-o", "-"}, "-o - would write the executable to standard output; name a file (./- for one named -)"},
      {{"-", "--output=-"}, "-o - would write the executable to standard output; name a file (./- for one named -)"},
      {{"a.rex", "--launcher"}, "--launcher needs a value"},
      {{"a.rex", "--target"}, "--target needs a value; installed targets: amd64"},
      {{"a.rex", "--with"}, "ambiguous option --with (--with-source, --without-source)"},
      {{"a.rex", "--force=yes"}, "--force takes no value"},
      {{"a.rex", "-x"}, "unknown option -x"},
      {{"a.rex", "--with-source", "--without-source"},
       "--with-source and --without-source exclude each other"},
      {{"--info", "x", "--source", "y"},
       "--info, --source, --data-out and --list-targets exclude each other"},
      {{"--data-out", "x"}, "--data-out takes a packed file and the name of one data file"},
      {{"--data-out", "x", "a", "--data", "b"},
       "--data-out takes a packed file and the name of one data file"},
      {{"a.rex", "-I"}, "-I needs a value"},
      {{"--info", "x", "-v"}, "--info takes no other arguments"},
      {{"--info", "x", "y"}, "--info takes no other arguments"},
      {{"--list-targets", "--target", "arm64"}, "--list-targets takes no other arguments"},
      {{"--source", "x", "a", "b"}, "--source takes a file and at most one name"},
      {{"--source", "x", "--force"}, "--source takes a file and at most one name"},
      {{"a.rex", "--address=a", "--address", "b"}, "--address given twice ('a', 'b')"},
      {{"a.rex", "--address="},
       "--address '': an environment name is 1 to 250 printable characters without blanks"},
      {{"a.rex", "--address", "two words"},
       "--address 'two words': an environment name is 1 to 250 printable characters without "
       "blanks"},
      {{"--info", "x", "--address", "CMD"}, "--info takes no other arguments"},
  };
  for (const auto& c : cases) {
    CommandLine line;
    EXPECT_EQ(Parse(c.args, &line), c.error);
  }
}

TEST(CommandLineTest, TargetsAreAListAndEachGetsItsOwnFile) {
  CommandLine line;
  // Values of repeated --target options join one list. The second "armhf" is dropped as a
  // duplicate, the gap between the two commas stays as an empty name, and "all" is not expanded.
  ASSERT_EQ(Parse({"a.rex", "--target", "armhf,arm64", "--target=armhf,,all"}, &line), "");
  EXPECT_EQ(line.targets, (std::vector<std::string>{"armhf", "arm64", "", "all"}));
  ASSERT_EQ(Parse({"--info", "x", "--emulator", "box"}, &line), "");
  EXPECT_EQ(line.emulator, "box");

  // (arguments, targets, target, host?, the file written)
  const struct {
    // The number of targets is passed separately, since these arguments contain no --target. It
    // alone turns "-o dist" into a directory when it is 9, while "-o hi" with one target is the
    // file itself.
    std::initializer_list<const char*> args;
    size_t targets;
    const char *target, *output;
    bool host;
  } cases[] = {
      {{"src/hello.rex"}, 1, "amd64", "hello", true},
      {{"src/hello.rex"}, 1, "armhf", "hello-armhf", false},  // never the host's file
      {{"src/hello.rex", "-o", "hi"}, 1, "armhf", "hi", false},
      {{"src/hello.rex"}, 2, "amd64", "hello-amd64", true},
      {{"src/hello.rex"}, 2, "s390x", "hello-s390x", false},
      {{"src/hello.rex", "-o", "dist/"}, 1, "amd64", "dist/hello-amd64", true},
      {{"src/hello.rex", "-o", "dist"}, 9, "i386", "dist/hello-i386", false},
      {{"src/hello.rex", "-o", "/tmp/d/"}, 9, "i386", "/tmp/d/hello-i386", false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Parse(c.args, &line), "");
    EXPECT_EQ(OutputFor(line, c.targets, c.target, c.host), c.output) << *c.args.begin();
  }
}

}  // namespace packer
