#include "support/ReverseDNS.h"

#include "platform/ThreadNice.h"
#include "support/X95Lists.h"
#include "support/X95Text.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace {

constexpr std::string_view queued = "#"; // no static destructor: a thread left behind may outlive it

// The four parts of a dotted address made of digits and dots only, each one to three digits.
std::optional<std::array<std::string_view, 4>> splitDotted(std::string_view text)
{
    std::array<std::string_view, 4> parts;
    std::size_t part = 0, start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= '0' && text[i] <= '9')
            continue;
        if (i < text.size() && text[i] != '.')
            return std::nullopt;
        if (part == parts.size() || i - start < 1 || i - start > 3)
            return std::nullopt;
        parts[part++] = text.substr(start, i - start);
        start = i + 1;
    }
    if (part != parts.size())
        return std::nullopt;
    return parts;
}

int partValue(std::string_view part)
{
    int value = 0;
    for (char c : part)
        value = value * 10 + (c - '0');
    return value;
}

// The address in host order, each part read as decimal 0-255.
std::optional<std::uint32_t> parseDotted(std::string_view text)
{
    const auto parts = splitDotted(text);
    if (!parts)
        return std::nullopt;
    std::uint32_t address = 0;
    for (std::string_view part : *parts) {
        const int value = partValue(part);
        if (value > 255)
            return std::nullopt;
        address = address << 8 | std::uint32_t(value);
    }
    return address;
}

bool canonicalPart(std::string_view part, bool first)
{
    if (part.front() != '0')
        return true;
    return !first && part.find_first_not_of('0') == std::string_view::npos;
}

// The resolver's thread runs below normal; where the system refuses, it stays at normal priority.
void lowerPriorityOfThisThread()
{
    constexpr int lowestNiceStep = 10;
    const ThreadNice::ThreadId thread = ThreadNice::currentThread();
    if (const std::optional<int> current = ThreadNice::of(thread))
        ThreadNice::set(thread, *current + lowestNiceStep);
}

QString number(int n)
{
    return LongToStr(n);
}

} // namespace

bool IsNotIPv4(std::string_view text)
{
    const auto parts = splitDotted(text);
    if (!parts)
        return true;
    for (std::size_t k = 0; k < parts->size(); ++k)
        if (partValue((*parts)[k]) > 255 || !canonicalPart((*parts)[k], k == 0))
            return true;
    return false;
}

std::string ReverseLookup(const std::string& address)
{
    const auto parsed = parseDotted(address);
    if (!parsed)
        return {};
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = htonl(*parsed);
    std::array<char, NI_MAXHOST> host{};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host.data(),
                    host.size(), nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return std::string(host.data());
}

// Everything the resolver's thread uses. It is shared, so a thread left behind in a long lookup when the
// resolver is destroyed still finds it and ends on its own.
struct TReverseDNS::State {
    explicit State(LookupFunction lookupFunction) : lookup(std::move(lookupFunction))
    {
        cache.SetSorted(true);
        cache.SetDuplicates(TDuplicates::dupIgnore);
    }

    const LookupFunction lookup;

    std::mutex lock; // guards everything below up to statusLock
    std::condition_variable signal;
    // Each line is an address; its value is "#" while queued, empty when no name was found, else the name.
    // Lines are only added, so a value object stays valid while a lookup runs outside the lock.
    TXDoubleStringListOf<std::string> cache;
    bool owned = false;   // set by the first request; before it the thread makes no status text
    bool pending = false; // work was requested since the current pass began
    bool idle = true;     // the thread waits (or has not yet had its first wake-up)
    bool wake = false;    // the wake-up signal: stays set until the thread takes it
    bool ended = false;
    std::atomic<bool> stopRequested = false;

    std::mutex statusLock;
    StatusHandler status;

    void report(const QString& text)
    {
        std::lock_guard guard(statusLock);
        if (status)
            status(text);
    }

    // Under lock.
    void requestPass()
    {
        pending = true;
        if (idle) {
            wake = true;
            signal.notify_all();
        }
    }

    // Under lock: waits for the wake-up signal and takes it; false when the thread is to end.
    bool waitForWakeUp(std::unique_lock<std::mutex>& held)
    {
        signal.wait(held, [this] { return wake; });
        wake = false;
        idle = false;
        return !stopRequested;
    }

    void run()
    {
        lowerPriorityOfThisThread();
        std::unique_lock held(lock);
        if (!waitForWakeUp(held))
            return;
        for (;;) {
            const int n = cache.Count();
            pending = false;
            held.unlock();
            report("IDLE (Nb=" + number(n) + ")");
            int unknown = 0;
            for (int index = n - 1; index >= 0; --index) {
                if (stopRequested)
                    return;
                handleLine(index, unknown);
                held.lock();
                const QString check = "CHECK (Nb=" + number(index + 1) + "/" + number(cache.Count()) + ")";
                held.unlock();
                report(check);
            }
            held.lock();
            if (pending)
                continue;
            idle = true;
            const QString suspended = "SUSP (Nb=" + number(cache.Count()) + "; ?=" + number(unknown) + ")";
            held.unlock();
            report(suspended);
            held.lock();
            if (!waitForWakeUp(held))
                return;
        }
    }

    // Looks the line up when it is queued and counts it when it has no name; a failure leaves it as it was.
    void handleLine(int index, int& unknown) noexcept
    {
        try {
            std::unique_lock held(lock);
            const std::string address = cache.Strings(index);
            TXStringOf<std::string>* value = cache.RItems(index);
            if (!value)
                return;
            if (value->Value == queued) {
                const QString query = "QUERY " + QString::fromLatin1(address) + " (Nb=" + number(index + 1) +
                                      "/" + number(cache.Count()) + ")";
                held.unlock();
                report(query);
                std::string name = lookup(address);
                held.lock();
                value->Value = std::move(name);
            }
            if (value->Value.empty())
                ++unknown;
        } catch (...) {
            // The line stays as it was (a queued one is looked up in the next pass); the pass goes on.
        }
    }

    void markEnded()
    {
        std::lock_guard guard(lock);
        ended = true;
        signal.notify_all();
    }
};

TReverseDNS::TReverseDNS(LookupFunction lookup, std::chrono::milliseconds closeWait)
    : state_(std::make_shared<State>(std::move(lookup))), closeWait_(closeWait)
{
    thread_ = std::thread([state = state_] {
        try {
            state->run();
        } catch (...) {
            // An unexpected failure ends the lookups; marked ended, the resolver's destruction need not wait.
        }
        state->markEnded();
    });
}

TReverseDNS::~TReverseDNS()
{
    {
        std::lock_guard guard(state_->statusLock);
        state_->status = nullptr;
    }
    std::unique_lock held(state_->lock);
    state_->stopRequested = true;
    state_->wake = true;
    state_->signal.notify_all();
    const bool ended = state_->signal.wait_for(held, closeWait_, [this] { return state_->ended; });
    held.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach(); // still in a lookup: it ends by itself when the lookup returns
}

std::string TReverseDNS::GetNameByIP(std::string_view address)
{
    std::lock_guard guard(state_->lock);
    state_->owned = true;
    int index = 0;
    if (state_->cache.Find(address, index)) {
        const TXStringOf<std::string>* value = state_->cache.RItems(index);
        return value && value->Value != queued ? value->Value : std::string(address);
    }
    state_->cache.AddObject(std::string(address),
                            std::make_unique<TXStringOf<std::string>>(std::string(queued)));
    state_->requestPass();
    return std::string(address);
}

void TReverseDNS::RefreshUnknownDNS()
{
    std::lock_guard guard(state_->lock);
    if (!state_->owned)
        return;
    if (state_->idle)
        for (int i = 0; i < state_->cache.Count(); ++i)
            if (TXStringOf<std::string>* value = state_->cache.RItems(i); value && value->Value.empty())
                value->Value = queued;
    state_->requestPass();
}

void TReverseDNS::SetStatusHandler(StatusHandler handler)
{
    std::lock_guard guard(state_->statusLock);
    state_->status = std::move(handler);
}
