/*
 * Keeps the settings of watched files as texts, converts them to numbers, flags and fonts on
 * request, and moves them between the INI file, the legacy registry key and memory. One table
 * pairs each common setting's key with its field, and both loading and saving walk it, so the two
 * directions use the same names. Loading goes through a small reader function that hides which
 * store is behind it. A file entry leaves a text empty to mean "not set", and its getters then
 * take the value from the defaults entry that Def points to, which must therefore be set before
 * they are used.
 */
#include "model/TailFile.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/TextTrim.h"
#include "support/X95.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <functional>
#include <optional>

namespace {

// The settings in the order they are written.
struct Setting {
    const char* name;
    // A pointer to member, so one table serves any object derived from TBaseTailFile.
    QString TBaseTailFile::*text;
};
// A setting added here is loaded and saved without further code, but the array size must grow with
// it. Path, Alias, Enabled, Level and State are not in the table; readEntry and the SaveToIni
// methods handle those that apply.
constexpr std::array<Setting, 23> kSettings{{
    {"UserCmd", &TBaseTailFile::UserCmd},
    {"Killspace", &TBaseTailFile::Killspace},
    {"Killline", &TBaseTailFile::Killline},
    {"KeepWindowSize", &TBaseTailFile::KeepWindowSize},
    {"WindowWidth", &TBaseTailFile::WindowWidth},
    {"WindowHeight", &TBaseTailFile::WindowHeight},
    {"UseTabs", &TBaseTailFile::UseTabs},
    {"Wrap", &TBaseTailFile::Wrap},
    {"NewlineOnly", &TBaseTailFile::NewlineOnly},
    {"TabsVal", &TBaseTailFile::TabsVal},
    {"Autooffset", &TBaseTailFile::Autooffset},
    {"OffsetVal", &TBaseTailFile::OffsetVal},
    {"BufferVal", &TBaseTailFile::BufferVal},
    {"Autotimer", &TBaseTailFile::Autotimer},
    {"RefreshRate", &TBaseTailFile::RefreshRate},
    {"ReadMethod", &TBaseTailFile::ReadMethod},
    {"FontName", &TBaseTailFile::FontName},
    {"FontSize", &TBaseTailFile::FontSize},
    {"FontColor", &TBaseTailFile::FontColor},
    {"FontStyleBold", &TBaseTailFile::FontStyleBold},
    {"FontStyleItalic", &TBaseTailFile::FontStyleItalic},
    {"FontStyleUnderline", &TBaseTailFile::FontStyleUnderline},
    {"FontStyleStrikeOut", &TBaseTailFile::FontStyleStrikeOut},
}};

// Marks the keys of the defaults entry, so its Wrap is stored as "Wrapdef". Loading and saving
// must use the same suffix.
const QString kDefSuffix = QStringLiteral("def");

// Reads one stored value by its full name, trimmed; nothing when it cannot be read.
using ReadValue = std::function<std::optional<QString>(const QString& name)>;

// The returned reader holds a reference to ini and must not outlive it; the section name is
// copied. It always yields a text, so loading from the INI file overwrites fields that were
// already filled.
ReadValue iniValues(const TIniFile& ini, const QString& section)
{
    return [&ini, section](const QString& name) -> std::optional<QString> {
        return TrimText(ini.ReadString(section, name, QString()));
    };
}

// Text values of the open legacy key; a value of another type fails to read.
ReadValue registryValues(const TRegistry& key)
{
    return [&key](const QString& name) -> std::optional<QString> {
        try {
            return TrimText(key.ReadString(name));
        } catch (const StoreError&) {
            // A value that cannot be read becomes "nothing" instead of ending the whole load, and
            // readInto then leaves the field as it was.
            return std::nullopt;
        }
    };
}

void readInto(QString& text, const ReadValue& read, const QString& name)
{
    if (std::optional<QString> value = read(name))
        text = *value;
}

// Without withFontColor the FontColor field keeps its previous text. The registry loads pass
// false, the INI loads true.
void readSettings(TBaseTailFile& file, const ReadValue& read, const QString& suffix, bool withFontColor)
{
    for (const Setting& s : kSettings)
        if (withFontColor || s.text != &TBaseTailFile::FontColor)
            readInto(file.*s.text, read, QLatin1String(s.name) + suffix);
}

// Path and Alias are overwritten even when the result is false; the other fields are touched only
// for an entry that has at least one of the two.
bool readEntry(TTailFile& file, const ReadValue& read, const QString& suffix, bool withFontColor)
{
    file.Path = read(QStringLiteral("Path") + suffix).value_or(QString());
    file.Alias = read(QStringLiteral("Alias") + suffix).value_or(QString());
    if (file.Path.isEmpty() && file.Alias.isEmpty())
        return false;
    // The "O" applies only when the reader yields nothing. An empty text from the INI file stays
    // empty, which IsEnabled also takes as enabled.
    file.Enabled = read(QStringLiteral("Enabled") + suffix).value_or(QStringLiteral("O"));
    readInto(file.Level, read, QStringLiteral("Level") + suffix);
    readInto(file.State, read, QStringLiteral("State") + suffix);
    readSettings(file, read, suffix, withFontColor);
    return true;
}

void readDefaults(TDefTailFile& def, const ReadValue& read, bool withFontColor)
{
    readInto(def.Path, read, QStringLiteral("Path") + kDefSuffix);
    readSettings(def, read, kDefSuffix, withFontColor);
}

// Only exactly "O" turns a style on, so an empty text means off.
bool isFontStyleSet(const QString& text)
{
    return text == u"O";
}

QString atLeastOne(int value)
{
    return LongToStr(value < 1 ? 1 : value);
}

void fillWhenEmpty(QString& text, const char* value)
{
    if (text.isEmpty())
        text = QLatin1String(value);
}

// Replaces rather than clamps: with limit 1000 and value "50000", "999" becomes "50000" and "1000"
// stays.
void fillWhenBelow(QString& text, int limit, const char* value)
{
    if (StrToIntVal(text) < limit)
        text = QLatin1String(value);
}

bool hasNumberAboveZero(const QString& text)
{
    return StrToIntVal(text) > 0;
}

// System colours of the Windows colour value (0x80000000 or 0xFF000000 with the colour index).
QPalette::ColorRole systemColorRole(int index)
{
    // The index is the low byte of the colour value, so 0x80000005 arrives here as 5 and gives the
    // palette's Base colour.
    switch (index) {
    case 5: // window
        return QPalette::Base;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 18: // button text
        return QPalette::ButtonText;
    case 23: // tool-tip text
        return QPalette::ToolTipText;
    case 24: // tool-tip background
        return QPalette::ToolTipBase;
    default: // window text and the rest
        return QPalette::Text;
    }
}

} // namespace

QString TrimText(const QString& text)
{
    return TrimBlanksAndControls(text);
}

// ----- TFont

QFont TFont::ToQFont() const
{
    QFont font(Name);
    // Qt takes only point sizes above 0; for others the font keeps the size it was constructed
    // with.
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

QColor TFont::ToQColor() const
{
    // Red sits in the lowest byte, then green, then blue, so 255 is pure red and 0xFF0000 pure
    // blue. A set top bit makes the int negative and marks a system colour, which is looked up in
    // the current palette and so follows the theme.
    const auto value = quint32(Color);
    if (Color < 0)
        return QGuiApplication::palette().color(systemColorRole(int(value & 0xff)));
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

TFont TFont::FromQt(const QFont& font, const QColor& color)
{
    TFont result;
    result.Name = font.family();
    // Qt reports -1 for a font sized in pixels, in both forms. Size is then -1, and ToQFont sets
    // no size for it.
    result.Size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    result.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                   (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    const QColor rgb = color.toRgb();
    // The reverse of the plain case in ToQColor: red 1, green 2, blue 3 give 1 + 512 + 196608 =
    // 197121. Alpha is dropped, and a system colour comes back as the fixed colour it had at that
    // moment.
    result.Color = rgb.red() | rgb.green() << 8 | rgb.blue() << 16;
    return result;
}

// ----- TBaseTailFile: the own texts, read as stored

QString TBaseTailFile::GetFontName() const
{
    return FontName;
}
int TBaseTailFile::GetFontSize() const
{
    return StrToIntVal(FontSize);
}
int TBaseTailFile::GetFontColor() const
{
    return StrToIntVal(FontColor);
}
bool TBaseTailFile::GetKillline() const
{
    return ONToBool(Killline);
}
bool TBaseTailFile::GetKillspace() const
{
    return ONToBool(Killspace);
}
bool TBaseTailFile::GetWrap() const
{
    return ONToBool(Wrap);
}
bool TBaseTailFile::GetNewlineOnly() const
{
    return ONToBool(NewlineOnly);
}
bool TBaseTailFile::GetKeepWindowSize() const
{
    return ONToBool(KeepWindowSize);
}
bool TBaseTailFile::GetUseTabs() const
{
    return ONToBool(UseTabs);
}
int TBaseTailFile::GetTabsVal() const
{
    return StrToIntVal(TabsVal);
}
bool TBaseTailFile::GetAutooffset() const
{
    return ONToBool(Autooffset);
}
int TBaseTailFile::GetOffsetVal() const
{
    return StrToIntVal(OffsetVal);
}
bool TBaseTailFile::GetAutotimer() const
{
    return ONToBool(Autotimer);
}
int TBaseTailFile::GetRefreshRate() const
{
    return StrToIntVal(RefreshRate);
}
int TBaseTailFile::GetBufferVal() const
{
    return StrToIntVal(BufferVal);
}
QString TBaseTailFile::GetUserCmd() const
{
    return UserCmd;
}
int TBaseTailFile::GetReadMethod() const
{
    return StrToIntVal(ReadMethod);
}

// Combines the four stored texts into one bit set; SetFontStyle splits it up again.
TFontStyles TBaseTailFile::GetFontStyle() const
{
    return (isFontStyleSet(FontStyleBold) ? fsBold : 0) | (isFontStyleSet(FontStyleItalic) ? fsItalic : 0) |
           (isFontStyleSet(FontStyleUnderline) ? fsUnderline : 0) |
           (isFontStyleSet(FontStyleStrikeOut) ? fsStrikeOut : 0);
}

void TBaseTailFile::SetKillline(bool value)
{
    Killline = BoolToON(value);
}
void TBaseTailFile::SetKillspace(bool value)
{
    Killspace = BoolToON(value);
}
void TBaseTailFile::SetWrap(bool value)
{
    Wrap = BoolToON(value);
}
void TBaseTailFile::SetNewlineOnly(bool value)
{
    NewlineOnly = BoolToON(value);
}
void TBaseTailFile::SetKeepWindowSize(bool value)
{
    KeepWindowSize = BoolToON(value);
}
void TBaseTailFile::SetUseTabs(bool value)
{
    UseTabs = BoolToON(value);
}
void TBaseTailFile::SetAutooffset(bool value)
{
    Autooffset = BoolToON(value);
}
void TBaseTailFile::SetAutotimer(bool value)
{
    Autotimer = BoolToON(value);
}
void TBaseTailFile::SetTabsVal(int value)
{
    // Anything below 1 is stored as 1, whereas ApplyDefaults replaces such a width with 75.
    TabsVal = atLeastOne(value);
}
void TBaseTailFile::SetRefreshRate(int value)
{
    RefreshRate = atLeastOne(value);
}
void TBaseTailFile::SetBufferVal(int value)
{
    // Too small a size gives the standard size, not the minimum: 999 is stored as 50000, 1000 as
    // 1000. ApplyDefaults uses the same limit.
    BufferVal = value < 1000 ? QStringLiteral("50000") : LongToStr(value);
}
void TBaseTailFile::SetReadMethod(int value)
{
    // Only 1 and 2 can be stored; every value other than 2 becomes 1.
    ReadMethod = LongToStr(value == 2 ? 2 : 1);
}
void TBaseTailFile::SetUserCmd(const QString& value)
{
    UserCmd = value;
}

// Writes name, size, style and colour together. The name matters beyond itself, because a
// TTailFile uses its own styles only while its FontName is not empty.
void TBaseTailFile::SetFont(const TFont& font)
{
    FontName = font.Name;
    FontSize = LongToStr(font.Size);
    SetFontStyle(font.Style);
    FontColor = LongToStr(font.Color);
}

void TBaseTailFile::SetFontStyle(TFontStyles style)
{
    FontStyleBold = BoolToON(style & fsBold);
    FontStyleItalic = BoolToON(style & fsItalic);
    FontStyleUnderline = BoolToON(style & fsUnderline);
    FontStyleStrikeOut = BoolToON(style & fsStrikeOut);
}

// Fills gaps and replaces numbers that are too low. Window size, user command and font styles are
// left alone. On a file entry the filled texts would count as its own, and the getters would stop
// falling back to Def for them.
void TBaseTailFile::ApplyDefaults()
{
    fillWhenEmpty(Killspace, "O");
    fillWhenEmpty(Killline, "N");
    fillWhenEmpty(Wrap, "N");
    fillWhenEmpty(NewlineOnly, "N");
    fillWhenEmpty(UseTabs, "O");
    fillWhenEmpty(KeepWindowSize, "N");
    fillWhenBelow(TabsVal, 1, "75");
    fillWhenEmpty(Autooffset, "O");
    fillWhenEmpty(OffsetVal, "0");
    fillWhenBelow(BufferVal, 1000, "50000");
    fillWhenEmpty(Autotimer, "N");
    fillWhenBelow(RefreshRate, 1, "1");
    fillWhenBelow(ReadMethod, 1, "1");
    fillWhenEmpty(FontName, "Courier New");
    fillWhenEmpty(FontSize, "8");
    fillWhenEmpty(FontColor, "0");
}

void TBaseTailFile::AssignToFont(TFont& font) const
{
    font.Name = GetFontName();
    font.Size = GetFontSize();
    font.Style = GetFontStyle();
    font.Color = GetFontColor();
}

bool TBaseTailFile::LoadFromIni(const TIniFile& ini, const QString& section, const QString& suffix)
{
    // The result says nothing about what was found: it is true even if the section held none of
    // the settings.
    readSettings(*this, iniValues(ini, section), suffix, true);
    return true;
}

bool TBaseTailFile::LoadFromRegistry(const TRegistry& key, const QString& suffix)
{
    readSettings(*this, registryValues(key), suffix, false);
    return true;
}

// Empty texts are written too, so a setting that was cleared also replaces its old value in the
// store.
void TBaseTailFile::SaveToIni(TIniFile& ini, const QString& section, const QString& suffix) const
{
    for (const Setting& s : kSettings)
        ini.WriteString(section, QLatin1String(s.name) + suffix, this->*s.text);
}

// ----- TDefTailFile

bool TDefTailFile::LoadFromIni(const TIniFile& ini, const QString& section)
{
    readDefaults(*this, iniValues(ini, section), true);
    return true;
}

bool TDefTailFile::LoadFromRegistry(const TRegistry& key)
{
    readDefaults(*this, registryValues(key), false);
    return true;
}

// Path is the one value stored for the defaults besides the table's settings, matching what
// readDefaults reads.
void TDefTailFile::SaveToIni(TIniFile& ini, const QString& section) const
{
    ini.WriteString(section, QStringLiteral("Path") + kDefSuffix, Path);
    TBaseTailFile::SaveToIni(ini, section, kDefSuffix);
}

// ----- TTailFile: the own value where it counts, else the defaults entry's read the same way

namespace {

// The entry's own text when it is set, else the defaults entry's.
const QString& setOrDefault(const TTailFile& f, QString TBaseTailFile::*text)
{
    // The result refers into the entry or its Def, so both must outlive its use. The test is on
    // the text, not its number: an own "0" counts as set and hides the default.
    return (f.*text).isEmpty() ? (*f.Def).*text : f.*text;
}

// The entry's own number when it is above 0, else the defaults entry's.
int positiveOrDefault(const TTailFile& f, QString TBaseTailFile::*text)
{
    // Here an own "0", or a negative number, falls through to the default, whose number is
    // returned unchecked and may itself be 0 or less.
    const int own = StrToIntVal(f.*text);
    return own > 0 ? own : StrToIntVal((*f.Def).*text);
}

} // namespace

QString TTailFile::GetFontName() const
{
    return setOrDefault(*this, &TTailFile::FontName);
}
int TTailFile::GetFontSize() const
{
    return positiveOrDefault(*this, &TTailFile::FontSize);
}
int TTailFile::GetFontColor() const
{
    // Tests the text because 0 is a valid colour, black, and system colours are negative;
    // positiveOrDefault would discard both. A text of blanks counts as not set.
    return StrToIntVal(FontColor.trimmed().isEmpty() ? Def->FontColor : FontColor);
}
bool TTailFile::GetKillline() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::Killline));
}
bool TTailFile::GetKillspace() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::Killspace));
}
bool TTailFile::GetWrap() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::Wrap));
}
bool TTailFile::GetKeepWindowSize() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::KeepWindowSize));
}
bool TTailFile::GetUseTabs() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::UseTabs));
}
int TTailFile::GetTabsVal() const
{
    return StrToIntVal(setOrDefault(*this, &TTailFile::TabsVal));
}
bool TTailFile::GetAutooffset() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::Autooffset));
}
int TTailFile::GetOffsetVal() const
{
    // An offset of 0 is meaningful, so an own "0" must win over the default.
    return StrToIntVal(setOrDefault(*this, &TTailFile::OffsetVal));
}
bool TTailFile::GetAutotimer() const
{
    return ONToBool(setOrDefault(*this, &TTailFile::Autotimer));
}
int TTailFile::GetRefreshRate() const
{
    return positiveOrDefault(*this, &TTailFile::RefreshRate);
}
int TTailFile::GetBufferVal() const
{
    return StrToIntVal(setOrDefault(*this, &TTailFile::BufferVal));
}
QString TTailFile::GetUserCmd() const
{
    return setOrDefault(*this, &TTailFile::UserCmd);
}
TFontStyles TTailFile::GetFontStyle() const
{
    // The four styles go with the font name as a set. An entry without a name takes all of them
    // from the defaults, even if its own style texts are "O".
    return FontName.isEmpty() ? Def->GetFontStyle() : TBaseTailFile::GetFontStyle();
}
int TTailFile::GetReadMethod() const
{
    return positiveOrDefault(*this, &TTailFile::ReadMethod);
}

bool TTailFile::IsEnabled() const
{
    // Only exactly "N" disables an entry; an empty or unknown text leaves it enabled.
    return Enabled != u"N";
}
void TTailFile::SetEnabled(bool value)
{
    Enabled = BoolToON(value);
}
int TTailFile::GetLevel() const
{
    return StrToIntVal(Level);
}
void TTailFile::SetLevel(int value)
{
    Level = LongToStr(value);
}
QString TTailFile::GetPath() const
{
    return Path;
}

QString TTailFile::GetDisplayName() const
{
    constexpr int deepestLevel = 99; // a list holds at most 100 entries
    // Limits a stored level to 0 to 99, so the indent is at most 5 * 99 = 495 blanks. Level 2
    // gives 10, and a negative level gives none.
    const int level = IntMin(IntMax(GetLevel(), 0), deepestLevel);
    return Spaces(5 * level) + (Path.isEmpty() ? Alias : Path);
}

int TTailFile::GetWindowWidth() const
{
    // The window size comes from the entry alone; the defaults are not consulted.
    return StrToIntVal(WindowWidth);
}
int TTailFile::GetWindowHeight() const
{
    return StrToIntVal(WindowHeight);
}

// Returns true only if the stored size changed, so a caller can tell whether there is anything new
// to save. The comparison is by number, so different spellings of the same size count as equal.
bool TTailFile::StoreWindowSize(const QSize& outerSize)
{
    if (GetWindowWidth() == outerSize.width() && GetWindowHeight() == outerSize.height())
        return false;
    WindowWidth = LongToStr(outerSize.width());
    WindowHeight = LongToStr(outerSize.height());
    return true;
}

// False means that neither a path nor an alias was stored under this suffix.
bool TTailFile::LoadFromIni(const TIniFile& ini, const QString& section, const QString& suffix)
{
    return readEntry(*this, iniValues(ini, section), suffix, true);
}

bool TTailFile::LoadFromRegistry(const TRegistry& key, const QString& suffix)
{
    return readEntry(*this, registryValues(key), suffix, false);
}

bool TTailFile::SaveToIni(TIniFile& ini, const QString& section, const QString& suffix) const
{
    // An entry without path and alias is not written at all, as readEntry would reject it.
    // Trimming matters here because texts set in memory, unlike loaded ones, may still hold only
    // blanks.
    if (TrimText(Path).isEmpty() && TrimText(Alias).isEmpty())
        return false;
    const auto write = [&](const char* name, const QString& text) {
        ini.WriteString(section, QLatin1String(name) + suffix, text);
    };
    write("Path", Path);
    write("Enabled", Enabled);
    write("Alias", Alias);
    write("Level", Level);
    write("State", State);
    // The class name is needed: an unqualified call with these arguments would enter this method
    // again without end.
    TBaseTailFile::SaveToIni(ini, section, suffix);
    return true;
}
