/*
 * Loads and saves the global parameters, one registry value per field, and passes some of them on
 * to the main window. A table ties each value name to a record member, its fallback and an
 * optional setter, and loading, saving and comparing all run over that table. The password is
 * handled apart, since it has two stored forms. stored_ remembers the record as last read or
 * written; a save compares against it, takes over from the registry whatever was not changed here,
 * and then writes everything. The end of the code holds the unmasking of the older password form
 * and the name lists for the choices.
 */
#include "model/uParam.h"

#include "model/MainWindowLink.h"
#include "platform/AtomicFile.h"
#include "platform/DataProtection.h"
#include "platform/Registry.h"
#include "platform/SettingsPaths.h"
#include "support/X95.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace {

using FlagSetter = void (TTailParam::*)(bool);
using NumberSetter = void (TTailParam::*)(std::int32_t);
using TextSetter = void (TTailParam::*)(const QString&);

// One on/off value, stored as an integer. Without a setter, loading writes the member directly; a
// setter is given where the value needs more than storing, such as a call to the main window.
struct FlagField {
    bool TailParamRec::*member;
    bool fallback;
    FlagSetter setter = nullptr;
};

struct NumberField {
    std::int32_t TailParamRec::*member;
    std::int32_t fallback;
    NumberSetter setter = nullptr;
    // Runs on the fallback too, so a fallback outside the range would be altered as well.
    std::int32_t (*normalize)(std::int32_t) = nullptr; // applied to what was read, before it is stored
};

struct TextField {
    QString TailParamRec::*member;
    const char* fallback;
    TextSetter setter = nullptr;
};

// The variant's alternative decides how the value is read, written and compared, so a new field
// needs no code of its own beyond its table rows.
struct Field {
    const char* name;
    std::variant<FlagField, NumberField, TextField> spec;
};

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the lambda matching the field's kind.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// A value outside 1 to 7 becomes the middle one instead of the nearest: 0 and 9 both give 4.
// ThreadPriorityMap uses the same range.
std::int32_t threadPrioInRange(std::int32_t value)
{
    return value < 1 || value > 7 ? 4 : value;
}

// Goes to the nearest limit: 20 gives 50 and 300 gives 255.
std::int32_t alphaBlendInRange(std::int32_t value)
{
    return std::clamp(value, 50, 255);
}

// The stored values in the order they are read; the password, read last, is handled on its own.
const std::array<Field, 24> kFields = {{
    {"minimizetotray", FlagField{&TailParamRec::MinimizeToTray, true, &TTailParam::SetMinimizeToTray}},
    {"usealphablend", FlagField{&TailParamRec::UseAlphaBlend, false, &TTailParam::SetUseAlphaBlend}},
    {"autoexpandtree", FlagField{&TailParamRec::AutoExpandTree, true}},
    {"pathcombofontname", TextField{&TailParamRec::PathComboFontName, kDefaultPathComboFontName,
                                    &TTailParam::SetPathComboFontName}},
    {"alphablendvalue",
     NumberField{&TailParamRec::AlphaBlendValue, 200, &TTailParam::SetAlphaBlendValue, alphaBlendInRange}},
    {"usethread", FlagField{&TailParamRec::UseThread, true}},
    {"threadprio", NumberField{&TailParamRec::ThreadPrio, 4, nullptr, threadPrioInRange}},
    {"alwaysontop", FlagField{&TailParamRec::AlwaysOnTop, false, &TTailParam::SetAlwaysOnTop}},
    {"alertbtf", FlagField{&TailParamRec::AlertBtf, true}},
    {"playalertsound", FlagField{&TailParamRec::PlayAlertSound, false}},
    {"sendalertemail", FlagField{&TailParamRec::SendAlertEmail, false}},
    {"alertsoundfile", TextField{&TailParamRec::AlertSoundFile, ""}},
    {"alertemail", TextField{&TailParamRec::AlertEmail, ""}},
    {"showremlineinfo", FlagField{&TailParamRec::ShowRemLineInfo, false}},
    {"alwaysscroll", FlagField{&TailParamRec::AlwaysScroll, false}},
    {"filechangebtf", FlagField{&TailParamRec::FileChangeBtf, true}},
    {"playfilechangesound", FlagField{&TailParamRec::PlayFileChangeSound, false}},
    {"filechangesoundonlyifsince", FlagField{&TailParamRec::FileChangeSoundOnlyIfSince, false}},
    {"filechangesoundonlyifsincedelay", NumberField{&TailParamRec::FileChangeSoundOnlyIfSinceDelay, 5}},
    {"filechangesoundonlyifminimized", FlagField{&TailParamRec::FileChangeSoundOnlyIfMinimized, false}},
    {"filechangesoundfile", TextField{&TailParamRec::FileChangeSoundFile, ""}},
    {"smtpserver", TextField{&TailParamRec::SmtpServer, ""}},
    {"smtplogin", TextField{&TailParamRec::SmtpLogin, ""}},
    {"smtpfrom", TextField{&TailParamRec::SmtpFrom, ""}},
}};

// The order in which values are written. It must hold the same names as kFields: a field left out
// here would be loaded but never saved.
constexpr std::array<std::string_view, 24> kSaveOrder = {
    "usethread",
    "threadprio",
    "minimizetotray",
    "alwaysontop",
    "usealphablend",
    "autoexpandtree",
    "alphablendvalue",
    "pathcombofontname",
    "alertbtf",
    "playalertsound",
    "sendalertemail",
    "alertsoundfile",
    "alertemail",
    "showremlineinfo",
    "alwaysscroll",
    "filechangebtf",
    "playfilechangesound",
    "filechangesoundonlyifsince",
    "filechangesoundonlyifsincedelay",
    "filechangesoundonlyifminimized",
    "filechangesoundfile",
    "smtpserver",
    "smtplogin",
    "smtpfrom",
};

constexpr char kPasswordValue[] = "smtppassword";
// Stands in for the code before the first character when UnmaskText takes its first difference.
constexpr char16_t kMaskSeed = u'L';

// The name must be in kFields; the search result is dereferenced without a check for the end.
const Field& fieldNamed(std::string_view name)
{
    return *std::find_if(kFields.begin(), kFields.end(), [name](const Field& f) { return name == f.name; });
}

// Both sealing and unsealing get their object here, so they work with the same key path.
DataProtection passwordProtection()
{
    return DataProtection(lupexSettingsDir() + QStringLiteral("/key.bin"));
}

// Each read stands alone: a missing value or one of another type gives nothing.
template <class Read>
auto guarded(const TRegistry* registry, const QString& name, TRegDataType type1, TRegDataType type2,
             Read read) -> std::optional<decltype(read())>
{
    try {
        // With no open key each read gives nothing, and loadField then uses the fallbacks.
        if (!registry)
            return std::nullopt;
        // The type is checked before reading, so a value of another type is treated like a missing
        // one. Only StoreError is absorbed below; other exceptions pass through.
        const TRegDataType type = registry->GetDataType(name);
        if (type != type1 && type != type2)
            return std::nullopt;
        return read();
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

void loadField(TTailParam& param, const Field& field, const TRegistry* registry)
{
    const QString name = QString::fromLatin1(field.name);
    std::visit(Overloaded{
                   [&](const FlagField& f) {
                       const bool value =
                           guarded(registry, name, TRegDataType::rdInteger, TRegDataType::rdInteger, [&] {
                               return registry->ReadInteger(name) != 0;
                           }).value_or(f.fallback);
                       // Going through the setter lets a load also update the main window. Both
                       // branches are void, which lets the conditional stand as a statement.
                       f.setter ? (param.*f.setter)(value) : void(param.Rec.*f.member = value);
                   },
                   [&](const NumberField& f) {
                       std::int32_t value =
                           guarded(registry, name, TRegDataType::rdInteger, TRegDataType::rdInteger, [&] {
                               return registry->ReadInteger(name);
                           }).value_or(f.fallback);
                       // Done before storing, so the setter and the record see only the corrected
                       // number: a stored "alphablendvalue" of 20 reaches the window as 50.
                       if (f.normalize)
                           value = f.normalize(value);
                       f.setter ? (param.*f.setter)(value) : void(param.Rec.*f.member = value);
                   },
                   [&](const TextField& f) {
                       const QString value =
                           guarded(registry, name, TRegDataType::rdString, TRegDataType::rdExpandString, [&] {
                               return registry->ReadString(name);
                           }).value_or(QString::fromLatin1(f.fallback));
                       f.setter ? (param.*f.setter)(value) : void(param.Rec.*f.member = value);
                   },
               },
               field.spec);
}

void saveField(const TTailParam& param, const Field& field, TRegistry& registry)
{
    const QString name = QString::fromLatin1(field.name);
    std::visit(Overloaded{
                   [&](const FlagField& f) { registry.WriteInteger(name, param.Rec.*f.member ? 1 : 0); },
                   [&](const NumberField& f) { registry.WriteInteger(name, param.Rec.*f.member); },
                   [&](const TextField& f) { registry.WriteString(name, param.Rec.*f.member); },
               },
               field.spec);
}

bool sameField(const TailParamRec& a, const TailParamRec& b, const Field& field)
{
    // The generic lambda serves all three field kinds, as each has a member pointer called member.
    return std::visit([&](const auto& f) { return a.*f.member == b.*f.member; }, field.spec);
}

// unreadableBlob tells a stored password that could not be unsealed from one that is absent; text
// is empty in both cases.
struct LoadedPassword {
    QString text;
    bool unreadableBlob = false;
};

LoadedPassword loadPassword(const TRegistry* registry)
{
    const QString name = QString::fromLatin1(kPasswordValue);
    // The value's type tells the two forms apart: a string is masked text, binary data is a sealed
    // blob. savePassword writes only the binary form under the same name.
    if (auto masked = guarded(registry, name, TRegDataType::rdString, TRegDataType::rdString,
                              [&] { return registry->ReadString(name); }))
        return {UnmaskText(*masked)};
    const auto blob = guarded(registry, name, TRegDataType::rdBinary, TRegDataType::rdBinary,
                              [&] { return registry->ReadBinaryData(name); });
    if (!blob || blob->isEmpty())
        return {};
    const auto plain = passwordProtection().unprotect(*blob);
    if (!plain)
        return {QString(), true};
    return {QString::fromUtf8(*plain)};
}

// An empty password is written as an empty blob, which loadPassword reads back as no password. If
// sealing fails the exception leaves the stored value alone and makes SaveToRegistry report an
// error.
void savePassword(const QString& password, TRegistry& registry)
{
    QByteArray blob;
    if (!password.isEmpty()) {
        const auto sealed = passwordProtection().protect(password.toUtf8());
        if (!sealed)
            throw StoreError("Cannot protect the SMTP password");
        blob = *sealed;
    }
    registry.WriteBinaryData(QString::fromLatin1(kPasswordValue), blob);
}

// Characters 0x80..0x9F of the Windows ANSI code page.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The table is searched first because many of its characters lie above 0xFF: U+0192 stands at
// index 3 and gives 0x83. Other characters up to 0xFF are their own code, and the rest become "?".
int ansiCode(QChar c)
{
    const char16_t u = c.unicode();
    const auto high = std::find(std::begin(kAnsiHigh), std::end(kAnsiHigh), u);
    if (high != std::end(kAnsiHigh))
        return 0x80 + int(high - std::begin(kAnsiHigh));
    return u <= 0xFF ? u : '?';
}

// Expects a code from 0 to 255; only 0x80 to 0x9F go through the table.
QChar fromAnsiCode(int code)
{
    return code >= 0x80 && code < 0xA0 ? QChar(kAnsiHigh[code - 0x80]) : QChar(code);
}

} // namespace

bool TTailParam::LoadFromRegistry()
{
    TRegistry registry;
    // If the key cannot be opened, source is null and every field takes its fallback, so loading
    // still succeeds.
    const TRegistry* source =
        registry.OpenKeyReadOnly(QString::fromLatin1(kTailParamKey)) ? &registry : nullptr;
    for (const Field& field : kFields)
        loadField(*this, field, source);
    takeStoredPassword(source);
    registry.CloseKey();
    // From here on, a field that differs from stored_ counts as changed by this instance.
    stored_ = Rec;
    return true;
}

// Merges the registry into the record field by field. Say stored_ has a thread priority of 4 and
// the registry now holds 6: a record still at 4 takes the 6, while one set to 5 here keeps the 5.
// Before the first load or save there is nothing to compare with, so the record stays as it is.
void TTailParam::takeStoredUnchanged(const TRegistry* registry)
{
    if (!stored_)
        return;
    for (const Field& field : kFields)
        if (sameField(Rec, *stored_, field)) {
            loadField(*this, field, registry);
            // The baseline moves along with the record; otherwise the value just taken over would
            // look like a local change next time.
            std::visit([&](const auto& f) { *stored_.*f.member = Rec.*f.member; }, field.spec);
        }
    if (Rec.SmtpPassword == stored_->SmtpPassword) {
        takeStoredPassword(registry);
        stored_->SmtpPassword = Rec.SmtpPassword;
    }
}

void TTailParam::TakeStoredValues()
{
    TRegistry registry;
    // When the key does not open, the values in memory stay; going on would replace the unchanged
    // ones with fallbacks.
    if (registry.OpenKeyReadOnly(QString::fromLatin1(kTailParamKey)))
        takeStoredUnchanged(&registry);
}

void TTailParam::takeStoredPassword(const TRegistry* registry)
{
    const LoadedPassword password = loadPassword(registry);
    Rec.SmtpPassword = password.text;
    // Remembered so that a later save does not overwrite a blob that could not be read here.
    keepStoredPassword_ = password.unreadableBlob;
}

bool TTailParam::SaveToRegistry()
{
    QString error;
    try {
        TRegistry registry;
        const FileLock lock(registry.StorePath()); // no other save between the reading and the writing
        if (!registry.OpenKey(QString::fromLatin1(kTailParamKey), true))
            throw StoreError("Cannot open or create the key " + std::string(kTailParamKey) + " in " +
                             registry.StorePath().toStdString());
        // Must come before the writes, which cover every field: values another instance has saved
        // meanwhile would otherwise be overwritten with the older ones held here.
        takeStoredUnchanged(&registry);
        for (const std::string_view name : kSaveOrder)
            saveField(*this, fieldNamed(name), registry);
        // An unreadable blob stays in the registry while the password is empty; once a new
        // password is entered, it replaces the blob.
        const bool keepStored = keepStoredPassword_ && Rec.SmtpPassword.isEmpty();
        if (!keepStored)
            savePassword(Rec.SmtpPassword, registry);
        registry.CloseKey();
        keepStoredPassword_ = keepStored;
        // Reached only when everything was written. After a failure the local changes still differ
        // from stored_, so the next save tries them again.
        stored_ = Rec;
        return true;
    } catch (const std::exception& e) {
        // Only the text is kept here. The message is shown after the block, when the lock and the
        // registry object have been released.
        error = QString::fromUtf8(e.what());
    }
    if (MainWindowLink* window = mainWindowLink())
        window->showErrorMessage(QStringLiteral("Unable to save Lupex global parameters in registry. Err=") +
                                 error);
    return false;
}

void TTailParam::SetAlwaysOnTop(bool value)
{
    Rec.AlwaysOnTop = value;
}

// The window is called only when its state differs; without a window just the record changes.
// SetUseAlphaBlend and SetAlphaBlendValue work the same way.
void TTailParam::SetMinimizeToTray(bool value)
{
    Rec.MinimizeToTray = value;
    MainWindowLink* window = mainWindowLink();
    if (window && window->trayIconEnabled() != value)
        window->setTrayIconEnabled(value);
}

// An empty name becomes the default, including one read from the registry.
void TTailParam::SetPathComboFontName(const QString& value)
{
    Rec.PathComboFontName = value.isEmpty() ? QString::fromLatin1(kDefaultPathComboFontName) : value;
}

void TTailParam::SetUseAlphaBlend(bool value)
{
    Rec.UseAlphaBlend = value;
    MainWindowLink* window = mainWindowLink();
    if (window && window->alphaBlend() != value)
        window->setAlphaBlend(value);
}

// Takes the value as given; the limits of 50 and 255 are applied in loadField, so other callers
// must keep to them.
void TTailParam::SetAlphaBlendValue(std::int32_t value)
{
    Rec.AlphaBlendValue = value;
    MainWindowLink* window = mainWindowLink();
    if (window && window->alphaBlendValue() != value)
        window->setAlphaBlendValue(value);
}

QString GetSettingsDir()
{
    return AddBackslash(lupexSettingsDir());
}

QString GetIniFileName()
{
    return lupexIniFilePath();
}

// Each masked code is the previous masked code plus the plain one, less 224 when that passes 255.
// Starting from "L" (76), the codes 173 and 47 give 173 - 76 = 97, "a", and 47 - 173 = -126, plus
// 224 = 98, "b".
QString UnmaskText(const QString& masked)
{
    QString text(masked.size(), Qt::Uninitialized);
    int previous = kMaskSeed;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        const int current = ansiCode(masked[i]);
        int difference = current - previous;
        // Plain codes start at 32, so a smaller difference means the sum had wrapped; 224 is the
        // number of codes from 32 to 255.
        if (difference < 32)
            difference += 224;
        // The mask keeps odd input within a byte: codes 255 then 0 leave -31, which becomes 225.
        text[i] = fromAnsiCode(difference & 0xFF);
        // The chain runs over the masked codes, not over the decoded ones.
        previous = current;
    }
    return text;
}

// In the order of ThreadPriorityMap: the name at index 0 belongs to priority 1, the one at index 3
// to the default 4.
const QStringList& ThreadPriorityNames()
{
    static const QStringList names = {"priority Idle",         "priority Lowest", "priority Lower",
                                      "priority Normal",       "priority Higher", "Highest",
                                      "priority Time Critical"};
    return names;
}

QThread::Priority ThreadPriorityMap(std::int32_t threadPrio)
{
    static constexpr QThread::Priority priorities[] = {
        QThread::IdlePriority,         QThread::LowestPriority, QThread::LowPriority,
        QThread::NormalPriority,       QThread::HighPriority,   QThread::HighestPriority,
        QThread::TimeCriticalPriority,
    };
    // Priorities count from 1, so 4 picks index 3, the normal priority, which any number outside
    // the range gets too.
    return threadPrio >= 1 && threadPrio <= 7 ? priorities[threadPrio - 1] : QThread::NormalPriority;
}

const QStringList& ReadMethodNames()
{
    static const QStringList names = {"asc. alpha", "asc. fileage"};
    return names;
}
