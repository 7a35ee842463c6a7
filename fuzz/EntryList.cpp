/*
 * Turns an entry list into rows of plain texts, so that a list can be compared with what a fresh
 * load reads after a save. Row 0 is the defaults entry and row i + 1 is item i; when the rows
 * differ, both sets go into the failure message.
 */
#include "fuzz/EntryList.h"

#include "fuzz/FuzzUtil.h"
#include "model/TailFileList.h"

namespace lupexfuzz {

namespace {

// A setting left out here would escape the comparison.
std::vector<QString> settingTexts(const TBaseTailFile& f)
{
    return {f.UserCmd,         f.Killspace,          f.Killline,          f.UseTabs,      f.Wrap,
            f.TabsVal,         f.NewlineOnly,        f.Autooffset,        f.OffsetVal,    f.BufferVal,
            f.Autotimer,       f.RefreshRate,        f.ReadMethod,        f.FontName,     f.FontSize,
            f.FontColor,       f.KeepWindowSize,     f.WindowWidth,       f.WindowHeight, f.FontStyleBold,
            f.FontStyleItalic, f.FontStyleUnderline, f.FontStyleStrikeOut};
}

} // namespace

EntryListTexts textsOf(const TTailFileList& list)
{
    EntryListTexts texts;
    std::vector<QString> def = settingTexts(*list.Def);
    // The defaults row ends with the path and has 23 + 1 = 24 texts; an item's row has 23 + 5 =
    // 28.
    def.push_back(list.Def->Path);
    texts.entries.push_back(def);
    for (int i = 0; i < list.Count(); ++i) {
        const TTailFile& e = *list.RItems(i);
        std::vector<QString> entry = settingTexts(e);
        entry.insert(entry.end(), {e.Path, e.Enabled, e.Alias, e.Level, e.State});
        texts.entries.push_back(entry);
    }
    return texts;
}

std::string describe(const EntryListTexts& texts)
{
    std::string out;
    for (const auto& entry : texts.entries) {
        for (const QString& text : entry)
            out += printable(text) + "|";
        out += "\n";
    }
    return out;
}

void checkSaveKeepsList(TTailFileList& list)
{
    // Taken before Save(), so a change that saving makes to the list itself also counts as a
    // difference.
    const EntryListTexts before = textsOf(list);
    // The ini file is UTF-8: a lone surrogate, which only a hex text of the legacy key can hold, cannot
    // be stored there.
    for (const auto& entry : before.entries)
        for (const QString& text : entry)
            if (!text.isValidUtf16())
                return;
    list.Save();
    // A separate list, so that nothing held in memory can stand in for a stored value.
    TTailFileList again;
    again.Load();
    const EntryListTexts after = textsOf(again);
    check(after == before, "saved list reads back differently",
          "before\n" + describe(before) + "after\n" + describe(after));
}

} // namespace lupexfuzz
