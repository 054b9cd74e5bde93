/*
 * Tokenizes small REXX programs in memory and checks what the scan finds in the resulting images.
 * Scan takes one source through ScanImage and returns the raw findings, while ScanFiles tokenizes
 * several and asks ScanForPacking for the decisions and messages of a whole pack. Said joins those
 * messages in output order, so a test can compare the complete list, where an extra line fails as
 * surely as a missing one. The tests share no state; each makes its own images.
 */
#include "image_scan.h"

#include <gtest/gtest.h>

#include "library.h"
#include "tokenize.h"

namespace packer {

namespace {

// Checks with EXPECT, because gtest's ASSERT macros need a function that returns void. After a
// failure the caller still gets a scan, and the source at fault is printed.
ImageScan Scan(const std::string& source) {
  std::string image;
  EXPECT_EQ(Tokenize(source, "scan.rex", &image), 0) << source;
  ImageScan scan;
  EXPECT_TRUE(ScanImage(image, &scan)) << source;
  return scan;
}

struct File {
  std::string path, source;
};

PackScan ScanFiles(const std::vector<File>& files, SourcePolicy policy) {
  // Sized in full before the loop, since each PackInput keeps a pointer to its image: growing the
  // vector as it goes would move the strings and leave the earlier pointers dangling. |files| and
  // |images| both outlive the call that reads them.
  std::vector<std::string> images(files.size());
  std::vector<PackInput> inputs;
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(Tokenize(files[i].source, files[i].path, &images[i]), 0) << files[i].source;
    inputs.push_back({files[i].path, &files[i].source, &images[i]});
  }
  return ScanForPacking(inputs, policy);
}

// What a call that no file answers is warned of, at its place.
std::string Unknown(const std::string& place, const std::string& name) {
  return place + ": " + name +
         ": not in the program or a module; it will be looked for on the search path "
         "when the program runs";
}

// The notes, then the warnings, as rxpack writes them.
std::vector<std::string> Said(const PackScan& scan) {
  std::vector<std::string> said = scan.notes;
  said.insert(said.end(), scan.warnings.begin(), scan.warnings.end());
  return said;
}

}  // namespace

// A symbol is looked up in upper case but a string as written, so 'SOURCELINE'(1) counts and
// 'sourceline'(1) does not. An INTERPRET built at run time is judged by its constant pieces: 'say
// sourceline(' holds the name, while 'say' and '(1)' do not.
TEST(ImageScanTest, FindsEveryCallOfSourceline) {
  struct Case {
    const char* source;
    bool calls;
  } cases[] = {
      {"say sourceline(1)\n", true},
      {"do i = 1 to SourceLine(); end\n", true},
      {"say 'SOURCELINE'(1) \"SOURCELINE\"()\n", true},
      {"call sourceline 1\n", true},
      {"call 'SOURCELINE' 1; say result\n", true},
      {"call,\n  sourceline 1\n", true},
      {"say sourceline/* the line */(1)\n", true},
      {"parse value sourceline(1) with first .\n", true},
      {"interpret 'say sourceline(1)'\n", true},
      {"n = 1; interpret 'say sourceline('n')'\n", true},
      // Not the built-in: another name, a variable, a label, a command.
      {"say 'sourceline'(1)\n", false},
      {"sourceline = 3; say sourceline (1) 'sourceline(1)'\n", false},
      {"call sourceline; exit\nsourceline: return 1\n", false},
      {"'sourceline 1'\n", false},
      {"f = 'SOURCE'; interpret 'say' f'(1)'\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NeedsSource(Scan(c.source)), c.calls) << c.source;
}

// A setting known only at run time, as in trace value t, counts as one that shows clauses because
// it may turn out to be. A leading ? does not hide the letter after it, but a ? alone selects
// nothing to show.
TEST(ImageScanTest, FindsTracesThatShowClauses) {
  struct Case {
    const char* source;
    bool traces;
  } cases[] = {
      {"trace r\n", true},
      {"trace ?i\n", true},
      {"trace value t\n", true},
      {"call trace 'A'\n", true},
      {"x = trace('R')\n", true},
      {"trace \"?Results\"\n", true},
      {"trace off; trace n; trace o; trace 'o'; trace 3; trace; trace ?\n", false},
      {"x = trace(); say trace()\n", false},
      {"say 'trace r'\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.source).traces, c.traces) << c.source;
}

TEST(ImageScanTest, ReadsCallsAndTheirStringArguments) {
  ImageScan scan = Scan("call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\n"
                        "x = 'ext'(a, 'b') + helper()\n");
  // Stops the test here on a wrong count, as the lines below index the vector without a check of
  // their own.
  ASSERT_EQ(scan.calls.size(), 3u);
  EXPECT_EQ(scan.calls[0].name, "RXFUNCADD");
  ASSERT_EQ(scan.calls[0].arguments.size(), 3u);
  // A missing string becomes "?" and fails the comparison, instead of reading an empty optional.
  EXPECT_EQ(scan.calls[0].arguments[1].value_or("?"), "RexxUtil");
  EXPECT_EQ(scan.calls[1].name, "ext");
  EXPECT_TRUE(scan.calls[1].by_string);
  ASSERT_EQ(scan.calls[1].arguments.size(), 2u);
  // The variable a has no constant text, yet it keeps its slot, so 'b' stays at index 1. Code that
  // looks for an argument by position depends on this.
  EXPECT_FALSE(scan.calls[1].arguments[0]);
  EXPECT_EQ(scan.calls[1].arguments[1].value_or("?"), "b");
  EXPECT_EQ(scan.calls[2].name, "HELPER");
  EXPECT_TRUE(scan.calls[2].arguments.empty());
}

TEST(ImageScanTest, RefusesWhatIsNotAnImageOfThisBuild) {
  std::string image;
  ASSERT_EQ(Tokenize("say helper()\n", "x.rex", &image), 0);
  ImageScan scan;
  // Nothing at all, an image cut short, and one of the right length with the wrong content.
  for (std::string damaged : {std::string(), image.substr(0, 300), std::string(image.size(), 'x')})
    EXPECT_FALSE(ScanImage(damaged, &scan));
  std::string other = image;
  other[40] ^= 1;  // another interpreter version
  EXPECT_FALSE(ScanImage(other, &scan));
  image[image.size() / 2] ^= 0x55;  // wherever that lands, the scan stays inside the image
  // The result is not checked, because the flipped byte may or may not leave a layout that still
  // reads.
  ScanImage(image, &scan);

  // What the scan cannot read is judged by the text, and says no more.
  std::string source = "call 'SOURCELINE' 1\nsay helper()\n";
  // |other| was made from a program that only calls helper(), so the SOURCELINE that gets the
  // source stored can only have come from the text in |source|.
  PackScan packing = ScanForPacking({{"x.rex", &source, &other}}, SourcePolicy::kWhenNeeded);
  EXPECT_EQ(packing.store_source, std::vector<bool>({true}));
  EXPECT_EQ(Said(packing).size(), 1u);  // storing the source, and nothing about HELPER
}

// Covers the ways in which a name is answered, among them a registration, a label and a module.
// Twice and twice both reach lib/twice.rex, with neither case nor directory in the way. No file
// calls lib/pct.rex, but it does not call the program either, so nothing is said of it.
TEST(ImageScanTest, ACleanProgramGetsNoNotes) {
  PackScan scan = ScanFiles(
      {{"main.rex",
        "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\n"
        "call SysLoadFuncs\n"
        "say sysfiletree('*', 'f.') changestr('a', 'b', 'c') uname() 'LENGTH'('x')\n"
        "call local 1; say twice(2) Twice(3); trace off\n"
        "interpret 'say 1'\nexit\nlocal: return\n"},
       {"lib/twice.rex", "return arg(1) * 2\n"},
       {"lib/pct.rex", "say 'twice.rex'(4); return\n"}},  // a module by its file name
      SourcePolicy::kWhenNeeded);
  EXPECT_EQ(Said(scan), std::vector<std::string>());
  EXPECT_EQ(scan.store_source, std::vector<bool>({false, false, false}));
}

TEST(ImageScanTest, NamesThatNoFileAnswersOnceAPlace) {
  PackScan scan = ScanFiles(
      {{"main.rex", "say helper(1) helper(2) 'lower'(); call twice; call inmod\n"
                    "if 1 then do\n  x = 1 + (helper(3) || 2)\nend\n"},
       {"twice.rex", "call inmod; call Other; exit\ninmod: return\n"}},
      SourcePolicy::kWhenNeeded);
  // A label answers its own file's calls only, and never a string's; a
  // call inside an expression is at its clause's line.
  EXPECT_EQ(Said(scan), std::vector<std::string>(
                            {Unknown("main.rex:1", "HELPER"), Unknown("main.rex:1", "lower"),
                             Unknown("main.rex:1", "INMOD"), Unknown("main.rex:3", "HELPER"),
                             Unknown("twice.rex:1", "OTHER")}));
  EXPECT_EQ(scan.unanswered.size(), 6u);  // each call, for the search
  EXPECT_EQ(scan.unanswered[5].name, "OTHER");
  EXPECT_EQ(scan.unanswered[5].file, 1u);
  // A module's file name answers a string of that name alone, as a file does.
  scan = ScanFiles({{"main.rex", "call 'twice.rex'; call 'TWICE.REX'; say twice.rex(1)\n"},
                    {"twice.rex", "return\n"}},
                   SourcePolicy::kWhenNeeded);
  EXPECT_EQ(Said(scan), std::vector<std::string>({Unknown("main.rex:1", "TWICE.REX")}));
  // A name's control bytes are shown escaped, as --info shows them.
  scan = ScanFiles({{"a.rex", "say 'x\033]0;title\007'() 'caf\xc3\xa9'()\n"}},
                   SourcePolicy::kWhenNeeded);
  // The escape and bell bytes come out as \x1B and \x07, while the two UTF-8 bytes of the accented
  // letter pass unchanged.
  EXPECT_EQ(Said(scan), std::vector<std::string>(
                            {Unknown("a.rex:1", "x\\x1B]0;title\\x07"),
                             Unknown("a.rex:1", "caf\xc3\xa9")}));

  // The first argument is the name the program will call and the third the function in the
  // library, so 'Helper' answers HELPER whatever its case.
  scan = ScanFiles({{"a.rex", "call RxFuncAdd 'Helper', 'RexxUtil', 'SysSleep'; say helper()\n"}},
                   SourcePolicy::kWhenNeeded);
  EXPECT_EQ(Said(scan), std::vector<std::string>());
  scan = ScanFiles({{"a.rex", "call SysAddRexxMacro 'Helper', 'helper.cmd'; say helper()\n"}},
                   SourcePolicy::kWhenNeeded);
  EXPECT_EQ(Said(scan), std::vector<std::string>());
  // A library rxpack cannot see into, or a macro space, may answer any name.
  for (const char* loads : {"call RxFuncAdd 'SockLoadFuncs', 'rxsock', 'SockLoadFuncs'\n",
                            "call RxFuncAdd name, 'RexxUtil', 'SysSleep'\n",
                            "call SysLoadRexxMacroSpace 'macros.bin'\n"}) {
    // None of the three loads mentions SockVersion, so the silence shows that one such load is
    // enough to hold back the warning for an unrelated name.
    scan = ScanFiles({{"a.rex", std::string(loads) + "say SockVersion()\n"}},
                     SourcePolicy::kWhenNeeded);
    EXPECT_EQ(Said(scan), std::vector<std::string>()) << loads;
  }
}

TEST(ImageScanTest, AModuleGivenFirstIsTakenAsTheProgram) {
  // Two things together bring the warning: no file calls main.rex, and main.rex calls the file
  // given first. The second half drops the latter, as spare.rex makes no calls, and the warning
  // goes.
  PackScan scan = ScanFiles({{"lib/greet.rex", "say 'hello' arg(1)\n"},
                             {"main.rex", "call greet 'you'\n"}},
                            SourcePolicy::kWhenNeeded);
  EXPECT_EQ(Said(scan), std::vector<std::string>(
                            {"taking 'lib/greet.rex' as the program, the first file given; "
                             "no file calls the module 'main.rex'"}));
  // A module that nothing calls is only a module.
  scan = ScanFiles({{"main.rex", "say 1\n"}, {"spare.rex", "return 2\n"}},
                   SourcePolicy::kWhenNeeded);
  EXPECT_EQ(Said(scan), std::vector<std::string>());
}

TEST(ImageScanTest, SourcesStoredAndNotesUnderEachPolicy) {
  std::vector<File> files = {{"main.rex", "trace r; say mod()\n"},
                             {"mod.rex", "f = 'x'; interpret f '= 1'; return sourceline(1)\n"}};
  // Expected under the two policies that leave main.rex without its source. With kAlways the
  // source is there for TRACE to show, so nothing is said.
  const std::string trace = "'main.rex' uses TRACE: --with-source shows the traced clauses";
  struct Case {
    SourcePolicy policy;
    std::vector<bool> stored;
    std::vector<std::string> notes;
  } cases[] = {
      {SourcePolicy::kWhenNeeded, {false, true},
       {"storing the source of 'mod.rex', which calls SOURCELINE", trace}},
      {SourcePolicy::kAlways, {true, true}, {}},
      {SourcePolicy::kNever, {false, false},
       {"warning: 'mod.rex' calls SOURCELINE, but --without-source stores no source: "
        "SOURCELINE() will answer 0",
        trace,
        "'mod.rex' runs code built at run time (INTERPRET): should it call SOURCELINE, "
        "--with-source keeps it working"}},
  };
  // With kWhenNeeded, mod.rex keeps its source for SOURCELINE, so its INTERPRET needs no warning;
  // with kNever the same file gets both messages.
  for (const Case& c : cases) {
    PackScan scan = ScanFiles(files, c.policy);
    EXPECT_EQ(scan.store_source, c.stored);
    EXPECT_EQ(Said(scan), c.notes);
  }
}

// Calls each function in the library's own list, one to a line, so a name that the scan does not
// know fails with its name and line in the message.
TEST(ImageScanTest, KnowsEveryRexxUtilFunction) {
  std::string program;
  for (const rexxutil::Function& function : rexxutil::AllFunctions())
    program += std::string("call ") + function.name + "\n";
  EXPECT_EQ(Said(ScanFiles({{"all.rex", program}}, SourcePolicy::kWhenNeeded)),
            std::vector<std::string>());
}

}  // namespace packer
