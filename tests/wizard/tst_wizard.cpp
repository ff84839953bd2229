// The embedded editor: private session, initialisers, frame geometry and the teardown.

#include "wizard_fixture.h"

#include "ruru_object_widget.h"
#include "ruru_tx_manager.h"
#include "timers_due.h"

#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes a wizard through its life: the session it makes, the initialisers that fill its instance,
// the document and frame built on top, and the teardown. The initialisers' results are read back
// from the data through tx_set() and tx_trigger(), so a test compares what a call returned with
// what it stored. Tests that need the manager or the canvas call open() first, and open_frame()
// after it for the splitters. Teardown goes from triggers to frame to document. Wizards share one
// reserved session name, so a new one displaces the old session.
TEST_F(WizardTest, SessionIsTheReservedOneWithOneInstanceSetAndTrigger)
{
    SDR_DATA_MANAGER* repository = SDR_DATA_MANAGER::get_data_repository_manager();
    SDR_DATA_SESSION* first = wizard().get_data_session();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->get_name(), "dbg_reserved_hdl_session");
    EXPECT_EQ(repository->find_session("dbg_reserved_hdl_session"), first);
    ASSERT_EQ(first->get_num_instances(), 1);
    EXPECT_EQ(first->get_instance_at(0)->get_num_signal_sets(), 1);
    EXPECT_EQ(wizard().get_data_signal_set()->get_num_triggers(), 1);

    // A second wizard closes the first session and makes its own.
    RURU_WIZARD other;
    ASSERT_NE(other.create_session(), nullptr);
    EXPECT_EQ(repository->find_session("dbg_reserved_hdl_session"), other.get_data_session());
    EXPECT_EQ(other.get_data_session()->get_num_instances(), 1);
    // Drops the older wizard while `other` is still alive. Left to the fixture, it would go after
    // `other`, a local that ends with the test body.
    m_wizard.reset();
}

// The text is matched exactly, case included: PORT is accepted and port is not.
TEST_F(WizardTest, StorageQualifierInitialiser)
{
    struct Case {
        const char* text;
        bool ok;
        SDR_DATA_STORAGE_QUALIFIER_TYPE type;
    };
    const Case cases[] = {
        {"OFF", true, SDR_SQTYPE_CONTINUOUS},
        {"PORT", true, SDR_SQTYPE_INPUT_PORT},
        {"port", false, SDR_SQTYPE_INPUT_PORT},
        {"", false, SDR_SQTYPE_INPUT_PORT},
        {"ON", false, SDR_SQTYPE_INPUT_PORT},
    };
    ASSERT_TRUE(wizard().initialize_storage_qualifier_type(QStringLiteral("PORT")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts a known type in place before a text that must be refused. For ON, the trigger is
        // set to the input port type, the call returns false, and the port type must still be
        // there; a fallback to the continuous type would show.
        if (!c.ok)
            ASSERT_TRUE(wizard().initialize_storage_qualifier_type(QStringLiteral("PORT")));
        EXPECT_EQ(wizard().initialize_storage_qualifier_type(QString::fromLatin1(c.text)), c.ok);
        // A refused text sets nothing: the type stays what it was.
        EXPECT_EQ(tx_trigger()->get_storage_qualifier_type(), c.type);
    }
}

// Brook, Pebble and Lake each have a second name that sets the same type. The name read back
// depends on the flag of get_ram_type(), not on the name that went in: Creek stores SDR_RAM_BROOK,
// which reads Creek with the flag and Brook without it. River is no known name, yet it is accepted
// and gives Auto.
TEST_F(WizardTest, RamTypeInitialiserAndItsNames)
{
    struct Case {
        const char* text;
        SDR_CORVANE_RAM_TYPE type;
        const char* with_flag;
        const char* without_flag;
    };
    const Case cases[] = {
        {"Auto", SDR_RAM_AUTO, "Auto", "Auto"},       {"Brook", SDR_RAM_BROOK, "Creek", "Brook"},
        {"Creek", SDR_RAM_BROOK, "Creek", "Brook"},   {"Pebble", SDR_RAM_PEBBLE, "Gravel", "Pebble"},
        {"Gravel", SDR_RAM_PEBBLE, "Gravel", "Pebble"}, {"Lake", SDR_RAM_LAKE, "Bay", "Lake"},
        {"Bay", SDR_RAM_LAKE, "Bay", "Lake"},         {"River", SDR_RAM_AUTO, "Auto", "Auto"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting each row from Lake means River has to move the type to Auto. A false from the
        // setter is accepted as long as the type is Lake.
        ASSERT_TRUE(tx_set()->set_ram_type(SDR_RAM_LAKE) || tx_set()->get_ram_type() == SDR_RAM_LAKE);
        EXPECT_TRUE(wizard().initialize_ram_type(QString::fromLatin1(c.text)));
        EXPECT_EQ(tx_set()->get_ram_type(), c.type);
        QString text;
        EXPECT_TRUE(wizard().get_ram_type(&text, true));
        EXPECT_EQ(text, QString::fromLatin1(c.with_flag));
        EXPECT_TRUE(wizard().get_ram_type(&text, false));
        EXPECT_EQ(text, QString::fromLatin1(c.without_flag));
    }
}

TEST_F(WizardTest, SegmentSizeSetsTheTriggerType)
{
    // The last 0 follows 64, so it checks that segments are switched off again, not merely off at
    // the start.
    const int sizes[] = {0, 2, 64, 0};
    for (int size : sizes) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(wizard().initialize_segment_size(size));
        EXPECT_EQ(tx_trigger()->is_segment_enabled(), size != 0);
    }
}

// The initialiser adds levels to those already there instead of setting a total: 4 and then 6 make
// 10, which is still accepted.
TEST_F(WizardTest, TriggerLevelsAreBoundedToTen)
{
    // Zero and negative counts succeed without changing anything: after 0, -3 and 4 the count is
    // 4, not 1.
    EXPECT_TRUE(wizard().initialize_trigger_level(0));
    EXPECT_TRUE(wizard().initialize_trigger_level(-3));
    EXPECT_TRUE(wizard().initialize_trigger_level(4));
    EXPECT_EQ(tx_trigger()->get_trigger_level(), 4);
    EXPECT_TRUE(wizard().initialize_trigger_level(6));
    EXPECT_EQ(tx_trigger()->get_trigger_level(), 10);
    // An eleventh level would not fit the per-level arrays.
    EXPECT_FALSE(wizard().initialize_trigger_level(1));
    EXPECT_EQ(tx_trigger()->get_trigger_level(), 10);
}

// Three levels are added first, so indexes 0 to 2 exist. NONE and an empty text both leave a level
// basic, while an expression that parses is stored and makes it advanced. A bad index fails by
// itself: 10 is refused even with NONE.
TEST_F(WizardTest, AdvancedExpressionInitialiser)
{
    ASSERT_TRUE(wizard().initialize_trigger_level(3));
    struct Case {
        int level;
        const char* expr;
        bool ok;
        bool basic;
    };
    const Case cases[] = {
        {0, "NONE", true, true},
        {1, "", true, true},
        {2, "ec(4,2,C,1,'a')", true, false},
        {10, "NONE", false, true},
        {-1, "a", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(wizard().initialize_advanced_trigger_expression(c.level, QString::fromLatin1(c.expr)), c.ok);
        if (c.level >= 0 && c.level < 3)
            EXPECT_EQ(tx_trigger()->is_trigger_level_basic_condition(c.level), c.basic);
    }
    QString text;
    EXPECT_TRUE(wizard().get_trigger_expression(2, &text));
    EXPECT_EQ(text, QStringLiteral("ec(4,2,C,1,'a')"));
    // Level 0 is basic and has no expression: the call returns false and also empties the text,
    // which still held level 2's.
    EXPECT_FALSE(wizard().get_trigger_expression(0, &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(wizard().get_trigger_expression(11, &text));
    // A malformed expression is refused with the parser's message, and nothing is stored.
    QString error = QStringLiteral("stale");
    // The message must replace the stale text, and level 2 must keep its old expression, so
    // parsing has to succeed before anything is stored.
    EXPECT_FALSE(wizard().initialize_advanced_trigger_expression(2, QStringLiteral("and('a',"), &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Syntax error at column"))) << error.toStdString();
    EXPECT_TRUE(wizard().get_trigger_expression(2, &text));
    EXPECT_EQ(text, QStringLiteral("ec(4,2,C,1,'a')"));
    EXPECT_FALSE(wizard().initialize_advanced_trigger_expression(1, QStringLiteral("and(")));
    // A good text clears what an earlier refusal left.
    EXPECT_TRUE(wizard().initialize_advanced_trigger_expression(1, QStringLiteral("'a'"), &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(WizardTest, SignalSetInitialisers)
{
    EXPECT_TRUE(wizard().initialize_sample_depth(512));
    EXPECT_TRUE(wizard().initialize_data_nodes_allocated(12));
    EXPECT_TRUE(wizard().initialize_trigger_nodes_allocated(3));
    EXPECT_TRUE(wizard().initialize_trigger_in(true));
    EXPECT_TRUE(wizard().initialize_trigger_out(true));
    EXPECT_TRUE(wizard().initialize_record_data_discontinuities(true));
    EXPECT_EQ(tx_set()->get_sample_depth(), 512);
    EXPECT_EQ(tx_set()->get_veltor_data_node_size(), 12);
    EXPECT_EQ(tx_set()->get_veltor_trigger_node_size(), 3);
    EXPECT_TRUE(tx_set()->is_trigger_in_enabled());
    EXPECT_TRUE(tx_set()->is_trigger_out_enabled());
    EXPECT_TRUE(tx_trigger()->is_gap_record_enabled());
    // Allocating 3 trigger nodes also leaves three named nodes in the trigger, so they count in
    // get_node_count() just as inserted ones do.
    ASSERT_EQ(tx_trigger()->get_node_count(), 3);
    EXPECT_STREQ(tx_trigger()->get_node_name(0), "acq_trigger_in[0]");
    EXPECT_STREQ(tx_trigger()->get_node_name(2), "acq_trigger_in[2]");
}

TEST_F(WizardTest, ForwardsReachTheManager)
{
    open(2);
    RURU_TX_MANAGER* manager = wizard().get_manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->is_wizard_mode());

    int levels = 0;
    EXPECT_TRUE(wizard().get_trigger_level(&levels));
    EXPECT_EQ(levels, 2);

    // Each toggle is compared with the value read just before it, so the defaults do not matter.
    const bool in = wizard().is_trigger_in_enabled();
    EXPECT_TRUE(wizard().toggle_trigger_in());
    EXPECT_EQ(wizard().is_trigger_in_enabled(), !in);
    EXPECT_EQ(tx_set()->is_trigger_in_enabled(), !in);
    const bool out = wizard().is_trigger_out_enabled();
    EXPECT_TRUE(wizard().toggle_trigger_out());
    EXPECT_EQ(tx_set()->is_trigger_out_enabled(), !out);
    const bool gap = wizard().is_record_data_discontinuities_enabled();
    EXPECT_TRUE(wizard().toggle_record_data_discontinuities());
    EXPECT_EQ(wizard().is_record_data_discontinuities_enabled(), !gap);

    // Level indexes outside 0..9 are refused.
    EXPECT_TRUE(wizard().set_trigger_level(1));
    EXPECT_EQ(manager->get_wizard_trigger_level(), 1);
    EXPECT_FALSE(wizard().set_trigger_level(10));
    EXPECT_FALSE(wizard().set_trigger_level(-1));
    EXPECT_EQ(manager->get_wizard_trigger_level(), 1);
    EXPECT_EQ(wizard().get_delay(10), 0);
    EXPECT_EQ(wizard().get_delay(-1), 0);
    EXPECT_FALSE(wizard().is_advanced_trigger_complete(10));

    EXPECT_TRUE(wizard().insert_node(QStringLiteral("a")));
    EXPECT_EQ(tx_trigger()->get_node_count(), 1);
    EXPECT_TRUE(wizard().set_advanced_trigger(0, true));
    EXPECT_TRUE(wizard().is_advanced_trigger(0));
    EXPECT_FALSE(wizard().is_advanced_trigger(10));
}

// Three levels have indexes 0 to 2, and -1 asks about them together: one unfinished advanced level
// makes that answer false, while a basic level counts as complete.
TEST_F(WizardTest, AdvancedTriggerCompleteOverAllLevels)
{
    open(3);
    // No advanced level: complete.
    EXPECT_TRUE(wizard().is_advanced_trigger_complete(-1));
    EXPECT_TRUE(wizard().is_advanced_trigger_complete(2));
    // An advanced level with nothing drawn is not.
    ASSERT_TRUE(wizard().set_advanced_trigger(1, true));
    EXPECT_FALSE(wizard().is_advanced_trigger_complete(-1));
    EXPECT_FALSE(wizard().is_advanced_trigger_complete(1));
    EXPECT_TRUE(wizard().is_advanced_trigger_complete(0));
}

TEST_F(WizardTest, ResizeHalvesTheViewAndGivesTheCanvasTheRest)
{
    open();
    open_frame(800, 600);
    ASSERT_NE(wizard().get_horizontal_splitter(), nullptr);
    const QList<int> before = wizard().get_horizontal_splitter()->sizes();
    // The sum leaves out the splitter handle, which sizes() does not count. With a sum of 700, the
    // second pane would get 700 - 211 = 489.
    const int total = before.value(0) + before.value(1);
    wizard().resize_frame();
    const QList<int> h = wizard().get_horizontal_splitter()->sizes();
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0], 211);
    EXPECT_EQ(h[1], total - 211);
    const QList<int> v = wizard().get_vertical_splitter()->sizes();
    ASSERT_EQ(v.size(), 2);
    // An odd height cannot be halved evenly: 401 pixels give 200 and 201.
    EXPECT_LE(qAbs(v[0] - v[1]), 1);
    // The canvas arranges its objects once the new sizes are in force.
    ASSERT_TRUE(run_timers_started_before(10));
}

TEST_F(WizardTest, ResizeOfEightHundredPixelsGives211And589)
{
    open();
    open_frame(800, 600);
    QSplitter* h = wizard().get_horizontal_splitter();
    auto total = [h] {
        const QList<int> sizes = h->sizes();
        return sizes.value(0) + sizes.value(1);
    };
    // The parent made as wide as it takes for the two panes to share exactly 800 pixels.
    m_parent->resize(m_parent->width() + 800 - total(), 600);
    // Waits with the event loop running, since the new width may reach the panes after resize()
    // returns. Otherwise resize_frame() could share out the old sum and miss 800 - 211 = 589.
    ASSERT_TRUE(QTest::qWaitFor([&] { return total() == 800; }, SAFETY_TIMEOUT_MS));
    wizard().resize_frame();
    EXPECT_EQ(h->sizes(), (QList<int>{211, 589}));
    ASSERT_TRUE(run_timers_started_before(10));
}

TEST_F(WizardTest, SaveDocumentWritesASetupThatOpensAgain)
{
    open(2);
    // The expression names 'a' and 'b' before either node is in the trigger; the parser does not
    // need them to exist.
    ASSERT_TRUE(wizard().initialize_advanced_trigger_expression(1, QStringLiteral("and('a','b')")));
    wizard().begin_action();
    ASSERT_TRUE(wizard().insert_node(QStringLiteral("a")));
    ASSERT_TRUE(wizard().insert_node(QStringLiteral("b")));
    wizard().end_action();
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("wizard.lmx")).toUtf8();
    ASSERT_TRUE(wizard().save_document(file.constData()));

    SDR_DATA_SESSION* saved = SDR_DATA_MANAGER::get_data_repository_manager()->open_session(file.constData());
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->get_num_instances(), 1);
    SDR_DATA_TRIGGER* trigger = saved->get_instance_at(0)->get_signal_set_at(0)->get_trigger_at(0);
    EXPECT_EQ(trigger->get_tx_trigger()->get_trigger_level(), 2);
    ASSERT_EQ(trigger->get_tx_trigger()->get_node_count(), 2);
    EXPECT_STREQ(trigger->get_tx_trigger()->get_node_name(1), "b");
    EXPECT_FALSE(trigger->get_tx_trigger()->is_trigger_level_basic_condition(1));
    EXPECT_STREQ(trigger->get_advanced_trigger_expression(1, false), "and('a','b')");
    // Pairs with open_session(). `trigger` points into this session and must not be used
    // afterwards.
    SDR_DATA_MANAGER::get_data_repository_manager()->close_session(saved);
    // A folder that cannot be written to: false.
    EXPECT_FALSE(wizard().save_document(dir.filePath(QStringLiteral("no/such/folder/w.lmx")).toUtf8().constData()));
}

TEST_F(WizardTest, BasicLevelsWriteNoLogic)
{
    open(2);
    EXPECT_TRUE(wizard().create_triggers(QStringLiteral("top"), QStringLiteral(".")));
    EXPECT_FALSE(wizard().is_advanced_trigger_used());
}

// The failed call still marks advanced triggers as used, so a caller needs destroy_triggers()
// after a failure too; that clears the mark.
TEST_F(WizardTest, AdvancedLevelWithoutAConditionFails)
{
    open(1);
    ASSERT_TRUE(wizard().set_advanced_trigger(0, true));
    EXPECT_FALSE(wizard().create_triggers(QStringLiteral("top"), QStringLiteral(".")));
    EXPECT_TRUE(wizard().is_advanced_trigger_used());
    wizard().destroy_triggers();
    EXPECT_FALSE(wizard().is_advanced_trigger_used());
}

// The index starts at 0 and the number in the name at 1, so index 9 gives top_level_10.
TEST(WizardModuleName, LevelsCountFromOne)
{
    EXPECT_EQ(RURU_WIZARD::hdl_module_name(QStringLiteral("top"), 0), QStringLiteral("top_level_1"));
    EXPECT_EQ(RURU_WIZARD::hdl_module_name(QStringLiteral("top"), 9), QStringLiteral("top_level_10"));
}

// The second round starts from what the first one left, so leftovers show up in the memory count
// or on the parent widget.
TEST_F(WizardTest, CreateAndDestroyTwiceLeavesNothingBehind)
{
    const long live = host_test::mem_live("RURU");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_wizard.reset();
        open(2);
        open_frame();
        wizard().resize_frame();
        ASSERT_TRUE(run_timers_started_before(10));
        wizard().destroy_triggers();
        wizard().destroy_frame();
        // The parent outlives the frame, so destroy_frame() has to give it back without a layout
        // or child widgets, ready for other use.
        EXPECT_EQ(m_parent->layout(), nullptr);
        EXPECT_TRUE(m_parent->findChildren<QWidget*>().isEmpty());
        wizard().destroy_document();
        EXPECT_EQ(wizard().get_manager(), nullptr);
        // The editor session and its root object are gone with the document.
        EXPECT_EQ(host_test::mem_live("RURU"), live);
        m_parent.reset();
        // The data session stays under its reserved name until the next wizard replaces it.
        EXPECT_EQ(SDR_DATA_MANAGER::get_data_repository_manager()->find_session(RURU_WIZARD::SESSION_NAME),
                  wizard().get_data_session());
    }
}

}  // namespace
