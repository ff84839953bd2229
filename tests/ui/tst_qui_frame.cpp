/*
 * Exercises the frame window through a subclass that logs which of its virtuals run, and through
 * the host_test helpers that script dialog answers and collect messages. The fixture owns the
 * frames in opening order, and that order matters: it decides which frame is the main window and
 * whether a document frame finds an MDI area to attach to. Tests follow a command from a menu
 * action to the frame or focused view that handles it, and a document through opening, titles,
 * saving and closing. A child frame has to be closed before the host frame that contains it.
 */
#include "qui_frame.h"

#include "afcq_action.h"
#include "fio_file.h"
#include "host_fixture.h"
#include "ntfq_notify.h"
#include "qt_warnings.h"
#include "timers_due.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <memory>

#include <sys/stat.h>

namespace {

// A frame that records which of its virtuals ran.
class RecordingFrame : public QUI_FRAME_WND {
public:
    explicit RecordingFrame(QUI_FRAME_INFO* info = qui_get_lmx_frame_info())
        : QUI_FRAME_WND(info, QUI_FW_NORMAL)
    {
    }
    std::vector<std::string> calls;

    using QUI_FRAME_WND::open_file;
    // The edit overrides log without calling the base, so a test sees the dispatch and nothing of
    // what the base would do.
    void on_undo_action() override { calls.push_back("undo"); }
    void on_redo_action() override { calls.push_back("redo"); }
    void on_cut_action() override { calls.push_back("cut"); }
    void on_copy_action() override { calls.push_back("copy"); }
    void on_paste_action() override { calls.push_back("paste"); }
    void on_delete_action() override { calls.push_back("delete"); }
    void on_select_all_action() override { calls.push_back("select all"); }
    void on_find_action() override { calls.push_back("find"); }
    void on_find_next_action() override { calls.push_back("find next"); }
    bool open_file(const QString& path) override
    {
        calls.push_back("open " + path.toStdString());
        return QUI_FRAME_WND::open_file(path);
    }
    bool save_file(const QString& path) override
    {
        calls.push_back("save " + path.toStdString());
        return QUI_FRAME_WND::save_file(path);
    }
    bool ntfq_msg_prdq_updated(unsigned long, bool) override
    {
        calls.push_back("prdq updated");
        return true;
    }
};

class QuiFrameTest : public HostFixture {
protected:
    void TearDown() override
    {
        // Frames go before the base fixture tears down; left to the member destructor they would
        // outlive that teardown.
        frames.clear();
        HostFixture::TearDown();
    }
    RecordingFrame* make_frame(QUI_FRAME_INFO* info = qui_get_lmx_frame_info())
    {
        // The frames are held by pointer, so the returned address stays valid when the vector
        // grows; it ends when the entry is erased.
        frames.push_back(std::make_unique<RecordingFrame>(info));
        return frames.back().get();
    }
    QString write_file(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte is enough, as the tests need the file to exist. The QFile destructor closes and
        // flushes it on return.
        f.write("x");
        return path;
    }

    QTemporaryDir dir;
    // Opening order; erasing an entry closes that frame, which is how the tests simulate a closed
    // window.
    std::vector<std::unique_ptr<RecordingFrame>> frames;
};

struct EditCase {
    int index;  // in get_edit_actions()
    AFCQ_ACTION_ENUM id;
    const char* call;
};

// Row {2, 106, "cut"} says that entry 2 of get_edit_actions() carries the text of action id 106
// and runs on_cut_action(). The rows cover positions 0 to 8 of the 11 entries.
constexpr EditCase kEditCommands[] = {
    {0, 585, "undo"},       {1, 396, "redo"},  {2, 106, "cut"},
    {3, 69, "copy"},        {4, 351, "paste"}, {5, 113, "delete"},
    {6, 442, "select all"}, {7, 167, "find"},  {8, 168, "find next"},
};

TEST_F(QuiFrameTest, EditActionsRunTheFrameCommandOnceWithoutAnotherReceiver)
{
    RecordingFrame* frame = make_frame();
    // Menus and tool buttons that show an action are no receivers of its command.
    QMenu context_menu;
    QToolBar extra_toolbar;
    for (QAction* action : frame->get_edit_actions()) {
        context_menu.addAction(action);
        extra_toolbar.addAction(action);
    }
    ASSERT_EQ(frame->get_edit_actions().size(), 11);
    for (const auto& c : kEditCommands) {
        SCOPED_TRACE(c.call);
        frame->calls.clear();
        QAction* action = frame->get_edit_actions().at(c.index);
        // A fresh action made from the id supplies the expected text, so the test ties position
        // and id together without spelling out labels.
        std::unique_ptr<QAction> reference(afcq_create_action(c.id, nullptr));
        EXPECT_EQ(action->text(), reference->text());
        action->trigger();
        EXPECT_EQ(frame->calls, std::vector<std::string>{c.call});
    }
}

// A focused view connects its own slot: the command then runs there, never twice.
TEST_F(QuiFrameTest, EditActionWithFocusedReceiverLeavesTheFrameOut)
{
    RecordingFrame* frame = make_frame();
    // Receivers can be connected by signature string or by member pointer, and the frame has to
    // notice both kinds.
    for (const bool string_based : {false, true}) {
        SCOPED_TRACE(string_based ? "SIGNAL(triggered())" : "&QAction::triggered");
        for (const auto& c : kEditCommands) {
            SCOPED_TRACE(c.call);
            frame->calls.clear();
            QAction* action = frame->get_edit_actions().at(c.index);
            // A plain QAction plays the view: its trigger() is a slot, and the spy on its
            // triggered signal counts the runs.
            QAction view_slot;
            QSignalSpy spy(&view_slot, &QAction::triggered);
            QMetaObject::Connection connection =
                string_based
                    ? QObject::connect(action, SIGNAL(triggered()), &view_slot, SLOT(trigger()))
                    : QObject::connect(action, &QAction::triggered, &view_slot, &QAction::trigger);
            action->trigger();
            EXPECT_EQ(spy.count(), 1);
            EXPECT_TRUE(frame->calls.empty());
            // Focus gone: the frame takes the command again.
            QObject::disconnect(connection);
            action->trigger();
            // The count stays at 1 from the first trigger, so the disconnected view was left out
            // while the frame's list gained its entry.
            EXPECT_EQ(spy.count(), 1);
            EXPECT_EQ(frame->calls, std::vector<std::string>{c.call});
        }
    }
}

TEST_F(QuiFrameTest, MenuRecordHoldsNineMenusInBarOrder)
{
    RecordingFrame* frame = make_frame();
    const QUI_MENU_RECORD& m = frame->get_menu_record();
    const QList<QMenu*> menus = {m.file_menu,    m.edit_menu,       m.view_menu,
                                 m.project_menu, m.assignment_menu, m.processing_menu,
                                 m.tools_menu,   m.window_menu,     m.help_menu};
    // An entry of the bar without a menu would add a null here, so the comparison checks the
    // number, the order and the identity of the nine menus.
    QList<QMenu*> in_bar;
    for (QAction* a : frame->menuBar()->actions())
        in_bar.append(a->menu());
    EXPECT_EQ(in_bar, menus);
    // A document frame shows these itself.
    for (QMenu* hidden : {m.edit_menu, m.view_menu, m.project_menu, m.processing_menu})
        EXPECT_FALSE(hidden->menuAction()->isVisible()) << hidden->title().toStdString();
    ASSERT_NE(m.create_update_menu, nullptr);
    ASSERT_NE(m.recent_project_menu, nullptr);
    EXPECT_TRUE(m.file_menu->actions().contains(m.create_update_menu->menuAction()));
    EXPECT_TRUE(m.file_menu->actions().contains(m.recent_project_menu->menuAction()));
    EXPECT_TRUE(m.view_menu->actions().contains(m.message_window_action));
    EXPECT_TRUE(m.processing_menu->actions().contains(m.analysis_run_action));
}

TEST_F(QuiFrameTest, DesignatedEntriesByRole)
{
    RecordingFrame* frame = make_frame();
    const QUI_MENU_RECORD& m = frame->get_menu_record();
    struct Case {
        QUI_QMENU* menu;
        QUI_MENU_ENTRY_ENUM role;
        const char* text;
    };
    const Case cases[] = {
        {m.file_menu, QUI_FILE_NEW, "&New"},
        {m.file_menu, QUI_FILE_SAVE, "&Save"},
        {m.file_menu, QUI_FILE_SAVE_AS, "Save &As..."},
        {m.file_menu, QUI_FILE_PRINT, "&Print..."},
        {m.file_menu, QUI_FILE_EXIT, "E&xit"},
        {m.project_menu, QUI_PROJECT_ADD_CURRENT_FILE, "&Add Current File to Project"},
        {m.window_menu, QUI_WINDOW_ATTACH, "&Attach Window"},
        {m.tools_menu, QUI_TOOLS_OPTIONS, "&Options..."},
        {m.help_menu, QUI_HELP_PROJECT_HELP, "&Project Help"},
    };
    for (const auto& c : cases) {
        QAction* entry = c.menu->get_entry(c.role);
        ASSERT_NE(entry, nullptr) << c.text;
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(c.menu->actions().contains(entry)) << c.text;
    }
    // Save As directly follows Save.
    const QList<QAction*> file = m.file_menu->actions();
    EXPECT_EQ(file.indexOf(m.file_menu->get_entry(QUI_FILE_SAVE_AS)),
              file.indexOf(m.file_menu->get_entry(QUI_FILE_SAVE)) + 1);
    // The roles of a range are consecutive enum values, so FIRST + i reaches them without naming
    // each one.
    for (int i = 0; i < QUI_FILE_PROJECT_ENTRY_COUNT; ++i)
        EXPECT_NE(m.file_menu->get_entry(QUI_MENU_ENTRY_ENUM(QUI_FILE_PROJECT_ENTRY_FIRST + i)),
                  nullptr);
    for (int i = 0; i < QUI_TOOLS_KEPT_ENTRY_COUNT; ++i)
        EXPECT_NE(m.tools_menu->get_entry(QUI_MENU_ENTRY_ENUM(QUI_TOOLS_KEPT_ENTRY_FIRST + i)),
                  nullptr);
    for (int i = 0; i < QUI_WINDOW_ENTRY_COUNT; ++i) {
        QAction* entry = m.window_menu->get_entry(QUI_MENU_ENTRY_ENUM(QUI_WINDOW_ENTRY_FIRST + i));
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
    }
    // Zero warnings here means the single one below comes from asking the help menu for a file
    // role, which also returns null.
    EXPECT_TRUE(host_test::contract_warnings().empty());
    // A role of another menu.
    EXPECT_EQ(m.help_menu->get_entry(QUI_FILE_NEW), nullptr);
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

TEST_F(QuiFrameTest, FileActionTablePositionsOfPrintEntries)
{
    RecordingFrame* frame = make_frame();
    const QUI_QMENU* file = frame->get_menu_record().file_menu;
    ASSERT_GT(frame->get_file_actions().size(), 22);
    EXPECT_EQ(frame->get_file_actions().at(21), file->get_entry(QUI_FILE_PRINT_PREVIEW));
    EXPECT_EQ(frame->get_file_actions().at(22), file->get_entry(QUI_FILE_PRINT));
    EXPECT_EQ(frame->get_file_actions(), file->actions());
}

TEST_F(QuiFrameTest, InsertActionAfterAnchor)
{
    RecordingFrame* frame = make_frame();
    QUI_QMENU* file = frame->get_menu_record().file_menu;
    // Both added actions live on the stack and are destroyed before the frame; a QAction takes
    // itself out of its menu when it is destroyed.
    QAction export_action(QStringLiteral("Export"));
    QAction* save_as = file->get_entry(QUI_FILE_SAVE_AS);
    ASSERT_TRUE(file->insert_action_after(save_as, &export_action));
    EXPECT_EQ(file->actions().indexOf(&export_action), file->actions().indexOf(save_as) + 1);
    QAction stranger;
    // An anchor outside the menu makes the call return false instead of appending at the end.
    EXPECT_FALSE(file->insert_action_after(&stranger, &export_action));
    QAction* exit = file->get_entry(QUI_FILE_EXIT);
    QAction last;
    // After the last entry there is no following action to insert before, so this case has to
    // append.
    ASSERT_TRUE(file->insert_action_after(exit, &last));
    EXPECT_EQ(file->actions().last(), &last);
}

TEST_F(QuiFrameTest, ToolbarsAndCategories)
{
    RecordingFrame* frame = make_frame();
    for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"})
        EXPECT_NE(frame->get_toolbar(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(frame->get_toolbar(QStringLiteral("Edit")), nullptr);
    EXPECT_EQ(frame->get_toolbar_category(QStringLiteral("File_short")),
              (QStringList{"AFCQ_SAVE_ACTION", "AFCQ_SEPARATOR_ACTION", "AFCQ_PRINT_ACTION"}));
    EXPECT_EQ(frame->get_toolbar_category(QStringLiteral("File")),
              frame->get_predefined_toolbar_buttons(QStringLiteral("File")));
    EXPECT_TRUE(frame->get_toolbar_category(QStringLiteral("Attached/Detached")).size() == 2);
    ASSERT_EQ(frame->get_combo_box_list().size(), 1);
    EXPECT_EQ(frame->get_combo_box_list().first()->parentWidget(),
              frame->get_toolbar(QStringLiteral("Standard")));

    // Refilling a toolbar, as a stand-alone editor does.
    const QStringList buttons = {
        "AFCQ_OPEN_ACTION",      "AFCQ_SAVE_ACTION", "AFCQ_SEPARATOR_ACTION", "AFCQ_PRINT_ACTION",
        "AFCQ_SEPARATOR_ACTION", "AFCQ_UNDO_ACTION", "AFCQ_REDO_ACTION"};
    ASSERT_TRUE(frame->update_toolbar(QStringLiteral("File"), buttons));
    QStringList shown;
    // Separators are mapped to the name used in the request and the rest are known by
    // objectName(), so the list can be compared with the request directly.
    for (QAction* a : frame->get_toolbar(QStringLiteral("File"))->actions())
        shown.append(a->isSeparator() ? QStringLiteral("AFCQ_SEPARATOR_ACTION") : a->objectName());
    EXPECT_EQ(shown, buttons);
    // The name lookup returns the very object in the edit table, not a copy, so a receiver
    // connected to one is connected to the other.
    EXPECT_EQ(frame->get_named_action(QStringLiteral("AFCQ_UNDO_ACTION")),
              frame->get_edit_actions().first());
    EXPECT_TRUE(host_test::contract_warnings().empty());

    // An unknown action name costs a contract warning but the update still succeeds; an unknown
    // toolbar name makes it fail.
    EXPECT_TRUE(frame->update_toolbar(QStringLiteral("Utility Windows"), {"AFCQ_NO_SUCH_ACTION"}));
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
    EXPECT_FALSE(frame->update_toolbar(QStringLiteral("No Such Toolbar"), buttons));
}

TEST_F(QuiFrameTest, NewFileNumbersUntitledDocuments)
{
    RecordingFrame* frame = make_frame();
    ASSERT_TRUE(frame->new_file());
    const QString first = frame->get_document_title();
    ASSERT_TRUE(first.startsWith(QStringLiteral("New Lumiscope File ")));
    // The prefix "New Lumiscope File " is 19 characters long, so mid(19) leaves the number.
    // toInt() yields 0 for text that is no number, which the next check rules out.
    const int n = first.mid(19).toInt();
    EXPECT_GT(n, 0);
    EXPECT_EQ(frame->windowTitle(), first + QStringLiteral("[*]"));
    // The counter is shared between frames and may have been advanced by earlier tests, so the
    // test expects n + 1 and not a fixed 2.
    ASSERT_TRUE(make_frame()->new_file());
    EXPECT_EQ(frames.back()->get_document_title(), QStringLiteral("New Lumiscope File %1").arg(n + 1));
    EXPECT_TRUE(frame->get_file_path().isEmpty());
    // An untitled document has a title but neither a path nor the file flag.
    EXPECT_EQ(frame->get_state_flags() & QUI_FW_HAS_FILE, 0u);
}

TEST_F(QuiFrameTest, OpenFileNeedsAnExistingFile)
{
    RecordingFrame* frame = make_frame();
    const QString missing = dir.filePath(QStringLiteral("missing.lmx"));
    EXPECT_FALSE(frame->open_file(missing));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].kind, "E");
    EXPECT_EQ(host_test::messages()[0].id, "EHOST_FILE_NOT_FOUND");
    EXPECT_NE(host_test::messages()[0].text.find(missing.toStdString()), std::string::npos);
    EXPECT_EQ(frame->get_state_flags() & QUI_FW_HAS_FILE, 0u);

    const QString path = write_file(QStringLiteral("a.lmx"));
    ASSERT_TRUE(frame->open_file(path));
    EXPECT_EQ(frame->get_file_path(), path);
    EXPECT_EQ(frame->get_document_title(), QStringLiteral("a.lmx"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.lmx[*]"));
    EXPECT_NE(frame->get_state_flags() & QUI_FW_HAS_FILE, 0u);

    // The four-argument form goes through the virtual one.
    frame->calls.clear();
    // The second argument picks the route: false leads to the override, true hands the path to the
    // frame manager and leaves this frame alone.
    ASSERT_TRUE(frame->open_file(path, false, false, false));
    EXPECT_EQ(frame->calls, std::vector<std::string>{"open " + path.toStdString()});
    // ... or to the frame manager.
    frame->calls.clear();
    EXPECT_TRUE(frame->open_file(path, true, false, false));
    EXPECT_TRUE(frame->calls.empty());
    EXPECT_EQ(host_test::frame_mgr_open_calls(), std::vector<std::string>{path.toStdString()});
}

// A path that is there but no regular file is named for what it is, and nothing reads it (a FIFO
// without a writer would block the read).
TEST_F(QuiFrameTest, OpenFileSaysWhatAPathThatIsNoFileIs)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.lmx"));
    // encodeName() gives the file name in the byte encoding the system call expects. Mode 0600
    // lets the owner read and write, so a refusal cannot come from missing permission.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* id;
        const char* text;
    };
    // The device /dev/zero never reaches an end, so reading it whole would not return; it shares
    // the message with the FIFO, while a directory gets its own.
    const Case cases[] = {
        {dir.path(), "EHOST_FILE_IS_DIRECTORY", "\"%1\" is a directory"},
        {fifo, "EHOST_FILE_NOT_REGULAR", "\"%1\" is not a regular file"},
        {QStringLiteral("/dev/zero"), "EHOST_FILE_NOT_REGULAR", "\"%1\" is not a regular file"},
        {dir.filePath(QStringLiteral("missing.lmx")), "EHOST_FILE_NOT_FOUND", "Cannot find file \"%1\""},
    };
    RecordingFrame* frame = make_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        host_test::reset();
        EXPECT_FALSE(frame->open_file(c.path));
        ASSERT_EQ(host_test::messages().size(), 1u);
        EXPECT_EQ(host_test::messages()[0].kind, "E");
        EXPECT_EQ(host_test::messages()[0].id, c.id);
        EXPECT_EQ(host_test::messages()[0].text, QString::fromLatin1(c.text).arg(c.path).toStdString());
        EXPECT_EQ(frame->get_state_flags() & QUI_FW_HAS_FILE, 0u);
    }
}

TEST_F(QuiFrameTest, SaveFileTakesPathAndFlag)
{
    RecordingFrame* frame = make_frame();
    frame->new_file();
    const QString path = dir.filePath(QStringLiteral("b.lmx"));
    ASSERT_TRUE(frame->save_file(path));
    EXPECT_EQ(frame->get_file_path(), path);
    EXPECT_EQ(frame->get_document_title(), QStringLiteral("b.lmx"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("b.lmx[*]"));
    EXPECT_NE(frame->get_state_flags() & QUI_FW_HAS_FILE, 0u);
    EXPECT_FALSE(frame->save_file(QString()));
}

TEST_F(QuiFrameTest, SaveAsRunsTheFileDialogThenSaveFile)
{
    RecordingFrame* frame = make_frame();
    frame->new_file();
    const QString path = dir.filePath(QStringLiteral("c.lmx"));
    host_test::push_file_dialog_result({path.toStdString()});
    ASSERT_TRUE(frame->save_as(FIO_PATH(std::string())));
    // One "save" entry shows that save_as() leaves the writing to the virtual save_file(), so a
    // subclass that overrides it serves both commands.
    EXPECT_EQ(frame->calls, std::vector<std::string>{"save " + path.toStdString()});
    ASSERT_EQ(host_test::file_dialogs().size(), 1u);
    const auto& record = host_test::file_dialogs()[0];
    EXPECT_EQ(record.title, "Save As");
    EXPECT_TRUE(record.save);
    EXPECT_EQ(record.filters, std::vector<std::string>{"Lumiscope File (*.lmx)"});

    frame->calls.clear();
    // The empty result plays a cancelled dialog: save_as() returns false and save_file() is not
    // reached.
    host_test::push_file_dialog_result({});
    EXPECT_FALSE(frame->save_as(FIO_PATH(path.toStdString())));
    EXPECT_TRUE(frame->calls.empty());
}

// The title as the window system gets it, the modified mark rendered.
QString shown_title(QWidget* window)
{
    // Title changes may still be waiting in the event queue, so they are processed before the
    // native window is asked.
    QCoreApplication::processEvents();
    // windowHandle() is null until the widget has a native window; the substitute text then makes
    // the comparison fail readably instead of crashing.
    const QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->title() : QStringLiteral("<no window>");
}

struct TitleCase {
    const char* file;  // the document's file name, which is also its title
};

// Qt reads "[*]" in a title as the place of the mark; a name may hold it as text.
constexpr TitleCase kTitles[] = {{"a.lmx"}, {"odd[*].lmx"}, {"two[*][*].lmx"}, {"[*]x[*]y.lmx"}};

TEST_F(QuiFrameTest, TitleShowsTheModifiedMarkAfterTheDocumentName)
{
    // Collects Qt's warnings for the whole test. Qt complains when setWindowModified(true) meets a
    // title without a "[*]" place, and the last check expects no such complaint.
    QtWarnings warnings;
    for (const auto& c : kTitles) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromUtf8(c.file);
        for (const bool by_save : {false, true}) {
            RecordingFrame* frame = make_frame();
            frame->show();
            // Opening needs a file on disk, so write_file() creates it first; the save round then
            // writes to that same path.
            const QString path = by_save ? dir.filePath(name) : write_file(name);
            ASSERT_TRUE(by_save ? frame->save_file(path) : frame->open_file(path));
            EXPECT_EQ(frame->get_document_title(), name);
            EXPECT_EQ(frame->get_file_path(), path);
            // For "odd[*].lmx" the window shows "odd[*].lmx" and, once modified, "odd[*].lmx*":
            // the marker inside the name stays text and the star goes after the name. Qt reads a
            // doubled "[*][*]" as a literal "[*]", so the name has to be escaped before it goes
            // into the window title, while get_document_title() returns it unescaped.
            EXPECT_EQ(shown_title(frame), name);
            frame->setWindowModified(true);
            EXPECT_EQ(shown_title(frame), name + QStringLiteral("*"));
            EXPECT_EQ(frame->get_document_title(), name);
            frame->setWindowModified(false);
            EXPECT_EQ(shown_title(frame), name);
            frames.clear();
        }
    }

    RecordingFrame* frame = make_frame();
    frame->show();
    ASSERT_TRUE(frame->new_file());
    const QString untitled = frame->get_document_title();
    EXPECT_TRUE(untitled.startsWith(QStringLiteral("New Lumiscope File ")));
    frame->setWindowModified(true);
    EXPECT_EQ(shown_title(frame), untitled + QStringLiteral("*"));
    const QStringList about_title = warnings.containing(QStringLiteral("placeholder"));
    EXPECT_TRUE(about_title.isEmpty()) << about_title.join('\n').toStdString();
}

// Maximized, the child lends the main window its title and mark; the main window holds no
// document of its own to answer for.
TEST_F(QuiFrameTest, MarkOfAnMdiChildIsNoDocumentOfTheMainWindow)
{
    QtWarnings warnings;
    RecordingFrame* host = make_frame(qui_get_host_frame_info());
    // The area has to exist before the child is made; the child then places itself in a
    // sub-window, which the cast of its parent confirms.
    host->create_mdi_area();
    host->setWindowTitle(QStringLiteral("Brimlow"));
    host->show();
    RecordingFrame* child = make_frame();
    const QString file = dir.filePath(QStringLiteral("child.lmx"));
    ASSERT_TRUE(child->save_file(file));
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    child->show();
    child->setWindowModified(true);
    EXPECT_TRUE(shown_title(host).contains(QStringLiteral("child.lmx*")));

    host->calls.clear();
    child->calls.clear();
    // The main window's title now shows the child's modified mark, yet save_modified() returns
    // true without a question, a save or a dialog.
    EXPECT_TRUE(host->save_modified(true));
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(host_test::file_dialogs().empty());

    // The child still answers for its changes, under its own name.
    host_test::push_answers({6});
    EXPECT_TRUE(child->save_modified(true));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].text, "Save changes to \"" + file.toStdString() + "\"?");
    EXPECT_EQ(child->calls, std::vector<std::string>{"save " + file.toStdString()});
    const QStringList about_title = warnings.containing(QStringLiteral("placeholder"));
    EXPECT_TRUE(about_title.isEmpty()) << about_title.join('\n').toStdString();

    // The main window deletes its MDI children with itself.
    frames.pop_back();
    // The child must be gone before the fixture clears its list, or its pointer would be left
    // dangling once the host had deleted its children. Sending the deferred deletes removes the
    // sub-window too while the host still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct SaveModifiedCase {
    const char* name;
    bool modified;
    bool has_file;
    // The argument of save_modified(): false saves without putting the question.
    bool ask;
    int answer;           // 0: none scripted
    bool dialog_accepts;  // file dialog result when one runs
    // False means the caller must not go on, because the user cancelled.
    bool result;
    bool saves;
    bool asks;
};

// In "yes without a file" answer 6 leads to the file dialog, which accepts, so the save goes to
// e.lmx and the result is true; when the dialog is cancelled nothing is saved and the result is
// false. Answer 7 leaves the changes unsaved and still returns true, as the caller may go on.
constexpr SaveModifiedCase kSaveModified[] = {
    {"unmodified", false, true, true, 0, false, true, false, false},
    {"yes with a file", true, true, true, 6, false, true, true, true},
    {"yes without a file", true, false, true, 6, true, true, true, true},
    {"yes, save as cancelled", true, false, true, 6, false, false, false, true},
    {"no", true, true, true, 7, false, true, false, true},
    {"cancel", true, true, true, 2, false, false, false, true},
    {"no question", true, true, false, 0, false, true, true, false},
};

TEST_F(QuiFrameTest, SaveModifiedAsksAndSaves)
{
    for (const auto& c : kSaveModified) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        RecordingFrame* frame = make_frame();
        const QString path = write_file(QStringLiteral("d.lmx"));
        const QString saved_as = dir.filePath(QStringLiteral("e.lmx"));
        if (c.has_file)
            frame->open_file(path);
        else
            frame->new_file();
        frame->setWindowModified(c.modified);
        if (c.answer != 0)
            host_test::push_answers({c.answer});
        if (!c.has_file)
            host_test::push_file_dialog_result(
                c.dialog_accepts ? std::vector<std::string>{saved_as.toStdString()}
                                 : std::vector<std::string>{});
        // Opening or creating the document may have logged entries of its own, which are dropped
        // so that what save_modified() does stands alone.
        frame->calls.clear();
        const QString name = c.has_file ? path : frame->get_document_title();
        EXPECT_FALSE(name.contains(QStringLiteral("[*]")));

        EXPECT_EQ(frame->save_modified(c.ask), c.result);

        const std::string expected_save = "save " + (c.has_file ? path : saved_as).toStdString();
        EXPECT_EQ(frame->calls,
                  c.saves ? std::vector<std::string>{expected_save} : std::vector<std::string>{});
        const auto& messages = host_test::messages();
        ASSERT_EQ(messages.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(messages[0].kind, "YNC");
            EXPECT_EQ(messages[0].text, "Save changes to \"" + name.toStdString() + "\"?");
        }
        EXPECT_TRUE(host_test::failures().empty());
        frames.clear();
    }
}

TEST_F(QuiFrameTest, OpenActionSkipsFilesOpenElsewhere)
{
    RecordingFrame* other = make_frame();
    RecordingFrame* frame = make_frame();
    const QString a = write_file(QStringLiteral("f.lmx"));
    const QString b = write_file(QStringLiteral("g.lmx"));
    ASSERT_TRUE(other->open_file(a));
    // The same file spelled with "/./" is still found, so paths are compared in a normalized form
    // and not as typed.
    EXPECT_TRUE(frame->find_open_file(dir.path() + QStringLiteral("/./f.lmx"), false));
    EXPECT_FALSE(frame->find_open_file(b, false));

    frame->calls.clear();
    // Both files are chosen at once. The first is open in the other frame and is skipped, so the
    // one open call is for g.lmx.
    host_test::push_file_dialog_result({a.toStdString(), b.toStdString()});
    frame->on_open_action();
    EXPECT_EQ(frame->calls, std::vector<std::string>{"open " + b.toStdString()});
    ASSERT_EQ(host_test::file_dialogs().size(), 1u);
    EXPECT_EQ(host_test::file_dialogs()[0].title, "Open File");
    // Depth 0 means that each wait cursor set during the open was taken back.
    EXPECT_EQ(host_test::wait_cursor_depth(), 0);
}

TEST_F(QuiFrameTest, OpenActionKeepsTheDocumentWhenSaveIsCancelled)
{
    RecordingFrame* frame = make_frame();
    frame->new_file();
    frame->setWindowModified(true);
    const QString a = write_file(QStringLiteral("h.lmx"));
    host_test::push_file_dialog_result({a.toStdString()});
    // Answer 2 cancels the question about the modified document, so neither a save nor an open is
    // logged although a file had been chosen.
    host_test::push_answers({2});
    frame->calls.clear();
    frame->on_open_action();
    EXPECT_TRUE(frame->calls.empty());
}

TEST_F(QuiFrameTest, FrameManagerListsFramesInOpeningOrder)
{
    QUI_FRAME_MGR* mgr = QUI_FRAME_MGR::get_frame_wnd_mgr();
    // Frames take themselves off the list when destroyed, so a list that is not empty here would
    // mean that a frame of an earlier test survived.
    ASSERT_TRUE(mgr->get_opened_frame_wnd_list().isEmpty());
    EXPECT_EQ(qui_get_main_frame_wnd(), nullptr);
    RecordingFrame* first = make_frame();
    RecordingFrame* host = make_frame(qui_get_host_frame_info());
    RecordingFrame* third = make_frame();
    EXPECT_EQ(mgr->get_opened_frame_wnd_list(), (QList<QUI_FRAME_WND*>{first, host, third}));
    // Filtering by class id leaves out the host frame and keeps the order of the rest.
    EXPECT_EQ(mgr->get_opened_frame_wnd_list(AFC_CLSID_SED_DEFAULT_DOC),
              (QList<QUI_FRAME_WND*>{first, third}));
    EXPECT_TRUE(first->is_main_window());
    EXPECT_FALSE(third->is_main_window());
    ASSERT_NE(qui_get_app(), nullptr);
    EXPECT_EQ(qui_get_app()->get_top_widget(), first);
    EXPECT_EQ(qui_get_app()->get_frame_wnd_mgr(), mgr);
    // Closing the oldest frame passes the main window role to the next in opening order, here the
    // host.
    frames.erase(frames.begin());
    EXPECT_EQ(mgr->get_opened_frame_wnd_list(), (QList<QUI_FRAME_WND*>{host, third}));
    EXPECT_TRUE(host->is_main_window());
}

TEST_F(QuiFrameTest, MainEditorFrameIsTheEditorFrameActivatedLast)
{
    EXPECT_EQ(qui_get_main_frame_wnd(), nullptr);
    RecordingFrame* host = make_frame(qui_get_host_frame_info());
    EXPECT_EQ(qui_get_main_frame_wnd(), nullptr);  // the host's own window is no editor
    RecordingFrame* first = make_frame();
    RecordingFrame* second = make_frame();
    EXPECT_EQ(qui_get_main_frame_wnd(), second);  // a frame just opened counts as activated
    // Two notions of main differ here: the top widget is the frame opened first, the main editor
    // frame the editor activated last.
    EXPECT_EQ(qui_get_app()->get_top_widget(), host);

    first->show();
    first->activateWindow();
    // Activation is reported by the window system after the call returns, so the test polls for it
    // up to the safety timeout.
    QTRY_VERIFY_WITH_TIMEOUT(first->isActiveWindow(), SAFETY_TIMEOUT_MS);
    EXPECT_EQ(qui_get_main_frame_wnd(), first);
    host->show();
    host->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(host->isActiveWindow(), SAFETY_TIMEOUT_MS);
    EXPECT_EQ(qui_get_main_frame_wnd(), first);

    frames.erase(frames.begin() + 1);  // first
    // The choice falls back to the remaining editor when the one activated last closes.
    EXPECT_EQ(qui_get_main_frame_wnd(), second);
    frames.erase(frames.begin() + 1);  // second
    EXPECT_EQ(qui_get_main_frame_wnd(), nullptr);
}

TEST_F(QuiFrameTest, MainEditorFrameFollowsTheActiveSubWindowOfTheMdiArea)
{
    RecordingFrame* host = make_frame(qui_get_host_frame_info());
    QMdiArea* area = host->create_mdi_area();
    RecordingFrame* first = make_frame();
    RecordingFrame* second = make_frame();
    host->show();
    ASSERT_EQ(area->subWindowList().size(), 2);
    // Sub-windows are listed in the order of creation, so index 0 holds first and index 1 holds
    // second.
    area->setActiveSubWindow(area->subWindowList().at(0));
    EXPECT_EQ(qui_get_main_frame_wnd(), first);
    area->setActiveSubWindow(area->subWindowList().at(1));
    EXPECT_EQ(qui_get_main_frame_wnd(), second);
    // The documents close before the window that holds them.
    frames.pop_back();
    frames.pop_back();
    EXPECT_EQ(qui_get_main_frame_wnd(), nullptr);
}

TEST_F(QuiFrameTest, MdiChildrenAttachAndDetach)
{
    RecordingFrame* host = make_frame(qui_get_host_frame_info());
    QMdiArea* area = host->create_mdi_area();
    RecordingFrame* child = make_frame();
    EXPECT_TRUE(child->is_attached());
    EXPECT_FALSE(child->is_main_window());
    EXPECT_TRUE(child->main_wnd_has_mdi_area());
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().first()->widget(), child);
    // The main frame's keys serve its children.
    EXPECT_TRUE(child->get_edit_actions().first()->shortcut().isEmpty());
    EXPECT_FALSE(host->get_edit_actions().first()->shortcut().isEmpty());

    child->detach_window();
    // The sub-window left behind is removed by a deferred delete, which has to be sent before the
    // area's list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(child->is_attached());
    EXPECT_TRUE(child->isWindow());
    EXPECT_TRUE(area->subWindowList().isEmpty());

    child->attach_window();
    EXPECT_TRUE(child->is_attached());
    ASSERT_EQ(area->subWindowList().size(), 1);

    // Closing the document takes its sub-window along.
    frames.pop_back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(QuiFrameTest, MainWindowCommandsServeTheCurrentDocumentFrame)
{
    RecordingFrame* host = make_frame(qui_get_host_frame_info());
    host->create_mdi_area();
    RecordingFrame* child = make_frame();
    for (const auto& c : kEditCommands) {
        SCOPED_TRACE(c.call);
        host->calls.clear();
        child->calls.clear();
        // The action belongs to the host, but the current document frame's handler runs; the
        // host's own list staying empty rules out a second run.
        host->get_edit_actions().at(c.index)->trigger();
        EXPECT_TRUE(host->calls.empty());
        EXPECT_EQ(child->calls, std::vector<std::string>{c.call});
    }

    // The child's focused view still runs the command alone.
    child->calls.clear();
    QAction view_slot;
    QSignalSpy spy(&view_slot, &QAction::triggered);
    // The receiver hangs on the child's action, yet triggering the host's action reaches it: the
    // command travels through the child's action and obeys the same rule of one receiver.
    QObject::connect(child->get_edit_actions().at(0), &QAction::triggered, &view_slot, &QAction::trigger);
    host->get_edit_actions().at(0)->trigger();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(child->calls.empty());

    // File > Save saves the child's document.
    const QString file = dir.filePath("child.lmx");
    ASSERT_TRUE(child->save_file(file));
    child->calls.clear();
    host->get_named_action("AFCQ_SAVE_ACTION")->trigger();
    EXPECT_EQ(child->calls, std::vector<std::string>{"save " + file.toStdString()});
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(host->get_file_path().isEmpty());

    // Without a document frame the main window's commands are its own.
    frames.pop_back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host->calls.clear();
    host->get_edit_actions().at(0)->trigger();
    EXPECT_EQ(host->calls, std::vector<std::string>{"undo"});
}

TEST_F(QuiFrameTest, MessageWindowToggles)
{
    RecordingFrame* frame = make_frame();
    QDockWidget* dock = frame->get_message_window();
    ASSERT_NE(dock, nullptr);
    // isHidden() reflects the explicit hide state, so it works although the frame itself is never
    // shown; isVisible() would stay false.
    EXPECT_TRUE(dock->isHidden());
    frame->on_message_window_action();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_TRUE(frame->get_menu_record().message_window_action->isChecked());
    frame->on_message_window_action();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(frame->get_menu_record().message_window_action->isChecked());
}

TEST_F(QuiFrameTest, PrinterWritesPdfToTemporaryFileInTestMode)
{
    RecordingFrame* frame = make_frame();
    QPrinter* printer = frame->get_printer();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_FALSE(printer->outputFileName().isEmpty());
    // A second call returns the same printer, while another frame gets its own file, so two frames
    // printing in test mode do not overwrite each other.
    EXPECT_EQ(frame->get_printer(), printer);
    EXPECT_NE(make_frame()->get_printer()->outputFileName(), printer->outputFileName());
}

TEST_F(QuiFrameTest, PreferenceNotificationReachesEveryFrame)
{
    RecordingFrame* a = make_frame();
    RecordingFrame* b = make_frame();
    ntfq_broadcast(ntfq_get_message(QUI_NTFQ_PRDQ_UPDATED));
    EXPECT_EQ(a->calls, std::vector<std::string>{"prdq updated"});
    EXPECT_EQ(b->calls, std::vector<std::string>{"prdq updated"});
    // A different notification leaves the count at 1, so the handler is tied to the preference
    // message.
    ntfq_broadcast(ntfq_get_message(QUI_NTFQ_POST_NOTIFY_FLOW_FINISH));
    EXPECT_EQ(a->calls.size(), 1u);
}

// A frame registers its Tools > Options pages by hand; the frame owns them from then on.
class PagedFrame : public QUI_FRAME_WND {
public:
    PagedFrame() : QUI_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL)
    {
        auto* page = new AFCQ_PAGE_INFO(48);
        page->add_child(new AFCQ_PAGE_INFO(49));
        // This page is handed a pointer to the shared colour list, while the page before it gets
        // none and reports null. The frame frees the pages, not the list.
        page->add_child(new AFCQ_PAGE_INFO(50, &s_colors));
        m_options_page_id = 48;
        m_options_page_list.append(page);
    }
    // Static, so it outlives the frames whose pages point to it.
    static QList<PRDQ_COLOR> s_colors;
};
QList<PRDQ_COLOR> PagedFrame::s_colors = {PRDQ_COLOR(QStringLiteral("Background"), 285)};

TEST_F(QuiFrameTest, OptionsPagesBelongToTheFrame)
{
    {
        PagedFrame frame;
        EXPECT_EQ(frame.get_options_page_id(), 48);
        ASSERT_EQ(frame.get_options_pages().size(), 1);
        const AFCQ_PAGE_INFO* page = frame.get_options_pages().first();
        ASSERT_EQ(page->get_children().size(), 2);
        EXPECT_EQ(page->get_children()[1]->get_color_list(), &PagedFrame::s_colors);
        EXPECT_EQ(page->get_children()[0]->get_color_list(), nullptr);
    }
    // The shared list outlives its pages (and LeakSanitizer sees the pages go).
    EXPECT_EQ(PagedFrame::s_colors.size(), 1);
}

TEST_F(QuiFrameTest, ProjectUiManagerCanBeNulledByTests)
{
    ASSERT_NE(QUI_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
    EXPECT_FALSE(QUI_PRJ_UI_MGR::get_prj_ui_mgr()->project_is_open());
    // The null stays in force until reset(), which brings the manager back.
    host_test::null_prj_ui_mgr(true);
    EXPECT_EQ(QUI_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
    host_test::reset();
    EXPECT_NE(QUI_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
    // Without a project no flow can start.
    RecordingFrame* frame = make_frame();
    // start_flow() refuses on its own as well, even if the caller did not ask can_start_flow()
    // first.
    EXPECT_FALSE(frame->can_start_flow());
    EXPECT_FALSE(frame->start_flow(12, QString(), true, false, true));
}

}  // namespace
