// The signal configuration form: the edit lock, the controls a depth of 0 turns off, one undo
// step per setting, and a refresh that edits nothing.

#include "jtagcfg_fixture.h"

#include "afcq_data_transfer.h"
#include "ruru_config_widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Drives the signal configuration form through its own controls and checks each result twice: in
// the form, and in the manager that stores the settings. A test prepares the manager, calls
// build_form, then acts on a control or changes the manager and calls refresh. Edits made in the
// form must reach the manager as one undo step each, while showing or refreshing the form must add
// none. Tests that count steps or hints take their baseline after the preparation, so that only
// the form's own work is measured.
class ConfigFormTest : public JtagCfgFixture {
protected:
    void TearDown() override
    {
        // The form was built with a pointer to the frame, so it is destroyed first, before the
        // base fixture takes its own state down.
        m_form.reset();
        JtagCfgFixture::TearDown();
    }

    // The reference stays valid until the next build_form or TearDown. On a second call the new
    // form is constructed before the assignment destroys the old one, so both exist for a moment.
    RURU_CONFIG_WIDGET& build_form()
    {
        m_form = std::make_unique<RURU_CONFIG_WIDGET>(nullptr, 0, m_frame.get());
        return *m_form;
    }
    // Hands the form the hint directly instead of waiting for the manager's own to arrive.
    // 0x20000004 is 0x20000000 and 0x4 together, and the form ignores either bit on its own.
    void refresh() { m_form->on_update(nullptr, 0x20000004); }

    // Picks an item as a user would, through the combo's index change. Choosing the item that is
    // already current changes no index, so Qt sends no signal and no edit follows.
    static void choose(QComboBox* combo, const char* text)
    {
        // findText gives -1 when no item has exactly this text. The assertion then leaves this
        // helper only, before an index of -1 could clear the selection; the calling test runs on
        // with its failure recorded.
        const int index = combo->findText(QString::fromLatin1(text));
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
    }

    // Lock mode 0 needs node allocation set by hand; the mode belongs to the manager, not
    // to an instance.
    void set_lock_mode(RURU_LOCK_MODE mode)
    {
        // The mode is set with instance 0 current, then the earlier instance is put back, so
        // callers see no change of instance. The closing assertion catches a mode the manager did
        // not take up, which would make the checks after it meaningless.
        const int current = manager()->get_current_instance();
        manager()->set_instance(0);
        manager()->set_lock_mode(mode, false);
        manager()->set_instance(current);
        ASSERT_EQ(manager()->get_lock_mode(false), mode);
    }

    // Owned here rather than by a Qt parent, so TearDown decides when it goes.
    std::unique_ptr<RURU_CONFIG_WIDGET> m_form;
};

// Walks one form through the three lock modes, first without and then with a power-up trigger, and
// compares two groups of controls with a table.
TEST_F(ConfigFormTest, TheEditLockDisablesLockableControlsAndPowerUpTriggerSettings)
{
    // This preparation leaves the lock and the power-up trigger as the only reasons for a control
    // to be off. The qualifier type matters because "Continuous" would disable the record and
    // disable qualifier checks by itself, and the node allocation is what set_lock_mode relies on.
    manager()->set_data_nodes_allocated(1, -1);
    manager()->set_trigger_nodes_allocated(1, -1);
    manager()->set_storage_qualifier_type(QStringLiteral("Conditional"));
    manager()->enable_trigger_in(true);
    manager()->enable_trigger_out(true);
    RURU_CONFIG_WIDGET& form = build_form();
    const std::vector<std::pair<const char*, QWidget*>> lockable = {
        {"clock", form.get_clock_edit()},          {"clock browse", form.get_clock_button()},
        {"depth", form.get_sample_depth_combo()},  {"RAM", form.get_ram_type_combo()},
        {"segmented", form.get_segmented_check()}, {"storage type", form.get_storage_type_combo()},
        {"record", form.get_record_discontinuities_check()},
        {"flow", form.get_flow_control_combo()},   {"levels", form.get_trigger_level_combo()},
        {"in source", form.get_trigger_in_edit()}, {"out target", form.get_trigger_out_combo()},
        {"in group", form.get_trigger_in_group()}, {"out group", form.get_trigger_out_group()},
    };
    // These stay editable in all three modes while there is no power-up trigger. With one, only
    // "Allow all changes" leaves them enabled.
    const std::vector<std::pair<const char*, QWidget*>> trigger_settings = {
        {"position", form.get_trigger_position_combo()},
        {"in pattern", form.get_trigger_in_combo()},
        {"out level", form.get_trigger_out_level_combo()},
        {"disable qualifier", form.get_disable_storage_qualifier_check()},
    };

    // The expected state of each group for one combination of mode and power-up trigger, such as
    // allow all with power-up: lockable controls off, trigger settings on.
    struct Row {
        RURU_LOCK_MODE mode;
        bool powerup;
        bool lockable_on;
        bool trigger_settings_on;
    };
    // The power-up rows must come last. The trigger is enabled at the first of them and never
    // turned off again, so a row without it placed later would meet the wrong state.
    const Row rows[] = {
        {RURU_LOCK_MODE_ALLOW_INCREMENTAL, false, false, true},
        {RURU_LOCK_MODE_ALLOW_TRIGGER, false, false, true},
        {RURU_LOCK_MODE_ALLOW_ALL, false, true, true},
        {RURU_LOCK_MODE_ALLOW_INCREMENTAL, true, false, false},
        {RURU_LOCK_MODE_ALLOW_TRIGGER, true, false, false},
        {RURU_LOCK_MODE_ALLOW_ALL, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << (r.powerup ? ", power-up" : ""));
        // Only the first power-up row gets here with no trigger yet; the two after it find it
        // enabled and skip the call.
        if (r.powerup && !manager()->is_powerup_trigger(-1))
            ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
        ASSERT_NO_FATAL_FAILURE(set_lock_mode(r.mode));
        refresh();
        for (const auto& [name, control] : lockable)
            EXPECT_EQ(control->isEnabled(), r.lockable_on) << name;
        for (const auto& [name, control] : trigger_settings) {
            EXPECT_EQ(control->isEnabled(), r.trigger_settings_on) << name;
            // The style marks the power-up trigger, not the lock: in the last row the controls are
            // enabled and still carry a style sheet.
            EXPECT_EQ(control->styleSheet().isEmpty(), !r.powerup) << name;
        }
    }
}

// A depth of 0 can arrive in two ways, chosen in the open form or already stored when it is built,
// and both must end with the same controls off.
TEST_F(ConfigFormTest, ADepthOfZeroDisablesWhatDependsOnTheDepth)
{
    struct Row {
        const char* what;
        bool chosen_in_form;  // else stored before the form is built
    };
    const Row rows[] = {{"chosen", true}, {"shown", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from a fresh setup, so the depth left by the row before cannot leak in.
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_sample_depth(QStringLiteral("1 K"));
        // Segmentation is turned on while the depth is still 1 K, so that the change to 0 has a
        // ticked check to clear.
        manager()->set_segmented_acquisition_mode(true);
        if (!r.chosen_in_form)
            manager()->set_sample_depth(QStringLiteral("0"));
        RURU_CONFIG_WIDGET& form = build_form();
        const int steps = undo_steps();
        if (r.chosen_in_form) {
            EXPECT_TRUE(form.get_segmented_check()->isChecked());
            EXPECT_TRUE(form.get_segment_combo()->isEnabled());
            choose(form.get_sample_depth_combo(), "0");
            // The depth alone reaches the manager; the form unticks segmentation by itself.
            EXPECT_EQ(undo_steps(), steps + 1);
            EXPECT_TRUE(manager()->is_segmented_acquisition_enabled(0));
            EXPECT_FALSE(form.get_segmented_check()->isChecked());
        }
        // Starts at -1 so that a call that writes nothing cannot pass for a stored depth of 0.
        int depth = -1;
        manager()->get_sample_depth(&depth, 0);
        EXPECT_EQ(depth, 0);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 form.get_ram_type_combo(), form.get_segmented_check(), form.get_segment_combo(),
                 form.get_storage_type_combo(), form.get_trigger_position_combo(), form.get_input_port_edit(),
                 form.get_record_discontinuities_check(), form.get_disable_storage_qualifier_check()})
            EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
        // The depth combo itself has to stay enabled, or there would be no way back from 0.
        EXPECT_TRUE(form.get_sample_depth_combo()->isEnabled());
        EXPECT_EQ(form.get_segment_combo()->currentText(), "0 segments");

        // A depth again brings them back.
        choose(form.get_sample_depth_combo(), "512");
        EXPECT_TRUE(form.get_ram_type_combo()->isEnabled());
        EXPECT_TRUE(form.get_segmented_check()->isEnabled());
        EXPECT_TRUE(form.get_trigger_position_combo()->isEnabled());
        // Whether segmentation comes back ticked is left open here. What is required is that it
        // and the storage qualifier exclude each other, whichever way it went.
        EXPECT_EQ(form.get_storage_type_combo()->isEnabled(), !form.get_segmented_check()->isChecked());
    }
}

// Runs the settings one after another on a single form. Each must add exactly one undo step and
// leave the expected value in the manager.
TEST_F(ConfigFormTest, EverySettingIsOneUndoStep)
{
    RURU_CONFIG_WIDGET& form = build_form();
    using F = RURU_CONFIG_WIDGET;
    // The getter's bool result is dropped. If it writes nothing the text stays empty, and no
    // expected value in the table is empty, so the comparison still fails.
    auto text_of = [](const std::function<bool(QString*)>& get) {
        QString text;
        get(&text);
        return text.toStdString();
    };
    RURU_TX_MANAGER* m = manager();
    // act works the control in the form and stored reads the value back from the manager, so a
    // control that only changes its own display fails.
    struct Step {
        const char* what;
        std::function<void(F&)> act;
        std::function<std::string()> stored;
        std::string expected;
    };
    // The order matters because earlier steps enable later ones. The "Input port" type comes
    // before the port name and the two qualifier checks, since click() does nothing on a disabled
    // box, and segmentation comes after them because it turns them off. The depth of 1 K also
    // fixes the segment item: 1024 samples in 256 sample segments make 4, stored as "4  ". Signals
    // such as editingFinished and clicked are emitted by hand because setText and setChecked do
    // not send them.
    const Step steps[] = {
        {"clock", [](F& f) { f.get_clock_edit()->setText("clk"); emit f.get_clock_edit()->editingFinished(); },
         [&] { return text_of([&](QString* t) { return m->get_clock(t, 0); }); }, "clk"},
        {"depth", [](F& f) { choose(f.get_sample_depth_combo(), "1 K"); },
         [&] { return text_of([&](QString* t) { return m->get_sample_depth(t, 0); }); }, "1 K"},
        {"RAM", [](F& f) { choose(f.get_ram_type_combo(), "Lake/Bay"); },
         [&] { return text_of([&](QString* t) { return m->get_ram_type(t, 0); }); }, "Lake/Bay"},
        {"storage type", [](F& f) { choose(f.get_storage_type_combo(), "Input port"); },
         [&] { return text_of([&](QString* t) { return m->get_storage_qualifier_type(t, 0); }); }, "Input port"},
        {"input port", [](F& f) { f.get_input_port_edit()->setText("port_a"); emit f.get_input_port_edit()->editingFinished(); },
         [&] { return text_of([&](QString* t) { bool p; return m->get_storage_qualifier_input_port(t, &p, 0); }); }, "port_a"},
        {"record", [](F& f) { f.get_record_discontinuities_check()->click(); },
         [&] { return std::string(m->is_record_data_discontinuities_enabled(0) ? "on" : "off"); }, "on"},
        {"disable qualifier", [](F& f) { f.get_disable_storage_qualifier_check()->click(); },
         [&] { return std::string(m->is_disable_storage_qualifier_enabled(0) ? "on" : "off"); }, "on"},
        {"position", [](F& f) { choose(f.get_trigger_position_combo(), "Post trigger position"); },
         [&] { return text_of([&](QString* t) { return m->get_trigger_position(t, 0); }); }, "Post trigger position"},
        {"levels", [](F& f) { choose(f.get_trigger_level_combo(), "3"); },
         [&] { return text_of([&](QString* t) { return m->get_trigger_level(t, 0); }); }, "3"},
        {"trigger in", [](F& f) { f.get_trigger_in_group()->setChecked(true); emit f.get_trigger_in_group()->clicked(true); },
         [&] { return std::string(m->is_trigger_in_enabled(0) ? "on" : "off"); }, "on"},
        {"trigger in pin", [](F& f) { f.get_trigger_in_edit()->setText("pin_in"); emit f.get_trigger_in_edit()->editingFinished(); },
         [&] { return text_of([&](QString* t) { return m->get_trigger_in_source(t, 0); }); }, "pin_in"},
        {"pattern", [](F& f) { choose(f.get_trigger_in_combo(), "Rising Edge"); },
         [&] { return text_of([&](QString* t) { return m->get_trigger_in(t, 0); }); }, "Rising Edge"},
        {"trigger out", [](F& f) { f.get_trigger_out_group()->setChecked(true); emit f.get_trigger_out_group()->clicked(true); },
         [&] { return std::string(m->is_trigger_out_enabled(0) ? "on" : "off"); }, "on"},
        {"out level", [](F& f) { choose(f.get_trigger_out_level_combo(), "Active Low"); },
         [&] { return text_of([&](QString* t) { return m->get_trigger_out(t, 0); }); }, "Active Low"},
        {"segmented", [](F& f) { f.get_segmented_check()->click(); },
         [&] { return std::string(m->is_segmented_acquisition_enabled(0) ? "on" : "off"); }, "on"},
        {"segments", [](F& f) { choose(f.get_segment_combo(), "4  256 sample segments"); },
         [&] { return text_of([&](QString* t) { return m->get_number_of_segments(t, 0); }); }, "4  "},
        {"flow", [](F& f) { choose(f.get_flow_control_combo(), "State-based"); },
         [&] { return text_of([&](QString* t) { return m->get_trigger_flow_control(t, 0); }); }, "State-based"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Counted afresh for each step, so one wrong count does not carry over into the steps that
        // follow.
        const int before = undo_steps();
        s.act(form);
        EXPECT_EQ(undo_steps(), before + 1);
        EXPECT_EQ(s.stored(), s.expected);
    }
}

// The target combo takes both typed pins and listed instances. Typing must not produce an edit per
// key, and picking an item must be an edit of its own.
TEST_F(ConfigFormTest, ATypedTriggerOutTargetIsOneEditWhenTypingEnds)
{
    ASSERT_TRUE(manager()->add_instance());
    // Instance 0 is made current again so that trigger out is enabled on it, with instance 1 left
    // as the one possible target.
    manager()->set_instance(0);
    manager()->enable_trigger_out(true);
    RURU_CONFIG_WIDGET& form = build_form();
    form.show();
    QComboBox* target = form.get_trigger_out_combo();
    const QString other = QString::fromLocal8Bit(manager()->get_instance_name_at(1, nullptr)) + "|trigger_in";
    ASSERT_EQ(target->count(), 1);
    EXPECT_EQ(target->itemText(0), other);
    // Trigger out is enabled but has no target yet, so nothing may be selected even though the
    // list has an item.
    EXPECT_EQ(target->currentIndex(), -1);

    const int steps = undo_steps();
    // Five keys leave the undo depth as it was; Return ends the edit and adds the single step.
    QTest::keyClicks(target->lineEdit(), "pin_a");
    EXPECT_EQ(undo_steps(), steps);
    QTest::keyClick(target->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(undo_steps(), steps + 1);
    QString source;
    manager()->get_trigger_out_source(&source, 0);
    EXPECT_EQ(source, "pin_a");
    // A pin is shown as a last item of its own, without creating anything.
    refresh();
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_EQ(target->count(), 2);
    // Item 0 is still the other instance's trigger in, so the pin comes after it at index 1.
    EXPECT_EQ(target->currentIndex(), 1);
    EXPECT_EQ(target->currentText(), "pin_a");

    // The pin at index 1 is current, so moving to 0 is a real change and gives the second step.
    target->setCurrentIndex(0);
    EXPECT_EQ(undo_steps(), steps + 2);
    manager()->get_trigger_out_source(&source, 0);
    EXPECT_EQ(source, other);
}

// Every form listing every instance would cost the square of their number: a form off screen
// holds just the target in use, and lists the trigger in of every other instance once shown.
TEST_F(ConfigFormTest, OnlyAFormOnScreenListsEveryTriggerOutTarget)
{
    ASSERT_TRUE(manager()->add_instance());
    ASSERT_TRUE(manager()->add_instance());
    manager()->set_instance(0);
    manager()->enable_trigger_out(true);
    // Reads the instance name at each call, so the expected text follows the manager's current
    // names.
    auto target_of = [&](int instance) {
        return QString::fromLocal8Bit(manager()->get_instance_name_at(instance, nullptr)) + "|trigger_in";
    };
    // The last instance is the target, so a list cut down to the target in use differs from the
    // full one and from its first item.
    manager()->set_trigger_out_node(target_of(2));
    // Delivers what the preparation left pending and drops its hints, so that the empty hint check
    // at the end speaks for the form alone.
    process();
    take_hints();
    const int steps = undo_steps();
    auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };

    RURU_CONFIG_WIDGET& form = build_form();
    QComboBox* target = form.get_trigger_out_combo();
    EXPECT_EQ(items(target), QStringList{target_of(2)});
    EXPECT_EQ(target->currentText(), target_of(2));

    form.show();
    // The targets come in instance order, and instance 0, which the form is showing, is not among
    // them.
    EXPECT_EQ(items(target), QStringList({target_of(1), target_of(2)}));
    EXPECT_EQ(target->currentText(), target_of(2));

    // Hidden, a refresh drops the list; shown again, it is back.
    form.hide();
    refresh();
    EXPECT_EQ(items(target), QStringList{target_of(2)});
    form.show();
    EXPECT_EQ(items(target), QStringList({target_of(1), target_of(2)}));
    EXPECT_EQ(target->currentText(), target_of(2));
    // Filling, dropping and refilling the list changes the combo's items several times, yet none
    // of it may count as a choice by the user.
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_TRUE(take_hints().empty());
}

// A form on screen keeps its list through a refresh that finds the same instances, and
// follows a rename, a new instance and the target in use, listed or not.
TEST_F(ConfigFormTest, AFormOnScreenFollowsTheInstancesAndTheTargetInUse)
{
    ASSERT_TRUE(manager()->add_instance());
    ASSERT_TRUE(manager()->add_instance());
    manager()->set_instance(0);
    manager()->enable_trigger_out(true);
    auto target_of = [&](int instance) {
        return QString::fromLocal8Bit(manager()->get_instance_name_at(instance, nullptr)) + "|trigger_in";
    };
    auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    RURU_CONFIG_WIDGET& form = build_form();
    form.show();
    QComboBox* target = form.get_trigger_out_combo();
    ASSERT_EQ(items(target), QStringList({target_of(1), target_of(2)}));
    EXPECT_EQ(target->currentIndex(), -1);

    // A pin: a last item of its own, gone again once an instance's trigger in is the target.
    manager()->set_trigger_out_pin(QStringLiteral("pin_a"));
    refresh();
    EXPECT_EQ(items(target), QStringList({target_of(1), target_of(2), "pin_a"}));
    // The two instances hold items 0 and 1, so the pin's own item is at index 2.
    EXPECT_EQ(target->currentIndex(), 2);
    manager()->set_trigger_out_node(target_of(2));
    refresh();
    EXPECT_EQ(items(target), QStringList({target_of(1), target_of(2)}));
    EXPECT_EQ(target->currentIndex(), 1);
    EXPECT_EQ(target->currentText(), target_of(2));
    // A second refresh with nothing changed must neither repeat items nor lose the selection.
    refresh();
    EXPECT_EQ(items(target), QStringList({target_of(1), target_of(2)}));
    EXPECT_EQ(target->currentIndex(), 1);

    // Renamed, the target in use no longer names an instance.
    const QString old_target = target_of(2);
    // A copy of the bytes, so the old name does not depend on the manager's own storage while the
    // rename is under way.
    const QByteArray old_name(manager()->get_instance_name_at(2, nullptr));
    manager()->rename_instance_set("renamed", old_name.constData());
    ASSERT_EQ(target_of(2), "renamed|trigger_in");
    refresh();
    // The stored target does not follow the rename, so the old text becomes a last item of its
    // own, just as a pin does.
    EXPECT_EQ(items(target), QStringList({target_of(1), "renamed|trigger_in", old_target}));
    EXPECT_EQ(target->currentIndex(), 2);

    // A new instance takes the old name: the target in use is its item.
    ASSERT_TRUE(manager()->add_instance());
    manager()->set_instance(0);
    ASSERT_EQ(target_of(3), old_target);
    refresh();
    // Three items and not four: the extra item for the old target gives way to the real one of
    // instance 3, which has the same text. The selected index is 2 before and after, so the item's
    // data is checked as well.
    EXPECT_EQ(items(target), QStringList({target_of(1), target_of(2), target_of(3)}));
    EXPECT_EQ(target->itemData(2).toString(), old_target);
    EXPECT_EQ(target->currentIndex(), 2);
}

// Stores a value for many settings before the form exists, then checks that building and
// refreshing it copies them into the controls without writing anything back.
TEST_F(ConfigFormTest, ARefreshShowsTheSettingsAndEditsNothing)
{
    RURU_TX_MANAGER* m = manager();
    m->set_sample_depth(QStringLiteral("2 K"));
    m->set_segmented_acquisition_mode(true);
    // Fits the depth set above: 2 K is 2048 samples, and 8 segments of 256 fill it exactly.
    m->set_number_of_segments(QStringLiteral("8  256 sample segments"));
    m->set_trigger_level(QStringLiteral("4"));
    m->set_trigger_position(QStringLiteral("Center trigger position"));
    m->enable_trigger_in(true);
    m->set_trigger_in_pin(QStringLiteral("pin_in"));
    m->set_trigger_in(QStringLiteral("Falling Edge"));
    m->enable_trigger_out(true);
    m->set_trigger_out_pin(QStringLiteral("pin_out"));
    m->set_trigger_out(QStringLiteral("Active Low"));
    process();
    take_hints();
    const int steps = undo_steps();

    RURU_CONFIG_WIDGET& form = build_form();
    refresh();
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(form.get_sample_depth_combo()->currentText(), "2 K");
    EXPECT_TRUE(form.get_segmented_check()->isChecked());
    EXPECT_EQ(form.get_segment_combo()->currentText(), "8  256 sample segments");
    EXPECT_EQ(form.get_trigger_level_combo()->currentText(), "4");
    EXPECT_EQ(form.get_trigger_position_combo()->currentText(), "Center trigger position");
    EXPECT_TRUE(form.get_trigger_in_group()->isChecked());
    EXPECT_EQ(form.get_trigger_in_edit()->text(), "pin_in");
    EXPECT_EQ(form.get_trigger_in_combo()->currentText(), "Falling Edge");
    EXPECT_TRUE(form.get_trigger_out_group()->isChecked());
    EXPECT_EQ(form.get_trigger_out_combo()->currentText(), "pin_out");
    EXPECT_EQ(form.get_trigger_out_level_combo()->currentText(), "Active Low");

    // Only a hint with both bits refreshes.
    m->set_trigger_level(QStringLiteral("2"));
    take_hints();
    // Each bit alone, then the high bit together with a wrong low one.
    for (int hint : {0x4, 0x20000000, 0x20000001})
        form.on_update(nullptr, hint);
    EXPECT_EQ(form.get_trigger_level_combo()->currentText(), "4");
    refresh();
    EXPECT_EQ(form.get_trigger_level_combo()->currentText(), "2");
    // The one step is the direct set_trigger_level call above; the refresh that shows it adds
    // none.
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_TRUE(take_hints().empty());
}


// Checks the state the form works out at once after a choice, and again after process() has let
// the manager's refresh run. A difference between the two would make controls flicker or stick.
TEST_F(ConfigFormTest, SegmentationAndTheQualifierTypeEnableTheirOwnControls)
{
    RURU_CONFIG_WIDGET& form = build_form();
    QWidget* port = form.get_input_port_edit();
    QWidget* port_button = form.get_input_port_button();
    QWidget* record = form.get_record_discontinuities_check();
    QWidget* disable = form.get_disable_storage_qualifier_check();
    struct Row {
        const char* type;
        bool port_on, checks_on;
    };
    // The port controls belong to "Input port" alone, while the two checks are off only for
    // "Continuous". Each row differs from the one before, so every choice after the first is sure
    // to change the index.
    const Row rows[] = {
        {"Input port", true, true},
        {"Continuous", false, false},
        {"Conditional", false, true},
        {"Transitional", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        choose(form.get_storage_type_combo(), r.type);
        EXPECT_EQ(port->isEnabled(), r.port_on);
        EXPECT_EQ(port_button->isEnabled(), r.port_on);
        EXPECT_EQ(record->isEnabled(), r.checks_on);
        EXPECT_EQ(disable->isEnabled(), r.checks_on);
        // The manager's refresh agrees with what the form worked out.
        process();
        EXPECT_EQ(port->isEnabled(), r.port_on);
        EXPECT_EQ(record->isEnabled(), r.checks_on);
    }

    // Segmentation takes the storage qualifier away, and gives it back.
    EXPECT_TRUE(form.get_storage_type_combo()->isEnabled());
    form.get_segmented_check()->click();
    EXPECT_FALSE(form.get_storage_type_combo()->isEnabled());
    EXPECT_FALSE(record->isEnabled());
    EXPECT_TRUE(form.get_segment_combo()->isEnabled());
    process();
    EXPECT_FALSE(form.get_storage_type_combo()->isEnabled());
    form.get_segmented_check()->click();
    EXPECT_TRUE(form.get_storage_type_combo()->isEnabled());
    EXPECT_FALSE(form.get_segment_combo()->isEnabled());
    process();
    EXPECT_TRUE(form.get_storage_type_combo()->isEnabled());
    // The last type chosen was "Transitional", which allows the record check, so it comes back
    // along with the type combo.
    EXPECT_TRUE(record->isEnabled());
}

TEST_F(ConfigFormTest, ASegmentCountTheListDoesNotOfferSelectsNoItem)
{
    // A new setup's segment is as deep as its samples: one segment, which no item offers.
    RURU_CONFIG_WIDGET& form = build_form();
    QString segments;
    manager()->get_number_of_segments(&segments, 0);
    // The stored count is the number followed by two spaces, without the segment size that the
    // combo's items add.
    ASSERT_EQ(segments, "1  ");
    form.get_segmented_check()->click();
    process();
    EXPECT_EQ(form.get_segment_combo()->currentIndex(), -1);

    // So the first item can still be chosen, as one step.
    const int steps = undo_steps();
    // This works only because nothing was selected. Had the form fallen back to item 0, setting
    // index 0 would change nothing, send no signal and make no edit.
    form.get_segment_combo()->setCurrentIndex(0);
    EXPECT_EQ(undo_steps(), steps + 1);
    manager()->get_number_of_segments(&segments, 0);
    EXPECT_EQ(segments, "2  ");
    process();
    // Two segments of 64 samples make up the 128 samples of the new setup.
    EXPECT_EQ(form.get_segment_combo()->currentText(), "2  64 sample segments");

    // A deeper setting keeps the segment size: the item of the new count is shown.
    choose(form.get_sample_depth_combo(), "512");
    EXPECT_EQ(undo_steps(), steps + 2);
    EXPECT_EQ(form.get_segment_combo()->currentText(), "8  64 sample segments");
}


// Each browse button must store the node picked in the finder as one edit and show it in the line
// edit beside it.
TEST_F(ConfigFormTest, TheBrowseButtonsTakeANodeFromTheFinderAsOneStep)
{
    ASSERT_NO_FATAL_FAILURE(load_clock_and_input_design());
    // Trigger in and the "Input port" type are set first because their browse buttons are to be
    // clicked, and a disabled button ignores click().
    manager()->enable_trigger_in(true);
    manager()->set_storage_qualifier_type(QStringLiteral("Input port"));
    RURU_CONFIG_WIDGET& form = build_form();
    struct Row {
        const char* what;
        QPushButton* button;
        QLineEdit* shown;
        const char* node;
    };
    const Row rows[] = {
        {"clock", form.get_clock_button(), form.get_clock_edit(), "clk"},
        {"input port", form.get_input_port_button(), form.get_input_port_edit(), "go"},
        {"trigger in", form.get_trigger_in_button(), form.get_trigger_in_edit(), "go"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.button->isEnabled());
        const int steps = undo_steps();
        // The result is queued before the click, so the finder opened by the button has its answer
        // waiting. The full name "top|clk" is expected to show up in the form as just "clk".
        host_test::push_finder_result({AFCQ_INSTANCE_NAME(QStringLiteral("top|") + r.node, 0, 0x4)});
        r.button->click();
        EXPECT_EQ(undo_steps(), steps + 1);
        process();
        EXPECT_EQ(r.shown->text(), r.node);
        // Counted again after process(): showing the node in the line edit must not be taken for a
        // second edit.
        EXPECT_EQ(undo_steps(), steps + 1);
    }
    host_test::unload_design();
}

}  // namespace
