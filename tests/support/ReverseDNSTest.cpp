/*
 * Drives a resolver that looks names up on its own thread, mostly with a table in place of a real
 * lookup. The first request for an address queues it and returns the address itself; later
 * requests return the name, or an empty text if the lookup found none. FakeLookup can hold the
 * thread inside a lookup, and StatusLog collects the texts the thread reports. Where a test needs
 * finished results it waits for the "SUSP" text, which comes when no further pass over the
 * addresses is due.
 */
#include "support/ReverseDNS.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
constexpr auto patience = 20s; // bound for waits that a working resolver ends at once

// A lookup that answers from a table, can be held on a latch, and records every call.
class FakeLookup {
public:
    // Held by shared pointer, because a resolver that gives up on a hung lookup leaves a thread
    // that still uses this after the resolver is gone.
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        bool held = false;
        int inLookup = 0;
        std::map<std::string, std::string> names;
        std::map<std::string, int> failures; // lookups of that address that throw
        std::vector<std::string> calls;
    };

    TReverseDNS::LookupFunction function() const
    {
        // Captures the pointer by value and not this, so each copy of the function keeps the state
        // alive.
        return [shared = shared_](const std::string& address) {
            std::unique_lock lock(shared->m);
            shared->calls.push_back(address);
            ++shared->inLookup;
            shared->cv.notify_all();
            // Waiting gives the mutex up, so release, setName and calls work while the lookup is
            // held. If nothing is held the mutex stays locked throughout.
            shared->cv.wait(lock, [&] { return !shared->held; });
            --shared->inLookup;
            // An address not yet in the map starts at 0. The count drops at each lookup and may go
            // below zero; with 1 set by failNext, the next lookup throws and the one after it
            // finds 0.
            if (shared->failures[address]-- > 0)
                throw std::runtime_error("lookup failed");
            auto it = shared->names.find(address);
            return it == shared->names.end() ? std::string() : it->second;
        };
    }

    void setName(const std::string& address, const std::string& name)
    {
        std::lock_guard lock(shared_->m);
        shared_->names[address] = name;
    }
    void failNext(const std::string& address)
    {
        std::lock_guard lock(shared_->m);
        // Set, not added to, because earlier lookups may have left the count negative.
        shared_->failures[address] = 1;
    }
    void hold()
    {
        std::lock_guard lock(shared_->m);
        shared_->held = true;
    }
    void release()
    {
        std::lock_guard lock(shared_->m);
        shared_->held = false;
        shared_->cv.notify_all();
    }
    // Needs hold() first: without it the count goes up and down again under one lock and is not
    // seen above zero. False means the wait ran out.
    bool waitInLookup()
    {
        std::unique_lock lock(shared_->m);
        return shared_->cv.wait_for(lock, patience, [&] { return shared_->inLookup > 0; });
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(shared_->m);
        return shared_->calls;
    }
    // Weak, so that watching does not add to the use count.
    std::weak_ptr<Shared> watch() const { return shared_; }

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// Collects the status texts handed over by the resolver's thread.
class StatusLog {
public:
    TReverseDNS::StatusHandler handler()
    {
        // Captures this, so the log has to outlive each use of the handler.
        return [this](const QString& text) {
            std::lock_guard lock(m_);
            texts_ << text;
            cv_.notify_all();
        };
    }
    // Waits until the text has been handed over `times` times in all.
    bool waitFor(const QString& text, int times = 1)
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, patience, [&] { return texts_.count(text) >= times; });
    }
    QStringList texts() const
    {
        std::lock_guard lock(m_);
        return texts_;
    }
    void clear()
    {
        std::lock_guard lock(m_);
        texts_.clear();
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    QStringList texts_;
};

// A resolver on a fake lookup, with its status texts collected.
class ReverseDNSThreaded : public ::testing::Test {
protected:
    TReverseDNS& makeResolver(std::chrono::milliseconds closeWait = TReverseDNS::defaultCloseWait)
    {
        instance = std::make_unique<TReverseDNS>(fake.function(), closeWait);
        instance->SetStatusHandler(log.handler());
        return *instance;
    }

    FakeLookup fake;
    StatusLog log;
    // Declared last and so destroyed first, while the log and the fake are still there for its
    // thread.
    std::unique_ptr<TReverseDNS> instance;
};

TEST_F(ReverseDNSThreaded, FirstCallQueuesLaterCallsAnswer)
{
    fake.setName("192.0.2.1", "host.example");
    TReverseDNS& resolver = makeResolver();

    // Held before the request, so the address is surely still pending at the second call. In the
    // status text, Nb counts the addresses and ? those found to have no name, here 192.0.2.2.
    fake.hold();
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.1"), "192.0.2.1");
    ASSERT_TRUE(fake.waitInLookup());
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.1"), "192.0.2.1"); // pending: no second line
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.2"), "192.0.2.2");
    fake.release();
    ASSERT_TRUE(log.waitFor("SUSP (Nb=2; ?=1)"));
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.1"), "host.example");
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.2"), "");
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"192.0.2.1", "192.0.2.2"}));
}

TEST_F(ReverseDNSThreaded, StatusSequenceOfOneKnownAndOneNewAddress)
{
    fake.setName("192.0.2.20", "known.example");
    TReverseDNS& resolver = makeResolver();
    resolver.GetNameByIP("192.0.2.20");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=0)"));
    log.clear();

    resolver.GetNameByIP("192.0.2.7"); // sorts after 192.0.2.20
    ASSERT_TRUE(log.waitFor("SUSP (Nb=2; ?=1)"));
    EXPECT_EQ(log.texts(), QStringList({"IDLE (Nb=2)", "QUERY 192.0.2.7 (Nb=2/2)", "CHECK (Nb=2/2)",
                                        "CHECK (Nb=1/2)", "SUSP (Nb=2; ?=1)"}));
}

TEST_F(ReverseDNSThreaded, RequestDuringPassStartsAnotherPass)
{
    TReverseDNS& resolver = makeResolver();
    fake.hold();
    resolver.GetNameByIP("192.0.2.1");
    ASSERT_TRUE(fake.waitInLookup());
    resolver.GetNameByIP("192.0.2.2");
    fake.release();
    ASSERT_TRUE(log.waitFor("SUSP (Nb=2; ?=2)"));
    EXPECT_EQ(log.texts(), QStringList({"IDLE (Nb=1)", "QUERY 192.0.2.1 (Nb=1/1)", "CHECK (Nb=1/2)",
                                        "IDLE (Nb=2)", "QUERY 192.0.2.2 (Nb=2/2)", "CHECK (Nb=2/2)",
                                        "CHECK (Nb=1/2)", "SUSP (Nb=2; ?=2)"}));
}

TEST_F(ReverseDNSThreaded, RefreshBeforeAnyRequestDoesNothing)
{
    TReverseDNS& resolver = makeResolver();
    resolver.RefreshUnknownDNS();
    resolver.GetNameByIP("192.0.2.1");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=1)"));
    EXPECT_EQ(log.texts().first(), "IDLE (Nb=1)");
    EXPECT_EQ(log.texts().count("IDLE (Nb=1)"), 1);
    EXPECT_EQ(log.texts().filter("IDLE").size(), 1);
}

TEST_F(ReverseDNSThreaded, RefreshRetriesUnknownAddressesWhenIdle)
{
    TReverseDNS& resolver = makeResolver();
    resolver.GetNameByIP("192.0.2.1");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=1)"));
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.1"), "");

    fake.setName("192.0.2.1", "late.example");
    // A refresh while idle has addresses with an empty answer looked up again, hence two calls.
    // The awaited text has ?=0 and so cannot be mistaken for the earlier one with ?=1.
    resolver.RefreshUnknownDNS();
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=0)"));
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.1"), "late.example");
    EXPECT_EQ(fake.calls().size(), 2u);
}

TEST_F(ReverseDNSThreaded, RefreshDuringPassOnlyAsksForAnotherPass)
{
    TReverseDNS& resolver = makeResolver();
    resolver.GetNameByIP("192.0.2.1");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=1)"));
    fake.setName("192.0.2.1", "late.example");

    fake.hold();
    resolver.GetNameByIP("192.0.2.9");
    ASSERT_TRUE(fake.waitInLookup());
    resolver.RefreshUnknownDNS(); // 192.0.2.1 keeps its empty value
    fake.release();
    ASSERT_TRUE(log.waitFor("SUSP (Nb=2; ?=2)"));
    // The second pass is there, but it finds nothing left to look up: both addresses already have
    // their empty answer.
    EXPECT_EQ(log.texts().count("IDLE (Nb=2)"), 2);
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.1"), "");
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"192.0.2.1", "192.0.2.9"}));
}

TEST_F(ReverseDNSThreaded, FailedLookupStaysQueuedUntilNextPass)
{
    fake.setName("192.0.2.5", "five.example");
    fake.failNext("192.0.2.5");
    TReverseDNS& resolver = makeResolver();
    resolver.GetNameByIP("192.0.2.5");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=0)"));
    // A lookup that throws leaves the address unanswered, so it is returned itself and does not
    // count under ?.
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.5"), "192.0.2.5");

    resolver.GetNameByIP("192.0.2.6"); // a new request starts the pass that tries it again
    ASSERT_TRUE(log.waitFor("SUSP (Nb=2; ?=1)"));
    EXPECT_EQ(resolver.GetNameByIP("192.0.2.5"), "five.example");
}

TEST_F(ReverseDNSThreaded, DestroyingNeverUsedOrIdleResolverIsClean)
{
    makeResolver();
    instance.reset();
    EXPECT_TRUE(log.texts().isEmpty());
    makeResolver().GetNameByIP("192.0.2.1");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=1; ?=1)"));
    instance.reset();
    // IDLE, QUERY, CHECK and SUSP of the one pass; destruction adds none.
    EXPECT_EQ(log.texts().size(), 4);
    EXPECT_EQ(fake.calls().size(), 1u);
}

TEST_F(ReverseDNSThreaded, DestroyingDuringLookupWaitsForItAndStartsNoOther)
{
    // The close wait is longer than patience, so a destructor that returns in time did so because
    // the lookup ended.
    makeResolver(60s);
    fake.hold();
    instance->GetNameByIP("192.0.2.1");
    ASSERT_TRUE(fake.waitInLookup());
    instance->GetNameByIP("192.0.2.2");
    const int textsBefore = log.texts().size();

    // On another thread, since the destructor blocks until the release below. The timeout after
    // 100 ms shows that it does.
    auto destroyed = std::async(std::launch::async, [&] { instance.reset(); });
    EXPECT_EQ(destroyed.wait_for(100ms), std::future_status::timeout);
    fake.release();
    ASSERT_EQ(destroyed.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(fake.calls(), std::vector<std::string>{"192.0.2.1"});
    EXPECT_EQ(log.texts().size(), textsBefore);
}

TEST_F(ReverseDNSThreaded, DestroyingDuringHungLookupGivesUpAfterCloseWait)
{
    const auto watched = fake.watch();
    makeResolver(50ms);
    fake.hold();
    instance->GetNameByIP("192.0.2.1");
    ASSERT_TRUE(fake.waitInLookup());
    const int textsBefore = log.texts().size();

    const auto start = std::chrono::steady_clock::now();
    instance.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    // The thread left behind ends when its lookup returns, and drops the shared state with the lookup.
    fake.release();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline && watched.use_count() > 1)
        std::this_thread::sleep_for(1ms);
    // The one use left is the fake's own pointer.
    EXPECT_EQ(watched.use_count(), 1);
    EXPECT_EQ(log.texts().size(), textsBefore);
}

TEST_F(ReverseDNSThreaded, ManyCallersAndRefreshesAgree)
{
    for (int i = 0; i < 20; ++i)
        if (i % 2 == 0)
            fake.setName("10.0.0." + std::to_string(i), "h" + std::to_string(i));
    TReverseDNS& resolver = makeResolver();
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&resolver, t] {
            // Starting at t, 50 rounds pass over all 20 addresses at least twice.
            for (int round = 0; round < 50; ++round) {
                resolver.GetNameByIP("10.0.0." + std::to_string((round + t) % 20));
                if (round % 10 == 0)
                    resolver.RefreshUnknownDNS();
            }
        });
    for (auto& caller : callers)
        caller.join();
    // One more address after all the others: the pass that ends with 21 lines began after every request.
    resolver.GetNameByIP("10.0.0.200");
    ASSERT_TRUE(log.waitFor("SUSP (Nb=21; ?=11)"));
    for (int i = 0; i < 20; ++i) {
        const std::string address = "10.0.0." + std::to_string(i);
        EXPECT_EQ(resolver.GetNameByIP(address), i % 2 == 0 ? "h" + std::to_string(i) : "") << address;
    }
}

// The function answers true for a non-address. Accepted parts are 0 to 255; the first may not
// begin with 0, and later ones may be zeros alone, up to three as in "000", but not a zero before
// other digits as in "02".
TEST(IPv4Text, CanonicalDottedAddressesOnly)
{
    for (const char* address :
         {"192.168.1.10", "10.0.0.1", "1.00.3.4", "1.2.3.000", "255.255.255.255", "1.0.0.0", "9.99.199.249"})
        EXPECT_FALSE(IsNotIPv4(address)) << address;
    for (const char* other : {"0.1.2.3", "01.2.3.4", "1.02.3.4", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3",
                              ".1.2.3", "1.2.3.", "1234.1.1.1", "1.2.3.0000", "1.2.3.4 ", "", "1.2.3.256",
                              "1.2.3.4a", "a1.2.3.4", "1.2.3.-4", "1.2.3.010", "...."})
        EXPECT_TRUE(IsNotIPv4(other)) << '"' << other << '"';
}

TEST(IPv4Text, ReverseLookupOfLoopbackAndOfNonAddresses)
{
    EXPECT_FALSE(ReverseLookup("127.0.0.1").empty());
    for (const char* other : {"", "localhost", "127.0.0.256", "127.0.0", "127.0.0.1 "})
        EXPECT_EQ(ReverseLookup(other), "") << '"' << other << '"';
}

} // namespace
