#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/TextTrim.h"

#include <QHash>
#include <QStringDecoder>

#include <optional>
#include <variant>
#include <vector>

namespace {

// Valid UTF-8 as UTF-8, anything else as Latin-1, so files from an 8-bit code page still read.
QString decodeLine(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the line count as an error, which leads to
    // the Latin-1 reading.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString unquoted(const QString& text)
{
    const QString trimmed = TrimBlanksAndControls(text);
    if (trimmed.size() >= 2 && trimmed.front() == trimmed.back() &&
        (trimmed.front() == u'"' || trimmed.front() == u'\''))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

QString withoutLineBreaks(QString text)
{
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return text;
}

// The stored form of a value: one line, and quotes or white space at its ends, which the reader drops,
// protected by one more pair of quotes.
QString storedValue(const QString& value)
{
    QString text = withoutLineBreaks(value);
    const QString trimmed = text.trimmed();
    // The value "a" with its quotes is stored as ""a"", and unquoted takes off just the outer
    // pair. Without the extra pair the value's own quotes would be lost on reading.
    const bool quoted = trimmed.size() >= 2 && (trimmed.front() == u'"' || trimmed.front() == u'\'') &&
                        (trimmed.back() == u'"' || trimmed.back() == u'\'');
    const bool padded = !text.isEmpty() && trimmed.size() != text.size();
    return quoted || padded ? u'"' + text + u'"' : text;
}

QString foldKey(const QString& name)
{
    return name.toCaseFolded();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Line {
    QByteArray raw; // as stored, with its line end
    bool isKey = false;
    QString name;  // value name, trimmed
    QString value; // text after the first "=", untrimmed
};

// Builds the raw bytes and the parsed fields together, so the line reads the same now as after a
// save and a new parse. value must already be in its stored form.
Line keyLine(const QString& name, const QString& value)
{
    return {(name + u'=' + value).toUtf8() + '\n', true, name, value};
}

struct Section {
    bool isPreamble = false; // the lines before the first "[" line
    QByteArray header;       // raw "[name]" line
    QString name;
    std::vector<Line> lines;
    // The indexes point into lines, so inserting or removing a line before a key would make them
    // wrong.
    QHash<QString, qsizetype> firstKey; // folded name -> index of its first line

    // The place for a new key: with the lines key, comment, key, blank it is 3, which keeps the
    // blank line at the end of the section. It is 0 when the section has no key.
    qsizetype afterLastKey() const
    {
        for (qsizetype i = qsizetype(lines.size()); i > 0; --i)
            if (lines[size_t(i - 1)].isKey)
                return i;
        return 0;
    }
};

struct EraseOp {
    QString section;
};
struct WriteOp {
    QString section, name, value;
};
using Op = std::variant<EraseOp, WriteOp>;

class IniDocument {
public:
    explicit IniDocument(const QByteArray& bytes)
    {
        // The preamble is always the first element and is never erased, so addLine can rely on
        // sections_.back().
        sections_.push_back(Section{true, {}, {}, {}, {}});
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            // The line end stays with its line; the last line may have none.
            end = end < 0 ? bytes.size() : end + 1;
            addLine(bytes.mid(start, end - start));
            start = end;
        }
    }

    const Section* find(const QString& name) const
    {
        // The preamble is skipped, so values above the first header are kept in the file but
        // cannot be looked up.
        for (const Section& s : sections_)
            if (!s.isPreamble && sameName(s.name, name))
                return &s;
        return nullptr;
    }

    const Line* findKey(const QString& section, const QString& name) const
    {
        const Section* s = find(section);
        if (!s)
            return nullptr;
        const auto it = s->firstKey.constFind(foldKey(name));
        return it == s->firstKey.cend() ? nullptr : &s->lines[size_t(*it)];
    }

    void apply(const Op& op)
    {
        if (const auto* erase = std::get_if<EraseOp>(&op))
            std::erase_if(sections_, [&](const Section& s) {
                return !s.isPreamble && sameName(s.name, erase->section);
            });
        else
            write(std::get<WriteOp>(op));
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (const Section& s : sections_) {
            out += s.header;
            for (const Line& l : s.lines)
                out += l.raw;
        }
        return out;
    }

private:
    void addLine(const QByteArray& raw)
    {
        QByteArray content = raw;
        while (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        // A byte order mark is hidden from the parser on the first line only, or a header there
        // would not start with a bracket. The raw line keeps it.
        if (sections_.size() == 1 && sections_[0].lines.empty() && content.startsWith("\xEF\xBB\xBF"))
            content.remove(0, 3);
        const QString text = decodeLine(content);
        const QString trimmed = text.trimmed();
        // Text after the bracket does not matter: [a] ; note opens the section a.
        const qsizetype close = trimmed.indexOf(u']');
        if (trimmed.startsWith(u'[') && close > 0) {
            sections_.push_back(Section{false, raw, trimmed.mid(1, close - 1).trimmed(), {}, {}});
            return;
        }
        Section& s = sections_.back();
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0) {
            s.lines.push_back(Line{raw, false, {}, {}});
            return;
        }
        s.lines.push_back(Line{raw, true, text.left(eq).trimmed(), text.mid(eq + 1)});
        // A repeated name keeps its line but gets no index, so lookups and writes go to the first
        // one.
        if (const QString key = foldKey(s.lines.back().name); !s.firstKey.contains(key))
            s.firstKey.insert(key, qsizetype(s.lines.size()) - 1);
    }

    // Ends the last stored line before a section is appended, because the new header would
    // otherwise join it. An empty preamble has no bytes to end, so an empty document gets no blank
    // line.
    void endLastLine()
    {
        for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
            QByteArray& last = s->lines.empty() ? s->header : s->lines.back().raw;
            if (!last.isEmpty() || !s->lines.empty()) {
                if (!last.isEmpty() && !last.endsWith('\n'))
                    last += '\n';
                return;
            }
        }
    }

    // The reference holds until sections_ changes again.
    Section& findOrAppend(const QString& name)
    {
        for (Section& s : sections_)
            if (!s.isPreamble && sameName(s.name, name))
                return s;
        endLastLine();
        sections_.push_back(Section{false, (u'[' + name + u']').toUtf8() + '\n', name, {}, {}});
        return sections_.back();
    }

    void write(const WriteOp& op)
    {
        Section& s = findOrAppend(op.section);
        const QString key = foldKey(op.name);
        if (const auto it = s.firstKey.constFind(key); it != s.firstKey.cend()) {
            // The line is replaced where it stands, so its index stays valid; it takes the
            // caller's spelling of the name and a plain LF end.
            s.lines[size_t(*it)] = keyLine(op.name, op.value);
            return;
        }
        const qsizetype at = s.afterLastKey();
        if (at > 0 && !s.lines[size_t(at - 1)].raw.endsWith('\n'))
            s.lines[size_t(at - 1)].raw += '\n';
        // Keys go after the section's last key; only lines without a key follow, so no index moves.
        s.lines.insert(s.lines.begin() + at, keyLine(op.name, op.value));
        s.firstKey.insert(key, at);
    }

    std::vector<Section> sections_;
};

QString cleanName(const QString& name)
{
    return withoutLineBreaks(name).trimmed();
}

} // namespace

struct TIniFile::Impl {
    QString fileName;
    FileStamp stamp;
    IniDocument doc;
    std::vector<Op> pending;

    void change(Op op)
    {
        // The document gets the operation first, since the move into the queue empties it.
        doc.apply(op);
        pending.push_back(std::move(op));
    }
};

// The stamp is taken before the bytes are read: a save in between then shows as a change, never the reverse.
TIniFile::TIniFile(const QString& fileName)
    : d(std::make_unique<Impl>(Impl{fileName, fileStampOf(fileName), IniDocument(QByteArray()), {}}))
{
    d->doc = IniDocument(readWholeFile(fileName));
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return d->fileName;
}

FileStamp TIniFile::Stamp() const
{
    return d->stamp;
}

// A header followed by nothing but comments or blank lines does not count as an existing section.
bool TIniFile::SectionExists(const QString& section) const
{
    const Section* s = d->doc.find(section);
    return s && !s->firstKey.isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return d->doc.findKey(section, ident) != nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const Line* line = d->doc.findKey(section, ident);
    // CR and NUL inside a line read as the blanks that a save stores for them.
    return line ? unquoted(withoutLineBreaks(line->value)) : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // Names and value are put in stored form before queuing, so the replay in UpdateFile writes
    // exactly what memory holds.
    d->change(WriteOp{cleanName(section), cleanName(ident), storedValue(value)});
}

void TIniFile::EraseSection(const QString& section)
{
    d->change(EraseOp{cleanName(section)});
}

void TIniFile::UpdateFile()
{
    if (d->pending.empty())
        return;
    std::optional<IniDocument> merged;
    d->stamp = rewriteLocked(d->fileName, [&](const QByteArray& current) {
        merged.emplace(current);
        for (const Op& op : d->pending)
            merged->apply(op);
        return merged->bytes();
    });
    d->doc = std::move(*merged);
    d->pending.clear();
}
