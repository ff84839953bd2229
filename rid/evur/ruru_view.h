#pragma once
// The node list and waveform view: one custom-painted grid per frame window, shared by all
// instance tabs. It never stores which tab it shows: every operation asks the manager.
// The implementation is split by role: ruru_view.cpp (construction, members, commands),
// ruru_view_update.cpp (refresh from update hints, header selectors),
// ruru_view_geometry.cpp (columns, rows, cells, scrolling, relayout), ruru_view_zoom.cpp
// (zoom model, fit, centring, segment numbering), ruru_view_timebars.cpp (time bars, the
// zoom at the pointer, the time-bar cell), ruru_view_state.cpp (named values of the
// setup and the project's device family) and ruru_view_paint.cpp (paint loop, cell frames and
// dispatch) with ruru_view_paint_header.cpp (header rows, frame, icon and check-box
// primitives), ruru_view_paint_cells.cpp (node-row cell contents) and ruru_view_paint_waves.cpp
// (waveforms, bus values, charts, the sample header and the trigger and segment marks), and
// ruru_view_print.cpp (printing, with its page plan in ruru_view_print_plan).

#include "afcq_action.h"
#include "mem_alloc_sys.h"
#include "ntfq_notify.h"
#include "qui_frame.h"
#include "ruru_bus.h"
#include "ruru_double.h"
#include "ruru_find_dlg.h"
#include "sdr_enums.h"

#include <QComboBox>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QRubberBand>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;
class QDrag;
class QMenu;
class QPrinter;
class QScrollBar;
class RURU_EDIT;
class RURU_FRAME_WND;
class RURU_GRID_LAYOUT;
class RURU_PRINT_PLAN;
class RURU_TX_MANAGER;
class RURU_VIEW;

// One focus-routed action: the host action id and the slot it reaches while the view has the
// keyboard focus, as Qt's string-based connect takes it (SLOT(...)).
struct RURU_CONNECTION {
    AFCQ_ACTION_ENUM m_action;
    const char* m_slot;
};

// The view's target of host notifications: the project's assignments changed.
class RURU_VIEW_NTFQ_HANDLER : public NTFQ_NOTIFY_TARGET {
public:
    RURU_VIEW_NTFQ_HANDLER();
    ~RURU_VIEW_NTFQ_HANDLER() override;

    // The first entry's id is filled in at load with the host's id of
    // "NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED"; it is bound to on_settings_changed.
    static NTFQ_NOTIFY_MAP_ENTRY m_notify_map_entries[];
    static const NTFQ_NOTIFY_MAP m_notify_map;
    static const NTFQ_NOTIFY_MAP* get_base_notify_map();

    const NTFQ_NOTIFY_MAP* get_notify_map() const override;
    // Passes the notification on to the view, once it has one; always 0.
    virtual bool on_settings_changed(unsigned long param, bool flag);

    void set_ruru_view(RURU_VIEW* view) { m_view = view; }

private:
    RURU_VIEW* m_view = nullptr;
};

class RURU_VIEW : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_NODES = 4096;
    static constexpr int MAX_TIMEBARS = 100;
    static constexpr int COLUMN_COUNT = 24;
    static constexpr int STORED_COLUMN_COUNT = 23;           // 23 (waveform) has no width of its own
    static constexpr int ADVANCED_TRIGGER_COMBO_COUNT = 13;  // levels -3 to 9
    static constexpr int HEADER_ROW_COUNT = 3;               // row r >= 3 shows node r - 3
    // Samples the waveform column spreads over at zoom level 1.
    static constexpr int VIRTUAL_WIDTH = 131072;

    RURU_VIEW(QWidget* parent, RURU_TX_MANAGER* manager);
    ~RURU_VIEW() override;

    virtual std::string get_help_prefix() const;
    virtual void recreate_tooltip();
    // Paints the whole grid into the painter over the rectangle (view coordinates), as on
    // screen; the event may be null and the last flag is not read. Image export goes through it.
    virtual void paint(QPainter* painter, QPaintEvent* event, QWidget* widget, QRect rect, bool flag);

    RURU_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
    RURU_FRAME_WND* get_frame_wnd() const { return m_frame_wnd; }

    // --- selection, focus and drop row (node indices; ruru_view_selection.cpp) ------------
    // The flags are sized to the shown node list: rows past its end are never selected and
    // no walk goes past it.
    int get_focus_item() const { return m_focus_item; }
    void set_focus_item(int node) { m_focus_item = node; }
    bool is_item_selected(int node) const;
    // Sets the flag and its base copy of every node.
    void select_all_items(bool value);
    // One flag under the modifiers held now: Shift ORs with the base copy, Ctrl toggles
    // against it, neither sets it.
    void select_item(int node, bool value);
    // The row was deleted: the flags after it move up by one (the last keeps its value).
    void delete_select_item(int node);
    int get_selection_count() const;
    void set_base_selection();
    void copy_base_selection();
    // The only selected row, -1 for none or several.
    int get_selected_item() const;
    bool is_parent_item(int node);
    bool is_child_item(int node);
    int get_child_item_count(int node);
    bool is_selected_parent(int node);
    bool is_selected_child(int node);
    int get_selected_child();
    // A group row and its members; the last member's row, 0 for a row that is no group.
    int select_all_group_member_items(int node, bool value);
    // Unselects members of groups shown with plug-in symbols and tells the user once.
    void unselect_plugin_group_member_items();
    // With apply: expands or collapses the group as one undo step (true when it changed);
    // without: whether the group is collapsed.
    bool toggle_item(int node, bool apply);
    // Selects only the row, expands its group and scrolls it into view.
    void ensure_visible(int node);
    void connect_action(AFCQ_ACTION_ENUM id, const char* slot);
    void disconnect_action(AFCQ_ACTION_ENUM id, const char* slot);
    bool are_actions_connected() const { return m_actions_connected; }
    // The choices and the last match of Find over the node list, kept between uses.
    RURU_FIND_STATE& get_find_state() { return m_find_state; }

    // --- mouse (ruru_view_mouse.cpp) ---------------------------------------------------------
    // The grid row, column and cell under a point; on failure *row is the node count + 3.
    bool find_item(const QPoint& point, int* row, int* column, QRect* rect);
    // The node index under the point: -3..-1 for header rows; without a cell -1 when strict,
    // else the node count.
    int find_item(const QPoint& point, bool strict);
    // The click selection at a point (Shift: the range from the focus row); the node index.
    int select_item(const QPoint& point);
    // Where an internal row drag would drop: the node index and whether before it.
    int find_drop_item(const QPoint& point, bool* before);
    // Whether an enable box of the node may be clicked, the box being on or off now.
    bool is_reroute_enabled(int node, bool data_column, bool currently_on);
    int get_edit_node() const { return m_edit_node; }
    int get_context_level() const { return m_context_level; }
    int get_resize_column() const { return m_resize_column; }
    // Runs a row drag to its end and gives the action taken. Tests put their own in place of
    // QDrag::exec, so drags run without its nested event loop; null restores it.
    using DRAG_RUNNER = std::function<Qt::DropAction(RURU_VIEW* view, QDrag* drag, Qt::DropActions actions)>;
    static void set_drag_runner(DRAG_RUNNER runner);
    // Whether the view's own row drag runs: its drag events carry the view's selection.
    bool is_dragging_rows() const { return m_dragging_rows; }
    int get_drop_item(bool* before) const;
    void set_drop_item(int node, bool before);
    void reset_drop_item();
    bool is_drop_item(int node) const { return node == m_drop_item; }
    void start_drag_rect(QPoint point);
    void reset_drag_rect();
    // Shows the rubber band over the drag rectangle.
    void draw_drag_rect();
    const QRect& get_drag_rect() const { return m_drag_rect; }
    // Stores the drop place of the view's own rows at the point (find_drop_item above); a
    // place that is negative, on a selected row or inside a group shown with plug-in symbols
    // (after its last member too) refuses the drop (false, no drop item).
    bool find_drop_item(const QPoint& point);
    void set_context_level(int level) { m_context_level = level; }
    void set_edit_node(int node) { m_edit_node = node; }
    // The open in-place editor, null when none is open.
    RURU_EDIT* get_edit() const { return m_edit; }
    void set_edit(RURU_EDIT* edit) { m_edit = edit; }

    // --- time bars and the zoom at the pointer (ruru_view_timebars.cpp) ----------------------
    // Bars stand on sample transitions (0 the left edge of sample 0, the depth the right edge
    // of the last); entry 0 is the master, which the others are measured from.
    void reset_timebars();
    // Appends a bar; false when one already stands at the sample or the list is full.
    bool insert_timebar(int sample);
    // A bar at the transition nearest the point, kept within the samples.
    bool insert_timebar(const QPoint& point);
    bool remove_timebar(int index);
    // After a drag: a non-master bar on another bar's position goes (false); the master
    // stays beside it (false); a bar at -1 goes (false).
    bool move_timebar(int index);
    // The stored list of the current instance ("timebars"); load drops repeated positions,
    // positions outside 0..depth and all past the first 100.
    bool save_timebars();
    bool load_timebars();
    int get_timebar_count() const { return m_timebar_count; }
    const int* get_timebars() const { return m_timebars; }
    // The bar exactly at the sample; the bar hit by a pointer over the sample whose 10-pixel
    // window covers low..high (exact first, then the nearest in list order); the bar under
    // the point.
    int find_timebar(int sample) const;
    int find_timebar(int sample, int low, int high) const;
    int find_timebar(const QPoint& point);
    // x of a transition in the waveform column, and the transition under a point (the
    // nearer edge with nearest), -1 without samples.
    int find_point(int sample);
    int find_transition(const QPoint& point, bool nearest);
    bool dragging_current_timebar() const { return m_dragged_timebar != -1; }
    int get_current_timebar() const { return m_dragged_timebar; }
    // Grabs the bar under the point; Shift held moves all bars with it.
    bool set_current_timebar(const QPoint& point);
    bool drag_current_timebar(const QPoint& point, bool scroll);
    // Ends the drag: inside the time-bar column the bar lands (see move_timebar), outside it
    // the bar, or with Shift every bar, is deleted. False when the list lost a bar.
    bool drop_current_timebar(const QPoint& point);
    void invalidate_timebars(QRect* rect);
    // The previous and next transition buttons at the ends of the Value column's header.
    void show_timebar_buttons();
    void enable_timebar_buttons();
    // Label texts of a bar: the master's own value, the others' distance from it; the
    // second text is the segment, while the segment header row is shown.
    void get_timebar_string(int index, QString* text, QString* segment_text);
    void get_timebar_string(int value, int segment, bool relative, QString* text, QString* segment_text);
    bool get_timebar_string(const QPoint& point, QString* first, QString* second);
    int get_context_sample() const { return m_context_sample; }
    void set_context_sample(int sample) { m_context_sample = sample; }
    // One zoom step, keeping the sample under the point in place; false at the limit (one
    // sample, or all samples shown) and, for zoom out, over a header row.
    bool zoom_in(const QPoint* point, const QRect* rect);
    bool zoom_out(const QPoint* point, const QRect* rect);
    // Ends a zoom press: zooms to the dragged rectangle, or in (out with Shift) at the press.
    bool zoom_drag_rect();
    // The level and first sample that show exactly the samples under the rectangle.
    void set_fudge_factor(const QRect& rect, int* first, int* level);
    // The time-bar cell of header row 0 in the waveform column: grid, bars and labels.
    bool draw_timebars(const QRect& rect, QPainter* painter);

    // --- navigation and tooltips (ruru_view_navigation.cpp, ruru_view_tooltip.cpp) ------------
    // Moves the master bar to the next sample in the direction where the search bus holds the
    // value (0s and 1s of its width); invalid samples are skipped. False, with a message, when
    // nothing matches or the bus has no data.
    bool find_bus_value(const QString& value, bool forward);
    int get_find_bus_node() const { return m_find_bus_node; }
    int get_find_bus_width() const { return m_find_bus_width; }
    const QString& get_find_bus_value() const { return m_find_bus_value; }
    void set_find_bus(int node, const QString& value, SDR_DATA_GROUP_DISPLAY_TYPE radix, bool continues)
    {
        m_find_bus_node = node;
        m_find_bus_value = value;
        m_find_bus_format = radix;
        m_find_bus_flag = continues;
    }
    bool is_showing_time_units() const { return m_show_time_units; }
    // The tooltip of the cell under the point; *found is false off the grid.
    QString get_tooltip_text(const QPoint& point, bool* found);

    // --- header selectors and buttons ------------------------------------------------------
    QComboBox* get_lock_mode_combo() { return &m_lock_mode_combo; }
    QComboBox* get_advanced_trigger_combo(int level) { return &m_advanced_trigger_combo[level + 3]; }
    // Whether the setup has trigger level `level` (-3 to 9), so that its Basic/Advanced list
    // shows: -3 with the conditional storage qualifier, -2 and -1 with start/stop, 0 up to the
    // trigger's level count.
    bool has_advanced_trigger_level(int level);
    QToolButton* get_previous_transition_button() { return &m_previous_transition_button; }
    QToolButton* get_next_transition_button() { return &m_next_transition_button; }
    QScrollBar* get_vertical_scroll_bar() const { return m_vertical_scroll_bar; }
    QScrollBar* get_horizontal_scroll_bar() const { return m_horizontal_scroll_bar; }
    // The context menu of a column, null for a column without one.
    QMenu* get_column_menu(int column) const { return m_column_menus.value(column, nullptr); }
    const QList<RURU_CONNECTION>& get_connections() const { return m_connections; }

    // --- grid geometry ----------------------------------------------------------------------
    int get_column_count() const { return COLUMN_COUNT; }
    // Width in pixels in the current mode, 0 for a hidden column.
    int get_column_width(int column);
    // Height in pixels in the current mode, 0 for a hidden row.
    int get_row_height(int row);
    // The rectangle of a shown cell, including the grid lines on both sides; false for a
    // hidden row or column or a node row scrolled off the top.
    bool get_item_rect(int row, int column, QRect* rect);
    // Whether the point hits the clickable part of the cell (expand box, check box or level
    // check box).
    bool hit_test(int row, int column, const QPoint& point, const QRect& cell);
    void get_scroll_range(Qt::Orientation orientation, int* minimum, int* maximum) const;
    // The bar's value, 0 while the bar is hidden.
    int get_scroll_pos(Qt::Orientation orientation) const;
    int get_column_offset() const;
    // Resizes the column so that its right border follows the point (at least 10 pixels),
    // saves the widths and relays out; returns the new width.
    int set_column_width(int column, QPoint point);
    int get_stored_column_width(int column) const;
    // Pixels an exported image may hold: beyond this the export is refused before the image
    // is made (a deep node list at full width would take gigabytes).
    static constexpr qint64 MAX_IMAGE_PIXELS = qint64(1) << 28;
    // Writes the grid as the screen paints it to an image file whose suffix (".bmp", ".jpg")
    // names the format: every row and, unless the picture would be wider than 32765 pixels
    // (the user is asked then), every sample at zoom level 1. The view's size, zoom and
    // scroll position are put back. True when the file was written; otherwise the reason goes
    // to *reason when given (none when the user cancelled the size question).
    bool export_image(const QString& file_name, QString* reason = nullptr);
    // The full extent of the grid, for image export.
    int calculate_needed_horizontal_pixels();
    int calculate_needed_vertical_pixels();
    // The heights, widths and scroll offsets of the grid as they stand now.
    RURU_GRID_LAYOUT get_grid_layout();
    // Header of a trigger-condition column: the level number and its enable box. Without a
    // painter and in hit-test mode it only sets *rect to the box (null when there is none).
    bool draw_pattern_header(int level, QRect* rect, QPainter* painter, bool hit_test, bool enabled,
                             bool powerup);
    // The width, from the column's left edge, that a trigger level's header label and enable box
    // take; its selector starts there.
    int get_pattern_header_width(int level);

    // --- printing (ruru_view_print.cpp) ----------------------------------------------------
    // The job's page plan from the manager's print settings and the node list as shown.
    RURU_PRINT_PLAN get_print_plan();
    // Lays out page p of the plan in 800 x 800 units over a page of the size (device units)
    // and paints it.
    void print_page(const RURU_PRINT_PLAN& plan, std::int64_t page, QPainter* painter, const QSize& page_size);
    // Content of a printed cell (header or node row); true when the cell was handled.
    bool print_item(int row, int column, QRect cell, QPainter* painter, int first_sample, int end_sample);
    bool print_header(int column, QRect cell, QPainter* painter, int first_sample, int end_sample);
    void print_wave_header(QRect cell, QPainter* painter, int first_sample, int end_sample, bool segment_form);
    // Samples between the ruler's labels.
    int get_print_marker_width(QPainter* painter, QRect cell, int first_sample, int end_sample);
    void print_rect(int row, int kind, QRect cell, QPainter* painter);
    // False for a type without a code.
    bool print_type(SDR_DATA_SIGNAL_TYPE type, bool group, QRect cell, QPainter* painter);
    // Traces of the samples first..end - 1; bits, the bus rows and kept are indexed by sample.
    // A sample kept does not mark (the storage qualifier did not keep it) draws nothing; null
    // keeps every sample.
    void print_wave(const bool* bits, QRect cell, QPainter* painter, int first_sample, int end_sample,
                    const bool* kept = nullptr);
    void print_bus(int node, const RURU_BUS& bus, int member_count, QRect cell, QPainter* painter, int first_sample,
                   int end_sample, const bool* kept = nullptr);
    void print_unknown_wave(const bool* bits, QRect cell, QPainter* painter);

    // The listing's default file: the session's name less every ".lmx" (else "LumiscopeList"),
    // "_", the instance's name with each "/" made "_", and ".txt".
    static QString get_list_file_name(const QString& session_name, const QString& instance_name);

    // --- node-row cells (ruru_view_paint_cells.cpp) ----------------------------------------
    // Trigger conditions may be edited: not while acquiring, and in a power-up trigger view
    // only in lock mode "Allow all changes".
    bool is_trigger_enabled();
    // Enables, names and groups may be edited (never in a power-up trigger view).
    bool is_setup_enabled();
    bool draw_type(SDR_DATA_SIGNAL_TYPE type, bool group_head, bool inverted, bool partially_inverted,
                   QRect rect, QPainter* painter);
    bool draw_in(const QString& text, QRect rect, QPainter* painter);
    bool draw_name(const QString& name, int item, int display_type, bool selected, bool incremental,
                   const QRect& rect, QPainter* painter);
    // False for a condition without icon.
    bool draw_trigger(SDR_DATA_TRIGGER_CONDITION condition, const QRect& rect, QPainter* painter, bool enabled,
                      bool selected, bool powerup);
    // Appends the group's conditions at the level as one character per member, first member
    // first; *numeric tells whether the pattern can be written in the group's radix.
    bool get_trigger_string(int item, int level, QString* text, bool* numeric);
    bool draw_bus_trigger(int item, int level, const QRect& rect, QPainter* painter, bool enabled, bool selected,
                          bool powerup);
    // Leaves its pen set on the painter.
    bool draw_zero_sample_wave(const QRect& rect, QPainter* painter);
    // False when the area is empty.
    bool draw_end_of_wave_bar(const QRect& rect, QPainter* painter, int first, int last, int depth);

    // --- waveforms, buses and charts (ruru_view_paint_waves.cpp) ---------------------------
    // Each saves and restores the painter and returns 1 (draw_wave_header 0). Column 23 draws
    // the visible samples of a whole capture; column 22 draws the middle of three samples
    // (before, at and after the master time bar) over the whole cell. data and mask hold one
    // byte per sample; a group's members are the rows of the bus.
    int draw_wave(bool* data, bool* mask, bool selected, const QRect& rect, QPainter* painter, int column);
    int draw_bus(int node, const RURU_BUS& bus, bool* mask, bool selected, const QRect& rect, QPainter* painter,
                 int column);
    // Charts of a group of bits members (at most 25), column 23 only.
    int draw_bar_chart(int node, const RURU_BUS& bus, bool* mask, int bits, bool selected, const QRect& rect,
                       QPainter* painter);
    int draw_line_chart(int node, const RURU_BUS& bus, bool* mask, int bits, bool selected, const QRect& rect,
                        QPainter* painter);
    int draw_signed_bar_chart(int node, const RURU_BUS& bus, bool* mask, int bits, bool selected,
                              const QRect& rect, QPainter* painter);
    int draw_signed_line_chart(int node, const RURU_BUS& bus, bool* mask, int bits, bool selected,
                               const QRect& rect, QPainter* painter);
    // Sample (or segment) labels and tick marks of header row 1 or 2 of column 22 or 23.
    int draw_wave_header(const QRect& rect, QPainter* painter, int column, int row);
    // Trigger and segment marks over the waveform area below the header.
    int draw_trigger_position(const QRect& area, QPainter* painter, int first, int last, double width);
    // The content of a node row's cell in column 22 (value at the master time bar) or 23
    // (waveform) of the Data tab: reads the node's samples and draws its wave, bus or chart;
    // without data the first visible row of column 23 shows the empty-waveform message.
    // False when the cell has nothing to show.
    bool draw_wave_cell(int node, int column, const QRect& content, QPainter* painter, bool selected,
                        bool first_visible_row);
    // The same through the plain per-sample route: every call copies the node's whole capture
    // into the shared buffers. Kept as the reference the fast route is checked against.
    bool draw_wave_cell_reference(int node, int column, const QRect& content, QPainter* painter, bool selected,
                                  bool first_visible_row);
    // Whether draw_wave_cell takes the per-sample route, for the checks and benchmarks that
    // compare the two routes through the whole paint (off by default).
    void set_wave_reference(bool on) { m_wave_reference = on; }
    // Samples between the header's labels (a power of two), 0 without samples.
    int get_marker_width();
    // A sample distance (or a count) as a sample number or, in time-units mode, a time.
    bool get_time_units_string(QString* text, int value, bool relative, bool is_count);
    // Time-units mode and the clock it counts in (the number per sample and its unit, or a
    // frequency in "MHz"); off shows sample numbers.
    void set_time_units(bool on, double number, const QString& unit)
    {
        m_show_time_units = on;
        m_clock_value = number;
        m_clock_unit = unit;
    }

    // --- painting (ruru_view_paint.cpp, ruru_view_paint_header.cpp) ------------------------
    // Frame of one cell (the full cell) and, for a selected node row, its selection fill.
    bool draw_rect(int row, int column, bool selected, bool sequential, const QRect& cell, QPainter* painter);
    // Content of one cell (the cell less its 2-pixel border); false for a cell without content.
    bool draw_item(int row, int column, QRect content, QPainter* painter, bool first_visible_row,
                   bool setup_enabled, bool trigger_enabled, bool selected, bool powerup, bool incremental_compile,
                   bool sequential);
    // Title of a cell of header row 1 or 2; false for a column above 23.
    bool draw_header(int column, int row, const QRect& rect, QPainter* painter, bool enabled, bool powerup,
                     bool title);
    bool get_name_item_rect(int node, QRect* rect);
    // The column's extent from below the header rows to the bottom of the view.
    bool get_column_rect(int column, QRect* rect);
    // Shown node rows counted up to the last row the last paint reached.
    int get_painted_row_count() const { return m_painted_row_count; }
    bool draw_title(QRect rect, QPainter* painter);
    bool draw_lock_mode_title(const QRect& rect, QPainter* painter);
    // The colour is not used: titles take the theme's header colour.
    bool draw_column_text(const QRect& rect, QPainter* painter, const QString& text, QColor color);
    bool draw_storage_qualifier_header(int column, const QRect& rect, QPainter* painter);
    bool draw_condition_header(const QString& text, const QRect& rect, QPainter* painter, bool setup_enabled);
    bool draw_sunken_rect(const QRect& rect, QPainter* painter);
    bool draw_raised_rect(const QRect& rect, QPainter* painter);
    bool draw_plain_rect(const QRect& rect, QPainter* painter);
    // Of the seven flags only enabled, selected and focus_only (highlight only while the view
    // has the keyboard focus) change the picture.
    bool draw_bitmap(AFCQ_ICON_ENUM icon, const QRect& rect, QPainter* painter, bool f1, bool enabled, bool selected,
                     bool f4, bool f5, bool focus_only, bool f7);
    // A 13-pixel box centred in the rectangle; a partial or disabled box looks disabled.
    bool draw_checkbox(bool ticked, const QRect& rect, QPainter* painter, bool f1, bool enabled, bool partial,
                       bool f4);

    // --- zoom ---------------------------------------------------------------------------------
    void set_fudge_factor(int fudge_factor);
    int get_fudge_factor() const;
    // Level and offset that make the samples first..last fill the waveform column; the new
    // level goes to *level, the offset is set here.
    void set_fudge_factor(int first, int last, int* level);
    void zoom_in_fudge_factor();
    void zoom_out_fudge_factor();
    void reset_fudge_factor(bool reset_offset);
    const RURU_DOUBLE& get_zoom_level() const { return m_zoom_level; }
    const RURU_DOUBLE& get_zoom_offset() const { return m_fudge_factor; }
    void set_zoom_level(double level) { m_zoom_level = level; }
    int get_first_transition() const;
    int get_last_transition();
    double get_transition_width();
    bool center_in_window(int sample, bool apply);
    int get_offset_sample_number(int sample, int* segment);
    int get_storage_qualifier_segment_number(int sample);

    // --- view state in the setup, device family ---------------------------------------------
    bool save_column_widths();
    bool save_scroll_pos();
    bool load_scroll_pos();
    void on_settings_changed();
    bool hide_ram_type() const { return m_hide_ram_type; }
    bool hide_brook_creek_ram_type() const { return m_hide_brook_creek_ram_type; }
    bool hide_signal_probe() const { return true; }
    bool get_family_flag() const { return m_family_flag; }

    QSize sizeHint() const override;

public slots:
    void on_update(QObject* sender, int hint);
    void on_edit_select_all();
    bool on_update_edit_select_all();
    void on_edit_delete();
    void on_edit_find();
    void on_edit_find_next();
    bool on_update_edit_find();
    bool on_update_edit_find_next();
    void on_print(QPrinter* printer);
    // The text listing of the current log (ruru_list_view.cpp): to the default file, which
    // the host then opens; or to the file given, which is not opened. False when none was
    // written (the user is told).
    void show_list_view();
    bool show_list_view(const QString& file_name);
    void on_update_edit_menu();
    void on_update_waveform_menu();
    void on_sel_change_advanced_trigger_combo(const QString& text);
    void update_advanced_trigger_combo_positions();
    bool on_fit_in_window();
    bool on_update_zoom_in();
    bool on_update_zoom_out();
    bool on_update_fit_in_window();
    void on_previous_transition();
    void on_next_transition();
    void on_center_on_trigger();
    bool on_update_center_on_trigger();
    void on_find_bus_value();
    void on_find_next_bus_value();
    void on_find_previous_bus_value();
    bool on_update_find_bus_value();
    bool on_update_find_next_bus_value();
    bool on_update_find_previous_bus_value();
    void on_sample_numbers();
    void on_time_units();
    void on_update_sample_numbers();
    void on_update_time_units();
    void on_zoom_in();
    void on_zoom_out();
    // Time-bar commands on the sample of the context menu and their enablers.
    void on_insert_time_bar();
    void on_insert_master_time_bar();
    void on_move_master_time_bar();
    void on_delete_time_bar();
    void on_delete_all_time_bars();
    bool on_update_insert_time_bar();
    bool on_update_delete_time_bar();
    bool on_update_delete_all_time_bars();
    bool on_update_insert_master_time_bar();
    bool on_update_set_as_master_time_bar();
    bool on_update_move_master_time_bar();

    // Enables of the selected rows, inversion and trigger conditions
    // (ruru_view_commands.cpp). Each command is one undo step and does nothing while its
    // enabler says no.
    void on_data_enable();
    void on_data_disable();
    void on_trigger_enable();
    void on_trigger_disable();
    void on_storage_enable();
    void on_storage_disable();
    void on_transition_enable();
    void on_transition_disable();
    bool on_update_data_enable();
    bool on_update_data_disable();
    bool on_update_trigger_enable();
    bool on_update_trigger_disable();
    bool on_update_storage_enable();
    bool on_update_storage_disable();
    bool on_update_transition_enable();
    bool on_update_transition_disable();
    void on_update_transition_menu();
    void on_update_storage_menu();
    void on_update_trigger_menu();
    void on_invert_signal();
    bool on_update_invert_signal();
    void on_trigger_condition(QAction* action);
    void on_update_trigger_condition_menu();
    void on_insert_trigger_value();
    bool on_update_insert_trigger_value();

    // In-place editing of names and aliases (ruru_view_edit.cpp).
    void on_node_rename();
    void on_node_set_alias();

    // Auto-scroll while the view's own rows are dragged (ruru_view_drop.cpp).
    void on_drag_scroll();

    // Grouping, deletion, aliases, locate and state-machine nodes (ruru_view_nodes.cpp).
    void on_node_group();
    bool on_update_node_group();
    void on_node_ungroup();
    bool on_update_node_ungroup();
    bool on_update_edit_delete();
    void on_node_remove_alias();
    bool on_update_node_remove_alias();
    bool on_update_node_set_alias();
    bool on_update_node_rename();
    void on_update_alias_menu();
    void on_locate_design_file();
    void on_locate(CLSID locate_target);
    void on_update_locate();
    void on_node_add_state_machine();
    void on_node_recreate_state_machine_mnemonics();

    // Bus display formats, bit order, alignment, mnemonic tables and plug-ins
    // (ruru_view_format.cpp).
    void on_update_bus_display_format_menu();
    void on_bus_display_format(QAction* action);
    void on_bus_order(QAction* action);
    void on_update_bus_order(AFCQ_ACTION_ENUM id);
    void on_view_align_left();
    void on_view_align_right();
    void on_update_alignment();
    void on_mnemonic_table_setup();
    void on_mnemonic(QAction* action);
    void on_update_plugin_menu();
    void on_plugin(QAction* action);
    void on_plugin_options();
    bool on_update_plugin_options();

    // Whole-menu enablers (ruru_view_enablers.cpp).
    void on_update_name_menu();
    void on_update_data_menu();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // With a null event: the relayout (scroll ranges and the places of the selectors).
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the pointer rests on, as the hover shows it; a press acts by it.
    enum HOVER { HOVER_ARROW, HOVER_TEXT, HOVER_SIZE_TIMEBAR, HOVER_SPLIT, HOVER_INSERT_TIMEBAR, HOVER_ZOOM_IN,
                 HOVER_ZOOM_OUT };
    void set_hover(HOVER hover);
    bool is_zoom_hover() const { return m_hover == HOVER_ZOOM_IN || m_hover == HOVER_ZOOM_OUT; }
    // The level that starts each segment is headed "Seg", with no enable box.
    bool is_segment_trigger_header(int level);
    // Sizes both flag lists to the shown node list; the node count.
    int fit_selection();
    // A press on a cell by the column rules; true when it was handled.
    bool press_cell(QMouseEvent* event, int row, int column, const QRect& rect);
    // The selecting part of a press, with a row drag from a selected row.
    void press_select(QMouseEvent* event, int column, const QRect& rect);
    // Drags the selected rows; true when the press ends with it.
    bool drag_rows();
    // The in-place editor over a cell (node -1: the level name of header row 1).
    void open_edit(int node, int column);
    void build_column_menus();
    QMenu* build_name_menu();
    void record_connections();
    void connect_action_when_focused(AFCQ_ACTION_ENUM id, const char* slot);
    void fill_lock_mode_combo();
    void fill_advanced_trigger_combos();
    // The zoom level of 0 reads as 1 with offset 0 (both stored).
    void normalise_zoom_level();
    // Samples the waveform column shows at the current zoom: 131072 / level - trunc(offset).
    double get_visible_samples();
    int get_sample_depth();
    void set_column_scroll_range(int total, int width);
    // Content of a node-row cell.
    bool draw_node_item(int row, int column, const QRect& content, QPainter* painter, bool first_visible_row,
                        bool setup_enabled, bool trigger_enabled, bool selected, bool powerup,
                        bool incremental_compile);
    // The rectangle over columns first..last of the cell's row, from the cell of one of them.
    QRect get_span_rect(int first, int last, int column, const QRect& cell);
    // The waveform area of column 23 (the cell of row 0 less 2 pixels left, 4 right).
    bool get_wave_area(QRect* area);
    int clamp_to_samples(int sample);
    bool is_shift_held() const;
    // The x range of the time-bar cell; a bar dropped outside it is deleted.
    bool get_timebar_band(int* left, int* right);
    bool is_in_timebar_band(const QPoint& point);
    // A bar's label value and segment, before the master's are taken off.
    void get_timebar_reference(int position, int* value, int* segment);
    // Hierarchy display, collapsed group and advanced-tab rules of a node row.
    int get_node_row_height(int row);
    // Navigation: the first transition from the master in the step's direction (0 or the
    // depth when none); the transition commands; a group row with members; the search bus
    // selected alone; Find Next (forward) or Previous.
    int find_transition_from(int master, int step);
    void step_master_timebar(int step);
    bool is_bus_row(int node);
    void select_search_bus();
    void find_next_bus_value(bool forward);
    // Tooltip texts by row kind; a bus's value at a sample (false when a member cannot be read).
    QString get_header_tooltip(const QPoint& point, int row, int column);
    QString get_sample_tooltip(const QPoint& point, int row);
    QString get_node_tooltip(const QPoint& point, int node, int column);
    QString get_master_value_tooltip(int node, bool group);
    QString get_pointer_value_tooltip(const QPoint& point, int node, bool group);
    bool get_bus_value_text(int node, int sample, QString* text);

    // The enable flags the commands switch.
    enum NODE_FLAG { FLAG_DATA, FLAG_TRIGGER, FLAG_STORAGE, FLAG_TRANSITION };
    void set_selected_flag(NODE_FLAG flag, bool on);
    bool is_flag_command_enabled(NODE_FLAG flag, bool on);
    // Whether the condition entries of the trigger-condition menu apply at the menu level.
    bool is_trigger_condition_enabled();
    // Whether every selected row is inverted, as Invert Signal reads the rows before it flips
    // them; the entry's tick shows it.
    bool are_selected_signals_inverted();
    // The basic condition every selected row has at the level (a group row: each of its
    // members), -1 when they differ or nothing is selected; the condition menu ticks it.
    int get_selected_trigger_condition(int level);
    // The selected group rows' common member count from the last row up, and the lowest of
    // them; 0 when none has members or two differ.
    int get_insert_value_width(int* reference);
    // The drop passes of the view's own rows.
    void drop_selected_rows(bool copy);
    // The group row whose members rows dropped at the drop item would join, -1 for none.
    int get_drop_group(int item, bool before);

    // The full menu enablers read the host's project manager first and report it missing.
    void check_project_manager();
    void update_find_actions();
    // Runs a bool enabler slot by name; false when the view has none.
    bool call_enabler(const char* name);
    // The selected buses may have their format or bit order changed now.
    bool is_bus_command_enabled();
    // Nodes may be added from the design: a project, an idle open setup (and lock mode
    // "Allow all changes" when asked).
    bool is_node_import_enabled(bool need_all_changes);
    // Mnemonic Table Setup may open: a setup is open and no advanced-trigger tab is shown.
    bool is_mnemonic_table_setup_enabled();

    RURU_EDIT* m_edit = nullptr;
    QRect m_drag_rect;
    int m_focus_item = 0;
    std::vector<bool> m_selection;
    std::vector<bool> m_base_selection;
    HOVER m_hover = HOVER_ARROW;
    bool m_dragging_rows = false;
    int m_press_item = -1;
    QPoint m_press_point;
    QPoint m_move_point;
    bool m_drag_entered = false;
    int m_drop_item = -1;
    bool m_drop_item_flag = false;
    int m_timebars[MAX_TIMEBARS] = {};
    int m_timebar_count = 0;
    int m_dragged_timebar = -1;
    bool m_move_all_timebars = false;
    int m_context_sample = -1;
    bool m_timebar_moved = false;
    bool m_show_time_units = false;
    double m_clock_value = 100.0;
    QString m_clock_unit = QStringLiteral("ns");
    RURU_DOUBLE m_fudge_factor{0.0};
    bool m_family_flag = false;
    bool m_hide_ram_type = false;
    bool m_hide_brook_creek_ram_type = false;
    RURU_DOUBLE m_zoom_level{1.0};
    int m_edit_node = -1;
    int m_context_level = -1;
    int m_resize_column = -1;
    int m_column_widths[STORED_COLUMN_COUNT] = {};
    bool m_scroll_columns = false;
    RURU_VIEW_NTFQ_HANDLER m_ntfq_handler;
    QComboBox m_lock_mode_combo;
    QToolButton m_previous_transition_button;
    QToolButton m_next_transition_button;
    QComboBox m_advanced_trigger_combo[ADVANCED_TRIGGER_COMBO_COUNT];
    QScrollBar* m_vertical_scroll_bar = nullptr;
    QScrollBar* m_horizontal_scroll_bar = nullptr;
    QRubberBand m_rubber_band{QRubberBand::Rectangle};
    RURU_FIND_STATE m_find_state;
    int m_painted_row_count = 0;
    bool m_wave_reference = false;
    bool m_find_bus_flag = false;
    int m_find_bus_node = -1;
    int m_find_bus_width = -1;
    QString m_find_bus_value;
    int m_find_bus_format = 13;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_TX_MANAGER* m_tx_manager = nullptr;
    QMap<int, QMenu*> m_column_menus;
    QList<RURU_CONNECTION> m_connections;
    bool m_actions_connected = false;
    // The plan of the page being printed, null outside print_page.
    const RURU_PRINT_PLAN* m_print_plan = nullptr;
};
