// Linked into the test programs that reach the shell: the windows and
// routines a test (its fixture included) registers or removes are put back
// as they stood before it, once it has ended.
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
