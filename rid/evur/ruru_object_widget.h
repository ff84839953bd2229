#pragma once
// The advanced-trigger canvas: one per frame window (and one per embedded editor), shared by
// every advanced-trigger tab; it always shows the condition of the current tab. The objects
// and the snapshots belong to the condition's RURU_TRIGGER_OBJECT; the canvas borrows them.

#include "qui_frame.h"
#include "ruru_object.h"
#include "ruru_view.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QDrag;
class QDropEvent;
class QMenu;
class QScrollBar;
class QTreeView;
class RURU_FRAME_WND;
class RURU_OPERATOR_WIDGET;
class RURU_TRIGGER_OBJECT;
class RURU_TX_MANAGER;
struct RURU_FIND_STATE;

class RURU_OBJECT_WIDGET : public QWidget {
    Q_OBJECT
    // The GUI test hooks send their events straight to the handlers, as the user's input does.
    friend class RURU_TEST_OBJECT_WIDGET;

public:
    static constexpr int DEFAULT_ZOOM_LEVEL = 10;
    static constexpr int MAX_ZOOM_LEVEL = 40;
    // Height of the title bar that paintEvent draws above the diagram.
    static constexpr int HEADER_HEIGHT = 23;
    // The Qt::CursorShape the canvas last set; objects being moved or panned read it.
    static int m_object_widget_cursor;

    RURU_OBJECT_WIDGET(QWidget* parent, RURU_TX_MANAGER* manager);
    ~RURU_OBJECT_WIDGET() override;

    // The message shown for a validation error; empty outside 1 to 22.
    static QString get_error_message(int error);
    // Forgets the once-per-process read of the switch "sed_show_equation" (tests).
    static void reset_show_equation_switch();

    // Whether the current instance tab is a power-up trigger view.
    bool is_powerup_trigger() const;
    // The trigger pattern of the shown level is off, or the current instance acquires.
    bool is_disabled();

    // Widget and model coordinates, in place.
    void client_to_zoom(QPoint* point) const;
    void client_to_zoom(QRect* rect) const;
    void zoom_to_client(QRect* rect) const;

    // The shown condition is being freed: the canvas lets go of everything in it at once and
    // shows what the manager shows once the deletion is done.
    void forget_condition(RURU_TRIGGER_OBJECT* condition);

    // Lays out every root object and repaints.
    void arrange_objects();
    // Snapshot of the live diagram into the condition's list; flag goes to the manager's
    // modified mark.
    void save_undo_state(bool flag);
    // Selects object alone (null clears the selection).
    void select(RURU_OBJECT* object);
    void free_array(QList<RURU_OBJECT*>* list);
    void clone_array(QList<RURU_OBJECT*>* target, const QList<RURU_OBJECT*>& source, RURU_OBJECT* parent);

    void connect_action(AFCQ_ACTION_ENUM id, const char* slot);
    void connect_action_when_focused(AFCQ_ACTION_ENUM id, const char* slot);
    void disconnect_action(AFCQ_ACTION_ENUM id, const char* slot);

    // Kept in the interface; they do nothing.
    void update_zoom_combobox_text() {}
    void copy(const RURU_OPERATOR_WIDGET&) {}
    void on_update_zoom(bool* done) { *done = true; }

    // State for tests and the frame.
    QList<RURU_OBJECT*>* get_object_array() const { return m_object_array; }
    QList<QList<RURU_OBJECT*>*>* get_undo_list() const { return m_undo_list; }
    int get_undo_position() const { return m_undo_position; }
    int get_zoom_level() const { return m_zoom_level; }
    void set_zoom_level(int level) { m_zoom_level = level; }
    RURU_OBJECT::RURU_ERROR_TYPE get_error_type() const { return m_error_type; }
    RURU_OBJECT* get_error_object() const { return m_error_object; }
    bool is_drag_active() const { return m_drag_active; }
    void set_drag_active(bool active) { m_drag_active = active; }
    QMenu* get_context_menu() const { return m_context_menu; }
    QScrollBar* get_hscroll_bar() const { return m_hscroll_bar; }
    QScrollBar* get_vscroll_bar() const { return m_vscroll_bar; }
    const QList<RURU_CONNECTION>& get_connections() const { return m_connection_list; }
    // The selected objects of the shown condition, in list order.
    QList<RURU_OBJECT*> get_selection() const;

    // Selection queries and helpers on object lists.
    bool is_selected() const;
    bool is_child_selected() const;
    bool is_parent_selected() const;
    int get_selection_count() const;
    RURU_OBJECT* get_selected_item() const;
    RURU_OBJECT* get_selected_items_parent() const;
    void delete_unselected_objects(QList<RURU_OBJECT*>* list);
    bool is_unique_name(const QString& name) const;
    void on_edit_kill_focus();

    // Gestures, keys and the wheel.
    RURU_OBJECT* hit_test(QPoint point, QList<RURU_OBJECT*>* list = nullptr);
    void on_update_cursor(QMouseEvent* event);
    void ensure_visible(RURU_OBJECT* object);

    // Rename, find and locate. The saved find choices travel to and from the Find dialog as a
    // record; the locate menu is enabled for one Node whose name is a design instance.
    RURU_FIND_STATE get_find_state() const;
    void set_find_state(const RURU_FIND_STATE& state);
    QWidget* get_find_parent();
    bool can_locate_selection();

    // Editing commands and their enablers.
    void delete_selected_objects(QList<RURU_OBJECT*>* list);
    bool show_properties(RURU_OBJECT::RURU_OBJECT_TYPE type, bool is_new);
    bool is_read_only_selection();
    void on_update_find();
    void on_update_find_next();
    void on_update_expand();
    void on_update_collapse();
    void on_update_properties();
    void on_update_append();
    void on_update_move_down();
    void on_update_move_up();
    void on_update_insert();
    void on_update_detach();
    void on_update_edit_select_all();
    // Arrange All Objects: enabled whenever the menu opens.
    void on_update_arrange_all_objects();
    void on_update_edit_redo();
    void on_update_edit_undo();
    void on_update_edit_paste();
    void on_update_rename();
    void on_update_remove();
    void on_update_edit_delete();
    void on_update_edit_cut();
    void on_update_edit_copy();

    // Clipboard, drops and cloning.
    void copy(QPoint* anchor);
    // What an own drag carries: each selected object with every object below it, shown or
    // hidden, into the clipboard, and the diagram without them into m_drag_array.
    void start_drag_of_selection(const QPoint& anchor);
    void cut(QPoint* anchor);
    void paste(QPoint* anchor);
    // What the connections fixed one after another (a paste, a drop) carry from one to the next,
    // so that many single bits joining one bus holder cost no more each than the first.
    struct RURU_CONNECTION_RUN {
        QSet<QString> m_taken;       // the names of m_object_array up to m_seen
        QHash<QString, int> m_next;  // per prefix, where the search for a free number goes on
        qsizetype m_seen = 0;        // m_object_array up to here is named
        bool m_tied = false;         // two inputs of the last holder made stand at one height
    };
    RURU_OBJECT* fix_illegal_connection(RURU_OBJECT* parent, RURU_OBJECT* child, RURU_OBJECT* holder,
                                        RURU_CONNECTION_RUN* run);
    void clone_node_tree(QList<RURU_OBJECT*>* list, RURU_VIEW* view);
    void clone_operator_tree(QList<RURU_OBJECT*>* list, const QTreeView* tree);
    void delete_duplicate_names(QList<RURU_OBJECT*>* list);
    void generate_names_for_unnamed_objects();
    void generate_names_for_unnamed_objects(RURU_CONNECTION_RUN* run);
    const QList<RURU_OBJECT*>& get_clipboard() const { return m_clipboard_array; }
    const QList<RURU_OBJECT*>& get_drag_array() const { return m_drag_array; }
    // Seams of drag and drop, so that tests drive enter, move and drop without the nested
    // drag loop: the run of the canvas's own drag (QDrag::exec by default) and the source
    // of a drop (the event's by default).
    void set_drag_runner(std::function<Qt::DropAction(QDrag*)> runner) { m_drag_runner = std::move(runner); }
    void set_drop_source_reader(std::function<QObject*(const QDropEvent*)> reader)
    {
        m_drop_source_reader = std::move(reader);
    }

public slots:
    void on_update(QObject* sender, int hint);
    void on_scroll();
    void on_hscroll(int) {}
    void on_vscroll(int) {}
    void context_menu(const QPoint& pos);

    void on_edit_cut();
    void on_edit_copy();
    void on_edit_paste();
    void on_edit_delete();
    void on_edit_find();
    void on_edit_find_next();
    void on_edit_select_all();
    void on_edit_undo();
    void on_edit_redo();
    void on_edit_arrange_all_objects();

    void on_rename();
    void on_detach();
    void on_insert();
    void on_remove();
    void on_append();
    void on_move_up();
    void on_move_down();
    void on_expand();
    void on_collapse();
    void on_properties();

    void on_zoom_in();
    void on_zoom_out();
    void on_fit_in_window();
    void on_update_zoom_in();
    void on_update_zoom_out();
    void on_update_fit_in_window();

    void on_update_locate();
    void on_locate_triggered(CLSID target);
    void on_locate_design_file();

    // Display options that nothing connects; they keep their defaults in practice.
    void on_tree();
    void on_angled();
    void on_multiple_input();
    void on_show_bitmaps();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The condition shown (null: none), whose object and snapshot lists the canvas works in.
    void show_condition(RURU_TRIGGER_OBJECT* condition);
    // Runs the enablers of every entry of the context menu.
    void update_context_menu();
    // The union of the rectangles of the objects that are shown.
    QRect get_diagram_bounds() const;
    // The widget rectangle below the header without the scroll bars (only those shown when
    // shown_only).
    QRect get_viewport(bool shown_only) const;
    void set_zoom_positions(int level);
    void draw_equation_listing(QPainter* painter, const QRect& area, RURU_OBJECT* result, bool pass);
    void draw_error(QPainter* painter, const QRect& area, int left_inset, int bottom_inset);
    // Editable: lock mode "Allow all changes" and no power-up trigger view.
    bool is_editable();
    // Takes back an insert or append whose properties were cancelled: the diagram of the
    // snapshot the command took before its change, whether or not the canvas has the focus.
    void restore_command_snapshot();
    // At the snapshot the setup file holds, where the condition reads unmodified.
    bool is_saved_position() const;
    // Whether Undo or Redo may go to the snapshot at `position`: one that draws something else
    // only where the diagram may be edited (not under a lock); one that only places objects
    // anywhere.
    bool is_step_allowed(int position);
    // Tells the manager whether the shown condition still keeps the stored expression it
    // could not be rebuilt from, after its diagram changed.
    void update_kept_expression();
    // Lays every tree out as one, re-lays the canvas out and centres the scroll bars; no
    // snapshot.
    void arrange_whole_diagram();
    // What a drag over the canvas would do there; entering, moving and dropping alike.
    void offer_drop_action(QDropEvent* event);
    // After a paste or a drop, arranged: no object of it stands over another. Objects from
    // `first_new` on in the list are the new ones; `target` is the object they became inputs
    // of, or null.
    void clear_place_of_drop(int first_new, RURU_OBJECT* target);
    // After a move by the mouse, arranged: no free tree of the `moved` objects stands over
    // another object.
    void clear_place_of_move(const QList<RURU_OBJECT*>& moved);
    // The source of a drop, through the seam.
    QObject* get_drop_source(const QDropEvent* event) const;
    void refresh_selection_enablers();
    // The steps of a mouse move that carry dragged objects or wires.
    void move_dragged_objects(QPoint point);
    void wire_dragged_objects(QPoint point);

    QScrollBar* m_vscroll_bar = nullptr;
    QScrollBar* m_hscroll_bar = nullptr;
    // The lists of m_condition, or null; forget_condition drops them as the condition goes.
    RURU_TRIGGER_OBJECT* m_condition = nullptr;
    QList<RURU_OBJECT*>* m_object_array = nullptr;
    QList<RURU_OBJECT*> m_clipboard_array;
    QList<RURU_OBJECT*> m_drag_array;
    QPoint m_press_point{0, 0};
    QPoint m_move_point{-1, -1};
    bool m_drag_active = false;
    int m_zoom_level = DEFAULT_ZOOM_LEVEL;
    bool m_schematic = false;
    bool m_angled = true;
    bool m_multiple_input = true;
    bool m_show_bitmaps = true;
    QList<QList<RURU_OBJECT*>*>* m_undo_list = nullptr;
    int m_undo_position = -1;
    bool m_undo_pending = false;
    RURU_OBJECT::RURU_ERROR_TYPE m_error_type = RURU_OBJECT::RURU_NO_ERROR;
    RURU_OBJECT* m_error_object = nullptr;
    QMenu* m_context_menu = nullptr;
    QPoint m_last_press_point{0, 0};
    bool m_find_match_case = false;
    bool m_find_whole_word = false;
    bool m_find_regular_expression = false;
    QString m_find_direction;
    bool m_find_node_names = true;
    bool m_find_bus_names = true;
    bool m_find_other_names = true;
    bool m_find_object_aliases = true;
    bool m_find_object_types = true;
    std::string m_find_text;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_TX_MANAGER* m_tx_manager;
    QList<RURU_CONNECTION> m_connection_list;
    bool m_connected = false;
    std::function<Qt::DropAction(QDrag*)> m_drag_runner;
    std::function<QObject*(const QDropEvent*)> m_drop_source_reader;
};

// Index of the first object of the type in list, -1 when list is null or holds none.
int ruru_get_object_index(QList<RURU_OBJECT*>* list, RURU_OBJECT::RURU_OBJECT_TYPE type);
