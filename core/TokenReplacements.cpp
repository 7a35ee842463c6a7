#include "core/TokenReplacements.h"

#include <algorithm>

namespace {

constexpr std::size_t FirstSlotCount = 256; // a power of two

} // namespace

TTokenReplacements::TTokenReplacements()
    : slots_(FirstSlotCount), shift_(64 - std::countr_zero(FirstSlotCount))
{
}

void TTokenReplacements::Clear()
{
    used_ = 0;
    texts_.clear();
    if (++generation_ == 0) { // after 2^32 reads: free every slot once
        std::fill(slots_.begin(), slots_.end(), Slot{});
        generation_ = 1;
    }
}

TTokenReplacements::Ref TTokenReplacements::add(Slot& slot, const TTokenKey& key, std::string_view text)
{
    const Ref ref{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
    texts_.append(text);
    slot = {key, generation_, ref};
    if (++used_ * 2 > slots_.size())
        grow();
    return ref;
}

// Twice the slots; each key moves to its place among them.
void TTokenReplacements::grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    for (const Slot& slot : old)
        if (slot.generation == generation_)
            slotOf(slot.key) = slot;
}
