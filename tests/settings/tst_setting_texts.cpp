// The settings' texts both ways: sample depths, segment counts, RAM and storage-qualifier
// types, trigger positions and conditions, level counts, and what an empty manager answers.

#include "settings_fixture.h"

namespace {

// Drives the manager's setters, getters and converters, and compares each result with the signal
// set and trigger objects that hold the host's values. Writes go in as texts through the manager
// and are checked as codes or numbers on those objects; reads go the other way. Most tests run a
// table of rows against one manager, so stored state carries over from row to row unless the loop
// sets it again. An expected internal error is announced before the call that raises it. The last
// test closes the document first and checks the fallback answers.
class SettingTextsTest : public SettingsFixture {};

TEST_F(SettingTextsTest, SampleDepthTextsConvertBothWays)
{
    struct Row { const char* text; int depth; };
    // A "K" counts only after a number and a space: "128 K" is 128 * 1024 = 131072, while "2K" is
    // not a number at all and gives 0. 4194304 * 1024 is 2^32, past the range of an int. Since 0
    // is also the answer for bad text, callers can't tell "abc" from "0".
    const Row to_int[] = {
        {"128 K", 131072}, {"1 K", 1024}, {"0", 0}, {"512", 512}, {"64", 64},
        {"abc", 0}, {" K", 0}, {"K", 0}, {"2K", 0}, {"", 0},
        {"4194304 K", 0},  // would overflow an int: no number
    };
    for (const Row& r : to_int)
        EXPECT_EQ(manager()->convert_to_sample_depth_int(QString::fromLatin1(r.text)), r.depth) << r.text;

    // From 1024 up the depth is divided by 1024 and the remainder dropped: 1536 reads "1 K", which
    // converts back to 1024, not 1536. 1023 is still written out in full.
    const Row to_text[] = {
        {"1 K", 1536}, {"1023", 1023}, {"1 K", 1024}, {"128 K", 131072}, {"0", 0}, {"128", 128},
    };
    for (const Row& r : to_text)
        EXPECT_EQ(manager()->convert_to_sample_depth_str(r.depth), QString::fromLatin1(r.text)) << r.depth;

    // The 13 texts the form offers survive the round trip.
    for (int i = 0; i <= 12; ++i) {
        // Depth 0 needs its own case because 32 << 0 would be 32. From i = 1 the shift gives 64,
        // 128 and so on up to 32 << 12 = 131072. All of these are exact below 1024 or whole
        // multiples of it, so nothing is lost on the way back.
        const int depth = i == 0 ? 0 : 32 << i;
        EXPECT_EQ(manager()->convert_to_sample_depth_int(manager()->convert_to_sample_depth_str(depth)), depth);
    }
}

TEST_F(SettingTextsTest, SegmentItemTextsGiveTheSegmentSize)
{
    // Depth 1024 unless said otherwise; the size is depth / count.
    struct Row { int depth; const char* text; int size; };
    // Only the count at the front matters, and a "K" belongs to it only when it follows directly:
    // "2 K  64 ..." is 2048 segments, so 131072 / 2048 = 64, but in "2  64 K ..." the count is 2
    // and the size 65536. The size named in the text is not what gets stored: "2 K  1 ..." at
    // depth 1024 gives 1024 / 2048 = 0.
    const Row rows[] = {
        {1024, "4  256 sample segments", 256},
        {1024, "512  2 sample segments", 2},
        {131072, "2 K  64 sample segments", 64},
        {131072, "1 K  128 sample segments", 128},
        {131072, "2  64 K sample segments", 65536},
        {1024, "2 k  512 sample segments", 512},    // "K" is case-sensitive: count 2
        {1024, "0 segments", 0},                    // count 0: no segments
        {0, "0 segments", 0},                       // the only item of depth 0
        {1024, "many segments", 0},                 // no number counts as 0
        {1024, "2 K  1 sample segments", 0},        // more segments than samples: size 0
        {1024, "-4  256 sample segments", 128},     // no item has a negative count: unchanged
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // A setter may return false when the value is already in place, as when consecutive rows
        // share a depth, so the getter decides in that case.
        ASSERT_TRUE(signal_set()->set_sample_depth(r.depth) || signal_set()->get_sample_depth() == r.depth);
        // Every row starts from size 128. The negative count relies on this: its expected 128 is
        // this starting value left alone, whereas 1024 / 4 would be 256.
        ASSERT_TRUE(trigger()->set_segment_size(128) || trigger()->get_segment_size() == 128);
        manager()->set_number_of_segments(QString::fromLatin1(r.text));
        EXPECT_EQ(trigger()->get_segment_size(), r.size);
    }
    // None of the rows, including depth 0 and count 0, may make the host record a contract
    // warning.
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(SettingTextsTest, SegmentCountTextsReadBack)
{
    struct Row { int depth; int size; const char* text; };
    // The text is depth / size followed by its padding: 512 / 128 gives "4  " with two spaces,
    // 131072 / 64 = 2048 gives "2 K " with one space after the K. These are the opening characters
    // of the item texts used above, so the spaces are part of the result. Depth 0 gives "0  ".
    const Row rows[] = {
        {512, 128, "4  "}, {131072, 64, "2 K "}, {131072, 128, "1 K "}, {1024, 1, "1 K "},
        {2046, 2, "1023  "}, {0, 128, "0  "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        signal_set()->set_sample_depth(r.depth);
        trigger()->set_segment_size(r.size);
        QString text;
        EXPECT_TRUE(manager()->get_number_of_segments(&text, -1));
        EXPECT_EQ(text, QString::fromLatin1(r.text));
    }
}

TEST_F(SettingTextsTest, RamTypeTextsMapToCodesAndUnknownTextsToAuto)
{
    struct Row { const char* text; int code; };
    // A text must match a whole name, including case: "Lake" and "pebble/silt" both fall back to
    // code 0.
    const Row rows[] = {
        {"Lake/Bay", 3}, {"Auto", 0}, {"Brook/Creek", 1}, {"Pebble/Silt", 2},
        {"Lake", 0}, {"", 0}, {"pebble/silt", 0},
    };
    const char* const names[] = {"Auto", "Brook/Creek", "Pebble/Silt", "Lake/Bay"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Setting the type again for each row means an unknown text has to store Auto itself;
        // otherwise a value left by the row before could pass for the fallback.
        signal_set()->set_ram_type(SDR_RAM_LAKE);
        manager()->set_ram_type(QString::fromLatin1(r.text));
        EXPECT_EQ(int(signal_set()->get_ram_type()), r.code);
        QString back = QStringLiteral("unset");
        EXPECT_TRUE(manager()->get_ram_type(&back, -1));
        // The codes index the names, so after a fallback the text read back is "Auto" and not the
        // text that was given.
        EXPECT_EQ(back, QString::fromLatin1(names[r.code]));
    }
}

TEST_F(SettingTextsTest, StorageQualifierTypesConvertBothWays)
{
    const char* const texts[] = {"Continuous", "Conditional", "Start/Stop", "Transitional"};
    // Counting down, code 0 is stored over code 1, so "Continuous" has to cause a real change too.
    for (int code = 3; code >= 0; --code) {
        SCOPED_TRACE(code);
        manager()->set_storage_qualifier_type(QString::fromLatin1(texts[code]));
        EXPECT_EQ(int(trigger()->get_storage_qualifier_type()), code);
        QString back;
        EXPECT_TRUE(manager()->get_storage_qualifier_type(&back, -1));
        EXPECT_EQ(back, QString::fromLatin1(texts[code]));
    }
    // This type stays stored for the rows below, where its text shows whether the getter answered.
    manager()->set_storage_qualifier_type(QStringLiteral("Input port"));
    EXPECT_EQ(trigger()->get_storage_qualifier_type(), SDR_SQTYPE_INPUT_PORT);

    // The storage qualifier does not apply without samples or with segments.
    struct Row { int depth; bool segmented; bool applies; };
    // The stored type is never cleared here. When it doesn't apply, the getter returns false and
    // leaves the caller's text as it was.
    const Row rows[] = {{128, false, true}, {0, false, false}, {128, true, false}};
    for (const Row& r : rows) {
        signal_set()->set_sample_depth(r.depth);
        trigger()->set_trigger_type(r.segmented ? SDR_TRIGGER_SEGMENTED : SDR_TRIGGER_NORMAL);
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(manager()->get_storage_qualifier_type(&text, -1), r.applies);
        EXPECT_EQ(text, r.applies ? QStringLiteral("Input port") : QStringLiteral("unchanged"));
    }

    // The host's invalid type has no text.
    signal_set()->set_sample_depth(128);
    trigger()->set_trigger_type(SDR_TRIGGER_NORMAL);
    trigger()->set_storage_qualifier_type(SDR_SQTYPE_INVALID_TYPE);
    host_test::expect_internal_error("Unknown storage qualifier mode");
    QString text = QStringLiteral("unchanged");
    // The result says that the setting applies, not that a text was written: it is true here
    // although the caller's text is untouched. A caller must therefore give the text a sensible
    // value first.
    EXPECT_TRUE(manager()->get_storage_qualifier_type(&text, -1));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST_F(SettingTextsTest, PositionAndConditionTablesMapUnknownTextsToTheirLastRow)
{
    const char* const positions[] = {"Pre trigger position", "Center trigger position",
                                     "Post trigger position", "Continuous trigger position"};
    // Each table's row order equals the host's codes, so moving a row or inserting one in the
    // middle breaks both directions.
    for (int code = 0; code < 4; ++code) {
        EXPECT_EQ(manager()->convert_to_trigger_position_type(QString::fromLatin1(positions[code])), code);
        EXPECT_STREQ(manager()->convert_to_trigger_position_str(SDR_DATA_TRIGGER_POSITION(code)), positions[code]);
    }
    const char* const conditions[] = {"Disabled", "Active High", "Active Low", "High", "Low",
                                      "Rising Edge", "Falling Edge", "Either Edge", "Don't Care"};
    for (int code = 0; code < 9; ++code) {
        EXPECT_EQ(manager()->convert_to_trigger_condition_type(QString::fromLatin1(conditions[code])), code);
        EXPECT_STREQ(manager()->convert_to_trigger_condition_str(SDR_DATA_TRIGGER_CONDITION(code)), conditions[code]);
    }

    struct Row { const char* text; bool position; int code; };
    // Matching is on the whole text and its case. The last rows are code 3, "Continuous trigger
    // position", and code 8, "Don't Care"; the fallback also reports an internal error, so the
    // caller gets a valid code but the miss is not silent.
    const Row unknown[] = {
        {"Pre", true, 3}, {"pre trigger position", true, 3}, {"", true, 3},
        {"Rising", false, 8}, {"rising edge", false, 8}, {"", false, 8},
    };
    for (const Row& r : unknown) {
        SCOPED_TRACE(r.text);
        host_test::expect_internal_error("found");
        const QString text = QString::fromLatin1(r.text);
        EXPECT_EQ(r.position ? manager()->convert_to_trigger_position_type(text)
                             : manager()->convert_to_trigger_condition_type(text),
                  r.code);
    }

    // A code outside a table is a broken invariant.
    host_test::expect_internal_error("position >= 0 && position < POSITION_COUNT");
    // Code 4 is one past the last position. The answer is an empty string and not a null pointer,
    // which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(manager()->convert_to_trigger_position_str(SDR_DATA_TRIGGER_POSITION(4)), "");
    host_test::expect_internal_error("condition >= 0 && condition < CONDITION_COUNT");
    EXPECT_STREQ(manager()->convert_to_trigger_condition_str(SDR_COND_ADVANCED), "");
}

TEST_F(SettingTextsTest, UnknownPositionAndConditionTextsStoreTheLastRow)
{
    // The setters go through the same lookups, so an unknown text is reported and the last row's
    // code still reaches the host, replacing what was there.
    host_test::expect_internal_error("found");
    manager()->set_trigger_position(QStringLiteral("Middle"));
    EXPECT_EQ(trigger()->get_trigger_position(), SDR_POSITION_CONTINUOUS);
    host_test::expect_internal_error("found");
    manager()->set_trigger_out(QStringLiteral("Sideways"));
    EXPECT_EQ(trigger()->get_trigger_out_condition(), SDR_COND_DONT_CARE);

    QString text;
    EXPECT_TRUE(manager()->get_trigger_position(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Continuous trigger position"));
    EXPECT_TRUE(manager()->get_trigger_out(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Don't Care"));
    EXPECT_TRUE(manager()->get_trigger_in(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Don't Care"));
}

TEST_F(SettingTextsTest, LevelCountsAndTextLengths)
{
    struct Row { const char* text; int level; };
    // A text that is no number counts as level 0, and a negative number passes through unclamped.
    const Row rows[] = {{"1", 1}, {"10", 10}, {"0", 0}, {"abc", 0}, {"", 0}, {"-3", -3}};
    for (const Row& r : rows)
        EXPECT_EQ(manager()->convert_to_trigger_level_int(QString::fromLatin1(r.text)), r.level) << r.text;
    EXPECT_EQ(manager()->convert_to_trigger_level_str(7), QStringLiteral("7"));
    EXPECT_EQ(manager()->convert_to_trigger_level_str(1), QStringLiteral("1"));

    struct Length { int value; int length; };
    // The length is the number of digits, capped at 5, plus one for a minus sign: 2147483647 gives
    // 5 and -10000 gives 1 + 5 = 6. The lowest int is included because negating it would overflow;
    // it is written as a subtraction since 2147483648 alone does not fit an int.
    const Length lengths[] = {
        {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}, {9999, 4}, {10000, 5},
        {2147483647, 5}, {-1, 2}, {-9, 2}, {-10, 3}, {-99, 3}, {-100, 4}, {-999, 4}, {-1000, 5},
        {-9999, 5}, {-10000, 6}, {-2147483647 - 1, 6},
    };
    for (const Length& l : lengths)
        EXPECT_EQ(manager()->get_int_length(l.value), l.length) << l.value;
}

TEST_F(SettingTextsTest, GettersOfAnOpenSetupReadTheHost)
{
    // The values set here are the ones this test chooses; depth 128, the center position and
    // segment size 128 come from the fixture's open setup.
    signal_set()->set_clock_name("clk", true);
    signal_set()->set_trigger_in_source("pin_in", false, false);
    signal_set()->set_trigger_out_target("node_out", true);
    trigger()->set_storage_qualifier_port("sq", true);
    trigger()->set_trigger_level(3);
    trigger()->set_state_machine_flow_control(true);

    QString text;
    bool flag = false;
    int number = 0;
    EXPECT_TRUE(manager()->get_clock(&text, -1));
    EXPECT_EQ(text, QStringLiteral("clk"));
    EXPECT_TRUE(manager()->get_sample_depth(&text, -1));
    EXPECT_EQ(text, QStringLiteral("128"));
    EXPECT_TRUE(manager()->get_trigger_level(&text, -1));
    EXPECT_EQ(text, QStringLiteral("3"));
    EXPECT_TRUE(manager()->get_trigger_flow_control(&text, -1));
    EXPECT_EQ(text, QStringLiteral("State-based"));
    EXPECT_FALSE(manager()->is_sequential_mode(-1));
    EXPECT_TRUE(manager()->get_trigger_position(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Center trigger position"));
    EXPECT_TRUE(manager()->get_trigger_in_source(&text, -1));
    EXPECT_EQ(text, QStringLiteral("pin_in"));
    EXPECT_TRUE(manager()->get_trigger_out_source(&text, -1));
    EXPECT_EQ(text, QStringLiteral("node_out"));
    EXPECT_TRUE(manager()->get_storage_qualifier_input_port(&text, &flag, -1));
    EXPECT_EQ(text, QStringLiteral("sq"));
    EXPECT_TRUE(flag);
    // The int overload must agree with the text overload while a setup is open; on an empty
    // manager the two differ.
    EXPECT_TRUE(manager()->get_sample_depth(&number, -1));
    EXPECT_EQ(number, 128);
    EXPECT_EQ(manager()->get_segment_size(), 128);

    // The clock's flags count only in Setup mode: with no tabs yet the editor is in it.
    EXPECT_TRUE(manager()->is_clock_post_fitting());
    rebuild_tabs();
    // Selecting the first tab takes the editor out of Setup mode, so the answer turns false
    // although the clock's flag on the host is still true.
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    EXPECT_FALSE(manager()->is_clock_post_fitting());

    // No clock: the empty text, still from an open setup.
    signal_set()->set_clock_name(nullptr, false);
    text = QStringLiteral("unset");
    EXPECT_TRUE(manager()->get_clock(&text, -1));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(SettingTextsTest, AnEmptyManagerAnswersTheDefaults)
{
    manager()->close_document();
    ASSERT_TRUE(manager()->is_empty());
    // Hints raised so far are taken out, so the check at the end covers only the calls in between.
    take_hints();
    QString text = QStringLiteral("unset");
    int number = -7;
    bool flag = true;

    struct Row { const char* what; bool result; QString text; QString expected; };
    std::vector<Row> rows;
    // The getter runs as an argument, so it has finished writing the text before this body copies
    // it. Passing the text as a further argument would leave the order of the two open. Resetting
    // to "unset" afterwards shows whether the next getter writes anything.
    auto add = [&](const char* what, bool result, const char* expected) {
        rows.push_back({what, result, text, QString::fromLatin1(expected)});
        text = QStringLiteral("unset");
    };
    add("get_clock", manager()->get_clock(&text, -1), "");
    add("get_sample_depth", manager()->get_sample_depth(&text, -1), "128");
    add("get_ram_type", manager()->get_ram_type(&text, -1), "Auto");
    add("get_trigger_level", manager()->get_trigger_level(&text, -1), "1");
    add("get_trigger_flow_control", manager()->get_trigger_flow_control(&text, -1), "Sequential");
    // The fallback "Pre" is not one of the position table's texts: converting it would report an
    // error and give code 3, the continuous position.
    add("get_trigger_position", manager()->get_trigger_position(&text, -1), "Pre");
    add("get_trigger_in", manager()->get_trigger_in(&text, -1), "Disabled");
    add("get_trigger_out", manager()->get_trigger_out(&text, -1), "Disabled");
    add("get_trigger_in_source", manager()->get_trigger_in_source(&text, -1), "");
    add("get_trigger_out_source", manager()->get_trigger_out_source(&text, -1), "");
    add("get_trigger_out_latency_delay", manager()->get_trigger_out_latency_delay(&text, -1), "");
    add("get_storage_qualifier_input_port", manager()->get_storage_qualifier_input_port(&text, &flag, -1), "");
    // Unlike the getters around it, this one writes no default and leaves the caller's text alone.
    add("get_storage_qualifier_type", manager()->get_storage_qualifier_type(&text, -1), "unset");
    add("get_sif_file_name", manager()->get_sif_file_name(&text), "");
    for (const Row& r : rows) {
        EXPECT_FALSE(r.result) << r.what;
        EXPECT_EQ(r.text, r.expected) << r.what;
    }
    // The flag started as true, so the input port getter must have cleared it.
    EXPECT_FALSE(flag);
    // The segment count is the exception among the text getters: it returns true even without a
    // document.
    EXPECT_TRUE(manager()->get_number_of_segments(&text, -1));
    EXPECT_EQ(text, QStringLiteral("0  "));
    // The int overload falls back to 0 where the text overload gives "128"; the trigger level
    // likewise gives 0 against "1". Don't derive one default from the other.
    EXPECT_FALSE(manager()->get_sample_depth(&number, -1));
    EXPECT_EQ(number, 0);
    number = -7;
    EXPECT_FALSE(manager()->get_trigger_level(&number, -1));
    EXPECT_EQ(number, 0);
    number = -7;
    EXPECT_FALSE(manager()->get_data_sample_depth(&number, -1));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(manager()->is_sequential_mode(-1));
    EXPECT_TRUE(manager()->is_zero_sample_depth());
    EXPECT_FALSE(manager()->is_segmented_acquisition_enabled(-1));
    EXPECT_FALSE(manager()->is_trigger_in_enabled(-1));
    EXPECT_FALSE(manager()->is_disable_storage_qualifier_enabled(-1));
    EXPECT_FALSE(manager()->is_record_data_discontinuities_enabled(-1));
    EXPECT_EQ(manager()->get_storage_qualifier_nodes_used(-1), 0);
    EXPECT_EQ(manager()->get_segment_size(), 0);
    EXPECT_EQ(manager()->get_data_segment_size(), 0);
    EXPECT_EQ(manager()->get_flag_count(-1), 0);
    EXPECT_EQ(manager()->get_counter_count(-1), 0);
    // The state count falls back to 1, while flags and counters fall back to 0.
    EXPECT_EQ(manager()->get_state_count(-1), 1);
    EXPECT_FALSE(manager()->is_condition_name(QStringLiteral("condition1"), -1));

    // The level name on an empty manager is a broken invariant, answered without a trigger.
    host_test::expect_internal_error("!this->is_empty()");
    EXPECT_STREQ(manager()->get_trigger_level_name(0, -1), "");
    // The error is announced again because the setter makes its own check; it then refuses the
    // name by returning false.
    host_test::expect_internal_error("!this->is_empty()");
    EXPECT_FALSE(manager()->set_trigger_level_name(QStringLiteral("go"), 0, -1));
    EXPECT_TRUE(take_hints().empty());
}

}  // namespace
