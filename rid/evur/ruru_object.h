#pragma once
// Logic objects of the advanced-trigger diagrams. An object is a tree node: its inputs are its
// children in port order, and the object it feeds is its parent object. It is also a host
// tree object, so that the host stores its settings as attributes of the setup file.

#include "ruru_property.h"
#include "sci_advanced_trigger.h"
#include "sdr_session.h"
#include "uib_find.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <climits>
#include <string>

class QPainter;
class RURU_OBJECT_WIDGET;
class RURU_RENAME_EDIT;
class RURU_TRIGGER_OBJECT;
class SDR_DATA_MNEMONICS;
class SDR_TX_TRIGGER;

// The vertical contour of a shown sub-tree: entry d holds the smallest top and the largest
// bottom of the shown objects d columns to the left of its root (0 the root itself).
class RURU_OUTLINE {
public:
    // The depth; reports lists of differing size and answers the shorter.
    int size() const;
    int top(int depth) const { return m_top_array.value(depth); }
    int bottom(int depth) const { return m_bottom_array.value(depth); }
    // Writing an entry past the end first fills the list up with zeros.
    void set_top(int depth, int value);
    void set_bottom(int depth, int value);
    // Level by level: the smaller top and the larger bottom; levels only other has are taken.
    void merge(const RURU_OUTLINE& other);
    // Adds distance to every entry of both lists.
    void shift(int distance);

    QList<int> m_top_array;
    QList<int> m_bottom_array;
};

class RURU_OBJECT : public SDR_TX_TREE_OBJECT {
public:
    enum RURU_OBJECT_TYPE {
        RURU_UNKNOWN_OBJECT = 0,
        RURU_INCREMENTAL_CONDITION = 1,  // condition for incrementally routed nodes
        RURU_RESULT = 2,                 // "Advanced Trigger Level Result"
        RURU_EDGE_LEVEL_DETECTOR = 3,
        RURU_NODE_OBJECT = 4,
        RURU_BUS_OBJECT = 5,
        RURU_BIT_VALUE_OBJECT = 6,
        RURU_BUS_VALUE_OBJECT = 7,
        RURU_COMPARISON_OPERATOR = 8,
        RURU_BITWISE_OPERATOR = 9,
        RURU_LOGICAL_OPERATOR = 10,
        RURU_REDUCTION_OPERATOR = 11,
        RURU_SHIFT_OPERATOR = 12,
        RURU_COUNTER_OPERATOR = 13,  // "Counter Operator"
        RURU_OBJECT_TYPE_COUNT
    };

    enum RURU_COMPARISON_TYPE {
        RURU_LESS_THAN,
        RURU_LESS_THAN_OR_EQUAL_TO,
        RURU_EQUALITY,
        RURU_INEQUALITY,
        RURU_GREATER_THAN_OR_EQUAL_TO,
        RURU_GREATER_THAN,
        RURU_COMPARISON_TRUE,
        RURU_COMPARISON_FALSE
    };
    enum RURU_SIGNED_COMPARISON_TYPE { RURU_UNSIGNED_COMPARISON, RURU_SIGNED_COMPARISON };

    // Entries of the object library.
    enum RURU_LIBRARY_TYPE {
        RURU_LIBRARY_EDGE_LEVEL_DETECTOR,
        RURU_LIBRARY_BIT_VALUE,
        RURU_LIBRARY_BUS_VALUE,
        RURU_LIBRARY_BUS,
        RURU_LIBRARY_LESS_THAN,
        RURU_LIBRARY_LESS_THAN_OR_EQUAL_TO,
        RURU_LIBRARY_EQUALITY,
        RURU_LIBRARY_INEQUALITY,
        RURU_LIBRARY_GREATER_THAN_OR_EQUAL_TO,
        RURU_LIBRARY_GREATER_THAN,
        RURU_LIBRARY_BITWISE_COMPLEMENT,
        RURU_LIBRARY_BITWISE_AND,
        RURU_LIBRARY_BITWISE_OR,
        RURU_LIBRARY_BITWISE_XOR,
        RURU_LIBRARY_LOGICAL_NOT,
        RURU_LIBRARY_LOGICAL_AND,
        RURU_LIBRARY_LOGICAL_OR,
        RURU_LIBRARY_LOGICAL_XOR,
        RURU_LIBRARY_REDUCTION_AND,
        RURU_LIBRARY_REDUCTION_OR,
        RURU_LIBRARY_REDUCTION_XOR,
        RURU_LIBRARY_LEFT_SHIFT,
        RURU_LIBRARY_RIGHT_SHIFT,
        RURU_LIBRARY_CONTINUOUS_COUNTER,
        RURU_LIBRARY_EVENT_COUNTER,
        RURU_LIBRARY_STATE_COUNTER,
        RURU_LIBRARY_TYPE_COUNT
    };

    // The type refined by its operator settings (0 to 66); computed, never stored.
    enum RURU_DISPLAY_TYPE : int {
        RURU_DISPLAY_UNKNOWN = 0,
        RURU_DISPLAY_RESULT = 2,
        RURU_DISPLAY_VARIABLE_HIGH = 8,
        RURU_DISPLAY_VARIABLE_LOW = 9,
        RURU_DISPLAY_CONSTANT_BUS_VALUE = 10,
        RURU_DISPLAY_VARIABLE_BUS_VALUE = 11,
        RURU_DISPLAY_CONSTANT_UNSIGNED_TRUE = 18,
        RURU_DISPLAY_CONSTANT_UNSIGNED_FALSE = 19,
        RURU_DISPLAY_BITWISE_COMPLEMENT = 44,
        RURU_DISPLAY_LOGICAL_NOT = 48,
        RURU_DISPLAY_TYPE_COUNT = 67
    };

    // Kind of an object's inputs and output.
    enum RURU_PORT_TYPE { RURU_PORT_BIT = 0, RURU_PORT_BUS = 1, RURU_PORT_NONE = 2 };
    static constexpr int RURU_ANY_COUNT = INT_MAX;

    // Validation result of an equation text; 0 none.
    enum RURU_ERROR_TYPE : int {
        RURU_NO_ERROR = 0,
        RURU_OUTPUT_NOT_SINGLE_BIT = 1,
        RURU_INPUT_WIDTH_UNKNOWN = 2,
        RURU_INPUT_WIDTHS_DIFFER = 3,
        RURU_NOT_ENOUGH_INPUTS = 4,
        RURU_INCORRECT_INPUT_COUNT = 5,
        RURU_MISSING_NODE_NAME = 6,
        RURU_VALUE_TOO_LARGE_FOR_64_BITS = 7,
        RURU_VALUE_TOO_LARGE_FOR_WIDTH = 8,
        RURU_INVALID_NODE_NAME = 9,
        RURU_PATTERN_INVALID_CHARACTERS = 10,
        RURU_PATTERN_TOO_SHORT = 11,
        RURU_PATTERN_TOO_LONG = 12,
        RURU_COUNTER_NOT_IN_FIRST_LEVEL = 13,
        RURU_VALUE_NEGATIVE = 14,
        RURU_INVALID_MNEMONIC_TABLE = 15,
        RURU_INVALID_MNEMONIC_SYMBOL = 16,
        RURU_INVALID_BUS_VALUE = 17,
        RURU_SHIFT_INPUT_TOO_NARROW = 18,
        RURU_BUS_DATA_DELAY_INPUTS = 19,
        RURU_INVALID_COUNTER_VALUE = 20,
        RURU_INVALID_MAX_COUNTER_VALUE = 21,
        RURU_COUNTER_VALUE_ABOVE_MAX = 22
    };

    static const char* const OBJECT_STRING[RURU_OBJECT_TYPE_COUNT];
    static const char* const OBJECT_NAME[RURU_OBJECT_TYPE_COUNT];
    static const unsigned int OBJECT_PROPERTY[RURU_OBJECT_TYPE_COUNT];
    static const char* const LIBRARY_STRING[RURU_LIBRARY_TYPE_COUNT];
    static const char* const DISPLAY_FORMAT_STRING[5];
    static const char* const BIT_ORDER_STRING[2];
    static const char* const BIT_VALUE_STRING[2];
    static const char* const COMPARISON_TYPE_STRING[8];
    static const char* const SIGNED_COMPARISON_TYPE_STRING[2];
    static const char* const BITWISE_OPERATOR_TYPE_STRING[4];
    static const char* const LOGICAL_OPERATOR_TYPE_STRING[4];
    static const char* const REDUCTION_OPERATOR_TYPE_STRING[3];
    static const char* const SHIFT_DIRECTION_STRING[2];
    static const char* const SHIFT_TYPE_STRING[3];
    static const char* const COUNTER_TYPE_STRING[3];
    static const char* const COUNTER_HOLD_TYPE_STRING[2];
    static const char* const CONFIGURABLE_STRING[4];
    static const char* const DISPLAY_STRING[RURU_DISPLAY_TYPE_COUNT];
    static const char* const DISPLAY_SYMBOL[RURU_DISPLAY_TYPE_COUNT];
    static const char* const DISPLAY_EQUATION[RURU_DISPLAY_TYPE_COUNT];
    static const int DISPLAY_BITMAP[RURU_DISPLAY_TYPE_COUNT];
    static const int DISPLAY_PRECEDENCE[RURU_DISPLAY_TYPE_COUNT];
    static const RURU_PORT_TYPE DISPLAY_INPUT_TYPE[RURU_DISPLAY_TYPE_COUNT];
    static const RURU_PORT_TYPE DISPLAY_OUTPUT_TYPE[RURU_DISPLAY_TYPE_COUNT];
    static const int DISPLAY_INPUT_COUNT[RURU_DISPLAY_TYPE_COUNT];

    // The point at which rebuilt and cloned objects are created.
    static QPoint ORIGIN_POINT;

    RURU_OBJECT(RURU_OBJECT_WIDGET* view, const QPoint& top_left, RURU_TRIGGER_OBJECT* trigger);
    // Detaches from the parent object; the inputs become roots.
    ~RURU_OBJECT() override;
    RURU_OBJECT(const RURU_OBJECT&) = delete;
    RURU_OBJECT& operator=(const RURU_OBJECT&) = delete;

    // Host tree object: the inputs in port order, and the stored attributes.
    SDR_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() const override;
    SDR_TX_TREE_OBJECT* create_child_object(CHILD_OBJECT_TYPE type) override;
    bool delete_child_object(SDR_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string* out, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                      int level, bool flag) override;
    bool duplicate_trigger(bool to_powerup) override;
    void generate_tree(void* factory) override;
    void set_attribute(const char* key, const char* value) override;
    void get_attributes() override;

    // Type.
    RURU_OBJECT_TYPE get_type() const;
    void set_type(RURU_OBJECT_TYPE type);
    void set_type(const QString& library_text);
    void set_library_type(RURU_LIBRARY_TYPE type);
    RURU_DISPLAY_TYPE get_display_type() const;
    RURU_COMPARISON_TYPE get_comparison_type() const;
    void set_comparison_type(RURU_COMPARISON_TYPE type);
    RURU_SIGNED_COMPARISON_TYPE get_signed_comparison_type() const;
    void set_signed_comparison_type(RURU_SIGNED_COMPARISON_TYPE type);
    // Whether the object is evaluated for a power-up trigger view.
    bool is_powerup_trigger() const;

    // Names and texts (automatic copy).
    QString get_name() const;
    void set_name(const char* name);
    QString get_alias() const;
    void set_alias(const QString& alias);
    QString get_pattern() const;
    void set_pattern(const char* pattern);
    QString get_bus_name() const;
    void set_bus_name(const char* name);

    // Texts of the equation; each returns a shared buffer that the next call overwrites.
    const QString& get_counter_width();
    const QString& get_counter_type();
    const QString& get_counter_hold();
    const QString& get_pipeline();
    const QString& get_shift_distance();
    const QString& get_shift_direction();
    const QString& get_shift_type();
    QPoint* get_top_left();

    // Selection and dragging.
    void select(bool on, bool add, bool toggle);
    void drag(bool on) { m_dragging = on; }
    void end_drag() { m_dragging = false; }

    // Tree.
    void set_parent(RURU_OBJECT* parent) { m_parent_object = parent; }
    RURU_OBJECT* get_parent() const { return m_parent_object; }
    void set_parent_view(RURU_OBJECT_WIDGET* view) { m_parent = view; }
    bool is_root() const { return m_parent_object == nullptr; }
    bool is_leaf() const { return m_children.isEmpty(); }
    RURU_OBJECT* get_root();
    bool is_descendent(RURU_OBJECT* other);
    int get_index(RURU_OBJECT* child);
    RURU_OBJECT* get_oldest_child();
    RURU_OBJECT* get_youngest_child();
    RURU_OBJECT* get_oldest_sibling();
    RURU_OBJECT* get_youngest_sibling();
    // The objects wired into this one, in port order.
    const QList<RURU_OBJECT*>& get_inputs() const { return m_children; }
    // Wires child in as the last input (place: sorted by height, and the port of a lone input
    // chosen from where it stands). The Result is never wired in.
    // With `tied` (placing only), the inputs are known in order of their heads with no two at
    // one height while *tied is false; *tied is set once two are.
    void attach(RURU_OBJECT* child, bool place, bool* tied = nullptr);
    void detach(RURU_OBJECT* child);
    void promote_children();
    void sort_children();
    // Whether a collapsed object above hides this one.
    bool is_hidden() const;
    bool is_valid_child(RURU_OBJECT* child);
    bool is_valid_parent();
    // How many more inputs may be wired in: the number the display type takes less the inputs
    // there are (below 0 for an object stored with too many). Every gesture and command that
    // wires an input asks this.
    int get_free_input_count() const;
    bool has_free_input() const { return get_free_input_count() > 0; }
    // Deep copy: the bag, and clones of the inputs appended to list (each after its own).
    void clone(const RURU_OBJECT& source, QList<RURU_OBJECT*>* list, RURU_OBJECT* new_parent);
    // Docking test of a dragged object: its output port touches a free input port of target.
    bool operator==(const RURU_OBJECT& target) const;

    // Measures, in model units. get_rect answers a shared rectangle that the next call
    // overwrites.
    int get_height() const;
    const QRect& get_rect() const;
    QPoint get_head() const;
    // An input point: port 1 the upper of two, 2 the middle, 3 the lower of two, other the bottom.
    QPoint get_tail(int port) const;
    void get_output_port(QRect* rect) const;
    void get_input_port(QRect* rect, int port) const;
    const QString& get_data_delay(bool inherit) const;
    int get_output_width(bool ask_parent);
    int get_input_width();

    // Geometry of the body. The expand box is null for an object without inputs.
    void get_expand_box(QRect* rect) const;
    // Where the object's name text goes.
    void get_text_rect(QRect* rect) const;
    void get_outline(RURU_OUTLINE* outline) const;

    // Arrangement: arrange places the shown inputs, recursively, and leaves this object;
    // arrange_schematic lays out the whole sub-tree with its leaves in one column and keeps
    // this object where it is. The worker's argument is the running top of the next leaf.
    void arrange();
    void arrange_schematic();
    void arrange_schematic(int* next_leaf_top);

    // Hit tests and selection.
    bool hit_test(QPoint point) const;
    // Rubber band: selects by whether the band meets the body.
    void select(QRect band, bool add, bool toggle);
    void set_base_selection();
    void select_all_descendents();
    bool has_selected_expanded_children() const;
    // Expands every object above this one.
    void ensure_visible();

    // The in-place alias editor on canvas, and its commit.
    void start_rename(RURU_OBJECT_WIDGET* canvas);
    void end_rename();
    // Appends the find targets of this object and then of its inputs (top to bottom); at the
    // start object it sets *start (Up: the last target before it, else its own last target).
    void add_find_target(UIB_FIND_TARGET_LIST* targets, RURU_OBJECT_WIDGET* canvas,
                         UIB_FIND_ENGINE::DIRECTION direction, RURU_OBJECT* selected, unsigned long* start);

    // Moves. move(int, int) places this object alone; the others carry the whole sub-tree.
    void move(int left, int top);
    void move(QPoint offset);
    void move_down(int distance);
    void move_up(int distance);
    // child and every later input move down / child and every earlier input move up.
    void move_younger_siblings_down(RURU_OBJECT* child, int distance);
    void move_older_siblings_up(RURU_OBJECT* child, int distance);
    // Each selected input one place later / earlier among the inputs.
    void make_selected_children_younger();
    void make_selected_children_older();
    // Drag of the sub-tree grabbed at point; on_mouse_move places this object alone.
    void start_drag(const QPoint& point);
    void on_mouse_move(QPoint point);

    // Texts for people. get_symbol answers a shared buffer that the next call overwrites.
    // The short names are cut after the last "|", behind "..." with the flag set.
    QString get_short_name(bool ellipsis) const;
    QString get_short_bus_name(bool ellipsis) const;
    const QString& get_symbol();
    // The display equation of one layer: the selected objects' texts with selected_layer set,
    // the others' without; the rest of the layer is blanks, so both layers line up.
    QString get_equation(bool selected_layer, int enclosing_precedence);
    QString get_tooltip(RURU_OBJECT_WIDGET* view);

    // Equation text: appends this object's equation and its inputs' to text. With error and
    // error_object given, problems are checked and the last one met is left there.
    void get_equation(QString* text, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                      RURU_ERROR_TYPE* error, RURU_OBJECT** error_object, int level, bool powerup);
    // The bus constant: width 0 or more the equation form (a decimal of that width), negative
    // the display form. Shared buffer.
    const QString& get_bus_value(int width, SDR_DATA_MNEMONICS* mnemonics, RURU_ERROR_TYPE* error,
                                 RURU_OBJECT** error_object);
    const QString& get_counter_value(RURU_ERROR_TYPE* error, RURU_OBJECT** error_object);
    const QString& append_data_delay_and_pipeline(const QString& text, bool flag);
    QString get_escaped_name() const;
    void get_sorted_children(QList<RURU_OBJECT*>* list, int count);
    bool operator<(RURU_OBJECT& other);

    // Drawing onto the canvas's painter, in model units: draw paints the highlight, body,
    // expand box, texts and width marks; draw_lines the wires, stubs and junction dot. The
    // canvas draws every body first, then every wire.
    void draw(QPainter* painter, bool multiple_input, bool show_bitmaps, bool has_focus, bool incremental);
    void draw_lines(QPainter* painter, bool angled, bool multiple_input, const QPoint& mouse);
    void draw_symbol(QPainter* painter, RURU_OBJECT_TYPE type, RURU_DISPLAY_TYPE display, bool centred,
                     bool incremental);
    void draw_symbol_text(QPainter* painter, RURU_DISPLAY_TYPE display, QRect rect);
    void draw_name_text(QPainter* painter, QRect rect, const QString& text, QColor colour);
    void draw_pattern_text(QPainter* painter);
    void draw_distance_text(QPainter* painter);
    void draw_counter_text(QPainter* painter);
    void draw_data_delay_text(QPainter* painter);

    RURU_RENAME_EDIT* m_rename_edit = nullptr;
    // The canvas showing the object, or a marker while the host asks for a condition's text.
    RURU_OBJECT_WIDGET* m_parent = nullptr;
    QPoint m_drag_offset;
    bool m_base_selected = false;
    bool m_dragging = false;
    RURU_OBJECT* m_parent_object = nullptr;
    QList<RURU_OBJECT*> m_children;  // not owned
    RURU_PROPERTY m_property;
    RURU_TRIGGER_OBJECT* m_trigger_object = nullptr;
    // Of a condition for incrementally routed nodes: the power-up pattern, the normal pattern
    // and the node list ('a','b'), written by the editor manager from the node list.
    QString m_incremental_powerup_pattern;
    QString m_incremental_pattern;
    QString m_incremental_nodes;

    // Markers in m_parent while the host asks for a condition's text.
    static RURU_OBJECT_WIDGET* powerup_marker() { return reinterpret_cast<RURU_OBJECT_WIDGET*>(quintptr(1)); }
    static RURU_OBJECT_WIDGET* normal_marker() { return reinterpret_cast<RURU_OBJECT_WIDGET*>(quintptr(2)); }

private:
    static bool type_uses(int type, RURU_INT_PROPERTY id);
    bool uses(RURU_INT_PROPERTY id) const;
    bool parent_is_signed_comparison() const;
    void write_comparison(QString* text, RURU_DISPLAY_TYPE display, SDR_DATA_MNEMONICS* mnemonics,
                          SDR_TX_TRIGGER* trigger, RURU_ERROR_TYPE* error, RURU_OBJECT** error_object,
                          int level, bool powerup);
    void write_detector(QString* text, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                        RURU_ERROR_TYPE* error, RURU_OBJECT** error_object, int level, bool powerup);
};

// True when a's comparison form orders before b's (by name among equal forms).
bool ruru_object_compare_equations(RURU_OBJECT* a, RURU_OBJECT* b);
// True when a's head lies higher on the canvas than b's.
bool ruru_object_compare(RURU_OBJECT* a, RURU_OBJECT* b);
// The comparison that keeps its meaning when its two inputs swap places.
RURU_OBJECT::RURU_DISPLAY_TYPE reverse_comparison_type(RURU_OBJECT::RURU_DISPLAY_TYPE type);

// Returned by the objects' text getters; each getter has its own buffer.
extern QString ruru_global_qstring1;
extern QString ruru_global_qstring2;
extern QString ruru_global_qstring3;
extern QString ruru_global_qstring4;
extern QString ruru_global_qstring5;
extern QString ruru_global_qstring6;
extern QString ruru_global_qstring7;
extern QString ruru_global_qstring8;
extern QString ruru_global_qstring9;
extern QString ruru_global_qstring10;
extern QString ruru_global_qstring11;
extern QString ruru_global_qstring12;

// Rebuilds a condition's diagram from an expression the host has parsed: one logic object per
// expression node, at the origin, with the node's settings in its normal copy.
class RURU_ADVANCED_TRIGGER_TREE_GENERATOR : public SCI_ADVANCED_TRIGGER_VISITOR {
public:
    // Builds the tree of the factory's output node under root (which becomes the Result).
    bool create_advanced_trigger_tree(SCI_ADVANCED_TRIGGER_FACTORY* factory, RURU_OBJECT* root);

    void visit(SCI_ADVANCED_TRIGGER_LOGICAL* node) override;
    void visit(SCI_ADVANCED_TRIGGER_UNARY* node) override;
    void visit(SCI_ADVANCED_TRIGGER_BITWISE* node) override;
    void visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT* node) override;
    void visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE* node) override;
    void visit(SCI_ADVANCED_TRIGGER_SHIFT* node) override;
    void visit(SCI_ADVANCED_TRIGGER_OUTPUT* node) override;
    void visit(SCI_ADVANCED_TRIGGER_INPUT_WIRE* node) override;
    void visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT* node) override;
    void visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE* node) override;
    void visit(SCI_ADVANCED_TRIGGER_CONCATENATE* node) override;
    void visit(SCI_ADVANCED_TRIGGER_MBPM* node) override;
    void visit(SCI_ADVANCED_TRIGGER_IMBPM* node) override;
    void visit(SCI_ADVANCED_TRIGGER_EVENT_COUNTER* node) override;
    void visit(SCI_FLOW_CONTROL_STATE_MACHINE* node) override;
    void visit(SCI_FLOW_CONTROL_STATE_BODY* node) override;
    void visit(SCI_FLOW_CONTROL_BRANCH* node) override;
    void visit(SCI_FLOW_CONTROL_CONDITION* node) override;
    void visit(SCI_FLOW_CONTROL_ACTION_LIST* node) override;
    void visit(SCI_FLOW_CONTROL_ACTION_COUNTER* node) override;
    void visit(SCI_FLOW_CONTROL_ACTION_FLAG* node) override;
    void visit(SCI_FLOW_CONTROL_ACTION_TRIGGER* node) override;
    void visit(SCI_FLOW_CONTROL_ACTION_TRANSITION* node) override;
    void visit(SCI_FLOW_CONTROL_ACTION_STORE* node) override;
    void visit(SCI_FLOW_CONTROL_RESOURCE_LIST* node) override;
    void visit(SCI_FLOW_CONTROL_RESOURCE_COUNTER* node) override;
    void visit(SCI_FLOW_CONTROL_RESOURCE_FLAG* node) override;
    void visit(SCI_FLOW_CONTROL_RESOURCE_CONDITION* node) override;

    // The object that receives the next visited node.
    RURU_OBJECT* m_current_object = nullptr;
    RURU_IS_POWERUP_TRIGGER m_copy = RURU_NORMAL_COPY;

private:
    // A new input of the current object with the bag, then the node's inputs under it.
    void add_object(SCI_ADVANCED_TRIGGER_BASE* node, const RURU_PROPERTY& bag, bool reversed = false);
    void visit_inputs(SCI_ADVANCED_TRIGGER_BASE* node, RURU_OBJECT* object, bool reversed);
    void invalid();
};

// ---------------------------------------------------------------------------------------------
// The state-based trigger flow of one trigger, as the host's tree object that stores it.

enum RURU_STATE_TYPE {
    RURU_STATE_NORMAL = 0,
};

// What check_state_machine found. When the flow is valid only m_is_error changes.
struct RURU_STATE_MACHINE_ERROR {
    bool m_is_error = false;
    QString m_message;    // the host's
    int m_line = 0;       // in the whole flow text, from 1
    int m_state = 0;      // the state holding that line, from 0
    int m_state_line = 0; // the line within that state: 0 for its header
};

// The program is kept as states (names and bodies) and, once given or built, as one text:
// one header "state NAME:" per state, its body, and an empty line between states. The text a
// caller gives is kept as it stands; a per-state edit changes that state's body in it only.
class RURU_STATE_MACHINE_OBJECT : public SDR_TX_TREE_OBJECT {
public:
    static constexpr const char* FLOW_EXPRESSION_KEY = "state_machine_flow_expression";

    RURU_STATE_MACHINE_OBJECT() = default;
    ~RURU_STATE_MACHINE_OBJECT() override = default;
    RURU_STATE_MACHINE_OBJECT(const RURU_STATE_MACHINE_OBJECT&) = delete;
    RURU_STATE_MACHINE_OBJECT& operator=(const RURU_STATE_MACHINE_OBJECT&) = delete;

    // A flow has no children, no equation and no tree: these report an internal error.
    SDR_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() const override;
    SDR_TX_TREE_OBJECT* create_child_object(CHILD_OBJECT_TYPE type) override;
    bool delete_child_object(SDR_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string* out, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                      int level, bool flag) override;
    bool duplicate_trigger(bool to_power_up) override;
    void generate_tree(void* factory) override;
    // Reads the stored program back (UTF-8).
    void set_attribute(const char* key, const char* value) override;
    // Stores the unified text (UTF-8): as read until it changes, then with "\n" line breaks.
    void get_attributes() override;

    // The cached text, or the text built from names and bodies (then cached), with "\r\n"
    // line breaks.
    void get_unified_state_text(QString* text);
    // Splits a whole program into names and bodies and caches it unchanged. A header is the
    // word "state" standing alone (any letter case), its name running to the next colon.
    void set_unified_state_text(const QString& text);
    // Stores one state's body as typed, and puts it trimmed in place of that state's body in
    // the cached text, the rest of which stays as it was; without that state's header there
    // (or with headers typed in the body) the cache is cleared, to be built anew.
    void set_state_text(int index, const QString& text);
    // The state and the line within it that a line (from 1) of the stored text falls on:
    // before the first header state 0 line 0, past the end the last state.
    void get_state_at_line(int line, int* state, int* state_line);

    int m_state_count = 1;
    QStringList m_state_names;  // missing or empty: "ST" + the 1-based number
    QStringList m_state_texts;  // bodies as typed
    QString m_unified_text;     // empty: nothing cached
    QString m_stored_text;      // the flow as the setup stored it, written back so until edited
    QList<RURU_STATE_TYPE> m_state_types;
};
