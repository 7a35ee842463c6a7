#pragma once
// Positions in a file and counts of bytes on the read path: two types, so that the compiler tells a position
// from a size or a distance. Each is one std::int64_t, passed in a register.
#include <cstdint>

// The comparisons of a type T that holds one number, given as T::Value(). Not operator<=>: <compare> is more
// than moc can read.
template <class T> struct TComparedByValue {
    friend constexpr bool operator==(T a, T b) { return a.Value() == b.Value(); }
    friend constexpr bool operator<(T a, T b) { return a.Value() < b.Value(); }
    friend constexpr bool operator>(T a, T b) { return b < a; }
    friend constexpr bool operator<=(T a, T b) { return !(b < a); }
    friend constexpr bool operator>=(T a, T b) { return !(a < b); }
};

// A number of bytes: a block size, a distance from the end of the file, an index in a block.
class TByteCount : public TComparedByValue<TByteCount> {
public:
    constexpr TByteCount() = default;
    constexpr explicit TByteCount(std::int64_t bytes) : bytes_(bytes) {}
    constexpr std::int64_t Value() const { return bytes_; }

    constexpr TByteCount& operator+=(TByteCount more)
    {
        bytes_ += more.bytes_;
        return *this;
    }
    friend constexpr TByteCount operator+(TByteCount a, TByteCount b) { return a += b; }
    friend constexpr TByteCount operator-(TByteCount a, TByteCount b)
    {
        return TByteCount(a.bytes_ - b.bytes_);
    }

private:
    std::int64_t bytes_ = 0;
};

// A position in a file, 0 for its first byte; the size of a file is the position of its end.
class TFilePos : public TComparedByValue<TFilePos> {
public:
    constexpr TFilePos() = default;
    constexpr explicit TFilePos(std::int64_t pos) : pos_(pos) {}
    constexpr std::int64_t Value() const { return pos_; }

    friend constexpr TFilePos operator+(TFilePos p, TByteCount n) { return TFilePos(p.pos_ + n.Value()); }
    friend constexpr TFilePos operator-(TFilePos p, TByteCount n) { return TFilePos(p.pos_ - n.Value()); }
    friend constexpr TByteCount operator-(TFilePos a, TFilePos b) { return TByteCount(a.pos_ - b.pos_); }

private:
    std::int64_t pos_ = 0;
};

static_assert(sizeof(TByteCount) == sizeof(std::int64_t) && sizeof(TFilePos) == sizeof(std::int64_t));
