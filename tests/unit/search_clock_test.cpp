// The search clock: when a counted node reads the clock, what terminate() does
// before and past the deadline, and the searches giving up from inside.
#include <ctime>

#include "search_support.h"

namespace {

// Counts one node with the deadline passed; whether that stopped the search.
bool node_stops_search(std::uint64_t count_before) {
    // clock_test() counts the node itself before testing, so the count it judges is count_before +
    // 1.
    nodes = count_before;
    done = 0;
    try {
        clock_test();
    } catch (const search_timeout&) {
        EXPECT_EQ(done, 1);
        return true;
    }
    EXPECT_EQ(done, 0);
    return false;
}

TEST(SearchClock, TheClockIsReadOnlyWhileBit12OfTheCountIsSet) {
    mode = MODE_COMMAND_LOOP;
    // The deadline is already past, so each read of the clock must throw and a quiet return proves
    // that it was not read.
    stop_time = getTime() - 5;
    struct count_case {
        std::uint64_t count;  // the count the node reaches
        bool reads;
    };
    // Bit 12 is worth 4096: it is set from 4096 to 8191, clear from 8192 to 12287, and set again
    // from 12288, which is 8192 + 4096.
    const count_case cases[] = {
        {1, false},      {4095, false},   {4096, true},    {4097, true},  {8191, true},
        {8192, false},   {12287, false},  {12288, true},   {16383, true}, {16384, false},
        // The count is 64-bit: it never wraps back below 4096.
        {(std::uint64_t{1} << 32) + 4096, true},
        {(std::uint64_t{1} << 32) + 1, false},
        {(std::uint64_t{1} << 40) + 4096 + 17, true},
    };
    for (const count_case& c : cases) {
        EXPECT_EQ(node_stops_search(c.count - 1), c.reads) << "count " << c.count;
        EXPECT_EQ(nodes, c.count);
    }
}

TEST(SearchClock, OtherDriversNeverReadTheClock) {
    stop_time = getTime() - 5;
    for (const std::int16_t driver : {MODE_NONE, MODE_PERFT, MODE_BENCHMARK}) {
        mode = driver;
        // These counts all have bit 12 set, so only the mode can keep the clock from being read.
        for (const std::uint64_t count : {4096u, 5000u, 8191u})
            EXPECT_FALSE(node_stops_search(count - 1)) << "mode " << driver << " count " << count;
    }
}

TEST(SearchClock, TerminateBeforeTheDeadlineChangesNothing) {
    stop_time = getTime() + 1000;
    done = 0;
    nodes = 4100;
    EXPECT_NO_THROW(terminate());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(nodes, 4100u);
}

TEST(SearchClock, TerminateAtOrPastTheDeadlineStopsTheSearch) {
    // Offset 0 holds even if the second turns over before the call, since the deadline is then
    // past instead of just reached.
    for (const std::int64_t offset : {0, -1, -100000}) {
        stop_time = getTime() + offset;
        done = 0;
        EXPECT_THROW(terminate(), search_timeout) << "offset " << offset;
        EXPECT_EQ(done, 1);
    }
}

TEST(SearchClock, GetTimeIsTheCalendarTimeInSeconds) {
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t now = getTime();
    EXPECT_GE(now, before);
    // The slack allows for the second turning over between the two reads.
    EXPECT_LE(now, before + 2);
}

class SearchGivesUp : public testing::Test {
protected:
    void SetUp() override {
        load_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        mode = MODE_COMMAND_LOOP;
        // With the deadline behind it, a search stops at its first clock read, so each test picks
        // that node through the starting count.
        stop_time = getTime() - 1;
        done = 0;
    }
};

TEST_F(SearchGivesUp, BothSearchesCountAndTestTheClock) {
    // The first node counted makes 4096 and reads the clock at once, before a move is made, which
    // is why ply is still 0 at the end.
    nodes = 4095;
    EXPECT_THROW(NegaMaxQuiescent(-ROOT_BOUND, ROOT_BOUND), search_timeout);
    EXPECT_EQ(done, 1);
    // Cleared so that the next check cannot pass on the flag left by the search before.
    done = 0;
    nodes = 4095;
    EXPECT_THROW(NegaMax(3, -ROOT_BOUND, ROOT_BOUND), search_timeout);
    EXPECT_EQ(done, 1);
    done = 0;
    nodes = 4095;
    EXPECT_THROW(NegaMax(0, -ROOT_BOUND, ROOT_BOUND), search_timeout) << "through the capture search";
    EXPECT_EQ(ply, 0);
}

TEST_F(SearchGivesUp, MovesStillMadeCanBeTakenBackOneByOne) {
    const std::string before = position_signature();
    // Starting from 4056, the fortieth node brings the count to 4096.
    nodes = 4096 - 40;  // the clock is read some way into the tree
    bool stopped = false;
    try {
        NegaMax(4, -ROOT_BOUND, ROOT_BOUND);
    } catch (const search_timeout&) {
        stopped = true;
    }
    ASSERT_TRUE(stopped);
    EXPECT_EQ(nodes, 4096u);
    EXPECT_GT(ply, 0) << "the search stopped below the root";
    // The exception skips the take-backs, so both counters still hold the moves on the path from
    // the root.
    EXPECT_EQ(hply, ply);
    while (ply > 0) take_back();
    EXPECT_EQ(position_signature(), before);
    check_position_invariants();
}

}  // namespace
