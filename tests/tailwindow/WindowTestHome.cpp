// Every test of these programs loads and saves its settings in a temporary home of its own, and finds no
// site file: what one test stores never reaches the next.
#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowTestHome : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        home_ = std::make_unique<lupextest::TempHome>();
        siteDirs_ = std::make_unique<lupextest::ScopedEnv>("XDG_CONFIG_DIRS", home_->file("site").toUtf8());
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        siteDirs_.reset();
        home_.reset();
    }

private:
    std::unique_ptr<lupextest::TempHome> home_;
    std::unique_ptr<lupextest::ScopedEnv> siteDirs_;
};

// Registered while the program starts, before any test runs.
[[maybe_unused]] const bool windowTestHome = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowTestHome);
    return true;
}();

} // namespace
