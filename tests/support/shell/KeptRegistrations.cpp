// Linked into the test programs that reach the shell: each test starts with
// the windows and routines registered as the program started, whatever the
// test before it registered and left.
#include "shell/WindowClasses.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class KeptRegistrations : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { mBefore = shell::CurrentRegistrations(); }
    void OnTestEnd(const ::testing::TestInfo&) override { shell::RestoreRegistrations(std::move(mBefore)); }

private:
    shell::Registrations mBefore;
};

const bool appended = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeptRegistrations);
    return true;
}();

}  // namespace
