// Frame commands: edit-command routing by focus, the menu enablers, the document commands in
// the host base's and the manager's order, and the host's notifications.

#include "frame_fixture.h"

#include "cfgq_registry.h"
#include "fio_file.h"
#include "ntfq_notify.h"
#include "ruru_instance_widget.h"
#include "logic_objects.h"
#include "ruru_object_widget.h"
#include "ruru_trigger_object.h"
#include "ruru_view.h"
#include "sdr_data.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QTreeView>

#include <functional>

namespace {

// Drives a real frame the way the host would: by triggering actions, emitting a menu's aboutToShow
// and calling the document methods, with the tab and the focus set up beforehand. The results are
// read back from four places: the enabled state of actions, the manager's setup, the hints
// collected from the panes and the records kept by host_test. Those records and the hints pile up,
// so a test that checks for exact contents clears them just before the step it is about.
class FrameCommandsTest : public FrameFixture {
protected:
    QAction* action(int id) const { return manager()->get_action(id); }
    // Base pointer: the host calls the overrides through the host frame.
    QUI_FRAME_WND* host_frame() const { return m_frame.get(); }
    RURU_VIEW* view() const { return layout()->get_view(); }
    RURU_OBJECT_WIDGET* canvas() const { return layout()->get_object_widget(); }

    // One instance whose level 1 is advanced; shown on screen.
    void open_advanced_setup()
    {
        // The level with basic="0" is what gives the window its advanced trigger tab. Tabs 0 and 1
        // are Data and Setup, so the tests below reach the advanced one as index 2.
        open(write_setup("advanced.lmx",
                         instance("lumi_0", "levels=\"1\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\"/>")));
        m_frame->resize(1000, 700);
        m_frame->show();
        process();
        // The steps these tests undo add nodes and redraw the canvas: all changes allowed.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
    // The condition root of level 0 in the current instance, which is what -1 selects. The cast
    // gives null when there is no such root or it is of another type, so a setup without an
    // advanced level must not be used with this.
    RURU_TRIGGER_OBJECT* advanced_root() const
    {
        return dynamic_cast<RURU_TRIGGER_OBJECT*>(
            manager()->get_trigger_nodes(-1)->get_trigger_adv_condition_root(0));
    }
    // One undo step on the current instance.
    void make_undo_step()
    {
        // The insert has to sit between begin_action and end_action: the pair is what makes it one
        // step, and the tests rely on the undo depth going from 0 to exactly 1.
        manager()->begin_action(-1);
        manager()->get_trigger_nodes(-1)->insert("x", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        manager()->end_action(RURU_NO_CHECK, -1);
    }
    // Counts the steps held by the host's instance. The canvas keeps its own undo position, so
    // comparing the two tells which of them a command reached.
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
};

TEST_F(FrameCommandsTest, UndoAndRedoGoToTheCanvasOnlyWhenItHoldsTheFocus)
{
    open_advanced_setup();
    RURU_TRIGGER_OBJECT* root = advanced_root();
    ASSERT_NE(root, nullptr);
    // Three snapshots of one object each; the condition owns them.
    for (int i = 0; i < 3; ++i)
        root->m_undo_list.append(new QList<RURU_OBJECT*>{new_object(RURU_OBJECT::RURU_RESULT)});
    // The last of the three snapshots, numbered 0 to 2. Undo can then step back to 1 and redo
    // forward to 2 again.
    root->m_undo_position = 2;
    tabs()->setCurrentIndex(2);
    process();
    // Gives the instance a step of its own as well. With both histories filled, an undo sent to
    // the wrong one shows up as a changed number instead of passing unnoticed.
    make_undo_step();
    ASSERT_EQ(undo_depth(), 1);

    canvas()->setFocus();
    // The frame is asked for its focus widget, not the application: a window remembers the child
    // that last took the focus even when the window itself is not active.
    ASSERT_EQ(m_frame->focusWidget(), canvas());
    host_frame()->on_undo_action();
    EXPECT_EQ(canvas()->get_undo_position(), 1);
    EXPECT_EQ(undo_depth(), 1);
    host_frame()->on_redo_action();
    EXPECT_EQ(canvas()->get_undo_position(), 2);

    // A child of the canvas is not the canvas: the instance's own step is undone.
    auto* child = new QLineEdit(canvas());
    // A child added to a parent that is already on screen stays hidden until it is shown.
    child->show();
    child->setFocus();
    // Same command, but the focus is now inside the canvas and not on it. The instance's depth
    // drops from 1 to 0 while the canvas stays at 2.
    host_frame()->on_undo_action();
    EXPECT_EQ(canvas()->get_undo_position(), 2);
    EXPECT_EQ(undo_depth(), 0);
    delete child;
}

TEST_F(FrameCommandsTest, ClipboardCommandsOutsideTheCanvasDoNothing)
{
    open_advanced_setup();
    // A step that could be undone, so that a clipboard command which touched the history would
    // change the depth from 1.
    make_undo_step();
    view()->setFocus();
    // Opening the setup and adding the node left hints behind. They are dropped here so that the
    // empty check below speaks for the three clipboard commands alone.
    take_hints();
    host_test::reset();
    // The whole session as text, compared again at the end: it catches a change in the setup that
    // neither a hint nor a message reported.
    const QString before = QString::fromStdString(host_test::canonical_text(manager()->get_tx_session()));
    host_frame()->on_cut_action();
    host_frame()->on_copy_action();
    host_frame()->on_paste_action();
    // Delivers whatever the commands may have queued; without it a late hint would arrive after
    // the checks.
    process();
    EXPECT_TRUE(take_hints().empty());
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_EQ(undo_depth(), 1);
    EXPECT_EQ(QString::fromStdString(host_test::canonical_text(manager()->get_tx_session())), before);
}

TEST_F(FrameCommandsTest, SelectAllFromTheHostMenuReachesTheFocusedEditorOnce)
{
    open_advanced_setup();
    // One object for the canvas to select. Its selection can then go from empty to a size of 1,
    // which shows that the command arrived.
    advanced_root()->m_objects.append(new_object(RURU_OBJECT::RURU_RESULT));
    // Taken by position in the host's list of edit actions, so reordering that list would make
    // this test trigger another command.
    QAction* select_all = m_frame->get_edit_actions().at(6);

    // The advanced tab is current, but the canvas has not been focused: the view.
    tabs()->setCurrentIndex(2);
    process();
    view()->setFocus();
    select_all->trigger();
    const int nodes = manager()->get_node_count(-1);
    // Without a node the loop below would check nothing and still pass.
    ASSERT_GT(nodes, 0);
    for (int node = 0; node < nodes; ++node)
        EXPECT_TRUE(view()->is_item_selected(node)) << node;
    EXPECT_TRUE(canvas()->get_selection().isEmpty());

    // Clears what the first trigger selected. If the second one reached the view as well as the
    // canvas, node 0 would be selected again and the last check would fail.
    view()->select_all_items(false);
    canvas()->setFocus();
    select_all->trigger();
    EXPECT_EQ(canvas()->get_selection().size(), 1);
    EXPECT_FALSE(view()->is_item_selected(0));
}

TEST_F(FrameCommandsTest, PrintPrintsTheViewWhateverHasTheFocus)
{
    open_advanced_setup();
    tabs()->setCurrentIndex(2);
    process();
    // The canvas takes the focus to show that printing, unlike undo or select all, is not routed
    // by it.
    canvas()->setFocus();
    host_frame()->on_print_file();
    // The print goes to a file; a file that exists and is not empty is the proof that pages were
    // written.
    const QString pdf = m_frame->get_printer()->outputFileName();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// A host frame that has no printer to give.
class PRINTERLESS_FRAME : public RURU_FRAME_WND {
public:
    PRINTERLESS_FRAME() : RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL) {}
    // Makes the second half of the print precondition false while the frame keeps its layout.
    QPrinter* get_printer() override { return nullptr; }
};

TEST_F(FrameCommandsTest, PrintWithoutAPrinterIsABrokenInvariant)
{
    PRINTERLESS_FRAME frame;
    ASSERT_TRUE(frame.new_file());
    // Has to be announced before the call that raises it. The text is the checked condition word
    // for word, so rewording that condition in the frame means changing it here too.
    host_test::expect_internal_error("(this->m_layout_widget->get_view() != NULL) && (get_printer() != NULL)");
    static_cast<QUI_FRAME_WND&>(frame).on_print_file();
}

TEST_F(FrameCommandsTest, EditMenuWithoutASetupDisablesTheSetupCommandsAndKeepsTheFocus)
{
    m_frame->show();
    QWidget* table = layout()->get_instance_widget()->get_table();
    table->setFocus();
    // All of them start enabled, so a disabled action afterwards is the work of the menu handler
    // and not just its initial state.
    for (int id : {585, 396, 310, 111, 108, 283, 284, 313, 69, 106, 351})
        action(id)->setEnabled(true);
    // Emitting the signal by hand runs the enablers without opening a menu.
    emit m_frame->get_menu_record().edit_menu->aboutToShow();
    for (int id : {585, 396, 310, 111, 108, 283, 284, 313})
        EXPECT_FALSE(action(id)->isEnabled()) << id;
    // Stricter than the loop above: these three have to be hidden and disabled, and the check
    // fails if either one is missing.
    for (int id : {69, 106, 351})
        EXPECT_FALSE(action(id)->isVisible() || action(id)->isEnabled()) << id;
    EXPECT_FALSE(m_frame->get_plugin_menu()->isEnabled());
    EXPECT_EQ(m_frame->focusWidget(), table);
}

TEST_F(FrameCommandsTest, EditMenuFollowsTheTabKind)
{
    open_advanced_setup();
    QMenu* edit = m_frame->get_menu_record().edit_menu;
    make_undo_step();
    // Starts from the opposite of the expected state: the step made above is what must turn Undo
    // on, while Redo (396) stays off because nothing has been undone.
    action(585)->setEnabled(false);

    // Setup: Undo from the host instance, mnemonic tables on, the view takes the focus.
    tabs()->setCurrentIndex(1);
    emit edit->aboutToShow();
    EXPECT_TRUE(action(585)->isEnabled());
    EXPECT_FALSE(action(396)->isEnabled());
    for (int id : {310, 111, 108})
        EXPECT_TRUE(action(id)->isEnabled()) << id;
    EXPECT_EQ(m_frame->focusWidget(), view());

    // Advanced: no mnemonic tables, Undo and Redo left as they are.
    tabs()->setCurrentIndex(2);
    process();
    // The pass on the Setup tab turned Redo off. It is forced on against the real state of the
    // history, so a handler that recomputed it here would turn it off again and be caught.
    action(396)->setEnabled(true);
    emit edit->aboutToShow();
    EXPECT_FALSE(action(310)->isEnabled());
    EXPECT_TRUE(action(396)->isEnabled());
    EXPECT_TRUE(action(111)->isEnabled());
}

TEST_F(FrameCommandsTest, EditMenuGivesTheViewTheFocusExceptOnAnAdvancedTab)
{
    // With flow="1" the setup also gets the flow tab, which makes four kinds of tab to walk
    // through; the check of the tab texts pins their order for the index used below.
    open(write_setup("flow.lmx", instance("lumi_0", "levels=\"1\" sq=\"0\" flow=\"1\"",
                                          "<level index=\"0\" basic=\"0\"/>")));
    m_frame->resize(1000, 700);
    m_frame->show();
    process();
    ASSERT_EQ(tab_texts(tabs()),
              (QStringList{"Data", "Setup", "Advanced Trigger 1", "State-Based Trigger Flow"}));
    QWidget* table = layout()->get_instance_widget()->get_table();
    for (int tab = 0; tab < tabs()->count(); ++tab) {
        SCOPED_TRACE(tab_texts(tabs()).at(tab).toStdString());
        tabs()->setCurrentIndex(tab);
        process();
        // The focus goes back to the table in each round. Otherwise the view would still hold it
        // from the round before, and the check could not tell whether the menu moved it.
        table->setFocus();
        ASSERT_EQ(m_frame->focusWidget(), table);
        emit m_frame->get_menu_record().edit_menu->aboutToShow();
        // Tabs 0, 1 and 3 hand the focus to the view; on tab 2 the table keeps it.
        EXPECT_EQ(m_frame->focusWidget(), tab == 2 ? table : static_cast<QWidget*>(view()));
    }
}

struct ZoomCase {
    int level;
    bool zoom_in, zoom_out, fit;
};

TEST_F(FrameCommandsTest, ViewMenuFollowsTheTabKind)
{
    open_advanced_setup();
    QMenu* view_menu = m_frame->get_menu_record().view_menu;
    // Enabled first, so that the Setup tab is seen to switch all four off.
    for (int id : {619, 620, 621, 599})
        action(id)->setEnabled(true);
    tabs()->setCurrentIndex(1);
    emit view_menu->aboutToShow();
    for (int id : {619, 620, 621, 599})
        EXPECT_FALSE(action(id)->isEnabled()) << id;

    tabs()->setCurrentIndex(2);
    process();
    // A lower level is closer in. At 1 there is no further zooming in, at 40 no further zooming
    // out, and at 10 both directions are open but fit is off because there is nothing left for it
    // to do.
    const ZoomCase cases[] = {{10, true, true, false}, {1, false, true, true}, {40, true, false, true}};
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.level);
        canvas()->set_zoom_level(c.level);
        // The handler disabled this one in the previous round, so it is enabled again to make the
        // check mean something each time.
        action(599)->setEnabled(true);
        emit view_menu->aboutToShow();
        EXPECT_EQ(action(620)->isEnabled(), c.zoom_in);
        EXPECT_EQ(action(621)->isEnabled(), c.zoom_out);
        EXPECT_EQ(action(619)->isEnabled(), c.fit);
        EXPECT_FALSE(action(599)->isEnabled());
    }
}

TEST_F(FrameCommandsTest, ExportAndPrintFollowTheDataLog)
{
    const std::string log = "<log name=\"capture_1\" depth=\"8\" trigger=\"4\"><wire name=\"a\">Dw==</wire></log>";
    open(write_setup("log.lmx", instance("lumi_0", "", log, "", "active_log=\"capture_1\"")));
    QMenu* file = m_frame->get_menu_record().file_menu;
    // Preview and print are found by their places in the host's file actions, 21 and 22, and not
    // by id as export is.
    QAction* preview = m_frame->get_file_actions().at(21);
    QAction* print = m_frame->get_file_actions().at(22);

    tabs()->setCurrentIndex(1);
    emit file->aboutToShow();
    EXPECT_FALSE(action(144)->isEnabled());  // Setup, although a log exists
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(preview->isEnabled());

    tabs()->setCurrentIndex(0);
    emit file->aboutToShow();
    EXPECT_TRUE(action(144)->isEnabled());
    // The frame's own answer to the host has to agree with the state the menu handler gave the
    // action.
    EXPECT_TRUE(host_frame()->enable_export_action());

    // The state the document tests use for a running acquisition. The Data tab and its log are
    // unchanged, so the acquisition alone is what turns print and preview off.
    manager()->set_instance_acq_state(-1, 0x4000);
    emit file->aboutToShow();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
}

// ---- Documents ----

struct DocumentCase {
    const char* name;
    // The frame comes in as an argument, and the lambdas capture the test's file names by
    // reference, so the table must not outlive the test body.
    std::function<bool(RURU_FRAME_WND*)> command;
    bool result;
    // Host base calls ("qui_frame ..."), the manager's first hint ("manager") and the
    // messages made ("msg_new <id>"), in order.
    std::vector<std::string> steps;
};

TEST_F(FrameCommandsTest, DocumentCommandsAskTheHostBaseFirstExceptSaveModified)
{
    const QString good = write_setup("order.lmx", instance("lumi_0"));
    std::string newer_text = instance("lumi_0");
    // The 11 characters replaced are version="3" with its quotes, so nothing else in the text
    // moves.
    newer_text.replace(newer_text.find("version=\"3\""), 11, "version=\"9\"");
    const QString newer = write_setup("order_newer.lmx", newer_text);
    const QString saved = path("order_saved.lmx");
    // The folders in this path do not exist, so the save cannot create the file.
    const QString nowhere = path("no/such/dir/x.lmx");
    const DocumentCase cases[] = {
        {"new", [](RURU_FRAME_WND* f) { return f->new_file(); }, true,
         {"qui_frame new_file", "manager"}},
        {"open", [&](RURU_FRAME_WND* f) { return f->open_file(good); }, true,
         {"qui_frame open_file", "manager"}},
        {"open a missing file", [&](RURU_FRAME_WND* f) { return f->open_file(path("missing.lmx")); },
         false, {"qui_frame open_file", "msg_new EHOST_FILE_NOT_FOUND"}},
        {"open a directory", [&](RURU_FRAME_WND* f) { return f->open_file(path("")); }, false,
         {"qui_frame open_file", "msg_new EHOST_FILE_IS_DIRECTORY"}},
        // A refused setup: the window takes back the file it held.
        {"open a newer setup", [&](RURU_FRAME_WND* f) { return f->open_file(newer); }, false,
         {"qui_frame open_file", "msg_new ORURU_NEWER_VERSION", "qui_frame open_file", "manager"}},
        {"save", [&](RURU_FRAME_WND* f) { return f->save_file(saved); }, true,
         {"qui_frame save_file", "manager"}},
        {"save without a path", [](RURU_FRAME_WND* f) { return f->save_file(QString()); }, false,
         {"qui_frame save_file"}},
        // A failed save: the window goes back to the name of the file it holds.
        {"save where it cannot", [&](RURU_FRAME_WND* f) { return f->save_file(nowhere); }, false,
         {"qui_frame save_file", "msg_new ORURU_CANNOT_SAVE", "manager", "qui_frame save_file"}},
        {"save modified while acquiring",
         [&](RURU_FRAME_WND* f) {
             // Set for the length of the call only. The state goes back to idle before returning
             // because the next case opens a file in the same window.
             f->get_tx_manager()->set_instance_acq_state(0, 0x4000);
             const bool result = f->save_modified(true);
             f->get_tx_manager()->set_instance_acq_state(0, RURU_TX_MANAGER::IDLE_STATUS);
             return result;
         },
         false, {"msg_new ORURU_CANT_CLOSE_LMX_FILE"}},
        {"save modified",
         [&](RURU_FRAME_WND* f) {
             // An unmodified window is closed without a question, so the flag is needed to get the
             // host's message into the steps.
             f->setWindowModified(true);
             // Button 7 is No: the changes are given up and save_modified answers true.
             host_test::push_answers({7});
             return f->save_modified(true);
         },
         true, {"qui_frame save_modified", "msg_new QHOST_SAVE_CHANGES"}},
    };
    bool manager_seen = false;
    // A command sends many hints, and their number is not the point. Only the first after
    // manager_seen is cleared is recorded, which fixes when the manager took its turn relative to
    // the host base and the messages.
    QObject::connect(manager(), &RURU_TX_MANAGER::updated, [&manager_seen](QObject*, int) {
        if (!manager_seen)
            host_test::record_trace("manager");
        manager_seen = true;
    });
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same open file. Its hints are delivered before the trace and
        // the flag are cleared, so they cannot be counted as the command's own.
        ASSERT_TRUE(m_frame->open_file(good));
        process();
        host_test::reset();
        manager_seen = false;
        EXPECT_EQ(c.command(m_frame.get()), c.result);
        std::vector<std::string> steps;
        // The find at position 0 is a test for a prefix. Other trace entries are skipped so that
        // the expected lists hold just the three kinds of step compared here.
        for (const std::string& entry : host_test::trace())
            if (entry.rfind("qui_frame ", 0) == 0 || entry == "manager" || entry.rfind("msg_new ", 0) == 0)
                steps.push_back(entry);
        EXPECT_EQ(steps, c.steps);
        // A command that failed leaves the window on the file it held.
        if (!c.result) {
            // Checked on both sides: the frame's path and the manager's instance must still belong
            // to the same file.
            EXPECT_EQ(m_frame->get_file_path(), good);
            EXPECT_STREQ(manager()->get_instance(), "lumi_0");
        }
    }
}

// A script saves and opens another setup in one go: the save's hints are still on their way
// to the panes of instances that the next document does not have.
TEST_F(FrameCommandsTest, ReplacingTheDocumentLeavesNoPaneOfAFormerInstance)
{
    const QString two = write_setup("two.lmx", instance("lumi_0") + instance("lumi_1"));
    const QString one = write_setup("one.lmx", instance("solo"));
    for (const bool open_one : {true, false}) {
        SCOPED_TRACE(open_one ? "open" : "new");
        open(two);
        ASSERT_EQ(layout()->get_instance_tab_widget()->count(), 2);
        ASSERT_TRUE(m_frame->save_file(path("two_saved.lmx")));
        // No events are processed between the save and this call. Doing so would deliver the
        // save's hints while their two instances still exist, and the case under test would never
        // occur.
        ASSERT_TRUE(open_one ? m_frame->open_file(one) : m_frame->new_file());
        process();
        // The count drops from 2 to 1 both ways, since a new file also starts with one instance.
        EXPECT_EQ(layout()->get_instance_tab_widget()->count(), 1);
    }
}

TEST_F(FrameCommandsTest, NewFileTitlesTheWindowAndCreatesTheSetup)
{
    ASSERT_TRUE(m_frame->new_file());
    // Just the start is compared, because the rest of the title varies.
    EXPECT_TRUE(m_frame->windowTitle().startsWith("New Lumiscope File "));
    EXPECT_FALSE(manager()->is_empty());
    EXPECT_EQ(manager()->get_num_instances(), 1);
}

TEST_F(FrameCommandsTest, OpenFileRestoresTheLayoutOnlyWhenTheManagerOpened)
{
    const std::string layout_values = value("frame size", "500 400");
    const QString good = write_setup("good.lmx", instance("lumi_0"), layout_values);
    // The offset comes from a second, identical call to instance, so it is valid for the string
    // being changed. The layout values are stored in this file too, so that a restore after the
    // refusal would be noticed.
    const QString newer = write_setup("newer.lmx", instance("lumi_0").replace(
        instance("lumi_0").find("version=\"3\""), 11, "version=\"9\""), layout_values);
    // Gives the window a setup to lose: the manager must still hold it after the missing file is
    // refused.
    ASSERT_TRUE(m_frame->new_file());

    // The host base refuses a missing file before the manager is asked.
    EXPECT_FALSE(m_frame->open_file(path("missing.lmx")));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "EHOST_FILE_NOT_FOUND");
    EXPECT_FALSE(manager()->is_empty());

    // The manager refuses a newer setup: no layout restore.
    host_test::reset();
    EXPECT_FALSE(m_frame->open_file(newer));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "ORURU_NEWER_VERSION");
    // The file asks for 500 by 400, so a minimum size still at zero shows that no restore was
    // started.
    EXPECT_EQ(m_frame->minimumSize(), QSize(0, 0));

    // Opened: the frame size holds until the restore has run.
    EXPECT_TRUE(m_frame->open_file(good));
    // The restore pins the window by raising its minimum size to the stored one. It is let go once
    // the events have run, or the user could not make the window smaller.
    EXPECT_EQ(m_frame->minimumSize(), QSize(500, 400));
    process();
    EXPECT_EQ(m_frame->minimumSize(), QSize(0, 0));
    EXPECT_STREQ(manager()->get_instance(), "lumi_0");
}

TEST_F(FrameCommandsTest, SaveFileNeedsTheHostBaseAndReportsTheManager)
{
    ASSERT_TRUE(m_frame->new_file());
    host_test::reset();
    EXPECT_FALSE(m_frame->save_file(QString()));
    EXPECT_TRUE(host_test::messages().empty());  // the manager never saw it

    const QString nowhere = path("no/such/dir/x.lmx");
    EXPECT_FALSE(m_frame->save_file(nowhere));
    // Fatal on purpose, since back() on an empty list is undefined.
    ASSERT_FALSE(host_test::messages().empty());
    EXPECT_EQ(host_test::messages().back().id, "ORURU_CANNOT_SAVE");

    host_test::reset();
    const QString file = path("saved.lmx");
    EXPECT_TRUE(m_frame->save_file(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    // A successful save also moves the window to the new path.
    EXPECT_EQ(m_frame->get_file_path(), file);
}

TEST_F(FrameCommandsTest, SaveAsReturnsWhatTheSaveDid)
{
    ASSERT_TRUE(m_frame->new_file());
    const QString file = path("as.lmx");
    // The result is what the file dialog returns; an empty list is a cancelled dialog.
    struct Case { const char* name; std::vector<std::string> result; bool saved; };
    const Case cases[] = {
        {"cancelled", {}, false},
        {"save fails", {path("no/such/dir/x.lmx").toStdString()}, false},
        {"saved", {file.toStdString()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        host_test::push_file_dialog_result(c.result);
        // An empty path leaves the choice to the dialog, which is shown once in all three cases,
        // also when it is cancelled.
        EXPECT_EQ(m_frame->save_as(FIO_PATH(std::string())), c.saved);
        ASSERT_EQ(host_test::file_dialogs().size(), 1u);
        EXPECT_TRUE(host_test::file_dialogs()[0].save);
        EXPECT_EQ(host_test::file_dialogs()[0].filters, std::vector<std::string>{"Lumiscope File (*.lmx)"});
    }
    EXPECT_TRUE(QFileInfo::exists(file));

    // Regression tests run no dialog: the proposed file, here the document's own, is saved.
    host_test::reset();
    // The last case saved here and made this the document's file. Removing it means that finding
    // it again proves a new write.
    QFile::remove(file);
    host_test::set_regtest(true);
    EXPECT_TRUE(m_frame->save_as(FIO_PATH(std::string())));
    EXPECT_TRUE(host_test::file_dialogs().empty());
    EXPECT_TRUE(QFileInfo::exists(file));
}

struct SaveModifiedCase {
    const char* name;
    bool acquiring;
    bool modified;
    // Queued before the call. Where the list is empty no question is expected.
    std::vector<int> answers;
    bool result;
    const char* message;  // id of the one message, or ""
};

TEST_F(FrameCommandsTest, SaveModifiedRefusesDuringAcquisitionElseTheHostAsks)
{
    // The first case is both acquiring and modified: the refusal has to come before the question,
    // so its one message is the refusal and no answer is needed.
    const SaveModifiedCase cases[] = {
        {"acquiring", true, true, {}, false, "ORURU_CANT_CLOSE_LMX_FILE"},
        {"unmodified", false, false, {}, true, ""},
        {"modified, No", false, true, {7}, true, "QHOST_SAVE_CHANGES"},
        {"modified, Cancel", false, true, {2}, false, "QHOST_SAVE_CHANGES"},
    };
    for (const SaveModifiedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_frame->open_file(write_setup("modified.lmx", instance("lumi_0"))));
        host_test::reset();
        manager()->set_instance_acq_state(0, c.acquiring ? 0x4000 : RURU_TX_MANAGER::IDLE_STATUS);
        // Set after the file is opened, so that the flag is the case's own and not what opening or
        // the previous case left.
        m_frame->setWindowModified(c.modified);
        for (int answer : c.answers)
            host_test::push_answers({answer});
        EXPECT_EQ(m_frame->save_modified(true), c.result);
        if (*c.message == '\0') {
            EXPECT_TRUE(host_test::messages().empty());
        } else {
            ASSERT_EQ(host_test::messages().size(), 1u);
            EXPECT_EQ(host_test::messages()[0].id, c.message);
        }
        // Back to idle so that the next round does not open its file during an acquisition.
        manager()->set_instance_acq_state(0, RURU_TX_MANAGER::IDLE_STATUS);
    }
}

TEST_F(FrameCommandsTest, OpenCommandLeavesAFileThatIsOpenElsewhere)
{
    const QString mine = write_setup("mine.lmx", instance("lumi_0"));
    const QString theirs = write_setup("theirs.lmx", instance("other"));
    // A second window in the same process, which holds the file the first one will ask for.
    RURU_FRAME_WND other(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    ASSERT_TRUE(other.open_file(theirs));
    ASSERT_TRUE(m_frame->new_file());
    // Makes a save question due if the command got that far. None appears, so the file open
    // elsewhere is noticed before the window's own document is touched.
    m_frame->setWindowModified(true);

    host_test::reset();
    host_test::push_file_dialog_result({theirs.toStdString()});
    host_frame()->on_open_action();
    EXPECT_TRUE(host_test::messages().empty());  // no save question either
    EXPECT_TRUE(m_frame->get_file_path().isEmpty());

    host_test::push_file_dialog_result({mine.toStdString()});
    // No to saving the modified new file; the open then goes ahead.
    host_test::push_answers({7});
    host_frame()->on_open_action();
    EXPECT_EQ(m_frame->get_file_path(), mine);
    EXPECT_STREQ(manager()->get_instance(), "lumi_0");
    ASSERT_EQ(host_test::file_dialogs().size(), 2u);
    EXPECT_EQ(host_test::file_dialogs()[1].title, "Open File");
}

TEST_F(FrameCommandsTest, HostNotificationsRefreshThePanes)
{
    ASSERT_TRUE(m_frame->new_file());
    take_hints();
    // The flag is a static member shared by all managers, so its value is kept and put back at the
    // end of this part.
    const bool before = RURU_TX_MANAGER::m_cfg_show_time_bars;
    cfgq_set_value(CFGQ_RURU_SHOW_TIME_BARS_STR, !before);
    // The setting is changed in the registry first; the broadcast is what makes the manager take
    // it over.
    ntfq_broadcast(ntfq_get_message(QUI_NTFQ_PRDQ_UPDATED));
    EXPECT_EQ(RURU_TX_MANAGER::m_cfg_show_time_bars, !before);
    EXPECT_TRUE(has_hint(take_hints(), 0x20000039u));
    cfgq_set_value(CFGQ_RURU_SHOW_TIME_BARS_STR, before);
    // The second broadcast carries the restored value into the static flag, which would otherwise
    // stay inverted for later tests.
    ntfq_broadcast(ntfq_get_message(QUI_NTFQ_PRDQ_UPDATED));
    take_hints();

    ntfq_broadcast(ntfq_get_message(QUI_NTFQ_POST_NOTIFY_FLOW_FINISH));
    // Compares the whole list, so a second hint would fail it too. That is why the hints of the
    // restore were taken just before.
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x20000031u});
}

TEST_F(FrameCommandsTest, ClosingTheWindowAsksFirstAndTheFrameClosesTheDocument)
{
    const QString file = write_setup("close.lmx", instance("lumi_0"));
    ASSERT_TRUE(m_frame->open_file(file));
    // The repository is looked up by file path and shows whether the document itself is still
    // open, independently of the window.
    SDR_DATA_MANAGER* repository = SDR_DATA_MANAGER::get_data_repository_manager();
    ASSERT_NE(repository->get_session_opened(file.toUtf8().constData()), nullptr);
    m_frame->show();
    m_frame->setWindowModified(true);
    // Button 2 is Cancel, so close() answers false and the session must still be there.
    host_test::push_answers({2});
    EXPECT_FALSE(m_frame->close());  // Cancel keeps the window and the document
    EXPECT_NE(repository->get_session_opened(file.toUtf8().constData()), nullptr);

    close_frame();
    EXPECT_EQ(repository->get_session_opened(file.toUtf8().constData()), nullptr);
}

TEST_F(FrameCommandsTest, AddNodeIsOneUndoStep)
{
    ASSERT_TRUE(m_frame->new_file());
    // Adding a node needs "Allow all changes"; the main window opens locked.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    m_frame->add_node("count");
    // The answer is a position and not a yes or no: 0 means that the node is the first in the new
    // setup.
    EXPECT_EQ(manager()->get_trigger_nodes(-1)->find_node("count"), 0);
    EXPECT_EQ(undo_depth(), 1);
}

}  // namespace
