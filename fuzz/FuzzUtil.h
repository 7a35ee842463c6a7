#pragma once
// Helpers shared by the fuzz targets: reading the input as values, temporary files, failing loudly.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lupexfuzz {

// Reports a broken property with the details and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

inline void check(bool ok, std::string_view what, std::string_view detail = {})
{
    if (!ok)
        fail(what, detail);
}

// Takes values from the front of the input; past its end every value is 0.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t word() { return std::uint16_t(byte() | byte() << 8); }
    // The bytes not taken yet.
    std::string_view rest() const
    {
        return {reinterpret_cast<const char*>(data_) + pos_, size_ - std::min(pos_, size_)};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A folder of this process under $TMPDIR, removed at exit.
QString tempDir();
// Makes the settings folder, the site settings and the data folder point into tempDir().
void useTemporaryHome();
// The settings folder of useTemporaryHome(), created.
QString settingsDir();

// Writes the file, making its missing folders first.
void writeBytes(const QString& path, std::string_view bytes);
void removeFile(const QString& path);

// Text for failure messages: printable ASCII as it is, everything else as \uXXXX.
std::string printable(const QString& text);
std::string printable(std::string_view bytes);

} // namespace lupexfuzz
