/*
 * Builds the about box and compares its labels with the values reported by the regex library and
 * by VersionMarker, so the expected texts follow an upgrade of either. The last test shows the box
 * and closes it through its own button to check the dialog result.
 */
#include "dialogs/fTailAbout.h"

#include "dialogs/DialogWidgets.h"
#include "platform/Regex.h"
#include "platform/VersionMarker.h"
#include "support/X95.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, NamesTheExpressionLibraryWithItsReportedVersion)
{
    TFormAbout about;
    const RegexLibraryVersion regex = regexLibraryVersion();
    EXPECT_EQ(
        about.LabelTexpr->text(),
        QStringLiteral("Lupex is using PCRE2 v%1.%2 by Philip Hazel").arg(regex.major).arg(regex.minor));
    // Fixed numbers pin the format apart from the linked library: major 0 and minor 952 must give
    // v0.952.
    EXPECT_EQ(TFormAbout::regexLibraryLine(0, 952), "Lupex is using PCRE2 v0.952 by Philip Hazel");
}

TEST(AboutBox, ShowsTheProgramVersionWithItsBuild)
{
    TFormAbout about;
    EXPECT_EQ(about.LabelLupexversion->text(), "version " + VersionMarker::programVersionText());
    EXPECT_TRUE(about.LabelLupexversion->text().contains(" (build "));
}

TEST(AboutBox, LayoutAndClose)
{
    QWidget owner;
    // The owner on the stack deletes the box as its child when the test ends.
    auto* about = new TFormAbout(&owner);
    EXPECT_EQ(about->windowTitle(), "About...");
    EXPECT_EQ(about->RzLabel1->text(), "LUPEX");
    EXPECT_EQ(about->RzLabel3->text(), "About LUPEX");
    EXPECT_EQ(about->RzBitBtn1->text(), "OK");
    EXPECT_EQ(about->Panel1->palette().color(QPalette::Window), PanelColor());
    about->show();
    about->RzBitBtn1->click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->result(), QDialog::Accepted);
}

} // namespace
