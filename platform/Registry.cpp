/*
 * Keeps a registry-like tree of keys and typed values in a .reg text file. RegDocument parses the
 * text into keys and writes it back, while Impl holds one such document, the open key and a list
 * of pending operations. A change is applied to the document in memory, so reads see it, and is
 * also queued. Closing the key replays the queue on a fresh read of the file under its lock.
 * Reloading replaces the document, so pending changes must be flushed first; open and KeyExists
 * both keep to that order.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/SettingsPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

// These numbers are part of the file format: a value without a form of its own is written as
// hex(n) with its type number.
constexpr quint32 kRegSz = 1;
constexpr quint32 kRegExpandSz = 2;
constexpr quint32 kRegBinary = 3;
constexpr quint32 kRegDword = 4;

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QByteArray kFileHeader = "Windows Registry Editor Version 5.00\n";

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isWithin(const QString& path, const QString& key)
{
    // The backslash test stops a shared prefix from counting as a parent: "A\Bc" is not within
    // "A\B", but "A\B\c" is.
    return sameName(path, key) || (path.size() > key.size() && path[key.size()] == u'\\' &&
                                   sameName(QStringView(path).left(key.size()).toString(), key));
}

// Low byte first, then two zero bytes as the terminator: "A" becomes 41 00 00 00.
QByteArray toUtf16Le(const QString& text)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    out += QByteArray(2, '\0');
    return out;
}

// Text up to the first NUL.
QString fromUtf16Le(const QByteArray& data)
{
    QString text;
    // Works in pairs, so an odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t c = char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8));
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

QByteArray dwordBytes(quint32 n)
{
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char((n >> (8 * i)) & 0xff);
    return data;
}

// Needs at least four bytes; dataText and typed check the size before they call it. The quint8
// casts keep bytes above 0x7f from being sign-extended. Example: 0a 00 00 00 gives 10.
quint32 dwordValue(const QByteArray& data)
{
    return quint32(quint8(data[0])) | quint32(quint8(data[1])) << 8 | quint32(quint8(data[2])) << 16 |
           quint32(quint8(data[3])) << 24;
}

struct RegValue {
    QString name;
    quint32 type = 0;
    QByteArray data; // as the platform holds it: DWORD little-endian, texts UTF-16LE with a NUL
};

struct RegKey {
    QString path; // from the root name: HKEY_CURRENT_USER\Software\...
    std::vector<RegValue> values;

    // The pointer goes into the values vector, so it holds only until a value is added or removed.
    RegValue* value(const QString& name)
    {
        for (RegValue& v : values)
            if (sameName(v.name, name))
                return &v;
        return nullptr;
    }
    void set(RegValue value)
    {
        // A replaced value keeps its place in the list but takes the letter case of the new name.
        if (RegValue* old = this->value(value.name))
            *old = std::move(value);
        else
            values.push_back(std::move(value));
    }
};

// ----- the .reg text form

QString escaped(const QString& text)
{
    QString out = text;
    // Backslashes go first; in the other order, the backslash put before a quote would itself be
    // doubled.
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

// Reads a quoted text starting at pos (on the opening quote); pos ends after the closing quote.
std::optional<QString> parseQuoted(const QString& line, qsizetype& pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        // Whatever follows a backslash is taken literally, which undoes both escapes. Without this
        // step an escaped quote would end the text early.
        if (c == u'\\' && pos + 1 < line.size())
            ++pos;
        out += line[pos];
    }
    // The line ended before a closing quote, so the whole text is rejected rather than returned in
    // part.
    return std::nullopt;
}

QString hexBytes(const QByteArray& data)
{
    QStringList parts;
    for (char b : data)
        parts << QStringLiteral("%1").arg(quint8(b), 2, 16, QChar(u'0'));
    return parts.join(u',');
}

// Blank input is valid and gives empty data, so "hex:" reads back as a zero-length value. An empty
// item between commas, a non-hex item or one above ff rejects the whole list.
std::optional<QByteArray> parseHexBytes(const QString& text)
{
    QByteArray out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return out;
    for (const QString& part : trimmed.split(u',')) {
        bool ok = false;
        const uint b = part.trimmed().toUInt(&ok, 16);
        if (!ok || b > 0xff)
            return std::nullopt;
        out += char(b);
    }
    return out;
}

// Decides whether the quoted form can carry the data without loss. Converting to text and back
// must give the same bytes, which fails for a missing terminator or for anything after the first
// NUL: 41 00 alone comes back as 41 00 00 00. Line breaks are refused because the file is read
// line by line.
bool isPlainText(const QByteArray& data)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const QString text = fromUtf16Le(data);
    // A lone surrogate would not survive the file's UTF-8, so such a text stays in hex form.
    return toUtf16Le(text) == data && text.isValidUtf16() && !text.contains(u'\r') && !text.contains(u'\n');
}

// Chooses the readable form only when parseData can rebuild the exact bytes from it. Other data
// keeps its type number in hex form, so a DWORD of the wrong size is written as hex(4): and a text
// with a line break as hex(1):.
QString dataText(const RegValue& v)
{
    if (v.type == kRegSz && isPlainText(v.data))
        return escaped(fromUtf16Le(v.data));
    if (v.type == kRegDword && v.data.size() == 4)
        return QStringLiteral("dword:%1").arg(dwordValue(v.data), 8, 16, QChar(u'0'));
    const QString prefix =
        v.type == kRegBinary ? QStringLiteral("hex:") : QStringLiteral("hex(%1):").arg(v.type, 0, 16);
    return prefix + hexBytes(v.data);
}

std::optional<RegValue> parseData(const QString& name, const QString& text)
{
    // The first characters decide the type; text that fits no known form gives nullopt, and the
    // loader then skips that value.
    if (text.startsWith(u'"')) {
        qsizetype pos = 0;
        const auto s = parseQuoted(text, pos);
        return s ? std::optional(RegValue{name, kRegSz, toUtf16Le(*s)}) : std::nullopt;
    }
    if (text.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const quint32 n = text.mid(6).trimmed().toUInt(&ok, 16);
        return ok ? std::optional(RegValue{name, kRegDword, dwordBytes(n)}) : std::nullopt;
    }
    quint32 type = kRegBinary;
    qsizetype colon = -1;
    if (text.startsWith(QStringLiteral("hex:"), Qt::CaseInsensitive)) {
        colon = 3;
    } else if (text.startsWith(QStringLiteral("hex("), Qt::CaseInsensitive)) {
        const qsizetype close = text.indexOf(QStringLiteral("):"));
        bool ok = false;
        // For "hex(2):41,00" close is 5, so the type is the one character at 4 and the data starts
        // after the colon at 6. With "hex():" close is 4, ok stays false and the value is
        // rejected.
        type = close > 4 ? text.mid(4, close - 4).toUInt(&ok, 16) : 0;
        if (!ok)
            return std::nullopt;
        colon = close + 1;
    } else {
        return std::nullopt;
    }
    const auto bytes = parseHexBytes(text.mid(colon + 1));
    return bytes ? std::optional(RegValue{name, type, *bytes}) : std::nullopt;
}

class RegDocument {
public:
    RegDocument() = default;
    // Lenient reader: a line it cannot place is skipped, including the format header, which
    // bytes() writes anew. Since bytes() writes only keys and values, skipped lines do not come
    // back in a save.
    explicit RegDocument(const QByteArray& bytes)
    {
        QString text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        const QStringList lines = text.split(u'\n');
        RegKey* key = nullptr;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.startsWith(u'[')) {
                // The values under a damaged header belong to no key we know, not to the key above it.
                const QString path = line.endsWith(u']') ? line.mid(1, line.size() - 2) : QString();
                // Repeated headers for one key merge into its first entry. The pointer goes into
                // keys_, which may move when a key is added, but keys are added only here, where
                // key is set again at once. A path starting with a minus sign opens no key.
                key = path.isEmpty() || path.startsWith(u'-') ? nullptr : &findOrCreate(path);
                continue;
            }
            if (!key || !(line.startsWith(u'"') || line.startsWith(u'@')))
                continue;
            QString name;
            qsizetype pos = 0;
            if (line.startsWith(u'@')) {
                pos = 1;
            } else if (const auto quoted = parseQuoted(line, pos)) {
                name = *quoted;
            } else {
                continue;
            }
            if (pos >= line.size() || line[pos] != u'=')
                continue;
            QString data = line.mid(pos + 1).trimmed();
            // Hex data may run over several lines, each ending in a backslash: "hex:01,\" followed
            // by "02" becomes "hex:01,02". Advancing i here keeps the outer loop from reading the
            // continuation as a line of its own.
            if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive))
                while (data.endsWith(u'\\') && i + 1 < lines.size()) {
                    data.chop(1);
                    data += lines[++i].trimmed();
                }
            // When a name occurs twice under a key, the later value that parses replaces the
            // earlier one.
            if (auto value = parseData(name, data))
                key->set(std::move(*value));
        }
    }

    // A blank line precedes each key, and the value with the empty name is written as @, matching
    // what the constructor reads.
    QByteArray bytes() const
    {
        QString out;
        for (const RegKey& key : keys_) {
            out += u'\n' + (u'[' + key.path + u']') + u'\n';
            for (const RegValue& v : key.values)
                out +=
                    (v.name.isEmpty() ? QStringLiteral("@") : escaped(v.name)) + u'=' + dataText(v) + u'\n';
        }
        return kFileHeader + out.toUtf8();
    }

    // Finds only keys that have an entry of their own. A parent known just through its subkeys
    // gives nullptr here although exists() says true.
    RegKey* find(const QString& path)
    {
        for (RegKey& key : keys_)
            if (sameName(key.path, path))
                return &key;
        return nullptr;
    }

    // A key exists when it was created or when a key below it exists.
    bool exists(const QString& path) const
    {
        for (const RegKey& key : keys_)
            if (isWithin(key.path, path))
                return true;
        return false;
    }

    // The reference is valid only until the next key is added or removed.
    RegKey& findOrCreate(const QString& path)
    {
        if (RegKey* key = find(path))
            return *key;
        keys_.push_back(RegKey{path, {}});
        return keys_.back();
    }

    void removeTree(const QString& path)
    {
        std::erase_if(keys_, [&](const RegKey& key) { return isWithin(key.path, path); });
    }

private:
    std::vector<RegKey> keys_;
};

struct CreateKeyOp {
    QString path;
};
struct SetValueOp {
    QString path;
    RegValue value;
};
struct DeleteValueOp {
    QString path, name;
};
struct DeleteKeyOp {
    QString path;
};
using Op = std::variant<CreateKeyOp, SetValueOp, DeleteValueOp, DeleteKeyOp>;

// Each operation runs on the document in memory and again on the freshly read file, where another
// process may have changed things. It therefore makes no assumption about what is there: setting a
// value creates a missing key, and deleting something absent does nothing.
void applyOp(RegDocument& doc, const Op& op)
{
    if (const auto* create = std::get_if<CreateKeyOp>(&op)) {
        doc.findOrCreate(create->path);
    } else if (const auto* set = std::get_if<SetValueOp>(&op)) {
        doc.findOrCreate(set->path).set(set->value);
    } else if (const auto* del = std::get_if<DeleteValueOp>(&op)) {
        if (RegKey* key = doc.find(del->path))
            std::erase_if(key->values, [&](const RegValue& v) { return sameName(v.name, del->name); });
    } else {
        doc.removeTree(std::get<DeleteKeyOp>(op).path);
    }
}

// NUL counts as well as the line breaks.
bool hasLineBreak(const QString& name)
{
    return name.contains(u'\r') || name.contains(u'\n') || name.contains(QChar(0));
}

} // namespace

struct TRegistry::Impl {
    QString storePath;
    RegDocument doc;
    // Order matters: deleting a key and then writing to it must not be replayed the other way
    // round.
    std::vector<Op> pending;
    QString current; // full path of the open key; empty when none
    bool readOnly = false;

    // Full path of key, or empty when the path is not valid.
    QString resolve(const QString& key) const
    {
        // With Software\X open, "Sub" resolves below it, while "\Sub" resolves directly below the
        // root. When no key is open, both mean the same.
        const bool fromRoot = key.startsWith(u'\\') || current.isEmpty();
        const QString rel = key.startsWith(u'\\') ? key.mid(1) : key;
        if (rel.isEmpty() || hasLineBreak(rel))
            return {};
        // Empty parts come from doubled or trailing backslashes. Square brackets are refused
        // because they delimit the header line in the file.
        for (const QString& part : rel.split(u'\\'))
            if (part.trimmed().isEmpty() || part.contains(u']') || part.contains(u'['))
                return {};
        return (fromRoot ? kRoot : current) + u'\\' + rel;
    }

    // Discards whatever the document holds in memory, so call it only when nothing is pending. If
    // reading fails, the old document stays in place.
    bool reload()
    {
        try {
            doc = RegDocument(readWholeFile(storePath));
            return true;
        } catch (const StoreError&) {
            return false;
        }
    }

    // The store's folder, or the nearest folder above it when the first save is still to make it, can
    // take the file.
    bool storeWritable() const
    {
        QString folder = QFileInfo(storePath).absolutePath();
        // Climbs until a folder exists; the second test ends the loop at the top, where a folder
        // is its own parent.
        while (!QFileInfo::exists(folder) && QFileInfo(folder).path() != folder)
            folder = QFileInfo(folder).path();
        return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    }

    void change(Op op)
    {
        // Applied before it is queued, since the push moves the operation away.
        applyOp(doc, op);
        pending.push_back(std::move(op));
    }

    void flush()
    {
        if (pending.empty())
            return;
        // The operations go onto the bytes passed in, not onto the older document in memory, so
        // keys saved by others in the meantime survive and become visible here.
        rewriteLocked(storePath, [&](const QByteArray& bytes) {
            RegDocument fresh(bytes);
            for (const Op& op : pending)
                applyOp(fresh, op);
            doc = std::move(fresh);
            return doc.bytes();
        });
        // Reached only when the rewrite did not throw; after a failure the queue is intact and a
        // later flush replays it.
        pending.clear();
    }

    const RegValue* value(const QString& name)
    {
        if (current.isEmpty())
            throw StoreError("No registry key is open");
        RegKey* key = doc.find(current);
        // The open key may have no entry of its own, as when only its subkeys are in the file. It
        // then reads as a key without values.
        return key ? key->value(name) : nullptr;
    }

    // Readers that accept a single type pass it twice. The size test matters because a file can
    // hold a DWORD as hex(4): with any number of bytes, and dwordValue reads four.
    const RegValue& typed(const QString& name, quint32 type1, quint32 type2)
    {
        const RegValue* v = value(name);
        if (!v || (v->type != type1 && v->type != type2) || (v->type == kRegDword && v->data.size() != 4))
            throw StoreError(("Invalid data type for '" + name + "'").toStdString());
        return *v;
    }

    void write(const QString& name, quint32 type, const QByteArray& data)
    {
        if (current.isEmpty() || readOnly)
            throw StoreError(("Failed to set data for '" + name + "'").toStdString());
        if (hasLineBreak(name))
            throw StoreError("Invalid registry value name");
        // The operation carries the full path, so it does not depend on which key is open when it
        // is replayed.
        change(SetValueOp{current, RegValue{name, type, data}});
    }

    bool open(const QString& key, bool canCreate, bool asReadOnly)
    {
        // Resolve first, because a relative path needs the key that closeKey is about to clear.
        // Closing must in turn come before reload, which would drop unsaved changes. If opening
        // fails after that, no key is open.
        const QString full = resolve(key);
        closeKey();
        if (full.isEmpty() || !reload())
            return false;
        if (!doc.exists(full)) {
            if (!canCreate || !storeWritable())
                return false;
            // The new key exists only in memory until the next flush.
            change(CreateKeyOp{full});
        }
        current = full;
        readOnly = asReadOnly;
        return true;
    }

    void closeKey()
    {
        // Flush comes first: if it throws, the key stays open with its mode unchanged, and the
        // caller can try again.
        flush();
        current.clear();
        readOnly = false;
    }
};

TRegistry::TRegistry() : TRegistry(lupexRegistryFilePath()) {}

TRegistry::TRegistry(const QString& storePath) : d(std::make_unique<Impl>())
{
    d->storePath = storePath;
}

TRegistry::~TRegistry()
{
    try {
        d->closeKey();
    } catch (const StoreError&) {
        // A destructor cannot report: CloseKey is the call that tells of a failed save.
    }
}

QString TRegistry::StorePath() const
{
    return d->storePath;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    return d->open(key, canCreate, false);
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    return d->open(key, false, true);
}

void TRegistry::CloseKey()
{
    d->closeKey();
}

QString TRegistry::CurrentPath() const
{
    // Cuts the root name and the backslash after it: HKEY_CURRENT_USER\Software\X gives
    // Software\X.
    return d->current.isEmpty() ? QString() : d->current.mid(kRoot.size() + 1);
}

bool TRegistry::KeyExists(const QString& key)
{
    const QString full = d->resolve(key);
    // With nothing pending the file is read again, so keys saved by other processes are seen. With
    // changes pending the answer comes from memory, because a reload would lose them.
    if (full.isEmpty() || (d->pending.empty() && !d->reload()))
        return false;
    return d->doc.exists(full);
}

bool TRegistry::DeleteKey(const QString& key)
{
    if (!KeyExists(key))
        return false;
    // KeyExists has already rejected invalid paths, so resolve cannot return an empty one here.
    d->change(DeleteKeyOp{d->resolve(key)});
    if (d->current.isEmpty())
        d->flush();
    return true;
}

bool TRegistry::ValueExists(const QString& name) const
{
    return d->value(name) != nullptr;
}

TRegDataType TRegistry::GetDataType(const QString& name) const
{
    const RegValue* v = d->value(name);
    // A missing value and a value of some other type both give rdUnknown; ValueExists tells them
    // apart.
    if (!v)
        return TRegDataType::rdUnknown;
    switch (v->type) {
    case kRegSz:
        return TRegDataType::rdString;
    case kRegExpandSz:
        return TRegDataType::rdExpandString;
    case kRegBinary:
        return TRegDataType::rdBinary;
    case kRegDword:
        return TRegDataType::rdInteger;
    default:
        return TRegDataType::rdUnknown;
    }
}

qint32 TRegistry::ReadInteger(const QString& name) const
{
    // The cast reinterprets the 32 bits, so dword:ffffffff reads as -1, and WriteInteger stores -1
    // that way.
    return qint32(dwordValue(d->typed(name, kRegDword, kRegDword).data));
}

QString TRegistry::ReadString(const QString& name) const
{
    // Tested separately because typed throws for a missing value, while this method returns an
    // empty text.
    if (!d->value(name))
        return {};
    return fromUtf16Le(d->typed(name, kRegSz, kRegExpandSz).data);
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    return d->typed(name, kRegBinary, kRegBinary).data;
}

void TRegistry::WriteInteger(const QString& name, qint32 value)
{
    d->write(name, kRegDword, dwordBytes(quint32(value)));
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    d->write(name, kRegSz, toUtf16Le(value));
}

void TRegistry::WriteExpandString(const QString& name, const QString& value)
{
    d->write(name, kRegExpandSz, toUtf16Le(value));
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data)
{
    d->write(name, kRegBinary, data);
}

bool TRegistry::DeleteValue(const QString& name)
{
    // Runs before the read-only test, so deleting a missing value from a read-only key returns
    // false instead of throwing. With no key open, this call throws.
    if (!ValueExists(name))
        return false;
    if (d->readOnly)
        throw StoreError(("Failed to delete '" + name + "'").toStdString());
    d->change(DeleteValueOp{d->current, name});
    return true;
}
