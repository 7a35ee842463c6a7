// The .reg store reader on any bytes: it reads without failing, a save changes only what it was asked to,
// the global parameters load within their rules and read back the same after their save, and an entry list
// in the legacy key reads back the same from the ini file it is saved to.
#include "platform/Registry.h"
#include "fuzz/EntryList.h"
#include "fuzz/FuzzUtil.h"
#include "model/TailFileList.h"
#include "model/uParam.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsPaths.h"

#include <QStringList>

#include <map>

namespace {

// Feeds arbitrary bytes to the .reg store reader in three independent checks, restoring the file
// before each because the one before may have saved to it. The first collects key and value names
// from the text, adds a probe key and compares what every found value reads as before and after.
// The second loads the global parameters, tests their ranges and compares them with a second load
// after saving. The third loads the entry list with no ini file present and passes it to the
// shared save check.
const QString kRootPrefix = QStringLiteral("HKEY_CURRENT_USER\\");
const QString kProbeKey = QStringLiteral("\\Software\\Lupex probe");

// Key paths (below the root) and value names that the file may hold.
struct Names {
    QStringList keys;
    // The empty name stands for a key's default value, which is looked up in each key as well.
    QStringList values{QString()};
};

// Expects a line that begins with a quote. A backslash makes the next character literal, so
// "a\"b"=1 gives a"b; without a closing quote the rest of the line is the name.
QString quotedName(const QString& line)
{
    QString name;
    for (qsizetype i = 1; i < line.size() && line[i] != u'"'; ++i) {
        if (line[i] == u'\\' && i + 1 < line.size())
            ++i;
        name += line[i];
    }
    return name;
}

Names namesIn(std::string_view bytes)
{
    Names names;
    for (const QString& raw : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split(u'\n')) {
        const QString line = raw.trimmed();
        // The bracket and the prefix take 19 characters and the closing bracket one more, so
        // [HKEY_CURRENT_USER\Software\X] gives \Software\X.
        if (line.startsWith(u'[') && line.endsWith(u']') &&
            line.startsWith(u'[' + kRootPrefix, Qt::CaseInsensitive))
            names.keys << u'\\' + line.mid(kRootPrefix.size() + 1, line.size() - kRootPrefix.size() - 2);
        else if (line.startsWith(u'"'))
            names.values << quotedName(line);
        if (names.keys.size() >= 16 || names.values.size() >= 48)
            break;
    }
    names.keys.removeDuplicates();
    names.values.removeDuplicates();
    return names;
}

// What each read of a value gives: its type and data, or that the read failed.
std::string readValue(const TRegistry& registry, const QString& name)
{
    // Only a StoreError becomes text, so a read that fails must fail again after the save. Any
    // other exception leaves this function and ends the run.
    const auto attempt = [](auto read) -> std::string {
        try {
            return read();
        } catch (const StoreError&) {
            return "(fails)";
        }
    };
    // The value is read as each kind whatever its stored type, so a save that changes the type or
    // just one of the readings is noticed.
    std::string out = std::to_string(int(registry.GetDataType(name))) + " ";
    out += attempt([&] { return std::to_string(registry.ReadInteger(name)); }) + " ";
    out += attempt([&] { return lupexfuzz::printable(registry.ReadString(name)); }) + " ";
    out += attempt([&] { return lupexfuzz::printable(registry.ReadBinaryData(name).toStdString()); });
    return out;
}

using Values = std::map<std::pair<QString, QString>, std::string>;

Values valuesOf(const QString& path, const Names& names)
{
    Values values;
    TRegistry registry(path);
    for (const QString& key : names.keys) {
        // Keys that cannot be opened are skipped, as are paths that begin with the probe key,
        // which the save itself changes.
        if (!registry.OpenKeyReadOnly(key) || key.startsWith(kProbeKey, Qt::CaseInsensitive))
            continue;
        for (const QString& name : names.values)
            if (registry.ValueExists(name))
                values[{key, name}] = readValue(registry, name);
    }
    return values;
}

void checkSaveKeepsValues(const QString& path, const Names& names)
{
    const Values before = valuesOf(path, names);
    {
        // The writing object is destroyed at the end of this scope, before the store is opened
        // again to read the probe back.
        TRegistry registry(path);
        lupexfuzz::check(registry.OpenKey(kProbeKey, true), "cannot create a key");
        registry.WriteInteger(QStringLiteral("probe"), 7);
        registry.CloseKey();
    }
    TRegistry again(path);
    lupexfuzz::check(again.OpenKeyReadOnly(kProbeKey) && again.ReadInteger(QStringLiteral("probe")) == 7,
                     "written value not read back");
    const Values after = valuesOf(path, names);
    for (const auto& [name, value] : before) {
        const auto found = after.find(name);
        lupexfuzz::check(found != after.end() && found->second == value, "save changed a value",
                         lupexfuzz::printable(name.first) + " " + lupexfuzz::printable(name.second) + ": " +
                             value + " became " +
                             (found == after.end() ? std::string("(none)") : found->second));
    }
}

// Flattens the parameters to text so that one comparison covers them and a difference can be
// printed. A field missing from these lists is not compared, so new parameters belong here too.
std::vector<std::string> fieldsOf(const TailParamRec& r)
{
    std::vector<std::string> out;
    for (const int n : {r.ThreadPrio, r.AlphaBlendValue, r.FileChangeSoundOnlyIfSinceDelay})
        out.push_back(std::to_string(n));
    for (const bool b : {r.UseThread, r.MinimizeToTray, r.AlwaysOnTop, r.UseAlphaBlend, r.AutoExpandTree,
                         r.PlayFileChangeSound, r.FileChangeBtf, r.FileChangeSoundOnlyIfSince,
                         r.FileChangeSoundOnlyIfMinimized, r.ShowRemLineInfo, r.PlayAlertSound,
                         r.SendAlertEmail, r.AlertBtf, r.AlwaysScroll})
        out.push_back(b ? "1" : "0");
    for (const QString* s : {&r.FileChangeSoundFile, &r.AlertSoundFile, &r.AlertEmail, &r.PathComboFontName,
                             &r.SmtpServer, &r.SmtpLogin, &r.SmtpFrom, &r.SmtpPassword})
        out.push_back(lupexfuzz::printable(*s));
    return out;
}

std::string describe(const std::vector<std::string>& fields)
{
    std::string out;
    for (const std::string& f : fields)
        out += f + "|";
    return out;
}

void checkGlobalParameters()
{
    TTailParam param;
    param.LoadFromRegistry();
    const TailParamRec& r = param.Rec;
    // These limits must hold after loading any file, so the loader has to correct or replace
    // stored numbers outside them.
    lupexfuzz::check(r.ThreadPrio >= 1 && r.ThreadPrio <= 7, "thread priority out of range");
    lupexfuzz::check(r.AlphaBlendValue >= 50 && r.AlphaBlendValue <= 255, "transparency out of range");
    lupexfuzz::check(!r.PathComboFontName.isEmpty(), "empty font name");
    lupexfuzz::check(param.SaveToRegistry(), "saving the global parameters failed");
    // A second object is loaded, so the compared values come from the store and not from the first
    // object's memory.
    TTailParam again;
    again.LoadFromRegistry();
    lupexfuzz::check(fieldsOf(again.Rec) == fieldsOf(r), "saved global parameters read back differently",
                     describe(fieldsOf(r)) + "\nbecame\n" + describe(fieldsOf(again.Rec)));
}

void checkLegacyEntryList()
{
    // An ini file left from an earlier input would be loaded in place of the legacy key.
    lupexfuzz::removeFile(GetIniFileName());
    TTailFileList list;
    try {
        list.Load();
    } catch (const StoreError&) {
        return; // a defaults path that is no text ends the load with an error
    }
    lupexfuzz::checkSaveKeepsList(list);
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
    const QString path = lupexRegistryFilePath();
    lupexfuzz::writeBytes(path, bytes);
    checkSaveKeepsValues(path, namesIn(bytes));
    lupexfuzz::writeBytes(path, bytes);
    checkGlobalParameters();
    lupexfuzz::writeBytes(path, bytes);
    checkLegacyEntryList();
    return 0;
}
