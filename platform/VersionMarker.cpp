#include "platform/VersionMarker.h"

#include "platform/VersionInfo.h"

#include <QFile>

#include <charconv>
#include <cstring>
#include <string.h>
#include <string_view>

#define LUPEX_MARKER_STR2(x) #x
#define LUPEX_MARKER_STR(x) LUPEX_MARKER_STR2(x)
#define LUPEX_MARKER_PREFIX "@(#)LUPEX-FILE-VERSION "

namespace {

// The one copy of the marker in the binary; the reader takes its prefix from here, so the search text is
// never a second string of its own that a search of this very file could find.
[[gnu::used]] const char kVersionMarker[] = LUPEX_MARKER_PREFIX
    LUPEX_MARKER_STR(LUPEX_VERSION_MAJOR) "." LUPEX_MARKER_STR(LUPEX_VERSION_MINOR) "." LUPEX_MARKER_STR(
        LUPEX_VERSION_RELEASE) "." LUPEX_MARKER_STR(LUPEX_VERSION_BUILD);

constexpr std::size_t kPrefixLength = sizeof(LUPEX_MARKER_PREFIX) - 1;
constexpr std::size_t kLongestVersion = 4 * 5 + 3 + 1; // four 16-bit numbers, three dots, the closing zero
constexpr qint64 kChunk = 1 << 20;

std::string_view markerPrefix()
{
    return {kVersionMarker, kPrefixLength};
}

// Reads "a.b.c.d" followed by a zero byte.
std::optional<FileVersion> parseVersion(std::string_view text)
{
    std::uint16_t parts[4];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != '.')
                return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || next - at > 5)
            return std::nullopt;
        at = next;
    }
    if (at == end || *at != '\0')
        return std::nullopt;
    return FileVersion{parts[0], parts[1], parts[2], parts[3]};
}

// First valid marker in the buffer; *consumed tells how far the search may move on without missing a marker
// that starts in the buffer but ends beyond it.
std::optional<FileVersion> findMarker(std::string_view buffer, bool atEnd, std::size_t* consumed)
{
    const std::string_view prefix = markerPrefix();
    std::size_t from = 0;
    while (true) {
        const void* hit = ::memmem(buffer.data() + from, buffer.size() - from, prefix.data(), prefix.size());
        if (!hit) {
            *consumed = buffer.size() > prefix.size() ? buffer.size() - prefix.size() + 1 : 0;
            break;
        }
        const std::size_t start = static_cast<const char*>(hit) - buffer.data();
        const std::size_t rest = buffer.size() - start - prefix.size();
        if (rest < kLongestVersion && !atEnd) {
            *consumed = start;
            break;
        }
        if (auto version = parseVersion(buffer.substr(start + prefix.size(), kLongestVersion)))
            return version;
        from = start + 1;
    }
    if (atEnd)
        *consumed = buffer.size();
    return std::nullopt;
}

} // namespace

namespace VersionMarker {

FileVersion programVersion()
{
    return FileVersion{LUPEX_VERSION_MAJOR, LUPEX_VERSION_MINOR, LUPEX_VERSION_RELEASE, LUPEX_VERSION_BUILD};
}

QString programVersionText()
{
    return QStringLiteral(LUPEX_VERSION_TEXT);
}

std::optional<FileVersion> readFileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray buffer;
    while (true) {
        const QByteArray more = file.read(kChunk);
        const bool atEnd = more.isEmpty();
        buffer += more;
        std::size_t consumed = 0;
        if (auto version = findMarker(std::string_view(buffer.constData(), buffer.size()), atEnd, &consumed))
            return version;
        if (atEnd)
            return std::nullopt;
        buffer.remove(0, static_cast<qsizetype>(consumed));
    }
}

} // namespace VersionMarker
