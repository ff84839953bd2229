#pragma once
// Host window framework: document frame windows with the host menus and toolbars, the frame
// manager, the application object and the project user interface.

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class AFCQ_PAGE_INFO;
class FIO_PATH;
class QComboBox;
class QDockWidget;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPrinter;
class QTemporaryDir;
class QToolBar;
class QUI_FRAME_NOTIFY_TARGET;
class AFCQ_LOCATE_MENU;

// ---- Document classes ----

struct GUID {
    unsigned int Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
};
typedef GUID CLSID;
bool operator==(const GUID& a, const GUID& b);
bool operator!=(const GUID& a, const GUID& b);
Q_DECLARE_METATYPE(GUID)

// The document class of Lumiscope files: editor frames register under it.
extern const CLSID AFC_CLSID_SED_DEFAULT_DOC;
// The host's own main window (the MDI container of --embedded).
extern const CLSID AFC_CLSID_HOST_MAIN_FRAME;

enum QUI_FW_STATE_ENUM {
    QUI_FW_NORMAL = 0,
    QUI_FW_MAXIMIZED = 1,
    QUI_FW_MINIMIZED = 2,
};

// Flags of QUI_FRAME_WND::get_state_flags().
enum QUI_FW_STATE_FLAG {
    QUI_FW_HAS_FILE = 0x4,  // the document has a file: opened or saved under a path
};

// What the host knows of a kind of document frame.
class QUI_FRAME_INFO {
public:
    QUI_FRAME_INFO(const QString& untitled, const QString& filter, const CLSID& clsid = CLSID{})
        : m_untitled(untitled), m_filter(filter), m_clsid(clsid)
    {
    }
    const QString& get_untitled() const { return m_untitled; }
    const QString& get_filter() const { return m_filter; }
    const CLSID& get_clsid() const { return m_clsid; }
    // Numbers the untitled documents of this kind: 1, 2, ...
    int next_untitled_number() { return ++m_untitled_count; }

private:
    QString m_untitled;
    QString m_filter;
    CLSID m_clsid;
    int m_untitled_count = 0;
};

// The frame kind of Lumiscope files, as the application registers it.
QUI_FRAME_INFO* qui_get_lmx_frame_info();
// The frame kind of the host's own main window.
QUI_FRAME_INFO* qui_get_host_frame_info();

// ---- Menus ----

// Designated entries of the host menus (QUI_QMENU::get_entry). Their texts are the host's;
// the editor addresses them only by role.
enum QUI_MENU_ENTRY_ENUM {
    // File
    QUI_FILE_NEW,
    QUI_FILE_OPEN,
    QUI_FILE_SAVE,
    QUI_FILE_SAVE_AS,  // the entry that follows Save
    QUI_FILE_PAGE_SETUP,
    QUI_FILE_PRINT_PREVIEW,
    QUI_FILE_PRINT,
    QUI_FILE_NEW_PROJECT,  // the seven project entries, in menu order
    QUI_FILE_OPEN_PROJECT,
    QUI_FILE_SAVE_PROJECT,
    QUI_FILE_CLOSE_PROJECT,
    QUI_FILE_PROJECT_SETTINGS,
    QUI_FILE_IMPORT_PROJECT,
    QUI_FILE_EXPORT_PROJECT,
    QUI_FILE_EXIT,
    // Project: the entry a document frame shows (hidden until then)
    QUI_PROJECT_ADD_CURRENT_FILE,
    // Window: the two entries a child frame enables (disabled until then)
    QUI_WINDOW_DETACH,
    QUI_WINDOW_ATTACH,
    // Tools: the three entries that a stand-alone editor keeps, in menu order
    QUI_TOOLS_NODE_FINDER,
    QUI_TOOLS_TCL_SCRIPTS,
    QUI_TOOLS_OPTIONS,
    // Help: the entry that a stand-alone editor removes
    QUI_HELP_PROJECT_HELP,
};
constexpr QUI_MENU_ENTRY_ENUM QUI_FILE_PROJECT_ENTRY_FIRST = QUI_FILE_NEW_PROJECT;
constexpr int QUI_FILE_PROJECT_ENTRY_COUNT = 7;
constexpr QUI_MENU_ENTRY_ENUM QUI_WINDOW_ENTRY_FIRST = QUI_WINDOW_DETACH;
constexpr int QUI_WINDOW_ENTRY_COUNT = 2;
constexpr QUI_MENU_ENTRY_ENUM QUI_TOOLS_KEPT_ENTRY_FIRST = QUI_TOOLS_NODE_FINDER;
constexpr int QUI_TOOLS_KEPT_ENTRY_COUNT = 3;

// A host menu with designated entries.
class QUI_QMENU : public QMenu {
    Q_OBJECT
public:
    QUI_QMENU(const QString& title, QWidget* parent);
    ~QUI_QMENU() override;

    // The designated entry of that role; null and a contract warning when this menu has none.
    QAction* get_entry(QUI_MENU_ENTRY_ENUM role) const;
    // Host side: designates an entry (already added to the menu).
    void set_entry(QUI_MENU_ENTRY_ENUM role, QAction* action);

    static void show_all_actions(const QList<QAction*>& actions, bool visible);
    // Inserts the action right after the anchor; false (and nothing inserted) when the anchor
    // is not in this menu.
    bool insert_action_after(QAction* anchor, QAction* action);

private:
    QMap<int, QPointer<QAction>> m_entries;
};

// The menus and notable entries of a frame's menu bar, in menu-bar order.
struct QUI_MENU_RECORD {
    QUI_QMENU* file_menu = nullptr;
    QUI_QMENU* edit_menu = nullptr;
    QUI_QMENU* view_menu = nullptr;
    QUI_QMENU* project_menu = nullptr;
    QUI_QMENU* assignment_menu = nullptr;
    QUI_QMENU* processing_menu = nullptr;
    QUI_QMENU* tools_menu = nullptr;
    QUI_QMENU* window_menu = nullptr;
    QUI_QMENU* help_menu = nullptr;
    QMenu* create_update_menu = nullptr;       // File submenu
    QMenu* recent_project_menu = nullptr;      // File submenu
    QAction* message_window_action = nullptr;  // View: toggles the Messages window
    QAction* analysis_run_action = nullptr;    // Processing: the host's own analysis
};

// Toolbar buttons and categories are host action names ("AFCQ_OPEN_ACTION", ...);
// this one stands for a separator.
constexpr const char QUI_SEPARATOR_ACTION_NAME[] = "AFCQ_SEPARATOR_ACTION";

// Notifications every frame receives (ntfq_broadcast(ntfq_get_message(name))); they reach
// the frame's ntfq_msg_* virtuals.
constexpr const char QUI_NTFQ_PRDQ_UPDATED[] = "NTFQ_MSG_PRDQ_UPDATED";
constexpr const char QUI_NTFQ_POST_NOTIFY_FLOW_FINISH[] = "NTFQ_MSG_POST_NOTIFY_FLOW_FINISH";

// ---- Frames ----

// The host's frame of one document: a QMainWindow with the host menus, toolbars, the
// Messages window and the document commands. Stand-alone, the first frame opened is the
// main window; when the main window has an MDI area, later frames open as its children.
class QTimer;

class QUI_FRAME_WND : public QMainWindow {
    Q_OBJECT
public:
    QUI_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = Qt::WindowFlags());
    ~QUI_FRAME_WND() override;

    QUI_FRAME_INFO* get_frame_info() const { return m_frame_info; }
    const CLSID& get_clsid() const { return m_clsid; }
    // Stand-alone, the first frame opened is the host's main window.
    bool is_main_window() const;
    QUI_FW_STATE_ENUM get_state() const { return m_state; }
    // QUI_FW_STATE_FLAG bits.
    unsigned get_state_flags() const { return m_state_flags; }

    // Menus, actions, toolbars.
    const QUI_MENU_RECORD& get_menu_record() const { return m_menus; }
    // The File menu's actions by position, separators included: 21 is Print Preview, 22 Print.
    const QList<QAction*>& get_file_actions() const { return m_file_actions; }
    // Undo, Redo, Cut, Copy, Paste, Delete, Select All, Find, Find Next, Replace, Go To.
    const QList<QAction*>& get_edit_actions() const { return m_edit_actions; }
    // A host action by name ("AFCQ_SAVE_ACTION"); null for an unknown name.
    QAction* get_named_action(const QString& name) const;
    // The toolbar of that name ("File", "Standard", "Utility Windows", "Applications",
    // "Processing"); null when there is none (any more).
    QToolBar* get_toolbar(const QString& name) const;
    // Refills a toolbar with named actions; unknown names are skipped with a contract
    // warning. False when there is no such toolbar.
    bool update_toolbar(const QString& name, const QStringList& buttons);
    // A named list of action names: the five toolbars, "File_short" (Save, separator, Print)
    // and "Attached/Detached"; empty for an unknown name.
    QStringList get_toolbar_category(const QString& name) const;
    // What a frame puts on a host toolbar; the base answers the host's lists.
    virtual QStringList get_predefined_toolbar_buttons(const QString& category);
    // Category name -> action names, for the host's toolbar customisation.
    virtual QMap<QString, QStringList> get_toolbar_categories() const;
    // The combo boxes of the "Standard" toolbar.
    QList<QComboBox*>& get_combo_box_list() { return m_combo_box_list; }

    // Documents. The base keeps the path, the title and the 0x4 flag; the content is the
    // derived frame's. The title is the document's name with Qt's "[*]" placeholder after it,
    // so that setWindowModified shows the mark ("demo.lmx*").
    // Titles the frame "<untitled> n" and forgets any path.
    virtual bool new_file();
    // Fails for a missing file (E EHOST_FILE_NOT_FOUND), else takes the path and title.
    virtual bool open_file(const QString& path);
    // in_new_window false: this frame's open_file(path); true: the frame manager opens it.
    // (An override of open_file(path) hides this one: call it as QUI_FRAME_WND::open_file.)
    bool open_file(const QString& path, bool in_new_window, bool add_to_recent, bool read_only);
    // Takes the path, the title and the 0x4 flag; false for an empty path.
    virtual bool save_file(const QString& path);
    // When the window is marked modified: ask YNC "Save changes to "%1!s!"?" (ask true) or
    // just save (ask false). Yes saves (save_file, or save_as without a file) and returns its
    // result; No returns true; Cancel false. Unmodified, or the main window of an MDI area:
    // true.
    virtual bool save_modified(bool ask);
    // Runs the file dialog (save mode, the frame kind's filter, the proposed path), then the
    // virtual save_file with the chosen path; false when cancelled.
    virtual bool save_as(const FIO_PATH& path);
    const QString& get_file_path() const { return m_file_path; }
    // The document's name as the title shows it ("demo.lmx", "New Lumiscope File 1"), without
    // the title's placeholder of the modified mark.
    QString get_document_title() const;
    // Whether any open frame has the file (canonical paths); activate raises that frame.
    bool find_open_file(const QString& path, bool activate) const;

    // MDI.
    // Host side (brimlow --embedded): makes an MDI area the central widget of this frame.
    QMdiArea* create_mdi_area();
    QMdiArea* get_mdi_area() const { return m_mdi_area; }
    // Whether the main frame holds an MDI area.
    bool main_wnd_has_mdi_area() const;
    // Whether this frame sits in the main frame's MDI area.
    bool is_attached() const;
    // Out of the MDI area into a window of its own, and back.
    virtual void detach_window();
    virtual void attach_window();
    // Enables Window > Detach Window while this frame sits in the main window's MDI area and
    // Attach Window while it is out of it and could go back; detach_window and attach_window
    // keep them so. A document frame calls it once it is built.
    void enable_window_entries();

    // Services.
    // The frame's printer; in test mode it prints PDF into a temporary file. A printer that
    // failed is never handed out again: a new one takes its settings.
    virtual QPrinter* get_printer();
    // File > Print once the printer is chosen: on_print_file() on the frame's printer. Pages
    // printed to a file go to a scratch file first and take the file's place only when the
    // whole job was written, through the safe write. False, shown to the user with the
    // reason (EHOST_PRINT_FAILED), when the job or the file failed; the old file stays whole.
    bool print_file();
    QDockWidget* get_message_window() const { return m_message_window; }
    QListWidget* get_message_list() const { return m_message_list; }
    void append_message(const QString& text);
    // The frame's locate submenu, made on first request (parent: the frame).
    AFCQ_LOCATE_MENU* get_locate_menu();
    int get_options_page_id() const { return m_options_page_id; }
    const QList<AFCQ_PAGE_INFO*>& get_options_pages() const { return m_options_page_list; }

    // Flows (compile and the like): a project is open and no flow runs.
    virtual bool can_start_flow() const;
    // Starts a host flow; false when it cannot start. The flags go to the flow runner.
    virtual bool start_flow(int flow, const QString& argument, bool save_first, bool interactive,
                            bool notify_frames);
    // Host side: the running flow has ended.
    static void end_flow();

    // Runs the enablers of the frame's File and View menus (their aboutToShow) on the next
    // pass of the event loop, once however often it is asked in that pass. The host asks
    // whenever the state they read may have changed (a click, a key, the focus, an update of
    // the panes, an acquisition's status), so toolbar buttons, shortcuts and scripts find
    // those commands as the open menu shows them. The Edit menu's enabler moves the focus to
    // the view, so only opening that menu runs it.
    void schedule_enablers();

    // Notifications (QUI_NTFQ_*); the base handles none of them and answers false.
    virtual bool ntfq_msg_post_notify_flow_finish(unsigned long param, bool flag);
    virtual bool ntfq_msg_prdq_updated(unsigned long param, bool flag);

public slots:
    // Shows or hides the Messages window.
    virtual void on_message_window_action();
    // File > Open: the file dialog, then open_file(file, false, false, false) for each file not
    // open elsewhere, after save_modified(true).
    virtual void on_open_action();
    virtual void export_action();
    virtual bool enable_export_action();
    virtual void on_print_file();
    // The Edit commands. The host's Edit actions reach these only when nothing else (a
    // focused view) is connected to the action, so each command runs exactly once.
    virtual void on_undo_action();
    virtual void on_redo_action();
    virtual void on_cut_action();
    virtual void on_copy_action();
    virtual void on_paste_action();
    virtual void on_delete_action();
    virtual void on_select_all_action();
    virtual void on_find_action();
    virtual void on_find_next_action();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Notes the frame as activated, for qui_get_main_frame_wnd.
    void changeEvent(QEvent* event) override;

    // The options page of this frame's own kind, and the pages of Tools > Options (owned).
    int m_options_page_id = -1;
    QList<AFCQ_PAGE_INFO*> m_options_page_list;
    QList<QComboBox*> m_combo_box_list;

private slots:
    void on_edit_action_triggered();
    void on_save_action();
    void on_save_as_action();

private:
    void build_menus();
    void build_toolbars();
    void build_message_window();
    QAction* add_named_action(const QString& name, QAction* action);
    void set_document(const QString& path, const QString& title);
    QMdiSubWindow* get_sub_window() const;
    // With an MDI area this is the host's main window, whose document and Edit commands
    // serve the document frame current in the area; else this frame itself.
    QUI_FRAME_WND* get_command_frame() const;
    // The main window's Edit entries and its Print Preview and Print take the state of the
    // document frame they serve.
    void show_document_state_of(QUI_FRAME_WND* document);

    QUI_FRAME_INFO* m_frame_info;
    QUI_FW_STATE_ENUM m_state;
    CLSID m_clsid;
    unsigned m_state_flags = 0;
    QString m_file_path;
    QUI_MENU_RECORD m_menus;
    QList<QAction*> m_file_actions;
    QList<QAction*> m_edit_actions;
    QMap<QString, QAction*> m_named_actions;
    QDockWidget* m_message_window = nullptr;
    QListWidget* m_message_list = nullptr;
    QMdiArea* m_mdi_area = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QTemporaryDir> m_print_dir;
    std::unique_ptr<QUI_FRAME_NOTIFY_TARGET> m_notify_target;
    AFCQ_LOCATE_MENU* m_locate_menu = nullptr;
    QTimer* m_enabler_timer = nullptr;
};

// ---- Frame manager, application, project ----

// Open frames in opening order.
class QUI_FRAME_MGR {
public:
    static QUI_FRAME_MGR* get_frame_wnd_mgr();
    const QList<QUI_FRAME_WND*>& get_opened_frame_wnd_list() const { return m_frames; }
    // The open frames of one document class.
    QList<QUI_FRAME_WND*> get_opened_frame_wnd_list(const CLSID& clsid) const;
    // Asks the host to open a file in a frame of its own; the stand-in records the call and,
    // outside test mode, shows the file read-only in a text window.
    bool open_file(const QString& path, bool in_new_window, bool activate);

private:
    friend class QUI_FRAME_WND;
    QList<QUI_FRAME_WND*> m_frames;
};

// The editor frame (AFC_CLSID_SED_DEFAULT_DOC) activated last, a newly opened one counting as
// activated; null when none is open. The host's own main window is QUI_APP::get_top_widget().
QUI_FRAME_WND* qui_get_main_frame_wnd();

// Enables the tools of a locate menu by what is to be located: each set bit i of flags
// (0..5) disables tool i, so 0xFFFFFFFF disables every tool and 2 all but the pin map (a node
// inside the design is no pin). The menu's own action (its entry in a parent menu) is enabled
// while any tool is. The design-file action is left to the caller.
void qui_enable_locate_menu_actions(AFCQ_LOCATE_MENU* menu, unsigned flags);
// Shows the schema's objects in the tool of target, or the schema's place in its design file;
// the host records each request and shows it in the main frame's status bar.
class MSG_GEN_LOCATION_SCHEMA;
void qui_locate(const CLSID& target, MSG_GEN_LOCATION_SCHEMA* schema, bool flag);
void qui_locate_to_design_file(MSG_GEN_LOCATION_SCHEMA* schema, bool flag);

// What opens a design file at its line (path, line from 1) once a design-file locate is
// recorded (relative paths: to the project directory); the application sets one, tests may.
using QUI_DESIGN_FILE_OPENER = std::function<void(const QString& path, int line)>;
void qui_set_design_file_opener(QUI_DESIGN_FILE_OPENER opener);
// A read-only window of its own on a text file, at a line (from 1; 0: at the top), for the
// design-file locate and QUI_FRAME_MGR::open_file. Only a regular file of at most
// QUI_MAX_TEXT_WINDOW_BYTES is read (h/fio_file.h); anything else shows no window and answers
// false, with why in reason (may be null).
constexpr long long QUI_MAX_TEXT_WINDOW_BYTES = 64LL * 1024 * 1024;
bool qui_open_text_window(const QString& path, int line, bool activate, std::string* reason);

// The host application object.
class QUI_APP {
public:
    virtual ~QUI_APP();
    // The main frame: the first frame opened that is still open.
    virtual QWidget* get_top_widget() const;
    QUI_FRAME_MGR* get_frame_wnd_mgr() const;
};

// Null before the QApplication exists.
QUI_APP* qui_get_app();

// The host's project user interface.
class QUI_PRJ_UI_MGR {
public:
    // Null only while a test asks for it (host_test::null_prj_ui_mgr).
    static QUI_PRJ_UI_MGR* get_prj_ui_mgr();
    bool project_is_open() const;
};
