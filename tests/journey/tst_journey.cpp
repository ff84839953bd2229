// A user's whole session in the window on the example design, step by step as a person works:
// the example setup opened, an instance added and renamed, nodes inserted by name and from the
// node finder, a bus grouped, the signal configuration set in its form, basic conditions, a
// power-up trigger, acquisitions run, repeated, stopped and read, the data log browsed,
// renamed and pruned, the hierarchy filter, long undo and redo, save, reopen, a refused
// save-as, a damaged file, File > New and a close whose save fails. Any internal error,
// unanswered question or sanitizer report fails the journey.

#include "journey_fixture.h"

#include "ruru_find_dlg.h"

#include <QMenu>
#include <QTimer>

TEST_F(JourneyTest, AWholeSessionOnTheExampleComesBackAfterSaveAndReopen)
{
    // --- the example opened; full editing chosen in the lock-mode box ----------------------
    const QString demo = open_example();
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1"}));

    // --- a new instance, renamed in place --------------------------------------------------
    trigger(232);  // Add Instance, from the pane's context menu
    process();
    ASSERT_EQ(model()->rowCount(), 3);
    select({{2, false}});
    trigger(237);
    QLineEdit* editor = table()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("probe"));
    QTest::keyClick(editor, Qt::Key_Return);
    process();
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1", "probe"}));
    EXPECT_EQ(layout()->get_instance_tab_widget()->tabText(2), "probe");
    show_instance(2);
    ASSERT_EQ(manager()->get_current_instance(), 2);
    SDR_TX_INSTANCE* probe = manager()->get_tx_instance();
    ASSERT_NE(probe, nullptr);
    std::vector<std::string> steps{edits()};  // the setup after each undoable step of the new instance

    // --- nodes: by name, from the node finder, a bus grouped -------------------------------
    for (const char* name : {"count[0]", "count[1]", "addr[3]", "addr[2]", "addr[1]", "addr[0]"}) {
        m_frame->add_node(QString::fromLatin1(name));
        manager()->update_all_views(nullptr, 0x20000007);
        process();
        steps.push_back(edits());
    }
    ASSERT_EQ(manager()->get_node_count(-1), 6);
    host_test::push_finder_result({AFCQ_INSTANCE_NAME(QStringLiteral("top|dp|sum"), 1, 0x80000040, 15, 0),
                                   AFCQ_INSTANCE_NAME(QStringLiteral("top|ctrl|busy"), 0, 0x80000010)});
    manager()->on_node_insert();
    process();
    steps.push_back(edits());
    EXPECT_EQ(row_of("dp|sum"), 6);
    EXPECT_EQ(row_of("dp|sum[15]"), 7);
    EXPECT_EQ(row_of("dp|sum[0]"), 22);
    EXPECT_EQ(row_of("ctrl|busy"), 23);
    view_edit([&] { ASSERT_TRUE(manager()->group_node(row_of("addr[3]"), row_of("addr[0]"))); });
    steps.push_back(edits());
    ASSERT_TRUE(manager()->is_group_node(2));
    view_edit([&] { ASSERT_TRUE(manager()->rename_group(2, QStringLiteral("addr_lo"))); });
    steps.push_back(edits());

    // --- the signal configuration form of the new instance ---------------------------------
    // The form is looked up before each control: some settings rebuild the instance's tab.
    ASSERT_NE(form(2), nullptr);
    ASSERT_TRUE(form(2)->isVisible());
    type(form(2)->get_clock_edit(), QStringLiteral("clk_slow"));
    steps.push_back(edits());
    choose(form(2)->get_sample_depth_combo(), QStringLiteral("2 K"));
    steps.push_back(edits());
    choose(form(2)->get_ram_type_combo(), QStringLiteral("Brook/Creek"));
    steps.push_back(edits());
    click(form(2)->get_segmented_check());
    steps.push_back(edits());
    choose(form(2)->get_segment_combo(), QStringLiteral("8  256 sample segments"));
    steps.push_back(edits());
    choose(form(2)->get_trigger_position_combo(), QStringLiteral("Post trigger position"));
    steps.push_back(edits());
    choose(form(2)->get_trigger_level_combo(), QStringLiteral("3"));
    steps.push_back(edits());
    click(form(2)->get_trigger_in_group());
    steps.push_back(edits());
    type(form(2)->get_trigger_in_edit(), QStringLiteral("ctrl|start"));
    steps.push_back(edits());
    click(form(2)->get_trigger_out_group());
    steps.push_back(edits());
    choose(form(2)->get_trigger_out_level_combo(), QStringLiteral("Active Low"));
    steps.push_back(edits());
    QString value;
    EXPECT_TRUE(manager()->get_clock(&value, 2));
    EXPECT_EQ(value, "clk_slow");

    // --- basic trigger conditions, as the node list's condition menu sets them -------------
    view_edit([&] {
        ASSERT_TRUE(manager()->set_trigger(row_of("count[0]"), 0, SDR_COND_RISING_EDGE, -1));
        ASSERT_TRUE(manager()->set_trigger(row_of("ctrl|busy"), 1, SDR_COND_HIGH, -1));
    });
    steps.push_back(edits());
    view_edit([&] { ASSERT_TRUE(manager()->set_trigger(row_of("count[1]"), 2, SDR_COND_FALLING_EDGE, -1)); });
    steps.push_back(edits());
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_TRUE(steps[i] != steps[i - 1]) << "step " << i << " changed nothing";

    // --- undo every step of the new instance, then redo them all --------------------------
    ASSERT_EQ(host_test::undo_depth(probe), int(steps.size()) - 1);
    for (size_t i = steps.size() - 1; i > 0; --i) {
        undo();
        const std::string now = edits();
        ASSERT_TRUE(now == steps[i - 1]) << "undo back to step " << i - 1 << differences(steps[i - 1], now);
    }
    EXPECT_FALSE(manager()->on_update_edit_undo());
    for (size_t i = 1; i < steps.size(); ++i) {
        redo();
        const std::string now = edits();
        ASSERT_TRUE(now == steps[i]) << "redo of step " << i << differences(steps[i], now);
    }
    EXPECT_FALSE(manager()->on_update_edit_redo());
    // The form shows what the redone setup holds.
    EXPECT_EQ(form(2)->get_clock_edit()->text(), "clk_slow");
    EXPECT_EQ(form(2)->get_sample_depth_combo()->currentText(), "2 K");
    EXPECT_EQ(form(2)->get_trigger_level_combo()->currentText(), "3");
    EXPECT_TRUE(form(2)->get_segmented_check()->isChecked());
    EXPECT_TRUE(form(2)->get_trigger_in_group()->isChecked());

    // --- another instance's storage qualifier, from its own form ---------------------------
    show_instance(1);
    ASSERT_EQ(manager()->get_current_instance(), 1);
    choose(form(1)->get_storage_type_combo(), QStringLiteral("Transitional"));
    EXPECT_TRUE(manager()->get_storage_qualifier_type(&value, 1));
    EXPECT_EQ(value, "Transitional");

    // --- a power-up trigger for the new instance -------------------------------------------
    select({{2, false}});
    trigger(236);
    process();
    ASSERT_TRUE(manager()->is_powerup_trigger_enabled(2));
    ASSERT_EQ(row_index(2, true).data().toString(), "Power-Up Trigger");

    // --- acquisitions: run, run repeatedly, stop, read --------------------------------------
    // The chain scanned and the device picked in the JTAG pane; the design compiled and the
    // device programmed.
    RURU_JTAG_WIDGET* jtag = layout()->get_jtag_widget();
    ASSERT_NE(jtag, nullptr);
    click(jtag->get_scan_button());
    QComboBox* devices = jtag->get_device_combo();
    ASSERT_GE(devices->findText(QString::fromLatin1(DEVICE)), 0);
    devices->setFocus();
    while (devices->currentText() != QString::fromLatin1(DEVICE) && devices->currentIndex() + 1 < devices->count())
        QTest::keyClick(devices, Qt::Key_Down);
    process();
    QString chosen;
    EXPECT_TRUE(manager()->get_jtag_hardware(&chosen));
    EXPECT_EQ(chosen, HARDWARE);
    EXPECT_TRUE(manager()->get_jtag_device(&chosen));
    EXPECT_EQ(chosen, DEVICE);
    compile();
    program();
    refresh();  // as the JTAG pane reports the programming
    EXPECT_EQ(jtag->get_status_label()->text(), "JTAG ready");
    EXPECT_EQ(status_line(), "Ready to acquire");
    select({{2, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    host_test::acq().run_until_idle();
    process();
    EXPECT_EQ(status_line(), "Ready to acquire");
    const int probe_index = 2;
    const int logs_after_run = manager()->get_num_logs(probe_index, 0, 0);
    EXPECT_GE(logs_after_run, 1);
    select({{2, false}});
    QTest::mouseClick(button(19), Qt::LeftButton);
    for (int i = 0; i < 200 && manager()->get_num_logs(probe_index, 0, 0) < logs_after_run + 2; ++i)
        host_test::acq().step(1);
    process();
    EXPECT_EQ(status_line(), "Acquisition in progress");
    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    EXPECT_EQ(status_line(), "Ready to acquire");
    EXPECT_EQ(pane()->get_receiver_count(), 0);
    const int logs_before_read = manager()->get_num_logs(probe_index, 0, 0);
    QTest::mouseClick(button(21), Qt::LeftButton);
    process();
    EXPECT_EQ(manager()->get_num_logs(probe_index, 0, 0), logs_before_read + 1);
    EXPECT_EQ(status_line(), "Ready to acquire");

    // --- the data log: the captures are listed; one renamed, one deleted --------------------
    show_instance(2);
    RURU_LOG_WIDGET* logs = log_pane(2);
    ASSERT_NE(logs, nullptr);
    ASSERT_TRUE(logs->isVisible());
    const int captures = manager()->get_num_logs(probe_index, 0, 0);
    ASSERT_GE(captures, 3);
    QStandardItem* trigger_item = logs->get_model()->item(0)->child(0)->child(0);
    ASSERT_NE(trigger_item, nullptr);
    ASSERT_EQ(trigger_item->rowCount(), captures);
    const QString first_log = QString::fromUtf8(manager()->get_log_name_at(probe_index, 0, 0, 0));
    const QString second_log = QString::fromUtf8(manager()->get_log_name_at(probe_index, 0, 0, 1));
    EXPECT_EQ(trigger_item->child(0)->text(), first_log);
    QTreeView* tree = logs->get_tree();
    tree->setFocus();
    tree->selectionModel()->select(trigger_item->child(0)->index(),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    manager()->get_action(110)->trigger();  // Rename
    QLineEdit* log_editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(log_editor, nullptr);
    log_editor->selectAll();
    QTest::keyClicks(log_editor, QStringLiteral("first_capture"));
    QTest::keyClick(log_editor, Qt::Key_Return);
    process();
    EXPECT_EQ(manager()->get_log_name_at(probe_index, 0, 0, 0), std::string("first_capture"));
    trigger_item = logs->get_model()->item(0)->child(0)->child(0);
    ASSERT_NE(trigger_item, nullptr);
    EXPECT_EQ(trigger_item->child(0)->text(), "first_capture");
    tree->setFocus();
    tree->selectionModel()->select(trigger_item->child(1)->index(),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    host_test::push_answers({MSG_BASE::MSG_YES});
    manager()->get_action(107)->trigger();  // Delete Data Log
    process();
    EXPECT_EQ(host_test::pending_answers(), 0);
    ASSERT_EQ(manager()->get_num_logs(probe_index, 0, 0), captures - 1);
    for (int l = 0; l < captures - 1; ++l)
        EXPECT_NE(manager()->get_log_name_at(probe_index, 0, 0, l), second_log.toStdString());

    // --- the hierarchy display filters the node list ----------------------------------------
    RURU_HIERARCHY_WIDGET* levels = hierarchy_pane(2);
    ASSERT_NE(levels, nullptr);
    QStandardItem* top = levels->get_model()->item(0);
    ASSERT_NE(top, nullptr);
    QStandardItem* ctrl = nullptr;
    for (int r = 0; r < top->rowCount(); ++r)
        if (top->child(r)->text() == "ctrl")
            ctrl = top->child(r);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_FALSE(levels->is_hidden(QStringLiteral("ctrl|busy"), nullptr));
    ctrl->setCheckState(Qt::Unchecked);
    process();
    EXPECT_TRUE(levels->is_hidden(QStringLiteral("ctrl|busy"), nullptr));
    EXPECT_FALSE(levels->is_hidden(QStringLiteral("dp|sum"), nullptr));
    EXPECT_FALSE(levels->is_hidden(QStringLiteral("count[0]"), nullptr));

    // --- one more edit and its undo keep the captures ---------------------------------------
    const int kept = manager()->get_num_logs(probe_index, 0, 0);
    const std::string before_edit = edits();
    view_edit([&] { ASSERT_TRUE(manager()->set_trigger(row_of("count[0]"), 1, SDR_COND_LOW, -1)); });
    undo();
    EXPECT_EQ(manager()->get_num_logs(probe_index, 0, 0), kept);
    EXPECT_TRUE(edits() == before_edit) << differences(before_edit, edits());
    redo();
    undo();

    // --- save, close, reopen: everything is back ---------------------------------------------
    host_test::push_answers({MSG_BASE::MSG_YES});  // the project uses this setup from now on
    ASSERT_NE(m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION")), nullptr);
    m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION"))->trigger();
    process();
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_FALSE(session()->is_modified());
    const std::string saved = text();  // with the window layout the save adds
    m_spy.reset();
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    m_spy = std::make_unique<QSignalSpy>(manager(), &RURU_TX_MANAGER::updated);
    m_frame->resize(1200, 800);
    m_frame->show();
    ASSERT_TRUE(m_frame->open_file(demo));
    process();
    const std::string reopened = text();
    EXPECT_TRUE(reopened == saved) << differences(saved, reopened);
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1", "probe"}));
    EXPECT_EQ(row_index(2, true).data().toString(), "Power-Up Trigger");
    show_instance(2);
    EXPECT_EQ(form(2)->get_clock_edit()->text(), "clk_slow");
    EXPECT_EQ(form(2)->get_sample_depth_combo()->currentText(), "2 K");
    EXPECT_EQ(form(2)->get_ram_type_combo()->currentText(), "Brook/Creek");
    EXPECT_TRUE(form(2)->get_segmented_check()->isChecked());
    EXPECT_EQ(form(2)->get_segment_combo()->currentText(), "8  256 sample segments");
    EXPECT_EQ(form(2)->get_trigger_position_combo()->currentText(), "Post trigger position");
    EXPECT_EQ(form(2)->get_trigger_level_combo()->currentText(), "3");
    EXPECT_TRUE(form(2)->get_trigger_in_group()->isChecked());
    EXPECT_EQ(form(2)->get_trigger_in_edit()->text(), "ctrl|start");
    EXPECT_TRUE(form(2)->get_trigger_out_group()->isChecked());
    EXPECT_EQ(form(2)->get_trigger_out_level_combo()->currentText(), "Active Low");
    EXPECT_EQ(manager()->get_num_logs(probe_index, 0, 0), kept);
    EXPECT_EQ(manager()->get_log_name_at(probe_index, 0, 0, 0), std::string("first_capture"));
    ASSERT_NE(hierarchy_pane(2), nullptr);
    EXPECT_TRUE(hierarchy_pane(2)->is_hidden(QStringLiteral("ctrl|busy"), nullptr));
    show_instance(1);
    EXPECT_EQ(form(1)->get_storage_type_combo()->currentText(), "Transitional");
}

// A save-as into a folder that cannot be written and an open of a damaged file both fail with
// a clear message, and the setup in the window stays as it was: its file, its contents, its
// unsaved changes, and the file the window saves to next.
TEST_F(JourneyTest, FailedSaveAsAndDamagedFileLeaveTheOpenSetupAsItWas)
{
    const QString demo = open_example();
    show_instance(1);
    type(form(1)->get_clock_edit(), QStringLiteral("clk_slow"));
    ASSERT_TRUE(session()->is_modified());
    const std::string edited = contents();
    QFile original(demo);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray on_disk = original.readAll();
    original.close();
    const QString title = m_frame->windowTitle();

    // A folder the user may not write (root may write anywhere: then a folder of /proc).
    const QString locked_dir = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked_dir));
    QFile::setPermissions(locked_dir, QFile::ReadOwner | QFile::ExeOwner);
    QString target = QDir(locked_dir).filePath(QStringLiteral("copy.lmx"));
    {
        QFile probe(QDir(locked_dir).filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            target = QStringLiteral("/proc/journey_copy.lmx");
        }
    }
    host_test::push_file_dialog_result({target.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_NO});  // not for the project
    m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_AS_ACTION"))->trigger();
    process();
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE", "ORURU_CANNOT_SAVE"}));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(demo));
    EXPECT_EQ(m_frame->windowTitle(), title);
    EXPECT_TRUE(session()->is_modified());
    EXPECT_TRUE(contents() == edited) << differences(edited, contents());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_TRUE(original.readAll() == on_disk) << "the old file is left as it was";
    original.close();
    QFile::setPermissions(locked_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A damaged file: cut off in the middle of an instance.
    const QString damaged = path("damaged.lmx");
    {
        QFile cut(damaged);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(on_disk.left(on_disk.size() / 2));
    }
    host_test::reset();
    host_test::push_file_dialog_result({damaged.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_YES, MSG_BASE::MSG_YES});  // save the changes first
    m_frame->get_named_action(QStringLiteral("AFCQ_OPEN_ACTION"))->trigger();
    process();
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"QHOST_SAVE_CHANGES", "YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE",
                                               "EHOST_LMX_OPEN"}));
    EXPECT_EQ(host_test::pending_answers(), 0);
    // The window holds the setup it had, as just saved, under its own name.
    EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(demo));
    EXPECT_EQ(m_frame->windowTitle(), title);
    ASSERT_FALSE(manager()->is_empty());
    EXPECT_FALSE(session()->is_modified());
    EXPECT_TRUE(contents() == edited) << differences(edited, contents());
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1"}));
    ASSERT_EQ(layout()->get_instance_tab_widget()->count(), 2);
    show_instance(1);
    ASSERT_NE(form(1), nullptr);
    EXPECT_EQ(form(1)->get_clock_edit()->text(), "clk_slow");

    // It goes on: an edit saved where it came from, the damaged file untouched.
    host_test::reset();
    choose(form(1)->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    host_test::push_answers({MSG_BASE::MSG_NO});
    m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION"))->trigger();
    process();
    EXPECT_FALSE(session()->is_modified());
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cut.readAll() == on_disk.left(on_disk.size() / 2));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray written = original.readAll();
    EXPECT_TRUE(written.toStdString() == text()) << differences(text(), written.toStdString());
    EXPECT_TRUE(written != on_disk);
}

// Ctrl+Z and Ctrl+Y act on the instance the user is on, across switches between instance tabs
// and across the undo of a power-up trigger, which removes an entry in front of others.
TEST_F(JourneyTest, UndoAndRedoFollowTheInstanceTheUserIsOn)
{
    open_example();
    QString clock;

    // An edit on lumi_0; on lumi_1 an edit undone. Back on lumi_0, Ctrl+Z undoes its edit.
    show_instance(0);
    type(form(0)->get_clock_edit(), QStringLiteral("clk_slow"));
    show_instance(1);
    EXPECT_FALSE(manager()->get_action(585)->isEnabled()) << "lumi_1 has nothing to undo";
    type(form(1)->get_clock_edit(), QStringLiteral("clk_slow"));
    undo();
    ASSERT_TRUE(manager()->get_clock(&clock, 1));
    EXPECT_EQ(clock, "clk");
    show_instance(0);
    EXPECT_TRUE(manager()->get_action(585)->isEnabled());
    EXPECT_FALSE(manager()->get_action(396)->isEnabled());
    undo();
    ASSERT_TRUE(manager()->get_clock(&clock, 0));
    EXPECT_EQ(clock, "clk");
    const std::string start = text();

    // lumi_0 gains a power-up trigger, which becomes the current entry; Ctrl+Z takes it away
    // and leaves the user on lumi_0; Ctrl+Y brings it back, and lumi_1 is never touched.
    select({{0, false}});
    trigger(236);
    process();
    ASSERT_TRUE(manager()->is_powerup_trigger_enabled(0));
    ASSERT_EQ(manager()->get_current_instance(), 1);
    const std::string with_powerup = contents();
    undo();
    EXPECT_FALSE(manager()->is_powerup_trigger_enabled(0));
    EXPECT_EQ(manager()->get_current_instance(), 0);
    EXPECT_STREQ(manager()->get_instance(), "lumi_0");
    EXPECT_EQ(layout()->get_instance_tab_widget()->currentIndex(), 0);
    redo();
    EXPECT_TRUE(manager()->is_powerup_trigger_enabled(0));
    ASSERT_TRUE(manager()->get_clock(&clock, 2));
    EXPECT_EQ(clock, "clk") << "the redo went to lumi_1";
    EXPECT_TRUE(contents() == with_powerup) << differences(with_powerup, contents());
    undo();
    EXPECT_TRUE(text() == start) << differences(start, text());
}

// File > New replaces the setup in this window: unsaved changes are answered for first, and a
// running acquisition keeps its setup.
TEST_F(JourneyTest, NewSetupAsksForUnsavedChangesAndWaitsForTheAcquisition)
{
    open_demo();
    make_ready();
    QAction* new_action = m_frame->get_named_action(QStringLiteral("AFCQ_NEW_ACTION"));
    ASSERT_NE(new_action, nullptr);

    // An acquisition runs on lumi_0 while lumi_1 is edited: the setup stays.
    select({{0, false}});
    QTest::mouseClick(button(19), Qt::LeftButton);
    host_test::acq().step(3);
    ASSERT_TRUE(manager()->is_any_instance_acquiring());
    show_instance(1);
    type(form(1)->get_clock_edit(), QStringLiteral("clk_slow"));
    ASSERT_TRUE(session()->is_modified());
    QString clock;
    host_test::push_answers({MSG_BASE::MSG_NO});
    new_action->trigger();
    process();
    EXPECT_EQ(shown_ids(), std::vector<std::string>{"ORURU_CANT_CLOSE_LMX_FILE"});
    EXPECT_EQ(host_test::pending_answers(), 1);
    EXPECT_EQ(manager()->get_num_instances(), 2);
    EXPECT_TRUE(manager()->is_any_instance_acquiring());
    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    ASSERT_FALSE(manager()->is_any_instance_acquiring());

    // Cancel keeps the setup and its changes.
    host_test::reset();
    host_test::acq().set_manual(true);
    host_test::push_answers({MSG_BASE::MSG_CANCEL});
    new_action->trigger();
    process();
    EXPECT_EQ(shown_ids(), std::vector<std::string>{"QHOST_SAVE_CHANGES"});
    ASSERT_TRUE(manager()->get_clock(&clock, 1));
    EXPECT_EQ(clock, "clk_slow");
    EXPECT_TRUE(session()->is_modified());

    // No drops the changes for a new setup.
    host_test::push_answers({MSG_BASE::MSG_NO});
    new_action->trigger();
    process();
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_TRUE(m_frame->windowTitle().startsWith("New Lumiscope File "));
    EXPECT_EQ(manager()->get_num_instances(), 1);
    EXPECT_FALSE(session()->is_modified());
}

// The data log pane deletes the trigger or the signal set the instance works with: the instance
// goes on with the next one left, and nothing reads the entry that went.
TEST_F(JourneyTest, DeletingTheTriggerOrSignalSetInUseGoesOnWithTheNextOne)
{
    // lumi_1 of the example with a second trigger in its signal set and a second signal set.
    QFile example(QStringLiteral(RURU_DEMO_SETUP));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    std::string setup = example.readAll().toStdString();
    const std::string trig_1 = "<trigger name=\"trig_1\" levels=\"1\" position=\"1\" sq=\"0\" flow=\"0\"";
    const std::size_t at = setup.find(trig_1);
    ASSERT_NE(at, std::string::npos);
    const std::size_t set_end = setup.find("</signal_set>", at);
    const std::string trigger_text = setup.substr(at, setup.find("</trigger>", at) + 10 - at);
    std::string trig_2 = trigger_text;
    trig_2.replace(trig_2.find("trig_1"), 6, "trig_2");
    trig_2.replace(trig_2.find("cond=\"1\""), 8, "cond=\"F\"");
    const std::string set_2 = "<signal_set name=\"set_2\" clock=\"clk\" depth=\"512\" ram=\"0\" top=\"top\">"
                              "<row name=\"dp|valid\" type=\"16\"/>"
                              "<trigger name=\"trig_1\" levels=\"1\" position=\"0\" sq=\"0\" flow=\"0\">"
                              "<row name=\"dp|valid\" type=\"16\" cond=\"R\"/></trigger></signal_set>";
    setup.insert(set_end + 13, set_2);
    setup.insert(set_end, trig_2);
    const QString file = path("two.lmx");
    ASSERT_TRUE(host_test::write_lmx(file.toStdString(), setup));

    struct Case {
        const char* name;
        QStringList entry;  // below the instance
        const char* signal_set;
        const char* trigger;
        SDR_DATA_TRIGGER_CONDITION condition;  // of dp|valid, as the instance now has it
    };
    const Case cases[] = {
        {"the trigger", {"set_1", "trig_1"}, "set_1", "trig_2", SDR_COND_FALLING_EDGE},
        {"the signal set", {"set_1"}, "set_2", "trig_1", SDR_COND_RISING_EDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        show_instance(1);
        ASSERT_STREQ(manager()->get_trigger(), "trig_1");
        RURU_LOG_WIDGET* logs = log_pane(1);
        ASSERT_NE(logs, nullptr);
        QStandardItem* item = log_entry(logs, c.entry);
        ASSERT_NE(item, nullptr);
        delete_log_entry(logs, item);
        process();
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_STREQ(manager()->get_signal_set(), c.signal_set);
        EXPECT_STREQ(manager()->get_trigger(), c.trigger);
        const int row = row_of("dp|valid");
        ASSERT_GE(row, 0);
        SDR_DATA_TRIGGER_CONDITION condition = SDR_COND_DISABLED;
        ASSERT_TRUE(manager()->get_node(row, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                        &condition));
        EXPECT_EQ(condition, c.condition);
    }
}

// Closing the window or leaving the application with unsaved changes, answering Yes to save
// them, when the save fails: the window stays with its changes.
TEST_F(JourneyTest, ClosingWithAFailingSaveKeepsTheWindowAndItsChanges)
{
    const QString demo = open_example();
    show_instance(1);
    type(form(1)->get_clock_edit(), QStringLiteral("clk_slow"));
    const std::string edited = contents();
    for (const char* how : {"close", "exit"}) {
        SCOPED_TRACE(how);
        host_test::reset();
        host_test::fail_next_save_commit();
        host_test::push_answers({MSG_BASE::MSG_YES, MSG_BASE::MSG_NO});  // save first; not for the project
        if (std::string(how) == "close")
            m_frame->close();
        else
            m_frame->get_named_action(QStringLiteral("AFCQ_EXIT_ACTION"))->trigger();
        process();
        EXPECT_EQ(shown_ids(), (std::vector<std::string>{"QHOST_SAVE_CHANGES",
                                                         "YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE",
                                                         "ORURU_CANNOT_SAVE"}));
        EXPECT_TRUE(m_frame->isVisible());
        EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(demo));
        ASSERT_FALSE(manager()->is_empty());
        EXPECT_TRUE(session()->is_modified());
        EXPECT_TRUE(contents() == edited) << differences(edited, contents());
    }
}

// The instance left without a trigger or a signal set in use, by deleting the only one in the
// data log pane or by activating a signal set that has no trigger: the user goes on working
// with it (panes refreshed, tabs switched, an acquisition tried, saved, reopened) and no step
// reports an internal error.
TEST_F(JourneyTest, AnInstanceWithoutTriggerOrSignalSetInUseKeepsWorking)
{
    // The example with a signal set in lumi_1 that has no trigger.
    QFile example(QStringLiteral(RURU_DEMO_SETUP));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    std::string setup = example.readAll().toStdString();
    const std::size_t lumi_1 = setup.find("<instance name=\"lumi_1\"");
    ASSERT_NE(lumi_1, std::string::npos);
    const std::size_t set_end = setup.find("</signal_set>", lumi_1);
    ASSERT_NE(set_end, std::string::npos);
    setup.insert(set_end + 13, "<signal_set name=\"bare\" clock=\"clk\" depth=\"512\" ram=\"0\" top=\"top\">"
                               "<row name=\"dp|valid\" type=\"16\"/></signal_set>");
    const QString with_bare = path("bare.lmx");
    ASSERT_TRUE(host_test::write_lmx(with_bare.toStdString(), setup));

    struct Case {
        const char* name;
        bool example;            // the example itself, else the one with the bare signal set
        int instance;
        QStringList entry;       // below the instance
        bool double_click;       // else deleted
        const char* signal_set;  // in use afterwards; null for none
        const char* save_notice;
    };
    const Case cases[] = {
        {"the only trigger deleted", true, 1, {"set_1", "trig_1"}, false, "set_1", "Input \"Data and Trigger\" is empty"},
        {"the only trigger, state-based, deleted", true, 0, {"set_1", "trig_1"}, false, "set_1",
         "Input \"Data and Trigger\" is empty"},
        {"the only signal set deleted", true, 1, {"set_1"}, false, nullptr, "File contains no instances"},
        {"a signal set without trigger activated", false, 1, {"bare"}, true, "bare",
         "Input \"Data and Trigger\" is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("setup.lmx");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(c.example ? QStringLiteral(RURU_DEMO_SETUP) : with_bare, file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        show_instance(c.instance);
        RURU_LOG_WIDGET* logs = log_pane(c.instance);
        ASSERT_NE(logs, nullptr);
        QStandardItem* item = log_entry(logs, c.entry);
        ASSERT_NE(item, nullptr);
        QTreeView* tree = logs->get_tree();
        if (c.double_click) {
            tree->scrollTo(item->index());
            process();
            const QPoint at = tree->visualRect(item->index()).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            delete_log_entry(logs, item);
        }
        process();
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_EQ(manager()->get_trigger(), nullptr);
        if (c.signal_set == nullptr)
            EXPECT_EQ(manager()->get_signal_set(), nullptr);
        else
            EXPECT_STREQ(manager()->get_signal_set(), c.signal_set);

        // Every pane refreshed, the instance tabs switched back and forth, each of the
        // instance's tabs shown.
        for (unsigned hint : {0x2000017fu, 0x1000007fu, 0x60000010u, 0x4000010u, 0x80000020u})
            manager()->update_all_views(nullptr, int(hint));
        process();
        show_instance(1 - c.instance);
        show_instance(c.instance);
        ASSERT_NE(form(c.instance), nullptr);
        EXPECT_FALSE(form(c.instance)->get_controls()->isEnabled());
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(c.instance);
        ASSERT_NE(tabs, nullptr);
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            process();
        }

        // Acquisitions tried on it start nothing and blame nothing else; Run, Run Repeatedly
        // and Read Data each say what the instance lacks.
        make_ready();
        host_test::reset();
        for (int action : {22, 19, 21}) {  // run, run repeatedly, read data
            SCOPED_TRACE(action);
            select({{c.instance, false}});
            trigger(action);
            process();
            EXPECT_EQ(host_test::acq().running(), 0);
            EXPECT_NE(status_line(), "JTAG communication error");
            EXPECT_EQ(cell(c.instance, 1), "Not running");
        }
        EXPECT_EQ(shown_ids(), std::vector<std::string>(3, "ORURU_RUN_SETUP_NOT_BUILDABLE"));
        EXPECT_EQ(host_test::acq().running(), 0);

        // Saved with the notice that it has nothing to capture, and reopened as it was.
        host_test::reset();
        host_test::push_answers({MSG_BASE::MSG_NO});  // not for the project
        m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION"))->trigger();
        process();
        EXPECT_FALSE(session()->is_modified());
        ASSERT_FALSE(host_test::messages().empty());
        EXPECT_EQ(host_test::messages().front().text, c.save_notice);
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        show_instance(c.instance);
        for (unsigned hint : {0x2000017fu, 0x1000007fu})
            manager()->update_all_views(nullptr, int(hint));
        process();
        EXPECT_EQ(manager()->get_trigger(), nullptr);
        if (c.signal_set == nullptr)
            EXPECT_EQ(manager()->get_signal_set(), nullptr);
        else
            EXPECT_STREQ(manager()->get_signal_set(), c.signal_set);
        ASSERT_NE(form(c.instance), nullptr);
        EXPECT_FALSE(form(c.instance)->get_controls()->isEnabled());
        // The other instance's form, once the user shows it.
        show_instance(1 - c.instance);
        process();
        ASSERT_NE(form(1 - c.instance), nullptr);
        EXPECT_TRUE(form(1 - c.instance)->get_controls()->isEnabled());
    }
}

// The only trigger or the only signal set of lumi_1 deleted in the data log pane: each command
// that would acquire with it says what the instance lacks, and nothing starts.
TEST_F(JourneyTest, ACommandOnAnInstanceWithoutTriggerOrSignalSetSaysWhatItLacks)
{
    struct Lack {
        const char* name;
        QStringList entry;  // below the instance
        const char* what;
    };
    const Lack lacks[] = {
        {"the only trigger deleted", {"set_1", "trig_1"}, "it has no trigger, so it cannot acquire data"},
        {"the only signal set deleted", {"set_1"}, "it has no signal set and no trigger, so it cannot acquire data"},
    };
    struct Command {
        const char* name;
        int action;  // 0: the JTAG pane's Program Device
        const char* id;
        const char* text;  // before what the instance lacks
    };
    const Command commands[] = {
        {"Run", 22, "ORURU_RUN_SETUP_NOT_BUILDABLE", "Cannot run instance \"lumi_1\": "},
        {"Run Repeatedly", 19, "ORURU_RUN_SETUP_NOT_BUILDABLE", "Cannot run instance \"lumi_1\": "},
        {"Read Data", 21, "ORURU_RUN_SETUP_NOT_BUILDABLE", "Cannot run instance \"lumi_1\": "},
        {"Program Device", 0, "ORURU_PROGRAMMED_SETUP_NOT_BUILDABLE",
         "Instance \"lumi_1\" cannot acquire data from the programmed device: "},
    };
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_PROGRAMMING_FILE), path("demo.sif")));
    for (const Lack& lack : lacks) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(lack.name) + ", " + command.name);
            open_example();
            show_instance(1);
            RURU_LOG_WIDGET* logs = log_pane(1);
            ASSERT_NE(logs, nullptr);
            QStandardItem* item = log_entry(logs, lack.entry);
            ASSERT_NE(item, nullptr);
            delete_log_entry(logs, item);
            process();
            ASSERT_EQ(manager()->get_trigger(), nullptr);
            click(push_button("Scan Chain"));
            host_test::reset();
            if (command.action == 0) {
                click(push_button("Program Device"));
            } else {
                select({{1, false}});
                trigger(command.action);
            }
            process();
            std::vector<std::string> texts;
            for (const auto& m : host_test::messages())
                texts.push_back(m.text);
            EXPECT_EQ(shown_ids(), std::vector<std::string>{command.id});
            EXPECT_EQ(texts, std::vector<std::string>{std::string(command.text) + lack.what});
            EXPECT_EQ(host_test::acq().running(), 0);
            EXPECT_EQ(cell(1, 1), "Not running");
        }
    }
}

// After the data log pane deletes the signal set or trigger in use, the signal configuration
// form shows what the instance uses now, not what went; with no trigger left in use it offers
// no settings.
TEST_F(JourneyTest, TheFormFollowsTheDeleteOfTheSignalSetOrTriggerInUse)
{
    // lumi_1 of the example (depth 256, one trigger condition, post-trigger position) with a
    // second signal set of depth 512 and three conditions at the pre-trigger position.
    QFile example(QStringLiteral(RURU_DEMO_SETUP));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    std::string setup = example.readAll().toStdString();
    const std::size_t lumi_1 = setup.find("<instance name=\"lumi_1\"");
    ASSERT_NE(lumi_1, std::string::npos);
    const std::size_t set_end = setup.find("</signal_set>", lumi_1);
    ASSERT_NE(set_end, std::string::npos);
    setup.insert(set_end + 13, "<signal_set name=\"set_2\" clock=\"clk_slow\" depth=\"512\" ram=\"0\" top=\"top\">"
                               "<row name=\"dp|valid\" type=\"16\"/>"
                               "<trigger name=\"trig_2\" levels=\"3\" position=\"0\" sq=\"0\" flow=\"0\">"
                               "<row name=\"dp|valid\" type=\"16\" cond=\"RXX\"/></trigger></signal_set>");
    const QString two = path("two.lmx");
    ASSERT_TRUE(host_test::write_lmx(two.toStdString(), setup));

    struct Case {
        const char* name;
        QStringList entry;  // below lumi_1
        const char* signal_set;
        bool settings;  // the form usable: a trigger is in use
        const char* clock;
        const char* depth;
    };
    const Case cases[] = {
        {"the signal set", {"set_1"}, "set_2", true, "clk_slow", "512"},
        {"the only trigger", {"set_1", "trig_1"}, "set_1", false, "clk", "256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_frame->open_file(two));
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        show_instance(1);
        RURU_CONFIG_WIDGET* f = form(1);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->get_sample_depth_combo()->currentText(), "256");
        ASSERT_EQ(f->get_trigger_level_combo()->currentText(), "1");
        RURU_LOG_WIDGET* logs = log_pane(1);
        ASSERT_NE(logs, nullptr);
        QStandardItem* item = log_entry(logs, c.entry);
        ASSERT_NE(item, nullptr);
        delete_log_entry(logs, item);
        process();
        EXPECT_STREQ(manager()->get_signal_set(), c.signal_set);
        EXPECT_EQ(f->get_controls()->isEnabled(), c.settings);
        EXPECT_EQ(f->get_clock_edit()->text(), c.clock);
        EXPECT_EQ(f->get_sample_depth_combo()->currentText(), c.depth);
        if (c.settings) {
            EXPECT_EQ(f->get_trigger_level_combo()->currentText(), "3");
            EXPECT_EQ(f->get_trigger_position_combo()->currentText(), "Pre trigger position");
        }
    }
}

// The keys of the node list act on the row the user selected last, whatever the Edit menu
// showed when it was last opened: Del after a click on a row, and after Find selected one.
TEST_F(JourneyTest, DelDeletesTheRowSelectedAfterTheEditMenuLastShowed)
{
    open_example();
    RURU_VIEW* v = layout()->get_view();
    QMenu* edit = m_frame->get_menu_record().edit_menu;
    m_frame->activateWindow();
    v->setFocus(Qt::MouseFocusReason);
    process();
    const auto press_del = [&] {
        QTest::keyClick(v, Qt::Key_Delete);
        process();
    };

    // The Edit menu opened with nothing selected: Delete is greyed there.
    v->select_all_items(false);
    emit edit->aboutToShow();
    ASSERT_FALSE(enabled(113));
    QRect cell;
    ASSERT_TRUE(v->get_item_rect(row_of("ctrl|busy") + RURU_VIEW::HEADER_ROW_COUNT, 2, &cell));
    QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, cell.center());
    process();
    press_del();
    EXPECT_EQ(row_of("ctrl|busy"), -1);

    // The same after Edit > Find... selected the row and closed.
    v->select_all_items(false);
    emit edit->aboutToShow();
    ASSERT_FALSE(enabled(113));
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* find = qobject_cast<RURU_FIND_DLG*>(top); find != nullptr && find->isVisible()) {
                find->get_find_text_edit()->setText(QStringLiteral("ctrl|start"));
                QTest::keyClick(find->get_find_text_edit(), Qt::Key_Return);
                QTest::keyClick(find, Qt::Key_Escape);
            }
    });
    v->on_edit_find();
    process();
    ASSERT_GE(row_of("ctrl|start"), 0);
    press_del();
    EXPECT_EQ(row_of("ctrl|start"), -1);
}
