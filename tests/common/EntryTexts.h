#pragma once
// Every stored text of a watched-file entry, in the written order, to compare entries value for value.
#include "model/uList.h"

#include <QStringList>

namespace lupextest {

inline QStringList storedTexts(const TBaseTailFile& f)
{
    return {f.UserCmd,           f.Killspace,
            f.Killline,          f.KeepWindowSize,
            f.WindowWidth,       f.WindowHeight,
            f.UseTabs,           f.Wrap,
            f.NewlineOnly,       f.TabsVal,
            f.Autooffset,        f.OffsetVal,
            f.BufferVal,         f.Autotimer,
            f.RefreshRate,       f.ReadMethod,
            f.FontName,          f.FontSize,
            f.FontColor,         f.FontStyleBold,
            f.FontStyleItalic,   f.FontStyleUnderline,
            f.FontStyleStrikeOut};
}

inline QStringList storedTexts(const TTailFile& f)
{
    return QStringList{f.Path, f.Enabled, f.Alias, f.Level, f.State} +
           storedTexts(static_cast<const TBaseTailFile&>(f));
}

} // namespace lupextest
