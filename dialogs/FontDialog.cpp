/*
 * Wraps Qt's font picker together with a colour button and OK and Cancel, and edits a TFont in
 * place. Execute loads the picker and the colour, runs the dialog and writes back only on
 * acceptance. The colour travels beside the picker as the integer TFont holds, so an untouched
 * value returns unchanged. The family name is likewise compared with what was shown before it
 * replaces the stored one.
 */
#include "dialogs/FontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Font"));
    FontPicker = new QFontDialog(this);
    // A font dialog is a window by default; this flag turns it into an ordinary child that the
    // layout can hold.
    FontPicker->setWindowFlags(Qt::Widget);
    // The outer dialog has its own buttons, and a native dialog could not be embedded.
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

    // Held as a replaceable function; an invalid colour from Qt means the user cancelled.
    ChooseColor = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, this, tr("Color"));
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    connect(ColorButton, &QPushButton::clicked, this, &TFontDialog::PickColor);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ShownFamily(const QString& name)
{
    return QFontInfo(QFont(name)).family();
}

QString ChosenFamily(const QString& stored, const QString& shown, const QString& picked)
{
    // With "MS Sans Serif" stored and "DejaVu Sans" shown, picking "DejaVu Sans" gives back "MS
    // Sans Serif", while picking "Arial" gives "Arial".
    return picked.compare(shown, Qt::CaseInsensitive) == 0 ? stored : picked;
}

bool TFontDialog::Execute(TFont& font)
{
    QFont start = font.ToQFont();
    const QString shown = ShownFamily(font.Name);
    // The picker starts on the resolved family, so an untouched choice compares equal to shown
    // afterwards.
    start.setFamilies({shown});
    FontPicker->setCurrentFont(start);
    color_ = font.Color;
    showColor();
    if (exec() != QDialog::Accepted)
        return false;
    // Saved first, because the next line overwrites the whole font.
    const QString stored = font.Name;
    font = Chosen();
    font.Name = ChosenFamily(stored, shown, font.Name);
    return true;
}

TFont TFontDialog::Chosen() const
{
    // The picker knows no colour, so the invalid one passed here is replaced by color_ below.
    TFont font = TFont::FromQt(FontPicker->currentFont(), QColor());
    font.Color = color_;
    return font;
}

void TFontDialog::PickColor()
{
    TFont current;
    current.Color = color_;
    if (std::optional<QColor> color = ChooseColor(current.ToQColor())) {
        // TFont does the conversion both ways, which keeps color_ in the form that Execute stores.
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
