#include "foundation/IniFile.h"
#include <gtest/gtest.h>
TEST(IniFile, Builds) { clsIniFile f; EXPECT_TRUE(f.ReadString("a","b").isEmpty()); }
