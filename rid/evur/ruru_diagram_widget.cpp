/*
 * Builds the state diagram from the text of an instance's trigger flow and paints it over a list
 * widget. An update signal, or a direct call, leads to on_update, which sizes the list to one row
 * per state plus Start, finds the goto targets in each state's text, stores them as successors and
 * then marks what the first state can reach. Painting later reads only these records, so the
 * successor lists must be complete before the marking, and the marking done before the list
 * repaints. The records point at each other directly, so rows are removed all together and not one
 * by one.
 */
#include "ruru_diagram_widget.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_resource_controls.h"
#include "ruru_state_text_edit.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_session.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <vector>

namespace {

const char* const SOURCE = "rid/evur/ruru_diagram_widget";
const int MAX_STATES = 20;

// A row's item frees the row's record with itself, so a rebuild or the list's end leaves none.
class RURU_STATE_ITEM : public QListWidgetItem {
public:
    // The item's data carries just the pointer, which is how get_state finds the record from a
    // row; deleting the item deletes what it points to.
    RURU_STATE_ITEM() : m_state(new RURU_STATE(this)) { setData(Qt::UserRole, QVariant::fromValue(m_state)); }
    ~RURU_STATE_ITEM() override { delete m_state; }
    RURU_STATE_ITEM(const RURU_STATE_ITEM&) = delete;
    RURU_STATE_ITEM& operator=(const RURU_STATE_ITEM&) = delete;

private:
    RURU_STATE* m_state;
};

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setLineWidth(0);
    line->setMidLineWidth(1);
    line->setMaximumHeight(1);
    return line;
}

} // namespace

// ---- RURU_STATE ----

void RURU_STATE::enable()
{
    // A marked record is taken to have its successors marked too, so the flags must be cleared
    // before a new walk, or it would stop here.
    if (m_enabled)
        return;
    m_enabled = true;
    // Depth first with a stack of our own: a stored flow may chain any number of states, and
    // each record is marked once, so the walk is linear in the states and arrows.
    struct STEP {
        RURU_STATE* state;
        qsizetype next;  // the successor to look at next
    };
    std::vector<STEP> stack{{this, 0}};
    while (!stack.empty()) {
        STEP& top = stack.back();
        if (top.next >= top.state->m_successors.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below, because push_back may reallocate the stack and
        // leave top dangling.
        RURU_STATE* successor = top.state->m_successors.at(top.next++);
        if (successor->m_enabled)
            continue;
        // Marked when pushed, not when popped, so a cycle such as A to B to A ends: B finds A
        // already marked.
        successor->m_enabled = true;
        stack.push_back({successor, 0});
    }
}

QRect RURU_STATE::box_of(const QRect& item_rect)
{
    // QRect's right and bottom are the last pixels inside. An item at (0, 0) of 60 by 50 has its
    // centre at (29, 24), and the box then covers x 5 to 54 and y 15 to 34.
    const QPoint centre((item_rect.left() + item_rect.right()) / 2, (item_rect.top() + item_rect.bottom()) / 2);
    QRect box(0, 0, 50, 20);
    box.moveCenter(centre);
    return box;
}

QRect RURU_STATE::box() const
{
    QListWidget* list = m_item->listWidget();
    return list != nullptr ? box_of(list->visualItemRect(m_item)) : QRect();
}

RURU_STATE::ARC RURU_STATE::arc_geometry(int y_from, int y_to, int x_left, int x_right, int bottom)
{
    ARC arc;
    if (y_from < y_to) {
        // Down, on the right side.
        const int w = y_to - y_from - 11;
        // The arc is the right half of a circle centred 6 pixels right of the box, running from 6
        // pixels below one row's middle to 6 above the other's. With y_from 24, y_to 74 and
        // x_right 54, w is 39 and the square is at (41, 30); its last line, 68, is where the head
        // has its tip.
        arc.rect = QRect(x_right + 6 - w / 2, y_from + 6, w, w);
        // 4320 / 16 is 270 degrees, the bottom of the circle, and 2880 / 16 is a counterclockwise
        // half turn up to its top.
        arc.start_angle = 4320;
        arc.span_angle = 2880;
        const int cx = (arc.rect.x() + arc.rect.x() + w - 1) / 2;
        arc.head << QPoint(cx, y_to - 6) << QPoint(cx + 5, y_to - 8) << QPoint(cx + 5, y_to - 2);
    } else if (y_from > y_to) {
        // Up, on the left side.
        const int w = y_from - y_to - 11;
        // The mirror image: with y_from 74, y_to 24 and x_left 5 the square is at (-20, 30), and
        // the negative span sweeps clockwise through the left half. The head's tip lies at (-1,
        // 30), the top of the arc.
        arc.rect = QRect(x_left - 6 - w / 2, y_to + 6, w, w);
        arc.start_angle = 4320;
        arc.span_angle = -2880;
        const int cx = (arc.rect.x() + arc.rect.x() + w - 1) / 2;
        arc.head << QPoint(cx, y_to + 6) << QPoint(cx - 5, y_to + 3) << QPoint(cx - 5, y_to + 9);
    } else {
        // A state that goes to itself: a loop under its box.
        arc.rect = QRect(x_left + 6, bottom - 14, x_right - 5 - (x_left + 6), 40);
        arc.start_angle = 0;
        arc.span_angle = -2880;
        const int cy = (2 * bottom + 11) / 2;
        arc.head << QPoint(x_left + 6, cy) << QPoint(x_left + 3, cy + 5) << QPoint(x_left + 9, cy + 5);
    }
    return arc;
}

void RURU_STATE::draw_arc(QPainter* painter, int y_from, int y_to, int x_left, int x_right)
{
    painter->setBrush(AFCQ_BRUSH(22));
    const ARC arc = arc_geometry(y_from, y_to, x_left, x_right, box().bottom());
    painter->drawArc(arc.rect, arc.start_angle, arc.span_angle);
    painter->drawPolygon(arc.head, Qt::OddEvenFill);
}

void RURU_STATE::draw(QPainter* painter, bool pass)
{
    // paintEvent calls this twice for each record; the flag lets just one of the two passes draw
    // it.
    if (m_enabled != pass)
        return;
    QListWidget* list = m_item->listWidget();
    if (list == nullptr)
        return;
    // These are viewport coordinates, matching the painter that paintEvent opens on the viewport,
    // so the arrows follow the scroll position.
    const QRect item_rect = list->visualItemRect(m_item);
    const QRect own = box_of(item_rect);
    if (list->row(m_item) == 0 && !m_item->isSelected()) {
        // Around the Start box; the box keeps the item's black.
        QPainterPath around;
        around.addRect(item_rect);
        QPainterPath inner;
        inner.addRect(own);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(AFCQ_COLOR(285), Qt::SolidPattern));
        painter->drawPath(around.subtracted(inner));
    }
    // The Start fill above and draw_arc for an earlier record both leave a brush set; without this
    // reset the rectangles would be filled over the row's text.
    painter->setBrush(Qt::NoBrush);
    if (m_current) {
        painter->setPen(QPen(QBrush(Qt::darkYellow), 4));
        painter->drawRect(own.adjusted(-4, -4, 4, 4));
    }
    const QColor colour = AFCQ_PEN(m_enabled ? 18 : 27).color();
    painter->setPen(QPen(colour, 1));
    painter->drawRect(own);
    painter->setPen(colour);
    const int y_from = (own.top() + own.bottom()) / 2;
    // A row that names itself gives equal heights here, which selects the loop in arc_geometry.
    for (RURU_STATE* successor : m_successors) {
        QListWidget* target_list = successor->m_item->listWidget();
        if (target_list == nullptr)
            continue;
        const QRect target = box_of(target_list->visualItemRect(successor->m_item));
        draw_arc(painter, y_from, (target.top() + target.bottom()) / 2, own.left(), own.right());
    }
}

// ---- RURU_STATE_LIST_WIDGET ----

RURU_STATE_LIST_WIDGET::RURU_STATE_LIST_WIDGET(QWidget* parent) : QListWidget(parent)
{
    static const int s_type = qRegisterMetaType<RURU_STATE*>("RURU_STATE *");
    Q_UNUSED(s_type);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

RURU_STATE* RURU_STATE_LIST_WIDGET::get_state(int row) const
{
    // item() gives null for a row outside the list, so callers may pass any row and test the
    // result.
    QListWidgetItem* it = item(row);
    return it != nullptr ? it->data(Qt::UserRole).value<RURU_STATE*>() : nullptr;
}

void RURU_STATE_LIST_WIDGET::add_item()
{
    // Taken before the row is added, so 0 means this row becomes Start and 1 means it is the first
    // state.
    const int rows = count();
    auto* it = new RURU_STATE_ITEM;
    if (rows == 0)
        it->setText(QStringLiteral("Start"));
    RURU_STATE* state = it->data(Qt::UserRole).value<RURU_STATE*>();
    if (rows == 0) {
        it->setForeground(QBrush(Qt::white, Qt::SolidPattern));
        it->setBackground(QBrush(Qt::black, Qt::SolidPattern));
        // Start has no successors yet, so this marks Start alone. The first state is marked
        // separately by on_update.
        state->enable();
    } else if (rows == 1) {
        // The Start arrow.
        get_state(0)->m_successors.append(state);
    }
    it->setTextAlignment(Qt::AlignCenter);
    // A row 50 high around a box 20 high leaves 30 pixels between boxes for arcs and loops.
    it->setSizeHint(QSize(60, 50));
    // The list owns the item from here, so clear() deletes it.
    addItem(it);
}

void RURU_STATE_LIST_WIDGET::paintEvent(QPaintEvent* event)
{
    // The base class paints backgrounds and texts first; boxes and arrows drawn before it would be
    // covered.
    QListWidget::paintEvent(event);
    QPainter painter(viewport());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Unreachable states first, reachable ones over them.
    for (bool pass : {false, true})
        for (int row = 0; row < count(); ++row)
            if (RURU_STATE* state = get_state(row))
                state->draw(&painter, pass);
    painter.restore();
}

// ---- RURU_DIAGRAM_WIDGET ----

RURU_DIAGRAM_WIDGET::RURU_DIAGRAM_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_tx_manager(frame->get_tx_manager()), m_instance(instance), m_frame_wnd(frame),
      m_pane_instance(frame->get_tx_manager(), instance)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("State Diagram:"), this);
    title->setFixedHeight(22);
    header->addWidget(title);
    layout->addLayout(header);
    layout->addWidget(separator(this));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(7, 7, 7, 7);
    grid->setSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("Number of states:"), this), 0, 0);
    m_state_count_combo = new RURU_INT_COMBO_BOX(this);
    for (int i = 1; i <= MAX_STATES; ++i)
        m_state_count_combo->addItem(QString::number(i));
    // Filling and preselecting come before the connections, so building the pane does not reach
    // the manager's set_state_count.
    m_state_count_combo->setCurrentIndex(0);
    connect(m_state_count_combo, qOverload<int>(&QComboBox::currentIndexChanged), m_state_count_combo,
            &RURU_INT_COMBO_BOX::on_current_index_changed);
    grid->addWidget(m_state_count_combo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Current state:"), this), 1, 0);
    m_current_state_edit = new QLineEdit(this);
    m_current_state_edit->setReadOnly(true);
    m_current_state_edit->setPalette(RURU_GREY_BASE_PALETTE);
    grid->addWidget(m_current_state_edit, 1, 1);
    grid->setColumnStretch(2, 1);
    RURU_CHECK(connect(m_state_count_combo, &RURU_INT_COMBO_BOX::current_count_changed, m_tx_manager,
                       &RURU_TX_MANAGER::set_state_count),
               SOURCE);
    layout->addLayout(grid);

    layout->addWidget(separator(this));
    m_state_list = new RURU_STATE_LIST_WIDGET(this);
    layout->addWidget(m_state_list, 1);

    // Bit 0x1 passes the test in on_update and bit 0x10000000 asks for new rows. The call is
    // direct, so the first fill does not wait for a signal.
    on_update(nullptr, 0x10000001);
    // Queued, so the pane reads the manager from the event loop and not in the middle of the call
    // that emitted the signal.
    RURU_CHECK(connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_DIAGRAM_WIDGET::on_update,
                       Qt::QueuedConnection),
               SOURCE);
}

RURU_DIAGRAM_WIDGET::~RURU_DIAGRAM_WIDGET() = default;

namespace {

// Calls f(name) with the name after each "goto" of a state's text, its tokens read as the
// host reads them: one pass, as a body may be long.
template <typename F>
void for_each_goto_target(const QString& text, F f)
{
    const QStringView view(text);
    qsizetype pos = 0;
    RURU_FLOW_TOKEN token;
    bool after_goto = false;
    while (ruru_next_flow_token(view, &pos, &token)) {
        const QStringView word = view.mid(token.start, token.length);
        if (after_goto && token.is_word)
            f(word);
        // Set anew for each token, so only a word straight after goto counts as a target. The
        // comparison is case-sensitive.
        after_goto = token.is_word && word == QLatin1String("goto");
    }
}

}  // namespace

void RURU_DIAGRAM_WIDGET::on_update(QObject* /*sender*/, int hint)
{
    // The parameter has no name, so sender() is QObject's own: the object whose signal is being
    // handled, or null for a direct call.
    hint = m_pane_instance.take_hint(this, sender(), hint);
    if ((hint & 0x1) == 0)
        return;
    // A pane built for an entry that went, or for a flow that is no longer state-based, reads
    // nothing until the layout rebuilds the tabs.
    if (m_tx_manager->is_empty() || m_pane_instance.is_gone())
        return;
    SDR_TX_SESSION* session = m_tx_manager->get_tx_session();
    SDR_TX_TRIGGER* trigger = session != nullptr ? session->get_trigger_at(m_instance, false) : nullptr;
    if (trigger == nullptr) {
        // The instance's only trigger was deleted: no flow to show or change.
        m_state_count_combo->setEnabled(false);
        m_state_list->clear();
        m_current_state_edit->clear();
        return;
    }
    if (trigger->get_state_machine_flow_control() == nullptr)
        return;

    // Stops painting while records are replaced. No path returns before updates are switched on
    // again below; an early return added in between would leave the list frozen.
    m_state_list->setUpdatesEnabled(false);
    {
        const RURU_BLOCK block;
        const int count = m_tx_manager->get_state_count(m_instance);
        m_state_count_combo->set_current_count(count);

        // Start takes one row more than the states, so 3 states need 4 rows. When the number
        // already fits and no rebuild is asked for, rows and records are reused.
        if ((hint & 0x10000000) != 0 || m_state_list->count() != count + 1) {
            m_state_list->clear();
            for (int i = 0; i < count + 1; ++i)
                m_state_list->add_item();
        }
        RURU_CHECK(m_state_list->count() == count + 1, SOURCE);

        // Row 0 is left out: add_item set Start's flag and its arrow to row 1, and neither depends
        // on the flow's text.
        for (int row = 1; row < m_state_list->count(); ++row) {
            RURU_STATE* state = m_state_list->get_state(row);
            state->m_enabled = false;
            state->m_successors.clear();
        }

        QStringList names;
        QHash<QString, int> first_state;  // a goto reaches the first state of its name
        for (int i = 0; i < count; ++i) {
            QString name;
            m_tx_manager->get_state_name(i, &name, m_instance);
            names.append(name);
            // Writes back an index already stored for the name, so the names a, b, a give a = 0
            // and b = 1, and the third state cannot be reached by name.
            first_state.insert(name, first_state.value(name, i));
        }
        for (int i = 0; i < count; ++i) {
            if (QListWidgetItem* it = m_state_list->item(i + 1))
                it->setText(ruru_shown_name(names.at(i)));
            RURU_STATE* state = m_state_list->get_state(i + 1);
            QString text;
            m_tx_manager->get_state_text(i, &text, m_instance);
            for_each_goto_target(text, [&](QStringView target) {
                // A target that names no state gives -1 and adds no arrow. A target named twice is
                // added twice, which draws the same arrow again and does not disturb the marking.
                const int k = first_state.value(target.toString(), -1);
                if (k >= 0 && state != nullptr)
                    if (RURU_STATE* successor = m_state_list->get_state(k + 1))
                        state->m_successors.append(successor);
            });
        }

        RURU_CHECK(m_state_list->count() >= 2, SOURCE);
        // Has to follow the loop above: run earlier, the walk would miss the arrows of states not
        // yet read.
        if (RURU_STATE* first = m_state_list->get_state(1))
            first->enable();

        const int current = m_tx_manager->get_state_current_value(m_instance);
        if (current == -1) {
            m_current_state_edit->clear();
        } else {
            QString name;
            m_tx_manager->get_state_name(current, &name, m_instance);
            // Indexes count from 0 but are shown from 1, so index 2 reads "State 3".
            m_current_state_edit->setText(
                QStringLiteral("State %1: %2").arg(QString::number(current + 1), ruru_shown_name(name)));
        }
        for (int row = 0; row < m_state_list->count(); ++row)
            if (RURU_STATE* state = m_state_list->get_state(row))
                state->m_current = current == row - 1;

        m_state_count_combo->setEnabled(m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP, nullptr, m_instance));
    }
    m_state_list->setUpdatesEnabled(true);
}

void RURU_DIAGRAM_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // What the pane missed while its page was not shown.
    if (const int waiting = m_pane_instance.take_waiting())
        on_update(nullptr, waiting);
}
