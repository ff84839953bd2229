/*
 * Checks how notification ids are handed out by name and how a broadcast finds its handler through
 * the targets' tables. Ids are known only at run time, so the handler rows start with id 0, and a
 * test writes the real id into the row before it sends anything. The handlers count their calls,
 * and the tests compare those counts and the returned flags. The targets are not registered by
 * hand: creating one is enough to be reached, and destroying it ends that.
 */
#include "host_fixture.h"
#include "ntfq_notify.h"

#include <vector>

namespace {

class NtfqTest : public HostFixture {};

class COUNTING_TARGET : public NTFQ_NOTIFY_TARGET {
public:
    // Not const, because the test fills in the id of row 0.
    static NTFQ_NOTIFY_MAP_ENTRY s_entries[];
    const NTFQ_NOTIFY_MAP* get_notify_map() const override
    {
        // Static, so the returned pointer stays valid after the call. The null link means there is
        // no base table to go on to.
        static const NTFQ_NOTIFY_MAP s_map = {nullptr, s_entries};
        return &s_map;
    }
    bool on_changed(unsigned long param, bool)
    {
        m_last = param;
        ++m_calls;
        return true;
    }
    int m_calls = 0;
    unsigned long m_last = 0;
};

// The cast is needed because a pointer to a derived class's member does not convert implicitly to
// one of its base.
NTFQ_NOTIFY_MAP_ENTRY COUNTING_TARGET::s_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&COUNTING_TARGET::on_changed)},
    {0, nullptr},
};

TEST_F(NtfqTest, IdsAreStablePerNameAndStartAt0x8000)
{
    const unsigned a = ntfq_get_message("NTFQ_TEST_A");
    const unsigned b = ntfq_get_message("NTFQ_TEST_B");
    EXPECT_GE(a, 0x8000u);
    // Holds only if no other new name is asked for between the first requests for these two.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(ntfq_get_message("NTFQ_TEST_A"), a);
}

TEST_F(NtfqTest, BroadcastReachesRegisteredTargetsByTheirTable)
{
    COUNTING_TARGET::s_entries[0].msg = ntfq_get_message("NTFQ_TEST_CHANGED");
    {
        COUNTING_TARGET t;
        ntfq_broadcast(ntfq_get_message("NTFQ_TEST_CHANGED"), 7);
        ntfq_broadcast(ntfq_get_message("NTFQ_TEST_OTHER"), 8);
        // Of the values 7 and 8 only 7 was sent under the id in the table.
        EXPECT_EQ(t.m_calls, 1);
        EXPECT_EQ(t.m_last, 7u);
    }
    // The target unregistered itself: nothing to reach.
    ntfq_broadcast(ntfq_get_message("NTFQ_TEST_CHANGED"), 9);
}

// A target whose table only names a base table: the handler there answers.
class BASE_TARGET : public NTFQ_NOTIFY_TARGET {
public:
    static NTFQ_NOTIFY_MAP_ENTRY s_base_entries[];
    static NTFQ_NOTIFY_MAP_ENTRY s_own_entries[];
    static const NTFQ_NOTIFY_MAP* base_map()
    {
        // The link is a function that returns the next table, so the walk goes s_own_entries,
        // s_base_entries, then the host's table.
        static const NTFQ_NOTIFY_MAP s_map = {&BASE_TARGET::host_map, s_base_entries};
        return &s_map;
    }
    static const NTFQ_NOTIFY_MAP* host_map() { return &NTFQ_NOTIFY_TARGET::m_notify_map; }
    const NTFQ_NOTIFY_MAP* get_notify_map() const override
    {
        static const NTFQ_NOTIFY_MAP s_map = {&BASE_TARGET::base_map, s_own_entries};
        return &s_map;
    }
    bool on_base(unsigned long, bool)
    {
        ++m_base_calls;
        return true;
    }
    bool on_own(unsigned long, bool)
    {
        ++m_own_calls;
        return true;
    }
    int m_base_calls = 0;
    int m_own_calls = 0;
};

NTFQ_NOTIFY_MAP_ENTRY BASE_TARGET::s_base_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&BASE_TARGET::on_base)},
    {0, nullptr},
};
NTFQ_NOTIFY_MAP_ENTRY BASE_TARGET::s_own_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&BASE_TARGET::on_own)},
    {0, nullptr},
};

TEST_F(NtfqTest, OwnTableFirstThenTheBaseTablesDownToTheHostsEmptyOne)
{
    BASE_TARGET::s_base_entries[0].msg = ntfq_get_message("NTFQ_TEST_BASE");
    BASE_TARGET::s_own_entries[0].msg = ntfq_get_message("NTFQ_TEST_OWN");
    BASE_TARGET t;
    // Called directly, since the returned flag is under test: the id is not in the own table, so
    // on_base answers.
    EXPECT_TRUE(t.on_ntfq_notify(ntfq_get_message("NTFQ_TEST_BASE"), 0, false));
    ntfq_broadcast(ntfq_get_message("NTFQ_TEST_OWN"));
    // In no table of the chain, so the walk ends with false and neither count moves.
    EXPECT_FALSE(t.on_ntfq_notify(ntfq_get_message("NTFQ_TEST_NOBODY"), 0, false));
    EXPECT_EQ(t.m_base_calls, 1);
    EXPECT_EQ(t.m_own_calls, 1);
    // A plain target has the host's empty table.
    NTFQ_NOTIFY_TARGET plain;
    EXPECT_EQ(plain.get_notify_map(), &NTFQ_NOTIFY_TARGET::m_notify_map);
    EXPECT_FALSE(plain.on_ntfq_notify(ntfq_get_message("NTFQ_TEST_BASE"), 0, false));
}

// A target may take the dispatch over itself.
class OVERRIDING_TARGET : public NTFQ_NOTIFY_TARGET {
public:
    bool on_ntfq_notify(unsigned msg, unsigned long, bool) override
    {
        m_seen.push_back(msg);
        return true;
    }
    std::vector<unsigned> m_seen;
};

TEST_F(NtfqTest, BroadcastsCallTheTargetsOwnDispatch)
{
    // On the heap, so that the test chooses when the target goes: before the last broadcast.
    auto* t = new OVERRIDING_TARGET;
    ntfq_broadcast(ntfq_get_message("NTFQ_TEST_A"));
    ntfq_broadcast(ntfq_get_message("NTFQ_TEST_B"));
    EXPECT_EQ(t->m_seen, (std::vector<unsigned>{ntfq_get_message("NTFQ_TEST_A"), ntfq_get_message("NTFQ_TEST_B")}));
    delete t;
    ntfq_broadcast(ntfq_get_message("NTFQ_TEST_A"));  // gone: under ASan a stale target would show
}

}  // namespace
