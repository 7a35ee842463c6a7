#pragma once
// Bytes appended in moves of 16: for the short pieces of a line this is faster than copies of the exact
// length, whose size tests the processor cannot predict.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Copies n bytes in moves of 16. Writes up to 15 bytes past out + n; reads past in + n only below readable.
inline void CopyWide(char* out, const char* in, std::size_t n, const char* readable)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        std::memcpy(out + i, in + i, 16);
    if (i == n)
        return;
    if (static_cast<std::size_t>(readable - (in + i)) >= 16)
        std::memcpy(out + i, in + i, 16);
    else if (n >= 16)
        std::memcpy(out + n - 16, in + n - 16, 16);
    else
        std::memcpy(out + i, in + i, n - i);
}

// Bytes followed by at least 16 bytes of room, which appending may overwrite and readers may read.
class TWideText {
public:
    static constexpr std::size_t Room = 16;

    TWideText() : bytes_(Room, '\0') {}

    std::size_t size() const { return used_; }
    std::string_view view() const { return {bytes_.data(), used_}; }
    std::string_view view(std::size_t offset, std::size_t size) const
    {
        return {bytes_.data() + offset, size};
    }
    // How far a reader may go past the bytes.
    const char* readable() const { return bytes_.data() + bytes_.size(); }

    void clear() { used_ = 0; }
    void append(std::string_view piece) { append(piece, piece.data() + piece.size()); }
    // As append, reading past the piece up to readable.
    void append(std::string_view piece, const char* readable)
    {
        if (bytes_.size() < used_ + piece.size() + Room)
            bytes_.resize(2 * (used_ + piece.size()) + Room);
        CopyWide(bytes_.data() + used_, piece.data(), piece.size(), readable);
        used_ += piece.size();
    }

private:
    std::string bytes_; // the bytes used, then at least Room more
    std::size_t used_ = 0;
};
