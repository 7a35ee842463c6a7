// The ini reader on any bytes: it reads without failing, a save changes only what it was asked to, and the
// entry list read from the file is read back the same after its save.
#include "fuzz/EntryList.h"
#include "fuzz/FuzzUtil.h"
#include "model/TailFileList.h"
#include "model/uParam.h"
#include "platform/IniFile.h"

#include <QStringList>

#include <map>
#include <optional>

namespace {

// Feeds arbitrary bytes to the ini reader and checks that saving loses nothing. namesIn guesses
// section and key names from the raw bytes, and valuesOf looks up each pair before and after a
// probe value is written to a section of its own. The same bytes are then written again and loaded
// as an entry list, which must survive its own save.
const QString kProbeSection = QStringLiteral("probe section");

// Section and value names that the file may hold, each line read as UTF-8 and as Latin-1.
struct Names {
    // The list starts with an empty name, so keys are also looked up under the empty section name.
    QStringList sections{QString()};
    QStringList keys;
};

Names namesIn(std::string_view bytes)
{
    Names names;
    std::size_t start = 0;
    // The limits bound the number of section and key pairs looked up. They are tested once per
    // line, and a line can add two names, so a list may end one above its limit.
    while (start < bytes.size() && names.sections.size() < 16 && names.keys.size() < 48) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end;
        const QByteArray line(bytes.data() + start, qsizetype(end - start));
        start = end + 1;
        for (const QString& text : {QString::fromUtf8(line), QString::fromLatin1(line)}) {
            const QString trimmed = text.trimmed();
            if (trimmed.startsWith(u'[') && trimmed.indexOf(u']') > 0)
                names.sections << trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
            else if (text.contains(u'='))
                names.keys << text.left(text.indexOf(u'=')).trimmed();
        }
    }
    names.sections.removeDuplicates();
    names.keys.removeDuplicates();
    return names;
}

using Values = std::map<std::pair<QString, QString>, std::optional<QString>>;

Values valuesOf(const TIniFile& ini, const Names& names)
{
    Values values;
    for (const QString& section : names.sections) {
        // The save adds to this section on purpose, so it is left out of the comparison.
        if (section.compare(kProbeSection, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& key : names.keys)
            if (ini.ValueExists(section, key))
                values[{section, key}] = ini.ReadString(section, key, QString());
            else
                values[{section, key}] = std::nullopt;
    }
    return values;
}

void checkSaveKeepsValues(const QString& path, const Names& names)
{
    Values before;
    {
        // The inner scope destroys the writing object before the file is opened again, so the
        // later values come from a new reader.
        TIniFile ini(path);
        before = valuesOf(ini, names);
        ini.WriteString(kProbeSection, QStringLiteral("probe"), QStringLiteral("written"));
        ini.UpdateFile();
    }
    const TIniFile again(path);
    lupexfuzz::check(again.ReadString(kProbeSection, QStringLiteral("probe"), QString()) == u"written",
                     "written value not read back");
    const Values after = valuesOf(again, names);
    // Both maps are built from the same names and hold an entry for absent values too, so at()
    // finds every pair, and a value that newly appears counts as a change.
    for (const auto& [name, value] : before)
        lupexfuzz::check(after.at(name) == value, "save changed a value",
                         "[" + lupexfuzz::printable(name.first) + "] " + lupexfuzz::printable(name.second) +
                             ": " + lupexfuzz::printable(value.value_or(QStringLiteral("(none)"))) +
                             " became " +
                             lupexfuzz::printable(after.at(name).value_or(QStringLiteral("(none)"))));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    lupexfuzz::useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString path = GetIniFileName();
    lupexfuzz::writeBytes(path, bytes);
    checkSaveKeepsValues(path, namesIn(bytes));

    // The first check has added the probe section, so the input is restored before the list is
    // loaded.
    lupexfuzz::writeBytes(path, bytes);
    TTailFileList list;
    list.Load();
    lupexfuzz::checkSaveKeepsList(list);
    return 0;
}
