#pragma once
// The font dialog with effects: name, size, style, underline and strike-out, and a colour choice beside
// them. Works on the settings' TFont, whose colour is the Windows colour value.
#include "model/uList.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

class QFontDialog;
class QPushButton;

class TFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* parent = nullptr);

    // Starts from the font; true, with the chosen font put into it, when the user confirms. The colour
    // changes only when the user chooses one, so a system colour stays as it was. A family that is not
    // installed shows as its nearest installed one and comes back by its own name unless the user picks
    // another family.
    bool Execute(TFont& font);

    // Asks for a colour starting from the given one; nothing when cancelled. A platform colour dialog by
    // default.
    std::function<std::optional<QColor>(const QColor& initial)> ChooseColor;

    QFontDialog* FontPicker;
    QPushButton* ColorButton;

    // The font and colour the dialog holds now.
    TFont Chosen() const;
    void PickColor();

private:
    void showColor();

    int color_ = 0;
};

// The installed family a font dialog shows for a font name: the one the name resolves to.
QString ShownFamily(const QString& name);
// The name a font dialog gives back: the stored name while the user kept the family shown for it.
QString ChosenFamily(const QString& stored, const QString& shown, const QString& picked);
