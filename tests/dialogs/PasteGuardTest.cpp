// The text areas' paste: text on the clipboard is pasted; a clipboard source without any data pastes nothing.
#include "dialogs/PasteGuard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <class TextArea> QString afterCtrlV(QMimeData* clipboardData)
{
    QGuiApplication::clipboard()->setMimeData(clipboardData);
    TextArea area;
    area.setPlainText("log");
    area.moveCursor(QTextCursor::End);
    area.show();
    QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->clear();
    return area.toPlainText();
}

QMimeData* textData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

TEST(PasteGuard, PastesTextAndIgnoresAnEmptySource)
{
    EXPECT_EQ(afterCtrlV<TMemo>(textData(" line")), "log line");
    EXPECT_EQ(afterCtrlV<TRichEdit>(textData(" line")), "log line");
    EXPECT_EQ(afterCtrlV<TMemo>(new QMimeData), "log");
    EXPECT_EQ(afterCtrlV<TRichEdit>(new QMimeData), "log");
}

} // namespace
