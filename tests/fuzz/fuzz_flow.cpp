// Fuzz target of the state-based flow: any bytes as a flow text go through the tokenizer, the
// word at a cursor, the completion engine and front on a manager with states, conditions,
// flags and counters, the split and line mapping of the flow object, and the host's checker.
// A check that fails aborts, so that libFuzzer keeps the input.

#include "host_test.h"
#include "ruru_object.h"
#include "ruru_state_text_edit.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

RURU_TX_MANAGER* s_manager = nullptr;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_flow: %s\n", what);
        std::abort();
    }
}

// A wizard-mode manager on a new setup whose trigger runs a state-based flow of three states
// over two conditions, two flags and two counters.
void make_manager()
{
    s_manager = new RURU_TX_MANAGER(nullptr);
    s_manager->new_document(nullptr);
    SDR_TX_TRIGGER* trigger = s_manager->get_trigger_nodes(-1);
    require(trigger != nullptr, "no trigger");
    trigger->set_state_machine_flow_control(true);
    trigger->set_trigger_level(2);
    trigger->set_flow_control_flag_count(2);
    trigger->set_flow_control_counter_count(2);
    const int width = 4;
    trigger->set_flow_control_counter_at(1, nullptr, &width, nullptr);
    s_manager->get_state_machine_object(-1)->m_state_count = 3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QTemporaryDir settings;
    host_test::set_settings_dir(settings.path().toStdString());
    host_test::enable();
    make_manager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // The first byte picks the cursor, spread over the text.
    const qsizetype cursor = size > 0 ? qsizetype(data[0]) * text.size() / 255 : 0;
    const QString before = text.left(cursor);

    const QStringList tokens = ruru_split_tokens(text);
    for (const QString& token : tokens)
        require(!token.isEmpty() && ruru_split_tokens(token) == QStringList{token}, "a token splits again");
    const QString word = ruru_get_current_word(before, text);
    require(word.isEmpty() || tokens.contains(word), "the cursor word is no token of the text");

    const RURU_DISPLAY_TYPE display = size > 1 && (data[1] & 1) ? RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE
                                                                 : RURU_DISPLAY_TYPE_ALL_STATES;
    for (RURU_RESOURCE_TYPE resource : {RURU_RESOURCE_TYPE_ALL, RURU_RESOURCE_TYPE_COLLAPSED}) {
        QStringList proposals;
        ruru_get_tooltip(&proposals, ruru_split_tokens(before), s_manager, -1, display, resource);
    }
    ruru_get_tooltip(before, text, s_manager, -1, display, RURU_TOOLTIPS_TYPE_ALL);
    ruru_is_in_logic_block(tokens);

    const int lines = ruru_get_line_count(text);
    QString line_text;
    ruru_get_line_text(size > 2 ? data[2] % (lines + 2) : 0, text, &line_text);
    require(!line_text.contains(QLatin1Char('\n')), "a line holds a line break");

    // The flow object keeps the text as given and maps every line onto one of its states.
    RURU_STATE_MACHINE_OBJECT object;
    object.set_unified_state_text(text);
    require(object.m_unified_text == text, "the split changed the text");
    require(object.m_state_count >= 1, "no state after a split");
    int state = -1;
    int state_line = -1;
    object.get_state_at_line(size > 3 ? data[3] % (lines + 3) : 1, &state, &state_line);
    require(state >= 0 && state < object.m_state_count && state_line >= 0, "a line maps outside the states");

    // The host's checker rejects with a line of the text.
    std::string message;
    int line = 0;
    if (!host_test::check_flow(bytes, {"condition1", "condition2"}, {"f1", "f2"}, {{"c1", 32}, {"c2", 4}},
                               &message, &line)) {
        require(!message.empty(), "a rejection without a message");
        require(line >= 1 && line <= std::max(lines, 1), "a rejection outside the text");
    } else {
        // A text the checker takes runs on the target: a few cycles under every mix of the
        // two conditions stay within its states.
        const std::vector<std::vector<bool>> rows = {{false, false}, {true, false}, {false, true}, {true, true}};
        const auto cycles = host_test::run_flow(bytes, {"condition1", "condition2"}, {"f1", "f2"},
                                                {{"c1", 32}, {"c2", 4}}, {0, 1}, {0, 15}, rows);
        require(cycles.size() == rows.size(), "a valid flow that does not run");
        for (const auto& cycle : cycles)
            require(cycle.state >= 0 && cycle.counters.size() == 2 && cycle.counters[1] < 16,
                    "a flow run outside its states or counter widths");
    }

    // The same through the manager: stored as typed, checked and mapped onto its states.
    s_manager->set_unified_state_text(text);
    QString stored;
    s_manager->get_unified_state_text(&stored, -1);
    require(text.isEmpty() || stored == text, "the manager changed the text");
    RURU_STATE_MACHINE_ERROR error;
    s_manager->check_state_machine(&error, -1);
    if (error.m_is_error)
        require(error.m_state >= 0 && error.m_state < s_manager->get_state_count(-1), "a check maps outside the states");
    require(host_test::internal_errors().empty(), "an internal error");
    return 0;
}
