// Undo steps that change the setup's mnemonic tables: the tables go back and forth with the
// step, an edit made to them outside any step is never lost to an undo, and the modified flag
// follows the saved state of the tables too.

#include "sdr_test_support.h"

namespace {

class UndoMnemonicsTest : public SdrFixture {
protected:
    void SetUp() override
    {
        SdrFixture::SetUp();
        ASSERT_TRUE(m_t.session.create_session(nullptr));
        T = m_t.session.get_trigger_at(0);
        inst = m_t.session.get_instance_at(0);
        T->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        tables = m_t.session.get_data_session()->get_mnemonics();
    }
    // Every table as "name/width:symbol=pattern,...", in order.
    std::vector<std::string> dump() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < tables->get_num_tables(); ++i) {
            SDR_DATA_MNEMONICS_TABLE* t = tables->get_table_at(i);
            std::string s = std::string(t->get_name()) + "/" + std::to_string(t->get_width()) + ":";
            for (int e = 0; e < t->get_num_entries(); ++e)
                s += std::string(t->get_symbol_at(e)) + "=" + t->get_value_at(e) + ",";
            out.push_back(s);
        }
        return out;
    }
    SDR_DATA_MNEMONICS_TABLE* make_table(const char* name, std::initializer_list<const char*> symbols)
    {
        SDR_DATA_MNEMONICS_TABLE* t = tables->create_table(name, 2);
        int code = 0;
        for (const char* symbol : symbols) {
            const std::string pattern = std::string(1, char('0' + (code >> 1))) + char('0' + (code & 1));
            EXPECT_TRUE(t->add_entry(symbol, pattern.c_str()));
            ++code;
        }
        return t;
    }

    TEST_SESSION m_t;
    SDR_TX_TRIGGER* T = nullptr;
    SDR_TX_INSTANCE* inst = nullptr;
    SDR_DATA_MNEMONICS* tables = nullptr;
};

TEST_F(UndoMnemonicsTest, TablesMadeInAStepGoAndComeBackWithIt)
{
    make_table("kept", {"IDLE", "RUN"});
    SDR_DATA_MNEMONICS_TABLE* kept = tables->find_table("kept");
    make_table("gone", {"X"});
    make_table("last", {"Y"});
    const std::vector<std::string> before = dump();
    const std::string text_before = host_test::canonical_text(&m_t.session);

    inst->begin_action();
    inst->begin_action();
    T->group_node(0, 0, 0);
    make_table("new", {"A", "B", "C"});
    inst->end_action();
    ASSERT_TRUE(kept->add_entry("STOP", "10"));
    ASSERT_TRUE(tables->remove_table("gone"));  // from the middle: its place comes back too
    inst->end_action();
    const std::vector<std::string> after = dump();
    const std::string text_after = host_test::canonical_text(&m_t.session);
    ASSERT_NE(before, after);
    EXPECT_EQ(host_test::undo_depth(inst), 1);

    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(host_test::canonical_text(&m_t.session), text_before);
    EXPECT_EQ(tables->find_table("kept"), kept);  // a table of a kept name stays the same object
    // Lookups by name follow what came back and what went.
    ASSERT_NE(tables->find_table("gone"), nullptr);
    EXPECT_STREQ(tables->find_table("gone")->get_name(), "gone");
    EXPECT_EQ(tables->find_table("new"), nullptr);
    ASSERT_TRUE(inst->redo());
    EXPECT_EQ(dump(), after);
    EXPECT_EQ(host_test::canonical_text(&m_t.session), text_after);
    EXPECT_EQ(tables->find_table("kept"), kept);
    EXPECT_EQ(tables->find_table("gone"), nullptr);
    ASSERT_NE(tables->find_table("new"), nullptr);
    EXPECT_EQ(tables->create_table("new", 2), nullptr);  // a name in use is refused
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

// A step that changes only the tables is a step of its own; one that leaves them alone keeps
// no tables (their later edits outside any step stay through its undo and redo).
TEST_F(UndoMnemonicsTest, AStepOfTablesAloneIsAStepAndOtherStepsLeaveTablesAlone)
{
    inst->begin_action();
    make_table("t", {"A"});
    inst->end_action();
    EXPECT_EQ(host_test::undo_depth(inst), 1);

    inst->begin_action();
    T->set_trigger_condition(0, 0, SDR_COND_HIGH);
    inst->end_action();
    make_table("outside", {"B"});
    const std::vector<std::string> now = dump();
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(T->get_trigger_condition(0, 0), SDR_COND_DONT_CARE);
    EXPECT_EQ(dump(), now);
    ASSERT_TRUE(inst->redo());
    EXPECT_EQ(dump(), now);
}

TEST_F(UndoMnemonicsTest, AnEditOutsideAnyStepIsKeptThroughUndoAndRedo)
{
    // The tables move only while they have the content the step left (for an undo) or found
    // (for a redo): an edit that gives them that content again lets the step move them.
    struct CASE {
        const char* what;
        void (*edit)(SDR_DATA_MNEMONICS*);
        bool undo_moves;
        bool redo_moves;
    };
    const CASE cases[] = {
        {"an entry added", [](SDR_DATA_MNEMONICS* m) { ASSERT_TRUE(m->find_table("made")->add_entry("MINE", "11")); },
         false, false},
        {"another table", [](SDR_DATA_MNEMONICS* m) { ASSERT_NE(m->create_table("other", 1), nullptr); }, false, false},
        {"entries cleared", [](SDR_DATA_MNEMONICS* m) { m->find_table("made")->clear_entries(); }, false, false},
        {"the table removed: as the step found them", [](SDR_DATA_MNEMONICS* m) { ASSERT_TRUE(m->remove_table("made")); },
         false, true},
        {"the table made again alike", [](SDR_DATA_MNEMONICS* m) {
             ASSERT_TRUE(m->remove_table("made"));
             SDR_DATA_MNEMONICS_TABLE* t = m->create_table("made", 2);
             ASSERT_TRUE(t->add_entry("A", "00"));
             ASSERT_TRUE(t->add_entry("B", "01"));
         },
         true, true},
    };
    int level = 1;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        while (tables->get_num_tables() > 0)
            ASSERT_TRUE(tables->delete_table(tables->get_table_at(0)));
        make_table("base", {"Z"});
        const std::vector<std::string> found = dump();
        inst->begin_action();
        T->set_trigger_level(++level);
        make_table("made", {"A", "B"});
        inst->end_action();
        const std::vector<std::string> left = dump();
        c.edit(tables);
        const std::vector<std::string> edited = dump();
        ASSERT_TRUE(inst->undo());
        EXPECT_EQ(T->get_trigger_level(), level - 1);  // the instance's part is undone
        EXPECT_EQ(dump(), c.undo_moves ? found : edited);
        ASSERT_TRUE(inst->redo());
        EXPECT_EQ(T->get_trigger_level(), level);
        EXPECT_EQ(dump(), c.redo_moves ? left : edited);
    }
}

TEST_F(UndoMnemonicsTest, ModifiedFollowsTheSavedTables)
{
    make_table("t", {"A"});
    ASSERT_TRUE(m_t.session.save_session(path("m.lmx").c_str()));
    EXPECT_FALSE(m_t.session.is_modified());

    inst->begin_action();
    make_table("u", {"B"});
    inst->end_action();
    EXPECT_TRUE(m_t.session.is_modified());
    ASSERT_TRUE(inst->undo());
    EXPECT_FALSE(m_t.session.is_modified());  // back at the saved tables
    ASSERT_TRUE(inst->redo());
    EXPECT_TRUE(m_t.session.is_modified());
    ASSERT_TRUE(m_t.session.save_session(nullptr));
    ASSERT_TRUE(inst->undo());
    EXPECT_TRUE(m_t.session.is_modified());
    ASSERT_TRUE(inst->redo());
    EXPECT_FALSE(m_t.session.is_modified());

    // Edits outside any step mark the setup as before, also when they change nothing visible.
    ASSERT_TRUE(tables->find_table("t")->add_entry("C", "01"));
    EXPECT_TRUE(m_t.session.is_modified());
    ASSERT_TRUE(m_t.session.save_session(nullptr));
    tables->find_table("t")->clear_entries();
    ASSERT_TRUE(tables->find_table("t")->add_entry("A", "00"));
    ASSERT_TRUE(tables->find_table("t")->add_entry("C", "01"));
    EXPECT_TRUE(m_t.session.is_modified());
}

// Two instances' steps open at once both see the tables change; each undo moves the tables
// only while they are as its own step left them.
TEST_F(UndoMnemonicsTest, OverlappingStepsOfTwoInstances)
{
    ASSERT_EQ(m_t.session.create_lumiscope_instance(nullptr), 1);
    SDR_TX_INSTANCE* other = m_t.session.get_instance_at(1);
    make_table("t", {"A"});
    const std::vector<std::string> before = dump();
    inst->begin_action();
    make_table("first", {"B"});
    other->begin_action();  // opens after a change under the first step
    make_table("second", {"C"});
    other->end_action();
    inst->end_action();
    ASSERT_TRUE(other->undo());
    EXPECT_EQ(dump(), (std::vector<std::string>{before[0], "first/2:B=00,"}));
    const std::vector<std::string> between = dump();
    ASSERT_TRUE(inst->undo());  // the tables are not as its step left them: they stay
    EXPECT_EQ(dump(), between);
    ASSERT_TRUE(inst->redo());
    EXPECT_EQ(dump(), between);
    ASSERT_TRUE(other->redo());
    EXPECT_EQ(dump().size(), 3u);
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

}  // namespace
