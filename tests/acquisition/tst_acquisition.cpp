// The editor manager's acquisition: status words and events, the acquiring predicate, the
// waves the view paints, run requests with and without a matching device, offload, the log
// attached to the view, and the questions the panes ask about the device and the compile.

#include "acq_fixture.h"
#include "ruru_number.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Records the events a receiver sends, without deleting anything.
class EVENT_SINK : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != RURU_UPDATE_STATE_EVENT::TYPE)
            return QObject::event(e);
        auto* update = static_cast<RURU_UPDATE_STATE_EVENT*>(e);
        m_words.push_back(update->get_state());
        m_senders.push_back(update->get_sender());
        return true;
    }
    std::vector<int> m_words;
    std::vector<RURU_CONTROL_CMD_ELA_INT*> m_senders;
};

int count_messages(const char* kind)
{
    const auto& list = host_test::messages();
    return int(std::count_if(list.begin(), list.end(), [kind](const host_test::MESSAGE_RECORD& m) { return m.kind == kind; }));
}

int count_traced(const std::string& text)
{
    const auto& trace = host_test::trace();
    return int(std::count(trace.begin(), trace.end(), text));
}

bool traced(const std::string& text)
{
    const auto& trace = host_test::trace();
    return std::find(trace.begin(), trace.end(), text) != trace.end();
}

}  // namespace

class AcquisitionTest : public AcqFixture {
protected:
    // Two logging instances on the device: instance 0 triggers on a rising count[0],
    // instance 1 (no conditions) at once.
    void program_two_logging_instances()
    {
        manager()->set_logging(true);
        ASSERT_TRUE(manager()->add_instance());
        add_nodes({"count[0]"}, 0);
        add_nodes({"count[1]"}, 1);
        set_condition("count[0]", SDR_COND_RISING_EDGE, 0, 0);
        host_test::acq().program(session());
    }
};

// ---- status words ----------------------------------------------------------------------------

TEST_F(AcquisitionTest, HostStatusBecomesAStatusWordSentAtOnce)
{
    struct Case {
        int status;
        int word;
        bool keeps_log;
    };
    const Case cases[] = {
        {0, 0x800000, false},   {1, 0x2000, false},    {2, 0x8000, false},    {3, 0x2008000, false},
        {4, 0x4000, false},     {5, 0x2004000, false}, {6, 0x10000, false},   {7, 0x2010000, false},
        {8, 0x20000, false},    {9, 0x2020000, false}, {10, 0x400000, true},  {11, 0x2400000, true},
        {12, 0x40000, false},   {13, 0x2040000, false}, {14, 0x200000, false}, {15, 0x1000000, false},
        {16, 0x80000, false},   {17, 0, false},        {100, 0, false},       {-1, 0, false},
    };
    EVENT_SINK sink;
    RURU_CONTROL_CMD_ELA_INT receiver(&sink, 3);
    auto* log = reinterpret_cast<SDR_DATA_LOG*>(std::uintptr_t(0x1000));  // only carried, never read
    int code = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SDR_DATA_LOG* before = receiver.get_data_log();
        receiver.update_acquisition_status(static_cast<CHI_CONTROL_ELA_INT::ELA_STATUS>(c.status), ++code, log);
        ASSERT_FALSE(sink.m_words.empty());  // delivered inside the call
        EXPECT_EQ(sink.m_words.back(), c.word);
        EXPECT_EQ(sink.m_senders.back(), &receiver);
        EXPECT_EQ(receiver.get_code(), code);
        EXPECT_EQ(receiver.get_data_log(), c.keeps_log ? log : before);
        EXPECT_EQ(receiver.get_instance(), 3);
        if (c.keeps_log)
            log = reinterpret_cast<SDR_DATA_LOG*>(std::uintptr_t(log) + 0x10);
    }
    EXPECT_EQ(sink.m_words.size(), sizeof cases / sizeof cases[0]);

    // Without a receiving object nothing is sent, but the report is kept.
    RURU_CONTROL_CMD_ELA_INT orphan(nullptr, 0);
    orphan.update_acquisition_status(CHI_CONTROL_ELA_INT::ELA_ERROR, 4, nullptr);
    EXPECT_EQ(orphan.get_code(), 4);
}

TEST_F(AcquisitionTest, InstanceAcquiresUnlessIdleEndedOrFailed)
{
    struct Case {
        int word;
        int stored;
        bool acquiring;
    };
    const Case cases[] = {
        {0, 0, false},
        {0x40000, 0x40000, false},
        {0x80000, 0x80000, false},
        {0x2040000, 0x40000, false},  // the power-up flag is not stored
        {0x800000, 0x800000, true},
        {0x2000, 0x2000, true},
        {0x200000, 0x200000, true},
        {0x1000000, 0x1000000, true},
        {0x1fff, 0, false},           // bits below 13 are not status
        {0x2400000, 0x400000, true},
    };
    ASSERT_TRUE(manager()->add_instance());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        manager()->set_instance_acq_state(1, c.word);
        EXPECT_EQ(manager()->get_instance_acq_state(1), c.stored);
        EXPECT_EQ(manager()->is_instance_acquiring(1), c.acquiring);
        EXPECT_EQ(manager()->is_any_instance_acquiring(), c.acquiring);
        EXPECT_FALSE(manager()->is_instance_acquiring(0));
    }
    // -1 is the current instance.
    manager()->set_instance(1);
    EXPECT_TRUE(manager()->is_instance_acquiring(-1));
    manager()->set_instance_acq_state(-1, 0x40000);
    EXPECT_FALSE(manager()->is_instance_acquiring(1));
}

TEST_F(AcquisitionTest, StatusWordsCoverEveryInstanceOfTheSetup)
{
    for (int i = 1; i < 201; ++i)
        ASSERT_TRUE(manager()->add_instance()) << i;
    ASSERT_EQ(manager()->get_num_instances(), 201);
    for (int instance : {127, 128, 200}) {
        SCOPED_TRACE(instance);
        manager()->set_instance_acq_state(instance, 0x800000);
        EXPECT_EQ(manager()->get_instance_acq_state(instance), 0x800000);
        EXPECT_TRUE(manager()->is_instance_acquiring(instance));
        EXPECT_TRUE(manager()->is_any_instance_acquiring());
        manager()->set_instance_acq_state(instance, 0x40000);
        EXPECT_FALSE(manager()->is_any_instance_acquiring());
    }
    // No slot beyond the setup's instances (nor below the first 128).
    for (int instance : {201, 1000, -2}) {
        SCOPED_TRACE(instance);
        host_test::expect_internal_error("instance >= 0 && instance < slot_count");
        manager()->set_instance_acq_state(instance, 0x800000);
        EXPECT_EQ(manager()->get_instance_acq_state(instance), RURU_TX_MANAGER::IDLE_STATUS);
        EXPECT_FALSE(manager()->is_instance_acquiring(instance));
    }
    EXPECT_FALSE(manager()->is_any_instance_acquiring());

    // Without an open setup nothing acquires.
    manager()->close_document();
    EXPECT_FALSE(manager()->is_instance_acquiring(0));
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
}

TEST_F(AcquisitionTest, InstanceBeyondTheFirst128AcquiresToItsEnd)
{
    manager()->set_logging(true);
    for (int i = 1; i < 201; ++i)
        ASSERT_TRUE(manager()->add_instance()) << i;
    add_nodes({"count[0]", "count[1]"}, 200);
    set_condition("count[0]", SDR_COND_RISING_EDGE, 0, 200);
    host_test::acq().program(session());
    auto params = request({200});
    manager()->run(&params);
    ASSERT_EQ(host_test::acq().running(), 1);
    // Its status word is kept while it runs...
    host_test::acq().step(2);
    EXPECT_TRUE(manager()->is_instance_acquiring(200));
    EXPECT_FALSE(manager()->is_instance_acquiring(199));
    host_test::acq().run_until_idle();
    EXPECT_EQ(m_pane->words(), (std::vector<int>{0x800000, 0x4000, 0x2000, 0x8000, 0x10000, 0x20000, 0x400000,
                                                 0x40000}));
    for (const auto& e : m_pane->m_events)
        EXPECT_EQ(e.instance, 200);
    // ...and the capture comes back with its data.
    EXPECT_FALSE(manager()->is_instance_acquiring(200));
    SDR_DATA_LOG* log = m_pane->m_events[6].log;
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log, session()->get_log_at(200, false));
    EXPECT_EQ(log->get_sample_depth(), 128);
}

TEST_F(AcquisitionTest, WaveWindowsOfOneNode)
{
    add_nodes({"count[0]", "count[1]", "no_such_node"});
    signal_set()->set_node_signal_inverted(1, true);
    // count[0] and count[1] over 8 samples; no_such_node is not in the log.
    make_log(8, {{"count[0]", {1, 0, 1, 1, 0, 0, 1, 0}}, {"count[1]", {0, 0, 0, 1, 1, 1, 1, 0}}});
    struct Case {
        const char* name;
        int node;
        int sample;
        bool ok;
        bool values[3];
    };
    const Case cases[] = {
        {"first", 0, 0, true, {true, true, false}},
        {"middle", 0, 3, true, {true, true, false}},
        {"last", 0, 7, true, {true, false, false}},
        {"past the end", 0, 8, false, {false, false, false}},
        {"far past the end", 0, 1000, false, {false, false, false}},
        {"before the data", 0, -2, false, {false, false, false}},
        {"inverted node", 1, 4, true, {false, false, false}},
        {"inverted node, first", 1, 0, true, {true, true, true}},
        {"unconnected node", 2, 3, false, {true, true, true}},  // untouched
        {"no such row", 3, 3, false, {true, true, true}},
        {"negative row", -1, 3, false, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool out[3] = {true, true, true};
        EXPECT_EQ(manager()->get_wave(c.node, out, c.sample, true, -1), c.ok);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.values[i]) << i;
    }
    bool whole[9] = {};
    whole[8] = true;  // nothing is written past the depth
    ASSERT_TRUE(manager()->get_wave(1, whole, -1, true, 0));
    const bool expected[9] = {true, true, true, false, false, false, false, true, true};
    EXPECT_TRUE(std::equal(whole, whole + 9, expected));
}

TEST_F(AcquisitionTest, WaveOfALogOfOneSampleStaysInIt)
{
    add_nodes({"count[0]"});
    make_log(1, {{"count[0]", {1}}});
    bool out[3] = {};
    ASSERT_TRUE(manager()->get_wave(0, out, 0, true, -1));
    EXPECT_TRUE(out[0] && out[1] && out[2]);
    bool mask[3] = {};
    ASSERT_TRUE(manager()->get_wave_mask(mask, 0, true, -1));
    EXPECT_TRUE(mask[0] && mask[1] && mask[2]);
}

TEST_F(AcquisitionTest, WaveMaskFollowsSampleValidity)
{
    add_nodes({"count[0]"});
    SDR_DATA_LOG* log = make_log(6, {{"count[0]", {0, 0, 0, 0, 0, 0}}});
    log->set_sample_valid(2, false);
    struct Case {
        int sample;
        bool ok;
        bool values[3];
    };
    const Case cases[] = {
        {0, true, {true, true, true}},
        {2, true, {true, false, true}},
        {3, true, {false, true, true}},
        {5, true, {true, true, true}},
        {6, false, {false, false, false}},
        {-3, false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        bool out[3] = {};
        EXPECT_EQ(manager()->get_wave_mask(out, c.sample, true, -1), c.ok);
        EXPECT_TRUE(std::equal(out, out + 3, c.values));
    }
    bool whole[6] = {};
    ASSERT_TRUE(manager()->get_wave_mask(whole, -1, true, -1));
    EXPECT_FALSE(whole[2]);
    EXPECT_TRUE(whole[1] && whole[3]);

    // No data: a log still acquiring, or none.
    log->set_acquiring_data(true);
    EXPECT_FALSE(manager()->get_wave_mask(whole, -1, true, -1));
    EXPECT_FALSE(manager()->get_wave(0, whole, -1, true, -1));
    EXPECT_TRUE(manager()->is_acquiring_data());
    log->set_acquiring_data(false);
    EXPECT_FALSE(manager()->is_acquiring_data());
}

// ---- runs on the demo design ---------------------------------------------------------------

TEST_F(AcquisitionTest, RunCapturesTheDesignAroundTheFirstMatchingSample)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, SDR_DATA_TRIGGER_CONDITION>> conditions;
        int trigger_cycle;
    };
    // count[15:0] counts cycles from 0; data[3:0] cycles through 0x1 0x3 0x7 0xF.
    const Case cases[] = {
        {"rising edge on a counter bit", {{"count[0]", SDR_COND_RISING_EDGE}}, 65},
        {"pattern 0x7 on a bus",
         {{"data[3]", SDR_COND_LOW}, {"data[2]", SDR_COND_HIGH}, {"data[1]", SDR_COND_HIGH}, {"data[0]", SDR_COND_HIGH}},
         66},
    };
    // Other drivers ride along: the clock itself, a constant and a one-hot state register of
    // ctrl|state, which stays IDLE 4, LOAD 1, RUN 8 and DONE 2 cycles in turn.
    const char* const nodes[] = {"count[0]", "count[1]", "count[2]", "count[3]", "count[4]",
                                 "data[0]",  "data[1]",  "data[2]",  "data[3]",  "clk",
                                 "rst_n",    "ctrl|state.RUN"};
    const int pattern[] = {0x1, 0x3, 0x7, 0xF};
    auto expected_bit = [&](int row, int t) {
        if (row < 5)
            return (t >> row) & 1;
        if (row < 9)
            return (pattern[t % 4] >> (row - 5)) & 1;
        if (row == 9)
            return t & 1;
        if (row == 10)
            return 1;
        return int(t % 15 >= 5 && t % 15 < 13);
    };
    add_nodes({"count[0]", "count[1]", "count[2]", "count[3]", "count[4]", "data[0]", "data[1]", "data[2]", "data[3]",
               "clk", "rst_n", "ctrl|state.RUN"});
    host_test::acq().program(session());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int row = 0; row < trigger()->get_node_count(); ++row)
            trigger()->set_trigger_condition(row, 0, SDR_COND_DONT_CARE);
        for (const auto& term : c.conditions)
            set_condition(term.first, term.second);
        host_test::acq().program(session());
        m_pane->m_events.clear();
        auto params = request({0});
        manager()->run(&params);
        ASSERT_EQ(host_test::acq().running(), 1);
        EXPECT_EQ(params[0].log, session()->get_log_at(0, false));
        host_test::acq().run_until_idle();
        EXPECT_EQ(m_pane->words(), (std::vector<int>{0x800000, 0x4000, 0x2000, 0x8000, 0x10000, 0x20000,
                                                     0x400000, 0x40000}));
        EXPECT_FALSE(manager()->is_instance_acquiring(0));

        // The log attached to the view holds the design's values around the trigger.
        SDR_DATA_LOG* log = m_pane->m_events[6].log;
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(manager()->get_log(), std::string(log->get_name()));
        const int depth = 128;
        const int pre = 64;
        ASSERT_EQ(log->get_sample_depth(), depth);
        EXPECT_EQ(log->get_data_trigger_position(), pre);
        EXPECT_TRUE(manager()->is_stopped_at_trigger());
        for (int row = 0; row < 12; ++row) {
            SCOPED_TRACE(nodes[row]);
            bool wave[depth] = {};
            ASSERT_TRUE(manager()->get_wave(row, wave, -1, true, -1));
            for (int s = 0; s < depth; ++s) {
                const int t = c.trigger_cycle - pre + s;
                ASSERT_EQ(wave[s], expected_bit(row, t) == 1) << "sample " << s;
            }
        }
        // The trigger sample meets the conditions, and none of the samples searched before it.
        auto meets = [&](int s) {
            bool ok = true;
            for (const auto& term : c.conditions) {
                const int row = signal_set()->find_node(term.first);
                bool w[3] = {};
                manager()->get_wave(row, w, s, true, -1);
                switch (term.second) {
                case SDR_COND_RISING_EDGE: ok = ok && !w[0] && w[1]; break;
                case SDR_COND_HIGH: ok = ok && w[1]; break;
                case SDR_COND_LOW: ok = ok && !w[1]; break;
                default: break;
                }
            }
            return ok;
        };
        EXPECT_TRUE(meets(pre));
        for (int s = pre - (c.trigger_cycle - pre); s < pre; ++s)
            EXPECT_FALSE(meets(s)) << s;
    }
}

// Run gives the device the conditions of its own rows, set after the programming (no compile):
// the n-th row of a node takes those of the setup's n-th row of it, and a group row gives
// nothing to the node whose name it bears. The capture triggers at the first cycle from the
// search's start (64) where every node row's condition holds, worked out here on the design's
// count[15:0], which counts cycles from 0.
TEST_F(AcquisitionTest, RunGivesEachRowOfANodeItsOwnConditionAndNoneOfAGroupsNamesake)
{
    struct ROW {
        const char* name;
        SDR_DATA_TRIGGER_CONDITION condition;
        bool group = false;  // a group row of the next row alone, named `name`
    };
    struct CASE {
        const char* what;
        std::vector<ROW> rows;
    };
    const CASE cases[] = {
        {"count[0] in two rows: Don't Care, then High",
         {{"count[0]", SDR_COND_DONT_CARE}, {"count[1]", SDR_COND_DONT_CARE}, {"count[0]", SDR_COND_HIGH}}},
        {"count[0] in two rows: High, then Don't Care",
         {{"count[0]", SDR_COND_HIGH}, {"count[1]", SDR_COND_DONT_CARE}, {"count[0]", SDR_COND_DONT_CARE}}},
        {"count[2] in two rows: Don't Care, then Rising Edge; count[0] Low",
         {{"count[2]", SDR_COND_DONT_CARE}, {"count[0]", SDR_COND_LOW}, {"count[2]", SDR_COND_RISING_EDGE}}},
        {"a group named count[0], High, above the node count[0], Low",
         {{"count[0]", SDR_COND_HIGH, true}, {"count[1]", SDR_COND_DONT_CARE}, {"count[0]", SDR_COND_LOW}}},
        {"a group named count[0], Low, above the node count[0], Rising Edge",
         {{"count[0]", SDR_COND_LOW, true}, {"count[1]", SDR_COND_DONT_CARE}, {"count[0]", SDR_COND_RISING_EDGE}}},
    };
    const auto bit_of = [](const std::string& name, long t) {
        const int bit = std::stoi(name.substr(name.find('[') + 1));
        return int((t >> bit) & 1);
    };
    const auto meets = [](SDR_DATA_TRIGGER_CONDITION condition, int before, int now) {
        switch (condition) {
        case SDR_COND_LOW: return now == 0;
        case SDR_COND_HIGH: return now == 1;
        case SDR_COND_RISING_EDGE: return before == 0 && now == 1;
        case SDR_COND_DONT_CARE: return true;
        default: ADD_FAILURE() << "no model of condition " << condition; return false;
        }
    };
    const int depth = 128;
    const int pre = 64;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        if (trigger()->get_node_count() > 0)
            ASSERT_GT(trigger()->delete_node(0, trigger()->get_node_count() - 1), 0);
        signal_set()->set_clock_name("clk", false);
        std::vector<int> groups;
        for (const ROW& r : c.rows) {
            if (r.group) {
                groups.push_back(trigger()->get_node_count());
                continue;
            }
            ASSERT_GE(trigger()->insert(r.name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, true), 0) << r.name;
        }
        for (int g : groups) {
            ASSERT_TRUE(trigger()->group_node(g, g, 0));
            ASSERT_TRUE(trigger()->set_group_node_name(g, c.rows[std::size_t(g)].name));
        }
        ASSERT_EQ(trigger()->get_node_count(), int(c.rows.size()));
        host_test::acq().program(session());
        const unsigned programmed = host_test::acq().programmed_crc(instance());

        // The conditions: runtime settings, which the device takes at Run.
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            ASSERT_STREQ(trigger()->get_node_name(int(row)), c.rows[row].name);
            ASSERT_TRUE(trigger()->set_trigger_condition(int(row), 0, c.rows[row].condition));
        }
        ASSERT_EQ(trigger()->get_data_trigger()->get_crc_value(false), programmed) << "no compile needed";

        long expected = pre;
        const auto holds = [&](long t) {
            bool all = true;
            for (const ROW& r : c.rows)
                if (!r.group)
                    all = all && meets(r.condition, bit_of(r.name, t - 1), bit_of(r.name, t));
            return all;
        };
        while (!holds(expected))
            ++expected;

        m_pane->m_events.clear();
        auto params = request({0});
        manager()->run(&params);
        host_test::acq().run_until_idle();
        ASSERT_EQ(m_pane->words().back(), 0x40000);
        SDR_DATA_LOG* log = session()->get_log_at(0, false);
        ASSERT_EQ(log->get_sample_depth(), depth);
        ASSERT_EQ(log->get_data_trigger_position(), pre);
        for (const char* wire : {"count[0]", "count[1]", "count[2]"}) {
            if (signal_set()->find_node(wire) < 0)
                continue;
            for (int s = 0; s < depth; ++s)
                ASSERT_EQ(log->get_wire_bit(wire, s), bit_of(wire, expected - pre + s))
                    << wire << " at sample " << s << ": the trigger expected at cycle " << expected;
        }
    }
}

TEST_F(AcquisitionTest, RunTriggersOnAValueWrittenIntoABus)
{
    // The bus data[3:0] cycles through 0x1 0x3 0x7 0xF; its value 7 is written as the user
    // types it into the bus row, and becomes the basic conditions of its members.
    const char* const members[] = {"data[3]", "data[2]", "data[1]", "data[0]"};
    const int pattern[] = {0x1, 0x3, 0x7, 0xF};
    add_nodes({"data[3]", "data[2]", "data[1]", "data[0]"});
    ASSERT_TRUE(trigger()->group_node(0, 3, 0));
    ASSERT_TRUE(signal_set()->group_node(0, 3, 0));
    ASSERT_TRUE(trigger()->set_node_group_display_type(0, SDR_GTYPE_HEXADECIMAL));
    const QString text = QStringLiteral("7");
    manager()->begin_action(0);
    ASSERT_TRUE(RURU_NUMBER(text).set_string(manager(), 0, 0, 0));
    manager()->end_action(RURU_CHECK_IF_POWERUP, 0);
    const SDR_DATA_TRIGGER_CONDITION expected[] = {SDR_COND_LOW, SDR_COND_HIGH, SDR_COND_HIGH, SDR_COND_HIGH};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(trigger()->get_trigger_condition(1 + i, 0), expected[i]) << members[i];

    host_test::acq().program(session());
    auto params = request({0});
    manager()->run(&params);
    host_test::acq().run_until_idle();
    ASSERT_EQ(m_pane->words().back(), 0x40000);
    ASSERT_TRUE(manager()->is_stopped_at_trigger());

    // The bus value at each sample, from the waves of its members in the view's data list.
    const int depth = 128;
    const int pre = 64;
    std::vector<int> value(depth, 0);
    for (int i = 0; i < 4; ++i) {
        const int row = 1 + i;  // the group row comes first, named after its first member
        ASSERT_EQ(signal_set()->get_node_name(row), std::string(members[i]));
        bool wave[depth] = {};
        ASSERT_TRUE(manager()->get_wave(row, wave, -1, true, -1));
        for (int s = 0; s < depth; ++s)
            value[std::size_t(s)] |= int(wave[s]) << (3 - i);
    }
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_EQ(log->get_sample_depth(), depth);
    ASSERT_EQ(log->get_data_trigger_position(), pre);
    // The search starts once the pre-trigger samples are there, at cycle 64 (value 0x1); the
    // first 7 after it is at cycle 66.
    const int trigger_cycle = 66;
    for (int s = 0; s < depth; ++s)
        ASSERT_EQ(value[std::size_t(s)], pattern[(trigger_cycle - pre + s) % 4]) << "sample " << s;
    EXPECT_EQ(value[pre], 0x7);
    bool none[3] = {};
    EXPECT_FALSE(manager()->get_wave(0, none, pre, true, -1));  // the group row has no wire of its own
    for (int s = pre - (trigger_cycle - pre); s < pre; ++s)
        EXPECT_NE(value[std::size_t(s)], 0x7) << s;
}

TEST_F(AcquisitionTest, ReceiversAreNeverUsedAfterTheirFinalStatus)
{
    ASSERT_NO_FATAL_FAILURE(program_two_logging_instances());
    // Both run repeatedly until stopped, at different stages: instance 1 (no conditions,
    // triggered at once) while its first pass offloads, instance 0 in a later pass.
    auto params = request({0, 1}, true);
    manager()->run(&params);
    ASSERT_EQ(params.size(), 2u);
    host_test::acq().step(3);
    EXPECT_TRUE(manager()->is_instance_acquiring(0));
    EXPECT_TRUE(manager()->is_instance_acquiring(1));
    manager()->stop(1);
    host_test::acq().step(9);
    manager()->stop(0);
    host_test::acq().run_until_idle();
    EXPECT_TRUE(m_pane->m_live.empty());
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
    EXPECT_EQ(manager()->get_instance_acq_state(0), 0x40000);
    EXPECT_EQ(manager()->get_instance_acq_state(1), 0x40000);
}

TEST_F(AcquisitionTest, ReceiversOfAClosedPaneEndThemselvesSilently)
{
    ASSERT_NO_FATAL_FAILURE(program_two_logging_instances());
    auto params = request({0, 1}, true);
    manager()->run(&params);
    host_test::acq().step(4);
    ASSERT_EQ(host_test::acq().running(), 2);
    // The pane goes while the host still reports to its receivers: they report to nobody
    // (a use of the pane would be a use after free) and go at their final status (else a leak).
    m_pane.reset();
    host_test::acq().step(10);
    manager()->stop(0);
    manager()->stop(1);
    host_test::acq().run_until_idle();
    EXPECT_EQ(host_test::acq().running(), 0);
    m_pane.reset(new STATUS_PANE(manager()));
}

TEST_F(AcquisitionTest, RunWhoseSetupWentAwayStillEndsItsReceivers)
{
    struct Case {
        const char* name;
        bool pane_closed;
    };
    const Case cases[] = {{"pane still open", false}, {"pane closed first", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager()->new_document(nullptr));
        add_nodes({"count[0]"});
        signal_set()->set_clock_name("clk", false);
        host_test::acq().program(session());
        m_pane.reset(new STATUS_PANE(manager()));
        // Held before its capture, the run goes on until it is stopped.
        host_test::acq().hold(host_test::ACQ_SIMULATOR::ACQ_STAGE_CAPTURE);
        auto params = request({0});
        manager()->run(&params);
        host_test::acq().step(3);
        ASSERT_FALSE(m_pane->words().empty());
        ASSERT_TRUE(manager()->is_instance_acquiring(0));
        if (c.pane_closed)
            m_pane.reset();
        manager()->close_document();
        host_test::acq().run_until_idle();
        EXPECT_EQ(host_test::acq().running(), 0);
        if (!c.pane_closed) {
            EXPECT_TRUE(m_pane->m_live.empty());
            EXPECT_EQ(m_pane->words().back(), 0x40000);
        }
        host_test::acq().hold(host_test::ACQ_SIMULATOR::ACQ_STAGE_NONE);
    }
    ASSERT_TRUE(manager()->new_document(nullptr));
    m_pane.reset(new STATUS_PANE(manager()));
}

TEST_F(AcquisitionTest, ErrorFromTheDeviceEndsTheAcquisition)
{
    add_nodes({"count[0]"});
    // Never programmed: the instance is not on the device. No still runs it.
    host_test::push_answers({7});
    auto params = request({0});
    manager()->run(&params);
    host_test::acq().run_until_idle();
    EXPECT_EQ(m_pane->words(), std::vector<int>{0x80000});
    EXPECT_EQ(m_pane->m_events[0].code, 5);
    EXPECT_TRUE(m_pane->m_live.empty());
    EXPECT_FALSE(manager()->is_instance_acquiring(0));
}

// ---- run requests on a device that does not match ------------------------------------------

TEST_F(AcquisitionTest, IncompatibleDeviceAsksAndFollowsTheAnswer)
{
    struct Case {
        const char* name;
        bool auto_recompile;
        bool project;      // a project is open: the frame can start a flow
        int answer;        // 0: no question expected
        bool started;      // the acquisition runs
        bool flow_called;  // the compile was asked for
        bool compiled;     // and ran
    };
    const Case cases[] = {
        {"No runs anyway", false, true, 7, true, false, false},
        {"Cancel runs nothing", false, true, 2, false, false, false},
        {"Yes compiles", false, true, 6, false, true, true},
        {"auto-recompile compiles without asking", true, true, 0, false, true, true},
        {"no flow possible: no question, the compile cannot start", false, false, 0, false, true, false},
    };
    manager()->set_logging(true);
    add_nodes({"count[0]"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();  // among others, the device forgets what it was programmed with
        host_test::acq().set_manual(true);
        if (!c.project)
            host_test::unload_design();
        else
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        ASSERT_TRUE(save_setup("run.lmx"));
        // The panes' pending refreshes run now, not inside the question box.
        QCoreApplication::processEvents();
        manager()->update_modified_flag();
        ASSERT_FALSE(m_frame->isWindowModified());
        QFile::remove(path("run.sif"));
        RURU_TX_MANAGER::m_cfg_auto_recompile = c.auto_recompile;
        if (c.answer != 0)
            host_test::push_answers({c.answer});
        m_pane->m_events.clear();
        const int logs_before = log_count(0);

        auto params = request({0});
        manager()->run(&params);
        QCoreApplication::processEvents();  // a started compile ends on the next pass

        EXPECT_EQ(count_messages("QMessageBox"), c.answer != 0 ? 1 : 0);
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_EQ(host_test::acq().running(), c.started ? 1 : 0);
        EXPECT_EQ(traced("start_flow 12 "), c.flow_called);
        EXPECT_EQ(QFile::exists(path("run.sif")), c.compiled);
        // A started run keeps its new log; otherwise the request takes it back.
        EXPECT_EQ(log_count(0), logs_before + (c.started ? 1 : 0));
        host_test::acq().run_until_idle();
        if (c.started)
            EXPECT_EQ(m_pane->words(), std::vector<int>{0x80000});  // not on the device
        else
            EXPECT_TRUE(m_pane->m_events.empty());
        m_pane.reset(new STATUS_PANE(manager()));  // receivers of requests that never started
    }
}

TEST_F(AcquisitionTest, AbandonedRequestTakesBackExactlyItsLogs)
{
    struct Case {
        const char* name;
        bool current_requested;    // the request names the current instance too
        // The recompile question, the frame's save question, and the save's question whether
        // the setup becomes the project's analyser file.
        std::vector<int> answers;
        bool saved_first;          // the setup has its file (and a change since)
        bool compiled;
    };
    const Case cases[] = {
        {"Cancel", true, {2}, false, false},
        {"Cancel, the current instance not requested", false, {2}, false, false},
        {"Yes, then the save is cancelled", true, {6, 2}, false, false},
        {"Yes, then the setup is saved and the compile starts", true, {6, 6, 7}, true, true},
        {"Yes for another instance, then the compile starts", false, {6, 6, 7}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window each time: a setup without a file.
        m_pane.reset();
        open_frame();
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_logging(true);
        ASSERT_TRUE(manager()->add_instance());
        add_nodes({"count[0]"}, 0);
        add_nodes({"count[0]"}, 1);
        // An older real capture of the current instance, shown now.
        SDR_DATA_LOG* older = make_log(4, {{"count[0]", {1, 0, 1, 0}}}, 0);
        const std::string older_name = older->get_name();
        manager()->set_instance(0);
        ASSERT_EQ(manager()->get_log(), older_name);
        if (c.saved_first) {
            ASSERT_TRUE(save_setup("abandoned.lmx"));
            manager()->begin_action(1);
            ASSERT_TRUE(manager()->set_trigger(0, 0, SDR_COND_HIGH, 1));
            manager()->end_action(RURU_CHECK_IF_POWERUP, 1);
        }
        manager()->update_modified_flag();
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_frame->isWindowModified());
        const int flows = count_traced("start_flow 12 ");

        for (int answer : c.answers)
            host_test::push_answers({answer});
        m_pane.reset(new STATUS_PANE(manager()));
        auto params = c.current_requested ? request({0, 1}) : request({1});
        manager()->run(&params);
        QCoreApplication::processEvents();

        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_EQ(host_test::acq().running(), 0);
        EXPECT_EQ(count_traced("start_flow 12 ") - flows, c.compiled ? 1 : 0);
        EXPECT_EQ(log_count(0), 1);
        EXPECT_EQ(log_count(1), 0);
        EXPECT_EQ(session()->get_log_at(0, false), older);
        EXPECT_EQ(manager()->get_log(), older_name);
        bool wave[4] = {};
        ASSERT_TRUE(manager()->get_wave(0, wave, -1, true, -1));
        EXPECT_TRUE(wave[0] && !wave[1] && wave[2] && !wave[3]);
    }
    m_pane.reset(new STATUS_PANE(manager()));  // receivers of requests that never started
}

TEST_F(AcquisitionTest, EmbeddedEditorNeverStartsACompile)
{
    // The embedded editor has no frame to ask, save or compile with: the request goes as on
    // Yes with the save refused, and nothing runs.
    RURU_TX_MANAGER wizard(nullptr);
    ASSERT_TRUE(wizard.new_document(nullptr));
    wizard.set_logging(true);
    SDR_TX_SESSION* tx = wizard.get_tx_session();
    tx->get_signal_set_at(0, false)->set_clock_name("clk", false);
    ASSERT_GE(tx->get_trigger_at(0, false)->insert("count[0]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0);
    const int flows = count_traced("start_flow 12 ");
    STATUS_PANE pane(&wizard);
    CHI_CONTROL::ACQ_PARAMETER_VECTOR params(1);
    params[0].receiver = pane.make_receiver(0);
    host_test::expect_internal_error("!this->is_wizard_mode()");
    host_test::expect_internal_error("!this->is_wizard_mode()");
    wizard.run(&params);
    EXPECT_EQ(count_messages("QMessageBox"), 0);
    EXPECT_EQ(host_test::acq().running(), 0);
    EXPECT_EQ(count_traced("start_flow 12 "), flows);
    EXPECT_EQ(wizard.get_num_logs(0, 0, 0), 0);
    EXPECT_EQ(tx->get_log_at(0, false), nullptr);
}

TEST_F(AcquisitionTest, RequestWhoseLogsCannotBeMadeRunsNothingAsksNothingAndSaysWhy)
{
    manager()->set_logging(true);
    ASSERT_TRUE(manager()->add_instance());
    // Instances without a trigger have nowhere to put a log: the request is refused, naming
    // the first such instance and what it lacks, and no log is made.
    ASSERT_TRUE(session()->set_active(0, "set_1", nullptr, nullptr));
    ASSERT_TRUE(session()->set_active(1, "set_1", nullptr, nullptr));
    manager()->set_instance(-1);
    auto params = request({0, 1});
    manager()->run(&params);
    for (const CHI_CONTROL::ACQ_PARAMETER& record : params)
        EXPECT_EQ(record.log, nullptr);
    std::vector<std::string> told;
    for (const host_test::MESSAGE_RECORD& m : host_test::messages())
        if (m.kind != "QMessageBox")
            told.push_back(m.id + ": " + m.text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("ORURU_RUN_SETUP_NOT_BUILDABLE: ", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("it has no trigger"), std::string::npos) << told[0];
    EXPECT_EQ(count_messages("QMessageBox"), 0);
    EXPECT_EQ(host_test::acq().running(), 0);
    m_pane.reset(new STATUS_PANE(manager()));  // their receivers never hear anything
}

TEST_F(AcquisitionTest, MatchingDeviceRunsWithoutAQuestion)
{
    add_nodes({"count[0]"});
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    host_test::acq().program(session());
    QSignalSpy spy(manager(), &RURU_TX_MANAGER::updated);
    auto params = request({0});
    manager()->run(&params);
    EXPECT_EQ(count_messages("QMessageBox"), 0);
    EXPECT_EQ(host_test::acq().running(), 1);
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(unsigned(spy.last().at(1).toInt()), 0x80000020u);  // modified flag refreshed
    // Logging off: the run fills the temporary log, which the cache follows at once.
    EXPECT_TRUE(params[0].log->is_global_temp());
    EXPECT_EQ(manager()->get_log(), std::string(params[0].log->get_name()));
    host_test::acq().run_until_idle();

    // An empty request (what stop sends) starts nothing.
    CHI_CONTROL::ACQ_PARAMETER_VECTOR empty;
    manager()->run(&empty);
    EXPECT_EQ(host_test::acq().running(), 0);
}

// ---- offload -------------------------------------------------------------------------------

TEST_F(AcquisitionTest, ReadDataOffloadsIntoANewLog)
{
    manager()->set_logging(true);
    add_nodes({"count[0]"});
    SDR_DATA_LOG* older = make_log(4, {{"count[0]", {1, 1, 0, 0}}});
    const std::string older_name = older->get_name();

    // Nothing captured yet: the new log goes again and the older one stays shown.
    EXPECT_FALSE(manager()->read_data(0));
    EXPECT_EQ(log_count(0), 1);
    EXPECT_EQ(manager()->get_log(), older_name);
    EXPECT_EQ(host_test::wait_cursor_depth(), 0);

    host_test::acq().program(session());
    auto params = request({0});
    manager()->run(&params);
    host_test::acq().run_until_idle();
    const int logs = log_count(0);
    QSignalSpy spy(manager(), &RURU_TX_MANAGER::updated);
    ASSERT_TRUE(manager()->read_data(0));
    EXPECT_EQ(log_count(0), logs + 1);
    EXPECT_EQ(unsigned(spy.last().at(1).toInt()), 0x20400049u);
    SDR_DATA_LOG* offloaded = session()->get_log_at(0, false);
    EXPECT_EQ(manager()->get_log(), std::string(offloaded->get_name()));
    EXPECT_EQ(offloaded->get_sample_depth(), 128);
    EXPECT_FALSE(offloaded->is_acquiring_data());

    host_test::acq().set_jtag_error(true);
    EXPECT_FALSE(manager()->read_data(0));
    EXPECT_EQ(log_count(0), logs + 1);
    EXPECT_EQ(session()->get_log_at(0, false), offloaded);
}

// ---- the log attached to the view ------------------------------------------------------------

TEST_F(AcquisitionTest, PluginGroupWiderThanABusValueIsDecodedByItsFirstBits)
{
    struct Case {
        const char* name;
        int members;
        int width;
    };
    const Case cases[] = {
        {"narrow", 3, 3},
                {"wider", 1030, 1024},
    };
    signal_set()->set_clock_name("clk", false);
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (trigger()->get_node_count() > 0)
            trigger()->delete_node(0, trigger()->get_node_count() - 1);
        if (signal_set()->get_node_count() > 0)
            signal_set()->delete_node(0, signal_set()->get_node_count() - 1);
        std::vector<std::pair<std::string, std::vector<int>>> wires;
        for (int i = 0; i < c.members; ++i) {
            const std::string name = "p[" + std::to_string(i) + "]";
            ASSERT_GE(trigger()->insert(name.c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0);
            wires.push_back({name, {i % 2, 1, 0, 1}});
        }
        ASSERT_TRUE(signal_set()->group_node(0, c.members - 1, 0));
        ASSERT_TRUE(signal_set()->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
        SDR_TX_PLUGIN_MNEMONICS_INFO* info = signal_set()->get_mnemonics_plugin_info(0);
        ASSERT_NE(info, nullptr);
        info->set_static_plugin_mnemonics_table_id(++id);
        SDR_DATA_LOG* log = make_log(4, wires);
        EXPECT_TRUE(manager()->set_view_log(0, log));
        SDR_DATA_MNEMONICS_TABLE* table = log->get_static_plugin_mnemonics_table(id);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->get_width(), c.width);
        EXPECT_EQ(session()->get_log_at(0, false), log);
    }
}

TEST_F(AcquisitionTest, PluginGroupWithAnUnconnectedMemberGetsNoTable)
{
    add_nodes({"count[0]", "count[1]"});
    ASSERT_TRUE(signal_set()->group_node(0, 1, 0));
    ASSERT_TRUE(signal_set()->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    signal_set()->get_mnemonics_plugin_info(0)->set_static_plugin_mnemonics_table_id(3);
    SDR_DATA_LOG* log = make_log(4, {{"count[0]", {0, 1, 0, 1}}});  // count[1] missing
    EXPECT_TRUE(manager()->set_view_log(0, log));
    EXPECT_EQ(log->get_static_plugin_mnemonics_table(3), nullptr);
}

TEST_F(AcquisitionTest, SetViewLogRefusesAMissingInstanceOrLog)
{
    SDR_DATA_LOG* log = make_log(4, {});
    host_test::expect_internal_error("instance_index >= 0");
    EXPECT_FALSE(manager()->set_view_log(-1, log));
    host_test::expect_internal_error("log != NULL");
    EXPECT_FALSE(manager()->set_view_log(0, nullptr));
}

// ---- questions of the panes ------------------------------------------------------------------

TEST_F(AcquisitionTest, ProgramNeededWhenTheDeviceHoldsAnotherCrc)
{
    add_nodes({"count[0]"});
    CHI_CONTROL_NODES_SCAN scan("SimCable [SIM-1]", "dev1: SIMDEV");
    scan.rescan();
    EXPECT_TRUE(manager()->is_program_needed(&scan));
    host_test::acq().program(session());
    EXPECT_FALSE(manager()->is_program_needed(&scan));
    add_nodes({"count[1]"});
    EXPECT_TRUE(manager()->is_program_needed(&scan));
    manager()->close_document();
    EXPECT_FALSE(manager()->is_program_needed(&scan));
}

TEST_F(AcquisitionTest, CompileOrRerouteFollowsTheCompiledDesign)
{
    add_nodes({"count[0]"});
    bool compile = false;
    bool reroute = true;
    EXPECT_TRUE(manager()->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_TRUE(compile);
    EXPECT_FALSE(reroute);

    ASSERT_TRUE(save_setup("c.lmx"));
    ASSERT_TRUE(m_frame->start_flow(12, QString(), true, false, true));
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager()->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_FALSE(compile);
    EXPECT_FALSE(reroute);

    ASSERT_GE(trigger()->insert("count[2]", SDR_STYPE_REGISTER, SDR_TAP_POST_FITTING, false), 0);
    EXPECT_TRUE(manager()->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_FALSE(compile);
    EXPECT_TRUE(reroute);

    manager()->close_document();
    EXPECT_FALSE(manager()->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_FALSE(compile || reroute);
}

TEST_F(AcquisitionTest, IncrementalCompileNeedsAProject)
{
    struct Case {
        const char* name;
        const char* design;  // null: no project
        bool remove_partitions;
        bool incremental;
    };
    const Case cases[] = {
        {"project compiled as a whole", "incremental=off", false, false},
        {"incremental project", "incremental=on", false, true},
        {"project without partition manager", "incremental=off", true, true},
        {"no project", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::unload_design();
        if (c.design != nullptr) {
            ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject p revision=p family=Alpha "
                                               + std::string(c.design) + "\ntop top\ninput clk clock\n"))
                << host_test::design_error();
        }
        if (c.remove_partitions)
            host_test::remove_partition_manager();
        EXPECT_EQ(manager()->is_incremental_compile(), c.incremental);
    }
    manager()->close_document();
    EXPECT_FALSE(manager()->is_incremental_compile());
}

TEST_F(AcquisitionTest, SmallQuestionsOfTheCurrentSetup)
{
    // Stopped at the trigger: the current log's depth and trigger position.
    struct Case {
        int depth;
        int position;
        bool stopped;
    };
    const Case cases[] = {{0, -1, false}, {8, 0, false}, {8, 3, true}, {8, -1, false}};
    EXPECT_FALSE(manager()->is_stopped_at_trigger());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth * 100 + c.position);
        SDR_DATA_LOG* log = make_log(c.depth, {});
        log->set_data_trigger_position(c.position);
        EXPECT_EQ(manager()->is_stopped_at_trigger(), c.stopped);
    }

    EXPECT_FALSE(manager()->is_incremental_route_available(-1));
    EXPECT_TRUE(manager()->can_locate());
    host_test::null_prj_ui_mgr(true);
    host_test::expect_internal_error("project_ui_mgr != NULL");
    EXPECT_FALSE(manager()->can_locate());
    host_test::null_prj_ui_mgr(false);

    EXPECT_EQ(manager()->program(), nullptr);
    session()->set_sif_file_name("demo.sif");
    EXPECT_STREQ(manager()->program(), "demo.sif");
}
