#include <gtest/gtest.h>

#include "ConnectionTable.hpp"

namespace qb::server {
namespace {

using Clock = ConnectionTable::Clock;

Clock::time_point at(int seconds) { return Clock::time_point(std::chrono::seconds(seconds)); }

// Admits and adds, the way the server does for each new connection.
ConnectionTable::Admission open(ConnectionTable& table, ConnectionTable::Id id, const std::string& address,
                                int seconds) {
    ConnectionTable::Admission admission = table.admit(address, at(seconds));
    if (admission.accepted) table.add(id, address, at(seconds));
    return admission;
}

TEST(ConnectionTable, AtTheLimitShedsWhoWaitedLongestForAHead) {
    ConnectionTable table(3, 3, std::chrono::seconds(0));
    open(table, 1, "10.0.0.1", 0);
    open(table, 2, "10.0.0.2", 1);
    open(table, 3, "10.0.0.3", 2);
    table.headArrived(1);  // busy: never shed, though the oldest

    ConnectionTable::Admission fourth = open(table, 4, "10.0.0.4", 3);
    EXPECT_TRUE(fourth.accepted);
    EXPECT_EQ(fourth.shed, 2u);
    EXPECT_EQ(table.size(), 3u);

    // Answered and kept alive at 4 s: it now waits for its next head from then on.
    table.waiting(1, at(4));
    EXPECT_EQ(open(table, 5, "10.0.0.5", 5).shed, 3u);
    EXPECT_EQ(open(table, 6, "10.0.0.6", 6).shed, 4u);
    EXPECT_EQ(open(table, 7, "10.0.0.7", 7).shed, 1u);
}

TEST(ConnectionTable, RefusesANewcomerOnlyWhenEveryConnectionIsBusy) {
    ConnectionTable table(2, 2, std::chrono::seconds(0));
    open(table, 1, "10.0.0.1", 0);
    open(table, 2, "10.0.0.2", 0);
    table.headArrived(1);
    table.headArrived(2);

    ConnectionTable::Admission refused = open(table, 3, "10.0.0.3", 1);
    EXPECT_FALSE(refused.accepted);
    EXPECT_FALSE(refused.shed);
    EXPECT_EQ(table.size(), 2u);

    table.remove(2);
    EXPECT_TRUE(open(table, 3, "10.0.0.3", 2).accepted);
}

TEST(ConnectionTable, AFullAddressGivesUpItsOwnAndNoOtherAddresss) {
    ConnectionTable table(10, 2, std::chrono::seconds(0));
    open(table, 1, "10.0.0.9", 0);  // older than the address's own, yet not its to give up
    open(table, 2, "10.0.0.1", 1);
    open(table, 3, "10.0.0.1", 2);

    ConnectionTable::Admission third = open(table, 4, "10.0.0.1", 3);
    EXPECT_TRUE(third.accepted);
    EXPECT_EQ(third.shed, 2u);
    EXPECT_EQ(table.fromAddress("10.0.0.1"), 2u);
    EXPECT_EQ(table.fromAddress("10.0.0.9"), 1u);

    // Every connection of the address busy: refused, however much room the server has.
    table.headArrived(3);
    table.headArrived(4);
    EXPECT_FALSE(open(table, 5, "10.0.0.1", 4).accepted);
    EXPECT_TRUE(open(table, 6, "10.0.0.2", 4).accepted);
}

TEST(ConnectionTable, ShedsPartHeadsFirstAndSparesNewcomersInTheirGrace) {
    ConnectionTable table(3, 3, std::chrono::seconds(2));
    open(table, 1, "10.0.0.1", 0);  // idle: nothing of a head yet
    open(table, 2, "10.0.0.2", 9);
    table.headStarted(2);           // trickling: shed first, though the youngest and in its grace
    open(table, 3, "10.0.0.3", 9);  // sent nothing and still in its grace

    EXPECT_EQ(open(table, 4, "10.0.0.4", 10).shed, 2u);
    EXPECT_EQ(open(table, 5, "10.0.0.5", 10).shed, 1u);
    // Left: 3, 4 and 5, none of them waiting for 2 s yet: the newcomer is refused.
    EXPECT_FALSE(open(table, 6, "10.0.0.6", 10).accepted);
    EXPECT_EQ(open(table, 7, "10.0.0.7", 11).shed, 3u);

    // Kept alive: back to idle, whatever it sent before.
    table.headStarted(4);
    table.headArrived(4);
    table.waiting(4, at(11));
    table.headStarted(5);
    EXPECT_EQ(open(table, 8, "10.0.0.8", 14).shed, 5u);
    EXPECT_EQ(open(table, 9, "10.0.0.9", 14).shed, 4u);  // as old as 7: the earlier goes
}

// Under pressure an answered keep-alive connection gives way at once, however recently it was
// answered, and an address at its own limit gives up its oldest waiting connection even when that
// one has only just arrived; only a stranger's newcomer keeps its grace.
TEST(ConnectionTable, KeptAliveConnectionsHaveNoGraceAndAFullAddressAlwaysMakesRoom) {
    struct Case {
        const char* what;
        unsigned connections, perAddress;
        std::vector<std::pair<ConnectionTable::Id, const char*>> open;  // at 0 s, in order
        std::vector<ConnectionTable::Id> answered;                      // then kept alive at 5 s
        const char* newcomer;                                           // at 5 s
        std::optional<ConnectionTable::Id> shed;
        bool accepted;
    };
    const std::vector<Case> cases = {
            {"answered just now, by another address",
             2,
             2,
             {{1, "10.0.0.1"}, {2, "10.0.0.2"}},
             {2},
             "10.0.0.3",
             2,
             true},
            {"the full address's oldest, not yet answered",
             10,
             2,
             {{1, "10.0.0.1"}, {2, "10.0.0.1"}},
             {1},
             "10.0.0.1",
             2,
             true},
            {"a full address of newcomers",
             10,
             2,
             {{1, "10.0.0.1"}, {2, "10.0.0.1"}},
             {},
             "10.0.0.1",
             std::nullopt,
             true},
            {"a full table of a stranger's newcomers",
             2,
             2,
             {{1, "10.0.0.1"}, {2, "10.0.0.1"}},
             {},
             "10.0.0.2",
             std::nullopt,
             false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionTable table(c.connections, c.perAddress, std::chrono::seconds(60));
        for (const auto& [id, address] : c.open) open(table, id, address, 0);
        for (ConnectionTable::Id id : c.answered) {
            table.headArrived(id);
            table.waiting(id, at(5));
        }
        ConnectionTable::Admission admission = open(table, 99, c.newcomer, 5);
        EXPECT_EQ(admission.accepted, c.accepted);
        if (c.shed) EXPECT_EQ(admission.shed, c.shed);
        if (!c.shed && c.accepted) EXPECT_EQ(admission.shed, 1u) << "the oldest of the address's own";
        if (!c.accepted) EXPECT_FALSE(admission.shed);
    }
}

TEST(ConnectionTable, ForgetsRemovedConnectionsAndUnknownIds) {
    ConnectionTable table(1, 1, std::chrono::seconds(0));
    open(table, 1, "10.0.0.1", 0);
    table.remove(1);
    table.remove(1);
    table.headArrived(99);
    table.waiting(99, at(1));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.fromAddress("10.0.0.1"), 0u);
    ConnectionTable::Admission again = open(table, 2, "10.0.0.1", 2);
    EXPECT_TRUE(again.accepted);
    EXPECT_FALSE(again.shed);
}

}  // namespace
}  // namespace qb::server
