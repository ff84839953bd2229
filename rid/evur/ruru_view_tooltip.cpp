// Tooltips of the grid: the column titles of the header rows, what a node row's cell shows in
// words, and in the Data tab the sample under the pointer, the time-bar labels and the value
// of a node or bus at the master bar or under the pointer. Computed afresh for every request.

#include "ruru_view.h"

#include "ruru_assert.h"
#include "ruru_node.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_wave.h"
#include "sdr_data.h"

#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// The enum value is compared as a plain integer and as a whole: 4 gives "Input Pin", while a value
// with two of these bits set, such as 12, matches no case and gives an empty string.
QString node_type_text(SDR_DATA_SIGNAL_TYPE type)
{
    switch (int(type)) {
        case 4:
            return QStringLiteral("Input Pin");
        case 8:
            return QStringLiteral("Output Pin");
        case 16:
            return QStringLiteral("Bidir Pin");
        case 32:
            return QStringLiteral("Memory");
        case 64:
            return QStringLiteral("Registered");
        case 128:
            return QStringLiteral("Combinatorial");
        case 1024:
            return QStringLiteral("State Machine");
        default:
            return QString();
    }
}

// Conditions outside 3 to 8 give an empty string, which the caller returns as an empty tooltip.
QString condition_text(SDR_DATA_TRIGGER_CONDITION condition)
{
    switch (int(condition)) {
        case 3:
            return QStringLiteral("High");
        case 4:
            return QStringLiteral("Low");
        case 5:
            return QStringLiteral("Rising Edge");
        case 6:
            return QStringLiteral("Falling Edge");
        case 7:
            return QStringLiteral("Either Edge");
        case 8:
            return QStringLiteral("Don't Care");
        default:
            return QString();
    }
}

// "<what> Disabled", "<what> Partially Enabled" or "<what> Enabled".
QString enable_text(const char* what, bool enabled, bool partial)
{
    // The partial flag counts just for something enabled; a disabled item reads "Disabled"
    // whatever the flag holds.
    const QString name = QString::fromLatin1(what);
    if (!enabled)
        return name + QStringLiteral(" Disabled");
    return name + (partial ? QStringLiteral(" Partially Enabled") : QStringLiteral(" Enabled"));
}

// "<title>: N nodes used", or the title alone when none is used.
QString nodes_used_text(const char* title, bool (RURU_TX_MANAGER::*count)(QString*), RURU_TX_MANAGER* manager)
{
    // The counter is passed as a member pointer so that three columns share this text. Its return
    // value decides whether the number it wrote is shown; on false the string is ignored.
    QString used;
    const QString name = QString::fromLatin1(title);
    if (!(manager->*count)(&used))
        return name;
    return name + QStringLiteral(": ") + used + QStringLiteral(" nodes used");
}

}  // namespace

// Tooltip requests are answered here and other events go on to QWidget. An empty text makes
// QToolTip hide a tip still on screen, so showText is called even when no cell was hit. Ignoring
// the event then lets Qt offer it to the parent widget, although the return value stays true.
bool RURU_VIEW::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    // Set when the point lies in a cell, not when there is a text: a cell with an empty tooltip
    // still accepts the event.
    bool found = false;
    const QString text = get_tooltip_text(help->pos(), &found);
    QToolTip::showText(help->globalPos(), text, nullptr);
    if (!found)
        e->ignore();
    return true;
}

// Turns the point into a row, a column and a cell, then chooses the text by region. The found
// pointer is written without a check, so the caller must supply one.
QString RURU_VIEW::get_tooltip_text(const QPoint& point, bool* found)
{
    int row = 0;
    int column = 0;
    QRect cell;
    *found = find_item(point, &row, &column, &cell);
    if (!*found)
        return QString();
    // This test has to come before the one for rows 1 and 2: those rows also cross column 23, for
    // which get_header_tooltip has no text.
    if (column == 23 && row < HEADER_ROW_COUNT)
        return get_sample_tooltip(point, row);
    if (row == 1 || row == 2)
        return get_header_tooltip(point, row, column);
    // Node indexes start below the header, so row HEADER_ROW_COUNT is node 0.
    if (row >= HEADER_ROW_COUNT)
        return get_node_tooltip(point, row - HEADER_ROW_COUNT, column);
    return QString();
}

// Expects row 1 or 2, the rows get_tooltip_text sends here. Columns with a fixed title return from
// the switch; the trigger levels are worked out after it.
QString RURU_VIEW::get_header_tooltip(const QPoint& point, int row, int column)
{
    switch (column) {
        case 0:
            return QStringLiteral("Node Type");
        case 1:
            return QStringLiteral("Node Alias");
        case 2:
            return QStringLiteral("Node Name");
        case 3:
            return QStringLiteral("Incremental Route");
        case 4:
            return QStringLiteral("Debug Port Out");
        case 5:
            return nodes_used_text("Data Capture Enable", &RURU_TX_MANAGER::get_data_nodes_used, m_tx_manager);
        case 6:
            return nodes_used_text("Trigger Enable", &RURU_TX_MANAGER::get_trigger_nodes_used, m_tx_manager);
        case 7:
            return nodes_used_text("Storage Qualifier Enable", &RURU_TX_MANAGER::get_storage_qualifier_nodes_used,
                                   m_tx_manager);
        case 8:
            return QStringLiteral("Transitional Storage Qualifier");
        case 9:
            return QStringLiteral("Conditional Storage Qualifier");
        case 10:
            return QStringLiteral("Start Storage Qualifier");
        case 11:
            return QStringLiteral("Stop Storage Qualifier");
        case 22:
            return row == 2 ? QStringLiteral("Master Time Bar Current Value")
                            : QStringLiteral("Master Time Bar Segment Number");
        default:
            break;
    }
    // What remains is 12 to 21, the ten trigger levels counted from 0. Column 14 is level 2 and
    // reads "Trigger Condition 3", since the title counts from 1.
    if (column < 12 || column > 21)
        return QString();
    const int level = column - 12;
    // Both branches fall through to the numbered title when their special case does not apply. In
    // sequential mode the hit test is skipped, so the flow control text cannot appear there.
    if (m_tx_manager->is_sequential_mode(-1)) {
        if (m_tx_manager->is_segmented_acquisition_trigger(level))
            return QStringLiteral("Segmented Acquisition Trigger");
    } else if (row == 2) {
        // The cell's rectangle is needed for the hit test; if the cell has none, or the point
        // misses, the tooltip is the ordinary title.
        QRect rect;
        if (get_item_rect(row, column, &rect) && hit_test(row, column, point, rect))
            return QStringLiteral("All triggers are enabled because the state-based flow control feature is being used");
    }
    return QStringLiteral("Trigger Condition %1").arg(level + 1);
}

// Serves the header cells above the waveform: row 2 names the sample, row 1 the segment, and the
// remaining case the time bars. Outside data mode the text is empty.
QString RURU_VIEW::get_sample_tooltip(const QPoint& point, int row)
{
    if (!m_tx_manager->is_data_mode(-1))
        return QString();
    if (get_sample_depth() == 0)
        return QStringLiteral("No Samples");
    // Positions are passed on relative to the trigger: with the trigger at 128, a pointer over
    // sample 100 gives -28, and the trigger sample itself gives 0.
    const int sample = find_transition(point, false);
    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    QString text;
    if (row == 2) {
        get_time_units_string(&text, sample - trigger, false, false);
        return QStringLiteral("Sample ") + text;
    }
    if (row == 1) {
        // With a segment size of 0 and data present, the number comes from counting the log's
        // break marks up to the sample. Otherwise get_time_units_string writes it from the
        // distance to the trigger.
        if (m_tx_manager->get_data_segment_size() == 0 && m_tx_manager->is_data_available(false, -1, nullptr))
            return QStringLiteral("Segment ") + QString::number(get_storage_qualifier_segment_number(sample));
        get_time_units_string(&text, sample - trigger, false, true);
        return QStringLiteral("Segment ") + text;
    }
    // The time-bar row: the cursor tells whether a bar is under the pointer.
    if (cursor().shape() == Qt::PointingHandCursor)
        return QStringLiteral("click to insert time bar");
    // The first string is the sample part and the second the segment part; the texts below put
    // them in the opposite order.
    QString first;
    QString second;
    if (!get_timebar_string(point, &first, &second))
        return QString();
    // A row of height 0 counts as hidden, and the label names just the parts whose rows are shown.
    // With both rows hidden the sample part is used.
    const bool segment_row = get_row_height(1) > 0;
    const bool sample_row = get_row_height(2) > 0;
    if (segment_row && sample_row)
        return QStringLiteral("Segment ") + second + QStringLiteral(", Sample ") + first;
    if (!segment_row)
        return QStringLiteral("Sample ") + first;
    return QStringLiteral("Segment ") + second;
}

// Columns 0 to 8 describe the node and its enables, 9 to 21 the condition at one level, 22 and 23
// a captured value. An index outside the node list gives an empty text.
QString RURU_VIEW::get_node_tooltip(const QPoint& point, int node, int column)
{
    if (node < 0 || node >= m_tx_manager->get_node_count(-1))
        return QString();
    RURU_NODE item(m_tx_manager, node, -1);
    const bool group = is_parent_item(node);
    // Filled by the enable queries below and passed to enable_text, which turns it into "Partially
    // Enabled".
    bool partial = false;
    switch (column) {
        case 0: {
            // A group takes the suffix after its type, so type 4 reads "Input Pin Bus".
            QString text = node_type_text(item.get_type());
            if (group)
                text += QStringLiteral(" Bus");
            return text;
        }
        case 1: {
            const QString alias = QString::fromUtf8(item.get_alias());
            return alias.isEmpty() ? QStringLiteral("click to set alias") : alias;
        }
        case 2:
            return QString::fromUtf8(item.get_name());
        case 3:
            return m_tx_manager->is_incremental_compile()
                       ? QStringLiteral("Incremental route disabled in incremental compilation mode")
                       : QStringLiteral("Incremental route disabled for Quellon");
        case 4: {
            const QString port = QString::fromUtf8(item.get_debug_port_out());
            return port.isEmpty() ? QStringLiteral("Debug Port Off") : port;
        }
        case 5: {
            const bool on = item.is_data_enabled(&partial);
            return enable_text("Data Capture", on, partial);
        }
        case 6: {
            // The -4 stands outside the levels -3 to 9 that columns 9 to 21 pass for a single
            // condition.
            const bool on = item.is_trigger_enabled(&partial, -4);
            return enable_text("Trigger", on, partial);
        }
        case 7: {
            const bool on = item.is_storage_enabled(&partial);
            return enable_text("Storage Qualifier", on, partial);
        }
        case 8: {
            // With the transition qualifier off, the storage qualifier decides the wording: if
            // that is off too, it is named as the cause. The second query passes nullptr so that
            // partial keeps the answer of the first.
            const bool on = item.is_transition_enabled(&partial);
            if (!on && !item.is_storage_enabled(nullptr))
                return QStringLiteral("Storage Qualifier Not Enabled");
            return enable_text("Transition Storage Qualifier", on, partial);
        }
        case 22:
            return get_master_value_tooltip(node, group);
        case 23:
            return get_pointer_value_tooltip(point, node, group);
        default:
            break;
    }
    if (column < 9 || column > 21)
        return QString();
    // Storage qualifier columns map to negative levels: column 9 gives -3, 11 gives -1, 12 gives 0
    // and 21 gives 9.
    const int level = column - 12;
    // A level not enabled for the node may still be under an advanced trigger, so that is asked
    // before the cell is reported as not enabled.
    if (!item.is_trigger_enabled(nullptr, level)) {
        if (m_tx_manager->is_advanced_trigger(level, -1))
            return QStringLiteral("Advanced Trigger");
        return column >= 12 ? QStringLiteral("Trigger Not Enabled") : QStringLiteral("Storage Qualifier Not Enabled");
    }
    // One node has one condition, which can be named in words. A group's pattern is formatted as a
    // number instead.
    if (!group)
        return condition_text(item.get_trigger_pattern(level));
    QString pattern;
    bool numeric = false;
    get_trigger_string(node, level, &pattern, &numeric);
    RURU_NUMBER number(pattern);
    const char* chars = nullptr;
    number.get_string(m_tx_manager, node, &chars, numeric, true, nullptr, level);
    return QString::fromUtf8(chars != nullptr ? chars : "");
}

// Reads three samples of each member into the shared bus rows and formats the middle one. Returns
// false with an empty text when the group has no members, more than MAX_BUS_WIDTH, or one that
// cannot be read.
bool RURU_VIEW::get_bus_value_text(int node, int sample, QString* text)
{
    text->clear();
    const int members = get_child_item_count(node);
    if (members <= 0 || members > MAX_BUS_WIDTH)
        return false;
    const RURU_BUS bus = RURU_BUS::lay_out(members, 3);
    // Members follow their group directly in the node list: group 7 with 4 members reads nodes 8
    // to 11. The cast needs bool to be one byte, as the rows are bytes laid out three or more
    // apart.
    for (int i = 0; i < members; ++i)
        if (!m_tx_manager->get_wave(node + 1 + i, reinterpret_cast<bool*>(bus.m_items[i]), sample, false, -1))
            return false;
    // The middle of the three samples read is the sample itself.
    RURU_NUMBER number(bus, 1);
    const char* chars = nullptr;
    number.get_string(m_tx_manager, node, &chars, true, true, nullptr, -1);
    *text = QString::fromUtf8(chars != nullptr ? chars : "");
    return true;
}

QString RURU_VIEW::get_master_value_tooltip(int node, bool group)
{
    if (m_timebar_count <= 0)
        RURU_REPORT("this->m_timebar_count > 0", SOURCE);
    const int master = m_timebars[0];
    const int depth = get_sample_depth();
    SDR_DATA_LOG* log = nullptr;
    // The call also supplies the log that the validity check below needs.
    if (depth == 0 || !m_tx_manager->is_data_available(false, -1, &log))
        return QStringLiteral("No Samples");
    // The order matters: is_bit_valid is reached just with a log and a position from 0 to depth -
    // 1.
    if (master < 0 || master >= depth || log == nullptr || !log->is_bit_valid(master))
        return QStringLiteral("No Data");
    if (group) {
        // The result is not tested because a failed read leaves the text empty, the same answer a
        // single node gives below.
        QString text;
        get_bus_value_text(node, master, &text);
        return text;
    }
    bool* wave = RURU_WAVE::reserve(3);
    if (!m_tx_manager->get_wave(node, wave, master, false, -1))
        return QString();
    return wave[1] ? QStringLiteral("1") : QStringLiteral("0");
}

QString RURU_VIEW::get_pointer_value_tooltip(const QPoint& point, int node, bool group)
{
    const int depth = get_sample_depth();
    SDR_DATA_LOG* log = nullptr;
    if (depth == 0 || !m_tx_manager->is_data_available(false, -1, &log))
        return QStringLiteral("No Samples");
    // The pointer can be beyond the last sample: at depth 1024, position 1030 becomes 1023. The
    // return for depth 0 above keeps the upper limit from falling to -1, below the lower one.
    const int sample = std::clamp(find_transition(point, false), 0, depth - 1);
    const bool valid = log != nullptr && log->is_bit_valid(sample);
    // Only the sample under the pointer is read (with its neighbours), not the whole capture.
    if (group) {
        // A group is read before validity is considered, so a failed read says "Unknown" even for
        // an invalid sample. A single node is checked first and not read when invalid.
        QString text;
        if (!get_bus_value_text(node, sample, &text))
            return QStringLiteral("Unknown");
        return valid ? text : QStringLiteral("No Data");
    }
    if (!valid)
        return QStringLiteral("No Data");
    // The buffer is shared with other users of RURU_WAVE, so the value is taken from it at once.
    // Element 1 is the sample itself.
    bool* wave = RURU_WAVE::reserve(3);
    if (!m_tx_manager->get_wave(node, wave, sample, false, -1))
        return QStringLiteral("Unknown");
    return wave[1] ? QStringLiteral("1") : QStringLiteral("0");
}
