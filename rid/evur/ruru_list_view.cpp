// The text listing of the current log: a legend numbering the listed signals, then one line
// per sample with a column per signal or group. The file is written through the host's safe
// write and shown only through the host's frame manager: no shell ever sees its name.

#include "ruru_view.h"

#include "afcq_dialog.h"
#include "fio_safe_write.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace {

const char* const SOURCE = "rid/evur/ruru_list_view";

// Members a group's value is read from.
constexpr int MAX_GROUP_MEMBERS = 128;

bool is_member(SDR_DATA_NODE_DISPLAY_TYPE type)
{
    return type == SDR_NODE_GROUP_MEMBER || type == SDR_NODE_LAST_GROUP_MEMBER;
}

bool is_head(SDR_DATA_NODE_DISPLAY_TYPE type)
{
    return type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED;
}

void pad_to(QByteArray* out, qsizetype start, int width)
{
    const qsizetype used = out->size() - start;
    if (used < width)
        out->append(QByteArray(width - used, ' '));
}

// What one run knows of a node row.
struct LIST_NODE {
    SDR_DATA_NODE_DISPLAY_TYPE type = SDR_NODE_STANDALONE;
    QByteArray name;
    int key = -1;        // -1 for a hidden member
    int items = 0;       // members read for a group's value; 1 for a bit column; 0 hidden
    bool connected = false;
    int wire = -1;
};

}  // namespace

QString RURU_VIEW::get_list_file_name(const QString& session_name, const QString& instance_name)
{
    QString base = session_name;
    base.remove(QStringLiteral(".lmx"));
    if (base.isEmpty())
        base = QStringLiteral("LumiscopeList");
    // An instance name may hold "/", which would make a folder of part of the name.
    QString instance = instance_name;
    instance.replace(QLatin1Char('/'), QLatin1Char('_'));
    return base + QLatin1Char('_') + instance + QStringLiteral(".txt");
}

void RURU_VIEW::show_list_view()
{
    show_list_view(QString());
}

void RURU_VIEW::show_list_view(const QString& file_name)
{
    AFCQ_WAIT_CURSOR wait_cursor;
    if (qui_get_app() == nullptr) {
        RURU_REPORT("app != NULL", SOURCE);
        return;
    }
    RURU_TX_MANAGER* manager = m_tx_manager;
    manager->set_list_view_mode(true);
    // List-view mode ends on every path out.
    struct MODE_GUARD {
        RURU_TX_MANAGER* manager;
        ~MODE_GUARD() { manager->set_list_view_mode(false); }
    } mode_guard{manager};

    const int count = manager->get_node_count(-1);
    int depth = 0;
    manager->get_data_sample_depth(&depth, -1);
    const int segment_size = manager->get_data_segment_size();
    SDR_DATA_LOG* log = nullptr;
    manager->is_data_available(false, -1, &log);
    SDR_TX_SIGNAL_SET* nodes = manager->get_signal_nodes(-1);
    if (log == nullptr || nodes == nullptr) {
        ruru_show_msg(MSG_RURU::O::LIST_NOT_WRITTEN());
        return;
    }

    QString path = file_name;
    if (path.isEmpty()) {
        SDR_TX_SESSION* session = manager->get_tx_session();
        SDR_DATA_SESSION* data_session = session != nullptr ? session->get_data_session() : nullptr;
        const QString session_name =
            data_session != nullptr ? QString::fromLocal8Bit(data_session->get_name()) : QString();
        const QString instance =
            QString::fromUtf8(manager->get_instance() != nullptr ? manager->get_instance() : "");
        path = get_list_file_name(session_name, instance);
    }

    int trigger = 0;
    manager->get_trigger_position(&trigger);
    const bool data_available = log->is_data_available(false);

    // ---- classification and legend ----
    std::vector<LIST_NODE> rows(std::size_t(std::max(count, 0)));
    QByteArray out;
    out += "Signal Legend:\n\nKey        Signal Name\n\n";
    int keys = 0;
    bool listed = false;
    for (int n = 0; n < count; ++n) {
        LIST_NODE& row = rows[std::size_t(n)];
        QString name;
        manager->get_node(n, &row.type, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr);
        row.name = name.toLocal8Bit();
        row.wire = nodes->get_data_wire_index(n);
        const auto write_key_line = [&](bool marker) {
            const qsizetype start = out.size();
            out += QByteArray::number(row.key);
            pad_to(&out, start, 8);
            out += " = " + row.name;
            if (marker)
                out += " [failed connection]";
            out += '\n';
        };
        if (is_head(row.type)) {
            row.key = keys++;
            write_key_line(false);
            int read = 0;
            row.connected = true;
            for (int m = n + 1; m < count && read < MAX_GROUP_MEMBERS; ++m) {
                SDR_DATA_NODE_DISPLAY_TYPE type = SDR_NODE_STANDALONE;
                manager->get_node(m, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr);
                if (!is_member(type))
                    break;
                if (!manager->get_connection_status(m)) {
                    row.connected = false;
                    break;
                }
                ++read;
            }
            row.items = row.connected ? read : 1;
            listed = row.type == SDR_NODE_GROUP_EXPANDED;
        } else if (is_member(row.type)) {
            if (listed) {
                row.key = keys++;
                row.items = 1;
                row.connected = manager->get_connection_status(n);
                write_key_line(!row.connected);
            }
            if (row.type == SDR_NODE_LAST_GROUP_MEMBER)
                listed = false;
        } else {
            row.key = keys++;
            row.items = 1;
            row.connected = manager->get_connection_status(n);
            write_key_line(!row.connected);
            listed = false;
        }
    }
    out += '\n';

    // ---- column contents ----
    std::vector<int> widths(std::size_t(keys), 0);
    std::vector<std::vector<QByteArray>> texts(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        const LIST_NODE& row = rows[std::size_t(n)];
        if (row.key < 0)
            continue;
        int& width = widths[std::size_t(row.key)];
        width = manager->get_int_length(row.key);
        if (!is_head(row.type) || depth <= 0)
            continue;
        std::vector<QByteArray>& column = texts[std::size_t(n)];
        column.reserve(std::size_t(depth));
        if (!row.connected) {
            column.assign(std::size_t(depth), QByteArray("x"));
            width = std::max(width, 1);
            continue;
        }
        // Members' wires and inversion, read once for all samples.
        std::vector<int> wires;
        std::vector<bool> inverted;
        for (int m = n + 1; m < count && int(wires.size()) < row.items && is_member(rows[std::size_t(m)].type); ++m) {
            wires.push_back(rows[std::size_t(m)].wire);
            inverted.push_back(nodes->is_node_signal_inverted(m));
        }
        for (int s = 0; s < depth; ++s) {
            const RURU_BUS bus = RURU_BUS::lay_out(row.items, depth);
            for (std::size_t j = 0; j < wires.size(); ++j)
                bus.m_items[j][0] = (log->get_bit(wires[j], s) == 1) != inverted[j] ? 1 : 0;
            RURU_NUMBER number(bus, 0);
            const char* text = nullptr;
            number.get_string(manager, n, &text, true, true, nullptr, -1);
            QByteArray value(text != nullptr ? text : "");
            width = std::max(width, int(value.size()));
            column.push_back(std::move(value));
        }
    }

    // ---- table ----
    out += "Data Table:\n\n";
    {
        out += "Signals-> ";
        for (int n = 0; n < count; ++n) {
            const LIST_NODE& row = rows[std::size_t(n)];
            if (row.key < 0)
                continue;
            const qsizetype field = out.size();
            out += QByteArray::number(row.key);
            pad_to(&out, field, widths[std::size_t(row.key)] + 1);
        }
        out += "\n\n";
    }
    out += segment_size > 0 ? "segment/\nsample\n\n" : "sample\n\n";
    for (int s = 0; s < depth; ++s) {
        const qsizetype field = out.size();
        if (segment_size > 0)
            out += QByteArray::number(s / segment_size) + '/' + QByteArray::number(s % segment_size);
        else
            out += QByteArray::number(s - trigger);
        pad_to(&out, field, 10);
        for (int n = 0; n < count; ++n) {
            const LIST_NODE& row = rows[std::size_t(n)];
            if (row.key < 0)
                continue;
            const int width = widths[std::size_t(row.key)];
            if (is_head(row.type)) {
                const qsizetype cell = out.size();
                const std::vector<QByteArray>& column = texts[std::size_t(n)];
                if (std::size_t(s) < column.size())
                    out += column[std::size_t(s)];
                pad_to(&out, cell, width + 1);
            } else if (data_available) {
                out += row.connected ? (log->get_bit(row.wire, s) == 1 ? "1" : "0") : "x";
                out += QByteArray(width, ' ');
            }
        }
        out += '\n';
    }

    if (!fio_safe_write_file(path, out)) {
        ruru_show_msg(MSG_RURU::O::LIST_NOT_WRITTEN());
        return;
    }
    if (!file_name.isEmpty())
        return;
    // Shown by the host whether or not a project interface is up: never through a shell.
    QUI_FRAME_MGR* frame_mgr = QUI_FRAME_MGR::get_frame_wnd_mgr();
    if (frame_mgr == nullptr) {
        RURU_REPORT("frame_mgr != NULL", SOURCE);
        return;
    }
    frame_mgr->open_file(path, true, true);
}
