#pragma once
// The replacement texts of the address tokens met during one read, found by the token's bytes.
#include "core/WideText.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// A token of 1 to 15 bytes packed in 16: its bytes, zeros after them, and its length in the last byte.
class TTokenKey {
public:
    TTokenKey() = default;
    // first and second hold the token's bytes in memory order, zeros after them.
    TTokenKey(std::uint64_t first, std::uint64_t second, std::size_t size)
        : words_{first, second | sizeInLastByte(size)}
    {
    }
    explicit TTokenKey(std::string_view token)
    {
        std::memcpy(words_, token.data(), token.size());
        words_[1] |= sizeInLastByte(token.size());
    }

    std::size_t size() const
    {
        if constexpr (std::endian::native == std::endian::little)
            return static_cast<std::size_t>(words_[1] >> 56);
        else
            return static_cast<std::size_t>(words_[1] & 0xFF);
    }
    std::string_view text() const { return {reinterpret_cast<const char*>(words_), size()}; }
    std::uint64_t first() const { return words_[0]; }
    std::uint64_t second() const { return words_[1]; }
    bool operator==(const TTokenKey& other) const
    {
        return ((words_[0] ^ other.words_[0]) | (words_[1] ^ other.words_[1])) == 0;
    }

private:
    static std::uint64_t sizeInLastByte(std::size_t size)
    {
        if constexpr (std::endian::native == std::endian::little)
            return std::uint64_t{size} << 56;
        else
            return std::uint64_t{size};
    }

    std::uint64_t words_[2] = {0, 0};
};

class TTokenReplacements {
public:
    // Where a replacement text stands in the store; an empty one means the token is no address.
    struct Ref {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    TTokenReplacements();

    // Forgets every token (a new read begins).
    void Clear();

    // The replacement of the token; at its first request make(token) gives it (empty for no address).
    template <class Make> Ref Get(const TTokenKey& key, Make&& make)
    {
        Slot& slot = slotOf(key);
        if (slot.generation == generation_)
            return slot.ref;
        return add(slot, key, make(key.text()));
    }

    std::string_view Text(Ref ref) const { return texts_.view(ref.offset, ref.size); }
    // How far a reader of a text may go past it.
    const char* Readable() const { return texts_.readable(); }

private:
    struct Slot {
        TTokenKey key;
        std::uint32_t generation = 0; // the slot is free unless it equals generation_
        Ref ref;
    };

    // The slot that holds the key, or the free slot where it belongs.
    Slot& slotOf(const TTokenKey& key)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = indexOf(key);; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.generation != generation_ || slot.key == key)
                return slot;
        }
    }
    // The top bits of a product depend on every byte of the key.
    std::size_t indexOf(const TTokenKey& key) const
    {
        const std::uint64_t mixed =
            (key.first() * 0x9E3779B97F4A7C15u) ^ (key.second() * 0xC2B2AE3D27D4EB4Fu);
        return static_cast<std::size_t>(mixed >> shift_);
    }
    Ref add(Slot& slot, const TTokenKey& key, std::string_view text);
    void grow();

    std::vector<Slot> slots_;
    int shift_; // 64 - log2 of the slot count
    std::uint32_t generation_ = 1;
    std::size_t used_ = 0;
    TWideText texts_;
};
