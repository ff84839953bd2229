// The wizard's reads and edits go to the manager with the instance each one names: 0, the
// wizard's own instance, or -1, the manager's current one. Two instances whose settings all
// differ tell them apart: the wizard's own (fully configured) and a second one with the
// defaults, made current in the manager.

#include "wizard_fixture.h"

#include "ruru_tx_manager.h"

#include <functional>

namespace {

// Builds two instances whose tested values differ, so that a value shows which instance a wizard
// call reached. SetUp() configures instance 0 through the initialisers, adds a second instance to
// the same session, creates the document and makes instance 1 current in the manager. The read
// table then calls each getter with either instance current, and the edit table compares both
// instances before and after each call. Expected edits are read straight from the data through
// set_of() and trigger_of(), so these checks do not lean on the getters under test.
class WizardForwardsTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        RURU_WIZARD& w = wizard();
        ASSERT_TRUE(w.initialize_trigger_level(3));
        ASSERT_TRUE(w.initialize_segment_size(2));
        ASSERT_TRUE(w.initialize_sample_depth(512));
        ASSERT_TRUE(w.initialize_data_nodes_allocated(12));
        ASSERT_TRUE(w.initialize_trigger_nodes_allocated(3));
        ASSERT_TRUE(w.initialize_trigger_in(true));
        ASSERT_TRUE(w.initialize_trigger_out(true));
        ASSERT_TRUE(w.initialize_record_data_discontinuities(true));
        // PORT is stored while the segment size of 2 keeps segments on, so
        // is_port_storage_qualifier_type() still reads no for this instance.
        ASSERT_TRUE(w.initialize_storage_qualifier_type(QStringLiteral("PORT")));
        ASSERT_TRUE(w.initialize_ram_type(QStringLiteral("Lake")));
        tx_trigger()->set_trigger_level_basic_condition(0, false);

        SDR_DATA_INSTANCE* other = w.get_data_session()->create_lumiscope_instance("lumi_1");
        ASSERT_NE(other, nullptr);
        SDR_DATA_SIGNAL_SET* set = other->create_signal_set("set_1");
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->create_trigger("trig_1"), nullptr);
        // Has to be set before trigger_of(1) is called below, which reaches the second trigger
        // through this pointer.
        m_other_set = set;
        // The storage qualifier applies only without segments: the second instance is the one
        // that stores through its input port.
        trigger_of(1)->set_storage_qualifier_type(SDR_SQTYPE_INPUT_PORT);

        // Both instances are in the session before the document is made. make_current() has to
        // come afterwards, because it works on the document's manager.
        ASSERT_TRUE(w.create_document());
        make_current(1);
    }
    // Reads the instance back so that a switch that did not happen is reported here, and not as a
    // puzzling wrong value in a table row.
    void make_current(int instance)
    {
        wizard().get_manager()->set_instance(instance);
        ASSERT_EQ(wizard().get_manager()->get_current_instance(), instance);
    }
    // Takes 0 for the wizard's own set; another number gives the second one.
    SDR_TX_SIGNAL_SET* set_of(int instance)
    {
        return instance == 0 ? tx_set() : m_other_set->get_tx_signal_set();
    }
    SDR_TX_TRIGGER* trigger_of(int instance)
    {
        return instance == 0 ? tx_trigger() : m_other_set->get_trigger_at(0)->get_tx_trigger();
    }
    SDR_TX_INSTANCE* tx_instance(int instance)
    {
        return wizard().get_manager()->get_tx_session()->get_instance_at(instance);
    }

    // Not owned: the set was created inside the wizard's session and is valid as long as that
    // session is.
    SDR_DATA_SIGNAL_SET* m_other_set = nullptr;
};

QString yes_no(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }

// One getter and what it must give on each instance. `own` and `other` have to differ, or the row
// could not tell which instance was read. Results are turned into text so that numbers, names and
// flags fit one table.
struct READ {
    const char* name;
    int instance;  // the instance the forward names
    QString own;   // its value on the wizard's instance
    QString other; // and on the second one
    std::function<QString(RURU_WIZARD&)> read;
};

TEST_F(WizardForwardsTest, ReadsNameTheWizardsInstanceOrTheCurrentOne)
{
    // Overloads of one name can read different instances. With instance 1 current,
    // get_trigger_level(int*) still gives the wizard's 3, while get_trigger_level(QString*) gives
    // 1. A getter that fails leaves an empty text, which matches neither column.
    const READ reads[] = {
        {"get_trigger_level(int*)", 0, "3", "1",
         [](RURU_WIZARD& w) { int n = -1; return w.get_trigger_level(&n) ? QString::number(n) : QString(); }},
        {"get_sample_depth()", 0, "512", "128", [](RURU_WIZARD& w) { return QString::number(w.get_sample_depth()); }},
        {"get_data_nodes_allocated()", 0, "12", "0",
         [](RURU_WIZARD& w) { return QString::number(w.get_data_nodes_allocated()); }},
        {"get_trigger_nodes_allocated()", 0, "3", "0",
         [](RURU_WIZARD& w) { return QString::number(w.get_trigger_nodes_allocated()); }},
        {"is_advanced_trigger(0)", 0, "yes", "no", [](RURU_WIZARD& w) { return yes_no(w.is_advanced_trigger(0)); }},
        {"get_ram_type", 0, "Lake", "Auto",
         [](RURU_WIZARD& w) { QString t; w.get_ram_type(&t, false); return t; }},
        {"get_trigger_level(QString*)", -1, "3", "1",
         [](RURU_WIZARD& w) { QString t; w.get_trigger_level(&t); return t; }},
        {"get_sample_depth(QString*)", -1, "512", "128",
         [](RURU_WIZARD& w) { QString t; w.get_sample_depth(&t); return t; }},
        {"get_data_nodes_allocated(QString*)", -1, "12", "0",
         [](RURU_WIZARD& w) { QString t; w.get_data_nodes_allocated(&t); return t; }},
        {"get_trigger_nodes_allocated(QString*)", -1, "3", "0",
         [](RURU_WIZARD& w) { QString t; w.get_trigger_nodes_allocated(&t); return t; }},
        {"is_segmented_acquisition_enabled", -1, "yes", "no",
         [](RURU_WIZARD& w) { return yes_no(w.is_segmented_acquisition_enabled()); }},
        {"is_trigger_in_enabled", -1, "yes", "no", [](RURU_WIZARD& w) { return yes_no(w.is_trigger_in_enabled()); }},
        {"is_trigger_out_enabled", -1, "yes", "no", [](RURU_WIZARD& w) { return yes_no(w.is_trigger_out_enabled()); }},
        {"is_record_data_discontinuities_enabled", -1, "yes", "no",
         [](RURU_WIZARD& w) { return yes_no(w.is_record_data_discontinuities_enabled()); }},
        {"is_port_storage_qualifier_type", -1, "no", "yes",
         [](RURU_WIZARD& w) { return yes_no(w.is_port_storage_qualifier_type()); }},
    };
    // With 1 current, the two kinds of getter give different results. The pass with 0 then shows
    // that those naming -1 follow the switch and are not tied to the second instance.
    for (const int current : {1, 0}) {
        make_current(current);
        for (const READ& r : reads) {
            SCOPED_TRACE(std::string(r.name) + " with current instance " + std::to_string(current));
            const int reads_from = r.instance == -1 ? current : r.instance;
            EXPECT_EQ(r.read(wizard()), reads_from == 0 ? r.own : r.other);
        }
    }
}

// One edit and the way to read its effect. `value` is given both the set and the trigger of an
// instance and uses the one that holds the setting.
struct EDIT {
    const char* name;
    std::function<void(RURU_WIZARD&)> edit;
    std::function<QString(SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER*)> value;
};

TEST_F(WizardForwardsTest, EditsReachTheCurrentInstanceOnly)
{
    const EDIT edits[] = {
        {"set_trigger_level", [](RURU_WIZARD& w) { w.set_trigger_level(QStringLiteral("2")); },
         [](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) { return QString::number(t->get_trigger_level()); }},
        {"set_sample_depth", [](RURU_WIZARD& w) { w.set_sample_depth(QStringLiteral("256")); },
         [](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) { return QString::number(s->get_sample_depth()); }},
        {"set_data_nodes_allocated", [](RURU_WIZARD& w) { w.set_data_nodes_allocated(QStringLiteral("5")); },
         [](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) { return QString::number(s->get_veltor_data_node_size()); }},
        {"toggle_segmented_acquisition", [](RURU_WIZARD& w) { w.toggle_segmented_acquisition(); },
         [](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) { return yes_no(t->is_segment_enabled()); }},
        {"toggle_trigger_in", [](RURU_WIZARD& w) { w.toggle_trigger_in(); },
         [](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) { return yes_no(s->is_trigger_in_enabled()); }},
        {"toggle_trigger_out", [](RURU_WIZARD& w) { w.toggle_trigger_out(); },
         [](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) { return yes_no(s->is_trigger_out_enabled()); }},
        {"toggle_record_data_discontinuities", [](RURU_WIZARD& w) { w.toggle_record_data_discontinuities(); },
         [](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) { return yes_no(t->is_gap_record_enabled()); }},
        {"set_ram_type", [](RURU_WIZARD& w) { w.set_ram_type(QStringLiteral("Brook/Creek")); },
         [](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) { return QString::number(s->get_ram_type()); }},
        {"set_storage_qualifier_type", [](RURU_WIZARD& w) { w.set_storage_qualifier_type(QStringLiteral("Start/Stop")); },
         [](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) { return QString::number(t->get_storage_qualifier_type()); }},
        {"set_advanced_trigger", [](RURU_WIZARD& w) { w.set_advanced_trigger(0, true); },
         [](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) { return yes_no(!t->is_trigger_level_basic_condition(0)); }},
        {"insert_node", [](RURU_WIZARD& w) { w.insert_node(QStringLiteral("late")); },
         [](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) { return QString::number(t->get_node_count()); }},
    };
    for (const EDIT& e : edits) {
        SCOPED_TRACE(e.name);
        // Read afresh for each row, because the edits are not undone and the next row starts from
        // their results.
        const QString own = e.value(set_of(0), trigger_of(0));
        const QString other = e.value(set_of(1), trigger_of(1));
        e.edit(wizard());
        EXPECT_EQ(e.value(set_of(0), trigger_of(0)), own);
        // Both checks are needed. Level 0 of the wizard's instance is advanced already, so
        // set_advanced_trigger(0, true) sent there by mistake would change nothing; it is the
        // second instance staying basic that gives it away.
        EXPECT_NE(e.value(set_of(1), trigger_of(1)), other);
    }
}

TEST_F(WizardForwardsTest, UndoStepIsTheWizardsInstance)
{
    const int own = host_test::undo_depth(tx_instance(0));
    const int other = host_test::undo_depth(tx_instance(1));
    wizard().begin_action();
    // Instance 1 is current, yet the action belongs to instance 0. Going from the size 2 of
    // SetUp() to 4 puts a real change between begin_action() and end_action() for the undo step to
    // hold.
    trigger_of(0)->set_segment_size(4);
    wizard().end_action();
    EXPECT_EQ(host_test::undo_depth(tx_instance(0)), own + 1);
    EXPECT_EQ(host_test::undo_depth(tx_instance(1)), other);
}

}  // namespace
