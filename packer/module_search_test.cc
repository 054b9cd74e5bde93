/*
 * Checks FindModule against made-up sets of files, with no file system behind them, and
 * LooksLikeRexx against short openings. The rows of the table share one set of search folders, and
 * each gives the files that exist, the name called, and the path and place expected. The checks on
 * suffixes follow the table because they change that shared search.
 */
#include "module_search.h"

#include <gtest/gtest.h>

#include <set>

namespace packer {

namespace {

TEST(ModuleSearchTest, FindsTheFileReginaWouldRun) {
  SearchPath search;
  search.includes = {"inc"};
  search.macros = "m1::m2";  // the empty entry is "."
  search.program_folder = "src";
  // The slash at the end of "p/" checks that joining does not add a second one.
  search.path = "/bin:p/";
  const struct {
    std::set<std::string> files;
    const char* name;
    const char* path;
    const char* where;
  } cases[] = {
      {{"m2/H", "src/H.rex", "inc/H.rexx"}, "H", "inc/H.rexx", "-I"},
      {{"m2/H.rex", "src/H"}, "H", "m2/H.rex", "REGINA_MACROS"},
      {{"./H.cmd", "m2/H"}, "H", "./H.cmd", "REGINA_MACROS"},
      {{"m1/H.rx", "m1/H.rex"}, "H", "m1/H.rex", "REGINA_MACROS"},  // .rexx, .rex, .cmd, .rx
      {{"src/H.rx", "p/H.rex"}, "H", "src/H.rx", "the program's folder"},
      {{"/bin/H", "p/H.rexx"}, "H", "p/H.rexx", "PATH"},  // never the name alone on PATH
      {{"/bin/H"}, "H", "", ""},
      {{"src/h.rex"}, "H", "", ""},  // the case as called
      {{"src/h.rex"}, "h", "src/h.rex", "the program's folder"},
      {{"m1/H.rex.rex", "p/H.rex"}, "H.rex", "p/H.rex", "PATH"},  // an extension is kept
      {{"src/sub/H.rex"}, "sub/H", "", ""},
  };
  for (const auto& c : cases) {
    FoundModule found = FindModule(c.name, search,
                                   [&](const std::string& f) { return c.files.count(f) > 0; });
    // Reading the first file for the message needs at least one file in every row.
    EXPECT_EQ(found.path, c.path) << c.name << " among " << *c.files.begin();
    EXPECT_EQ(found.where, c.where) << c.name;
  }
  search.suffixes = ".mac, cmd";  // REGINA_SUFFIXES comes before the usual extensions
  // The order of folders outranks that of extensions: "mac" is tried before "rex", but inc comes
  // before m1.
  FoundModule found = FindModule("H", search, [](const std::string& f) {
    return f == "m1/H.mac" || f == "inc/H.rex";
  });
  EXPECT_EQ(found.path, "inc/H.rex");
  // Within one folder the added suffix wins.
  found = FindModule("H", search, [](const std::string& f) {
    return f == "m1/H.rex" || f == "m1/H.mac";
  });
  EXPECT_EQ(found.path, "m1/H.mac");
}

TEST(ModuleSearchTest, TellsARexxProgramFromAnotherFile) {
  EXPECT_TRUE(LooksLikeRexx("/* REXX */\nsay 1\n"));
  EXPECT_TRUE(LooksLikeRexx("#!/usr/bin/regina\nsay 1\n"));
  EXPECT_TRUE(LooksLikeRexx("#!/usr/bin/env rexx\n"));
  EXPECT_TRUE(LooksLikeRexx(""));
  // Only the first line counts, so the "rexx" on the second does not help.
  EXPECT_FALSE(LooksLikeRexx("#!/bin/sh\necho rexx\n"));
  EXPECT_FALSE(LooksLikeRexx(std::string("\x7f" "ELF\x02\x01", 6)));
}

}  // namespace

}  // namespace packer
