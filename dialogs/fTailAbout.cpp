/*
 * Builds a small fixed-size modal box showing the program picture, its name, its version text and
 * the version of the regular expression library. The constructor first creates and lays out the
 * widgets, then fills in the two version labels, so the layout step has to come first. The two
 * text functions are static and work only from their arguments, so they need no open dialog.
 */
#include "dialogs/fTailAbout.h"

#include "dialogs/DialogWidgets.h"
#include "platform/Regex.h"
#include "support/X95.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QColor kBandGreen(0, 128, 0);

// The size is in pixels, not points, so the text keeps its proportion to a dialog whose measures
// are also fixed in pixels.
QFont fontOfPixels(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// Falls back to a standard icon of the current style when the application has no window icon.
// QIcon may return a pixmap smaller than the 48 by 48 asked for, but not a larger one.
QPixmap programPicture()
{
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
    return icon.pixmap(48, 48);
}

} // namespace

TFormAbout::TFormAbout(QWidget* owner) : QDialog(owner)
{
    buildLayout();
    FormCreate();
}

// Major 10 and minor 42, for example, give "v10.42"; the numbers are joined as text, so a minor of
// 5 shows as "10.5", not "10.05".
QString TFormAbout::regexLibraryLine(int major, int minor)
{
    return QStringLiteral("Lupex is using PCRE2 v%1.%2 by Philip Hazel").arg(major).arg(minor);
}

QString TFormAbout::versionLine(const QString& versionText)
{
    return QStringLiteral("version ") + versionText;
}

void TFormAbout::buildLayout()
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setModal(true);
    setFont(designWindowFont());
    setFixedSize(322, 167);
    centreOnScreenWhenShown(this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programPicture());
    Image1->setFixedSize(48, 48);

    RzLabel1 = new QLabel(QStringLiteral("LUPEX"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setFont(fontOfPixels(QStringLiteral("Verdana"), 16));

    RzLabel3 = new TurnedLabel(QStringLiteral("About LUPEX"), this);
    RzLabel3->setObjectName(QStringLiteral("RzLabel3"));
    RzLabel3->setFont(fontOfPixels(QStringLiteral("Arial"), 16));
    // Starting from the label's own palette keeps its other colour roles. Setting a role without a
    // colour group covers the active, inactive and disabled states, so the band looks the same
    // when the window loses focus.
    QPalette bandPalette = RzLabel3->palette();
    bandPalette.setColor(QPalette::Window, kBandGreen);
    bandPalette.setColor(QPalette::WindowText, Qt::white);
    RzLabel3->setPalette(bandPalette);
    RzLabel3->setFixedWidth(19);

    Panel1 = makeLoweredPanel(QStringLiteral("Panel1"), 1, this);
    LabelTexpr = new QLabel(Panel1);
    LabelTexpr->setObjectName(QStringLiteral("LabelTexpr"));
    LabelLupexversion = new QLabel(Panel1);
    LabelLupexversion->setObjectName(QStringLiteral("LabelLupexversion"));
    auto* panelLines = new QVBoxLayout(Panel1);
    panelLines->addWidget(LabelTexpr);
    panelLines->addWidget(LabelLupexversion);

    RzBitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    RzBitBtn1->setDefault(true);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFormAbout::RzBitBtn1Click);

    auto* title = new QHBoxLayout;
    title->addWidget(Image1);
    title->addWidget(RzLabel1);
    title->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(RzBitBtn1);
    buttonRow->addStretch();
    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 8);
    content->addLayout(title);
    content->addWidget(Panel1);
    content->addStretch();
    content->addLayout(buttonRow);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The content takes all the width the band leaves: 322 - 19 = 303 pixels, of which 287 remain
    // for the panel inside the two margins of 8.
    outer->addLayout(content, 1);
    outer->addWidget(RzLabel3);
    fitCaptionFontsWhenShown(this);
}

void TFormAbout::FormCreate()
{
    ColorFormPanels(this, 1);
    LabelLupexversion->setText(versionLine(GetFileVersionText(QString(), true, false)));
    const RegexLibraryVersion regex = regexLibraryVersion();
    LabelTexpr->setText(regexLibraryLine(regex.major, regex.minor));
}

void TFormAbout::RzBitBtn1Click()
{
    accept();
}
