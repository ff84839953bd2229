#include "host_fixture.h"
#include "ntfq_notify.h"

namespace {

class NtfqTest : public HostFixture {};

class COUNTING_TARGET : public NTFQ_NOTIFY_TARGET {
public:
    static NTFQ_NOTIFY_MAP_ENTRY s_entries[];
    const NTFQ_NOTIFY_MAP* get_notify_map() const override
    {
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

NTFQ_NOTIFY_MAP_ENTRY COUNTING_TARGET::s_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&COUNTING_TARGET::on_changed)},
    {0, nullptr},
};

TEST_F(NtfqTest, IdsAreStablePerNameAndStartAt0x8000)
{
    const unsigned a = ntfq_get_message("NTFQ_TEST_A");
    const unsigned b = ntfq_get_message("NTFQ_TEST_B");
    EXPECT_GE(a, 0x8000u);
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
        EXPECT_EQ(t.m_calls, 1);
        EXPECT_EQ(t.m_last, 7u);
    }
    // The target unregistered itself: nothing to reach.
    ntfq_broadcast(ntfq_get_message("NTFQ_TEST_CHANGED"), 9);
}

}  // namespace
