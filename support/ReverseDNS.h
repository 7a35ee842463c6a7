#pragma once
// Reverse-DNS resolver: answers at once from a cache and looks unknown IPv4 addresses up on its own
// low-priority thread, one after the other.
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

// False only for a dotted IPv4 address in canonical form (first part 1-255 without a leading zero, the
// others 0-255, written either as one to three zeros or without a leading zero).
bool IsNotIPv4(std::string_view text);

// One blocking lookup of a dotted IPv4 address: the host name, or empty when none is found.
std::string ReverseLookup(const std::string& address);

class TReverseDNS {
public:
    using LookupFunction = std::function<std::string(const std::string& address)>;
    using StatusHandler = std::function<void(const QString& status)>;

    static constexpr std::chrono::milliseconds defaultCloseWait{2000};

    // closeWait bounds how long destruction waits for a lookup in progress; past it the lookup is left
    // to finish on its own and its answer is dropped.
    explicit TReverseDNS(LookupFunction lookup = ReverseLookup,
                         std::chrono::milliseconds closeWait = defaultCloseWait);
    ~TReverseDNS();
    TReverseDNS(const TReverseDNS&) = delete;
    TReverseDNS& operator=(const TReverseDNS&) = delete;

    // Any thread; never waits on the network. The address itself while it is queued or new, empty when
    // its lookup found no name, else the host name.
    std::string GetNameByIP(std::string_view address);

    // Asks for a new try of every address whose lookup gave no name (nothing before the first request).
    void RefreshUnknownDNS();

    // Receives the status texts on the resolver's thread; it must not wait (the window posts each text on
    // with a queued call). No handler: no status texts. Never called once destruction has begun.
    void SetStatusHandler(StatusHandler handler);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::chrono::milliseconds closeWait_;
    std::thread thread_;
};
