// The text listing of the current log: a legend numbering the listed signals, then one line
// per sample with a column per signal or group. The file is written through the host's safe
// write as it is made (memory does not grow with the capture) and shown only through the
// host's frame manager: no shell ever sees its name.

#include "ruru_view.h"

#include "afcq_dialog.h"
#include "fio_safe_write.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_bus.h"
#include "ruru_msgs.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QByteArray>

#include <algorithm>
#include <map>
#include <set>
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
        out->append(width - used, ' ');
}

// What one run knows of a node row.
struct LIST_NODE {
    SDR_DATA_NODE_DISPLAY_TYPE type = SDR_NODE_STANDALONE;
    QByteArray name;
    int key = -1;        // -1 for a hidden member
    int items = 0;       // members read for a group's value; 1 for a bit column; 0 hidden
    bool connected = false;
    int wire = -1;
    const unsigned char* bits = nullptr;  // the wire's samples, packed; null when the log lacks it
    bool inverted = false;                // shown inverted, as the Data tab shows it
};

// A captured bit as get_bit reads it, off the packed samples when the log has them.
bool bit_at(SDR_DATA_LOG* log, const unsigned char* bits, int wire, int s)
{
    if (bits != nullptr)
        return (bits[s >> 3] >> (s & 7)) & 1;
    return log->get_bit(wire, s) == 1;
}

// Whether the storage qualifier kept the sample: one it did not keep holds no value.
bool kept_at(SDR_DATA_LOG* log, const unsigned char* valid, int s)
{
    if (valid != nullptr)
        return (valid[s >> 3] >> (s & 7)) & 1;
    return log->is_bit_valid(s);
}

// A group column's values, formed one sample at a time. Neighbouring samples mostly hold the
// same bits, so the text of the last bits is kept and reused while they stay the same.
struct LIST_GROUP {
    int node = -1;
    int items = 0;
    bool connected = false;
    std::vector<int> wires;
    std::vector<const unsigned char*> wire_bits;
    std::vector<bool> inverted;
    std::vector<unsigned char> bits;  // the bits the text was formed of
    std::vector<unsigned char> read;
    QByteArray text;
    bool formed = false;

    const QByteArray& value(RURU_TX_MANAGER* manager, SDR_DATA_LOG* log, int depth, int s)
    {
        read.resize(wires.size());
        for (std::size_t j = 0; j < wires.size(); ++j)
            read[j] = bit_at(log, wire_bits[j], wires[j], s) != inverted[j] ? 1 : 0;
        if (formed && read == bits)
            return text;
        const RURU_BUS bus = RURU_BUS::lay_out(items, depth);
        for (std::size_t j = 0; j < read.size(); ++j)
            bus.m_items[j][0] = read[j];
        RURU_NUMBER number(bus, 0);
        const char* formed_text = nullptr;
        number.get_string(manager, node, &formed_text, true, true, nullptr, -1);
        text = QByteArray(formed_text != nullptr ? formed_text : "");
        bits.swap(read);
        formed = true;
        return text;
    }
};

// A signal the log captured that the node list no longer shows: listed after the rows, as
// captured (the row that said how to show it is gone).
struct LIST_HIDDEN {
    QByteArray name;  // as written
    QByteArray wire;  // as the log names it
    int key = -1;
};

// What lies between a sample and the one before it, where they are not consecutive cycles (a
// break the capture recorded, a segment's start); `left_out` is -1 when the log does not say
// how many cycles. The exports say the same.
QByteArray discontinuity_text(int s, int segment_size, int left_out)
{
    QByteArray text;
    if (segment_size > 0 && s % segment_size == 0)
        text = "segment " + QByteArray::number(s / segment_size);
    if (left_out >= 0)
        text += (text.isEmpty() ? "" : ", ") + QByteArray::number(left_out) + (left_out == 1 ? " cycle" : " cycles")
                + " left out";
    else if (text.isEmpty())
        text = "cycles left out (how many was not recorded)";
    return text;
}

}  // namespace

QString RURU_VIEW::get_list_file_name(const QString& session_name, const QString& instance_name)
{
    // Only the file's own extension goes: a ".lmx" in a folder's name (proj.lmx.d/) stays, or the
    // listing would land in another folder.
    QString base = session_name;
    if (base.endsWith(QStringLiteral(".lmx")))
        base.chop(4);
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

bool RURU_VIEW::show_list_view(const QString& file_name)
{
    AFCQ_WAIT_CURSOR wait_cursor;
    if (qui_get_app() == nullptr) {
        RURU_REPORT("app != NULL", SOURCE);
        return false;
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
    // Nothing to list: the file is named with the reason, and not written.
    if (log == nullptr || nodes == nullptr) {
        const char* reason = nodes == nullptr ? "the setup has no instance to list"
                                              : "the instance has no captured data to list: run an acquisition first";
        ruru_show_msg(MSG_RURU::O::LIST_FILE_NOT_WRITTEN(path.toLocal8Bit().constData(), reason));
        return false;
    }

    // The file is written as the listing is made: only a chunk of it is held at a time.
    FIO_SAFE_WRITE_BUFFER out(path);
    // A file that is not written is named, with the reason.
    const auto not_written = [&] {
        ruru_show_msg(MSG_RURU::O::LIST_FILE_NOT_WRITTEN(path.toLocal8Bit().constData(),
                                                         out.error().toLocal8Bit().constData()));
    };
    if (!out.ok()) {
        not_written();
        return false;
    }

    int trigger = 0;
    manager->get_trigger_position(&trigger);
    const bool data_available = log->is_data_available(false);
    const unsigned char* valid = log->get_sample_depth() >= depth ? log->get_packed_valid() : nullptr;

    // ---- names ----
    // No two keys share a name, so that a reader by name gets the bits it names: each node
    // and each signal captured but not shown keeps its name, then each group its own; a name
    // already taken gets " (2)", " (3)", ..., the first one free.
    std::vector<LIST_NODE> rows(std::size_t(std::max(count, 0)));
    const std::vector<std::pair<QString, QString>> hidden_captures = manager->get_hidden_captures(-1);
    std::vector<QByteArray> hidden_names;
    {
        std::set<QByteArray> taken;
        const auto claim = [&](const QByteArray& name) {
            QByteArray unique = name;
            for (int k = 2; taken.count(unique) != 0; ++k)
                unique = name + " (" + QByteArray::number(k) + ')';
            taken.insert(unique);
            return unique;
        };
        for (int n = 0; n < count; ++n) {
            LIST_NODE& row = rows[std::size_t(n)];
            QString name;
            manager->get_node(n, &row.type, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr);
            row.name = name.toLocal8Bit();
            if (!is_head(row.type))
                row.name = claim(row.name);
        }
        for (const auto& hidden : hidden_captures)
            hidden_names.push_back(claim(hidden.first.toLocal8Bit()));
        for (LIST_NODE& row : rows)
            if (is_head(row.type))
                row.name = claim(row.name);
    }

    // ---- classification and legend ----
    QByteArray& text = out.buffer();
    text += "Signal Legend:\n\nKey        Signal Name\n\n";
    int keys = 0;
    bool listed = false;
    for (int n = 0; n < count; ++n) {
        LIST_NODE& row = rows[std::size_t(n)];
        row.wire = nodes->get_data_wire_index(n);
        row.bits = log->get_packed_bits(row.wire);
        row.inverted = !is_head(row.type) && nodes->is_node_signal_inverted(n);
        const auto write_key_line = [&](bool marker) {
            const qsizetype start = text.size();
            text += QByteArray::number(row.key);
            pad_to(&text, start, 8);
            text += " = " + row.name;
            if (marker)
                text += " [failed connection]";
            text += '\n';
            out.flush_if_full();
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
    // What the log captured and the node list no longer shows follows, named with why, as the
    // Data tab names it.
    std::vector<LIST_HIDDEN> hidden;
    for (std::size_t h = 0; h < hidden_captures.size(); ++h) {
        const auto& [name, why] = hidden_captures[h];
        hidden.push_back({hidden_names[h], name.toUtf8(), keys++});
        const qsizetype start = text.size();
        text += QByteArray::number(hidden.back().key);
        pad_to(&text, start, 8);
        text += " = " + hidden.back().name + " (captured but not shown: " + why.toLocal8Bit() + ")\n";
    }
    text += '\n';

    // Where neighbouring samples are not consecutive cycles: sample -> cycles left out before
    // it, -1 when the log does not say.
    std::map<int, int> discontinuities;
    for (int s = 1; s < depth; ++s)
        if (log->is_break_previous(s) || (segment_size > 0 && s % segment_size == 0))
            discontinuities[s] = -1;
    for (const auto& [sample, cycles] : log->get_cycles_left_out())
        if (sample > 0 && sample < depth)
            discontinuities[sample] = cycles;

    // ---- column widths ----
    // A group's column is as wide as its widest value: every value is formed once here to
    // measure it and again when its line is written, so no sample's text is kept.
    std::vector<int> widths(std::size_t(keys), 0);
    std::vector<LIST_GROUP> groups;
    for (int n = 0; n < count; ++n) {
        const LIST_NODE& row = rows[std::size_t(n)];
        if (row.key < 0)
            continue;
        int& width = widths[std::size_t(row.key)];
        width = manager->get_int_length(row.key);
        if (!is_head(row.type) || depth <= 0)
            continue;
        groups.emplace_back();
        LIST_GROUP& group = groups.back();
        group.node = n;
        group.items = row.items;
        group.connected = row.connected;
        if (!row.connected) {
            width = std::max(width, 1);
            continue;
        }
        // Members' wires and inversion, read once for all samples.
        for (int m = n + 1; m < count && int(group.wires.size()) < row.items && is_member(rows[std::size_t(m)].type);
             ++m) {
            group.wires.push_back(rows[std::size_t(m)].wire);
            group.wire_bits.push_back(rows[std::size_t(m)].bits);
            group.inverted.push_back(rows[std::size_t(m)].inverted);
        }
        for (int s = 0; s < depth; ++s)
            if (kept_at(log, valid, s))
                width = std::max(width, int(group.value(manager, log, depth, s).size()));
    }

    // ---- table ----
    text += "Data Table:\n\n";
    {
        text += "Signals-> ";
        for (int n = 0; n < count; ++n) {
            const LIST_NODE& row = rows[std::size_t(n)];
            if (row.key < 0)
                continue;
            const qsizetype field = text.size();
            text += QByteArray::number(row.key);
            pad_to(&text, field, widths[std::size_t(row.key)] + 1);
        }
        for (const LIST_HIDDEN& h : hidden)
            text += QByteArray::number(h.key) + ' ';
        text += "\n\n";
    }
    text += segment_size > 0 ? "segment/\nsample\n\n" : "sample\n\n";
    out.flush_if_full();
    for (int s = 0; s < depth && out.ok(); ++s) {
        // A line of its own says what lies between this sample and the one before.
        const auto gap = discontinuities.find(s);
        if (gap != discontinuities.end())
            text += "-- " + discontinuity_text(s, segment_size, gap->second) + '\n';
        const qsizetype field = text.size();
        if (segment_size > 0)
            text += QByteArray::number(s / segment_size) + '/' + QByteArray::number(s % segment_size);
        else
            text += QByteArray::number(s - trigger);
        // A sample the storage qualifier did not keep is listed with its cells empty.
        if (!kept_at(log, valid, s)) {
            text += '\n';
            out.flush_if_full();
            continue;
        }
        pad_to(&text, field, 10);
        std::size_t next_group = 0;
        for (int n = 0; n < count; ++n) {
            const LIST_NODE& row = rows[std::size_t(n)];
            if (row.key < 0)
                continue;
            const int width = widths[std::size_t(row.key)];
            if (is_head(row.type)) {
                const qsizetype cell = text.size();
                LIST_GROUP& group = groups[next_group++];
                if (group.connected)
                    text += group.value(manager, log, depth, s);
                else
                    text += 'x';
                pad_to(&text, cell, width + 1);
            } else if (data_available) {
                text += row.connected ? (bit_at(log, row.bits, row.wire, s) != row.inverted ? '1' : '0') : 'x';
                text.append(width, ' ');
            }
        }
        if (data_available)
            for (const LIST_HIDDEN& h : hidden) {
                text += log->get_wire_bit(h.wire.constData(), s) == 1 ? '1' : '0';
                text.append(manager->get_int_length(h.key), ' ');
            }
        text += '\n';
        out.flush_if_full();
    }

    if (!out.commit()) {
        not_written();
        return false;
    }
    if (!file_name.isEmpty())
        return true;
    // Shown by the host whether or not a project interface is up: never through a shell.
    QUI_FRAME_MGR* frame_mgr = QUI_FRAME_MGR::get_frame_wnd_mgr();
    if (frame_mgr == nullptr) {
        RURU_REPORT("frame_mgr != NULL", SOURCE);
        return true;
    }
    frame_mgr->open_file(path, true, true);
    return true;
}
