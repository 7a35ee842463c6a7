// The global parameters act on the registered main window: tray icon and transparency.
#include "tailwindow/TrayIcon.h"
#include "tailwindow/fTail.h"

#include <gtest/gtest.h>

namespace {

// The window lives in an inner scope, so its destructor has run before the last check.
TEST(MainWindowLink, ParameterSettersReachTheWindowWhileItExists)
{
    {
        TFormTail w;
        ASSERT_EQ(mainWindowLink(), &w);
        TTailParam param;
        param.SetMinimizeToTray(true);
        EXPECT_TRUE(w.RzTrayIcon1->Enabled());
        // 102 of 255 is 0.4. The value is kept while blending is off and takes effect once
        // SetUseAlphaBlend(true) is called, so the opacity stays 1.0 until then.
        param.SetAlphaBlendValue(102);
        EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0) << "transparency is off";
        param.SetUseAlphaBlend(true);
        EXPECT_NEAR(w.windowOpacity(), 0.4, 0.01);
        EXPECT_EQ(w.alphaBlendValue(), 102);
        param.SetUseAlphaBlend(false);
        EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
        param.SetMinimizeToTray(false);
        EXPECT_FALSE(w.RzTrayIcon1->Enabled());
    }
    EXPECT_EQ(mainWindowLink(), nullptr) << "the window unregisters when it goes";
}

} // namespace
