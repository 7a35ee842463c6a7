// Every window of these tests loads and saves its settings in a temporary home, and finds no site file.
#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowTestHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_ = std::make_unique<lupextest::TempHome>();
        siteDirs_ = std::make_unique<lupextest::ScopedEnv>("XDG_CONFIG_DIRS", home_->file("site").toUtf8());
    }
    void TearDown() override
    {
        siteDirs_.reset();
        home_.reset();
    }

private:
    std::unique_ptr<lupextest::TempHome> home_;
    std::unique_ptr<lupextest::ScopedEnv> siteDirs_;
};

[[maybe_unused]] ::testing::Environment* const windowTestHome =
    ::testing::AddGlobalTestEnvironment(new WindowTestHome);

} // namespace
