// Frame construction: menus, actions, toolbars, options pages and the window keys.

#include "frame_fixture.h"

#include "acf_assignment.h"
#include "afcq_action.h"
#include "modal_dialog.h"
#include "ruru_export_dlg.h"
#include "ruru_instance_widget.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_enum.h"
#include "ruru_object.h"
#include "ruru_property_dlg.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_view.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>

namespace {

// Qt's count of the connections to a signal is protected; its member pointer, taken through a
// class that makes it public, serves any object.
struct RECEIVER_COUNT : QObject {
    using QObject::receivers;
};
int receivers(const QObject* object, const char* signal)
{
    int (QObject::*count)(const char*) const = &RECEIVER_COUNT::receivers;
    return (object->*count)(signal);
}

// Whether choosing the entry reaches a handler: a connection to its triggered or toggled
// signal besides those of the menus and tool buttons that show it and of its group, or a
// handler of its group's choice.
bool is_handled(QAction* action)
{
    int shown_in = 0;
    for (QObject* holder : action->associatedObjects())
        if (qobject_cast<QMenu*>(holder) != nullptr || qobject_cast<QToolButton*>(holder) != nullptr)
            ++shown_in;
    int handlers = receivers(action, SIGNAL(triggered(bool))) - shown_in + receivers(action, SIGNAL(toggled(bool)));
    if (QActionGroup* group = action->actionGroup())
        handlers += receivers(group, SIGNAL(triggered(QAction*))) - 1;
    return handlers > 0;
}

// The entries a user can choose in a window's menus (each opened as a user opens it, its
// submenus too) and on its toolbars that nothing handles, by their place, one a line. The
// toolbars are read first, as the window shows them before any menu was opened; a list on a
// toolbar that has nothing to choose counts as an entry that does nothing.
std::string unhandled_entries(QMainWindow* window)
{
    QStringList found;
    QStringList on_toolbars;
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            const QString place = QStringLiteral("toolbar ") + bar->windowTitle() + QStringLiteral(" > ");
            if (auto* widget = qobject_cast<QWidgetAction*>(action)) {
                auto* list = qobject_cast<QComboBox*>(bar->widgetForAction(widget));
                if (list != nullptr && list->count() == 0)
                    on_toolbars << place + list->objectName() + QStringLiteral(" (empty)");
            } else if (!is_handled(action)) {
                on_toolbars << place + plain(action->text());
            }
        }
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& place) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            const QString name = place + QStringLiteral(" > ") + plain(action->text());
            if (action->menu() != nullptr)
                walk(action->menu(), name);
            else if (!is_handled(action))
                found << name;
        }
    };
    for (QAction* top : window->menuBar()->actions())
        if (top->isVisible() && top->menu() != nullptr)
            walk(top->menu(), plain(top->text()));
    return (found + on_toolbars).join(QLatin1Char('\n')).toStdString();
}

// The buttons a dialog shows in its button boxes, by their text, sorted.
std::string shown_buttons(QDialog* dialog)
{
    QStringList shown;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (button->isVisibleTo(dialog))
                shown << button->text().remove(QLatin1Char('&'));
    shown.sort();
    return shown.join(QStringLiteral(", ")).toStdString();
}

// The enabled state of Cut, Copy and Paste (host Edit entries 2 to 4) and of Print Preview and
// Print (File entries 21 and 22) of a window, one a line.
std::string document_entry_states(QUI_FRAME_WND* frame)
{
    QStringList states;
    QList<QAction*> entries = frame->get_edit_actions().mid(2, 3);
    entries << frame->get_file_actions().value(21) << frame->get_file_actions().value(22);
    for (QAction* action : entries)
        states << action->text().remove(QLatin1Char('&'))
                      + (action->isVisible() && action->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" off"));
    return states.join(QLatin1Char('\n')).toStdString();
}

// A copy of the shipped example, with its design, in the test's folder.
QString example_copy(const QString& folder)
{
    EXPECT_TRUE(host_test::load_design_file(RURU_SOURCE_DIR "/examples/demo.bdsn")) << host_test::design_error();
    const QString file = folder + QStringLiteral("/demo.lmx");
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"), file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

class FrameMenusTest : public FrameFixture {
protected:
    const QUI_MENU_RECORD& menus() const { return m_frame->get_menu_record(); }
    QAction* action(int id) const { return manager()->get_action(id); }
    static bool in_menu_bar(QMainWindow* frame, QMenu* menu)
    {
        return frame->menuBar()->actions().contains(menu->menuAction());
    }
    static QStringList toolbar_names(QToolBar* toolbar)
    {
        QStringList names;
        for (QAction* a : toolbar->actions())
            names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        return names;
    }
};

TEST_F(FrameMenusTest, StandAloneFrameIsCutDownToTheEditor)
{
    ASSERT_TRUE(m_frame->is_main_window());
    QUI_QMENU* file = menus().file_menu;
    // The project's user interface is gone.
    for (QUI_MENU_ENTRY_ENUM role : {QUI_FILE_NEW, QUI_FILE_NEW_PROJECT, QUI_FILE_EXPORT_PROJECT})
        EXPECT_FALSE(file->actions().contains(file->get_entry(role))) << role;
    EXPECT_FALSE(file->actions().contains(menus().create_update_menu->menuAction()));
    EXPECT_FALSE(file->actions().contains(menus().recent_project_menu->menuAction()));
    EXPECT_TRUE(file->get_entry(QUI_FILE_SAVE)->isEnabled());
    for (QMenu* menu : {static_cast<QMenu*>(menus().project_menu), static_cast<QMenu*>(menus().assignment_menu),
                        static_cast<QMenu*>(menus().window_menu)})
        EXPECT_FALSE(in_menu_bar(m_frame.get(), menu)) << menu->title().toStdString();
    EXPECT_FALSE(menus().help_menu->actions().contains(menus().help_menu->get_entry(QUI_HELP_PROJECT_HELP)));

    // Processing keeps Run only.
    EXPECT_EQ(menus().processing_menu->actions(), QList<QAction*>{action(22)});

    // View: no submenu; Messages right before Fit in Window, a separator between them.
    const QList<QAction*> view = menus().view_menu->actions();
    for (QAction* a : view)
        EXPECT_EQ(a->menu(), nullptr) << a->text().toStdString();
    const int fit = view.indexOf(action(619));
    ASSERT_GE(fit, 2);
    EXPECT_EQ(view.at(fit - 2), menus().message_window_action);
    EXPECT_TRUE(view.at(fit - 1)->isSeparator());

    // Tools keeps its three designated entries.
    QList<QAction*> kept;
    for (QUI_MENU_ENTRY_ENUM role : {QUI_TOOLS_NODE_FINDER, QUI_TOOLS_TCL_SCRIPTS, QUI_TOOLS_OPTIONS})
        kept << menus().tools_menu->get_entry(role);
    EXPECT_EQ(menus().tools_menu->actions(), kept);

    // Toolbars.
    EXPECT_EQ(m_frame->get_toolbar("Standard"), nullptr);
    EXPECT_EQ(m_frame->get_toolbar("Applications"), nullptr);
    EXPECT_EQ(m_frame->get_toolbar("Processing"), nullptr);
    EXPECT_TRUE(m_frame->get_combo_box_list().isEmpty());
    ASSERT_NE(m_frame->get_toolbar("File"), nullptr);
    EXPECT_EQ(toolbar_names(m_frame->get_toolbar("File")),
              (QStringList{"AFCQ_OPEN_ACTION", "AFCQ_SAVE_ACTION", "|", "AFCQ_PRINT_ACTION", "|",
                           "AFCQ_UNDO_ACTION", "AFCQ_REDO_ACTION"}));
    EXPECT_EQ(toolbar_names(m_frame->get_toolbar("Utility Windows")), QStringList{"AFCQ_MSWQ_ACTION"});
    // The Messages window was opened once.
    EXPECT_TRUE(m_frame->get_message_window()->isVisibleTo(m_frame.get()));
}

TEST_F(FrameMenusTest, ExportFollowsTheEntryAfterSaveBehindASeparator)
{
    const QList<QAction*> file = menus().file_menu->actions();
    const int save_as = file.indexOf(menus().file_menu->get_entry(QUI_FILE_SAVE_AS));
    ASSERT_GE(save_as, 0);
    ASSERT_LT(save_as + 2, file.size());
    EXPECT_TRUE(file.at(save_as + 1)->isSeparator());
    EXPECT_EQ(file.at(save_as + 2), action(144));
    EXPECT_FALSE(action(144)->isEnabled());
}

TEST_F(FrameMenusTest, EditMenuOrderAndHostEntries)
{
    QUI_QMENU* edit = menus().edit_menu;
    EXPECT_TRUE(edit->menuAction()->isVisible());
    // The host's own entries are what the manager hands out for their ids.
    const QList<QAction*>& host = m_frame->get_edit_actions();
    EXPECT_EQ(action(585), host.at(0));
    EXPECT_EQ(action(69), host.at(3));
    EXPECT_EQ(action(205), host.at(10));
    for (int id : {205, 410}) {
        EXPECT_FALSE(action(id)->isVisible()) << id;
        EXPECT_FALSE(action(id)->isEnabled()) << id;
    }
    // The editor's entries with their separators ("|") and submenus ("<title>").
    const QList<QAction*> entries = edit->actions();
    QStringList expected;
    for (const char* e : {"304", "305", "306", "|", "<Add Nodes with Plug-In>", "283", "312", "|", "284",
                          "313", "|", "232", "233", "237", "|", "236", "234", "235", "|", "315", "302", "|",
                          "307", "329", "314", "|", "301", "300", "|", "328", "327", "|", "317", "316", "|",
                          "319", "318", "|", "<Bus &Bit Order>", "<Bus Displa&y Format>", "|", "310",
                          "111", "108", "|", "<Loc&k Mode>"})
        expected << QString::fromLatin1(e);
    QStringList actual;
    for (int i = entries.indexOf(action(304)); i >= 0 && i < entries.size(); ++i) {
        QAction* a = entries.at(i);
        if (a->isSeparator()) {
            actual << QStringLiteral("|");
        } else if (a->menu() != nullptr) {
            actual << QStringLiteral("<%1>").arg(a->menu()->title());
        } else {
            QString id = QStringLiteral("?");
            for (int candidate : {304, 305, 306, 283, 312, 284, 313, 232, 233, 237, 236, 234, 235, 315,
                                  302, 307, 329, 314, 301, 300, 328, 327, 317, 316, 319, 318, 310, 111, 108})
                if (action(candidate) == a)
                    id = QString::number(candidate);
            actual << id;
        }
    }
    EXPECT_EQ(actual, expected);

    // Bit order: an exclusive group of 311 then 309. Lock mode: 257 and 258, never enabled.
    QMenu* bit_order = nullptr;
    QMenu* lock_mode = nullptr;
    for (QAction* a : entries) {
        if (a->menu() != nullptr && a->menu()->title() == QLatin1String("Bus &Bit Order"))
            bit_order = a->menu();
        if (a->menu() != nullptr && a->menu()->title() == QLatin1String("Loc&k Mode"))
            lock_mode = a->menu();
    }
    ASSERT_NE(bit_order, nullptr);
    ASSERT_NE(lock_mode, nullptr);
    EXPECT_EQ(bit_order->actions(), (QList<QAction*>{action(311), action(309)}));
    ASSERT_NE(action(311)->actionGroup(), nullptr);
    EXPECT_TRUE(action(311)->actionGroup()->isExclusive());
    EXPECT_EQ(lock_mode->actions(), (QList<QAction*>{action(257), action(258)}));
    emit edit->aboutToShow();
    EXPECT_FALSE(action(257)->isEnabled());
    EXPECT_FALSE(action(258)->isEnabled());
}

TEST_F(FrameMenusTest, PaneTogglesFollowTheViewEntriesInBuildOrder)
{
    open(write_setup("one.lmx", instance("lumi_0")));
    const QList<QAction*> view = menus().view_menu->actions();
    const int center = view.indexOf(action(599));
    ASSERT_GE(center, 0);
    ASSERT_TRUE(view.at(center + 1)->isSeparator());
    // The top row first, then the Setup page's form, the hierarchy display and the data log.
    EXPECT_EQ(view.mid(center + 2),
              (QList<QAction*>{action(592), action(593), action(596), action(591), action(589)}));
    for (QAction* toggle : view.mid(center + 2))
        EXPECT_TRUE(toggle->isChecked() && toggle->isEnabled()) << toggle->text().toStdString();
}

TEST_F(FrameMenusTest, BusDisplayFormatMenuIsBuiltOnce)
{
    QMenu* menu = m_frame->get_bus_display_format_menu();
    EXPECT_EQ(m_frame->get_bus_display_format_menu(), menu);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 13);
    struct Row { int id; int type; };
    const Row rows[] = {{290, 5}, {298, 4}, {297, 2}, {296, 3}, {293, 6}, {289, 1}, {287, 7},
                        {0, 0},   {288, 8}, {291, 9}, {0, 0},   {294, 10}, {295, 11}};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        if (rows[i].id == 0) {
            EXPECT_TRUE(entries.at(i)->isSeparator());
            continue;
        }
        EXPECT_EQ(entries.at(i), action(rows[i].id));
        EXPECT_EQ(entries.at(i)->data().toInt(), rows[i].type);
    }
    ASSERT_NE(action(290)->actionGroup(), nullptr);
    EXPECT_TRUE(action(290)->actionGroup()->isExclusive());
    EXPECT_EQ(action(295)->actionGroup(), action(290)->actionGroup());
}

TEST_F(FrameMenusTest, PluginMenuCarriesItsActionGroup)
{
    QMenu* menu = m_frame->get_plugin_menu();
    EXPECT_EQ(m_frame->get_plugin_menu(), menu);
    EXPECT_EQ(menu->title(), "Add Nodes with Plug-In");
    EXPECT_TRUE(menu->actions().isEmpty());
    const QVariant group = menu->property("action group");
    EXPECT_STREQ(group.typeName(), "QActionGroup*");
    EXPECT_NE(group.value<QActionGroup*>(), nullptr);
}

TEST_F(FrameMenusTest, OptionsPagesShareOneColourAndOneFontList)
{
    RURU_FRAME_WND second(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    for (QUI_FRAME_WND* frame : {static_cast<QUI_FRAME_WND*>(m_frame.get()), static_cast<QUI_FRAME_WND*>(&second)}) {
        EXPECT_EQ(frame->get_options_page_id(), 48);
        ASSERT_EQ(frame->get_options_pages().size(), 1);
        const AFCQ_PAGE_INFO* page = frame->get_options_pages().first();
        EXPECT_EQ(page->get_page_id(), 48);
        QList<int> ids;
        for (const AFCQ_PAGE_INFO* child : page->get_children())
            ids << child->get_page_id();
        EXPECT_EQ(ids, (QList<int>{49, 50, 51, 52}));
        EXPECT_EQ(page->get_children().at(1)->get_color_list(), &RURU_FRAME_WND::get_color_list());
        EXPECT_EQ(page->get_children().at(2)->get_font_list(), &RURU_FRAME_WND::get_font_list());
    }
    // Built once, not extended by the second frame.
    const QList<PRDQ_COLOR>& colors = RURU_FRAME_WND::get_color_list();
    const QList<PRDQ_FONT>& fonts = RURU_FRAME_WND::get_font_list();
    ASSERT_EQ(colors.size(), 18);
    ASSERT_EQ(fonts.size(), 12);
    EXPECT_EQ(colors.at(0).m_text, "Selection highlight");
    EXPECT_EQ(colors.at(0).m_id, 284);
    EXPECT_EQ(colors.at(5).m_text, "Column header text");
    EXPECT_EQ(colors.at(17).m_id, 301);
    EXPECT_EQ(fonts.at(1).m_text, "Column headers");
    EXPECT_EQ(fonts.at(7).m_text, "Master time bar sample number");
    EXPECT_EQ(fonts.at(11).m_id, 64);
}

TEST_F(FrameMenusTest, ChildFrameKeepsTheHostMenusAndServesTheMainWindowMenus)
{
    RURU_FRAME_WND child(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    ASSERT_FALSE(child.is_main_window());
    RURU_TX_MANAGER* child_manager = child.get_tx_manager();
    const QUI_MENU_RECORD& child_menus = child.get_menu_record();
    EXPECT_EQ(child_menus.processing_menu->actions().mid(child_menus.processing_menu->actions().size() - 4),
              (QList<QAction*>{child_manager->get_action(22), child_manager->get_action(19),
                               child_manager->get_action(23), child_manager->get_action(21)}));
    EXPECT_TRUE(child.menuBar()->actions().contains(child_menus.project_menu->menuAction()));
    EXPECT_TRUE(child_menus.project_menu->get_entry(QUI_PROJECT_ADD_CURRENT_FILE)->isVisible());
    // The main window has no area of documents: the child has nothing to leave or go back to.
    EXPECT_FALSE(child_menus.window_menu->get_entry(QUI_WINDOW_DETACH)->isEnabled());
    EXPECT_FALSE(child_menus.window_menu->get_entry(QUI_WINDOW_ATTACH)->isEnabled());
    // Every Edit entry was shown, Go To and Replace hidden again.
    EXPECT_TRUE(child_manager->get_action(69)->isVisible());
    EXPECT_FALSE(child_manager->get_action(205)->isVisible());
    EXPECT_FALSE(child_manager->get_action(410)->isVisible());

    // Opening the main window's Edit menu runs the child's enabler too: its Copy hides.
    emit menus().edit_menu->aboutToShow();
    EXPECT_FALSE(child_manager->get_action(69)->isVisible());
}

struct CategoryCase {
    bool standalone;
    const char* first;
    bool utility_windows;
};

TEST_F(FrameMenusTest, ToolbarCategoriesByFrameKind)
{
    RURU_FRAME_WND child(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    const CategoryCase cases[] = {{true, "AFCQ_OPEN_ACTION", true}, {false, "AFCQ_NEW_ACTION", false}};
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.first);
        RURU_FRAME_WND* frame = c.standalone ? m_frame.get() : &child;
        const QMap<QString, QStringList> categories = frame->get_toolbar_categories();
        EXPECT_EQ(categories.value("File"),
                  QStringList{c.first} + m_frame->get_toolbar_category("File_short"));
        EXPECT_EQ(categories.contains("Utility Windows"), c.utility_windows);
        EXPECT_FALSE(categories.contains("Attached/Detached"));  // no MDI main window here
        EXPECT_EQ(categories.value("Edit"),
                  (QStringList{"AFCQ_UNDO_ACTION", "AFCQ_REDO_ACTION", "AFCQ_DELETE_ACTION",
                               "AFCQ_FIND_ACTION", "AFCQ_FIND_NEXT_ACTION"}));
    }
    EXPECT_EQ(m_frame->get_predefined_toolbar_buttons("Applications"), QStringList{"AFCQ_BRIMLOW_HELP_ACTION"});
    EXPECT_EQ(m_frame->get_predefined_toolbar_buttons("Processing"),
              m_frame->QUI_FRAME_WND::get_predefined_toolbar_buttons("Processing"));
}

TEST(FrameWindowKeysTest, DetachingGivesTheStandardKeysAndAttachingTakesThemBack)
{
    host_test::reset();
    // A host main window with an MDI area, so that editor frames open inside it.
    QUI_FRAME_WND host(qui_get_host_frame_info(), QUI_FW_NORMAL);
    host.create_mdi_area();
    {
        RURU_FRAME_WND editor(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        ASSERT_TRUE(editor.is_attached());
        EXPECT_TRUE(editor.get_toolbar_categories().contains("Attached/Detached"));
        const QList<QAction*>& edit = editor.get_edit_actions();
        QAction* undo = edit.at(0);
        QAction* find_next = edit.at(8);
        QAction* save = editor.get_named_action("AFCQ_SAVE_ACTION");
        EXPECT_TRUE(undo->shortcut().isEmpty());

        editor.detach_window();
        EXPECT_FALSE(editor.is_attached());
        EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
        EXPECT_EQ(find_next->shortcut(), afcq_get_custom_shortcut(168));
        EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));

        editor.attach_window();
        EXPECT_TRUE(editor.is_attached());
        for (QAction* a : {undo, find_next, save})
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& f : host_test::failures())
        ADD_FAILURE() << f;
}

// Every entry shown enabled does what it names: the stand-alone window on the example, with
// its Data tab shown.
TEST_F(FrameMenusTest, EveryEnabledEntryOfTheWindowIsHandled)
{
    // The design outlives the test's reset: later tests of the process expect no project.
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    open(example_copy(m_dir.path()));
    m_frame->resize(1200, 800);
    m_frame->show();
    process();
    EXPECT_EQ(unhandled_entries(m_frame.get()), "");
    // The walk finds an entry that nothing handles, in a menu and on a toolbar.
    QAction* orphan = menus().help_menu->addAction(QStringLiteral("&Orphan"));
    m_frame->get_toolbar(QStringLiteral("File"))->addAction(orphan);
    EXPECT_EQ(unhandled_entries(m_frame.get()), "Help > Orphan\ntoolbar File > Orphan");
    delete orphan;
}

class EmbeddedMenusTest : public EditorFixture {};

// The same inside the host's main window, for both windows: the host's and the editor's.
TEST_F(EmbeddedMenusTest, EveryEnabledEntryOfBothWindowsIsHandled)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    auto host = std::make_unique<QUI_FRAME_WND>(qui_get_host_frame_info(), QUI_FW_NORMAL);
    host->create_mdi_area();
    host->resize(1280, 860);
    const auto closer = qScopeGuard([this] { close_frame(); });
    open_frame();
    ASSERT_TRUE(m_frame->is_attached());
    ASSERT_TRUE(m_frame->open_file(example_copy(m_dir.path())));
    host->show();
    process();
    EXPECT_EQ(unhandled_entries(host.get()), "");
    EXPECT_EQ(unhandled_entries(m_frame.get()), "");
}

// The host has no help pages: the editor's dialogs show no Help button, only buttons that act.
TEST_F(FrameMenusTest, DialogsShowNoHelpButton)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    open(example_copy(m_dir.path()));
    RURU_OBJECT object(RURU_OBJECT::normal_marker(), QPoint(), nullptr);
    object.set_type(RURU_OBJECT::RURU_NODE_OBJECT);
    QList<RURU_OBJECT*> objects{&object};
    SDR_DATA_MNEMONICS* mnemonics = manager()->get_tx_session()->get_data_session()->get_mnemonics();
    RURU_FRAME_WND* frame = m_frame.get();
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
    };
    const Case cases[] = {
        {"Export", [&] { return new RURU_EXPORT_DLG(nullptr, frame, frame); }},
        {"Object Properties",
         [&] {
             return new RURU_OBJECT_PROPERTIES_DLG(frame, &objects, mnemonics, RURU_OBJECT::RURU_UNKNOWN_OBJECT, false,
                                                   RURU_LOCK_MODE_ALLOW_ALL, false);
         }},
        {"Mnemonic Table Setup", [&] { return new RURU_MNEMONIC_DLG(frame, frame); }},
        {"Recreate State Machine Mnemonics", [&] { return new RURU_STATE_MACHINE_DLG(frame, true, frame); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make());
        dialog->show();
        process();
        EXPECT_EQ(shown_buttons(dialog.get()), "Cancel, OK");
    }
    // As a user opens one: Edit > Mnemonic Table Setup, which the focused node list runs.
    m_frame->show();
    m_frame->activateWindow();
    process();
    emit menus().edit_menu->aboutToShow();
    process();
    ASSERT_TRUE(action(310)->isEnabled());
    std::string shown;
    EXPECT_TRUE(run_modal_dialog<RURU_MNEMONIC_DLG>([&] { action(310)->trigger(); },
                                                    [&](RURU_MNEMONIC_DLG* dialog) { shown = shown_buttons(dialog); }));
    EXPECT_EQ(shown, "Cancel, OK");
}

// The "?" beside the overall status shows that status's own text, as a user reads it, not the
// key its message is filed under.
TEST_F(FrameMenusTest, StatusHelpShowsTheTextOfTheStatus)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    open(example_copy(m_dir.path()));
    m_frame->resize(1200, 800);
    m_frame->show();
    process();
    auto* pane = m_frame->findChild<RURU_INSTANCE_WIDGET*>();
    ASSERT_NE(pane, nullptr);
    const std::string status = pane->get_status_line()->text().toStdString();
    ASSERT_EQ(status, "Invalid JTAG configuration");
    // The header's one plain tool button: the others carry an action or are the close button.
    QToolButton* help = nullptr;
    for (QToolButton* button : pane->findChildren<QToolButton*>())
        if (button->defaultAction() == nullptr && !button->autoRaise())
            help = button;
    ASSERT_NE(help, nullptr);
    QTest::mousePress(help, Qt::LeftButton);
    QTest::mouseRelease(help, Qt::LeftButton);
    ASSERT_FALSE(host_test::messages().empty());
    EXPECT_EQ(host_test::messages().back().id, "EHOST_HELP");
    EXPECT_EQ(host_test::messages().back().text, status);
}

// Inside the host's main window, from the start and before any menu was opened: Cut, Copy and
// Paste serve the canvas only and are off elsewhere, and the main window's Print Preview and
// Print are the document's, off while it has no data to print. On both windows.
TEST_F(EmbeddedMenusTest, EntriesShowWhatTheyWouldDoFromTheStart)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    auto host = std::make_unique<QUI_FRAME_WND>(qui_get_host_frame_info(), QUI_FW_NORMAL);
    host->create_mdi_area();
    host->resize(1280, 860);
    const auto closer = qScopeGuard([this] { close_frame(); });
    open_frame();
    ASSERT_TRUE(m_frame->open_file(example_copy(m_dir.path())));
    host->show();
    process();
    const std::string off = "Cut off\nCopy off\nPaste off\nPrint Preview off\nPrint... off";
    EXPECT_EQ(document_entry_states(m_frame.get()), off);
    EXPECT_EQ(document_entry_states(host.get()), off);
    // The node list takes the focus, as a click into it gives it: still nothing to cut or print.
    m_frame->get_layout_widget()->get_view()->setFocus(Qt::MouseFocusReason);
    process();
    EXPECT_EQ(document_entry_states(m_frame.get()), off);
    EXPECT_EQ(document_entry_states(host.get()), off);
}

// Window > Detach Window while the editor is inside the main window, Attach Window while it is
// out; each does what it says.
TEST_F(EmbeddedMenusTest, DetachAndAttachAreOfferedWhereTheyApply)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    auto host = std::make_unique<QUI_FRAME_WND>(qui_get_host_frame_info(), QUI_FW_NORMAL);
    host->create_mdi_area();
    const auto closer = qScopeGuard([this] { close_frame(); });
    open_frame();
    ASSERT_TRUE(m_frame->open_file(example_copy(m_dir.path())));
    host->show();
    process();
    QAction* detach = m_frame->get_menu_record().window_menu->get_entry(QUI_WINDOW_DETACH);
    QAction* attach = m_frame->get_menu_record().window_menu->get_entry(QUI_WINDOW_ATTACH);
    const auto state = [&] {
        return std::string(m_frame->is_attached() ? "attached" : "detached") + (detach->isEnabled() ? ", Detach" : "")
               + (attach->isEnabled() ? ", Attach" : "");
    };
    EXPECT_EQ(state(), "attached, Detach");
    detach->trigger();
    process();
    EXPECT_EQ(state(), "detached, Attach");
    EXPECT_EQ(unhandled_entries(m_frame.get()), "");
    attach->trigger();
    process();
    EXPECT_EQ(state(), "attached, Detach");
}

// Inside the host's main window its Edit entries (menu, Standard toolbar, keys) serve the
// document: they show the document's state, also before the window was ever activated.
TEST_F(EmbeddedMenusTest, TheMainWindowsEditEntriesShowTheStateOfTheDocument)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    auto host = std::make_unique<QUI_FRAME_WND>(qui_get_host_frame_info(), QUI_FW_NORMAL);
    host->create_mdi_area();
    const auto closer = qScopeGuard([this] { close_frame(); });
    open_frame();
    ASSERT_TRUE(m_frame->open_file(example_copy(m_dir.path())));
    host->show();
    process();
    const auto states = [](QUI_FRAME_WND* frame) {
        QStringList states;
        for (QAction* action : frame->get_edit_actions())
            states << QStringLiteral("%1 %2 %3")
                          .arg(action->text(), action->isVisible() ? "shown" : "hidden",
                               action->isEnabled() ? "enabled" : "disabled");
        return states.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_FALSE(m_frame->get_edit_actions().at(0)->isEnabled());
    EXPECT_EQ(states(host.get()), states(m_frame.get()));
    // The main window's Edit menu opened: the document's enablers run, its state shows.
    emit host->get_menu_record().edit_menu->aboutToShow();
    EXPECT_EQ(states(host.get()), states(m_frame.get()));
}

// Project > Add Current File to Project names the document as the project's setup file, in the
// assignments a save that enables it writes.
TEST_F(EmbeddedMenusTest, AddCurrentFileToProjectNamesTheSetupInTheAssignments)
{
    const auto unload = qScopeGuard([] { host_test::unload_design(); });
    const QString design = path("demo.bdsn");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"), design));
    ASSERT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
    const QString file = path("demo.lmx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"), file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto host = std::make_unique<QUI_FRAME_WND>(qui_get_host_frame_info(), QUI_FW_NORMAL);
    host->create_mdi_area();
    const auto closer = qScopeGuard([this] { close_frame(); });
    open_frame();
    ASSERT_TRUE(m_frame->open_file(file));
    process();
    QAction* add = m_frame->get_menu_record().project_menu->get_entry(QUI_PROJECT_ADD_CURRENT_FILE);
    ASSERT_TRUE(add->isVisible() && add->isEnabled());
    add->trigger();
    process();
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    ASSERT_TRUE(acf->read_lock(true, true, true));
    const auto value = [acf](int type) {
        ACF_ASSIGNMENT* a = acf->get_global_assignment(type);
        return std::string(a != nullptr && a->get_value() != nullptr ? a->get_value() : "");
    };
    EXPECT_EQ(value(1181), "On");
    EXPECT_EQ(value(1179), "demo.lmx");
    EXPECT_EQ(value(56), "demo.lmx");
    acf->read_unlock();
    EXPECT_TRUE(QFile::exists(path("assignments.ini")));
    EXPECT_TRUE(host_test::messages().empty());
}

}  // namespace
