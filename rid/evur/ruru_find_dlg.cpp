/*
 * Searches node names or canvas objects for a text, one hit per request, and offers to start over
 * from the other end when nothing is left. The check boxes and the combo are condensed into a
 * category mask, an option set and a direction, which find_once passes to the engine with the
 * current position. That position, m_target_index, m_start and m_end, is shared by the search
 * methods and updated by the engine; m_last_result tells the next request whether to go on from it
 * or begin afresh, zero meaning no hit. An attached RURU_FIND_STATE carries the settings, and for
 * a view search the position, beyond the dialog.
 */
#include "ruru_find_dlg.h"

#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_hierarchy_widget.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "ruru_object_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"
#include "ruru_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

const char* const SOURCE = "rid/evur/ruru_find_dlg";

// Set by the canvas's find-next before the targets are built: still there afterwards, no
// selected object was met.
constexpr unsigned long NO_SELECTION = ~0UL;

// The first two rows must stay node names and bus names: the view mode shows only those, and
// several loops rely on their being indexes 0 and 1. Each row has separate cells for the two modes
// because fewer boxes are shown in one of them.
struct CATEGORY_BOX {
    const char* text;
    unsigned int category;
    // Cells inside "Find in" (each box spans one row and two columns).
    int view_row, view_column;
    int object_row, object_column;
};

constexpr CATEGORY_BOX CATEGORY_BOXES[RURU_FIND_STATE::CATEGORY_COUNT] = {
    {"Node names", RURU_FIND_NODE_NAME, 0, 0, 0, 0},
    {"Bus names", RURU_FIND_BUS_NAME, 1, 0, 1, 0},
    {"Other names", RURU_FIND_OTHER_NAME, 2, 2, 2, 0},
    {"Object aliases", RURU_FIND_OBJECT_ALIAS, 0, 2, 0, 2},
    {"Object types", RURU_FIND_OBJECT_TYPE, 1, 2, 1, 2},
};

// update_check_all_checkbox compares these masks for equality, so a category added to the boxes
// has to be added here too, or "All" would not stay ticked.
constexpr unsigned int VIEW_CATEGORIES = RURU_FIND_NODE_NAME | RURU_FIND_BUS_NAME;
constexpr unsigned int ALL_CATEGORIES = 31;

const char* const OPTION_TEXTS[3] = {"Match case", "Find whole words only", "Use regular expressions"};

}  // namespace

// ---- RURU_FIND_TARGET -------------------------------------------------------------------

RURU_FIND_TARGET::RURU_FIND_TARGET() = default;

RURU_FIND_TARGET::~RURU_FIND_TARGET() = default;

// The category is decided once, here: a group node answers to "Bus names", another node to "Node
// names". Without a frame the node counts as a plain one.
void RURU_FIND_TARGET::init(RURU_FRAME_WND* frame, RURU_VIEW* view, int node)
{
    m_frame_wnd = frame;
    m_view = view;
    m_node = node;
    const bool group = frame != nullptr && frame->get_tx_manager()->is_group_node(node);
    set_type(GEN_BITSET<unsigned int>(group ? RURU_FIND_BUS_NAME : RURU_FIND_NODE_NAME));
}

// The name is asked for on each call, so a renamed node is found under its current name. The
// returned pointer refers to m_text and holds only until the next call on this target or until the
// target is deleted. Without a frame the text is empty, not null.
const char* RURU_FIND_TARGET::get_text()
{
    m_name.clear();
    if (m_frame_wnd != nullptr)
        m_frame_wnd->get_tx_manager()->get_node(m_node, nullptr, &m_name, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, 0, nullptr);
    m_text = m_name.toLocal8Bit();
    return m_text.constData();
}

// A hit scrolls the view to the node; the two positions within the name are not needed for that.
void RURU_FIND_TARGET::find_action(unsigned long, unsigned long)
{
    if (m_view != nullptr)
        m_view->ensure_visible(m_node);
}

// Replacing is not supported for node names: a request leaves everything as it is.
void RURU_FIND_TARGET::replace_action(unsigned long, unsigned long, const char*) {}

// ---- RURU_FIND_DLG ----------------------------------------------------------------------

RURU_FIND_DLG::RURU_FIND_DLG(QWidget* parent, RURU_FRAME_WND* frame, bool view_mode)
    : AFCQ_DIALOG(parent), m_view_mode(view_mode), m_frame_wnd(frame)
{
    // The object widget exists only through the layout; without one get_selected_object simply
    // finds no selection.
    if (frame != nullptr && frame->get_layout_widget() != nullptr)
        m_object_widget = frame->get_layout_widget()->get_object_widget();
    initialize_widget();
    ruru_set_first_field(m_find_text_edit);
    build_target_list(nullptr);
    if (m_view_mode) {
        // Index 2 and up are the categories a node list cannot match.
        for (int i = 2; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i) {
            m_category_boxes[i]->setVisible(false);
            m_category_boxes[i]->setEnabled(false);
        }
    }
    // Loaded before the signals are connected, so that ticking the boxes one by one does not run
    // the slots on a half-loaded dialog. The loader calls the slots it needs itself.
    load_find_dlg_state();
    m_last_result = 0;

    connect(m_find_text_edit, &QLineEdit::textChanged, this, &RURU_FIND_DLG::on_find_text_changed);
    // Uses clicked and not stateChanged: update_check_all_checkbox sets this box from code, which
    // emits no clicked. With stateChanged, unticking one category would clear "All", and that
    // would in turn clear the remaining categories.
    connect(m_all_box, &QCheckBox::clicked, this, &RURU_FIND_DLG::on_find_all_state_changed);
    for (QCheckBox* box : m_category_boxes)
        connect(box, &QCheckBox::stateChanged, this, &RURU_FIND_DLG::on_find_in_state_changed);
    for (QCheckBox* box : m_option_boxes)
        connect(box, &QCheckBox::stateChanged, this, &RURU_FIND_DLG::on_find_option_changed);
    connect(m_find_next_button, &QPushButton::clicked, this, &RURU_FIND_DLG::on_find_next_clicked);
    connect(m_direction_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_FIND_DLG::on_search_direction_combo_changed);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &RURU_FIND_DLG::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
}

RURU_FIND_DLG::~RURU_FIND_DLG()
{
    delete_targets();
}

void RURU_FIND_DLG::initialize_widget()
{
    setWindowTitle(QStringLiteral("Find"));
    m_find_next_button = new QPushButton(QStringLiteral("Find Next"), this);
    m_find_next_button->setDefault(true);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Vertical, this);
    m_find_what_label = new QLabel(QStringLiteral("Find what:"), this);
    m_find_text_edit = new QLineEdit(this);
    m_find_what_label->setBuddy(m_find_text_edit);
    for (int i = 0; i < 3; ++i)
        m_option_boxes[i] = new QCheckBox(QString::fromLatin1(OPTION_TEXTS[i]), this);
    m_search_label = new QLabel(QStringLiteral("Search:"), this);
    m_direction_combo = new QComboBox(this);
    // The order and the texts both matter. The slot maps index 0 to up, 1 to down and the rest to
    // all, while the text itself is saved in the state and compared again on loading, so a
    // reworded entry would load as "All".
    m_direction_combo->addItems({QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("All")});
    m_find_in_box = new QGroupBox(QStringLiteral("Find in"), this);
    for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i)
        m_category_boxes[i] = new QCheckBox(QString::fromLatin1(CATEGORY_BOXES[i].text), m_find_in_box);
    m_all_box = new QCheckBox(QStringLiteral("All"), m_find_in_box);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_find_what_label, 0, 0, 1, 1);
    grid->addWidget(m_find_text_edit, 0, 1, 1, 2);
    grid->addWidget(m_find_next_button, 0, 3, 1, 1);
    grid->addWidget(m_option_boxes[0], 1, 0, 1, 2);
    grid->addWidget(m_option_boxes[1], 2, 0, 1, 2);
    grid->addWidget(m_option_boxes[2], 3, 0, 1, 2);
    grid->addWidget(m_search_label, 1, 2, 1, 1);
    grid->addWidget(m_direction_combo, 2, 2, 1, 1);
    grid->addWidget(m_button_box, 1, 3, 3, 1);
    grid->addWidget(m_find_in_box, 4, 0, 4, 4);

    auto* find_in = new QGridLayout(m_find_in_box);
    for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i) {
        const CATEGORY_BOX& c = CATEGORY_BOXES[i];
        find_in->addWidget(m_category_boxes[i], m_view_mode ? c.view_row : c.object_row,
                           m_view_mode ? c.view_column : c.object_column, 1, 2);
    }
    // In view mode "All" takes the left cell of the third row, as "Other names" is hidden there;
    // otherwise it stands to the right of that box.
    find_in->addWidget(m_all_box, 2, m_view_mode ? 0 : 2, 1, 2);
}

// Copies the state into the members only; load_find_dlg_state has to follow before the widgets
// show it. A null state detaches the dialog: the members keep their values and later saves do
// nothing. Without with_position the current search position is left alone too.
void RURU_FIND_DLG::set_find_state(RURU_FIND_STATE* state, bool with_position)
{
    // Kept for writing back later, so the state has to live as long as the dialog may search.
    m_state = state;
    if (state == nullptr)
        return;
    m_find_match_case = state->m_match_case;
    m_find_whole_words = state->m_whole_words;
    m_find_regular_expression = state->m_regular_expression;
    m_find_direction_text = state->m_direction;
    for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i)
        m_find_in[i] = (m_view_mode && i >= 2) ? false : state->m_find_in[i];
    m_find_text = state->m_find_text;
    if (with_position) {
        m_target_index = state->m_target_index;
        m_start = state->m_start;
        m_end = state->m_end;
        m_last_result = state->m_last_result;
    }
}

void RURU_FIND_DLG::load_find_dlg_state()
{
    m_find_text_edit->setText(QString::fromLocal8Bit(m_find_text.c_str()));
    m_option_boxes[0]->setChecked(m_find_match_case);
    m_option_boxes[1]->setChecked(m_find_whole_words);
    m_option_boxes[2]->setChecked(m_find_regular_expression);
    // Called directly because a check box emits no change when it already has the wanted state,
    // and the option set would then not be rebuilt. The same holds for on_find_in_state_changed at
    // the end.
    on_find_option_changed();
    // Text other than these two, an empty one included, selects "All".
    if (m_find_direction_text == QLatin1String("Up")) {
        m_direction_combo->setCurrentIndex(0);
        m_direction = UIB_FIND_ENGINE::DIRECTION_UP;
    } else if (m_find_direction_text == QLatin1String("Down")) {
        m_direction_combo->setCurrentIndex(1);
        m_direction = UIB_FIND_ENGINE::DIRECTION_DOWN;
    } else {
        m_direction_combo->setCurrentIndex(2);
        m_direction = UIB_FIND_ENGINE::DIRECTION_ALL;
    }
    for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i)
        m_category_boxes[i]->setChecked(m_find_in[i]);
    on_find_in_state_changed();
}

void RURU_FIND_DLG::save_find_dlg_state()
{
    if (m_state == nullptr)
        return;
    m_state->m_match_case = m_option_boxes[0]->isChecked();
    m_state->m_whole_words = m_option_boxes[1]->isChecked();
    m_state->m_regular_expression = m_option_boxes[2]->isChecked();
    m_state->m_direction = m_direction_combo->currentText();
    m_state->m_find_text = m_find_text_edit->text().toLocal8Bit().constData();
    // A view search shows only two categories, so the other flags of the state keep what an object
    // search stored in them.
    const int kept = m_view_mode ? 2 : RURU_FIND_STATE::CATEGORY_COUNT;
    for (int i = 0; i < kept; ++i)
        m_state->m_find_in[i] = m_category_boxes[i]->isChecked();
}

// ---- slots ------------------------------------------------------------------------------

void RURU_FIND_DLG::on_find_text_changed(const QString& text)
{
    // Kept in the local 8-bit encoding, the one the node targets use for their names, so that the
    // engine compares like with like.
    m_find_text = text.toLocal8Bit().constData();
    update_find_next_button();
}

void RURU_FIND_DLG::on_find_option_changed()
{
    // Built from nothing each time, so it does not matter which of the boxes changed.
    unsigned int options = 0;
    if (m_option_boxes[0]->isChecked())
        options |= UIB_FIND_ENGINE::OPTION_MATCH_CASE;
    if (m_option_boxes[1]->isChecked())
        options |= UIB_FIND_ENGINE::OPTION_WHOLE_WORD;
    if (m_option_boxes[2]->isChecked())
        options |= UIB_FIND_ENGINE::OPTION_REGULAR_EXPRESSION;
    m_options = GEN_ENUM_FLAG<UIB_FIND_ENGINE::OPTIONS, unsigned int>(options);
}

void RURU_FIND_DLG::on_find_in_state_changed()
{
    // Hidden boxes count with their check state.
    unsigned int mask = 0;
    for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i)
        if (m_category_boxes[i]->isChecked())
            mask |= CATEGORY_BOXES[i].category;
    // Has to be set before the two updates below, as both read it.
    m_category_mask = GEN_BITSET<unsigned int>(mask);
    update_find_next_button();
    update_check_all_checkbox();
}

void RURU_FIND_DLG::on_find_all_state_changed(bool checked)
{
    const int boxes = m_view_mode ? 2 : RURU_FIND_STATE::CATEGORY_COUNT;
    // Each box that changes runs on_find_in_state_changed, which sets "All" again. Ticking five
    // empty boxes therefore clears "All" after the first and ticks it again after the last; the
    // loop uses its own copy of checked and is not disturbed.
    for (int i = 0; i < boxes; ++i)
        m_category_boxes[i]->setChecked(checked);
}

void RURU_FIND_DLG::on_search_direction_combo_changed(int index)
{
    m_direction = index == 0   ? UIB_FIND_ENGINE::DIRECTION_UP
                  : index == 1 ? UIB_FIND_ENGINE::DIRECTION_DOWN
                               : UIB_FIND_ENGINE::DIRECTION_ALL;
}

void RURU_FIND_DLG::reject()
{
    // Nothing is saved on closing: the state keeps what the last search stored in it.
    QDialog::reject();
}

void RURU_FIND_DLG::update_find_next_button()
{
    // A search needs both a text and at least one category, so either one missing greys out the
    // button.
    m_find_next_button->setEnabled(!m_find_text.empty() && !m_category_mask.is_empty());
}

void RURU_FIND_DLG::update_check_all_checkbox()
{
    const unsigned int all = m_view_mode ? VIEW_CATEGORIES : ALL_CATEGORIES;
    // In view mode the hidden boxes do not decide: only node and bus names.
    const unsigned int mask = m_view_mode ? (m_category_mask.get_bits() & VIEW_CATEGORIES) : m_category_mask.get_bits();
    m_all_box->setChecked(mask == all);
}

// ---- targets ----------------------------------------------------------------------------

void RURU_FIND_DLG::delete_targets()
{
    // The dialog owns its targets. The list is emptied right after, so no pointer to a deleted
    // target stays in it.
    for (UIB_FIND_TARGET* target : m_targets)
        delete target;
    m_targets.clear();
}

// The old list goes first, so it is gone even when no new one can be built. In object mode the
// call also reports through m_target_index where the selected object was met; in view mode the
// selection plays no part.
void RURU_FIND_DLG::build_target_list(RURU_OBJECT* selected)
{
    delete_targets();
    if (!m_view_mode) {
        add_object_find_targets(selected, &m_target_index);
        return;
    }
    if (m_frame_wnd == nullptr) {
        RURU_REPORT("this->m_frame_wnd != NULL", SOURCE);
        return;
    }
    RURU_TX_MANAGER* manager = m_frame_wnd->get_tx_manager();
    RURU_LAYOUT_WIDGET* layout = m_frame_wnd->get_layout_widget();
    RURU_VIEW* view = layout != nullptr ? layout->get_view() : nullptr;
    // With an empty manager or no layout there is no hierarchy to ask, and no node is filtered
    // out.
    RURU_HIERARCHY_WIDGET* hierarchy =
        (layout != nullptr && !manager->is_empty()) ? layout->get_hierarchy_widget() : nullptr;
    const int count = manager->get_node_count(-1);
    for (int node = 0; node < count; ++node) {
        QString name;
        manager->get_node(node, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        // Skipped nodes leave no gap, so a target's index is not its node number: with nodes 0, 1
        // and 2 and node 1 hidden, target 1 stands for node 2. That is why each target keeps its
        // own node.
        if (hierarchy != nullptr && hierarchy->is_hidden(name, nullptr))
            continue;
        auto* target = new RURU_FIND_TARGET;
        target->init(m_frame_wnd, view, node);
        m_targets.push_back(target);
    }
}

RURU_OBJECT* RURU_FIND_DLG::get_selected_object() const
{
    // Several selected objects give no single place to start from and count as no selection.
    if (m_object_widget == nullptr || m_object_widget->get_selection().size() != 1)
        return nullptr;
    return m_object_widget->get_selection().first();
}

// Counts bytes, not characters, in the same unit as the strings handed to the engine. The index
// must be below the number of targets; the callers rule out an empty list first.
unsigned long RURU_FIND_DLG::text_length(unsigned long target)
{
    const char* text = m_targets[target]->get_text();
    return text != nullptr ? static_cast<unsigned long>(std::strlen(text)) : 0;
}

// ---- searching --------------------------------------------------------------------------

RURU_FIND_DLG::START RURU_FIND_DLG::start_from_last_result()
{
    // Chooses where the next search begins and writes it to the position members. Down and all go
    // on within the current target after a hit, whereas up moves on to the target before it.
    // Without a previous hit the search begins at its natural end: the first target, or the last
    // one for up.
    const unsigned long count = m_targets.size();
    if (count == 0) {
        // Nothing to index: an empty canvas or a fully hidden node list finds nothing.
        m_target_index = m_start = m_end = 0;
        return START::NOTHING_LEFT;
    }
    if (m_direction != UIB_FIND_ENGINE::DIRECTION_UP) {
        if (m_last_result == 0)
            m_target_index = m_start = m_end = 0;
        else
            ++m_start;  // go on after the hit inside the same target
        return START::FROM_POSITION;
    }
    if (m_last_result == 0) {
        m_target_index = count - 1;
        // An up search begins on the last byte of the text: a length of 5 gives 4. An empty text
        // gives 0, as the unsigned subtraction would wrap around.
        m_start = text_length(m_target_index);
        m_start = m_start > 0 ? m_start - 1 : 0;
        m_end = 0;
        return START::FROM_POSITION;
    }
    // Up after a hit: the whole of the target before it; before the first target, nothing.
    if (m_target_index == 0) {
        m_start = m_end = 0;
        return START::NOTHING_LEFT;
    }
    // Index 0 was dealt with above, so the subtraction cannot wrap. The limit matters when the
    // position comes from a longer list: an index of 9 with 4 targets gives min(8, 3) = 3.
    m_target_index = std::min(m_target_index - 1, count - 1);
    const unsigned long length = text_length(m_target_index);
    if (length > 0)
        m_start = length - 1;
    m_end = 0;
    return START::FROM_POSITION;
}

void RURU_FIND_DLG::find_once(START start)
{
    // The engine is not called here, so it is not given an index into an empty list. The zero
    // result makes the caller ask about wrapping, just as an unsuccessful search does.
    if (start == START::NOTHING_LEFT) {
        m_last_result = 0;
        return;
    }
    // The three addresses pass the position in and out: the engine moves them to the hit, and the
    // next request continues from there.
    m_last_result = m_engine.find(m_find_text.c_str(), m_category_mask, m_options, m_direction, &m_target_index,
                                  &m_start, &m_end);
}

bool RURU_FIND_DLG::ask_to_wrap() const
{
    // A search in all directions runs forward and therefore gets the same question as down.
    MSG_BASE* question = m_direction == UIB_FIND_ENGINE::DIRECTION_UP
                             ? static_cast<MSG_BASE*>(MSG_RURU::YN::START_OF_DOCUMENT_REACHED())
                             : static_cast<MSG_BASE*>(MSG_RURU::YN::END_OF_DOCUMENT_REACHED());
    return ruru_ask_msg(question) == 6;
}

void RURU_FIND_DLG::on_find_next_clicked()
{
    for (;;) {
        find_once(start_from_last_result());
        // On Yes the next round starts from the other end: the last result is zero.
        if (m_last_result != 0 || !ask_to_wrap())
            break;
    }
    // Saves the settings, not the position; on_view_find_next stores that instead.
    save_find_dlg_state();
}

void RURU_FIND_DLG::on_view_find_next()
{
    // Nothing typed: nothing to search and nothing to ask.
    if (m_find_text.empty())
        return;
    for (;;) {
        find_once(start_from_last_result());
        if (m_last_result != 0 || !ask_to_wrap())
            break;
    }
    // Lets a later dialog on the same state resume after this hit when set_find_state is called
    // with with_position.
    if (m_state != nullptr) {
        m_state->m_target_index = m_target_index;
        m_state->m_start = m_start;
        m_state->m_end = m_end;
        m_state->m_last_result = m_last_result;
    }
}

void RURU_FIND_DLG::on_object_widget_find_next()
{
    // Must precede the rebuild, which overwrites it only on meeting the selected object. The
    // marker is no usable index, so each branch below replaces it before the engine runs.
    m_target_index = NO_SELECTION;
    build_target_list(get_selected_object());
    const bool from_selection = m_target_index != NO_SELECTION;
    const unsigned long count = m_targets.size();
    START start = START::FROM_POSITION;
    if (count == 0) {
        m_target_index = 0;
        start = START::NOTHING_LEFT;
    } else if (m_direction != UIB_FIND_ENGINE::DIRECTION_UP) {
        // After the selected object's targets, from the first target without one.
        m_target_index = from_selection ? m_target_index + 1 : 0;
        m_start = m_end = 0;
        if (m_target_index >= count) {
            // The selection was the last target: the search starts on the final byte of that
            // target instead of past the list. With 3 targets and the selection at 2, the index 3
            // goes back to 2, and a text of 5 bytes starts at 4.
            m_target_index = count - 1;
            const unsigned long length = text_length(m_target_index);
            m_start = length > 0 ? length - 1 : 0;
        }
    } else {
        // The target before the selected object's is where an Up search starts, as after a hit
        // in the view; without a selection, the last target.
        if (!from_selection || m_target_index >= count)
            m_target_index = count - 1;
        const unsigned long length = text_length(m_target_index);
        m_start = length > 0 ? length - 1 : 0;
        m_end = 0;
    }
    // Called directly, not through start_from_last_result, because the starting point comes from
    // the selection and not from the previous hit.
    find_once(start);
    if (m_last_result != 0 || !ask_to_wrap())
        return;
    if (m_direction == UIB_FIND_ENGINE::DIRECTION_UP)
        m_target_index = 0;
    // The last result is zero at this point, so the handler begins at the opposite end of the list
    // just built. It also repeats the question when needed and saves the settings.
    on_find_next_clicked();
}
