// The joined table: every function once, found under any case.
#include "library.h"

#include <gtest/gtest.h>

namespace rexxutil {
namespace {

// FindFunction returns the first match in table order, so comparing its result with each row's own
// entry catches a row hidden behind an earlier one of the same name but another entry. The inner
// loop also catches repeats that share an entry.
TEST(Library, EveryFunctionOnceUnderAnyCase) {
  const Family& all = AllFunctions();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(FindFunction(all[i].name), all[i].entry) << all[i].name;
    // Starting at i + 1 compares each pair once and no name with itself.
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_STRCASENE(all[i].name, all[j].name);
  }
  // The table spells this name "SysLoadFuncs", so a match depends on the look-up ignoring case.
  EXPECT_NE(FindFunction("SYSLOADFUNCS"), nullptr);
  EXPECT_NE(FindFunction("sysfiletree"), nullptr);
  EXPECT_EQ(FindFunction("SysNoSuchThing"), nullptr);
  EXPECT_EQ(FindFunction(""), nullptr);
}

// Every function that regutil exports (nm -D --defined-only libregutil.so).
TEST(Library, HoldsEveryFunctionOfRegutil) {
  // Lower case suffices here because FindFunction compares with strcasecmp. The check runs one
  // way: functions in the table but not in this list do not fail it.
  const char* const regutil[] = {
      "sysaddrexxmacro", "sysbootdrive", "sysclearrexxmacrospace", "syscloseeventsem",
      "sysclosemutexsem", "syscls", "syscopyobject", "syscreateeventsem", "syscreatemutexsem",
      "syscreateshadow", "syscurpos", "syscurstate", "sysdriveinfo", "sysdrivemap",
      "sysdropfuncs", "sysdroprexxmacro", "sysdumpvariables", "sysfiledelete", "sysfilesearch",
      "sysfilesystemtype", "sysfiletree", "sysfromunicode", "sysgeterrortext",
      "sysgetfiledatetime", "sysgetkey", "sysini", "syslinver", "sysloadfuncs",
      "sysloadrexxmacrospace", "sysmkdir", "sysmoveobject", "sysopeneventsem",
      "sysopenmutexsem", "sysos2ver", "sysposteventsem", "syspulseeventsem", "sysqueryprocess",
      "sysqueryrexxmacro", "sysreleasemutexsem", "sysreorderrexxmacro", "sysrequestmutexsem",
      "sysreseteventsem", "sysrmdir", "syssaverexxmacrospace", "syssearchpath",
      "syssetfiledatetime", "syssetpriority", "syssleep", "sysstemcopy", "sysstemdelete",
      "syssteminsert", "sysstemsort", "sysswitchsession", "syssystemdirectory",
      "systempfilename", "systextscreenread", "systextscreensize", "systounicode",
      "sysutilversion", "sysversion", "sysvolumelabel", "syswaiteventsem", "syswaitnamedpipe",
      "syswindecryptfile", "syswinencryptfile", "syswinver",
  };
  // Guards the list itself, since a name dropped from it by accident would otherwise go unnoticed.
  EXPECT_EQ(sizeof regutil / sizeof *regutil, 66u);
  for (const char* name : regutil) EXPECT_NE(FindFunction(name), nullptr) << name;
}

}  // namespace
}  // namespace rexxutil
