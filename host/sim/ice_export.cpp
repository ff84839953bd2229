// The data-log exporter (see h/ice_export.h): a copy of the log's samples as the Data tab
// reads them, written as a table, CSV or VCD through the safe write a chunk at a time.

#include "ice_export.h"

#include "fio_safe_write.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using TIME = __int128;

// One exported row of the node list.
struct COLUMN {
    std::string path;          // the row's name as the node list holds it
    bool bus = false;
    std::vector<int> leaves;   // the leaves read, most significant first; -1 for a wire the log lacks
};

QByteArray time_text(TIME value)
{
    if (value == 0)
        return QByteArrayLiteral("0");
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-(value + 1)) + 1
                                           : static_cast<unsigned __int128>(value);
    char digits[48];
    int n = 0;
    while (magnitude != 0) {
        digits[n++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    }
    QByteArray out;
    out.reserve(n + 1);
    if (negative)
        out += '-';
    while (n > 0)
        out += digits[--n];
    return out;
}

// Timescales from the largest: size in ps and text.
struct SCALE {
    long long ps;
    const char* text;
};
constexpr SCALE SCALES[] = {
    {100000000000000LL, "100 s"}, {10000000000000LL, "10 s"}, {1000000000000LL, "1 s"},
    {100000000000LL, "100 ms"},   {10000000000LL, "10 ms"},   {1000000000LL, "1 ms"},
    {100000000LL, "100 us"},      {10000000LL, "10 us"},      {1000000LL, "1 us"},
    {100000LL, "100 ns"},         {10000LL, "10 ns"},         {1000LL, "1 ns"},
    {100LL, "100 ps"},            {10LL, "10 ps"},            {1LL, "1 ps"},
};

// The unit of a timescale without its multiplier (1 s for 100 s), as size and name.
void base_unit(long long scale_ps, long long* unit_ps, const char** name)
{
    static const SCALE UNITS[] = {{1000000000000LL, "s"}, {1000000000LL, "ms"}, {1000000LL, "us"},
                                  {1000LL, "ns"}, {1LL, "ps"}};
    for (const SCALE& unit : UNITS)
        if (scale_ps >= unit.ps) {
            *unit_ps = unit.ps;
            *name = unit.text;
            return;
        }
    *unit_ps = 1;
    *name = "ps";
}

// A name part as a VCD token: no white space, and not mistaken for a keyword.
std::string vcd_token(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text)
        out += (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') ? '_' : c;
    if (out.empty() || out[0] == '$')
        out.insert(out.begin(), '_');
    return out;
}

std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type bar = path.find('|', start);
        parts.push_back(path.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

QByteArray csv_field(const std::string& text)
{
    QByteArray field = QByteArray::fromStdString(text);
    if (field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n')) {
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

void pad(QByteArray* out, qsizetype start, int width)
{
    const qsizetype used = out->size() - start;
    if (used < width)
        out->append(width - used, ' ');
}

// The name, or where it is taken the first of "NAME (2)", "NAME (3)", ... that is free; taken
// from then on.
std::string unique_name(const std::string& name, std::set<std::string>* taken)
{
    std::string unique = name;
    for (int n = 2; taken->count(unique) != 0; ++n)
        unique = name + " (" + std::to_string(n) + ")";
    taken->insert(unique);
    return unique;
}

}  // namespace

struct ICE_DATA_LOG_EXPORTER::DATABASE {
    ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format = ICE_EXPORT_TABLE;
    long long interval = 0;
    int depth = 0;
    int trigger = -1;
    std::string clock;
    std::string instance;  // the VCD's top scope
    std::vector<COLUMN> columns;
    // The samples as the log held them, packed as it keeps them: buffers shared with the log,
    // which copies them before it writes them again, so the log may change before the file is
    // written and nothing is copied when it does not.
    struct LEAF {
        std::shared_ptr<const std::vector<unsigned char>> bits;
        bool inverted = false;
        const unsigned char* data() const { return bits->data(); }
    };
    std::vector<LEAF> leaves;
    std::shared_ptr<const std::vector<unsigned char>> valid;
    std::vector<bool> trigger_samples;
    int segment = 0;  // samples a segment, 0 when not segmented
    // Where the samples are not consecutive cycles: a break mark or a segment's start, with
    // the cycles left out before the sample (-1 when the log does not say how many).
    std::map<int, int> discontinuities;
    // Each sample's cycle counted from sample 0's: the cycles left out are counted in.
    std::vector<long long> positions;

    static bool is_set(const unsigned char* packed, int s) { return (packed[std::size_t(s >> 3)] >> (s & 7)) & 1; }
    bool is_valid(int s) const { return is_set(valid->data(), s); }
    bool is_trigger(int s) const { return trigger_samples[std::size_t(s)]; }
    // '0', '1' or 'x' of one leaf.
    char bit(int leaf, int s) const
    {
        if (leaf < 0 || !is_valid(s))
            return 'x';
        const LEAF& l = leaves[std::size_t(leaf)];
        return is_set(l.data(), s) != l.inverted ? '1' : '0';
    }
    // A column's value, most significant bit first; x's where the sample is invalid.
    void append_value(const COLUMN& column, int s, QByteArray* out) const
    {
        for (int leaf : column.leaves)
            *out += bit(leaf, s);
    }
    // 64 samples of packed bits from s0 (a multiple of 64): bit k is sample s0 + k.
    std::uint64_t word(const unsigned char* packed, int s0) const
    {
        const std::size_t first = std::size_t(s0) / 8;
        const std::size_t size = std::min(std::size_t(8), std::size_t(depth + 7) / 8 - first);
        unsigned char bytes[8] = {};
        std::memcpy(bytes, packed + first, size);
        return qFromLittleEndian<quint64>(bytes);
    }
    // The samples from s0 on (of 64) whose bit differs from the sample before.
    std::uint64_t flips(const unsigned char* packed, int s0) const
    {
        const std::uint64_t w = word(packed, s0);
        const std::uint64_t before = s0 > 0 && is_set(packed, s0 - 1) ? 1 : 0;
        return w ^ ((w << 1) | before);
    }
    // Number of a sample counted from the trigger, as the Data tab numbers it.
    long long number(int s) const { return (long long)s - (trigger >= 0 ? trigger : 0); }
    // The cycle of a sample counted from the trigger's: its time in sample periods.
    long long cycle(int s) const
    {
        return positions[std::size_t(s)] - positions[std::size_t(trigger >= 0 ? trigger : 0)];
    }
    bool is_segmented() const { return segment > 0; }
    // What lies between a sample and the one before, for a sample after a discontinuity:
    // "segment 2, 7 cycles left out".
    std::string discontinuity_text(int s, int left_out) const
    {
        std::string text;
        if (is_segmented() && s % segment == 0)
            text = "segment " + std::to_string(s / segment);
        if (left_out >= 0)
            text += (text.empty() ? "" : ", ") + std::to_string(left_out) + (left_out == 1 ? " cycle" : " cycles")
                    + " left out";
        else if (text.empty())
            text = "cycles left out (how many was not recorded)";
        return text;
    }

    bool write_table(FIO_SAFE_WRITE_BUFFER* out) const;
    bool write_csv(FIO_SAFE_WRITE_BUFFER* out) const;
    bool write_vcd(FIO_SAFE_WRITE_BUFFER* out) const;
};

ICE_DATA_LOG_EXPORTER::ICE_DATA_LOG_EXPORTER() = default;
ICE_DATA_LOG_EXPORTER::~ICE_DATA_LOG_EXPORTER() = default;

const char* ICE_DATA_LOG_EXPORTER::get_timescale(long long clock_interval_ps, long long* unit_ps)
{
    if (clock_interval_ps < 1)
        return "";
    for (const SCALE& scale : SCALES)
        if (clock_interval_ps % scale.ps == 0) {
            if (unit_ps != nullptr)
                *unit_ps = scale.ps;
            return scale.text;
        }
    return "";
}

std::string ICE_DATA_LOG_EXPORTER::get_identifier_code(long long index)
{
    // Bijective base 94: every code of one character comes before the first of two.
    std::string code;
    long long n = index < 0 ? 0 : index;
    code += char('!' + n % 94);
    n /= 94;
    while (n > 0) {
        --n;
        code += char('!' + n % 94);
        n /= 94;
    }
    return code;
}

bool ICE_DATA_LOG_EXPORTER::create_vector_database(SDR_DATA_LOG* log, ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format,
                                                   long long clock_interval_ps)
{
    m_database.reset();
    if (log == nullptr || clock_interval_ps < 1)
        return false;
    if (format != ICE_EXPORT_TABLE && format != ICE_EXPORT_CSV && format != ICE_EXPORT_VCD)
        return false;
    const int depth = log->get_sample_depth();
    SDR_DATA_SIGNAL_SET* set = log->get_signal_set();
    if (depth <= 0 || !log->is_data_available(false) || set == nullptr)
        return false;
    SDR_TX_SIGNAL_SET* nodes = set->get_tx_signal_set();
    std::shared_ptr<const std::vector<unsigned char>> valid = log->share_packed_valid();
    const std::size_t bytes = std::size_t(depth + 7) / 8;
    if (nodes == nullptr || valid == nullptr || valid->size() < bytes)
        return false;

    auto db = std::make_unique<DATABASE>();
    db->format = format;
    db->interval = clock_interval_ps;
    db->depth = depth;
    db->trigger = log->get_data_trigger_position();
    if (db->trigger >= depth)
        db->trigger = -1;
    db->clock = set->get_clock_name() != nullptr ? set->get_clock_name() : "";
    SDR_DATA_INSTANCE* instance = set->get_instance();
    db->instance = instance != nullptr && instance->get_name() != nullptr ? instance->get_name() : "";
    db->valid = std::move(valid);
    db->trigger_samples.assign(std::size_t(depth), false);
    for (int s = 0; s < depth; ++s)
        db->trigger_samples[std::size_t(s)] = log->is_bit_trigger(s) || s == db->trigger;
    db->segment = log->get_segment_size() > 0 && log->get_segment_size() < depth ? log->get_segment_size() : 0;
    for (int s = 1; s < depth; ++s)
        if (log->is_break_previous(s) || (db->segment > 0 && s % db->segment == 0))
            db->discontinuities[s] = -1;
    for (const auto& [sample, cycles] : log->get_cycles_left_out())
        if (sample > 0 && sample < depth)
            db->discontinuities[sample] = cycles;
    db->positions.resize(std::size_t(depth));
    long long position = 0;
    for (int s = 0; s < depth; ++s) {
        if (s > 0) {
            ++position;
            const auto gap = db->discontinuities.find(s);
            if (gap != db->discontinuities.end() && gap->second > 0)
                position += gap->second;
        }
        db->positions[std::size_t(s)] = position;
    }

    // Leaf of each row, then the columns in row order.
    const int count = nodes->get_node_count();
    std::vector<int> leaf_of_row(std::size_t(std::max(count, 0)), -1);
    for (int row = 0; row < count; ++row) {
        const SDR_DATA_NODE_DISPLAY_TYPE type = nodes->get_node_display_type(row);
        if (type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED)
            continue;
        std::shared_ptr<const std::vector<unsigned char>> bits =
            log->share_packed_bits(nodes->get_data_wire_index(row));
        if (bits == nullptr || bits->size() < bytes)
            continue;
        leaf_of_row[std::size_t(row)] = int(db->leaves.size());
        db->leaves.push_back({std::move(bits), nodes->is_node_signal_inverted(row)});
    }
    for (int row = 0; row < count; ++row) {
        const SDR_DATA_NODE_DISPLAY_TYPE type = nodes->get_node_display_type(row);
        const char* name = nodes->get_node_name(row);
        COLUMN column;
        column.path = name != nullptr ? name : "";
        if (type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED) {
            column.bus = true;
            for (int m = row + 1; m < count; ++m) {
                const SDR_DATA_NODE_DISPLAY_TYPE member = nodes->get_node_display_type(m);
                if (member != SDR_NODE_GROUP_MEMBER && member != SDR_NODE_LAST_GROUP_MEMBER)
                    break;
                column.leaves.push_back(leaf_of_row[std::size_t(m)]);
                if (member == SDR_NODE_LAST_GROUP_MEMBER)
                    break;
            }
            if (column.leaves.empty())
                continue;
            // Shown least significant bit first, the first member is bit 0.
            if (nodes->get_node_lsb_to_msb(row))
                std::reverse(column.leaves.begin(), column.leaves.end());
        } else {
            column.leaves.push_back(leaf_of_row[std::size_t(row)]);
        }
        db->columns.push_back(std::move(column));
    }
    // What the log captured and the node list no longer holds (a node whose data capture was
    // turned off since, or that left the list) follows as single bits under the wire's name:
    // a file of the log holds every signal it captured.
    // Listed means shown as a node: a group of the wire's name does not show the wire.
    std::set<std::string> listed;
    for (int row = 0; row < count; ++row) {
        const SDR_DATA_NODE_DISPLAY_TYPE type = nodes->get_node_display_type(row);
        if (type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED)
            continue;
        if (const char* name = nodes->get_node_name(row))
            listed.insert(name);
    }
    for (int w = 0; w < log->get_num_wires(); ++w) {
        const char* name = log->get_wire_name_at(w);
        if (name == nullptr || listed.count(name) != 0)
            continue;
        auto bits = std::make_shared<std::vector<unsigned char>>(bytes, 0);
        for (int s = 0; s < depth; ++s)
            if (log->get_wire_bit(name, s) == 1)
                (*bits)[std::size_t(s >> 3)] |= static_cast<unsigned char>(1u << (s & 7));
        COLUMN column;
        column.path = name;
        column.leaves.push_back(int(db->leaves.size()));
        db->leaves.push_back({std::move(bits), false});
        db->columns.push_back(std::move(column));
    }
    // No two columns of a file share a name, so that a reader by name gets the bits it names:
    // the file's own columns keep theirs, then each node its name, then each group its name;
    // a name already taken gets " (2)", " (3)", ..., the first one free.
    std::set<std::string> taken;
    if (format != ICE_EXPORT_VCD)
        taken = {"sample", "time (s)", "time (ms)", "time (us)", "time (ns)", "time (ps)", "segment", "cycles left out"};
    for (const bool bus : {false, true})
        for (COLUMN& column : db->columns)
            if (column.bus == bus)
                column.path = unique_name(column.path, &taken);
    m_database = std::move(db);
    return true;
}

bool ICE_DATA_LOG_EXPORTER::export_file(const char* path, std::string* error)
{
    if (!m_database || path == nullptr || *path == '\0') {
        if (error != nullptr)
            *error = !m_database ? "nothing to export" : "no file name";
        return false;
    }
    FIO_SAFE_WRITE_BUFFER out(QString::fromLocal8Bit(path));
    bool written = false;
    switch (m_database->format) {
    case ICE_EXPORT_CSV:
        written = m_database->write_csv(&out);
        break;
    case ICE_EXPORT_VCD:
        written = m_database->write_vcd(&out);
        break;
    default:
        written = m_database->write_table(&out);
        break;
    }
    if (written && out.commit())
        return true;
    if (error != nullptr)
        *error = out.error().toStdString();
    return false;
}

// ---- table ----

bool ICE_DATA_LOG_EXPORTER::DATABASE::write_table(FIO_SAFE_WRITE_BUFFER* out) const
{
    QByteArray& text = out->buffer();
    text += "# Clock: " + QByteArray::fromStdString(clock) + '\n';
    text += "# Interval: " + QByteArray::number(interval) + " ps\n";
    text += "# Trigger position: " + QByteArray::number(trigger) + '\n';
    text += "# Depth: " + QByteArray::number(depth) + '\n';

    const QByteArray first_time = time_text(TIME(cycle(0)) * interval);
    const QByteArray last_time = time_text(TIME(cycle(depth - 1)) * interval);
    const int sample_width =
        int(std::max({QByteArray("sample").size(), QByteArray::number(number(0)).size(),
                      QByteArray::number(number(depth - 1)).size()}));
    const int time_width = int(std::max({QByteArray("time (ps)").size(), first_time.size(), last_time.size()}));
    std::vector<int> widths;
    for (const COLUMN& column : columns)
        widths.push_back(std::max(int(column.path.size()), int(column.leaves.size())));

    const qsizetype head = text.size();
    text += "# sample";
    pad(&text, head, sample_width + 3);
    qsizetype field = text.size();
    text += "time (ps)";
    pad(&text, field, time_width + 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        field = text.size();
        text += QByteArray::fromStdString(columns[c].path);
        pad(&text, field, widths[c] + 1);
    }
    while (text.endsWith(' '))
        text.chop(1);
    text += '\n';

    for (int s = 0; s < depth; ++s) {
        const auto gap = discontinuities.find(s);
        if (gap != discontinuities.end())
            text += "# " + QByteArray::fromStdString(discontinuity_text(s, gap->second)) + '\n';
        const qsizetype line = text.size();
        text += "  ";
        field = text.size();
        const QByteArray n = QByteArray::number(number(s));
        pad(&text, field, sample_width - int(n.size()));
        text += n + ' ';
        field = text.size();
        const QByteArray t = time_text(TIME(cycle(s)) * interval);
        pad(&text, field, time_width - int(t.size()));
        text += t + ' ';
        for (std::size_t c = 0; c < columns.size(); ++c) {
            field = text.size();
            append_value(columns[c], s, &text);
            pad(&text, field, widths[c] + 1);
        }
        // No blanks at the line's end.
        while (text.size() > line && text.endsWith(' '))
            text.chop(1);
        text += '\n';
        out->flush_if_full();
    }
    return true;
}

// ---- comma-separated values ----

bool ICE_DATA_LOG_EXPORTER::DATABASE::write_csv(FIO_SAFE_WRITE_BUFFER* out) const
{
    long long scale = 1;
    ICE_DATA_LOG_EXPORTER::get_timescale(interval, &scale);
    long long unit = 1;
    const char* unit_name = "ps";
    base_unit(scale, &unit, &unit_name);
    const long long step = interval / unit;

    QByteArray& text = out->buffer();
    text += "sample,";
    text += csv_field(std::string("time (") + unit_name + ")");
    for (const COLUMN& column : columns)
        text += ',' + csv_field(column.path);
    // Last, so that readers of the columns before find them where they were: the segment of
    // each sample, and the cycles left out before a sample that does not follow the one before.
    const bool marks = !discontinuities.empty();
    if (is_segmented())
        text += ",segment";
    if (marks)
        text += ",cycles left out";
    text += "\r\n";
    // A wire the log lacks has no value: a column with one is always empty.
    std::vector<bool> complete;
    for (const COLUMN& column : columns)
        complete.push_back(std::find(column.leaves.begin(), column.leaves.end(), -1) == column.leaves.end());
    for (int s = 0; s < depth; ++s) {
        text += QByteArray::number(number(s)) + ',' + time_text(TIME(cycle(s)) * step);
        const bool ok = is_valid(s);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text += ',';
            if (ok && complete[c])
                append_value(columns[c], s, &text);
        }
        if (is_segmented())
            text += ',' + QByteArray::number(s / segment);
        if (marks) {
            text += ',';
            const auto gap = discontinuities.find(s);
            if (gap != discontinuities.end())
                text += gap->second >= 0 ? QByteArray::number(gap->second) : QByteArrayLiteral("unknown");
        }
        text += "\r\n";
        out->flush_if_full();
    }
    return true;
}

// ---- value change dump ----

namespace {

struct SCOPE {
    std::string name;
    std::vector<std::pair<std::string, std::string>> vars;  // declaration body, code
    std::vector<std::unique_ptr<SCOPE>> children;
    std::map<std::string, SCOPE*> by_name;
    std::set<std::string> var_names;

    SCOPE* child(const std::string& part)
    {
        auto it = by_name.find(part);
        if (it != by_name.end())
            return it->second;
        children.push_back(std::make_unique<SCOPE>());
        children.back()->name = part;
        by_name.emplace(part, children.back().get());
        return children.back().get();
    }
    void write(QByteArray* text) const
    {
        for (const auto& var : vars)
            *text += "$var wire " + QByteArray::fromStdString(var.first) + " $end\n";
        for (const auto& scope : children) {
            *text += "$scope module " + QByteArray::fromStdString(scope->name) + " $end\n";
            scope->write(text);
            *text += "$upscope $end\n";
        }
    }
};

}  // namespace

bool ICE_DATA_LOG_EXPORTER::DATABASE::write_vcd(FIO_SAFE_WRITE_BUFFER* out) const
{
    long long scale = 1;
    const char* timescale = ICE_DATA_LOG_EXPORTER::get_timescale(interval, &scale);
    const long long step = interval / scale;

    QByteArray& text = out->buffer();
    text += "$date\n    " + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd MMM d HH:mm:ss yyyy")).toLatin1()
            + "\n$end\n";
    text += "$version\n    Brimlow data log exporter\n$end\n";
    text += "$timescale " + QByteArray(timescale) + " $end\n";

    // Codes: the trigger marker first, then the columns in order. Every variable lies inside
    // one top scope, the instance's: readers that expect one find it.
    SCOPE root;
    SCOPE* top = root.child(vcd_token(instance.empty() ? std::string("top") : instance));
    std::vector<std::string> codes;
    std::vector<std::string> root_names;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::vector<std::string> parts = split_path(columns[c].path);
        SCOPE* scope = top;
        for (std::size_t p = 0; p + 1 < parts.size(); ++p)
            scope = scope->child(vcd_token(parts[p]));
        const std::string code = ICE_DATA_LOG_EXPORTER::get_identifier_code(static_cast<long long>(c) + 1);
        codes.push_back(code);
        const int width = int(columns[c].leaves.size());
        // Names that differ only where a token cannot hold the character stay apart too.
        const std::string token = vcd_token(parts.back());
        std::string var = token;
        for (int n = 2; scope->var_names.count(var) != 0; ++n)
            var = token + "_(" + std::to_string(n) + ")";
        scope->var_names.insert(var);
        std::string body = std::to_string(columns[c].bus ? width : 1) + ' ' + code + ' ' + var;
        if (columns[c].bus)
            body += " [" + std::to_string(width - 1) + ":0]";
        scope->vars.emplace_back(body, code);
        if (scope == top)
            root_names.push_back(var);
    }
    std::string marker = "trigger";
    while (std::find(root_names.begin(), root_names.end(), marker) != root_names.end())
        marker += '_';
    const std::string marker_code = ICE_DATA_LOG_EXPORTER::get_identifier_code(0);
    top->vars.insert(top->vars.begin(), {"1 " + marker_code + ' ' + marker, marker_code});
    root.write(&text);
    text += "$enddefinitions $end\n";

    std::vector<QByteArray> code_texts;
    for (const std::string& code : codes)
        code_texts.push_back(QByteArray::fromStdString(code));
    const QByteArray marker_text = QByteArray::fromStdString(marker_code);
    auto change = [&](std::size_t c, int s) {
        if (columns[c].bus) {
            text += 'b';
            append_value(columns[c], s, &text);
            text += ' ';
        } else {
            append_value(columns[c], s, &text);
        }
        text += code_texts[c];
        text += '\n';
    };
    text += "#0\n$dumpvars\n";
    bool marker_value = is_trigger(0);
    text += (marker_value ? '1' : '0') + marker_text + '\n';
    for (std::size_t c = 0; c < columns.size(); ++c)
        change(c, 0);
    text += "$end\n";

    // Changes are found 64 samples at a time off the packed bits: a column changes where its
    // sample's validity flips (all x against a value) or, between valid samples, where one of
    // its leaves flips. A column of wires the log lacks only is x throughout.
    std::vector<std::uint64_t> leaf_flips(leaves.size());
    std::vector<std::uint64_t> column_changes(columns.size());
    std::vector<std::size_t> changing;
    for (int s0 = 0; s0 < depth; s0 += 64) {
        const int end = std::min(depth, s0 + 64);
        std::uint64_t in_range = end - s0 == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << (end - s0)) - 1;
        if (s0 == 0)
            in_range &= ~std::uint64_t(1);  // the first sample is the dump above
        // A leaf's inversion changes none of its flips.
        const std::uint64_t valid_word = word(valid->data(), s0);
        const std::uint64_t valid_flips = flips(valid->data(), s0);
        for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf)
            leaf_flips[leaf] = flips(leaves[leaf].data(), s0);
        changing.clear();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::uint64_t any = 0;
            bool real = false;
            for (int leaf : columns[c].leaves)
                if (leaf >= 0) {
                    any |= leaf_flips[std::size_t(leaf)];
                    real = true;
                }
            column_changes[c] = real ? (valid_flips | (valid_word & any)) & in_range : 0;
            if (column_changes[c] != 0)
                changing.push_back(c);
        }
        for (int s = std::max(s0, 1); s < end; ++s) {
            const std::uint64_t at = std::uint64_t(1) << (s - s0);
            bool stamped = false;
            auto stamp = [&] {
                if (!stamped)
                    text += '#' + time_text(TIME(positions[std::size_t(s)]) * step) + '\n';
                stamped = true;
            };
            // After a discontinuity a comment says what lies between; the cycles left out hold
            // no known value (x), and every column is dumped again at the sample.
            const auto gap = discontinuities.find(s);
            if (gap != discontinuities.end()) {
                const QByteArray comment =
                    "$comment " + QByteArray::fromStdString(discontinuity_text(s, gap->second)) + " $end\n";
                if (gap->second > 0) {
                    text += '#' + time_text(TIME(positions[std::size_t(s) - 1] + 1) * step) + '\n' + comment;
                    for (std::size_t c = 0; c < columns.size(); ++c)
                        text += (columns[c].bus ? QByteArrayLiteral("bx ") : QByteArrayLiteral("x")) + code_texts[c]
                                + '\n';
                    stamp();
                } else {
                    stamp();
                    text += comment;
                }
                if (is_trigger(s) != marker_value) {
                    marker_value = !marker_value;
                    text += (marker_value ? '1' : '0') + marker_text + '\n';
                }
                for (std::size_t c = 0; c < columns.size(); ++c)
                    change(c, s);
                out->flush_if_full();
                continue;
            }
            if (is_trigger(s) != marker_value) {
                marker_value = !marker_value;
                stamp();
                text += (marker_value ? '1' : '0') + marker_text + '\n';
            }
            for (std::size_t c : changing) {
                if ((column_changes[c] & at) == 0)
                    continue;
                stamp();
                change(c, s);
            }
            out->flush_if_full();
        }
    }
    text += '#' + time_text(TIME(positions[std::size_t(depth) - 1] + 1) * step) + '\n';
    return true;
}
