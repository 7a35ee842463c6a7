// The file manager's editors of the selected entry and of the defaults entry. Filling them stores nothing
// (their signals are held); each change the user makes is stored at once.
#include "dialogs/FontDialog.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/fTailManager.h"

#include "model/uParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <vector>

namespace {

// Put into the path or alias field when both would be empty, and stored like typed text.
const QString kMandatory = QStringLiteral("file name or alias is mandatory");

// Holds the signals of several objects while it lives.
class SignalsHeld {
public:
    explicit SignalsHeld(std::initializer_list<QObject*> objects)
    {
        // Each blocker gives its object back the state it had before, so an object already held by
        // an outer scope stays held.
        blockers_.reserve(objects.size());
        for (QObject* object : objects)
            blockers_.emplace_back(object);
    }

private:
    std::vector<QSignalBlocker> blockers_;
};

QString fontText(const TBaseTailFile& settings)
{
    return QStringLiteral("%1 (%2 pts)").arg(settings.GetFontName()).arg(settings.GetFontSize());
}

void showFont(QLabel* label, const TBaseTailFile& settings)
{
    // Only the colour of the font is applied to the label; name and size appear as text. TFont
    // does the conversion from the stored colour value to a QColor.
    label->setText(fontText(settings));
    TFont color;
    color.Color = settings.GetFontColor();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.ToQColor());
    label->setPalette(palette);
}

void showReadMethod(QComboBox* combo, int method)
{
    // Methods count from 1 and combo indexes from 0. With three items, method 3 selects index 2,
    // while 0 or 4 leaves nothing selected.
    combo->setCurrentIndex(method >= 1 && method <= combo->count() ? method - 1 : -1);
}

QString windowSizeText(const TTailFile& entry)
{
    const int width = entry.GetWindowWidth();
    const int height = entry.GetWindowHeight();
    // One zero is enough to leave the text blank; 800 by 600 gives "(W=800, H=600)".
    if (width == 0 || height == 0)
        return QString();
    return QStringLiteral("(W=%1, H=%2)").arg(width).arg(height);
}

} // namespace

// The editors of the settings that both pages show.
struct TFormTailManager::SettingEditors {
    QCheckBox* killLine;
    QCheckBox* killSpace;
    QCheckBox* wrap;
    QCheckBox* newLineOnly;
    QCheckBox* keepWindowSize;
    QCheckBox* useTabs;
    TRzSpinEdit* tabsVal;
    QLabel* font;
    QCheckBox* autoOffset;
    TRzSpinEdit* buffer;
    QComboBox* readMethod;
    QCheckBox* autoTimer;
    TRzSpinEdit* refreshRate;
};

// The braces fill the struct by position, so the order must follow its fields; two exchanged check
// boxes would still compile but store each other's setting. The pointers are copied, so the
// controls must have been built before this is called.
TFormTailManager::SettingEditors TFormTailManager::entryEditors() const
{
    return {CheckBoxCompactLine,    CheckBoxCompactSpace, CheckBoxWordWrap,   CheckBoxNewLineOnly,
            CheckBoxKeepWindowSize, CheckBoxTabs,         RzSpinEditTab,      Labelfontname,
            CheckBoxAutoOffset,     RzSpinEditBuf,        ComboBoxReadMethod, CheckBoxAutoTimer,
            RzSpinEditRefreshRate};
}

// Same order as in entryEditors, since both pages share showSettings and connectEditors.
TFormTailManager::SettingEditors TFormTailManager::defaultsEditors() const
{
    return {CheckBoxCompactLineDef,    CheckBoxCompactSpaceDef, CheckBoxWordWrapDef,   CheckBoxNewLineOnlyDef,
            CheckBoxKeepWindowSizeDef, CheckBoxTabsDef,         RzSpinEditTabDef,      LabelfontnameDef,
            CheckBoxAutoOffsetDef,     RzSpinEditBufDef,        ComboBoxReadMethodDef, CheckBoxAutoTimerDef,
            RzSpinEditRefreshRateDef};
}

void TFormTailManager::showSettings(const SettingEditors& editors, const TBaseTailFile& settings)
{
    // Spin boxes and the combo box also signal when code changes them, and their handlers would
    // write into the settings being shown. The hold lasts to the end of the method; the font label
    // stores nothing and is left out.
    const SignalsHeld held{editors.killLine,    editors.killSpace,      editors.wrap,
                           editors.newLineOnly, editors.keepWindowSize, editors.useTabs,
                           editors.tabsVal,     editors.autoOffset,     editors.buffer,
                           editors.readMethod,  editors.autoTimer,      editors.refreshRate};
    editors.killLine->setChecked(settings.GetKillline());
    editors.killSpace->setChecked(settings.GetKillspace());
    editors.wrap->setChecked(settings.GetWrap());
    editors.newLineOnly->setChecked(settings.GetNewlineOnly());
    editors.keepWindowSize->setChecked(settings.GetKeepWindowSize());
    editors.useTabs->setChecked(settings.GetUseTabs());
    editors.tabsVal->setEnabled(editors.useTabs->isChecked());
    editors.tabsVal->setValue(settings.GetTabsVal());
    showFont(editors.font, settings);
    editors.autoOffset->setChecked(settings.GetAutooffset());
    editors.buffer->setValue(settings.GetBufferVal());
    showReadMethod(editors.readMethod, settings.GetReadMethod());
    editors.autoTimer->setChecked(settings.GetAutotimer());
    editors.refreshRate->setValue(settings.GetRefreshRate());
}

void TFormTailManager::ShowEntry(TTailFile* entry, TTailFile* previous)
{
    if (!entry) {
        // The editors keep their last contents and are only disabled along with the panel.
        RzPanel2->setEnabled(false);
        return;
    }
    RzPanel2->setEnabled(true);
    LabelWindowSize->setText(windowSizeText(*entry));
    showSettings(entryEditors(), *entry);
    // This can change the entry: a level out of range is corrected as soon as the entry is shown.
    applyLevelRule(entry, previous);
    // Unheld, the first setText could start EditNameChange while the alias field still shows
    // another entry.
    const SignalsHeld held{EditName, EditAlias, EditUsercmd};
    EditName->setText(entry->Path);
    EditName->setToolTip(entry->Path);
    EditAlias->setText(entry->Alias);
    EditUsercmd->setText(entry->GetUserCmd());
}

// The level may go from 0 to one below the entry above; the first entry is at level 0. A level outside
// that range is brought to its nearest bound and stored.
void TFormTailManager::applyLevelRule(TTailFile* entry, TTailFile* previous)
{
    // Below an entry of level 2 the highest level is 3, so a stored 5 becomes 3. The outer qMax
    // keeps the bound from falling below 0 when the entry above has a negative level.
    const int highest = previous ? qMax(previous->GetLevel() + 1, 0) : 0;
    const int level = entry->GetLevel();
    const int allowed = qBound(0, level, highest);
    if (allowed != level) {
        entry->SetLevel(allowed);
        updateRowText(entry);
    }
    // Narrowing the range can itself change the value and signal it, so the hold must come before
    // setRange.
    const QSignalBlocker blocker(RzSpinEditLevel);
    RzSpinEditLevel->setRange(0, highest);
    RzSpinEditLevel->setEnabled(previous != nullptr);
    RzSpinEditLevel->setValue(allowed);
}

void TFormTailManager::ShowDefaults(TDefTailFile* defaults)
{
    if (!defaults)
        return;
    showSettings(defaultsEditors(), *defaults);
    const SignalsHeld held{EditNameDef, EditUsercmdDef};
    EditNameDef->setText(defaults->Path);
    EditUsercmdDef->setText(defaults->GetUserCmd());
}

// ----- storing

void TFormTailManager::connectEditors()
{
    // Needs the controls in place, because the pointers are read here once and used for
    // connecting.
    const SettingEditors entry = entryEditors();
    const SettingEditors def = defaultsEditors();
    using Base = TBaseTailFile;
    // Each row pairs an editor field with the setter that stores it, so a new flag needs a row
    // here, a field in SettingEditors and a line in showSettings.
    const std::pair<QCheckBox * SettingEditors::*, void (Base::*)(bool)> flags[] = {
        {&SettingEditors::killLine, &Base::SetKillline},
        {&SettingEditors::killSpace, &Base::SetKillspace},
        {&SettingEditors::wrap, &Base::SetWrap},
        {&SettingEditors::newLineOnly, &Base::SetNewlineOnly},
        {&SettingEditors::keepWindowSize, &Base::SetKeepWindowSize},
        {&SettingEditors::useTabs, &Base::SetUseTabs},
        {&SettingEditors::autoOffset, &Base::SetAutooffset},
        {&SettingEditors::autoTimer, &Base::SetAutotimer},
    };
    const std::pair<TRzSpinEdit * SettingEditors::*, void (Base::*)(int)> numbers[] = {
        {&SettingEditors::tabsVal, &Base::SetTabsVal},
        {&SettingEditors::buffer, &Base::SetBufferVal},
        {&SettingEditors::refreshRate, &Base::SetRefreshRate},
    };
    for (const bool defaultsPage : {false, true}) {
        const SettingEditors& page = defaultsPage ? def : entry;
        // The target is looked up at each signal rather than now, so a change goes to the entry
        // selected at that moment. The cast gives both branches the common base type.
        auto settings = [this, defaultsPage] {
            return defaultsPage ? static_cast<Base*>(defaults()) : SelectedEntry();
        };
        // clicked comes from the user only, not from setChecked. The setter is copied into the
        // handler because the table is gone once this method returns.
        for (const auto& flag : flags)
            connect(page.*flag.first, &QCheckBox::clicked, this,
                    [settings, setter = flag.second](bool checked) {
                        if (Base* s = settings())
                            (s->*setter)(checked);
                    });
        // valueChanged also follows setValue, which is why showSettings has to hold these signals.
        for (const auto& number : numbers)
            connect(page.*number.first, &QSpinBox::valueChanged, this,
                    [settings, setter = number.second](int value) {
                        if (Base* s = settings())
                            (s->*setter)(value);
                    });
        // Index 0 is stored as method 1, the reverse of showReadMethod; index -1 means no
        // selection and is not stored.
        connect(page.readMethod, &QComboBox::currentIndexChanged, this, [settings](int index) {
            Base* s = settings();
            if (s && index >= 0)
                s->SetReadMethod(index + 1);
        });
    }

    connect(EditName, &QLineEdit::textChanged, this, &TFormTailManager::EditNameChange);
    connect(EditAlias, &QLineEdit::textChanged, this, &TFormTailManager::EditAliasChange);
    connect(EditUsercmd, &QLineEdit::textChanged, this, &TFormTailManager::EditUserCmdChange);
    connect(RzSpinEditLevel, &QSpinBox::valueChanged, this, &TFormTailManager::RzSpinEditLevelChange);
    connect(RzBitBtnFont, &QPushButton::clicked, this, &TFormTailManager::RzBitBtnFontClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFormTailManager::RzBitBtn2Click);
    connect(SpeedButtonBrowse, &QToolButton::clicked, this, &TFormTailManager::SpeedButtonBrowseClick);
    connect(SpeedButtonBrowseCmd, &QToolButton::clicked, this, &TFormTailManager::SpeedButtonBrowseCmdClick);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFormTailManager::SpeedButton5Click);
    connect(EditNameDef, &QLineEdit::textChanged, this, &TFormTailManager::EditNameDefChange);
    connect(EditUsercmdDef, &QLineEdit::textChanged, this, &TFormTailManager::EditUsercmdDefChange);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormTailManager::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormTailManager::SpeedButton2Click);
}

void TFormTailManager::EditNameChange()
{
    TTailFile* entry = SelectedEntry();
    if (!entry)
        return;
    const QString path = EditName->text();
    // Clearing the path of an entry without an alias fills the alias field, and its textChanged
    // runs EditAliasChange at once. The entry still has its old path then, so that handler does
    // not write back into the path field.
    if (path.isEmpty() && entry->Alias.isEmpty())
        EditAlias->setText(kMandatory);
    // CurrentName follows the entry it names. The comparison needs the old path, so it must come
    // before the assignment below.
    if (!CurrentName.isEmpty() && entry->Path == CurrentName)
        CurrentName = path;
    entry->Path = path;
    EditName->setToolTip(path);
    updateRowText(entry);
}

void TFormTailManager::EditAliasChange()
{
    TTailFile* entry = SelectedEntry();
    if (!entry)
        return;
    const QString alias = EditAlias->text();
    // The mirror of EditNameChange: the entry still holds its old alias while the nested handler
    // stores the path, which keeps the two from calling each other endlessly.
    if (entry->Path.isEmpty() && alias.isEmpty())
        EditName->setText(kMandatory);
    entry->Alias = alias;
    updateRowText(entry);
}

void TFormTailManager::EditUserCmdChange()
{
    if (TTailFile* entry = SelectedEntry())
        entry->SetUserCmd(EditUsercmd->text());
}

void TFormTailManager::RzSpinEditLevelChange()
{
    if (TTailFile* entry = SelectedEntry()) {
        // No check is needed here, as applyLevelRule has limited the spin box to the levels
        // allowed for this entry.
        entry->SetLevel(RzSpinEditLevel->value());
        updateRowText(entry);
    }
}

void TFormTailManager::EditNameDefChange()
{
    if (TDefTailFile* def = defaults())
        def->Path = EditNameDef->text();
}

void TFormTailManager::EditUsercmdDefChange()
{
    if (TDefTailFile* def = defaults())
        def->SetUserCmd(EditUsercmdDef->text());
}

void TFormTailManager::chooseFont(TBaseTailFile* target)
{
    if (!target)
        return;
    TFont font;
    // The action edits a local copy, so a cancelled choice leaves the target as it was. An unset
    // action counts as cancelled.
    target->AssignToFont(font);
    if (Actions.ChooseFont && Actions.ChooseFont(font))
        target->SetFont(font);
    // The font label has no signal of its own to follow the change, so the page is filled again;
    // this happens after a cancel too.
    RefreshEditors();
}

void TFormTailManager::RzBitBtnFontClick()
{
    chooseFont(SelectedEntry());
}

void TFormTailManager::RzBitBtn2Click()
{
    chooseFont(defaults());
}

void TFormTailManager::browseInto(QLineEdit* edit, bool quoted)
{
    QString fileName;
    if (!Actions.OpenFile || !Actions.OpenFile(fileName))
        return;
    // Nothing is stored here: setText fires textChanged, and the handler of that field stores the
    // text. The whole field is replaced, including arguments typed after a command. The quotes
    // keep a path with spaces together as one word of the command.
    edit->setText(quoted ? u'"' + fileName + u'"' : fileName);
}

void TFormTailManager::SpeedButtonBrowseClick()
{
    browseInto(EditName, false);
}

void TFormTailManager::SpeedButtonBrowseCmdClick()
{
    browseInto(EditUsercmd, true);
}

void TFormTailManager::SpeedButton1Click()
{
    browseInto(EditNameDef, false);
}

void TFormTailManager::SpeedButton2Click()
{
    browseInto(EditUsercmdDef, true);
}

void TFormTailManager::SpeedButton5Click()
{
    // Without an action set, the button does nothing.
    if (Actions.OpenFolder)
        Actions.OpenFolder(GetSettingsDir());
}
