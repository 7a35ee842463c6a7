// StrToIntVal never fails and reads what the platform's integer conversion reads.
#include "fuzz/FuzzUtil.h"
#include "support/X95Text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

// ASCII as it is; the other bytes give digits and letters of other scripts, blanks and signs.
constexpr char16_t kOthers[] = {0x0660, 0x0669, 0xFF10, 0xFF19, 0x00B2, 0x2212, 0x00A0, 0x2007,
                                0xFF0B, 0x0966, 0x00BD, 0x24EA, 0xD835, 0xDFCE, 0xFF21, 0x0391};

QString textFrom(std::string_view bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += b < 0x80 ? QChar(b) : QChar(kOthers[b % std::size(kOthers)]);
    }
    return text;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal value of blanks, an optional sign and 1 to 9 digits, which the reading must give exactly.
std::optional<std::int32_t> plainDecimal(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype signAt = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 9 || !std::all_of(text.begin() + i, text.end(), isAsciiDigit))
        return std::nullopt;
    const std::string ascii = text.mid(i).toStdString();
    std::int32_t value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return signAt < i && text[signAt] == u'-' ? -value : value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = textFrom({reinterpret_cast<const char*>(data), size});
    const std::int32_t value = StrToIntVal(text);
    if (const auto expected = plainDecimal(text))
        lupexfuzz::check(value == *expected, "decimal text read wrong", lupexfuzz::printable(text));
    // A reading that stops early drops the sign: only a text that is a number all through can be negative.
    if (value < 0) {
        const QString rest = text.trimmed();
        lupexfuzz::check(!rest.isEmpty() && rest.front() == u'-' && text.back() != u' ',
                         "negative value of a text that is no number", lupexfuzz::printable(text));
    }
    // Appending a character that no number holds keeps the magnitude and drops the sign.
    const std::int32_t stopped = StrToIntVal(text + u'#');
    const std::int64_t magnitude = value == std::numeric_limits<std::int32_t>::min()
                                       ? std::int64_t(std::numeric_limits<std::int32_t>::max())
                                       : std::abs(std::int64_t(value));
    lupexfuzz::check(stopped == (value >= 0 ? value : magnitude), "stopped reading changed the digits",
                     lupexfuzz::printable(text));
    return 0;
}
