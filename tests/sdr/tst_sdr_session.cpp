// Entries, defaults, power-up views, active objects, logs, named values, modified flags,
// names, mnemonic tables and the repository.

#include "sdr_test_support.h"

#include "sdr_data.h"

namespace {

// No state of its own: each test makes its TEST_SESSION locally, so a test can hold two editors at
// once or let one end in the middle by closing a scope.
class SessionTest : public SdrFixture {};

TEST_F(SessionTest, NewSessionHoldsOneDefaultInstanceWithItsTreeObjects)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    ASSERT_EQ(t.session.get_num_instances(), 1);
    EXPECT_FALSE(t.session.is_modified());

    SDR_TX_INSTANCE* inst = t.session.get_instance_at(0);
    SDR_TX_SIGNAL_SET* set = t.session.get_signal_set_at(0);
    SDR_TX_TRIGGER* trig = t.session.get_trigger_at(0);
    ASSERT_TRUE(inst && set && trig);
    EXPECT_STREQ(inst->get_name(), "lumi_0");
    EXPECT_STREQ(set->get_name(), "set_1");
    EXPECT_STREQ(trig->get_name(), "trig_1");
    // A new session has a signal set and a trigger active but no log, so callers must expect null
    // here until create_new_log or save_to_log has run.
    EXPECT_EQ(t.session.get_log_at(0), nullptr);
    EXPECT_EQ(trig->get_trigger_level(), 1);
    EXPECT_STREQ(trig->get_trigger_level_name(0), "condition1");
    // Names count from 1 and indices from 0, so the last of the ten levels, index 9, is
    // "condition10". Index 10 is already out of range, as BadIndicesAreContractWarnings checks.
    EXPECT_STREQ(trig->get_trigger_level_name(9), "condition10");
    EXPECT_EQ(set->get_sample_depth(), 128);
    EXPECT_EQ(set->get_ram_type(), SDR_RAM_AUTO);
    EXPECT_EQ(trig->get_trigger_position(), SDR_POSITION_CENTER);
    EXPECT_EQ(trig->get_storage_qualifier_type(), SDR_SQTYPE_CONTINUOUS);
    EXPECT_FALSE(trig->is_state_machine_flow_control());
    EXPECT_EQ(trig->get_node_count(), 0);
    EXPECT_TRUE(inst->is_current_version());
    const SDR_DATA_INSTANCE_INFO info = inst->get_node_info();
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(info.type, 0x6E);
    EXPECT_EQ(info.version, 3);
    EXPECT_EQ(info.source, 0);

    // 13 condition roots through the root, one state-machine object; only the latter is
    // hidden until the flow is state-based.
    EXPECT_EQ(t.root.get_child_count(), 13);
    EXPECT_EQ(t.root.m_machines.size(), 1u);
    EXPECT_EQ(trig->get_trigger_adv_condition_root(0), t.root.get_child_object(0));
    // The storage-qualifier roots follow the ten roots of the trigger levels, so qualifier index 2
    // is child 10 + 2 = 12. Changing the order of creation would break this mapping.
    EXPECT_EQ(trig->get_storage_qualifier_adv_condition_root(2), t.root.get_child_object(12));
    // The state-machine object exists from the start, but the getter answers null until the flow
    // is switched. After the switch it gives that same object, not a new one.
    EXPECT_EQ(trig->get_state_machine_flow_control(), nullptr);
    trig->set_state_machine_flow_control(true);
    EXPECT_EQ(trig->get_state_machine_flow_control(), t.root.m_machines[0].get());
}

// Entry index and node index are separate numbers. Once lumi_0 is removed, lumi_1 moves down to
// entry 0, and the next instance is entry 1 although it takes node index 0.
TEST_F(SessionTest, InstancesTakeFreeNamesAndNodeIndicesAndTheirRootsGoWithThem)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    // The result is the index of the new entry, or -1 when the instance is refused, so it must not
    // be tested as a plain true or false: entry 0 would read as a failure.
    EXPECT_EQ(t.session.create_lumiscope_instance(nullptr), 1);
    EXPECT_EQ(t.session.create_lumiscope_instance("lumi_1"), -1);  // name in use
    EXPECT_STREQ(t.session.get_instance_at(1)->get_name(), "lumi_1");
    EXPECT_EQ(t.session.get_instance_at(1)->get_node_info().index, 1);
    EXPECT_TRUE(t.session.is_modified());

    ASSERT_TRUE(t.session.remove_lumiscope_instance(0));
    EXPECT_EQ(t.root.m_deleted, 13);
    EXPECT_EQ(t.session.get_num_instances(), 1);
    // lumi_0 and node index 0 are free again.
    EXPECT_EQ(t.session.create_lumiscope_instance(nullptr), 1);
    EXPECT_STREQ(t.session.get_instance_at(1)->get_name(), "lumi_0");
    EXPECT_EQ(t.session.get_instance_at(1)->get_node_info().index, 0);
}

// Switching the mode on shifts the entries behind the owner. With two instances the list becomes
// owner 0, its view 1, second instance 2, so an index kept from before the switch may point to
// another entry.
TEST_F(SessionTest, PowerUpViewIsAnEntryAfterItsInstanceSharingTheOwnersObjects)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    t.session.create_lumiscope_instance(nullptr);
    SDR_TX_TRIGGER* trig = t.session.get_trigger_at(0);
    // The condition and the level's basic flag are set before the power-up trigger exists and
    // differ from their defaults. Otherwise a copy of the normal values would look the same as a
    // fresh one.
    trig->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    trig->set_trigger_condition(0, 0, SDR_COND_HIGH);
    trig->set_trigger_level_basic_condition(0, false);

    ASSERT_TRUE(t.session.set_power_up_trigger_mode(0, true));
    ASSERT_EQ(t.session.get_num_instances(), 3);
    EXPECT_FALSE(t.session.is_power_up_view(0));
    EXPECT_TRUE(t.session.is_power_up_view(1));
    EXPECT_FALSE(t.session.is_power_up_view(2));
    // is_power_up_trigger is true for the owner and for its view, while is_power_up_view is true
    // for the view entry alone. Code that has to tell the two entries apart needs the latter.
    EXPECT_TRUE(t.session.is_power_up_trigger(0));
    EXPECT_TRUE(t.session.is_power_up_trigger(1));
    EXPECT_FALSE(t.session.is_power_up_trigger(2));
    EXPECT_EQ(t.session.get_trigger_at(1), trig);
    EXPECT_EQ(t.session.get_instance_at(1), t.session.get_instance_at(0));
    EXPECT_TRUE(trig->is_power_up_trigger_mode());

    // The power-up copy starts as the normal one and then goes its own way.
    trig->set_power_up_trigger_view(true);
    EXPECT_EQ(trig->get_trigger_condition(0, 0), SDR_COND_HIGH);
    EXPECT_FALSE(trig->is_trigger_level_basic_condition(0));
    trig->set_trigger_condition(0, 0, SDR_COND_RISING_EDGE);
    trig->set_power_up_trigger_view(false);
    EXPECT_EQ(trig->get_trigger_condition(0, 0), SDR_COND_HIGH);

    // From the view back to the normal copy, and the roots are told which way.
    ASSERT_TRUE(t.session.duplicate_trigger_to_other(1));
    EXPECT_EQ(trig->get_trigger_condition(0, 0), SDR_COND_RISING_EDGE);
    // The list has one element in all: the root gets one report for this copy, with false for the
    // direction from power-up to normal, and switching the mode on left none behind.
    EXPECT_EQ(as_test(trig->get_trigger_adv_condition_root(0))->m_duplicates, std::vector<bool>{false});
    EXPECT_FALSE(t.session.duplicate_trigger_to_other(2));  // no power-up trigger

    // The mode can be switched off through the view's own index as well. The view's entry goes
    // with it, so index 1 belongs to the second instance again.
    ASSERT_TRUE(t.session.set_power_up_trigger_mode(1, false));
    EXPECT_EQ(t.session.get_num_instances(), 2);
}

TEST_F(SessionTest, SetActiveTakesNamesAndRefusesUnknownOnes)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_TX_INSTANCE* inst = t.session.get_instance_at(0);
    // An undo step has to exist first, as the test tells a refused call from an accepted one by
    // whether the undo history is still there.
    inst->begin_action();
    t.session.get_signal_set_at(0)->set_sample_depth(256);
    inst->end_action();
    ASSERT_TRUE(inst->is_undo_available());

    EXPECT_FALSE(t.session.set_active(0, "set_9", nullptr, nullptr));
    // A known signal set does not help: one unknown name makes the whole call fail, and the undo
    // history stays as it was.
    EXPECT_FALSE(t.session.set_active(0, "set_1", "trig_9", nullptr));
    EXPECT_TRUE(inst->is_undo_available());

    // A null name means that nothing is active from that rank down. The set stays active while its
    // trigger does not, and the accepted call empties the undo history.
    ASSERT_TRUE(t.session.set_active(0, "set_1", nullptr, nullptr));
    EXPECT_EQ(t.session.get_trigger_at(0), nullptr);
    EXPECT_NE(t.session.get_signal_set_at(0), nullptr);
    EXPECT_FALSE(inst->is_undo_available());
    ASSERT_TRUE(t.session.set_active(0, "set_1", "trig_1", nullptr));
    EXPECT_STREQ(t.session.get_trigger_at(0)->get_name(), "trig_1");
}

TEST_F(SessionTest, LogsFollowTheLoggingSwitch)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_DATA_TRIGGER* data_trigger = t.session.get_trigger_at(0)->get_data_trigger();

    // Logging off: the temporary log, emptied; nothing to save yet.
    ASSERT_TRUE(t.session.create_new_log(0));
    SDR_DATA_LOG* temp = t.session.get_log_at(0);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->is_global_temp());
    EXPECT_FALSE(temp->is_data_available(false));
    EXPECT_FALSE(t.session.save_to_log(0));
    EXPECT_EQ(data_trigger->get_num_logs(), 0);

    // save_to_log refused the empty log above. With a depth and a bit set there is data, so the
    // same call now succeeds and makes the saved log active.
    temp->set_sample_depth(16);
    temp->set_wire_bit("a", 3, true);
    ASSERT_TRUE(t.session.save_to_log(0));
    ASSERT_EQ(data_trigger->get_num_logs(), 1);
    SDR_DATA_LOG* saved = t.session.get_log_at(0);
    EXPECT_STREQ(saved->get_name(), "capture_1");
    EXPECT_EQ(saved->get_wire_bit("a", 3), 1);
    // The neighbour of the set bit is read too: it must be 0, which shows that the copy keeps the
    // bit at its position 3 and does not fill the whole wire.
    EXPECT_EQ(saved->get_wire_bit("a", 2), 0);
    // The temporary log refuses to be removed, whereas the saved log further down accepts it.
    EXPECT_FALSE(temp->remove());

    // Logging on: each new log takes the next free name and becomes the active one.
    t.session.set_gui_logging(true);
    ASSERT_TRUE(t.session.create_new_log(0));
    ASSERT_TRUE(t.session.create_new_log(0));
    // capture_1 came from save_to_log, so the two new logs are capture_2 and capture_3, which
    // makes three in all.
    EXPECT_EQ(data_trigger->get_num_logs(), 3);
    EXPECT_STREQ(t.session.get_log_at(0)->get_name(), "capture_3");
    EXPECT_TRUE(saved->remove());
    EXPECT_EQ(data_trigger->get_num_logs(), 2);
    // Two logs are left, capture_2 and capture_3. The next name is the lowest free number, 1, not
    // the highest plus one, so a log's name says nothing about its age.
    ASSERT_TRUE(t.session.create_new_log(0));
    EXPECT_STREQ(t.session.get_log_at(0)->get_name(), "capture_1");
}

// The deepest name given decides what goes: with a log name the log, without one the trigger, with
// the set's name alone the signal set. The steps run from the inside out so that each parent still
// exists when it is named.
TEST_F(SessionTest, RemoveTakesALogATriggerOrASignalSet)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    t.session.set_gui_logging(true);
    t.session.create_new_log(0);
    SDR_DATA_TRIGGER* trigger = t.session.get_trigger_at(0)->get_data_trigger();
    ASSERT_EQ(trigger->get_num_logs(), 1);

    // An unknown log name makes the call fail; it does not fall back to removing the trigger that
    // was named with it.
    EXPECT_FALSE(t.session.remove(0, "set_1", "trig_1", "capture_9"));
    ASSERT_TRUE(t.session.remove(0, "set_1", "trig_1", "capture_1"));
    EXPECT_EQ(trigger->get_num_logs(), 0);
    EXPECT_EQ(t.session.get_log_at(0), nullptr);

    // Counted as a difference, so that deletions from earlier steps do not matter. The trigger
    // takes its 13 condition roots with it: ten for levels and three for storage qualifiers.
    const int deleted = t.root.m_deleted;
    ASSERT_TRUE(t.session.remove(0, "set_1", "trig_1", nullptr));
    EXPECT_EQ(t.root.m_deleted, deleted + 13);
    EXPECT_EQ(t.session.get_trigger_at(0), nullptr);
    ASSERT_TRUE(t.session.remove(0, "set_1", nullptr, nullptr));
    EXPECT_EQ(t.session.get_signal_set_at(0), nullptr);
    // The instance outlives its last signal set, so code that walks instances must cope with one
    // that has no set and no trigger.
    EXPECT_EQ(t.session.get_instance_at(0)->get_data_instance()->get_num_signal_sets(), 0);
}

TEST_F(SessionTest, NamedValuesReadBackAndNeverMarkTheSetupModified)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_TX_INSTANCE* inst = t.session.get_instance_at(0);
    // A name that was not set reads as -1. A stored -1 would look the same to the caller.
    EXPECT_EQ(t.session.get_global_data("active instance"), -1);
    EXPECT_EQ(inst->get_position_data("active tab"), -1);

    ASSERT_TRUE(t.session.set_global_data("active instance", 0));
    const int size[] = {640, 480, 7};
    ASSERT_TRUE(t.session.set_global_data("size", size, 3));
    ASSERT_TRUE(inst->set_position_data("active tab", 2));
    EXPECT_FALSE(t.session.is_modified());

    EXPECT_EQ(t.session.get_global_data("active instance"), 0);
    EXPECT_EQ(inst->get_position_data("active tab"), 2);
    // Room for two of the three stored numbers. The -5 filling would show a slot that was not
    // written.
    int out[2] = {-5, -5};
    // The result is the stored count, 3, not the number written, 2. A caller that loops up to the
    // result must first limit it to its own capacity, or it would read out[2], past the end.
    EXPECT_EQ(t.session.get_global_data("size", out, 2), 3);
    EXPECT_EQ(out[0], 640);
    EXPECT_EQ(out[1], 480);
    // Read as a single value, a stored list gives its first number, here 640.
    EXPECT_EQ(t.session.get_global_data("size"), 640);
}

TEST_F(SessionTest, ModifiedFlagsAreStickyUntilSaved)
{
    struct CASE {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything and get the
        // session as their argument.
        void (*change)(TEST_SESSION&);
    };
    const CASE cases[] = {
        {"undoable flag", [](TEST_SESSION& t) { t.session.set_undoable_modified_flag(); }},
        {"instance rename", [](TEST_SESSION& t) { t.session.get_instance_at(0)->get_data_instance()->set_name("x"); }},
        {"trigger rename", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->get_data_trigger()->set_name("t2"); }},
        {"table edit", [](TEST_SESSION& t) { t.session.get_data_session()->get_mnemonics()->create_table("m", 2); }},
        {"version upgrade", [](TEST_SESSION& t) { t.session.get_instance_at(0)->update_to_current_version(); }},
        {"flow text", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_flow_control_modified(); }},
        {"canvas", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_trigger_level_adv_condition_modified(0, true, true); }},
        {"logging", [](TEST_SESSION& t) { t.session.set_gui_logging(true); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh session for each case: the flag stays set until a save, so with a shared session
        // one case could cover for the next if that one failed to set it.
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        c.change(t);
        EXPECT_TRUE(t.session.is_modified());
        ASSERT_TRUE(t.session.save_session(path("m.lmx").c_str()));
        EXPECT_FALSE(t.session.is_modified());
        // Saving has to clear the instance's own flag too, since the session's answer alone would
        // not show which level still holds a change.
        EXPECT_FALSE(t.session.get_instance_at(0)->is_modified());
    }
}

// Each advanced condition keeps the mark of its last report: the canvas sets it with an edit
// and clears it when undo returns to the condition's first snapshot. The setup is modified
// while any mark is set or anything else is unsaved; saving clears the marks.
TEST_F(SessionTest, ConditionMarksFollowTheirLastReport)
{
    // One row is one report followed by the state expected after it. The rows share one session
    // and build on each other, so neither their order nor a single row can be changed alone.
    struct STEP {
        const char* what;
        int level;  // 0..9, or -1..-3 for storage-qualifier index level + 3
        bool modified;
        // The mark follows this argument and not the one before it: the pair false, true sets the
        // mark in the second row, and true, false clears it in the third.
        bool flag;
        bool level_2_marked;
        bool sq_1_marked;
        bool setup_modified;
    };
    const STEP steps[] = {
        {"edit on level 2", 2, true, true, true, false, true},
        {"expand on sq 1", -2, false, true, true, true, true},
        {"level 2 undone to its first snapshot", 2, true, false, false, true, true},
        {"sq 1 undone to its first snapshot", -2, true, false, false, false, false},
        {"redo on level 2", 2, true, true, true, false, true},
        {"level 2 undone again", 2, true, false, false, false, false},
    };
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_TX_TRIGGER* trig = t.session.get_trigger_at(0);
    for (const STEP& s : steps) {
        SCOPED_TRACE(s.what);
        // Negative levels stand for storage qualifiers: -2 gives index -2 + 3 = 1, the one that
        // sq_1_marked checks.
        if (s.level >= 0)
            trig->set_trigger_level_adv_condition_modified(s.level, s.modified, s.flag);
        else
            trig->set_storage_qualifier_level_adv_condition_modified(s.level + 3, s.modified, s.flag);
        EXPECT_EQ(trig->is_trigger_level_adv_condition_modified(2), s.level_2_marked);
        EXPECT_EQ(trig->is_storage_qualifier_level_adv_condition_modified(1), s.sq_1_marked);
        // Level 0 gets no report in the table, so a mark here would mean that marks leak from one
        // level to another.
        EXPECT_FALSE(trig->is_trigger_level_adv_condition_modified(0));
        // The setup stays modified while one mark is left. After the third row level 2 is clear
        // but qualifier 1 is still marked, so the answer is true; the fourth row clears that last
        // mark and it becomes false.
        EXPECT_EQ(t.session.get_instance_at(0)->is_modified(), s.setup_modified);
        EXPECT_EQ(t.session.is_modified(), s.setup_modified);
    }

    // A cleared mark leaves another unsaved change standing.
    trig->set_trigger_level_adv_condition_modified(0, true, true);
    t.session.set_undoable_modified_flag();
    trig->set_trigger_level_adv_condition_modified(0, true, false);
    EXPECT_TRUE(t.session.is_modified());

    // Saving clears the marks, and a later clear report does not mark anything.
    trig->set_trigger_level_adv_condition_modified(4, true, true);
    ASSERT_TRUE(t.session.save_session(path("marks.lmx").c_str()));
    EXPECT_FALSE(trig->is_trigger_level_adv_condition_modified(4));
    EXPECT_FALSE(t.session.is_modified());
    trig->set_trigger_level_adv_condition_modified(4, true, false);
    EXPECT_FALSE(t.session.is_modified());
}

TEST_F(SessionTest, SiblingNamesAreRefused)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    t.session.create_lumiscope_instance(nullptr);
    SDR_DATA_SESSION* data = t.session.get_data_session();
    SDR_DATA_INSTANCE* first = data->get_instance_at(0);
    // "lumi_1" belongs to the second instance, so it is refused, as is an empty name. A refused
    // rename leaves the old name, which is why "lumi_0" below still counts as the instance's own.
    EXPECT_FALSE(first->set_name("lumi_1"));
    EXPECT_FALSE(first->set_name(""));
    EXPECT_TRUE(first->set_name("lumi_0"));  // its own name
    EXPECT_TRUE(first->set_name("front"));
    EXPECT_EQ(data->find_instance("front"), first);
    EXPECT_STREQ(t.session.get_instance_at(0)->get_name(), "front");
    // The former name is free again; a removed instance's name too.
    EXPECT_EQ(data->find_instance("lumi_0"), nullptr);
    // Creation obeys the same rule as renaming and sees the new name at once.
    EXPECT_EQ(t.session.create_lumiscope_instance("front"), -1);
    ASSERT_EQ(t.session.create_lumiscope_instance(nullptr), 2);
    EXPECT_STREQ(t.session.get_instance_at(2)->get_name(), "lumi_0");
    ASSERT_TRUE(t.session.remove_lumiscope_instance(2));
    EXPECT_EQ(data->find_instance("lumi_0"), nullptr);
    EXPECT_TRUE(data->get_instance_at(1)->set_name("lumi_0"));
    // A rename has to move the lookup entry as well: the new name finds the renamed instance, and
    // the old one, "lumi_1", finds nothing.
    EXPECT_EQ(data->find_instance("lumi_0"), data->get_instance_at(1));
    EXPECT_EQ(data->find_instance("lumi_1"), nullptr);

    t.session.set_gui_logging(true);
    t.session.create_new_log(0);
    t.session.create_new_log(0);
    SDR_DATA_TRIGGER* trigger = t.session.get_trigger_at(0)->get_data_trigger();
    ASSERT_EQ(trigger->get_num_logs(), 2);
    // Logs under one trigger follow the same rule: the second log, capture_2, cannot take the
    // first one's name.
    EXPECT_FALSE(trigger->get_log_at(1)->set_name("capture_1"));
    EXPECT_TRUE(trigger->get_log_at(1)->set_name("run"));
    EXPECT_NE(trigger->find_log("run"), nullptr);
}

TEST_F(SessionTest, MnemonicTablesMatchPatternsMsbFirst)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_DATA_MNEMONICS* m = t.session.get_data_session()->get_mnemonics();
    SDR_DATA_MNEMONICS_TABLE* table = m->create_table("st", 3);
    ASSERT_NE(table, nullptr);
    // The name alone decides, so a different width does not make room for a second "st".
    EXPECT_EQ(m->create_table("st", 2), nullptr);
    // A table of no bits can exist, and has no entry to match.
    SDR_DATA_MNEMONICS_TABLE* zero = m->create_table("zero", 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->get_width(), 0);
    EXPECT_FALSE(zero->add_entry("NONE", ""));
    EXPECT_EQ(zero->get_first_symbol(""), nullptr);
    EXPECT_EQ(m->create_table("negative", -1), nullptr);

    struct ENTRY_CASE {
        const char* symbol;
        const char* value;
        bool added;
    };
    // The pattern must have exactly as many characters as the table has bits. With width 3,
    // "0000", "01" and the empty pattern are refused, while an empty symbol is accepted.
    const ENTRY_CASE entries[] = {
        {"IDLE", "000", true}, {"LOW", "0X1", true}, {"ANY", "1XX", true},
        // A symbol or a pattern may repeat: the editor's tables are read back as written.
        {"IDLE", "111", true}, {"AGAIN", "0X1", true}, {"", "101", true},
        {"WIDE", "0000", false}, {"SHORT", "01", false}, {"EMPTY", "", false},
    };
    for (const auto& e : entries)
        EXPECT_EQ(table->add_entry(e.symbol, e.value), e.added) << e.symbol;
    EXPECT_FALSE(table->add_entry(nullptr, "000"));
    EXPECT_FALSE(table->add_entry("NONE", nullptr));
    // The six accepted rows; the refused ones and the two null calls leave no trace.
    EXPECT_EQ(table->get_num_entries(), 6);
    EXPECT_STREQ(table->get_symbol_at(3), "IDLE");
    EXPECT_STREQ(table->get_value_at(3), "111");
    // Entries are tried in the order they were added and the first fit wins. "011" fits both LOW
    // and AGAIN, which share the pattern 0X1, and gives LOW because it came first.
    EXPECT_STREQ(table->get_first_symbol("000"), "IDLE");
    EXPECT_STREQ(table->get_first_symbol("011"), "LOW");
    EXPECT_STREQ(table->get_first_symbol("001"), "LOW");
    // The order of bits shows here: read from the left, "110" fits 1XX and gives ANY, while read
    // backwards it would be "011" and give LOW.
    EXPECT_STREQ(table->get_first_symbol("110"), "ANY");
    EXPECT_EQ(table->get_first_symbol("010"), nullptr);
    EXPECT_STREQ(table->get_value("LOW"), "0X1");
    // Of a repeated symbol the first entry counts: IDLE also stands at index 3 with "111", but the
    // lookup by name gives "000".
    EXPECT_STREQ(table->get_value("IDLE"), "000");
    EXPECT_EQ(table->get_value("NONE"), nullptr);

    // A copy takes the width and the entries in order, and keeps its own name.
    SDR_DATA_MNEMONICS_TABLE* copy = m->create_table("copy", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->clone(table));
    EXPECT_STREQ(copy->get_name(), "copy");
    EXPECT_EQ(copy->get_width(), 3);
    ASSERT_EQ(copy->get_num_entries(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(copy->get_symbol_at(i), table->get_symbol_at(i)) << i;
        EXPECT_STREQ(copy->get_value_at(i), table->get_value_at(i)) << i;
    }
    EXPECT_TRUE(m->delete_table(copy));
    EXPECT_EQ(m->find_table("copy"), nullptr);
    // A table of another setup is not this collection's to delete.
    TEST_SESSION foreign;
    ASSERT_TRUE(foreign.session.create_session(nullptr));
    // The foreign table has the same name as one of this setup. A delete that went by name would
    // take the wrong "st", which is why the own table is looked up afterwards.
    SDR_DATA_MNEMONICS_TABLE* theirs = foreign.session.get_data_session()->get_mnemonics()->create_table("st", 3);
    const std::size_t warnings = host_test::contract_warnings().size();
    EXPECT_FALSE(m->delete_table(theirs));
    EXPECT_EQ(host_test::contract_warnings().size(), warnings + 1);
    EXPECT_NE(m->find_table("st"), nullptr);
    EXPECT_TRUE(m->remove_table("st"));
    EXPECT_TRUE(m->remove_table("zero"));
    EXPECT_EQ(m->get_num_tables(), 0);
}

// A symbol stands for a value only when its pattern takes every value the value stands for:
// captured values (no X) find symbols of X patterns, while an X of the value (a don't-care
// condition) is taken only by an X of the pattern.
TEST_F(SessionTest, ASymbolStandsOnlyForValuesItsPatternTakesWhole)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_DATA_MNEMONICS* m = t.session.get_data_session()->get_mnemonics();
    struct TABLE {
        const char* name;
        std::vector<std::pair<const char*, const char*>> entries;
    };
    // The order within a table matters because the first fit wins. "wide" goes from the narrowest
    // pattern to the widest; with ANY at the front, its XXXX would hide the other two.
    const TABLE tables[] = {
        {"plain", {{"IDLE", "0000"}, {"NINE", "1001"}}},
        {"example", {{"IDLE", "0000"}, {"BUSY", "1XXX"}}},
        {"wide", {{"IDLE", "0000"}, {"EVEN", "XXX0"}, {"ANY", "XXXX"}}},
    };
    for (const TABLE& table : tables) {
        SDR_DATA_MNEMONICS_TABLE* created = m->create_table(table.name, 4);
        ASSERT_NE(created, nullptr);
        for (const auto& e : table.entries)
            ASSERT_TRUE(created->add_entry(e.first, e.second));
    }
    struct CASE {
        const char* table;
        const char* value;
        const char* symbol;  // null: none stands for the value
    };
    const CASE cases[] = {
        {"plain", "0000", "IDLE"}, {"plain", "1001", "NINE"}, {"plain", "0110", nullptr},
        {"plain", "XXXX", nullptr}, {"plain", "0X00", nullptr}, {"plain", "100X", nullptr},
        {"example", "0000", "IDLE"}, {"example", "1001", "BUSY"}, {"example", "1111", "BUSY"},
        {"example", "0001", nullptr}, {"example", "XXXX", nullptr}, {"example", "0X00", nullptr},
        {"example", "X000", nullptr}, {"example", "1XXX", "BUSY"}, {"example", "10X1", "BUSY"},
        {"example", "1R0F", "BUSY"}, {"example", "R000", nullptr},
        {"wide", "0000", "IDLE"}, {"wide", "0010", "EVEN"}, {"wide", "0X00", "EVEN"},
        {"wide", "XXX0", "EVEN"}, {"wide", "0001", "ANY"}, {"wide", "XXXX", "ANY"}, {"wide", "000X", "ANY"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.value);
        const char* symbol = m->find_table(c.table)->get_first_symbol(c.value);
        // The message is streamed when the check fails, and then symbol is not null, so it can be
        // printed.
        if (c.symbol == nullptr)
            EXPECT_EQ(symbol, nullptr) << symbol;
        else
            EXPECT_STREQ(symbol, c.symbol);
    }
}

// The repository knows a session by its current path. Saving under a second name moves the entry,
// so the first path is no longer open although its file is still on disk.
TEST_F(SessionTest, RepositoryKnowsOpenFilesAndFollowsSaves)
{
    SDR_DATA_MANAGER* repo = SDR_DATA_MANAGER::get_data_repository_manager();
    const std::string a = path("a.lmx");
    const std::string b = path("b.lmx");
    {
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        ASSERT_TRUE(t.session.save_session(a.c_str()));
        EXPECT_EQ(repo->get_session_opened(a.c_str()), t.session.get_data_session());
        ASSERT_TRUE(t.session.save_session(b.c_str()));
        EXPECT_EQ(repo->get_session_opened(a.c_str()), nullptr);
        EXPECT_EQ(repo->get_session_opened(b.c_str()), t.session.get_data_session());
        EXPECT_STREQ(t.session.get_path(), b.c_str());
    }
    // get_session_opened only looks up and does not open a file: b.lmx exists, but its session
    // went with the editor at the end of the scope.
    EXPECT_EQ(repo->get_session_opened(b.c_str()), nullptr);

    TEST_SESSION t;
    ASSERT_TRUE(t.session.open_session(b.c_str()));
    // A second reader of the open file sees the live session; it stays after the editor closes.
    SDR_DATA_SESSION* import = repo->open_session(b.c_str());
    EXPECT_EQ(import, t.session.get_data_session());
    // This table is not saved. Finding it after the editor has closed shows that the reader holds
    // the same session in memory, not a second one read from the file.
    t.session.get_data_session()->get_mnemonics()->create_table("live", 1);
    t.session.close_session();
    ASSERT_EQ(repo->get_session_opened(b.c_str()), import);
    EXPECT_NE(import->get_mnemonics()->find_table("live"), nullptr);
    // The editor's close gave up one reference and this call gives up the reader's, the last one,
    // so the session leaves the repository.
    repo->close_session(import);
    EXPECT_EQ(repo->get_session_opened(b.c_str()), nullptr);
}

TEST_F(SessionTest, RepositoryNeverClosesTheSessionOfAnOpenEditor)
{
    SDR_DATA_MANAGER* repo = SDR_DATA_MANAGER::get_data_repository_manager();
    const std::string own = path("own.lmx");
    const std::string other = path("other.lmx");
    {
        // The scope leaves other.lmx on disk with no editor holding it, so that the opens below
        // start a count of their own.
        TEST_SESSION maker;
        ASSERT_TRUE(maker.session.create_session(nullptr));
        maker.session.get_data_session()->get_mnemonics()->create_table("theirs", 2);
        ASSERT_TRUE(maker.session.save_session(other.c_str()));
    }
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    ASSERT_TRUE(t.session.save_session(own.c_str()));
    SDR_DATA_SESSION* editor = t.session.get_data_session();

    // Each open of another file is counted; the session goes with the last close.
    SDR_DATA_SESSION* first = repo->open_session(other.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, editor);
    EXPECT_NE(first->get_mnemonics()->find_table("theirs"), nullptr);
    EXPECT_EQ(repo->open_session(other.c_str()), first);
    repo->close_session(first);
    EXPECT_EQ(repo->get_session_opened(other.c_str()), first);
    repo->close_session(first);
    EXPECT_EQ(repo->get_session_opened(other.c_str()), nullptr);

    // The open setup's own file gives back the editor's session; closing that borrow, even
    // once too often, leaves the editor's session open.
    EXPECT_EQ(repo->open_session(own.c_str()), editor);
    repo->close_session(editor);
    const std::size_t warnings = host_test::contract_warnings().size();
    repo->close_session(editor);
    EXPECT_EQ(host_test::contract_warnings().size(), warnings + 1);
    EXPECT_EQ(repo->get_session_opened(own.c_str()), editor);
    EXPECT_EQ(t.session.get_data_session(), editor);
    // other.lmx brought the table "theirs". The editor's session must still have none, since the
    // two files are separate sessions.
    EXPECT_EQ(editor->get_mnemonics()->get_num_tables(), 0);
}

TEST_F(SessionTest, AdoptedSessionStaysWithItsOwner)
{
    SDR_DATA_MANAGER* repo = SDR_DATA_MANAGER::get_data_repository_manager();
    SDR_DATA_SESSION* data = nullptr;
    {
        TEST_SESSION maker;
        ASSERT_TRUE(maker.session.create_session(path("made.lmx").c_str()));
        // This reference keeps the session alive when maker goes out of scope; without it, data
        // would dangle in the next block.
        data = repo->open_session(path("made.lmx").c_str());  // a second reference
        ASSERT_EQ(data, maker.session.get_data_session());
        // The child is added under a root of maker's own tree, which ends with maker. To turn up
        // under the next editor it has to travel through the session's data.
        as_test(maker.session.get_trigger_at(0)->get_trigger_adv_condition_root(1))->add_child("kept");
    }
    {
        TEST_SESSION editor;
        ASSERT_TRUE(editor.session.open_session(data));
        ASSERT_EQ(editor.session.get_num_instances(), 1);
        // The content made under the first root is rebuilt under this one.
        TEST_TREE_OBJECT* root = as_test(editor.session.get_trigger_at(0)->get_trigger_adv_condition_root(1));
        ASSERT_EQ(root->get_child_count(), 1);
        EXPECT_EQ(root->child(0)->value("name"), "kept");
    }
    // The editor was given the session and did not open it, so its end must leave the session
    // usable. The owner's reference from open_session is given back in the next step.
    EXPECT_EQ(data->get_num_instances(), 1);
    repo->close_session(data);
}

// Each of the five calls gives one warning and a harmless result (null, an empty string or false),
// so a caller can go on. The total also shows that creating the session raised none.
TEST_F(SessionTest, BadIndicesAreContractWarnings)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_TX_TRIGGER* trig = t.session.get_trigger_at(0);
    EXPECT_EQ(t.session.get_instance_at(5), nullptr);
    EXPECT_STREQ(trig->get_node_name(0), "");
    EXPECT_FALSE(trig->set_trigger_condition(3, 0, SDR_COND_HIGH));
    EXPECT_EQ(trig->get_trigger_level_name(10), std::string());
    EXPECT_FALSE(trig->set_trigger_level(11));
    EXPECT_EQ(host_test::contract_warnings().size(), 5u);
}

}  // namespace
