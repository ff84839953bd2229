// Captured logs: the sample queries over packed bits, and the capture builder that makes logs
// without the simulated target.

#include "sdr_data.h"
#include "sdr_test_support.h"

#include <random>

namespace {

// These tests check a captured log's sample queries (validity, trigger marks, breaks, packed bits)
// and the builder that fills such logs. A test either marks a log directly or describes a capture
// with a CAPTURE_BUILDER, whose fill() writes into an existing log and whose build() makes the log
// in a session. Results are then read back through the log and compared with the input text, with
// the pattern's own value_at() or with numbers worked out by hand. Each session must be created
// before logs or nodes are used.
class CaptureTest : public SdrFixture {};

// A log of 20 samples: validity, trigger marks and breaks as one text each, a character per
// sample ("." clear); the queries read them back, and nothing outside the depth.
TEST_F(CaptureTest, SampleQueriesReadValidityTriggersAndBreaks)
{
    struct Case {
        const char* valid;
        const char* triggers;
        const char* breaks;
    };
    constexpr Case cases[] = {
        {"VVVVVVVVVVVVVVVVVVVV", "....................", "...................."},
        {"....VVVVVVVV....VVVV", "......T.........T...", "........B.......B..."},
        {"V.V.V.V.V.V.V.V.V.V.", "T..................T", "B..................B"},
        {"VVVVVVV.VVVVVVVV.VVV", ".......T.T..........", ".......BB.........BB"},
    };
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    ASSERT_TRUE(t.session.create_new_log(0));
    SDR_DATA_LOG* log = t.session.get_log_at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valid);
        // All cases share one log, so setting the depth again is what clears the previous case's
        // marks. It also makes every sample valid, which is why the loop below writes only the
        // invalid ones.
        log->set_sample_depth(20);
        for (int s = 0; s < 20; ++s) {
            if (c.valid[s] == '.')
                log->set_sample_valid(s, false);
            if (c.triggers[s] == 'T')
                log->add_trigger_mark(s);
            if (c.breaks[s] == 'B')
                log->add_break_mark(s);
        }
        // Both validity queries must agree with the text, and a break is reported at the sample
        // that follows it, not at the one before.
        for (int s = 0; s < 20; ++s) {
            EXPECT_EQ(log->is_bit_valid(s), c.valid[s] == 'V') << s;
            EXPECT_EQ(log->is_sample_valid(s), c.valid[s] == 'V') << s;
            EXPECT_EQ(log->is_bit_trigger(s), c.triggers[s] == 'T') << s;
            EXPECT_EQ(log->is_break_previous(s), c.breaks[s] == 'B') << s;
        }
        // Sample 20 is the first one past the end, yet with eight samples to a byte it would still
        // fall in the third byte (bit 4), so a check on whole bytes alone would let it through.
        // The other two lie before the start and far beyond the end.
        for (int s : {-1, 20, 1 << 20}) {
            EXPECT_FALSE(log->is_bit_valid(s));
            EXPECT_FALSE(log->is_bit_trigger(s));
            EXPECT_FALSE(log->is_break_previous(s));
        }
    }
    // A new depth starts over: all valid, no marks.
    log->set_sample_depth(12);
    // The last case left sample 7 invalid with a trigger and a break, and more marks at 8 and 9,
    // all within the new depth of 12, so anything left over would show here.
    for (int s = 0; s < 12; ++s) {
        EXPECT_TRUE(log->is_bit_valid(s));
        EXPECT_FALSE(log->is_bit_trigger(s));
        EXPECT_FALSE(log->is_break_previous(s));
    }
}

TEST_F(CaptureTest, QueriesSurviveSavingToALogAndTheSetupFile)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    ASSERT_TRUE(t.session.get_trigger_at(0)->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false) >= 0);
    ASSERT_TRUE(t.session.create_new_log(0));
    // Samples 10 to 14 are invalid, the trigger is on sample 20 and the break lies between samples
    // 39 and 40; the loop at the end expects exactly these.
    ASSERT_TRUE(host_test::CAPTURE_BUILDER(64)
                    .bit("a", host_test::CAPTURE_PATTERN::clock(3))
                    .invalid(10, 5)
                    .trigger(20)
                    .break_before(40)
                    .fill(t.session.get_log_at(0)));
    ASSERT_TRUE(t.session.save_to_log(0));
    const std::string file = path("queries.lmx");
    ASSERT_TRUE(t.session.save_session(file.c_str()));
    // The second session has a root of its own, so what its log answers has to come from the file
    // and not from objects shared with the first.
    TEST_SESSION reopened;
    ASSERT_TRUE(reopened.session.open_session(file.c_str()));
    // The saved session's log is checked along with the reopened one, so a save that disturbed its
    // source would fail too.
    for (SDR_DATA_LOG* log : {t.session.get_log_at(0), reopened.session.get_log_at(0)}) {
        ASSERT_NE(log, nullptr);
        for (int s = 0; s < 64; ++s) {
            EXPECT_EQ(log->is_bit_valid(s), s < 10 || s >= 15) << s;
            EXPECT_EQ(log->is_bit_trigger(s), s == 20) << s;
            EXPECT_EQ(log->is_break_previous(s), s == 40) << s;
        }
    }
}

// The packed samples of a wire follow its node, as get_bit does.
TEST_F(CaptureTest, PackedBitsOfAWireFollowTheDataList)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_DATA_LOG* log = host_test::CAPTURE_BUILDER(20)
                            .bit("a", host_test::CAPTURE_PATTERN::constant(1))
                            .bit("b", host_test::CAPTURE_PATTERN::clock(1))
                            .invalid(3, 2)
                            .build(&t.session, 0);
    ASSERT_NE(log, nullptr);
    for (int wire : {0, 1}) {
        const unsigned char* bits = log->get_packed_bits(wire);
        ASSERT_NE(bits, nullptr);
        // Samples are packed lowest bit first: sample s is bit s % 8 of byte s / 8, so sample 10
        // is bit 2 of byte 1.
        for (int s = 0; s < 20; ++s)
            EXPECT_EQ((bits[s / 8] >> (s % 8)) & 1, log->get_bit(wire, s)) << wire << " " << s;
    }
    // The capture has two wires, so index 2 is the first without data and gives null rather than a
    // neighbour's bytes.
    EXPECT_EQ(log->get_packed_bits(2), nullptr);
    // Invalid samples 3 and 4 clear bits 3 and 4 of the first byte: 0xFF without 0x18 is 0xE7.
    EXPECT_EQ(log->get_packed_valid()[0], 0xE7);
    // Moving b in front of a moves its data with it.
    SDR_TX_SIGNAL_SET* set = t.session.get_signal_set_at(0);
    ASSERT_GE(set->move_before_node(1, 1, 0, false), 0);
    // b reads 0, 1, 0, 1 and so on from sample 0, which packs lowest bit first to 0xAA, while the
    // constant a gives 0xFF. Samples 3 and 4 keep their data bits although they are invalid.
    EXPECT_EQ(log->get_packed_bits(0)[0], 0xAA);
    EXPECT_EQ(log->get_packed_bits(1)[0], 0xFF);
}

// Builder bits against the patterns read one sample at a time, over depths that end inside a
// byte, widths across the 8-bit transposes and patterns with and without short periods.
TEST_F(CaptureTest, BuilderPacksEveryPatternAsItReads)
{
    using host_test::CAPTURE_PATTERN;
    // The fixed seed makes the spot checks the same in every run, so a failure can be repeated.
    // The generator runs on across the loops, so combinations do not all probe the same samples.
    std::mt19937_64 random(7);
    const CAPTURE_PATTERN patterns[] = {
        CAPTURE_PATTERN::constant(0x5A5A5A5A5A5A5A5Aull),
        CAPTURE_PATTERN::counter(3, 1),
        CAPTURE_PATTERN::counter(0xFFF0, 7, 3),
        CAPTURE_PATTERN::clock(5, 2),
        CAPTURE_PATTERN::sequence({0x1, 0x3, 0x7, 0xF}, 2),
        CAPTURE_PATTERN::random(11),
        CAPTURE_PATTERN::random(12, 9),
    };
    // 8 and 1000 fill their last byte, while 7, 9, 100 and 70001 do not; 70001 leaves a single
    // sample in byte 8750.
    for (int depth : {1, 7, 8, 9, 100, 1000, 70001}) {
        for (int width : {1, 3, 8, 13, 32, 64}) {
            for (const CAPTURE_PATTERN& pattern : patterns) {
                SCOPED_TRACE("depth " + std::to_string(depth) + " width " + std::to_string(width) + " kind "
                             + std::to_string(pattern.kind));
                host_test::CAPTURE_BUILDER builder(depth);
                builder.bus("v", width, pattern);
                TEST_SESSION t;
                ASSERT_TRUE(t.session.create_session(nullptr));
                ASSERT_TRUE(t.session.create_new_log(0));
                SDR_DATA_LOG* log = t.session.get_log_at(0);
                ASSERT_TRUE(builder.fill(log));
                // No node was inserted beforehand, so the log's wires come from fill() alone, one
                // for each bit of the bus.
                ASSERT_EQ(log->get_num_wires(), width);
                std::vector<std::string> names;
                // Looking wires up by name keeps the check independent of their order in the log;
                // v[0] is the value's lowest bit, even for a bus of width 1.
                for (int b = 0; b < width; ++b)
                    names.push_back("v[" + std::to_string(b) + "]");
                // Every sample of the first bytes, then spot checks over the whole depth.
                for (int probe = 0; probe < 100; ++probe) {
                    // Probes 0 to 59 read those samples in order and the other 40 are drawn from
                    // the whole depth. At depth 7, probes 7 to 59 are skipped and the drawn ones
                    // still land inside.
                    const int s = probe < 60 ? probe : int(random() % std::uint64_t(depth));
                    if (s >= depth)
                        continue;
                    const std::uint64_t value = pattern.value_at(s, width);
                    for (int b = 0; b < width; ++b)
                        ASSERT_EQ(log->get_wire_bit(names[std::size_t(b)].c_str(), s), int((value >> b) & 1))
                            << names[std::size_t(b)] << " at " << s;
                }
            }
        }
    }
}

TEST_F(CaptureTest, PatternsGiveTheirValues)
{
    using host_test::CAPTURE_PATTERN;
    struct Case {
        CAPTURE_PATTERN pattern;
        int width;
        std::vector<std::uint64_t> values;  // from sample 0
    };
    // Values are cut to the width, so 0x1FF reads 0xFF in 8 bits and the counter from 254 wraps to
    // 0 after 255. A counter's third argument is how many samples each value holds, and a clock's
    // second shifts its start: clock(2, 1) begins at what clock(2) gives for sample 1.
    const Case cases[] = {
        {CAPTURE_PATTERN::constant(0x1FF), 8, {0xFF, 0xFF, 0xFF}},
        {CAPTURE_PATTERN::counter(254, 1), 8, {254, 255, 0, 1}},
        {CAPTURE_PATTERN::counter(0, 3, 2), 4, {0, 0, 3, 3, 6, 6, 9}},
        {CAPTURE_PATTERN::clock(2), 1, {0, 0, 1, 1, 0, 0, 1}},
        {CAPTURE_PATTERN::clock(2, 1), 1, {0, 1, 1, 0, 0, 1}},
        {CAPTURE_PATTERN::sequence({5, 6}, 3), 4, {5, 5, 5, 6, 6, 6, 5}},
    };
    for (const Case& c : cases) {
        for (std::size_t s = 0; s < c.values.size(); ++s)
            EXPECT_EQ(c.pattern.value_at(int(s), c.width), c.values[s]) << c.pattern.kind << " at " << s;
    }
    // Random values are the same at every call, differ by seed and hold for their length.
    const CAPTURE_PATTERN random = CAPTURE_PATTERN::random(1, 4);
    EXPECT_EQ(random.value_at(5, 32), CAPTURE_PATTERN::random(1, 4).value_at(5, 32));
    // With a length of 4, samples 4 to 7 share one value and sample 8 starts the next.
    EXPECT_EQ(random.value_at(4, 32), random.value_at(7, 32));
    EXPECT_NE(random.value_at(4, 32), random.value_at(8, 32));
    EXPECT_NE(random.value_at(4, 32), CAPTURE_PATTERN::random(2, 4).value_at(4, 32));
}

// build() lays out the nodes as a setup would hold them and makes the filled log active; the
// editor reads the data through the data list.
TEST_F(CaptureTest, BuilderMakesNodesGroupsMarksAndTheActiveLog)
{
    using host_test::CAPTURE_PATTERN;
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    t.session.set_gui_logging(true);
    const host_test::CAPTURE_BUILDER builder =
        host_test::CAPTURE_BUILDER(128)
            .bit("clk", CAPTURE_PATTERN::clock(1))
            .bus("count", 4, CAPTURE_PATTERN::counter(0), SDR_GTYPE_UNSIGNED)
            .bit("sub|flag", CAPTURE_PATTERN::sequence({0, 1}, 16))
            .invalid(100, 10)
            .segments(32, 8)
            .break_before(64)
            .power_up();
    SDR_DATA_LOG* log = builder.build(&t.session, 0);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(t.session.get_log_at(0), log);
    EXPECT_STREQ(log->get_name(), "capture_1");
    EXPECT_EQ(t.session.get_signal_set_at(0)->get_sample_depth(), 128);

    // The trigger and the signal set must hold the same nodes in the same order. The element type
    // is spelled out so that both pointers convert to the common base.
    for (SDR_TX_SIGNAL_NODES* list : std::initializer_list<SDR_TX_SIGNAL_NODES*>{t.session.get_trigger_at(0),
                                                                              t.session.get_signal_set_at(0)}) {
        // Seven nodes are clk, the group itself, its four members and sub|flag. The assertion also
        // keeps the indexes below within the lists.
        ASSERT_EQ(list->get_node_count(), 7);
        const char* names[] = {"clk", "count", "count[3]", "count[2]", "count[1]", "count[0]", "sub|flag"};
        const SDR_DATA_NODE_DISPLAY_TYPE kinds[] = {
            SDR_NODE_STANDALONE,   SDR_NODE_GROUP_EXPANDED, SDR_NODE_GROUP_MEMBER,      SDR_NODE_GROUP_MEMBER,
            SDR_NODE_GROUP_MEMBER, SDR_NODE_LAST_GROUP_MEMBER, SDR_NODE_STANDALONE,
        };
        for (int i = 0; i < 7; ++i) {
            EXPECT_STREQ(list->get_node_name(i), names[i]);
            EXPECT_EQ(list->get_node_display_type(i), kinds[i]) << i;
        }
        EXPECT_EQ(list->get_node_group_display_type(1), SDR_GTYPE_UNSIGNED);
    }
    // The group node carries no data of its own, so seven nodes give six wires, and wire numbers
    // run one behind node numbers from count[3] on.
    EXPECT_EQ(builder.wire_names(),
              (std::vector<std::string>{"clk", "count[3]", "count[2]", "count[1]", "count[0]", "sub|flag"}));
    // Data wire 1 is count[3], the group's first member and its most significant bit.
    for (int s = 0; s < 128; ++s) {
        EXPECT_EQ(log->get_bit(0, s), s % 2) << s;
        // The counter steps once a sample, so bit 3 is 0 for samples 0 to 7 and 1 for 8 to 15,
        // then repeats.
        EXPECT_EQ(log->get_bit(1, s), (s >> 3) & 1) << s;
        EXPECT_EQ(log->get_bit(4, s), s & 1) << s;
        EXPECT_EQ(log->get_bit(5, s), (s / 16) % 2) << s;
        EXPECT_EQ(log->get_bit(5, s), builder.bit_at("sub|flag", s)) << s;
        EXPECT_EQ(log->is_bit_valid(s), s < 100 || s >= 110) << s;
        // Segments of 32 with the trigger at offset 8 put marks on samples 8, 40, 72 and 104. The
        // last lies in the invalid stretch and keeps its mark.
        EXPECT_EQ(log->is_bit_trigger(s), s % 32 == 8) << s;
        EXPECT_EQ(log->is_break_previous(s), s == 64) << s;
    }
    EXPECT_EQ(log->get_segment_size(), 32);
    EXPECT_EQ(log->get_data_trigger_position(), 8);
    EXPECT_TRUE(log->is_power_up_trigger());
    EXPECT_TRUE(log->is_data_available(false));
    // An unknown name gives -1, which cannot be mistaken for a bit value.
    EXPECT_EQ(builder.bit_at("nothing", 0), -1);
}

TEST_F(CaptureTest, BuilderRefusesWhatTheLogRefuses)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    ASSERT_TRUE(t.session.create_new_log(0));
    SDR_DATA_LOG* log = t.session.get_log_at(0);
    // The log turns this depth down, and fill() must pass that on as false instead of going on to
    // write samples.
    EXPECT_FALSE(host_test::CAPTURE_BUILDER(1 << 20).fill(log));
    EXPECT_FALSE(host_test::CAPTURE_BUILDER(16).fill(nullptr));
    EXPECT_EQ(host_test::CAPTURE_BUILDER(16).build(nullptr, 0), nullptr);
    host_test::reset();  // the refused depth's contract warning
}

}  // namespace
