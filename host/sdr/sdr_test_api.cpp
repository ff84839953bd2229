// The session part of the host's test API.

#include "sdr_facades.h"
#include "sdr_flow.h"
#include "sdr_model.h"
#include "sdr_setting_uses.h"

#include "host_test.h"

#include <QBuffer>
#include <QFile>

namespace {
// Gives tests a way to internals that the editor's interface does not offer: raw node rows, undo
// depths, the text a save would write, and the flow checker and machine. Most functions forward to
// the sdr code and answer null with an empty or zero result. The only state is this flag:
// fail_next_save_commit sets it, and save_session takes it once the setup is written, then cancels
// the write. A save that stops earlier leaves it set for the next one.
bool s_fail_commit = false;
}

// Reading also clears the flag, so one request fails one save and the following save goes through.
bool sdr::take_failed_commit()
{
    const bool fail = s_fail_commit;
    s_fail_commit = false;
    return fail;
}

namespace {

// The facades for triggers and signal sets are separate template instances, so each is tried in
// turn; a list of neither kind gives null.
sdr::NODE_ROW* test_row(SDR_TX_SIGNAL_NODES* list, int node)
{
    if (auto* t = dynamic_cast<sdr::SDR_NODES_FACADE<SDR_TX_TRIGGER>*>(list))
        return t->row_for_test(node);
    if (auto* s = dynamic_cast<sdr::SDR_NODES_FACADE<SDR_TX_SIGNAL_SET>*>(list))
        return s->row_for_test(node);
    return nullptr;
}

}  // namespace

namespace host_test {

bool set_node_display_type_unchecked(SDR_TX_SIGNAL_NODES* list, int node, int kind)
{
    sdr::NODE_ROW* r = test_row(list, node);
    // The range is checked before the value is narrowed to 8 bits, where 256 would turn into 0.
    // How the kind fits the neighbouring rows is not checked, so a test can build a broken group.
    if (r == nullptr || kind < SDR_NODE_STANDALONE || kind > SDR_NODE_LAST_GROUP_MEMBER)
        return false;
    r->kind = std::uint8_t(kind);
    return true;
}

bool set_node_debug_port(SDR_TX_SIGNAL_NODES* list, int node, const std::string& name)
{
    sdr::NODE_ROW* r = test_row(list, node);
    if (r == nullptr)
        return false;
    r->debug_port = name;
    return true;
}

void fail_next_save_commit()
{
    s_fail_commit = true;
}

// Null gives 0, the same as an instance with nothing to undo.
int undo_depth(SDR_TX_INSTANCE* instance)
{
    return instance ? static_cast<sdr::SDR_INSTANCE_DATA*>(instance)->undo_depth() : 0;
}

int redo_depth(SDR_TX_INSTANCE* instance)
{
    return instance ? static_cast<sdr::SDR_INSTANCE_DATA*>(instance)->redo_depth() : 0;
}

// Writes the data as it stands, without committing pending trigger equations first; the overload
// for the editor session does that.
std::string canonical_text(SDR_DATA_SESSION* session)
{
    if (session == nullptr)
        return "";
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    sdr::write_lmx(buffer, *static_cast<sdr::SDR_SESSION_DATA*>(session));
    return buffer.data().toStdString();
}

std::string canonical_text(SDR_TX_SESSION* session)
{
    if (session == nullptr || session->get_data_session() == nullptr)
        return "";
    // Commits the equations as save_session does, so the text matches what a save would write.
    // Calling this can therefore change the session's data.
    session->commit_session(nullptr);
    return canonical_text(session->get_data_session());
}

std::vector<SETTING_USE> setting_uses()
{
    // Takes the enum from sdr; the unqualified SETTING_USE in this function is the test API's own
    // record of the same name.
    const auto name = [](sdr::SETTING_USE use) {
        switch (use) {
        case sdr::SETTING_USE::COMPILE: return "compile";
        case sdr::SETTING_USE::RUNTIME: return "runtime";
        case sdr::SETTING_USE::POWER_UP: return "power-up";
        default: return "none";
        }
    };
    std::vector<SETTING_USE> uses;
    for (const sdr::ROW_SETTING& s : sdr::row_settings())
        uses.push_back({"row", s.attribute, name(s.use)});
    for (const sdr::INSTANCE_SETTING& s : sdr::instance_settings())
        uses.push_back({s.element, s.attribute, name(s.use)});
    return uses;
}

bool write_lmx(const std::string& path, const std::string& text)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 n = file.write(text.data(), qint64(text.size()));
    // Covers both a short write and the -1 of a failed one. The old contents are gone by then,
    // since opening truncated the file.
    return n == qint64(text.size());
}

bool check_flow(const std::string& text, const std::vector<std::string>& conditions,
                const std::vector<std::string>& flags, const std::vector<std::pair<std::string, int>>& counters,
                std::string* message, int* line)
{
    return sdr::check_flow(text, sdr::FLOW_NAMES{conditions, flags, counters}, message, line);
}

std::vector<std::string> flow_tokens(const std::string& text)
{
    return sdr::flow_tokens(text);
}

std::vector<FLOW_CYCLE> run_flow(const std::string& text, const std::vector<std::string>& conditions,
                                 const std::vector<std::string>& flags,
                                 const std::vector<std::pair<std::string, int>>& counters,
                                 const std::vector<int>& flag_initial, const std::vector<std::uint64_t>& counter_initial,
                                 const std::vector<std::vector<bool>>& condition_rows)
{
    std::vector<FLOW_CYCLE> cycles;
    sdr::FLOW_MACHINE machine;
    // Text that does not load gives no cycles, the same as an empty condition_rows.
    if (!machine.load(text, sdr::FLOW_NAMES{conditions, flags, counters}, flag_initial, counter_initial))
        return cycles;
    for (const std::vector<bool>& row : condition_rows) {
        // A condition beyond the end of its row counts as false: with a row of one true value,
        // condition 0 is true and condition 1 is false.
        const sdr::FLOW_MACHINE::STEP step =
            machine.step([&row](int i) { return i >= 0 && std::size_t(i) < row.size() && row[std::size_t(i)]; });
        FLOW_CYCLE cycle;
        cycle.trigger = step.trigger;
        cycle.segment_trigger = step.segment_trigger;
        cycle.stored = step.stored;
        // State, flags and counters are read after the step, so they are the values this cycle
        // leaves behind, not those it started with.
        cycle.state = machine.state();
        cycle.flags = machine.flags();
        cycle.counters = machine.counters();
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

}  // namespace host_test
