// UnmaskText: any text unmasks without failing, position by position, and undoes masking.
#include "fuzz/FuzzUtil.h"
#include "model/uParam.h"

namespace {

QString textFrom(std::string_view bytes, bool wide)
{
    QString text;
    if (wide) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }
    for (const char b : bytes)
        text += QChar(static_cast<unsigned char>(b));
    return text;
}

// A character whose code is the same in Latin-1 and in the Windows code page, and that masking can give.
bool maskable(QChar c)
{
    return (c.unicode() >= 0x20 && c.unicode() < 0x80) || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
}

// Masks a text of maskable characters: each masked code less the one before it (the seed first) gives the
// character, 224 being added where that difference is below 32.
QString mask(const QString& text)
{
    QString masked;
    int previous = 'L';
    for (const QChar c : text) {
        int next = previous + c.unicode();
        for (int k = 0; next > 255; ++k)
            next -= k == 0 ? 224 : 256;
        masked += QChar(next);
        previous = next;
    }
    return masked;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lupexfuzz::InputReader input(data, size);
    const bool wide = input.byte() & 1;
    const QString masked = textFrom(input.rest(), wide);
    const QString text = UnmaskText(masked);
    lupexfuzz::check(text.size() == masked.size(), "length changed", lupexfuzz::printable(masked));
    // Each character depends on its masked character and the one before it only.
    const qsizetype half = masked.size() / 2;
    lupexfuzz::check(UnmaskText(masked.left(half)) == text.left(half), "prefix unmasks differently",
                     lupexfuzz::printable(masked));
    if (half > 0)
        lupexfuzz::check(UnmaskText(masked.mid(half - 1)).mid(1) == text.mid(half),
                         "suffix unmasks differently", lupexfuzz::printable(masked));

    QString plain;
    for (const QChar c : masked)
        if (maskable(c))
            plain += c;
    lupexfuzz::check(UnmaskText(mask(plain)) == plain, "masking is not undone", lupexfuzz::printable(plain));
    return 0;
}
