/*
 * Builds the editor's frame window, fills the host's menus, toolbars and options pages, and sends
 * commands on to the document manager or to the focused pane. The constructor makes the manager
 * first, then the menus, then the panes; the destructor closes the document, then deletes the
 * panes, then the manager, which the panes read. File commands go through the host's base class
 * and then the manager, with a way back if the second step fails. Menu enablers set the state of
 * shared actions, which the manager hands out by id. A stand-alone window gets the common menus
 * first and then loses the project parts.
 */
#include "ruru_frame_wnd.h"

#include "afcq_dialog.h"
#include "atcl_glue.h"
#include "fio_file.h"
#include "ruru_assert.h"
#include "ruru_export_dlg.h"
#include "ruru_layout_widget.h"
#include "ruru_object_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view.h"
#include "tst_test_mode.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>

namespace {

const char* const SOURCE = "rid/evur/ruru_frame_wnd";

// Pairs the label shown for a colour with its resource id; add_options_pages turns each row into a
// PRDQ_COLOR.
struct COLOR_ROW {
    const char* text;
    AFCQ_COLOR_RESOURCE id;
};
// The 18 ids run without a gap from 284 to 301, and the row order becomes the order of
// s_color_list.
constexpr COLOR_ROW COLOR_ROWS[] = {
    {"Selection highlight", 284},       {"Background", 285},
    {"Time bars", 286},                 {"Trigger position bar", 287},
    {"End of samples bar", 288},        {"Column header text", 289},
    {"Waveform grid lines", 290},       {"Data/Setup Window titles", 291},
    {"Pre-synthesis node names", 292},  {"Post-fitting node names", 293},
    {"Group names", 294},               {"Trigger mnemonics", 295},
    {"Data mnemonics", 296},            {"Sample numbers", 297},
    {"Segment numbers", 298},           {"High values", 299},
    {"Low values", 300},                {"Bus values", 301},
};

// The font counterpart of COLOR_ROW, turned into a PRDQ_FONT by add_options_pages.
struct FONT_ROW {
    const char* text;
    AFCQ_FONT_RESOURCE id;
};
// Twelve rows with the ids 53 to 64 in order; the row order becomes the order of s_font_list.
constexpr FONT_ROW FONT_ROWS[] = {
    {"Data/Setup Window titles", 53},        {"Column headers", 54},
    {"Pre-synthesis node names", 55},        {"Post-fitting node names", 56},
    {"Group names", 57},                     {"Trigger mnemonics", 58},
    {"Data mnemonics", 59},                  {"Master time bar sample number", 60},
    {"Sample numbers", 61},                  {"Master time bar segment numbers", 62},
    {"Segment numbers", 63},                 {"Bus values", 64},
};

// Built by the first frame of the process, shared by all later ones, gone at unload.
QList<PRDQ_COLOR> s_color_list;
// Options page 51 is given the address of this list, as page 50 is of the colour list, so both
// must outlive the frames and are kept at file level.
QList<PRDQ_FONT> s_font_list;

// The host's Edit entries by their position in get_edit_actions(), in the order they are
// handed to the manager.
struct EDIT_ENTRY {
    // The id under which the manager hands out the action once fill_edit_menu has registered it.
    AFCQ_ACTION_ENUM id;
    // An index into the host's list of Edit actions, not a place in the visible menu.
    int position;
};
// The positions must agree with those in set_standard_shortcuts: position 5 is id 113 here and
// gets the Delete key there, position 7 is id 167 and gets the Find key. Note that 69 sits at
// position 3 and 106 at position 2.
constexpr EDIT_ENTRY EDIT_ENTRIES[] = {
    {585, 0}, {396, 1}, {69, 3}, {106, 2}, {351, 4}, {113, 5},
    {442, 6}, {167, 7}, {168, 8}, {410, 9}, {205, 10},
};

// One line of the bus display format submenu. The same kind of action is asked for by id and
// display type together.
struct FORMAT_ROW {
    AFCQ_ACTION_ENUM id;  // 0: a separator
    int display_type;
};
// Eleven formats, which use the display types 1 to 11 once each, and two separators. The row order
// is the menu order, which is why the types do not ascend.
constexpr FORMAT_ROW BUS_DISPLAY_FORMATS[] = {
    {290, 5}, {298, 4}, {297, 2}, {296, 3}, {293, 6}, {289, 1}, {287, 7},
    {0, 0},   {288, 8}, {291, 9}, {0, 0},   {294, 10}, {295, 11},
};

// The editor's Edit entries; 0 stands for a separator, negative ids for the submenus.
constexpr int PLUGIN_SUBMENU = -1;
// The submenu markers are negative so that they cannot clash with action ids or with the 0 of a
// separator in the switch of fill_edit_menu.
constexpr int BIT_ORDER_SUBMENU = -2;
constexpr int BUS_FORMAT_SUBMENU = -3;
constexpr int LOCK_MODE_SUBMENU = -4;
// Read from left to right to build the Edit menu, so moving a number here moves the entry. A new
// negative marker also needs its own case in fill_edit_menu, or it would be looked up as an action
// id.
constexpr int EDIT_ENTRIES_OF_EDITOR[] = {
    304, 305, 306, 0, PLUGIN_SUBMENU, 283, 312, 0, 284, 313, 0, 232, 233, 237, 0, 236, 234, 235,
    0, 315, 302, 0, 307, 329, 314, 0, 301, 300, 0, 328, 327, 0, 317, 316, 0, 319, 318, 0,
    BIT_ORDER_SUBMENU, BUS_FORMAT_SUBMENU, 0, 310, 111, 108, 0, LOCK_MODE_SUBMENU,
};

// Looks up a host entry by role. A null menu and a menu without that entry are both reported and
// both give null, so callers have to test the result.
QAction* entry_of(QUI_QMENU* menu, QUI_MENU_ENTRY_ENUM role)
{
    QAction* action = menu != nullptr ? menu->get_entry(role) : nullptr;
    if (action == nullptr)
        RURU_REPORT("menu != NULL", SOURCE);
    return action;
}

// Makes a host entry both visible and enabled. A missing one has already been reported by entry_of
// and is skipped, so a caller can run through several roles without a test of its own.
void show_entry(QUI_QMENU* menu, QUI_MENU_ENTRY_ENUM role)
{
    if (QAction* action = entry_of(menu, role)) {
        action->setVisible(true);
        action->setEnabled(true);
    }
}

// Takes a host toolbar out of the frame for good; condition is the text reported when no toolbar
// has that name.
void remove_toolbar(QUI_FRAME_WND* frame, const char* name, const char* condition)
{
    QToolBar* toolbar = frame->get_toolbar(QString::fromLatin1(name));
    if (toolbar == nullptr) {
        RURU_REPORT(condition, SOURCE);
        return;
    }
    // Qt's removeToolBar only takes the toolbar out of the layout and hides it, so it has to be
    // deleted separately.
    frame->removeToolBar(toolbar);
    delete toolbar;
}

}  // namespace

// The order matters: actions come from the manager, menus are filled with those actions, the
// stand-alone cut removes from the filled menus, and the panes come last because the manager and
// the Edit menu are then tied to them.
RURU_FRAME_WND::RURU_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : QUI_FRAME_WND(info, state, parent, flags)
{
    // True when this frame is the application's main window, false when it lives beside a host
    // main window. The menu filling and the branch below depend on it.
    const bool standalone = is_main_window();
    // The manager comes first: every action and pane is built against it.
    m_tx_manager = new RURU_TX_MANAGER(this);
    const QUI_MENU_RECORD& menus = get_menu_record();

    if (menus.file_menu != nullptr)
        fill_file_menu(standalone);
    // Called without a test for the Edit menu, unlike the File menu above, because it also
    // registers the host's Edit actions with the manager, which is needed with or without a menu.
    fill_edit_menu(standalone);

    if (QUI_QMENU* view = menus.view_menu) {
        view->menuAction()->setVisible(true);
        // The four ids that on_update_view_menu switches off when neither data nor the canvas is
        // shown. 619 is the first, and cut_for_standalone uses it as its anchor.
        for (AFCQ_ACTION_ENUM id : {619, 620, 621, 599})
            view->addAction(m_tx_manager->get_action(id));
        view->addSeparator();
    }
    if (QUI_QMENU* project = menus.project_menu) {
        project->menuAction()->setVisible(true);
        show_entry(project, QUI_PROJECT_ADD_CURRENT_FILE);
    }
    if (QUI_QMENU* processing = menus.processing_menu) {
        processing->menuAction()->setVisible(true);
        processing->addSeparator();
        // Of these four, 22 is the one that cut_for_standalone leaves in the menu.
        for (AFCQ_ACTION_ENUM id : {22, 19, 23, 21})
            processing->addAction(m_tx_manager->get_action(id));
    }
    add_options_pages();

    // The enablers run each time a menu is about to show, so entry states are worked out at that
    // moment and need no upkeep in between.
    if (menus.file_menu != nullptr)
        connect(menus.file_menu, &QMenu::aboutToShow, this, &RURU_FRAME_WND::on_update_file_menu);
    if (menus.edit_menu != nullptr)
        connect(menus.edit_menu, &QMenu::aboutToShow, this, &RURU_FRAME_WND::on_update_edit_menu);
    if (menus.view_menu != nullptr)
        connect(menus.view_menu, &QMenu::aboutToShow, this, &RURU_FRAME_WND::on_update_view_menu);

    if (standalone) {
        // Has to follow the menu filling: it looks for the entries added above, for instance 619
        // and 22, and removes around them.
        cut_for_standalone();
    } else if (auto* main = qobject_cast<QUI_FRAME_WND*>(qui_get_app() != nullptr ? qui_get_app()->get_top_widget() : nullptr)) {
        const QUI_MENU_RECORD& main_menus = main->get_menu_record();
        if (QAction* save = main_menus.file_menu ? main_menus.file_menu->get_entry(QUI_FILE_SAVE) : nullptr)
            save->setEnabled(true);
        // The main window's menus serve this frame too.
        if (main_menus.file_menu != nullptr)
            connect(main_menus.file_menu, &QMenu::aboutToShow, this, &RURU_FRAME_WND::on_update_file_menu);
        // The slots are the ones used for the frame's own menus, so opening either window's menu
        // refreshes the same shared actions.
        if (main_menus.edit_menu != nullptr)
            connect(main_menus.edit_menu, &QMenu::aboutToShow, this, &RURU_FRAME_WND::on_update_edit_menu);
        if (main_menus.view_menu != nullptr)
            connect(main_menus.view_menu, &QMenu::aboutToShow, this, &RURU_FRAME_WND::on_update_view_menu);
        // Detach applies while the frame is in the main window's area, Attach while it is out.
        for (int i = 0; i < QUI_WINDOW_ENTRY_COUNT; ++i)
            entry_of(menus.window_menu, QUI_MENU_ENTRY_ENUM(QUI_WINDOW_ENTRY_FIRST + i));
        if (menus.window_menu != nullptr)
            enable_window_entries();
    }

    // Made after the menus and the manager. As central widget it belongs to the frame, yet the
    // destructor deletes it earlier by hand to keep it ahead of the manager.
    m_layout_widget = new RURU_LAYOUT_WIDGET(this);
    setCentralWidget(m_layout_widget);
    m_tx_manager->set_layout_widget(m_layout_widget);
    // Connected after the frame's own enabler, so the view's runs second.
    if (menus.edit_menu != nullptr)
        connect(menus.edit_menu, &QMenu::aboutToShow, m_layout_widget->get_view(),
                &RURU_VIEW::on_update_edit_menu);
    // The host runs the File menu's enabler once the frame is built and after every click,
    // key, focus change and update of the panes: Undo, Redo, Cut, Copy and Paste then show, on
    // the toolbars and for their keys too, what they would do, not only once the Edit menu
    // opens. The node list's entries follow too while it has the focus (its enabler leaves the
    // focus alone then): Del after a row was selected by a click or by Find must delete it even
    // when the Edit menu last showed with nothing selected.
    if (menus.file_menu != nullptr)
        connect(menus.file_menu, &QMenu::aboutToShow, this, [this] {
            // This and the next call choose between canvas and instance by focus, by the same test
            // as the command slots, so an entry shows what its click would do.
            update_undo_redo();
            update_cut_copy_paste();
            RURU_VIEW* view = m_layout_widget->get_view();
            // An empty document and advanced mode are ruled out here just as on_update_edit_menu
            // rules them out before it asks the view.
            if (view != nullptr && view->hasFocus() && !m_tx_manager->is_empty()
                && !m_tx_manager->is_advanced_mode(nullptr))
                view->on_update_edit_menu();
        });
}

RURU_FRAME_WND::~RURU_FRAME_WND()
{
    // Without a manager there is no document to close, so the rest is left to the base class and
    // to Qt's ownership of child widgets.
    if (m_tx_manager == nullptr) {
        RURU_REPORT("this->m_tx_manager != NULL", SOURCE);
        return;
    }
    // The document is closed while the panes are still attached; only afterwards is the link from
    // the manager to them cut.
    m_tx_manager->close_document();
    // The panes hold the manager: nothing of them may reach it from here on.
    m_tx_manager->set_layout_widget(nullptr);
    // They go before it: as the instance pages go one by one, the page left current is shown
    // (in a window still on screen, as inside the host's main window) and its panes read the
    // manager.
    delete m_layout_widget;
    // update_undo_redo, update_cut_copy_paste and is_canvas_focused test this pointer, so a late
    // call while the manager is being deleted does not touch the dead panes.
    m_layout_widget = nullptr;
    delete m_tx_manager;
    m_tx_manager = nullptr;
}

// Shows the host's File entries by role and puts the export entry after Save As. The separators
// before Save and Page Setup are added only when the frame is not the main window. The caller has
// checked that the File menu exists.
void RURU_FRAME_WND::fill_file_menu(bool standalone)
{
    QUI_QMENU* file = get_menu_record().file_menu;
    show_entry(file, QUI_FILE_NEW);
    show_entry(file, QUI_FILE_SAVE);
    if (!standalone)
        if (QAction* save = entry_of(file, QUI_FILE_SAVE))
            file->insertSeparator(save);
    for (QUI_MENU_ENTRY_ENUM role : {QUI_FILE_SAVE_AS, QUI_FILE_PAGE_SETUP, QUI_FILE_PRINT_PREVIEW,
                                     QUI_FILE_PRINT})
        show_entry(file, role);
    if (!standalone)
        if (QAction* page_setup = entry_of(file, QUI_FILE_PAGE_SETUP))
            file->insertSeparator(page_setup);
    // The same action that on_update_file_menu enables or disables by the state of the data.
    QAction* export_entry = m_tx_manager->get_action(144);
    QAction* save_as = entry_of(file, QUI_FILE_SAVE_AS);
    // The null test comes first, so the insertion is never tried without an anchor. If there is no
    // Save As or the insertion fails, the entry goes to the end of the menu instead.
    if (save_as == nullptr || !file->insert_action_after(save_as, export_entry))
        file->addAction(export_entry);
    // insertSeparator puts the line in front of the given action, so the menu reads Save As,
    // separator, export.
    file->insertSeparator(export_entry);
    connect(export_entry, &QAction::triggered, this, &RURU_FRAME_WND::export_action);
}

void RURU_FRAME_WND::fill_edit_menu(bool standalone)
{
    // From here on the manager hands out the host's own Edit entries for these ids.
    const QList<QAction*>& host_entries = get_edit_actions();
    // A host list shorter than the table is accepted: with eight actions, positions 8, 9 and 10
    // are passed over and the ids 168, 410 and 205 are not registered here.
    for (const EDIT_ENTRY& entry : EDIT_ENTRIES)
        if (entry.position < host_entries.size())
            m_tx_manager->insert_action(entry.id, host_entries.at(entry.position));

    QUI_QMENU* edit = get_menu_record().edit_menu;
    if (edit == nullptr)
        return;
    edit->menuAction()->setVisible(true);
    // Runs before the editor's entries are added, so it works on what the host put into the menu
    // and not on the entries below.
    if (!standalone)
        QUI_QMENU::show_all_actions(edit->actions(), true);
    // Stands after show_all_actions on purpose: 205 and 410 may be host entries of this very menu,
    // and an earlier hide could be undone by that call.
    for (AFCQ_ACTION_ENUM id : {205, 410}) {
        m_tx_manager->get_action(id)->setVisible(false);
        m_tx_manager->get_action(id)->setEnabled(false);
    }

    // Walks the table once and appends in order. Submenus are built on the spot or fetched from
    // their getter, and any other number is taken as an action id.
    for (int entry : EDIT_ENTRIES_OF_EDITOR) {
        switch (entry) {
            case 0:
                edit->addSeparator();
                break;
            case PLUGIN_SUBMENU:
                edit->addMenu(get_plugin_menu());
                break;
            case BIT_ORDER_SUBMENU: {
                auto* menu = new QMenu(QStringLiteral("Bus &Bit Order"), this);
                auto* group = new QActionGroup(this);
                // Exclusive, so checking one of the two bit orders unchecks the other.
                group->setExclusive(true);
                group->addAction(m_tx_manager->get_action(311));
                group->addAction(m_tx_manager->get_action(309));
                // The group returns its actions in the order they were added, so 311 comes above
                // 309.
                menu->addActions(group->actions());
                edit->addMenu(menu);
                break;
            }
            case BUS_FORMAT_SUBMENU:
                edit->addMenu(get_bus_display_format_menu());
                break;
            case LOCK_MODE_SUBMENU: {
                // There is no action group here, so Qt does not make checking 257 uncheck 258 or
                // the reverse.
                auto* menu = new QMenu(QStringLiteral("Loc&k Mode"), this);
                menu->addAction(m_tx_manager->get_action(257));
                menu->addAction(m_tx_manager->get_action(258));
                edit->addMenu(menu);
                break;
            }
            default:
                edit->addAction(m_tx_manager->get_action(entry));
                break;
        }
    }
}

// Builds one tree of options pages for this frame: page 48 at the root with the children 49 to 52.
// Only the root goes into the page list, and the children are reached through it.
void RURU_FRAME_WND::add_options_pages()
{
    auto* page = new AFCQ_PAGE_INFO(48);
    page->add_child(new AFCQ_PAGE_INFO(49));
    // Filled only while empty because the list is shared by the process: without the test a second
    // frame would append the 18 rows again and the page would show 36.
    if (s_color_list.isEmpty())
        for (const COLOR_ROW& row : COLOR_ROWS)
            s_color_list.append(PRDQ_COLOR(QString::fromLatin1(row.text), row.id));
    // The page gets a pointer to the shared list, not a copy, so pages of different frames work on
    // the same entries.
    page->add_child(new AFCQ_PAGE_INFO(50, &s_color_list));
    if (s_font_list.isEmpty())
        for (const FONT_ROW& row : FONT_ROWS)
            s_font_list.append(PRDQ_FONT(QString::fromLatin1(row.text), row.id));
    page->add_child(new AFCQ_PAGE_INFO(51, &s_font_list));
    page->add_child(new AFCQ_PAGE_INFO(52));
    m_options_page_id = 48;
    m_options_page_list.append(page);
}

// Returns the shared list itself. It is empty until a first frame has been built, since
// add_options_pages fills it.
const QList<PRDQ_COLOR>& RURU_FRAME_WND::get_color_list()
{
    return s_color_list;
}

const QList<PRDQ_FONT>& RURU_FRAME_WND::get_font_list()
{
    return s_font_list;
}

// A stand-alone editor is the whole application: the project user interface goes.
void RURU_FRAME_WND::cut_for_standalone()
{
    const QUI_MENU_RECORD& menus = get_menu_record();
    on_message_window_action();

    if (QUI_QMENU* file = menus.file_menu) {
        if (QAction* save = entry_of(file, QUI_FILE_SAVE))
            save->setEnabled(true);
        // fill_file_menu showed New a moment ago for both kinds of window; here it is taken out
        // again. removeAction does not delete the action, so code that holds it can still use it.
        if (QAction* new_entry = entry_of(file, QUI_FILE_NEW))
            file->removeAction(new_entry);
        // Counts through consecutive role values from the first project entry, so the enum has to
        // keep these roles together and the count in step.
        for (int i = 0; i < QUI_FILE_PROJECT_ENTRY_COUNT; ++i)
            if (QAction* entry = entry_of(file, QUI_MENU_ENTRY_ENUM(QUI_FILE_PROJECT_ENTRY_FIRST + i)))
                file->removeAction(entry);
        if (menus.create_update_menu != nullptr)
            file->removeAction(menus.create_update_menu->menuAction());
        else
            RURU_REPORT("create_update_menu != NULL", SOURCE);
        if (menus.recent_project_menu != nullptr)
            file->removeAction(menus.recent_project_menu->menuAction());
        else
            RURU_REPORT("recent_project_menu != NULL", SOURCE);
    } else {
        RURU_REPORT("file_menu != NULL", SOURCE);
    }

    if (QUI_QMENU* view = menus.view_menu) {
        // actions() returns a list by value, so entries can be removed from the menu while the
        // loop runs over that copy. The loops over the Processing and Tools menus rely on the same
        // thing.
        for (QAction* action : view->actions())
            if (action->menu() != nullptr)
                view->removeAction(action);
        if (QAction* messages = menus.message_window_action) {
            QAction* fit = m_tx_manager->get_action(619);
            view->removeAction(messages);
            // Both insertions go in front of 619, so the result reads message window entry,
            // separator, 619.
            view->insertAction(fit, messages);
            view->insertSeparator(fit);
        } else {
            RURU_REPORT("message_window_action", SOURCE);
        }
    } else {
        RURU_REPORT("view_menu != NULL", SOURCE);
    }

    if (menus.project_menu != nullptr)
        menuBar()->removeAction(menus.project_menu->menuAction());
    else
        RURU_REPORT("project_menu != NULL", SOURCE);
    if (menus.assignment_menu != nullptr)
        menuBar()->removeAction(menus.assignment_menu->menuAction());
    else
        RURU_REPORT("assignment_menu != NULL", SOURCE);

    if (QUI_QMENU* processing = menus.processing_menu) {
        if (menus.analysis_run_action == nullptr)
            RURU_REPORT("analysis_run_action != NULL", SOURCE);
        // The entry that stays is the manager's own action, so the loop below does not depend on
        // the host's run action checked above.
        QAction* run = m_tx_manager->get_action(22);
        // Whatever is not 22 goes, including the separator and the entries 19, 23 and 21 that the
        // constructor added.
        for (QAction* action : processing->actions())
            if (action != run)
                processing->removeAction(action);
    } else {
        RURU_REPORT("processing_menu != NULL", SOURCE);
    }

    if (QUI_QMENU* tools = menus.tools_menu) {
        // A role without an entry may leave a null here. That is harmless, as the actions of a
        // menu are never null and so cannot match it.
        QList<QAction*> kept;
        for (int i = 0; i < QUI_TOOLS_KEPT_ENTRY_COUNT; ++i)
            kept << tools->get_entry(QUI_MENU_ENTRY_ENUM(QUI_TOOLS_KEPT_ENTRY_FIRST + i));
        for (QAction* action : tools->actions())
            if (!kept.contains(action))
                tools->removeAction(action);
    } else {
        RURU_REPORT("tools_menu != NULL", SOURCE);
    }

    if (menus.window_menu != nullptr)
        menuBar()->removeAction(menus.window_menu->menuAction());
    else
        RURU_REPORT("window_menu != NULL", SOURCE);

    const QString file_toolbar = QStringLiteral("File");
    // get_predefined_toolbar_buttons is overridden in this class, so the toolbar is refilled with
    // the short button list of the editor and not with the host's.
    update_toolbar(file_toolbar, get_predefined_toolbar_buttons(file_toolbar));
    if (QToolBar* standard = get_toolbar(QStringLiteral("Standard"))) {
        removeToolBar(standard);
        delete standard;
        // Deleting the toolbar also deletes its child widgets, so the list of combo boxes is
        // emptied in the same step and keeps no pointer to one of them.
        get_combo_box_list().clear();
    } else {
        RURU_REPORT("standard_toolbar != NULL", SOURCE);
    }
    const QString utility_toolbar = QStringLiteral("Utility Windows");
    update_toolbar(utility_toolbar, get_predefined_toolbar_buttons(utility_toolbar));
    remove_toolbar(this, "Applications", "application_toolbar != NULL");
    remove_toolbar(this, "Processing", "processing_toolbar != NULL");

    if (QUI_QMENU* help = menus.help_menu) {
        if (QAction* entry = entry_of(help, QUI_HELP_PROJECT_HELP))
            help->removeAction(entry);
    } else {
        RURU_REPORT("help_menu != NULL", SOURCE);
    }
}

// Built on the first request and kept, so the Edit menu and later callers share one menu and one
// exclusive group.
QMenu* RURU_FRAME_WND::get_bus_display_format_menu()
{
    if (m_bus_display_format_menu != nullptr)
        return m_bus_display_format_menu;
    m_bus_display_format_menu = new QMenu(QStringLiteral("Bus Displa&y Format"), this);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const FORMAT_ROW& row : BUS_DISPLAY_FORMATS) {
        if (row.id == 0) {
            QAction* separator = ruru_get_separator_action();
            // The separator is given to the menu so that it is deleted along with it.
            separator->setParent(m_bus_display_format_menu);
            // Separators join the group as well because the menu is filled from group->actions();
            // outside the group they would lose their place between the formats.
            group->addAction(separator);
        } else {
            // The display type goes along with the id, so the action that comes back stands for
            // one particular format, for example type 5 for id 290.
            group->addAction(m_tx_manager->get_action(row.id, row.display_type));
        }
    }
    m_bus_display_format_menu->addActions(group->actions());
    return m_bus_display_format_menu;
}

// Like the format menu, built once and then reused. It starts without entries.
QMenu* RURU_FRAME_WND::get_plugin_menu()
{
    if (m_plugin_menu != nullptr)
        return m_plugin_menu;
    m_plugin_menu = new QMenu(QStringLiteral("Add Nodes with Plug-In"), this);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // The group is stored on the menu itself, so code that only has the menu can find the group to
    // which the plug-in entries belong.
    m_plugin_menu->setProperty("action group", QVariant::fromValue(group));
    return m_plugin_menu;
}

// Hands out a pane's action and makes sure that it is in the View menu. The contains test keeps
// repeated calls from moving the entry to the end, and without a View menu the action is still
// returned.
QAction* RURU_FRAME_WND::get_pane_action(AFCQ_ACTION_ENUM id)
{
    QAction* action = m_tx_manager->get_action(id);
    QUI_QMENU* view = get_menu_record().view_menu;
    if (view != nullptr && !view->actions().contains(action))
        view->addAction(action);
    return action;
}

void RURU_FRAME_WND::add_node(const QString& name)
{
    // As a drop of the node would be refused: under a lock, or while the instance acquires.
    if (!m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP))
        return;
    // Opens an edit step that end_action closes below. The permission test stands before it, so a
    // refused call leaves no step open.
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    // The name goes through the local 8-bit encoding and back, so a character that this encoding
    // cannot hold is already replaced before the manager sees the name.
    const QString local = QString::fromLocal8Bit(name.toLocal8Bit());
    // The compile mode decides which kind of tap the node becomes: post-fitting with incremental
    // compile, pre-synthesis without.
    m_tx_manager->insert_checked_nodes({local}, m_tx_manager->is_incremental_compile() ? SDR_TAP_POST_FITTING
                                                                                       : SDR_TAP_PRE_SYNTHESIS);
    m_tx_manager->end_action(RURU_CHECK, -1);
}

// ---- Host frame overrides ----

void RURU_FRAME_WND::set_standard_shortcuts(bool set)
{
    const QList<QAction*>& edit = get_edit_actions();
    struct SHORTCUT {
        QAction* action;
        QKeySequence key;
    };
    // value() gives null for a position past the end of the list, and the loop skips null, so a
    // host with fewer actions needs no special case.
    const SHORTCUT shortcuts[] = {
        {edit.value(0), QKeySequence(QKeySequence::Undo)},
        {edit.value(1), QKeySequence(QKeySequence::Redo)},
        {edit.value(5), QKeySequence(QKeySequence::Delete)},
        {edit.value(6), QKeySequence(QKeySequence::SelectAll)},
        {edit.value(7), QKeySequence(QKeySequence::Find)},
        {edit.value(8), afcq_get_custom_shortcut(168)},
        {get_named_action(QStringLiteral("AFCQ_NEW_ACTION")), QKeySequence(QKeySequence::New)},
        {get_named_action(QStringLiteral("AFCQ_SAVE_ACTION")), QKeySequence(QKeySequence::Save)},
        {get_named_action(QStringLiteral("AFCQ_PRINT_ACTION")), QKeySequence(QKeySequence::Print)},
    };
    // An empty key sequence removes the shortcut, so the same table serves both detaching and
    // attaching.
    for (const SHORTCUT& s : shortcuts)
        if (s.action != nullptr)
            s.action->setShortcut(set ? s.key : QKeySequence());
}

// Out of the main window the frame's own keys are the only ones that reach it.
void RURU_FRAME_WND::detach_window()
{
    QUI_FRAME_WND::detach_window();
    set_standard_shortcuts(true);
}

// The keys come off inside the main window: if it has the same ones, two enabled actions with one
// key are ambiguous to Qt, which then triggers neither.
void RURU_FRAME_WND::attach_window()
{
    QUI_FRAME_WND::attach_window();
    set_standard_shortcuts(false);
}

// The panes of the former document's instances go at once: hints still queued for them (a
// save's, say) would make them read instances that the new document may not have.
bool RURU_FRAME_WND::new_file()
{
    // The base goes first because the title read in the next step has to be that of the new
    // document. If the base refuses, the manager keeps its document.
    if (!QUI_FRAME_WND::new_file())
        return false;
    const bool created = m_tx_manager->new_document(get_document_title().toLocal8Bit().constData());
    if (created)
        m_layout_widget->update_instance_tabs();
    return created;
}

bool RURU_FRAME_WND::open_file(const QString& path)
{
    // Taken before the base call, which replaces the path. Example: with A open and B unreadable,
    // this holds A while get_file_path() already gives B, and A is opened again below.
    const QString previous_path = get_file_path();
    if (!QUI_FRAME_WND::open_file(path))
        return false;
    const bool opened = m_tx_manager->open_document(path.toLocal8Bit().constData());
    if (opened) {
        // The tabs are rebuilt for the new instances before the saved window position is applied
        // to the panes.
        m_layout_widget->update_instance_tabs();
        m_layout_widget->load_window_position();
        return true;
    }
    // The manager let go of the former setup before it tried this file. Rather than panes of
    // a setup it no longer holds under the name of a file it could not read, the window takes
    // the former setup back from its file (as last saved), or else a new setup.
    if (!previous_path.isEmpty() && previous_path != get_file_path() && QFileInfo(previous_path).isFile()
        && QUI_FRAME_WND::open_file(previous_path)
        && m_tx_manager->open_document(previous_path.toLocal8Bit().constData())) {
        m_layout_widget->update_instance_tabs();
        m_layout_widget->load_window_position();
    } else {
        // Reached when there was no former file, when it is gone or fails as well, or when it is
        // the same file that has just failed, since another try would gain nothing.
        new_file();
    }
    // False even if the former setup is back in the window, as the result speaks of the requested
    // file.
    return false;
}

bool RURU_FRAME_WND::save_file(const QString& path)
{
    // Path and title are noted before the base takes the new name; both are needed to go back if
    // the manager cannot write.
    const QString previous_path = get_file_path();
    const QString previous_title = windowTitle();
    if (!QUI_FRAME_WND::save_file(path))
        return false;
    if (m_tx_manager->save_document(path.toLocal8Bit().constData()))
        return true;
    // The base took the new name before the manager failed to write it: the window goes back
    // to the file it holds, so that the next Save does not aim at the file that failed, and
    // keeps its changed mark (the base's new document starts unmarked).
    const bool modified = isWindowModified();
    if (previous_path.isEmpty())
        QUI_FRAME_WND::new_file();
    else
        QUI_FRAME_WND::save_file(previous_path);
    // The title is put back by hand because the base may have given the window another one, for
    // instance when it made a new untitled document.
    setWindowTitle(previous_title);
    setWindowModified(modified);
    return false;
}

// The manager only refuses while an acquisition runs; asking about unsaved changes is the
// host's.
bool RURU_FRAME_WND::save_modified(bool ask)
{
    if (m_tx_manager == nullptr) {
        RURU_REPORT("this->m_tx_manager != NULL", SOURCE);
        return QUI_FRAME_WND::save_modified(ask);
    }
    // Asked before the host, so during an acquisition the user is not questioned about changes in
    // a step that is refused anyway.
    if (!m_tx_manager->save_modified())
        return false;
    return QUI_FRAME_WND::save_modified(ask);
}

bool RURU_FRAME_WND::save_as(const FIO_PATH& path)
{
    // Only a stand-alone window uses the dialog below; inside the host, the host's own Save As
    // applies.
    if (!is_main_window())
        return QUI_FRAME_WND::save_as(path);

    AFCQ_FILE_DLG dialog(this);
    dialog.setNameFilter(afcq_create_filter(512, QString(), -1));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Save as type:"));
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        edit->selectAll();

    // The proposed name is the given path, else the current file, else the frame's untitled name;
    // the first that is not empty wins.
    QString name = QString::fromStdString(path.str());
    if (name.isEmpty())
        name = get_file_path();
    if (name.isEmpty() && get_frame_info() != nullptr)
        name = get_frame_info()->get_untitled();
    if (!name.isEmpty()) {
        const QFileInfo info(name);
        // Only an existing file with write permission for its owner counts as writable. Unless the
        // state flag for a file is set, a read-only or missing file is therefore not proposed.
        const bool writable = info.exists() && (info.permissions() & QFileDevice::WriteOwner);
        if ((get_state_flags() & QUI_FW_HAS_FILE) || writable)
            dialog.selectFile(name);
    }
    // In regression test mode the dialog is not shown, and selectedFiles() below then gives back
    // the proposed name.
    if (!tst_is_regtest_mode() && dialog.exec() != QDialog::Accepted)
        return false;

    // The wait cursor lasts until the function returns and so covers the whole save.
    AFCQ_WAIT_CURSOR wait(true);
    const QStringList files = dialog.selectedFiles();
    // An unexecuted dialog without a proposal names no file, only its directory.
    if (files.isEmpty() || QFileInfo(files.first()).isDir())
        return false;
    // Calls this class's save_file, so base and manager both take part and a failed write is
    // rolled back.
    return save_file(QFileInfo(files.first()).absoluteFilePath());
}

bool RURU_FRAME_WND::ntfq_msg_prdq_updated(unsigned long, bool)
{
    if (m_tx_manager == nullptr) {
        RURU_REPORT("this->m_tx_manager != NULL", SOURCE);
        return true;
    }
    // The settings are read again before the views are updated, so that the views redraw with the
    // new values.
    m_tx_manager->cfg_initialize_user_registry_settings();
    m_tx_manager->update_all_views(nullptr, 0x20000039);
    return true;
}

bool RURU_FRAME_WND::ntfq_msg_post_notify_flow_finish(unsigned long, bool)
{
    if (m_tx_manager == nullptr) {
        RURU_REPORT("this->m_tx_manager != NULL", SOURCE);
        return true;
    }
    // Node validity is worked out first, since the view update that follows has to show its
    // result.
    m_tx_manager->check_node_validity(-1);
    m_tx_manager->update_all_views(nullptr, 0x20000031);
    return true;
}

// Gives the editor's own short lists for three toolbars and leaves other names to the host. The
// stand-alone cut asks for File and Utility Windows through this method.
QStringList RURU_FRAME_WND::get_predefined_toolbar_buttons(const QString& category)
{
    const QString separator = QString::fromLatin1(QUI_SEPARATOR_ACTION_NAME);
    if (category == QLatin1String("File"))
        return {QStringLiteral("AFCQ_OPEN_ACTION"), QStringLiteral("AFCQ_SAVE_ACTION"), separator,
                QStringLiteral("AFCQ_PRINT_ACTION"), separator, QStringLiteral("AFCQ_UNDO_ACTION"),
                QStringLiteral("AFCQ_REDO_ACTION")};
    if (category == QLatin1String("Applications"))
        return {QStringLiteral("AFCQ_BRIMLOW_HELP_ACTION")};
    if (category == QLatin1String("Utility Windows"))
        return {QStringLiteral("AFCQ_MSWQ_ACTION")};
    return QUI_FRAME_WND::get_predefined_toolbar_buttons(category);
}

QMap<QString, QStringList> RURU_FRAME_WND::get_toolbar_categories() const
{
    QMap<QString, QStringList> categories;
    QStringList file = get_toolbar_category(QStringLiteral("File_short"));
    if (is_main_window()) {
        // The main window offers Open at the head of the File buttons, while a frame beside a main
        // window offers New.
        file.prepend(QStringLiteral("AFCQ_OPEN_ACTION"));
        categories.insert(QStringLiteral("Utility Windows"), {QStringLiteral("AFCQ_MSWQ_ACTION")});
    } else {
        file.prepend(QStringLiteral("AFCQ_NEW_ACTION"));
        // The Attached/Detached buttons are listed only if the main window has an area to which
        // the frame can be attached.
        if (main_wnd_has_mdi_area()) {
            const QString attached = QStringLiteral("Attached/Detached");
            categories.insert(attached, get_toolbar_category(attached));
        }
    }
    // The map stores its own copy of the list, so this has to come after the entry was put at its
    // head.
    categories.insert(QStringLiteral("File"), file);
    categories.insert(QStringLiteral("Edit"),
                      {QStringLiteral("AFCQ_UNDO_ACTION"), QStringLiteral("AFCQ_REDO_ACTION"),
                       QStringLiteral("AFCQ_DELETE_ACTION"), QStringLiteral("AFCQ_FIND_ACTION"),
                       QStringLiteral("AFCQ_FIND_NEXT_ACTION")});
    return categories;
}

// ---- Menu enablers ----

void RURU_FRAME_WND::on_update_file_menu()
{
    m_tx_manager->get_action(144)->setEnabled(enable_export_action());
    // Printing needs recorded data and an instance that is not acquiring at the moment.
    const bool printable = m_tx_manager->is_data_available(false, -1, nullptr)
                           && !m_tx_manager->is_instance_acquiring(-1);
    const QList<QAction*>& file = get_file_actions();
    for (int index : {21, 22})
        if (QAction* action = file.value(index))
            action->setEnabled(printable);
}

void RURU_FRAME_WND::on_update_edit_menu()
{
    // Hidden first in every case: the Edit menu does not offer 69, 106 and 351, whichever mode
    // follows.
    for (AFCQ_ACTION_ENUM id : {69, 106, 351}) {
        m_tx_manager->get_action(id)->setVisible(false);
        m_tx_manager->get_action(id)->setEnabled(false);
    }
    // An empty document has no instance to ask about undo or mode, so its entries are switched off
    // and the method ends here.
    if (m_tx_manager->is_empty()) {
        for (AFCQ_ACTION_ENUM id : {585, 396, 310, 111, 108})
            m_tx_manager->get_action(id)->setEnabled(false);
        get_plugin_menu()->setEnabled(false);
        for (AFCQ_ACTION_ENUM id : {283, 284, 313})
            m_tx_manager->get_action(id)->setEnabled(false);
        return;
    }
    if (!m_tx_manager->is_advanced_mode(nullptr)) {
        m_tx_manager->get_action(585)->setEnabled(m_tx_manager->on_update_edit_undo());
        m_tx_manager->get_action(396)->setEnabled(m_tx_manager->on_update_edit_redo());
        m_tx_manager->get_action(310)->setEnabled(true);
        // The view connects its commands while it has the focus.
        RURU_VIEW* view = m_layout_widget->get_view();
        // The focus change also makes is_canvas_focused false, so a click on Undo or Delete after
        // this goes to the manager or the view.
        view->setFocus(Qt::OtherFocusReason);
        // The constructor connects the view's enabler to this frame's own Edit menu only. When the
        // main window's Edit menu opens, this call is what reaches the view.
        view->on_update_edit_menu();
    } else {
        // Undo and Redo are left as they are in advanced mode; update_undo_redo sets them when the
        // File menu's enabler runs.
        m_tx_manager->get_action(310)->setEnabled(false);
    }
    m_tx_manager->get_action(111)->setEnabled(true);
    m_tx_manager->get_action(108)->setEnabled(true);
}

void RURU_FRAME_WND::on_update_view_menu()
{
    // Data mode is tested first and goes to the waveform view. The canvas sets its three zoom
    // entries itself and 599 is switched off for it; in any other mode the four entries are
    // disabled.
    if (m_tx_manager->is_data_mode(-1)) {
        m_layout_widget->get_view()->on_update_waveform_menu();
    } else if (m_tx_manager->is_advanced_mode(nullptr)) {
        RURU_OBJECT_WIDGET* canvas = m_layout_widget->get_object_widget();
        canvas->on_update_zoom_in();
        canvas->on_update_zoom_out();
        canvas->on_update_fit_in_window();
        m_tx_manager->get_action(599)->setEnabled(false);
    } else {
        for (AFCQ_ACTION_ENUM id : {619, 620, 621, 599})
            m_tx_manager->get_action(id)->setEnabled(false);
    }
}

// ---- Commands ----

void RURU_FRAME_WND::export_action()
{
    // Filled in by the call below through its last argument; the dialog then works on that log.
    SDR_DATA_LOG* log = nullptr;
    m_tx_manager->is_data_available(false, -1, &log);
    RURU_EXPORT_DLG dialog(log, this, this);
    dialog.exec();
}

bool RURU_FRAME_WND::enable_export_action()
{
    // In setup mode export stays off even if a log exists.
    if (m_tx_manager->is_setup_mode())
        return false;
    return m_tx_manager->get_log() != nullptr;
}

void RURU_FRAME_WND::on_open_action()
{
    // Inside the host, Open belongs to the host; the dialog below is for the stand-alone window.
    if (!is_main_window()) {
        QUI_FRAME_WND::on_open_action();
        return;
    }
    AFCQ_FILE_DLG dialog(this);
    dialog.setNameFilter(afcq_create_filter(512, QString(), -1));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(QStringLiteral("Open File"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& file : dialog.selectedFiles()) {
        AFCQ_WAIT_CURSOR wait(true);
        // The order spares a question: a file that is already open is not opened again, and only
        // for another file is the user asked about unsaved changes. A refusal there leaves the
        // present document in place.
        if (!find_open_file(file, true) && save_modified(true))
            QUI_FRAME_WND::open_file(file, false, false, false);
    }
}

void RURU_FRAME_WND::on_print_file()
{
    RURU_VIEW* view = m_layout_widget != nullptr ? m_layout_widget->get_view() : nullptr;
    QPrinter* printer = get_printer();
    if (view == nullptr || printer == nullptr) {
        RURU_REPORT("(this->m_layout_widget->get_view() != NULL) && (get_printer() != NULL)", SOURCE);
        return;
    }
    view->on_print(printer);
}

// Only the canvas itself counts, not a child of it: the canvas connects no child to the
// commands.
bool RURU_FRAME_WND::is_canvas_focused() const
{
    // focusWidget() remembers which child of the window has the focus, also while a menu is open
    // or another window is active, so a command from a menu still finds the canvas.
    return m_layout_widget != nullptr
           && focusWidget() == static_cast<QWidget*>(m_layout_widget->get_object_widget());
}

// What on_undo_action and on_redo_action would do: the canvas's own steps while it has the
// focus, else the current instance's.
void RURU_FRAME_WND::update_undo_redo()
{
    // Signals can arrive before the panes exist or during teardown, when one of the two is null.
    if (m_tx_manager == nullptr || m_layout_widget == nullptr)
        return;
    if (is_canvas_focused()) {
        // The canvas has undo steps of its own and sets the state of both entries itself, so the
        // manager is not asked in this case.
        m_layout_widget->get_object_widget()->on_update_edit_undo();
        m_layout_widget->get_object_widget()->on_update_edit_redo();
        return;
    }
    m_tx_manager->get_action(585)->setEnabled(m_tx_manager->on_update_edit_undo());
    m_tx_manager->get_action(396)->setEnabled(m_tx_manager->on_update_edit_redo());
}

// Cut, Copy and Paste serve the canvas only: while it has the focus they show what it would
// do; elsewhere they would do nothing and are not shown, as the Edit menu does not show them.
void RURU_FRAME_WND::update_cut_copy_paste()
{
    if (m_tx_manager == nullptr || m_layout_widget == nullptr)
        return;
    if (is_canvas_focused()) {
        RURU_OBJECT_WIDGET* canvas = m_layout_widget->get_object_widget();
        canvas->on_update_edit_cut();
        canvas->on_update_edit_copy();
        canvas->on_update_edit_paste();
        return;
    }
    // These are the ids that on_update_edit_menu hides as well, so the two enablers agree when the
    // canvas does not have the focus.
    for (AFCQ_ACTION_ENUM id : {69, 106, 351}) {
        m_tx_manager->get_action(id)->setVisible(false);
        m_tx_manager->get_action(id)->setEnabled(false);
    }
}

// Uses the same focus test as update_undo_redo. If one of them changes, the other must follow, or
// the entry would be enabled for steps that the click does not undo.
void RURU_FRAME_WND::on_undo_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_undo();
    else
        m_tx_manager->on_edit_undo();
}

void RURU_FRAME_WND::on_redo_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_redo();
    else
        m_tx_manager->on_edit_redo();
}

// Without the focus on the canvas nothing happens, which is why update_cut_copy_paste hides the
// entry then.
void RURU_FRAME_WND::on_cut_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_cut();
}

void RURU_FRAME_WND::on_copy_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_copy();
}

void RURU_FRAME_WND::on_paste_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_paste();
}

// Deletes canvas objects or node rows depending on the focus, so moving the focus between
// selecting and deleting changes what is removed.
void RURU_FRAME_WND::on_delete_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_delete();
    else
        m_layout_widget->get_view()->on_edit_delete();
}

void RURU_FRAME_WND::on_select_all_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_select_all();
    else
        m_layout_widget->get_view()->on_edit_select_all();
}

// View and canvas each keep their own RURU_FIND_STATE, so the focus also decides which earlier
// choices the dialog starts with.
void RURU_FRAME_WND::on_find_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_find();
    else
        m_layout_widget->get_view()->on_edit_find();
}

// Repeats the search of the pane that has the focus. After a Find in the node list, a Find next
// with the focus on the canvas follows the canvas's own choices instead.
void RURU_FRAME_WND::on_find_next_action()
{
    if (is_canvas_focused())
        m_layout_widget->get_object_widget()->on_edit_find_next();
    else
        m_layout_widget->get_view()->on_edit_find_next();
}

// Creates a frame without a parent, so the caller has to see to its deletion. If the package
// cannot be loaded this is reported, but the window is still made.
QUI_FRAME_WND* dbg_ruru_create_frame_wnd(QUI_FW_STATE_ENUM state, QUI_FRAME_INFO* info)
{
    // The commands must exist before the first window.
    if (atcl_package_require(atcl_get_interpreter(), "ruru", nullptr, true, true) != TCL_OK)
        RURU_REPORT("::atcl_package_require(::atcl_get_interpreter(), \"ruru\") == TCL_OK", SOURCE);
    return new RURU_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}
