// The alerts window: design values, anchoring and lines newest first.
#include "tailwindow/fTailAlerts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(AlertsWindow, DesignValues)
{
    TFormAlerts a;
    EXPECT_EQ(a.windowTitle(), "Alerts Window");
    EXPECT_EQ(a.geometry(), QRect(241, 191, 445, 274));
    EXPECT_EQ(a.MemoAlert->geometry(), QRect(8, 8, 433, 225));
    EXPECT_EQ(a.MemoAlert->font().family(), "Courier New");
    EXPECT_EQ(a.MemoAlert->font().pointSize(), 8);
    EXPECT_EQ(a.MemoAlert->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(a.MemoAlert->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(a.BitBtn1->text(), "Hide");
    EXPECT_EQ(a.BitBtn1->geometry(), QRect(366, 240, 75, 25));
    EXPECT_FALSE(a.BitBtn1->icon().isNull());
    EXPECT_EQ(a.RzBitBtn1->text(), "Clear");
    EXPECT_EQ(a.RzBitBtn1->geometry(), QRect(8, 240, 75, 25));
    // A new window starts hidden and empty; showing it is up to the caller.
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(a.MemoAlert->toPlainText().isEmpty());
}

TEST(AlertsWindow, ResizeKeepsAnchors)
{
    TFormAlerts a;
    // Shown first because Qt delays the resize event of a hidden widget, and the anchored controls
    // would still have their old places.
    a.show();
    // 100 wider and 50 higher than the design size of 445 x 274. The text area grows by both
    // amounts, Hide moves right and down with the corner, and Clear moves down only.
    a.resize(545, 324);
    EXPECT_EQ(a.MemoAlert->geometry(), QRect(8, 8, 533, 275));
    EXPECT_EQ(a.BitBtn1->geometry(), QRect(466, 290, 75, 25));
    EXPECT_EQ(a.RzBitBtn1->geometry(), QRect(8, 290, 75, 25));
}

TEST(AlertsWindow, NewestLineFirst)
{
    TFormAlerts a;
    a.AddLine("10:00:01 - File has changed, file=[/var/log/a.log]");
    EXPECT_EQ(a.MemoAlert->toPlainText(), "10:00:01 - File has changed, file=[/var/log/a.log]");
    // The tags must come back as typed; if the line were taken as HTML, the plain text would lose
    // them.
    a.AddLine("10:00:02 - Alert text=[err], line=[disk <b>full</b>], file=[/var/log/a.log]");
    a.AddLine("10:00:03 - File has changed, file=[/var/log/a.log]");
    EXPECT_EQ(a.MemoAlert->toPlainText(),
              "10:00:03 - File has changed, file=[/var/log/a.log]\n"
              "10:00:02 - Alert text=[err], line=[disk <b>full</b>], file=[/var/log/a.log]\n"
              "10:00:01 - File has changed, file=[/var/log/a.log]");
    // One block for each line also shows that no empty line is left at the end.
    EXPECT_EQ(a.MemoAlert->document()->blockCount(), 3);
}

} // namespace
