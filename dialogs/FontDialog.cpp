/*
 * Embeds Qt's font picker in a dialog and adds a colour button. Execute loads a TFont, runs the
 * dialog and writes back only on OK, while the colour travels separately in color_ because the
 * picker does not handle it.
 */
#include "dialogs/FontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Font"));
    FontPicker = new QFontDialog(this);
    // QFontDialog is a window of its own; this flag turns it into a plain child, and the options
    // below remove its buttons and the native dialog.
    FontPicker->setWindowFlags(Qt::Widget);
    FontPicker->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    ColorButton = new QPushButton(tr("Color..."), this);
    ColorButton->setCursor(Qt::PointingHandCursor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FontPicker);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(ColorButton);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    ChooseColor = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, this, tr("Color"));
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    connect(ColorButton, &QPushButton::clicked, this, &TFontDialog::PickColor);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TFontDialog::Execute(TFont& font)
{
    FontPicker->setCurrentFont(font.ToQFont());
    color_ = font.Color;
    showColor();
    if (exec() != QDialog::Accepted)
        return false;
    font = Chosen();
    return true;
}

TFont TFontDialog::Chosen() const
{
    // The invalid colour is only a filler, replaced on the next line by the held value.
    TFont font = TFont::FromQt(FontPicker->currentFont(), QColor());
    font.Color = color_;
    return font;
}

void TFontDialog::PickColor()
{
    TFont current;
    current.Color = color_;
    // A cancelled choice leaves color_ untouched, so the value is converted through QColor only
    // when a new colour was picked.
    if (std::optional<QColor> color = ChooseColor(current.ToQColor())) {
        color_ = TFont::FromQt(QFont(), *color).Color;
        showColor();
    }
}

void TFontDialog::showColor()
{
    TFont current;
    current.Color = color_;
    QPixmap swatch(16, 16);
    swatch.fill(current.ToQColor());
    ColorButton->setIcon(QIcon(swatch));
}
