#include "shell/WindowProtocol.h"

#include <gtest/gtest.h>

TEST(WindowProtocol, Placeholder) { EXPECT_EQ(shell::WindowResult(nullptr), 2); }
