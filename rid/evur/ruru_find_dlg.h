#pragma once
// Find over names with the host's find engine: in view mode over the node rows of the current
// instance (the node list view), in object mode over the logic objects of the shown condition
// (the advanced-trigger canvas). The dialog lives for one use; its caller keeps the choices in
// a RURU_FIND_STATE between uses.
//
// Calling it:
//   Find       RURU_FIND_DLG dialog(this, frame, view_mode);
//              dialog.set_find_state(&m_find_state, false);
//              dialog.load_find_dlg_state();
//              dialog.exec();
//   Find next  the same with set_find_state(&m_find_state, true) (the view: its last position
//              and result too), then on_view_find_next() (view) or
//              on_object_widget_find_next() (canvas) in place of exec().

#include "afcq_dialog.h"
#include "mem_alloc_sys.h"
#include "uib_find.h"

#include <QByteArray>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RURU_FRAME_WND;
class RURU_OBJECT;
class RURU_OBJECT_WIDGET;
class RURU_VIEW;

// Categories of find targets (the engine's category bits).
enum RURU_FIND_CATEGORY : unsigned int {
    RURU_FIND_NODE_NAME = 1,
    RURU_FIND_BUS_NAME = 2,
    RURU_FIND_OTHER_NAME = 4,
    RURU_FIND_OBJECT_ALIAS = 8,
    RURU_FIND_OBJECT_TYPE = 16,
};

// The choices of a Find kept by its caller (the view, the canvas) between uses. The view keeps
// only the first two categories (node and bus names); the position and the last result are
// written only by the view's "find next".
struct RURU_FIND_STATE {
    static constexpr int CATEGORY_COUNT = 5;

    bool m_match_case = false;
    bool m_whole_words = false;
    bool m_regular_expression = false;
    QString m_direction = QStringLiteral("All");  // "Up", "Down", anything else All
    bool m_find_in[CATEGORY_COUNT] = {true, true, true, true, true};
    std::basic_string<char, std::char_traits<char>, MEM_STL_ALLOCATOR<char>> m_find_text;
    unsigned long m_target_index = 0;
    unsigned long m_start = 0;
    unsigned long m_end = 0;
    unsigned long m_last_result = 0;  // 0: the last "find next" found nothing
};

// Find target of view mode: one node row, searched by its current name. A group row is a bus
// name, any other row a node name.
class RURU_FIND_TARGET : public UIB_FIND_TARGET {
public:
    RURU_FIND_TARGET();
    ~RURU_FIND_TARGET() override;

    void init(RURU_FRAME_WND* frame, RURU_VIEW* view, int node);
    int get_node() const { return m_node; }

    const char* get_text() override;
    // Shows the row in the view (selects it alone, opens its group, scrolls to it).
    void find_action(unsigned long start, unsigned long end) override;
    void replace_action(unsigned long start, unsigned long end, const char* text) override;

private:
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_VIEW* m_view = nullptr;
    int m_node = -1;
    QString m_name;
    QByteArray m_text;
};

class RURU_FIND_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_FIND_DLG(QWidget* parent, RURU_FRAME_WND* frame, bool view_mode);
    ~RURU_FIND_DLG() override;

    // Copies the caller's choices (with_position: also the view's last position and result)
    // into the saved-state fields; save_find_dlg_state and on_view_find_next write back into
    // the same record. In view mode the three object categories are always off.
    void set_find_state(RURU_FIND_STATE* state, bool with_position);
    // Saved-state fields -> widgets, then the category mask.
    void load_find_dlg_state();
    // Widgets -> the caller's record (no position).
    void save_find_dlg_state();

    // View "find next": one search without the dialog, the position and result written back.
    void on_view_find_next();
    // Canvas "find next": one search from the canvas's selection without the dialog.
    void on_object_widget_find_next();

    bool is_view_mode() const { return m_view_mode; }
    UIB_FIND_ENGINE::DIRECTION get_direction() const { return m_direction; }
    unsigned int get_category_mask() const { return m_category_mask.get_bits(); }
    unsigned int get_options() const { return m_options.get_bits(); }
    const std::string get_find_text() const { return std::string(m_find_text.c_str()); }
    unsigned long get_last_result() const { return m_last_result; }
    unsigned long get_target_index() const { return m_target_index; }
    unsigned long get_start() const { return m_start; }
    unsigned long get_end() const { return m_end; }
    const UIB_FIND_TARGET_LIST& get_targets() const { return m_targets; }

    QLineEdit* get_find_text_edit() const { return m_find_text_edit; }
    QPushButton* get_find_next_button() const { return m_find_next_button; }
    QComboBox* get_direction_combo() const { return m_direction_combo; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    // 0 match case, 1 whole words, 2 regular expression.
    QCheckBox* get_option_box(int index) const { return m_option_boxes[index]; }
    // In category order: node names, bus names, other names, object aliases, object types.
    QCheckBox* get_category_box(int index) const { return m_category_boxes[index]; }
    QCheckBox* get_all_box() const { return m_all_box; }

    // Saved-state fields, filled by set_find_state (or by the caller) before load_find_dlg_state.
    bool m_find_match_case = false;
    bool m_find_whole_words = false;
    bool m_find_regular_expression = false;
    QString m_find_direction_text = QStringLiteral("All");
    bool m_find_in[RURU_FIND_STATE::CATEGORY_COUNT] = {true, true, true, true, true};

public slots:
    void on_find_next_clicked();
    void on_find_text_changed(const QString& text);
    void on_find_option_changed();
    void on_find_in_state_changed();
    void on_find_all_state_changed(bool checked);
    void on_search_direction_combo_changed(int index);
    void reject() override;

protected:
    // Rebuilds the target list of the mode; in object mode from the given selected object
    // (null: none), with *target_index set as add_object_find_targets leaves it.
    void build_target_list(RURU_OBJECT* selected);
    // Object mode: appends the targets of the shown condition's logic objects in find order
    // (the root objects by ruru_object_compare, each followed by its inputs). With a selected
    // object it sets *target_index, for Up, to the last target before that object's own and,
    // otherwise, to the object's last target; without one it leaves it. The logic objects make
    // their own targets; until the canvas offers them the list stays empty.
    virtual void add_object_find_targets(RURU_OBJECT* selected, unsigned long* target_index);
    // Object mode: the canvas's selected object when exactly one is selected, else null.
    virtual RURU_OBJECT* get_selected_object() const;

    RURU_FRAME_WND* frame_wnd() const { return m_frame_wnd; }
    RURU_OBJECT_WIDGET* object_widget() const { return m_object_widget; }
    UIB_FIND_TARGET_LIST* targets() { return &m_targets; }

private:
    enum class START {
        FROM_POSITION,  // the engine searches from the position words
        NOTHING_LEFT,   // nothing to search: no hit without asking the engine
    };

    void initialize_widget();
    void update_find_next_button();
    void update_check_all_checkbox();
    void delete_targets();
    unsigned long text_length(unsigned long target);
    // The position of the next search from the last result (the button and view find-next).
    START start_from_last_result();
    // One call of the engine (or none when nothing is left); keeps the result.
    void find_once(START start);
    // The wrap question of the direction; true on Yes.
    bool ask_to_wrap() const;

    QPushButton* m_find_next_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    QLabel* m_find_what_label = nullptr;
    QLineEdit* m_find_text_edit = nullptr;
    QCheckBox* m_option_boxes[3] = {};
    QLabel* m_search_label = nullptr;
    QComboBox* m_direction_combo = nullptr;
    QGroupBox* m_find_in_box = nullptr;
    QCheckBox* m_category_boxes[RURU_FIND_STATE::CATEGORY_COUNT] = {};
    QCheckBox* m_all_box = nullptr;

    UIB_FIND_ENGINE::DIRECTION m_direction = UIB_FIND_ENGINE::DIRECTION_ALL;
    std::basic_string<char, std::char_traits<char>, MEM_STL_ALLOCATOR<char>> m_find_text;
    GEN_BITSET<unsigned int> m_category_mask{31};
    GEN_ENUM_FLAG<UIB_FIND_ENGINE::OPTIONS, unsigned int> m_options{0};
    UIB_FIND_TARGET_LIST m_targets;
    unsigned long m_last_result = 0;
    UIB_FIND_ENGINE m_engine{&m_targets};
    unsigned long m_target_index = 0;
    unsigned long m_start = 0;
    unsigned long m_end = 0;
    bool m_view_mode;
    RURU_FIND_STATE* m_state = nullptr;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_OBJECT_WIDGET* m_object_widget = nullptr;
};
