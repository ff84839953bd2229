// Setup files: round trips, versions, failed saves, open errors, and the reader on damaged
// input (every truncation and seeded random byte changes of a small setup).

#include "sdr_test_support.h"

#include "damaged_copies.h"
#include "fifo_watchdog.h"
#include "sdr_data.h"

#include <QFile>

#include <functional>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the bytes as they are, without changing line ends. A file that cannot be opened gives a
// marker text instead of an empty string, so a comparison of before and after tells a lost file
// from an emptied one.
std::string read_file(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// Gives nearly every kind of row, level and flow setting a value other than the plain one, so that
// a round trip which drops one of them changes the text. The order matters: rows are addressed by
// number, and grouping shifts the numbers.
void build_groups_and_conditions(TEST_SESSION& t)
{
    SDR_TX_TRIGGER* tr = t.session.get_trigger_at(0);
    for (const char* n : {"clk_en", "count[1]", "count[0]", "state"})
        tr->insert(n, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    // Puts the group row at 1 with count[1] and count[0] below it as rows 2 and 3, so "state"
    // moves from row 3 to row 4. The calls below use these new numbers; moved above this line they
    // would address other rows.
    tr->group_node(1, 2, 0);
    tr->link_group_node(1, 15);
    tr->set_node_group_display_type(1, SDR_GTYPE_TWOS_COMPLEMENT);
    tr->set_node_lsb_to_msb(1, true);
    tr->set_node_mnemonics_table_name(1, "st");
    tr->toggle_node(1);
    // The level count comes first, because the calls below address levels by an index from 0, and
    // index 2 exists only with three levels.
    tr->set_trigger_level(3);
    tr->set_trigger_condition(0, 0, SDR_COND_RISING_EDGE);
    tr->set_trigger_condition(2, 2, SDR_COND_LOW);
    tr->set_trigger_condition(3, 1, SDR_COND_ACTIVE_LOW);
    tr->set_storage_qualifier_condition(4, 1, SDR_COND_HIGH);
    tr->set_node_alias(4, "fsm");
    tr->set_tap_mode(4, SDR_TAP_POST_FITTING);
    tr->set_capture_type(0, SDR_CAPTURE_TRIGGER);
    tr->set_node_signal_inverted(3, true);
    tr->set_node_storage_qualifier_type(4, true);
    tr->set_storage_qualifier_transitional_enable(4, true);
    tr->set_node_invalid(3, true);
    tr->set_trigger_level_enabled(2, false);
    tr->set_trigger_level_name(2, "condition3x");
    tr->set_storage_qualifier_type(SDR_SQTYPE_START_STOP);
    tr->set_storage_qualifier_port("sq_in", true);
    tr->set_trigger_in_condition(SDR_COND_FALLING_EDGE);
    tr->set_trigger_position(SDR_POSITION_POST);
    tr->set_trigger_type(SDR_TRIGGER_SEGMENTED);
    tr->set_segment_size(32);
    // An advanced level with a diagram, and a storage-qualifier condition with one.
    tr->set_trigger_level_basic_condition(1, false);
    // The cast is not checked at run time. It relies on the test setup making its tree objects of
    // this type, which adds the calls for building a diagram by hand.
    auto* root = static_cast<TEST_TREE_OBJECT*>(tr->get_trigger_adv_condition_root(1));
    // The root gets two children in a fixed order, "result" with a child of its own and then
    // "loose". The saved expression lists them in that order, as "level2(result;loose;)", where
    // level2 belongs to index 1.
    TEST_TREE_OBJECT* result = root->add_child("result");
    result->set_attribute("type", "Result");
    result->add_child("count[0]")->set_attribute("powerup_pattern", "R");
    root->add_child("loose");
    root->set_attribute("undo_position", "2");
    static_cast<TEST_TREE_OBJECT*>(tr->get_storage_qualifier_adv_condition_root(0))->add_child("sq");
    tr->set_storage_qualifier_level_basic_condition(0, false);
    // A state-based flow.
    tr->set_state_machine_flow_control(true);
    // The count makes room for the flag at index 1 set below. That flag is given an initial value
    // but no name, so it must come back with its default name f2.
    tr->set_flow_control_flag_count(2);
    const int one = 1;
    tr->set_flow_control_flag_at(1, nullptr, &one);
    tr->set_flow_control_counter_count(1);
    const int width = 12;
    const unsigned initial = 7;
    // Name, width and initial value are saved together as "hits:12:7", the text the round-trip
    // test looks for.
    tr->set_flow_control_counter_at(0, "hits", &width, &initial);
    tr->set_flow_control_feature_configurable(4, true);
    // The line break has to survive as carriage return and line feed. An XML reader turns raw line
    // breaks in an attribute into blanks, so the text comes back whole only if the writer escapes
    // them.
    tr->get_state_machine_flow_control()->set_attribute("state_machine_flow_expression", "state ST1:\r\n  trigger;");
}

// Covers the power-up trigger, a second instance and named values, both for the whole session and
// for single instances.
void build_power_up_and_values(TEST_SESSION& t)
{
    t.session.get_trigger_at(0)->insert("a", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false);
    // Power-up mode comes first, since it provides the trigger fetched at index 1 on the next
    // line.
    t.session.set_power_up_trigger_mode(0, true);
    SDR_TX_TRIGGER* tr = t.session.get_trigger_at(1);
    tr->set_power_up_trigger_view(true);
    tr->set_trigger_condition(0, 0, SDR_COND_EITHER_EDGE);
    tr->set_trigger_out_condition(SDR_COND_ACTIVE_LOW);
    tr->set_trigger_level_basic_condition(0, false);
    // The power-up trigger already takes index 1, so this instance is reached at index 2 below.
    t.session.create_lumiscope_instance("second");
    t.session.set_global_data("active instance", 2);
    const int sizes[] = {300, 200};
    t.session.set_global_data("splitter", sizes, 2);
    // A list without values is stored under its name all the same, and must read back as a count
    // of 0, not as a name that was never stored.
    t.session.set_global_data("empty list", nullptr, 0);
    t.session.get_instance_at(0)->set_position_data("active tab", 1);
    // A negative value is stored on purpose, close to the -1 that stands for an absent one, so
    // that a reader which treats all negative numbers as absent is caught.
    t.session.get_instance_at(2)->set_position_data("active tab", -3);
    const int bars[] = {64, 12, 100};
    t.session.get_instance_at(2)->set_position_data("timebars", bars, 3);
    t.session.get_instance_at(0)->set_position_data("zoom level denominator", 0);
    t.session.get_instance_at(2)->get_data_instance()->set_expanded(true);
}

// Stores table names with the characters that XML reserves, and the edge values 0 for a table's
// width and for the segment size. A writer that skips zeros or does not escape changes the text.
void build_mnemonics_and_settings(TEST_SESSION& t)
{
    SDR_DATA_MNEMONICS* m = t.session.get_data_session()->get_mnemonics();
    SDR_DATA_MNEMONICS_TABLE* st = m->create_table("st", 2);
    st->add_entry("IDLE", "00");
    st->add_entry("RUN", "1X");
    m->create_table("empty <&> \"table\"", 5);
    m->create_table("no bits", 0);
    SDR_TX_SIGNAL_SET* set = t.session.get_signal_set_at(0);
    set->set_clock_name("clk", true);
    set->set_sample_depth(65536);
    set->set_ram_type(SDR_RAM_LAKE);
    set->set_reserved_data_node_size(16);
    set->set_reserved_trigger_node_size(8);
    set->set_trigger_in_enabled(true);
    set->set_trigger_in_source("ext_trig", false, false);
    set->set_trigger_out_enabled(true);
    set->set_trigger_out_target("led", true);
    set->set_top_entity_name("top");
    t.session.get_trigger_at(0)->set_segment_size(0);
}

// Fills one kept log and one temporary log. The order of the calls decides which is which: a log
// created while logging is on is kept, and one created after it is turned off is the temporary
// one.
void build_log(TEST_SESSION& t)
{
    SDR_TX_TRIGGER* tr = t.session.get_trigger_at(0);
    tr->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    tr->insert("b", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    t.session.set_gui_logging(true);
    t.session.create_new_log(0);
    SDR_DATA_LOG* log = t.session.get_log_at(0);
    // 70 samples do not fill whole bytes: a wire packs into 9 bytes with 2 bits left over, so the
    // last, partly used byte is tested too.
    log->set_sample_depth(70);
    // Sets samples 0, 3, 6 and so on up to 69, the last one. Wire "b" below has that last sample
    // alone, so a bit lost at the end would show.
    for (int s = 0; s < 70; s += 3)
        log->set_wire_bit("a", s, true);
    log->set_wire_bit("b", 69, true);
    log->set_sample_valid(5, false);
    log->set_data_trigger_position(35);
    log->add_trigger_mark(35);
    log->add_break_mark(12);
    // The pair is saved as "12 7" next to the break mark at 12, and the round-trip test looks for
    // that text.
    log->add_cycles_left_out(12, 7);
    log->set_segment_size(70);
    log->set_state_value(2);
    log->set_power_up_trigger(true);
    log->set_flag_values({1, 0});
    // The value lies above 2147483647, the largest signed 32-bit number, so it comes back only if
    // it is written and read as unsigned.
    log->set_counter_values({4000000000u});
    // The temporary log too, active.
    t.session.set_gui_logging(false);
    t.session.create_new_log(0);
    // From here on index 0 gives the new temporary log, so its depth of 8 and its bit do not touch
    // the log filled above.
    t.session.get_log_at(0)->set_sample_depth(8);
    t.session.get_log_at(0)->set_wire_bit("b", 7, true);
}

class LmxTest : public SdrFixture {};

// Compares through one text form of a session: the saved file must equal that text, and a second
// session that opens the file must produce the same text again. A setting missing from the text
// itself would not be noticed this way, which is why each case also names parts that must appear.
TEST_F(LmxTest, SetupsComeBackAsTheyWereSaved)
{
    struct CASE {
        const char* what;
        void (*build)(TEST_SESSION&);
        std::vector<std::string> shows;  // guards against a builder that did nothing
    };
    const CASE cases[] = {
        {"defaults", [](TEST_SESSION&) {}, {"name=\"lumi_0\"", "levels=\"1\""}},
        {"groups and conditions", build_groups_and_conditions,
         {"kind=\"2\"", "cond=\"R\"", "expression=\"level2(result;loose;)\"", "state_machine_flow_expression",
          "counters=\"hits:12:7\""}},
        {"power-up and named values", build_power_up_and_values,
         {"power_up=\"1\"", "pcond=\"E\"", "name=\"active instance\">2<", "name=\"active tab\">1<"}},
        {"mnemonics and settings", build_mnemonics_and_settings,
         {"pattern=\"1X\"", "depth=\"65536\"", "name=\"no bits\" width=\"0\"", "segment_size=\"0\""}},
        {"a log", build_log, {"<wire name=\"a\">", "</wire>", "<valid>", "</valid>", "<marks trigger=\"35\" break=\"12\" left_out=\"12 7\"",
          "temp_log_active=\"1\""}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path(std::string(c.what) + ".lmx");
        std::string saved;
        {
            TEST_SESSION a;
            ASSERT_TRUE(a.session.create_session(nullptr));
            c.build(a);
            ASSERT_TRUE(a.session.save_session(file.c_str()));
            saved = host_test::canonical_text(&a.session);
            // The file holds exactly the canonical text, so comparing two sessions by their texts
            // amounts to comparing the files they would save.
            EXPECT_EQ(read_file(file), saved);
        }
        for (const std::string& s : c.shows)
            EXPECT_NE(saved.find(s), std::string::npos) << s << "\n" << saved;
        TEST_SESSION b;
        ASSERT_TRUE(b.session.open_session(file.c_str()));
        // Opening fills the session through many settings, but none of that may count as an edit.
        EXPECT_FALSE(b.session.is_modified());
        EXPECT_EQ(host_test::canonical_text(&b.session), saved);
    }
}

// Reads the values by their names and not through the text. The result of a read is the number of
// values stored, with 0 for an empty list and -1 for a name that is not there.
TEST_F(LmxTest, NamedValuesReadBackPerInstanceAndSessionWide)
{
    const std::string file = path("values.lmx");
    {
        TEST_SESSION a;
        ASSERT_TRUE(a.session.create_session(nullptr));
        build_power_up_and_values(a);
        ASSERT_TRUE(a.session.save_session(file.c_str()));
    }
    TEST_SESSION b;
    ASSERT_TRUE(b.session.open_session(file.c_str()));
    // The array holds four values and no stored list is longer than three, so the reads that pass
    // 4 always get the whole list.
    int values[4] = {};
    EXPECT_EQ(b.session.get_global_data("splitter", values, 4), 2);
    EXPECT_EQ(values[0], 300);
    EXPECT_EQ(values[1], 200);
    // The two results next to each other show the difference a caller relies on: the empty list is
    // known and has 0 values, the absent one gives -1.
    EXPECT_EQ(b.session.get_global_data("empty list", values, 4), 0);
    EXPECT_EQ(b.session.get_global_data("absent", values, 4), -1);
    // Each instance has its own values; a value stored as 0 reads back as 0, not as absent.
    EXPECT_EQ(b.session.get_instance_at(2)->get_position_data("timebars", values, 4), 3);
    EXPECT_EQ(values[0], 64);
    EXPECT_EQ(values[2], 100);
    EXPECT_EQ(b.session.get_instance_at(0)->get_position_data("timebars", values, 4), -1);
    EXPECT_EQ(b.session.get_instance_at(0)->get_position_data("zoom level denominator"), 0);
    // Instance 2 never got this value, so it must not show the 0 that instance 0 stored under the
    // same name.
    EXPECT_EQ(b.session.get_instance_at(2)->get_position_data("zoom level denominator"), -1);
    EXPECT_EQ(b.session.get_instance_at(2)->get_position_data("active tab"), -3);
    // A short buffer takes the first values and the count says how many there are.
    EXPECT_EQ(b.session.get_instance_at(2)->get_position_data("timebars", values, 1), 3);
    EXPECT_EQ(values[0], 64);
}

// The round-trip test sees a diagram as text. Here the tree itself is walked, to show that nodes
// keep their attributes, their order and their place below the right parent.
TEST_F(LmxTest, DiagramsAreRebuiltUnderTheNewRoot)
{
    const std::string file = path("diagram.lmx");
    {
        TEST_SESSION a;
        ASSERT_TRUE(a.session.create_session(nullptr));
        build_groups_and_conditions(a);
        ASSERT_TRUE(a.session.save_session(file.c_str()));
    }
    TEST_SESSION b;
    ASSERT_TRUE(b.session.open_session(file.c_str()));
    SDR_TX_TRIGGER* tr = b.session.get_trigger_at(0);
    auto* root = as_test(tr->get_trigger_adv_condition_root(1));
    EXPECT_EQ(root->value("undo_position"), "2");
    // The two children are "result" and "loose". The count is asserted because the lines below
    // reach into the children by index.
    ASSERT_EQ(root->get_child_count(), 2);
    EXPECT_EQ(root->child(0)->value("type"), "Result");
    ASSERT_EQ(root->child(0)->get_child_count(), 1);
    EXPECT_EQ(root->child(0)->child(0)->value("powerup_pattern"), "R");
    EXPECT_EQ(as_test(tr->get_state_machine_flow_control())->value("state_machine_flow_expression"),
              "state ST1:\r\n  trigger;");
    int initial = -1;
    // The flag was saved with an initial value and without a name, so it has the default name of
    // index 1. The local starts at -1 so that a call which leaves it alone fails the next check.
    EXPECT_STREQ(tr->get_flow_control_flag_at(1, &initial), "f2");
    EXPECT_EQ(initial, 1);
}

// Version 3 is the current one. A missing version counts as current but is also reported as not
// defined, 2 is older and so neither current nor newer, and 4 is newer.
TEST_F(LmxTest, InstanceVersionsAreReportedAndUpgraded)
{
    struct CASE {
        const char* attribute;
        bool current, newer, not_defined;
    };
    const CASE cases[] = {
        {"", true, false, true},
        {" version=\"2\"", false, false, false},
        {" version=\"3\"", true, false, false},
        {" version=\"4\"", false, true, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.attribute);
        const std::string file = path("v.lmx");
        // Writes the instance by hand, since a save writes the current version and could not
        // produce the other cases.
        ASSERT_TRUE(host_test::write_lmx(file, std::string("<lumiscope_setup format=\"1\"><session><instance name=\"old\"")
                                                   + c.attribute + "><signal_set name=\"s\" depth=\"128\">"
                                                   "<trigger name=\"t\"/></signal_set></instance></session></lumiscope_setup>"));
        TEST_SESSION t;
        ASSERT_TRUE(t.session.open_session(file.c_str()));
        SDR_TX_INSTANCE* inst = t.session.get_instance_at(0);
        EXPECT_EQ(inst->is_current_version(), c.current);
        EXPECT_EQ(inst->is_newer_version(), c.newer);
        EXPECT_EQ(inst->is_version_not_defined(), c.not_defined);
        // Opening an instance of another version does not change the setup. The upgrade is a step
        // of its own, and it alone marks the session as modified.
        EXPECT_FALSE(t.session.is_modified());
        // Called for all four cases, also the one already at version 3 and the one at 4. Each ends
        // at version 3 and leaves the session modified.
        inst->update_to_current_version();
        EXPECT_TRUE(inst->is_current_version());
        EXPECT_FALSE(inst->is_version_not_defined());
        EXPECT_TRUE(t.session.is_modified());
        EXPECT_NE(host_test::canonical_text(&t.session).find("version=\"3\""), std::string::npos);
    }
}

// Makes a save fail in three ways, and checks each time that the target keeps its bytes and that
// the session still counts as unsaved and has no path.
TEST_F(LmxTest, FailedSaveKeepsTheOldBytes)
{
    struct CASE {
        const char* what;
        int kind;  // 0 commit fails, 1 directory missing, 2 file open in another session
    };
    const CASE cases[] = {{"commit fails", 0}, {"directory missing", 1}, {"open elsewhere", 2}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("keep.lmx");
        ASSERT_TRUE(host_test::write_lmx(file, "old bytes"));
        // Declared outside the condition so that it holds the file open until the end of this
        // round, past the save that has to be refused because of it.
        TEST_SESSION other;
        if (c.kind == 2) {
            // This session can only open a real setup, so the placeholder bytes written above are
            // replaced before the expected bytes are read.
            ASSERT_TRUE(host_test::write_lmx(file, "<lumiscope_setup format=\"1\"><session/></lumiscope_setup>"));
            ASSERT_TRUE(other.session.open_session(file.c_str()));
        }
        const std::string before = read_file(file);
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        // Without this the check after the save would prove little: a failed save must leave an
        // existing modified flag set.
        t.session.set_undoable_modified_flag();
        if (c.kind == 0)
            host_test::fail_next_save_commit();
        const std::string target = c.kind == 1 ? path("no/such/dir/keep.lmx") : file;
        EXPECT_FALSE(t.session.save_session(target.c_str()));
        EXPECT_EQ(read_file(file), before);
        EXPECT_TRUE(t.session.is_modified());
        // The session was created without a name. A path taken over too early would send the next
        // save without a name to the file that just failed.
        EXPECT_STREQ(t.session.get_path(), "");
    }
}

// The digest of the setup a session read or wrote comes from that read or write: a save reads
// nothing back. Where only the file's change time moved since, a chmod or a new hard link
// saves unasked, a rewrite of other bytes of the same size with its modification time put
// back (as touch -r does) asks; after the open as after a save.
TEST_F(LmxTest, TheDigestOfASetupComesFromItsOwnReadOrWrite)
{
    // The first two changes touch the file's metadata alone and leave its bytes as they were. The
    // third changes one byte and hides it from a check of size and modification time.
    enum CHANGE { PERMISSIONS, HARD_LINK, REWRITE_TIME_KEPT };
    struct CASE {
        const char* what;
        bool opened;  // the session opened the file; else it saved it
        CHANGE change;
        bool asked;
    };
    const CASE cases[] = {
        {"opened, permissions changed", true, PERMISSIONS, false},
        {"opened, a hard link made", true, HARD_LINK, false},
        {"opened, rewritten with its time put back", true, REWRITE_TIME_KEPT, true},
        {"saved, permissions changed", false, PERMISSIONS, false},
        {"saved, a hard link made", false, HARD_LINK, false},
        {"saved, rewritten with its time put back", false, REWRITE_TIME_KEPT, true},
    };
    const std::string question_id = "QHOST_CHANGED_ON_DISK";
    // Looks at the messages from a given index on, so that a question shown in an earlier round
    // does not count for this one.
    const auto asked = [&](std::size_t from) {
        for (std::size_t i = from; i < host_test::messages().size(); ++i)
            if (host_test::messages()[i].id == question_id)
                return true;
        return false;
    };
    // Seconds and nanoseconds are compared together. This is the time the system itself stamps on
    // a change of contents or metadata; utimensat can put back the modification time, but not this
    // one.
    const auto change_time = [](const std::string& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return std::make_pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    int round = 0;
    // The hook keeps a reference to this counter, so the counter is declared outside the block
    // that sets the hook and outlives it.
    int reads = 0;  // opens of the file for reading since the hook was set
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("digest_" + std::to_string(round) + ".lmx");
        const std::string link = path("digest_link_" + std::to_string(round++) + ".lmx");
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        build_log(t);
        ASSERT_TRUE(t.session.save_session(file.c_str()));
        if (c.opened) {
            // Closed and opened again, the session knows the file from reading it. In the other
            // branch it knows the file from having written it, and both must lead to the same
            // answers below.
            t.session.close_session();
            ASSERT_TRUE(t.session.open_session(file.c_str()));
        } else {
            reads = 0;
            // Counts the times this file is opened for reading. A save that worked out its digest
            // by reading back what it wrote would raise the count above 0.
            host_test::before_read_open([&reads] { ++reads; }, file);
            t.session.set_undoable_modified_flag();
            ASSERT_TRUE(t.session.save_session(file.c_str()));
            EXPECT_EQ(reads, 0) << "the save read its file back";
        }
        const std::string bytes = read_file(file);
        std::string changed = bytes;
        // Taken after the last read or write by the session, so a difference from it stands for a
        // change made behind the session's back.
        const auto before = change_time(file);
        // Each change is made again until the file's change time shows it: the clock that
        // stamps it may not have moved since the read or write.
        while (change_time(file) == before) {
            switch (c.change) {
            case PERMISSIONS:
                // Two calls with different modes, so that at least one really changes the mode
                // whatever it was before. The file ends readable and writable again for the save
                // that follows.
                ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
                ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
                break;
            case HARD_LINK:
                ::unlink(link.c_str());
                // A new link raises the file's link count and so moves its change time. The link
                // of an earlier pass is removed first, because link fails when the name already
                // exists.
                ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
                break;
            case REWRITE_TIME_KEPT: {
                struct stat st {};
                ASSERT_EQ(::stat(file.c_str(), &st), 0);
                // The search runs on the original bytes, so it also succeeds on a repeated pass.
                // The text name=" is six characters long, which makes at + 6 the letter between
                // the quotes; turning 'a' into 'c' keeps the size.
                const std::size_t at = bytes.find("name=\"a\"");
                ASSERT_NE(at, std::string::npos);
                changed[at + 6] = 'c';
                QFile out(QString::fromStdString(file));
                // Opened for reading and writing because WriteOnly alone would empty the file
                // first. This way the bytes are overwritten in place, in the same file and at the
                // same length.
                ASSERT_TRUE(out.open(QIODevice::ReadWrite));
                ASSERT_EQ(out.write(changed.data(), qint64(changed.size())), qint64(changed.size()));
                // The file is closed before its times are put back. Bytes still in the buffer
                // would otherwise be written afterwards and move the modification time again.
                out.close();
                // These are the times read before the rewrite, so afterwards the modification time
                // is the one the session knew.
                const timespec times[2] = {st.st_atim, st.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
                break;
            }
            }
        }
        t.session.set_undoable_modified_flag();
        const std::size_t shown = host_test::messages().size();
        // The answer 7 is No. It is queued only where a question is expected, because an answer
        // that nobody takes would fail the check for pending answers below.
        if (c.asked)
            host_test::push_answers({7});
        std::string reason;
        // No was answered wherever a question is expected, so the save has to fail in exactly
        // those cases and succeed in the others.
        EXPECT_EQ(t.session.save_session(file.c_str(), &reason), !c.asked) << reason;
        EXPECT_EQ(asked(shown), c.asked);
        if (c.asked)
            EXPECT_EQ(read_file(file), changed) << "No keeps the other bytes";
        EXPECT_EQ(host_test::pending_answers(), 0);
        t.session.close_session();
    }
}

// Tries each bad file on a session that already has a setup open. Each must fail with exactly one
// message, and the open setup must keep the same text.
TEST_F(LmxTest, BadFilesShowTheOpenErrorAndLeaveTheOpenSetupAlone)
{
    struct CASE {
        const char* what;
        const char* text;  // null: no file at all
        // A part of the message that must appear. An empty text is found in any message, so for
        // input that is not XML or is cut short the cause is left open, and it is enough that the
        // open error appears.
        const char* reason;
    };
    const CASE cases[] = {
        {"missing", nullptr, "does not exist"},
        {"empty", "", "the file is empty"},
        {"not XML", "hello", ""},
        {"wrong root", "<setup format=\"1\"/>", "not a Lumiscope setup"},
        {"newer format", "<lumiscope_setup format=\"2\"><session/></lumiscope_setup>", "format 2 is newer"},
        {"no format", "<lumiscope_setup><session/></lumiscope_setup>", "does not state its format"},
        {"no session", "<lumiscope_setup format=\"1\"/>", "holds no session"},
        {"cut short", "<lumiscope_setup format=\"1\"><session>", ""},
        {"bad level count",
         "<lumiscope_setup format=\"1\"><session><instance name=\"i\"><signal_set name=\"s\">"
         "<trigger name=\"t\" levels=\"11\"/></signal_set></instance></session></lumiscope_setup>",
         "invalid value of \"levels\""},
        {"member without group",
         "<lumiscope_setup format=\"1\"><session><instance name=\"i\"><signal_set name=\"s\">"
         "<row name=\"m\" kind=\"3\"/></signal_set></instance></session></lumiscope_setup>",
         "group rows and members"},
        {"repeated instance",
         "<lumiscope_setup format=\"1\"><session><instance name=\"i\"/><instance name=\"i\"/></session></lumiscope_setup>",
         "repeated"},
    };
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    // Gives the session something to lose: an open that cleared it before it had read the new file
    // to the end would change the text compared below.
    build_log(t);
    const std::string before = host_test::canonical_text(&t.session);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path(std::string(c.what) + ".lmx");
        if (c.text)
            ASSERT_TRUE(host_test::write_lmx(file, c.text));
        const std::size_t shown = host_test::messages().size();
        EXPECT_FALSE(t.session.open_session(file.c_str()));
        // One message for each failure. An assertion, since the lines below look at the last
        // message and would otherwise judge one from an earlier case.
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        expect_open_error(file);
        EXPECT_NE(host_test::messages().back().text.find(c.reason), std::string::npos)
            << host_test::messages().back().text;
        EXPECT_EQ(host_test::canonical_text(&t.session), before);
    }
    // The repository's reader (imports) answers null and shows nothing.
    EXPECT_EQ(SDR_DATA_MANAGER::get_data_repository_manager()->open_session(path("empty.lmx").c_str()), nullptr);
}

// A directory, a FIFO or a device is named for what it is and never read (a FIFO without a
// writer would block, a device may never end); the repository's reader answers null.
TEST_F(LmxTest, PathsThatAreNoRegularFileAreRefusedUnread)
{
    const std::string folder = path("folder.lmx");
    const std::string fifo = path("pipe.lmx");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct CASE {
        std::string path;
        const char* reason;
    };
    // The first two are made in the test's own folder. The device is the system's own and gives
    // bytes without end, so a reader that tried to take the whole file would not come back.
    const CASE cases[] = {
        {folder, "it is a directory"},
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
    };
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    build_log(t);
    const std::string before = host_test::canonical_text(&t.session);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t shown = host_test::messages().size();
        EXPECT_FALSE(t.session.open_session(c.path.c_str()));
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        expect_open_error(c.path);
        // The whole message is compared here, so the path must appear as it was given and the
        // reason must be the one for that kind of file.
        EXPECT_EQ(host_test::messages().back().text,
                  "Cannot open Lumiscope File \"" + c.path + "\": " + c.reason);
        EXPECT_EQ(host_test::canonical_text(&t.session), before);
        EXPECT_EQ(SDR_DATA_MANAGER::get_data_repository_manager()->open_session(c.path.c_str()), nullptr);
    }
}

// A setup replaced by a FIFO after it was checked and before it is opened is refused for what
// was opened, at once, by both readers, instead of waiting for a writer.
TEST_F(LmxTest, ASetupMadeAFifoBeforeItsOpenIsRefusedAtOnce)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    build_log(t);
    const std::string before = host_test::canonical_text(&t.session);
    const std::string file = path("swapped.lmx");
    for (const bool repository : {false, true}) {
        SCOPED_TRACE(repository ? "the repository's reader" : "the editor's open");
        ::unlink(file.c_str());
        // The unlink before this removes the FIFO left from the first round, so the setup is
        // written to a new regular file each time. The text is a valid setup, so without the swap
        // the file would open.
        ASSERT_TRUE(host_test::write_lmx(file, before));
        bool swapped = false;
        // Runs between the check and the open of the file. The flag becomes true only if both the
        // removal and the making of the FIFO worked, and the check after the open needs it:
        // without the swap the test would prove nothing.
        host_test::before_read_open([&] { swapped = ::unlink(file.c_str()) == 0 && ::mkfifo(file.c_str(), 0600) == 0; },
                                    file);
        const std::size_t shown = host_test::messages().size();
        {
            // Guards against a hang: if the open does wait for a writer, the test is to fail with
            // a message and not to stand still. It lives in a block of its own, so it is gone
            // before the next round makes the file anew.
            FIFO_WATCHDOG watchdog(QString::fromStdString(file));
            if (repository)
                EXPECT_EQ(SDR_DATA_MANAGER::get_data_repository_manager()->open_session(file.c_str()), nullptr);
            else
                EXPECT_FALSE(t.session.open_session(file.c_str()));
            EXPECT_FALSE(watchdog.stop()) << "the open waited for a writer";
        }
        EXPECT_TRUE(swapped);
        // The message and the open session are looked at for the editor's open alone, as the
        // repository's reader answers through its null result.
        if (!repository) {
            ASSERT_EQ(host_test::messages().size(), shown + 1);
            EXPECT_EQ(host_test::messages().back().text,
                      "Cannot open Lumiscope File \"" + file + "\": it is not a regular file");
            EXPECT_EQ(host_test::canonical_text(&t.session), before);
        }
    }
}

// Every enumerated value a setup holds is checked against its range, with the reader's usual
// reason; the values at both ends of the range open.
TEST_F(LmxTest, EnumeratedValuesAreCheckedAtBothEdgesOfTheirRange)
{
    // This helper and the next put the tested attribute on the signal set or on its trigger and
    // leave all else at its default, so that a refusal can only come from that attribute.
    auto set = [](const std::string& attrs) {
        return "<signal_set name=\"s\" " + attrs + "><trigger name=\"t\"/></signal_set>";
    };
    auto trigger = [](const std::string& attrs) {
        return "<signal_set name=\"s\"><trigger name=\"t\" " + attrs + "/></signal_set>";
    };
    // The rows in the signal set and in its trigger, as the editor keeps a trigger's data nodes.
    auto body = [](const std::string& rows) {
        return "<signal_set name=\"s\">" + rows + "<trigger name=\"t\">" + rows + "</trigger></signal_set>";
    };
    // Puts the rows into the trigger alone. It serves capture values that are not data, which
    // would make the signal set's own list differ if it held the same rows.
    auto trigger_rows = [](const std::string& rows) {
        return "<signal_set name=\"s\"><trigger name=\"t\">" + rows + "</trigger></signal_set>";
    };
    struct CASE {
        const char* attribute;
        std::string text;  // the instance's content, "%" wherever the value goes
        std::vector<const char*> opens;
        std::vector<const char*> refused;
    };
    // With the tables that the symbolic types (0 and 12) show by.
    const std::string group = "<row name=\"g\" kind=\"1\" gtype=\"%\" table=\"st\"><plugin name=\"p\" table=\"st\"/></row>"
                              "<row name=\"g[0]\" kind=\"4\"/>";
    // Mostly each case has the lowest and highest value that open, and the values just outside
    // them. Some ranges have gaps or depend on the rows around: tap takes 0 and 2 but not 1, and
    // kind 4 opens only after a group row. For the type flags 2047 is 2^11 - 1, all eleven flags
    // at once, and 2048 is the first value beyond.
    const CASE cases[] = {
        {"ram", set("ram=\"%\""), {"0", "3"}, {"-1", "4"}},
        {"levels", trigger("levels=\"%\""), {"1", "10"}, {"0", "11"}},
        {"position", trigger("position=\"%\""), {"0", "3"}, {"-1", "4"}},
        {"sq", trigger("sq=\"%\""), {"0", "5"}, {"-1", "6"}},
        {"flow", trigger("flow=\"%\""), {"0", "1"}, {"-1", "2"}},
        {"configurable", trigger("configurable=\"%\""), {"0", "15"}, {"-1", "16"}},
        {"kind", body("<row name=\"n\" kind=\"%\"/>"), {"0"}, {"-1", "5"}},
        {"kind", body("<row name=\"g\" kind=\"2\"/><row name=\"n\" kind=\"%\"/>"), {"4"}, {}},
        {"tap", body("<row name=\"n\" tap=\"%\"/>"), {"0", "2"}, {"-1", "1", "3"}},
        {"capture", body("<row name=\"n\" capture=\"%\"/>"), {"1", "3"}, {"0"}},
        // A wire the trigger does not capture as data is no data node.
        {"capture", trigger_rows("<row name=\"n\" capture=\"%\"/>"), {"2", "4"}, {"5"}},
        // Every signal type flag at once; beyond them no signal type.
        {"type", body("<row name=\"n\" type=\"%\"/>"), {"0", "2047"}, {"-1", "2048", "1073741824"}},
        // 13 marks a row without a display type inside the host; a file never holds it.
        {"gtype", body(group), {"0", "12"}, {"-1", "13"}},
        {"gtype", body("<row name=\"n\" gtype=\"%\"/>"), {"0", "12"}, {"13", "14"}},
        {"link", body("<row name=\"n\" link=\"%\"/>"), {"0", "15"}, {"-1", "16"}},
        {"cond", body("<row name=\"n\" cond=\"%\"/>"), {"D", "X"}, {"Q", "2"}},
        {"index", body("<level index=\"%\"/>"), {"0", "9"}, {"-1", "10"}},
        {"index", body("<sq_level index=\"%\"/>"), {"0", "2"}, {"-1", "3"}},
        {"type",
         body("<row name=\"g\" kind=\"1\"><plugin name=\"p\"><option name=\"o\" v=\"1\" type=\"%\"/></plugin></row>"
              "<row name=\"g[0]\" kind=\"4\"/>"),
         {"0", "2"},
         {"-1", "3"}},
        {"index",
         body("<row name=\"g\" kind=\"1\"><plugin name=\"p\"><symbol index=\"%\" v=\"s\"/></plugin></row>"
              "<row name=\"g[0]\" kind=\"4\"/>"),
         {"0", "9"},
         {"-1", "10"}},
    };
    TEST_SESSION t;
    const std::string file = path("enum.lmx");
    auto write = [&](const CASE& c, const char* value) {
        std::string text = c.text;
        // Replaces each '%', not just the first, because some helpers put the same rows into the
        // signal set and the trigger, and the two must stay alike. The search goes on behind the
        // inserted value's first character and ends, since no value contains '%'.
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
            text.replace(at, 1, value);
        return host_test::write_lmx(file, "<lumiscope_setup format=\"1\"><session><instance name=\"i\">" + text
                                              + "</instance></session></lumiscope_setup>");
    };
    for (const CASE& c : cases) {
        for (const char* value : c.opens) {
            SCOPED_TRACE(std::string(c.attribute) + "=" + value + " opens");
            ASSERT_TRUE(write(c, value));
            const std::size_t shown = host_test::messages().size();
            EXPECT_TRUE(t.session.open_session(file.c_str()));
            // No new message also means no warning: a value inside its range has to open as it is,
            // without being replaced by a nearest one.
            EXPECT_EQ(host_test::messages().size(), shown);
        }
        for (const char* value : c.refused) {
            SCOPED_TRACE(std::string(c.attribute) + "=" + value + " is refused");
            ASSERT_TRUE(write(c, value));
            const std::size_t shown = host_test::messages().size();
            EXPECT_FALSE(t.session.open_session(file.c_str()));
            ASSERT_EQ(host_test::messages().size(), shown + 1);
            expect_open_error(file);
            // The reason must name the tested attribute and a line, so a refusal for some other
            // cause does not count as a pass.
            EXPECT_NE(host_test::messages().back().text.find(std::string("invalid value of \"") + c.attribute
                                                             + "\" (line "),
                      std::string::npos)
                << host_test::messages().back().text;
        }
    }
}

// Rows whose values the other rows make unshowable: a symbolic group without its table, a
// group wider than a bus value, a data list that does not follow its trigger. Earlier versions
// opened them, so the setup opens with the nearest the editor shows, and one warning names each
// change; the file keeps its bytes until a save, which writes what the editor shows.
TEST_F(LmxTest, RowsTheEditorCannotShowOpenAsTheNearestItShows)
{
    // Writes a group row and its members from the highest index down to 0. A group "g" of 2 gives
    // g, then g[1] of kind 3, then g[0] of kind 4, which closes the group. The default gtype 5 is
    // hexadecimal and needs no table.
    auto group = [](const std::string& name, int members, const std::string& attrs = "gtype=\"5\"") {
        std::string text = "<row name=\"" + name + "\" kind=\"1\" " + attrs + "/>";
        for (int m = members - 1; m >= 0; --m)
            text += "<row name=\"" + name + "[" + std::to_string(m) + "]\" kind=\"" + (m == 0 ? "4" : "3") + "\"/>";
        return text;
    };
    const std::string plain = "<row name=\"a\"/>";
    struct CASE {
        const char* what;
        std::string set_rows;
        std::string trigger_rows;
        std::string change;  // what the warning says of it; empty: the setup opens as stored
        // The signal set's and the trigger's lists as opened.
        std::function<void(SDR_TX_SIGNAL_NODES* set, SDR_TX_SIGNAL_NODES* trigger)> check;
    };
    // Makes a check that both lists show row 0, the group, with the expected display type. The
    // value is captured by copy, because the returned function runs long after this call has
    // ended.
    auto gtypes = [](int expected) {
        return [expected](SDR_TX_SIGNAL_NODES* set, SDR_TX_SIGNAL_NODES* trigger) {
            EXPECT_EQ(set->get_node_group_display_type(0), expected);
            EXPECT_EQ(trigger->get_node_group_display_type(0), expected);
        };
    };
    // Makes a check that in both lists the group at row 0 has exactly this many members, that the
    // last of them closes it, and that the rows behind it stand alone.
    auto members = [](int in_group) {
        return [in_group](SDR_TX_SIGNAL_NODES* set, SDR_TX_SIGNAL_NODES* trigger) {
            for (SDR_TX_SIGNAL_NODES* list : {set, trigger}) {
                int grouped = 0;
                // Counts the rows right after the group row whose kind is 3 or 4. For 2048 members
                // cut at 1024 it stops at row 1025, the first that stands alone, and row 1024 must
                // be the closing one.
                while (grouped + 1 < list->get_node_count() && list->get_node_display_type(grouped + 1) >= 3)
                    ++grouped;
                EXPECT_EQ(grouped, in_group);
                EXPECT_EQ(list->get_node_display_type(in_group), SDR_NODE_LAST_GROUP_MEMBER);
                for (int n = in_group + 1; n < list->get_node_count(); ++n)
                    ASSERT_EQ(list->get_node_display_type(n), SDR_NODE_STANDALONE) << n;
            }
        };
    };
    // The data list as names with capture types.
    auto data_list = [](const std::string& expected) {
        // Joins each row of the signal set as name and capture type, as in "a:3 g:3 g[0]:3". One
        // comparison then covers the order, the number of rows and their types; the trigger's list
        // is not looked at.
        return [expected](SDR_TX_SIGNAL_NODES* set, SDR_TX_SIGNAL_NODES*) {
            std::string text;
            for (int n = 0; n < set->get_node_count(); ++n)
                text += std::string(text.empty() ? "" : " ") + set->get_node_name(n) + ":"
                        + std::to_string(set->get_capture_type(n));
            EXPECT_EQ(text, expected);
        };
    };
    // Built once and used for both lists of the same case, as the text has more than two thousand
    // rows.
    const std::string wide = group("w", 2048);
    const CASE cases[] = {
        {"mnemonic group with its table", group("g", 2, "gtype=\"0\" table=\"st\""),
         group("g", 2, "gtype=\"0\" table=\"st\""), "", gtypes(SDR_GTYPE_MNEMONICS)},
        {"mnemonic group without a table", group("g", 2, "gtype=\"0\""), group("g", 2, "gtype=\"0\""),
         "group \"g\" (line 1) names no mnemonic table and shows hexadecimal values; "
         "group \"g\" (line 1) names no mnemonic table and shows hexadecimal values",
         gtypes(SDR_GTYPE_HEXADECIMAL)},
        {"plug-in group with its binding", group("g", 2, "gtype=\"12\""),
         "<row name=\"g\" kind=\"1\" gtype=\"12\"><plugin name=\"p\" table=\"st\"/></row>"
         "<row name=\"g[1]\" kind=\"3\"/><row name=\"g[0]\" kind=\"4\"/>",
         "group \"g\" (line 1) names no plug-in table and shows hexadecimal values",
         [](SDR_TX_SIGNAL_NODES* set, SDR_TX_SIGNAL_NODES* trigger) {
             EXPECT_EQ(set->get_node_group_display_type(0), SDR_GTYPE_HEXADECIMAL);
             EXPECT_EQ(trigger->get_node_group_display_type(0), SDR_GTYPE_PLUGIN);
         }},
        {"group of 1024 members", group("w", 1024), group("w", 1024), "", members(1024)},
        {"group of 2048 members", wide, wide,
         "group \"w\" of trigger \"t\" has 2048 members, more than the 1024 a bus value holds; the members "
         "after the 1024th stand alone; group \"w\" of signal set \"s\" has 2048 members, more than the 1024 "
         "a bus value holds; the members after the 1024th stand alone",
         members(1024)},
        {"data list of the trigger's data nodes", plain + group("g", 1),
         plain + group("g", 1) + "<row name=\"t\" capture=\"2\"/><row name=\"x\" capture=\"4\"/>", "",
         data_list("a:3 g:3 g[0]:3")},
        {"data list lacking a data node", plain, plain + "<row name=\"busy\"/>",
         "the data nodes of signal set \"s\" differ from those trigger \"t\" captures as data, and follow the trigger",
         data_list("a:3 busy:3")},
        {"data list with a trigger-only capture", plain + "<row name=\"b\" capture=\"2\"/>",
         plain + "<row name=\"b\"/>",
         "the data nodes of signal set \"s\" differ from those trigger \"t\" captures as data, and follow the trigger",
         data_list("a:3 b:3")},
        {"data list holding a node the trigger does not capture", plain + "<row name=\"b\" capture=\"2\"/>",
         plain + "<row name=\"b\" capture=\"2\"/>",
         "the data nodes of signal set \"s\" differ from those trigger \"t\" captures as data, and follow the trigger",
         data_list("a:3")},
    };
    TEST_SESSION t;
    const std::string file = path("cross.lmx");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "<lumiscope_setup format=\"1\"><session><instance name=\"i\">"
                                 "<signal_set name=\"s\">" + c.set_rows + "<trigger name=\"t\">" + c.trigger_rows
                                 + "</trigger></signal_set></instance></session></lumiscope_setup>";
        ASSERT_TRUE(host_test::write_lmx(file, text));
        const std::string bytes = read_file(file);
        const std::size_t shown = host_test::messages().size();
        ASSERT_TRUE(t.session.open_session(file.c_str()));
        if (c.change.empty()) {
            // A setup that can be shown as stored opens without a message, so the warning stays a
            // sign of a real change.
            EXPECT_EQ(host_test::messages().size(), shown);
        } else {
            ASSERT_EQ(host_test::messages().size(), shown + 1);
            const auto& m = host_test::messages().back();
            EXPECT_EQ(m.kind, "W");
            EXPECT_EQ(m.id, "WHOST_LMX_CHANGED");
            // All changes of one open are joined in a single warning, in a fixed order, so the
            // whole text can be compared.
            EXPECT_EQ(m.text, "Lumiscope File \"" + file + "\" opened with changes: " + c.change
                                  + ". The file stays as it is until the setup is saved.");
        }
        // What is shown may differ from the file, but that is not an edit by the user: the session
        // counts as unmodified and the file's bytes stay the same.
        EXPECT_FALSE(t.session.is_modified());
        EXPECT_EQ(read_file(file), bytes);
        c.check(t.session.get_signal_set_at(0), t.session.get_trigger_at(0));
        // Saved, the setup opens again as the editor showed it, without a change.
        const std::string opened = host_test::canonical_text(&t.session);
        // Saved under another name, so that the second session reads what the editor showed and
        // not the file that needed changes.
        const std::string saved = path("cross_saved.lmx");
        ASSERT_TRUE(t.session.save_session(saved.c_str()));
        TEST_SESSION again;
        ASSERT_TRUE(again.session.open_session(saved.c_str()));
        // The count may have grown by the first open's warning alone. A second warning would mean
        // that the save wrote the old values again, or that the replaced ones cannot be shown
        // either.
        EXPECT_EQ(host_test::messages().size(), shown + (c.change.empty() ? 0 : 1));
        EXPECT_EQ(host_test::canonical_text(&again.session), opened);
    }
}

// A group stored without a display type shows as a new group does; other rows keep none.
TEST_F(LmxTest, AGroupWithoutADisplayTypeTakesTheNewGroupsType)
{
    // The three rows are a single node, a group and its member, none with a gtype. Only the middle
    // one may get a type, which shows that the rule goes by the kind of row.
    const std::string file = path("untyped.lmx");
    ASSERT_TRUE(host_test::write_lmx(
        file, "<lumiscope_setup format=\"1\"><session><instance name=\"i\"><signal_set name=\"s\"><trigger name=\"t\">"
              "<row name=\"n\"/><row name=\"g\" kind=\"1\"/><row name=\"g[0]\" kind=\"4\"/>"
              "</trigger></signal_set></instance></session></lumiscope_setup>"));
    TEST_SESSION t;
    ASSERT_TRUE(t.session.open_session(file.c_str()));
    SDR_TX_TRIGGER* trigger = t.session.get_trigger_at(0);
    ASSERT_EQ(trigger->get_node_count(), 3);
    EXPECT_EQ(trigger->get_node_group_display_type(1), SDR_GTYPE_HEXADECIMAL);
    EXPECT_EQ(trigger->get_node_group_display_type(0), SDR_GTYPE_INVALID);
    EXPECT_EQ(trigger->get_node_group_display_type(2), SDR_GTYPE_INVALID);
    // Saved and read again, the group keeps the type it was given.
    const std::string saved = path("typed.lmx");
    ASSERT_TRUE(t.session.save_session(saved.c_str()));
    // The type is written out as gtype 5 once the setup is saved, so from then on the group no
    // longer depends on what a new group would get.
    EXPECT_NE(read_file(saved).find("kind=\"1\" gtype=\"5\""), std::string::npos) << read_file(saved);
}

// The reader on damaged copies of a small setup: each open succeeds or shows the open error,
// never crashes; what opens saves and reopens unchanged; open sessions stay as they were.
// Captured bits are base64 read as QByteArray::fromBase64Encoding reads it with
// AbortOnBase64DecodingErrors once the element's text is trimmed: a wire opens exactly when
// that reading gives as many bytes as the log packs, and holds those bytes. Texts over digits,
// pads, blanks and strays, by hand and drawn at random, with the XML's own ways of writing a
// text (a comment, a CDATA section, a character reference) and an element inside one.
TEST_F(LmxTest, CapturedBitsAreStrictBase64)
{
    // One real setup is saved and then used as a frame: each case replaces just the text of its
    // wire, so a refusal comes from that text.
    const std::string original = path("bits.lmx");
    {
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        t.session.get_trigger_at(0)->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        t.session.set_gui_logging(true);
        t.session.create_new_log(0);
        SDR_DATA_LOG* log = t.session.get_log_at(0);
        log->set_sample_depth(16);  // two bytes a wire
        log->set_wire_bit("a", 3, true);
        ASSERT_TRUE(t.session.save_session(original.c_str()));
    }
    const std::string bytes = read_file(original);
    const std::string open_tag = "<wire name=\"a\">";
    // The text to replace lies between these two positions. Both searches are checked below before
    // anything is cut with them.
    const std::size_t from = bytes.find(open_tag) + open_tag.size();
    const std::size_t to = bytes.find("</wire>", from);
    ASSERT_NE(bytes.find(open_tag), std::string::npos);
    ASSERT_NE(to, std::string::npos);

    struct CASE {
        std::string xml;   // the element's content as written
        // This differs from the written form where XML changes it: a comment or a processing
        // instruction vanishes, a CDATA section gives its content and &#65; gives the letter A.
        const char* text;  // in UTF-8, the text an XML reader gives for it; null: not a text
    };
    // Two bytes need three digits and one pad, as in "AAA=". "AA==" decodes cleanly to one byte
    // and "AAAA" to three, so both are refused for their length and not for their form. The cases
    // with a no-break or an em space at the ends test the trimming, since both count as blanks
    // there, but not in the middle.
    std::vector<CASE> cases = {
        {"AAA=", "AAA="}, {"AAA", "AAA"}, {"CAA=", "CAA="}, {"//8=", "//8="}, {"+/+=", "+/+="},
        {"AAA==", "AAA=="}, {"AA==", "AA=="}, {"AAAA", "AAAA"}, {"AA", "AA"}, {"", ""},
        {" \t\nAAA=\n  ", " \t\nAAA=\n  "}, {"AA A=", "AA A="}, {"AAA=A", "AAA=A"}, {"AA=A", "AA=A"},
        {"=AAA", "=AAA"}, {"AAA=AAA=", "AAA=AAA="}, {"AAAAAA==", "AAAAAA=="}, {"AA-=", "AA-="},
        {"AA_=", "AA_="}, {"AA\xC3\xA9=", "AA\xC3\xA9="}, {"AA\xC4\x80=", "AA\xC4\x80="},
        {"\xC2\xA0" "AAA=\xE2\x80\x83", "\xC2\xA0" "AAA=\xE2\x80\x83"},
        {"AAA=\xC2\xA0" "A", "AAA=\xC2\xA0" "A"}, {"AA<!-- x -->A=", "AAA="},
        {"<![CDATA[AAA=]]>", "AAA="}, {"AA&#65;=", "AAA="}, {"AA<?pi x?>A=", "AAA="}, {"AA<b/>A=", nullptr},
    };
    // Random texts of up to eight symbols.
    const char* const SYMBOLS[] = {"A", "Q", "g", "w", "/", "+", "=", "=", " ", "\n", "-", "\xC3\xA9"};
    unsigned seed = 12345;
    // Without the reserve a later push_back could move the cases to new memory and leave the
    // stored text pointers of the earlier ones pointing at the old place.
    cases.reserve(cases.size() + 400);  // each text points into its own case
    for (int n = 0; n < 400; ++n) {
        std::string xml;
        // The generator starts from a fixed seed, so each run draws the same texts. The remainder
        // by 9 gives a length from 0 to 8, which includes the empty text.
        const int length = int((seed = seed * 1103515245u + 12345u) >> 16) % 9;
        // The list of symbols holds '=' twice, so a pad is drawn twice as often as any other
        // symbol and more texts come near to valid ones.
        for (int i = 0; i < length; ++i)
            xml += SYMBOLS[((seed = seed * 1103515245u + 12345u) >> 16) % std::size(SYMBOLS)];
        cases.push_back({xml, nullptr});
        // Set after the push, because it must point into the stored copy and not into the local
        // string. The symbols hold neither '<' nor '&', so the text that is read equals the text
        // that is written.
        cases.back().text = cases.back().xml.c_str();
    }

    const std::string file = path("case.lmx");
    TEST_SESSION t;
    int opened = 0;
    for (const CASE& c : cases) {
        SCOPED_TRACE("wire text \"" + c.xml + "\"");
        ASSERT_TRUE(host_test::write_lmx(file, bytes.substr(0, from) + c.xml + bytes.substr(to)));
        QByteArray expected;
        bool opens = false;
        if (c.text != nullptr) {
            // Follows the rule step by step: decode UTF-8, trim, then narrow to Latin-1. A
            // character outside Latin-1 becomes '?' in the last step, which is no base64 digit, so
            // such a text is refused.
            const auto decoded = QByteArray::fromBase64Encoding(QString::fromUtf8(c.text).trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            // Clean decoding is not enough: 16 samples pack into two bytes, and a text that gives
            // one or three must be refused as well.
            opens = decoded && decoded.decoded.size() == 2;
            expected = decoded.decoded;
        }
        const std::size_t shown = host_test::messages().size();
        ASSERT_EQ(t.session.open_session(file.c_str()), opens);
        if (!opens) {
            ASSERT_EQ(host_test::messages().size(), shown + 1);
            // The element inside the wire has no text to compare with. It has to be refused, but
            // the reason is left open.
            if (c.text != nullptr)
                EXPECT_NE(host_test::messages().back().text.find("invalid value of \"wire\""), std::string::npos)
                    << host_test::messages().back().text;
            continue;
        }
        ++opened;
        // Compares the bits in the log itself, so an open that succeeds with wrong or shifted bits
        // is caught.
        const unsigned char* bits = t.session.get_log_at(0)->get_packed_bits(0);
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bits), 2), expected);
    }
    EXPECT_GE(opened, 15);  // the comparison also covers texts that open
}

// Damages a setup that uses most of what a file can hold, and demands one of two clean results for
// each copy. One session meets the damage, and another keeps the same setup open meanwhile to show
// that nothing leaks between them.
TEST_F(LmxTest, DamagedFilesOpenCleanlyOrNotAtAll)
{
    const std::string original = path("small.lmx");
    {
        TEST_SESSION a;
        ASSERT_TRUE(a.session.create_session(nullptr));
        // Three builders fill the same session, so that the damage can strike rows, diagrams,
        // tables and logs in one file. They work on the same trigger, and the later ones add to
        // what is there or overwrite it.
        build_groups_and_conditions(a);
        build_mnemonics_and_settings(a);
        build_log(a);
        ASSERT_TRUE(a.session.save_session(original.c_str()));
    }
    const std::string bytes = read_file(original);
    // This session is left alone while the other opens the damaged copies. Its text is compared
    // once at the end.
    TEST_SESSION keeper;
    ASSERT_TRUE(keeper.session.open_session(original.c_str()));
    const std::string kept = host_test::canonical_text(&keeper.session);

    TEST_SESSION victim;
    ASSERT_TRUE(victim.session.open_session(original.c_str()));
    const std::string victim_text = host_test::canonical_text(&victim.session);
    const std::string damaged = path("damaged.lmx");
    const std::string resaved = path("resaved.lmx");
    int opened = 0;
    int refused = 0;
    int changed = 0;
    // Handles one damaged copy. On entry the victim has the original open, and both branches leave
    // it so for the next copy.
    auto try_open = [&](const std::string& text) {
        ASSERT_TRUE(host_test::write_lmx(damaged, text));
        const std::size_t shown = host_test::messages().size();
        if (victim.session.open_session(damaged.c_str())) {
            ++opened;
            // At most the warning of values opened as the nearest the editor shows; what is
            // saved then opens without one.
            ASSERT_LE(host_test::messages().size(), shown + 1);
            if (host_test::messages().size() == shown + 1) {
                ++changed;
                EXPECT_EQ(host_test::messages().back().id, "WHOST_LMX_CHANGED");
            }
            // Taken before the save, so the comparison below shows that what the editor held is
            // what the saved file brings back.
            const std::string now = host_test::canonical_text(&victim.session);
            ASSERT_TRUE(victim.session.save_session(resaved.c_str()));
            TEST_SESSION again;
            const std::size_t before_again = host_test::messages().size();
            ASSERT_TRUE(again.session.open_session(resaved.c_str()));
            EXPECT_EQ(host_test::messages().size(), before_again);
            EXPECT_EQ(host_test::canonical_text(&again.session), now);
            // The victim now holds the saved copy. Opening the original again restores the state
            // that the refused branch compares with; without it the next refusal would be judged
            // against the wrong text.
            ASSERT_TRUE(victim.session.open_session(original.c_str()));
        } else {
            ++refused;
            ASSERT_EQ(host_test::messages().size(), shown + 1);
            expect_open_error(damaged);
            // A refused file may fail deep inside, after much of it has been read. The victim must
            // still show the original, so nothing read before the error may reach the open
            // session.
            EXPECT_EQ(host_test::canonical_text(&victim.session), victim_text);
        }
    };

    // A fatal assertion inside the lambda leaves the lambda alone and not this test. This wrapper
    // notices it and ends the test once the copies are through.
    ASSERT_NO_FATAL_FAILURE(
        for_each_damaged_copy(bytes, 20261212, 3000, "<>/\"'=&;: \n01234567899XRFEDHL-_abkv", try_open));
    // Some copies must open without any warning and some must be refused. Otherwise the damage
    // would be too weak or too strong, and one of the two branches would go untested.
    EXPECT_GT(opened, changed);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(host_test::canonical_text(&keeper.session), kept);
    // Both sessions that saw the damage still take edits, save and come back the same.
    int k = 0;
    // The two sessions save under names of their own, as a setup that one session holds open is
    // not saved over by another.
    for (SDR_TX_SESSION* s : {&keeper.session, &victim.session}) {
        const std::string file = path("edited" + std::to_string(k++) + ".lmx");
        s->get_instance_at(0)->begin_action();
        // An insert that works gives a number of 0 or more. The edit shows that a session which
        // met refused files can still be changed, not merely read.
        ASSERT_GE(s->get_trigger_at(0)->insert("after_damage", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0);
        s->get_instance_at(0)->end_action();
        const std::string edited = host_test::canonical_text(s);
        ASSERT_TRUE(s->save_session(file.c_str()));
        TEST_SESSION again;
        ASSERT_TRUE(again.session.open_session(file.c_str()));
        EXPECT_EQ(host_test::canonical_text(&again.session), edited);
    }
}

}  // namespace
