/*
 * Checks how TRzSpinEdit brings typed text and values set by the program into its range, and that
 * typing can be switched off while the arrow keys still work.
 */
#include "dialogs/SpinEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SpinEdit, TypedTextIsBroughtIntoRangeWhenTheEditIsLeft)
{
    struct Case {
        const char* typed;
        int value;
    };
    // Numbers go to the nearest bound, even one too large for an int. Text that is no number gives
    // the lower bound 50 and not the starting 240, and "12x" counts as such text.
    const Case cases[] = {{"300", 255},
                          {"abc", 50},
                          {"", 50},
                          {"49", 50},
                          {"-7", 50},
                          {"120", 120},
                          {"99999999999999999999", 255},
                          {"12x", 50}};
    for (const auto& c : cases) {
        TRzSpinEdit spin(50, 255, 1, 240);
        spin.SetClampTypedText(true);
        spin.show();
        spin.findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(spin.findChild<QLineEdit*>(), QString::fromLatin1(c.typed));
        // keyClicks types nothing for an empty text, so the selected text is deleted instead.
        if (QString::fromLatin1(c.typed).isEmpty())
            QTest::keyClick(spin.findChild<QLineEdit*>(), Qt::Key_Delete);
        spin.interpretText(); // what leaving the edit does
        EXPECT_EQ(spin.value(), c.value) << c.typed;
        EXPECT_EQ(spin.text(), QString::number(c.value)) << c.typed;
    }
}

TEST(SpinEdit, ValuesSetByTheProgramTakeTheNearestBound)
{
    TRzSpinEdit spin(1, 999, 1, 1);
    spin.setValue(0);
    EXPECT_EQ(spin.value(), 1);
    spin.setValue(5000);
    EXPECT_EQ(spin.value(), 999);
}

TEST(SpinEdit, WithoutTypingOnlyArrowsChangeTheValue)
{
    TRzSpinEdit spin(1, 999, 1, 1);
    spin.SetAllowKeyEdit(false);
    spin.show();
    QTest::keyClicks(spin.findChild<QLineEdit*>(), "42");
    // Return would commit typed text, so 42 would show up here.
    QTest::keyClick(&spin, Qt::Key_Return);
    EXPECT_EQ(spin.value(), 1);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 3);
}

} // namespace
