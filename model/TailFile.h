#pragma once
// Watched-file entries: the settings base, the defaults entry of a list and one entry bound to it, with
// their stored form in an ini section and in the legacy registry key.
#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class TIniFile;
class TRegistry;

// Removes blanks and control characters (every character up to the blank) at both ends.
QString TrimText(const QString& text);

// Font style set as a bit mask.
using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

// A font as the settings hold it; Color is the 32-bit Windows colour value (0x00BBGGRR, negative for a
// system colour).
struct TFont {
    QString Name;
    int Size = 0; // points
    TFontStyles Style = 0;
    int Color = 0;

    QFont ToQFont() const;
    // System colours map to the application palette.
    QColor ToQColor() const;
    static TFont FromQt(const QFont& font, const QColor& color);
};

// The 23 display and reading settings of a watched file, each held as its stored text: flags "O", "N" or
// empty (not set), numbers as decimal text or empty.
class TBaseTailFile {
public:
    TBaseTailFile() = default;
    virtual ~TBaseTailFile() = default;

    QString UserCmd;
    QString Killspace;
    QString Killline;
    QString UseTabs;
    QString Wrap;
    QString TabsVal;
    QString NewlineOnly;
    QString Autooffset;
    QString OffsetVal;
    QString BufferVal;
    QString Autotimer;
    QString RefreshRate;
    QString ReadMethod;
    QString FontName;
    QString FontSize;
    QString FontColor;
    QString KeepWindowSize;
    QString WindowWidth;
    QString WindowHeight;
    QString FontStyleBold;
    QString FontStyleItalic;
    QString FontStyleUnderline;
    QString FontStyleStrikeOut;

    // The effective settings; an entry gives its defaults entry's value where its own does not count.
    virtual QString GetFontName() const;
    virtual int GetFontSize() const;
    virtual int GetFontColor() const;
    virtual bool GetKillline() const;
    virtual bool GetKillspace() const;
    virtual bool GetWrap() const;
    virtual bool GetNewlineOnly() const;
    virtual bool GetKeepWindowSize() const;
    virtual bool GetUseTabs() const;
    virtual int GetTabsVal() const;
    virtual bool GetAutooffset() const;
    virtual int GetOffsetVal() const;
    virtual bool GetAutotimer() const;
    virtual int GetRefreshRate() const;
    virtual int GetBufferVal() const;
    virtual QString GetUserCmd() const;
    virtual TFontStyles GetFontStyle() const;
    virtual int GetReadMethod() const;

    void SetKillline(bool value);
    void SetKillspace(bool value);
    void SetWrap(bool value);
    void SetNewlineOnly(bool value);
    void SetKeepWindowSize(bool value);
    void SetUseTabs(bool value);
    void SetAutooffset(bool value);
    void SetAutotimer(bool value);
    void SetTabsVal(int value);     // below 1: 1
    void SetRefreshRate(int value); // below 1: 1
    void SetBufferVal(int value);   // below 1000: 50000
    void SetReadMethod(int value);  // 1 or 2, anything else: 1
    void SetUserCmd(const QString& value);
    void SetFont(const TFont& font);
    void SetFontStyle(TFontStyles style);

    // Fills the empty or out-of-range settings of a defaults entry with the built-in defaults.
    void ApplyDefaults();
    // Name, size, style and colour through the virtual getters.
    void AssignToFont(TFont& font) const;

    // The 23 settings, each as "<name><suffix>", trimmed; a value that cannot be read keeps its text.
    // The legacy registry key (already open) holds no font colour.
    bool LoadFromIni(const TIniFile& ini, const QString& section, const QString& suffix);
    bool LoadFromRegistry(const TRegistry& key, const QString& suffix);
    void SaveToIni(TIniFile& ini, const QString& section, const QString& suffix) const;
};

// The defaults entry of a list, with the path tailed last; stored with the suffix "def".
class TDefTailFile : public TBaseTailFile {
public:
    QString Path;

    bool LoadFromIni(const TIniFile& ini, const QString& section);
    bool LoadFromRegistry(const TRegistry& key);
    void SaveToIni(TIniFile& ini, const QString& section) const;
};

// One watched file (or, with an alias and no path, a group of the tree), bound to its list's defaults entry.
class TTailFile : public TBaseTailFile {
public:
    explicit TTailFile(TDefTailFile& def) : Def(&def) {}

    QString Enabled;
    QString Level;
    QString State;
    QString Alias;
    QString Path;
    TDefTailFile* const Def; // not owned

    QString GetFontName() const override;
    int GetFontSize() const override;
    int GetFontColor() const override;
    bool GetKillline() const override;
    bool GetKillspace() const override;
    bool GetWrap() const override;
    bool GetKeepWindowSize() const override;
    bool GetUseTabs() const override;
    int GetTabsVal() const override;
    bool GetAutooffset() const override;
    int GetOffsetVal() const override;
    bool GetAutotimer() const override;
    int GetRefreshRate() const override;
    int GetBufferVal() const override;
    QString GetUserCmd() const override;
    TFontStyles GetFontStyle() const override;
    int GetReadMethod() const override;

    bool IsEnabled() const; // unless Enabled is exactly "N"
    void SetEnabled(bool value);
    int GetLevel() const;
    void SetLevel(int value);
    QString GetPath() const;
    // Path, else Alias, behind five blanks per level (at most 99 levels).
    QString GetDisplayName() const;
    int GetWindowWidth() const;
    int GetWindowHeight() const;
    // Stores the window's outer size; false when it equals the stored one.
    bool StoreWindowSize(const QSize& outerSize);

    // False, with nothing more read, when the stored entry has neither path nor alias.
    bool LoadFromIni(const TIniFile& ini, const QString& section, const QString& suffix);
    bool LoadFromRegistry(const TRegistry& key, const QString& suffix);
    // Writes Path, Enabled, Alias, Level, State and the settings. An entry whose path and alias are both
    // blank would read back as absent and end the loading there, so it is not written: the result is
    // false, and the caller gives the next entry this entry's suffix.
    bool SaveToIni(TIniFile& ini, const QString& section, const QString& suffix) const;
};
