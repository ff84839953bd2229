#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_frame_wnd.h"
#include "sdr_data.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QAction>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr int TITLE_HEIGHT = 25;
constexpr int ROW_HEIGHT = 18;

struct COLUMN {
    const char* title;
    int width;
};
// The columns the plain grid shows: alias, name, data enable, trigger enable, condition.
constexpr COLUMN COLUMNS[] = {
    {"Alias", 60}, {"Name", 180}, {"Data Enable", 90}, {"Trigger Enable", 104},
    {"Trigger Conditions", 130},
};

const char* condition_text(SDR_DATA_TRIGGER_CONDITION condition)
{
    switch (int(condition)) {
        case 3: return "High";
        case 4: return "Low";
        case 5: return "Rising Edge";
        case 6: return "Falling Edge";
        case 7: return "Either Edge";
        default: return "Don't Care";
    }
}

}  // namespace

NTFQ_NOTIFY_MAP_ENTRY RURU_VIEW_NTFQ_HANDLER::m_notify_map_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&RURU_VIEW_NTFQ_HANDLER::on_assignments_changed)},
    {0, nullptr},
};

const NTFQ_NOTIFY_MAP* RURU_VIEW_NTFQ_HANDLER::get_notify_map() const
{
    static const NTFQ_NOTIFY_MAP s_map = {nullptr, m_notify_map_entries};
    return &s_map;
}

bool RURU_VIEW_NTFQ_HANDLER::on_assignments_changed(unsigned long, bool)
{
    return true;
}

RURU_VIEW::RURU_VIEW(QWidget* parent, RURU_TX_MANAGER* manager)
    : QWidget(parent), m_frame_wnd(manager->get_frame_wnd()), m_tx_manager(manager)
{
    if (m_frame_wnd != nullptr)
        setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    if (m_frame_wnd != nullptr)
        m_ntfq_handler.set_ruru_view(this);

    m_lock_mode_combo.setParent(this);
    if (m_frame_wnd == nullptr) {
        m_lock_mode_combo.hide();
    } else {
        fill_lock_mode_combo();
        m_lock_mode_combo.show();
        connect(&m_lock_mode_combo, &QComboBox::currentTextChanged, m_tx_manager,
                qOverload<QString>(&RURU_TX_MANAGER::set_lock_mode));
        for (int i = 0; i < ADVANCED_TRIGGER_COMBO_COUNT; ++i) {
            QComboBox& combo = m_advanced_trigger_combo[i];
            combo.setParent(this);
            combo.addItem(QStringLiteral("Basic"));
            combo.addItem(QStringLiteral("Advanced"));
            combo.setProperty("trigger level", i);
            // Placed over their trigger-level columns once the grid has its geometry.
            combo.hide();
            connect(&combo, &QComboBox::currentTextChanged, this,
                    &RURU_VIEW::on_sel_change_advanced_trigger_combo);
        }
    }
}

RURU_VIEW::~RURU_VIEW() = default;

bool RURU_VIEW::is_item_selected(int node) const
{
    return node >= 0 && node < MAX_NODES && m_selection[std::size_t(node)];
}

void RURU_VIEW::select_all_items(bool select)
{
    m_selection.fill(false);
    if (!select)
        return;
    const int count = std::min(m_tx_manager->get_node_count(-1), MAX_NODES);
    for (int i = 0; i < count; ++i)
        m_selection[std::size_t(i)] = true;
}

// Refilling must not reach the manager: the change slot would store the first item's mode.
void RURU_VIEW::fill_lock_mode_combo()
{
    const QSignalBlocker blocker(&m_lock_mode_combo);
    m_lock_mode_combo.clear();
    m_lock_mode_combo.addItem(afcq_get_icon(165), RURU_LOCK_MODE_ALLOW_ALL_STRING);
    SDR_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    SDR_DATA_INSTANCE* data = instance != nullptr ? instance->get_data_instance() : nullptr;
    const bool incremental = data != nullptr && data->is_incremental_route_available()
                             && !m_tx_manager->is_incremental_compile();
    if (incremental)
        m_lock_mode_combo.addItem(afcq_get_icon(164), RURU_LOCK_MODE_ALLOW_INCREMENTAL_STRING);
    m_lock_mode_combo.addItem(afcq_get_icon(164), RURU_LOCK_MODE_ALLOW_TRIGGER_STRING);
    const RURU_LOCK_MODE mode = m_tx_manager->get_lock_mode(false);
    int index = 0;
    if (mode != RURU_LOCK_MODE_ALLOW_ALL)
        index = !incremental ? 1 : (mode == RURU_LOCK_MODE_ALLOW_INCREMENTAL ? 1 : 2);
    m_lock_mode_combo.setCurrentIndex(index);
}

void RURU_VIEW::fill_advanced_trigger_combos()
{
    for (int i = 0; i < ADVANCED_TRIGGER_COMBO_COUNT; ++i) {
        QComboBox& combo = m_advanced_trigger_combo[i];
        const QSignalBlocker blocker(&combo);
        const int level = i - 3;
        bool advanced = false;
        if (level < 0) {
            QString type;
            m_tx_manager->get_storage_qualifier_type(&type, -1);
            const bool has_level = level == -3 ? type == QLatin1String("Conditional")
                                               : type == QLatin1String("Start/Stop");
            advanced = has_level && m_tx_manager->is_advanced_trigger(level, -1);
        } else {
            int levels = 0;
            m_tx_manager->get_trigger_level(&levels, -1);
            advanced = level < levels && m_tx_manager->is_advanced_trigger(level, -1);
        }
        combo.setCurrentIndex(advanced ? 1 : 0);
    }
}

void RURU_VIEW::on_sel_change_advanced_trigger_combo(const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (combo == nullptr || m_tx_manager->is_empty())
        return;
    const int level = combo->property("trigger level").toInt() - 3;
    m_tx_manager->begin_action(-1);
    m_tx_manager->set_advanced_trigger(level, text == QLatin1String("Advanced"));
    m_tx_manager->end_action(RURU_CHECK, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000040);
}

void RURU_VIEW::on_update(QObject*, int hint)
{
    if ((hint & 0x1) == 0 || m_tx_manager->is_empty())
        return;
    if (hint & 0x10000000) {
        select_all_items(false);
        m_lock_mode_combo.setEnabled(false);
    } else if (hint & 0x20000000) {
        if (m_frame_wnd != nullptr) {
            fill_lock_mode_combo();
            fill_advanced_trigger_combos();
        }
        // The condition for incrementally routed nodes draws and writes its equation from
        // texts taken from the node list: keep them in step with every edit.
        m_tx_manager->update_advanced_trigger_pattern();
        // The sender lays the view out itself.
        if (hint & 0x800000)
            return;
    } else {
        return;
    }
    resizeEvent(nullptr);
    update();
}

void RURU_VIEW::on_edit_select_all()
{
    select_all_items(true);
    update();
}

// The node commands behind these come with the node list.
void RURU_VIEW::on_edit_delete() {}
void RURU_VIEW::on_edit_find() {}
void RURU_VIEW::on_edit_find_next() {}

void RURU_VIEW::on_print(QPrinter* printer)
{
    if (printer == nullptr)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    paint(&painter, nullptr, this, painter.viewport(), true);
    painter.end();
}

void RURU_VIEW::on_update_edit_menu()
{
    const bool has_nodes = !m_tx_manager->is_empty() && m_tx_manager->get_node_count(-1) > 0;
    m_tx_manager->get_action(442)->setEnabled(has_nodes);
}

void RURU_VIEW::on_update_waveform_menu()
{
    // Zoom and navigation come with the waveforms.
    for (AFCQ_ACTION_ENUM id : {619, 620, 621, 599})
        m_tx_manager->get_action(id)->setEnabled(false);
}

QSize RURU_VIEW::sizeHint() const
{
    // Small enough for the 258-pixel node pane of the advanced pages; the view takes any
    // room it is given.
    return QSize(240, 320);
}

void RURU_VIEW::resizeEvent(QResizeEvent*)
{
    const bool show = m_frame_wnd != nullptr && m_tx_manager->is_setup_mode()
                      && !m_tx_manager->is_empty();
    const QSize hint = m_lock_mode_combo.sizeHint();
    const int x = width() - hint.width() - 4;
    m_lock_mode_combo.setGeometry(x, (TITLE_HEIGHT - hint.height()) / 2, hint.width(),
                                  std::min(hint.height(), TITLE_HEIGHT));
    m_lock_mode_combo.setVisible(show && x > 200);
}

void RURU_VIEW::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paint(&painter, event, this, rect(), false);
}

void RURU_VIEW::paint(QPainter* painter, QPaintEvent*, QWidget*, QRect rect, bool)
{
    painter->save();
    painter->fillRect(rect, AFCQ_COLOR(285));
    m_painted_row_count = 0;
    const bool data_mode = m_tx_manager->is_data_mode(-1);

    // Title row.
    QRect title(rect.left(), rect.top(), rect.width(), TITLE_HEIGHT);
    painter->setFont(AFCQ_FONT(53));
    painter->setPen(AFCQ_COLOR(291));
    QString text = data_mode ? QStringLiteral("Data") : QStringLiteral("Setup");
    if (const char* instance = m_tx_manager->get_instance())
        text += QStringLiteral(": ") + QString::fromUtf8(instance);
    painter->drawText(title.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (!data_mode && m_lock_mode_combo.isVisible())
        painter->drawText(QRect(m_lock_mode_combo.x() - 80, title.top(), 76, TITLE_HEIGHT),
                          Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Lock mode:"));

    // Header row.
    int x = rect.left();
    const int header_top = title.bottom() + 1;
    painter->setFont(AFCQ_FONT(54));
    for (const COLUMN& column : COLUMNS) {
        const QRect cell(x, header_top, column.width, ROW_HEIGHT);
        painter->setPen(AFCQ_COLOR(288));
        painter->drawRect(cell);
        painter->setPen(AFCQ_COLOR(289));
        ruru_draw_text_if_it_fits(painter, cell.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                                  QString::fromLatin1(column.title));
        x += column.width;
    }

    // Node rows.
    const int count = m_tx_manager->is_empty() ? 0 : m_tx_manager->get_node_count(-1);
    int top = header_top + ROW_HEIGHT;
    for (int node = 0; node < count && top < rect.bottom(); ++node, top += ROW_HEIGHT) {
        SDR_DATA_NODE_DISPLAY_TYPE kind = SDR_DATA_NODE_DISPLAY_TYPE(0);
        QString name, alias;
        bool data = false, trigger = false;
        SDR_DATA_TRIGGER_CONDITION condition = SDR_DATA_TRIGGER_CONDITION(8);
        m_tx_manager->get_node(node, &kind, &name, nullptr, &alias, nullptr, &data, &trigger, 0,
                               &condition);
        const QRect row(rect.left(), top, x - rect.left(), ROW_HEIGHT);
        if (is_item_selected(node))
            painter->fillRect(row, AFCQ_COLOR(284));
        const bool member = int(kind) == 3 || int(kind) == 4;
        const QString cells[] = {alias, (member ? QStringLiteral("   ") : QString()) + name,
                                 data ? QStringLiteral("x") : QString(),
                                 trigger ? QStringLiteral("x") : QString(),
                                 trigger ? QString::fromLatin1(condition_text(condition))
                                         : QString()};
        int left = rect.left();
        painter->setFont(AFCQ_FONT(int(kind) == 1 || int(kind) == 2 ? 57 : 55));
        for (std::size_t c = 0; c < std::size(COLUMNS); ++c) {
            const QRect cell(left, top, COLUMNS[c].width, ROW_HEIGHT);
            painter->setPen(AFCQ_COLOR(290));
            painter->drawRect(cell);
            painter->setPen(AFCQ_COLOR(c == 1 ? 292 : 289));
            ruru_draw_text_if_it_fits(painter, cell.adjusted(3, 0, -2, 0),
                                      (c == 1 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
                                      cells[c]);
            left += COLUMNS[c].width;
        }
        ++m_painted_row_count;
    }
    painter->restore();
}
