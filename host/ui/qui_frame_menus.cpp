// The host menus and toolbars of a frame.

#include "qui_frame.h"

#include "host_test.h"
#include "qui_edit_action.h"

#include "../design/node_finder.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

// Builds a frame's menu bar and toolbars and lets other code find their actions by name.
// build_menus creates the actions and registers those the toolbars need in m_named_actions;
// build_toolbars then turns lists of these names back into the same QAction objects, so a menu
// entry and its button share text, state and handler. build_menus therefore has to run first, or
// each toolbar name is reported as unknown and skipped. The static name lists below feed both the
// building and the category getters. Document commands mostly ask get_command_frame() when
// triggered, so the frame that acts is settled at the click and not when the menu is built.
const QString SEPARATOR = QString::fromLatin1(QUI_SEPARATOR_ACTION_NAME);

// One Edit entry: id goes into the QUI_EDIT_ACTION, name is the key in m_named_actions, and
// separator_before draws a line above the entry. With the rows below, the first line falls between
// Redo and Cut.
struct EDIT_ROW {
    AFCQ_ACTION_ENUM id;
    const char* name;
    bool separator_before;
};

// The host Edit menu in menu order; get_edit_actions() keeps this order.
constexpr EDIT_ROW EDIT_ROWS[] = {
    {585, "AFCQ_UNDO_ACTION", false},      {396, "AFCQ_REDO_ACTION", false},
    {106, "AFCQ_CUT_ACTION", true},        {69, "AFCQ_COPY_ACTION", false},
    {351, "AFCQ_PASTE_ACTION", false},     {113, "AFCQ_DELETE_ACTION", false},
    {442, "AFCQ_SELECT_ALL_ACTION", true}, {167, "AFCQ_FIND_ACTION", true},
    {168, "AFCQ_FIND_NEXT_ACTION", false}, {410, "AFCQ_REPLACE_ACTION", false},
    {205, "AFCQ_GOTO_ACTION", false},
};

// Toolbars in window order.
constexpr const char* TOOLBAR_NAMES[] = {"File", "Standard", "Utility Windows", "Applications",
                                         "Processing"};

// The keys must match TOOLBAR_NAMES, since build_toolbars looks each title up here and a missing
// key gives an empty toolbar. QMap iterates in key order ("Applications" first), so window order
// comes from TOOLBAR_NAMES and not from this map.
const QMap<QString, QStringList>& host_toolbar_lists()
{
    // Each name has to be one that build_menus registers. The navigator, programmer, help and
    // analysis actions are among those it hides, and a hidden QAction hides its toolbar button
    // too, so they can be listed here without showing.
    static const QMap<QString, QStringList> s_lists = {
        {QStringLiteral("File"),
         {QStringLiteral("AFCQ_NEW_ACTION"), QStringLiteral("AFCQ_OPEN_ACTION"),
          QStringLiteral("AFCQ_SAVE_ACTION"), SEPARATOR, QStringLiteral("AFCQ_PRINT_ACTION")}},
        {QStringLiteral("Standard"),
         {QStringLiteral("AFCQ_CUT_ACTION"), QStringLiteral("AFCQ_COPY_ACTION"),
          QStringLiteral("AFCQ_PASTE_ACTION"), SEPARATOR, QStringLiteral("AFCQ_UNDO_ACTION"),
          QStringLiteral("AFCQ_REDO_ACTION")}},
        {QStringLiteral("Utility Windows"),
         {QStringLiteral("AFCQ_PROJECT_NAVIGATOR_ACTION"), QStringLiteral("AFCQ_MSWQ_ACTION")}},
        {QStringLiteral("Applications"),
         {QStringLiteral("AFCQ_NODE_FINDER_ACTION"), QStringLiteral("AFCQ_PROGRAMMER_ACTION"),
          QStringLiteral("AFCQ_BRIMLOW_HELP_ACTION")}},
        {QStringLiteral("Processing"),
         {QStringLiteral("AFCQ_COMPILE_ACTION"), QStringLiteral("AFCQ_ANALYSIS_ACTION")}},
    };
    return s_lists;
}

// Categories that are no toolbar of their own. Only get_toolbar_category reads them, and it looks
// here first, so a key added both here and in host_toolbar_lists would be answered from this map.
const QMap<QString, QStringList>& host_categories()
{
    static const QMap<QString, QStringList> s_categories = {
        {QStringLiteral("File_short"),
         {QStringLiteral("AFCQ_SAVE_ACTION"), SEPARATOR, QStringLiteral("AFCQ_PRINT_ACTION")}},
        {QStringLiteral("Attached/Detached"),
         {QStringLiteral("AFCQ_DETACH_WINDOW_ACTION"),
          QStringLiteral("AFCQ_ATTACH_WINDOW_ACTION")}},
    };
    return s_categories;
}

QUI_QMENU* add_menu(QMenuBar* bar, const QString& title, QWidget* parent, bool visible)
{
    // The parent owns the menu: QMenuBar::addMenu(QMenu*) does not take ownership.
    auto* menu = new QUI_QMENU(title, parent);
    bar->addMenu(menu);
    // The entry in the bar is the menu's action, so that is what gets hidden; setVisible on the
    // QMenu itself would concern the popup. The actions inside keep their own state, which is why
    // Start Compilation can still be used from the Processing toolbar while its menu is hidden.
    menu->menuAction()->setVisible(visible);
    return menu;
}

}  // namespace

// Returns the action so that a call can wrap its creation. The map holds a plain pointer and takes
// no ownership, and registering a name again replaces the earlier action in the map. Any object
// name the action had before is overwritten.
QAction* QUI_FRAME_WND::add_named_action(const QString& name, QAction* action)
{
    action->setObjectName(name);
    m_named_actions.insert(name, action);
    return action;
}

QAction* QUI_FRAME_WND::get_named_action(const QString& name) const
{
    // QMap::value gives a null pointer for an unregistered name, which callers have to test for.
    return m_named_actions.value(name);
}

// Needs m_message_window to exist already, because the View menu takes its toggle action. Meant to
// run once per frame: each call appends a full set of menus to the bar. Entries the host does not
// offer are still created, with their names and roles, so lookups find them; they are collected in
// not_shown and switched off together at the end.
void QUI_FRAME_WND::build_menus()
{
    QMenuBar* bar = menuBar();

    // File: the table keeps the menu's order, separators included.
    QUI_QMENU* file = add_menu(bar, QStringLiteral("&File"), this, true);
    m_menus.file_menu = file;
    // The role is an int so that -1 can mean "no role", which leaves 0 usable as a real
    // QUI_MENU_ENTRY_ENUM value. A null name likewise skips the registration. The action joins
    // m_file_actions in either case.
    auto file_entry = [&](const QString& text, const char* name, int role = -1) {
        QAction* action = file->addAction(text);
        if (name != nullptr)
            add_named_action(QString::fromLatin1(name), action);
        if (role >= 0)
            file->set_entry(QUI_MENU_ENTRY_ENUM(role), action);
        m_file_actions.append(action);
        return action;
    };
    // Separators are recorded too, so an index in m_file_actions equals the position in the menu:
    // New, Open and Close are 0 to 2, this first separator is 3 and New Project is 4. Adding to
    // the menu without appending to the list would shift the two apart.
    auto file_separator = [&] { m_file_actions.append(file->addSeparator()); };
    QAction* new_action = file_entry(QStringLiteral("&New"), "AFCQ_NEW_ACTION", QUI_FILE_NEW);
    QAction* open_action =
        file_entry(QStringLiteral("&Open..."), "AFCQ_OPEN_ACTION", QUI_FILE_OPEN);
    QAction* close_action = file_entry(QStringLiteral("&Close"), "AFCQ_CLOSE_ACTION");
    file_separator();
    // The project comes from the design the application loads (--design): the entries that
    // would manage projects are kept in their places for the editor, but not shown.
    QList<QAction*> not_shown;
    // file_entry adds to the menu as it is called, so the order of evaluation decides the menu
    // order. C++17, which the if statements with initialisers further down require, evaluates the
    // left side of << before the right, so the entries land as written.
    not_shown << file_entry(QStringLiteral("New &Project..."), "AFCQ_NEW_PROJECT_ACTION",
                            QUI_FILE_NEW_PROJECT)
              << file_entry(QStringLiteral("Open P&roject..."), "AFCQ_OPEN_PROJECT_ACTION",
                            QUI_FILE_OPEN_PROJECT)
              << file_entry(QStringLiteral("Save Pro&ject"), "AFCQ_SAVE_PROJECT_ACTION",
                            QUI_FILE_SAVE_PROJECT)
              << file_entry(QStringLiteral("Clos&e Project"), "AFCQ_CLOSE_PROJECT_ACTION",
                            QUI_FILE_CLOSE_PROJECT);
    file_separator();
    QAction* save_action = file_entry(QStringLiteral("&Save"), "AFCQ_SAVE_ACTION", QUI_FILE_SAVE);
    QAction* save_as_action =
        file_entry(QStringLiteral("Save &As..."), "AFCQ_SAVE_AS_ACTION", QUI_FILE_SAVE_AS);
    QAction* save_all_action = file_entry(QStringLiteral("Save A&ll"), "AFCQ_SAVE_ALL_ACTION");
    file_separator();
    not_shown << file_entry(QStringLiteral("Project Se&ttings..."), "AFCQ_PROJECT_SETTINGS_ACTION",
                            QUI_FILE_PROJECT_SETTINGS)
              << file_entry(QStringLiteral("&Import Project..."), "AFCQ_IMPORT_PROJECT_ACTION",
                            QUI_FILE_IMPORT_PROJECT)
              << file_entry(QStringLiteral("E&xport Project..."), "AFCQ_EXPORT_PROJECT_ACTION",
                            QUI_FILE_EXPORT_PROJECT);
    file_separator();
    m_menus.create_update_menu = new QMenu(QStringLiteral("Create / &Update"), this);
    // addMenu returns the submenu's own action, which keeps the position count in m_file_actions
    // right. The same action is put in not_shown below, as hiding it is what removes the submenu
    // from the File menu.
    m_file_actions.append(file->addMenu(m_menus.create_update_menu));
    not_shown << m_menus.create_update_menu->menuAction()
              << file_entry(QStringLiteral("File Propert&ies..."), "AFCQ_FILE_PROPERTIES_ACTION");
    file_separator();
    QAction* page_setup_action = file_entry(QStringLiteral("Pa&ge Setup..."),
                                            "AFCQ_PAGE_SETUP_ACTION", QUI_FILE_PAGE_SETUP);
    QAction* preview_action = file_entry(QStringLiteral("Print Pre&view"),
                                         "AFCQ_PRINT_PREVIEW_ACTION", QUI_FILE_PRINT_PREVIEW);
    QAction* print_action =
        file_entry(QStringLiteral("&Print..."), "AFCQ_PRINT_ACTION", QUI_FILE_PRINT);
    file_separator();
    m_menus.recent_project_menu = new QMenu(QStringLiteral("Recent Pro&jects"), this);
    m_file_actions.append(file->addMenu(m_menus.recent_project_menu));
    not_shown << m_menus.recent_project_menu->menuAction();
    file_separator();
    QAction* exit_action = file_entry(QStringLiteral("E&xit"), "AFCQ_EXIT_ACTION", QUI_FILE_EXIT);
    new_action->setShortcut(QKeySequence::New);
    open_action->setShortcut(QKeySequence::Open);
    save_action->setShortcut(QKeySequence::Save);
    print_action->setShortcut(QKeySequence::Print);
    // The new setup takes this window's place: its unsaved changes are answered for first,
    // as File > Open does.
    connect(new_action, &QAction::triggered, this, [this] {
        QUI_FRAME_WND* frame = get_command_frame();
        // A false result, such as a cancelled save, leaves the current document in place.
        if (frame->save_modified(true))
            frame->new_file();
    });
    connect(open_action, &QAction::triggered, this,
            [this] { get_command_frame()->on_open_action(); });
    connect(close_action, &QAction::triggered, this, &QWidget::close);
    connect(save_action, &QAction::triggered, this,
            [this] { get_command_frame()->on_save_action(); });
    connect(save_as_action, &QAction::triggered, this,
            [this] { get_command_frame()->on_save_as_action(); });
    // Every document with unsaved changes, as Save saves each.
    connect(save_all_action, &QAction::triggered, this, [] {
        for (QUI_FRAME_WND* frame : QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list())
            if (frame->get_clsid() != AFC_CLSID_HOST_MAIN_FRAME && frame->isWindowModified())
                frame->on_save_action();
    });
    connect(page_setup_action, &QAction::triggered, this, [this] {
        QUI_FRAME_WND* frame = get_command_frame();
        // The dialog stores an accepted layout in the frame's printer itself, so the result of
        // exec() is not needed. Preview and Print are given the printer from the same
        // get_printer().
        QPageSetupDialog dialog(frame->get_printer(), this);
        dialog.exec();
    });
    // The pages Print would print, in a window of their own beside the editor.
    connect(preview_action, &QAction::triggered, this, [this] {
        // The preview is not modal and outlives this handler, so the document's frame may be
        // destroyed while it is still open. The QPointer then turns null and a repaint draws
        // nothing instead of using a dead frame.
        QPointer<QUI_FRAME_WND> frame = get_command_frame();
        auto* preview = new QPrintPreviewDialog(frame->get_printer(), this);
        // Created with new and shown without waiting, so it has to delete itself on closing;
        // otherwise each preview would stay until its parent window goes.
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowModality(Qt::NonModal);
        // The signal comes each time the preview needs its pages again, for instance after a
        // change of orientation, so on_print_file can run many times for one preview. The printer
        // argument is ignored because it is the frame's own printer, handed to the dialog above.
        // With preview as the context object, the connection ends with the dialog.
        connect(preview, &QPrintPreviewDialog::paintRequested, preview, [frame](QPrinter*) {
            if (frame != nullptr)
                frame->on_print_file();
        });
        preview->show();
    });
    // The printer dialog (printer or PDF file, page range) comes first; tests set the
    // printer up themselves.
    connect(print_action, &QAction::triggered, this, [this] {
        QUI_FRAME_WND* frame = get_command_frame();
        if (!host_test::is_enabled()) {
            QPrintDialog dialog(frame->get_printer(), this);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            // Cancelling leaves before print_file, so nothing is printed.
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
        frame->print_file();
    });
    // Nothing here calls quit(): a window that refuses to close, because its changes were kept,
    // simply stays open and so calls off the exit.
    connect(exit_action, &QAction::triggered, this, [] { host_ui::close_all_windows(); });

    // Edit: hidden until a document frame shows it.
    QUI_QMENU* edit = add_menu(bar, QStringLiteral("&Edit"), this, false);
    m_menus.edit_menu = edit;
    for (const EDIT_ROW& row : EDIT_ROWS) {
        if (row.separator_before)
            edit->addSeparator();
        // The id travels inside the action because triggered() does not say which row fired, and
        // all rows share one slot.
        auto* action = new QUI_EDIT_ACTION(row.id, this);
        add_named_action(QString::fromLatin1(row.name), action);
        edit->addAction(action);
        // Unlike m_file_actions, this list leaves the separators out: Cut is index 2 here but the
        // fourth item in the menu.
        m_edit_actions.append(action);
        connect(action, &QAction::triggered, this, &QUI_FRAME_WND::on_edit_action_triggered);
    }

    // View.
    QUI_QMENU* view = add_menu(bar, QStringLiteral("&View"), this, false);
    m_menus.view_menu = view;
    // The host has no project navigator: its action stays for the toolbar lists, unseen.
    QMenu* utility = view->addMenu(QStringLiteral("Utility &Windows"));
    QAction* navigator = utility->addAction(QStringLiteral("Project &Navigator"));
    navigator->setCheckable(true);
    add_named_action(QStringLiteral("AFCQ_PROJECT_NAVIGATOR_ACTION"), navigator);
    not_shown << navigator << utility->menuAction();
    // The dock widget keeps this action's check mark in step with its own visibility and shows or
    // hides itself when it is toggled, so no connection is needed here.
    m_menus.message_window_action = m_message_window->toggleViewAction();
    m_menus.message_window_action->setText(QStringLiteral("&Messages"));
    view->addAction(
        add_named_action(QStringLiteral("AFCQ_MSWQ_ACTION"), m_menus.message_window_action));
    view->addSeparator();
    QAction* full_screen = view->addAction(QStringLiteral("Full &Screen"));
    full_screen->setCheckable(true);
    // Only the full-screen bit is changed, so a maximized window is still maximized after full
    // screen is switched off. toggled, unlike triggered, also fires when code changes the check
    // mark.
    connect(full_screen, &QAction::toggled, this, [this](bool on) {
        setWindowState(on ? windowState() | Qt::WindowFullScreen
                          : windowState() & ~Qt::WindowFullScreen);
    });

    // Project: the entry a document frame shows puts its file in the project, as the
    // assignments that name the analyser's setup file.
    QUI_QMENU* project = add_menu(bar, QStringLiteral("&Project"), this, false);
    m_menus.project_menu = project;
    QAction* add_file = project->addAction(QStringLiteral("&Add Current File to Project"));
    // Hidden directly and not through not_shown, which would disable it as well. A document frame
    // can find it by its role and only has to make it visible.
    add_file->setVisible(false);
    project->set_entry(QUI_PROJECT_ADD_CURRENT_FILE, add_file);
    connect(add_file, &QAction::triggered, this,
            [this] { host_ui::add_file_to_project(get_command_frame()); });
    not_shown << project->addAction(QStringLiteral("Add/Remove &Files in Project..."))
              << project->addAction(QStringLiteral("&Revisions..."));

    // Assignments: the design description holds the project's device and pins; there is no
    // editor of them.
    QUI_QMENU* assignments = add_menu(bar, QStringLiteral("&Assignments"), this, false);
    m_menus.assignment_menu = assignments;
    not_shown << assignments->addAction(QStringLiteral("&Device..."))
              << assignments->addAction(QStringLiteral("&Pins..."))
              << assignments->addAction(QStringLiteral("&Settings..."));

    // Processing.
    QUI_QMENU* processing = add_menu(bar, QStringLiteral("P&rocessing"), this, false);
    m_menus.processing_menu = processing;
    QAction* compile = add_named_action(QStringLiteral("AFCQ_COMPILE_ACTION"),
                                        new QAction(QStringLiteral("Start &Compilation"), this));
    processing->addAction(compile);
    // The simulated compile of the setup this command is for (flow 12, as the editor's
    // recompile starts it).
    connect(compile, &QAction::triggered, this,
            [this] { get_command_frame()->start_flow(12, QString(), true, true, true); });
    // The simulated design has no analysis of its own.
    m_menus.analysis_run_action =
        add_named_action(QStringLiteral("AFCQ_ANALYSIS_ACTION"),
                         new QAction(QStringLiteral("Start &Analysis"), this));
    processing->addAction(m_menus.analysis_run_action);
    not_shown << m_menus.analysis_run_action;

    // Tools. A stand-alone editor keeps the node finder, the Tcl scripts and the options; the
    // host has no options dialog, toolbar customisation or programmer window of its own (the
    // editor programs the device).
    QUI_QMENU* tools = add_menu(bar, QStringLiteral("&Tools"), this, true);
    m_menus.tools_menu = tools;
    QAction* node_finder = add_named_action(QStringLiteral("AFCQ_NODE_FINDER_ACTION"),
                                            new QAction(QStringLiteral("&Node Finder"), this));
    // A window of the design's nodes to drag into the editor.
    connect(node_finder, &QAction::triggered, this, [this] {
        // show() changes nothing for a window that is already on screen, so raise() is what brings
        // it out from behind the others.
        QWidget* window = afcq_node_finder_window(this);
        window->show();
        window->raise();
    });
    tools->addAction(node_finder);
    tools->set_entry(QUI_TOOLS_NODE_FINDER, node_finder);
    QAction* programmer = add_named_action(QStringLiteral("AFCQ_PROGRAMMER_ACTION"),
                                           new QAction(QStringLiteral("&Programmer"), this));
    tools->addAction(programmer);
    not_shown << programmer;
    tools->addSeparator();
    QAction* tcl_scripts = tools->addAction(QStringLiteral("&Tcl Scripts..."));
    tools->set_entry(QUI_TOOLS_TCL_SCRIPTS, tcl_scripts);
    // The script may close and destroy this window, so nothing that uses this may follow the call
    // in the handler.
    connect(tcl_scripts, &QAction::triggered, this, [this] { host_ui::run_tcl_script(this); });
    tools->addSeparator();
    not_shown << tools->addAction(QStringLiteral("&Customize..."));
    QAction* options = tools->addAction(QStringLiteral("&Options..."));
    tools->set_entry(QUI_TOOLS_OPTIONS, options);
    not_shown << options;

    // Window.
    QUI_QMENU* window = add_menu(bar, QStringLiteral("&Window"), this, true);
    m_menus.window_menu = window;
    QAction* detach = add_named_action(QStringLiteral("AFCQ_DETACH_WINDOW_ACTION"),
                                       window->addAction(QStringLiteral("&Detach Window")));
    QAction* attach = add_named_action(QStringLiteral("AFCQ_ATTACH_WINDOW_ACTION"),
                                       window->addAction(QStringLiteral("&Attach Window")));
    // These two start disabled but stay visible, unlike the not_shown entries, and keep their
    // roles so that they can be reached and enabled later.
    detach->setEnabled(false);
    attach->setEnabled(false);
    window->set_entry(QUI_WINDOW_DETACH, detach);
    window->set_entry(QUI_WINDOW_ATTACH, attach);
    connect(detach, &QAction::triggered, this, [this] { detach_window(); });
    connect(attach, &QAction::triggered, this, [this] { attach_window(); });
    window->addSeparator();
    // The main window's MDI area arranges its documents; without one they show only when
    // it comes (create_mdi_area).
    QAction* cascade = add_named_action(QStringLiteral("AFCQ_CASCADE_WINDOWS_ACTION"),
                                        window->addAction(QStringLiteral("&Cascade")));
    QAction* tile = add_named_action(QStringLiteral("AFCQ_TILE_WINDOWS_ACTION"),
                                     window->addAction(QStringLiteral("&Tile")));
    connect(cascade, &QAction::triggered, this, [] {
        // The main frame is looked up at the click, since it or its MDI area may come or go after
        // this menu was built. Without either, the command does nothing.
        if (QUI_FRAME_WND* main = host_ui::main_frame(); main != nullptr && main->get_mdi_area() != nullptr)
            main->get_mdi_area()->cascadeSubWindows();
    });
    connect(tile, &QAction::triggered, this, [] {
        if (QUI_FRAME_WND* main = host_ui::main_frame(); main != nullptr && main->get_mdi_area() != nullptr)
            main->get_mdi_area()->tileSubWindows();
    });
    // This is the state at the time of building only; an MDI area created later has to show the
    // two entries itself.
    cascade->setVisible(main_wnd_has_mdi_area());
    tile->setVisible(main_wnd_has_mdi_area());

    // Help: the host has no help pages; About names the application and what it runs on.
    QUI_QMENU* help = add_menu(bar, QStringLiteral("&Help"), this, true);
    m_menus.help_menu = help;
    QAction* contents = add_named_action(QStringLiteral("AFCQ_BRIMLOW_HELP_ACTION"),
                                         new QAction(QStringLiteral("&Contents"), this));
    help->addAction(contents);
    QAction* project_help = help->addAction(QStringLiteral("&Project Help"));
    help->set_entry(QUI_HELP_PROJECT_HELP, project_help);
    not_shown << contents << project_help;
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About Brimlow"));
    connect(about, &QAction::triggered, this, [this] { host_ui::show_about(this); });

    // Has to stay last, after every entry has been collected. Hiding also covers toolbar buttons
    // made from these actions later, and disabling keeps a shortcut or a trigger() from running
    // them. Code that brings an entry back must therefore set both visible and enabled.
    for (QAction* action : not_shown) {
        action->setVisible(false);
        action->setEnabled(false);
    }
}

void QUI_FRAME_WND::build_toolbars()
{
    for (const char* name : TOOLBAR_NAMES) {
        const QString title = QString::fromLatin1(name);
        QToolBar* toolbar = addToolBar(title);
        // Set before the toolbar is filled, because update_toolbar finds it through get_toolbar,
        // which searches by object name.
        toolbar->setObjectName(title);
        update_toolbar(title, host_toolbar_lists().value(title));
    }
    // The Standard toolbar carries the host's revision list. The stand-in host's projects have
    // no revisions: an empty list that opens on nothing is not shown.
    auto* revisions = new QComboBox(this);
    revisions->setObjectName(QStringLiteral("revision_combo"));
    // addWidget returns the action that stands for the combo box in the toolbar, and visibility
    // goes through that action, not through the widget. This comes after the loop because
    // update_toolbar clears a toolbar before filling it; the loop has also made sure that
    // "Standard" exists.
    get_toolbar(QStringLiteral("Standard"))->addWidget(revisions)->setVisible(false);
    m_combo_box_list.append(revisions);
}

QToolBar* QUI_FRAME_WND::get_toolbar(const QString& name) const
{
    // Only direct children count: an editor frame nested in the main window can have a "File"
    // toolbar of its own, which a recursive search might return. The result is null when this
    // frame has no such toolbar.
    return findChild<QToolBar*>(name, Qt::FindDirectChildrenOnly);
}

// Replaces the whole content of a toolbar. False means only that the toolbar does not exist; an
// unknown button is warned about and left out, and the result is still true. For example, Cut, an
// unregistered name and Copy give two buttons, one warning and true.
bool QUI_FRAME_WND::update_toolbar(const QString& name, const QStringList& buttons)
{
    QToolBar* toolbar = get_toolbar(name);
    if (toolbar == nullptr)
        return false;
    // clear() takes the actions off the toolbar without deleting them, so the menus and
    // m_named_actions can go on using them.
    toolbar->clear();
    for (const QString& button : buttons) {
        if (button == SEPARATOR) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = get_named_action(button);
        if (action == nullptr) {
            host_test::contract_warning("update_toolbar: unknown action " + button.toStdString());
            continue;
        }
        toolbar->addAction(action);
    }
    return true;
}

QStringList QUI_FRAME_WND::get_toolbar_category(const QString& name) const
{
    // host_categories() returns a reference to one static map, so this iterator and constEnd()
    // below belong to the same object. Returning the map by value would make the comparison
    // invalid.
    auto it = host_categories().constFind(name);
    if (it != host_categories().constEnd())
        return *it;
    // Falls back to the toolbars: "File_short" is answered above, "File" here, and an unknown name
    // gives an empty list. The answer is the host's predefined list, not what update_toolbar last
    // put in the toolbar.
    return host_toolbar_lists().value(name);
}

QStringList QUI_FRAME_WND::get_predefined_toolbar_buttons(const QString& category)
{
    // Covers the toolbars only, so "File_short" or "Attached/Detached" gives an empty list here,
    // unlike in get_toolbar_category.
    return host_toolbar_lists().value(category);
}

QMap<QString, QStringList> QUI_FRAME_WND::get_toolbar_categories() const
{
    // Returned by value, so a caller can change its copy without touching the host's lists. The
    // categories that are no toolbars are not included.
    return host_toolbar_lists();
}
