// Every window and dialog at its design size: each caption fits its control in the font it is drawn with,
// and no control lies over another control's text.
#include "tailwindow/fTail.h"

#include "common/TestUtil.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/fTailAbout.h"
#include "dialogs/fTailManager.h"
#include "dialogs/fTailParam.h"
#include "dialogs/fTailTree.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "tailwindow/fTailAlerts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Where a control draws its caption, in its own coordinates; nothing for a control without one.
struct Caption {
    QString text;
    QRect room;  // the space the control gives the text
    QRect drawn; // the space the text takes, placed as the control aligns it
};

QRect alignedText(const QWidget* w, const QString& text, const QRect& room, Qt::Alignment alignment)
{
    const QSize size(w->fontMetrics().horizontalAdvance(text), w->fontMetrics().height());
    return QStyle::alignedRect(w->layoutDirection(), alignment, size, room);
}

std::optional<Caption> labelCaption(const QLabel* label)
{
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    const QRect room = label->contentsRect().adjusted(label->indent() > 0 ? label->indent() : 0, 0, 0, 0);
    if (label->wordWrap()) {
        const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, label->text());
        return Caption{label->text(), room, needed};
    }
    return Caption{label->text(), room, alignedText(label, label->text(), room, label->alignment())};
}

std::optional<Caption> checkCaption(const QAbstractButton* box, QStyle::SubElement contents)
{
    if (box->text().trimmed().isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(contents, &option, box);
    return Caption{box->text(), room, alignedText(box, box->text(), room, Qt::AlignLeft | Qt::AlignVCenter)};
}

std::optional<Caption> buttonCaption(const QPushButton* button)
{
    if (button->text().trimmed().isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int width = button->fontMetrics().horizontalAdvance(button->text());
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4; // the style's gap between image and text
    const QSize size(width, button->fontMetrics().height());
    return Caption{button->text(), room,
                   QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, size, room)};
}

std::optional<Caption> groupCaption(const QGroupBox* group)
{
    if (group->title().trimmed().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = group->alignment();
    const QRect label =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    return Caption{group->title(), group->rect(), alignedText(group, group->title(), label, Qt::AlignLeft)};
}

std::optional<Caption> turnedCaption(const TurnedLabel* band)
{
    // Read from top to bottom: its length runs along the height.
    const int length = band->fontMetrics().horizontalAdvance(band->text());
    return Caption{band->text(), band->rect(),
                   QRect(0, (band->height() - length) / 2, band->width(), length)};
}

std::optional<Caption> captionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return labelCaption(label);
    if (auto* box = qobject_cast<const QCheckBox*>(w))
        return checkCaption(box, QStyle::SE_CheckBoxContents);
    if (auto* radio = qobject_cast<const QRadioButton*>(w))
        return checkCaption(radio, QStyle::SE_RadioButtonContents);
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return buttonCaption(button);
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return groupCaption(group);
    if (auto* band = dynamic_cast<const TurnedLabel*>(w))
        return turnedCaption(band);
    return std::nullopt;
}

QRect inkOf(const QWidget* w, const Caption& caption)
{
    const QString& text = caption.text;
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
    const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral("\\S")));
    if (first < 0)
        return {};
    const QFontMetrics& metrics = w->fontMetrics();
    const int lead = metrics.horizontalAdvance(text.left(first));
    const int trail = metrics.horizontalAdvance(text.mid(last + 1));
    if (caption.drawn.width() < lead + trail || caption.drawn.height() > metrics.height() * 2)
        return caption.drawn; // wrapped or turned: as drawn
    return caption.drawn.adjusted(lead, 0, -trail, 0);
}

std::string nameOf(const QWidget* w)
{
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return name.toStdString();
}

// Walks the shown controls of the window; every fault is one line of the result.
std::vector<std::string> captionFaults(QWidget* window)
{
    std::vector<std::string> faults;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(window))
            continue;
        const std::optional<Caption> caption = captionOf(w);
        if (!caption)
            continue;
        const std::string what = nameOf(w) + " \"" + caption->text.toStdString() + "\"";
        if (!caption->room.contains(caption->drawn))
            faults.push_back(what + " does not fit: needs " + std::to_string(caption->drawn.width()) + "x" +
                             std::to_string(caption->drawn.height()) + ", has " +
                             std::to_string(caption->room.width()) + "x" +
                             std::to_string(caption->room.height()));
        if (!w->rect().contains(caption->drawn.intersected(caption->room)))
            faults.push_back(what + " is cut by its own control");
        // The siblings over or under the text, its leading and trailing blanks left out.
        const QRect text = inkOf(w, *caption).intersected(w->rect()).translated(w->pos());
        if (!w->parentWidget())
            continue;
        for (QObject* object : w->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(object);
            if (!other || other == w || !other->isVisibleTo(window) || other->isWindow())
                continue;
            if (other->geometry().intersects(text))
                faults.push_back(what + " lies under " + nameOf(other));
        }
    }
    return faults;
}

// Shows the window, then walks each page of its tab widgets.
void expectCaptionsFit(QWidget* window, const std::string& which)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << which;
    std::vector<QTabWidget*> tabs;
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        tabs.push_back(t);
    const int pages = tabs.empty() ? 1 : tabs.front()->count();
    for (int page = 0; page < pages; ++page) {
        if (!tabs.empty())
            tabs.front()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (const std::string& fault : captionFaults(window))
            ADD_FAILURE() << which << " page " << page << ": " << fault;
    }
    window->hide();
}

class CaptionsFit : public ::testing::Test {
protected:
    lupextest::TempHome home;
};

TEST_F(CaptionsFit, MainWindowStoppedAndTailing)
{
    const QString log = home.file("a.log");
    lupextest::writeFile(log, "line\n");
    TFormTail w;
    ASSERT_EQ(w.size(), QSize(TFormTail::kDesignClientWidth, TFormTail::kDesignClientHeight));
    expectCaptionsFit(&w, "stopped");
    w.EditComboBox->setText(log);
    w.SetTailStatus(tsStart);
    w.WaitForTailPass();
    ASSERT_TRUE(w.PanelCB->isVisibleTo(&w));
    expectCaptionsFit(&w, "tailing");
    w.SetTailStatus(tsStop);
    expectCaptionsFit(FormAlerts, "alerts window");
}

TEST_F(CaptionsFit, Dialogs)
{
    TTailFileList list;
    list.AddFile(home.file("a.log"), "A");
    TTailFileManager manager;
    manager.List.AddFile(home.file("a.log"), "A");
    TTailParam param;

    TFormTailManager fileManager;
    fileManager.TailFileList = &list;
    expectCaptionsFit(&fileManager, "file manager");

    TFormTailTree tree(nullptr);
    tree.TailFileManager = &manager;
    tree.TailParam = &param;
    tree.SetPlacement(QPoint(20, 20), 295);
    expectCaptionsFit(&tree, "file tree");

    TFormParam panel;
    panel.TailParam = &param;
    expectCaptionsFit(&panel, "configuration panel");

    TFormAbout about;
    expectCaptionsFit(&about, "About box");
}

} // namespace
