// The state-based trigger flow's operations on the manager: states, their texts and the whole
// program, flags, counters and runtime-configurable options of the host trigger, the values
// where the last acquisition stopped, and the host's check of the program.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"

#include <string>

namespace {
// Reads and edits the flow program of a state-based trigger. Getters turn an instance number into
// a trigger and, for names and texts, into the RURU_STATE_MACHINE_OBJECT attached to it; setters
// take no instance and work on the current trigger. The program text lives in that object, flags,
// counters and options live in the host trigger, and run-time values come from the session's data
// log. A setter returns early while RURU_BLOCK::m_blocked is set, and otherwise opens a
// RURU_ACTION before it changes anything.
const char* const SOURCE = "rid/evur/ruru_tx_manager";
}

// Falls back to 1, not 0, when the manager is empty, the instance has no trigger, or its flow
// control is of another type. Callers that loop over states therefore still get one pass.
int RURU_TX_MANAGER::get_state_count(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : find_tx_trigger(instance);
    auto* object = trigger != nullptr
                       ? dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control())
                       : nullptr;
    return object != nullptr ? object->m_state_count : 1;
}

// The stored name wins if the index is in range and the name is not empty; otherwise the text is
// built from the index, so state 0 becomes "ST1". The fallback tests the caller's string, so pass
// in an empty one: earlier content survives when no stored name is copied.
void RURU_TX_MANAGER::get_state_name(int state, QString* name, int instance)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(instance);
    if (name == nullptr)
        return;
    if (object != nullptr && state >= 0 && state < object->m_state_names.size())
        *name = object->m_state_names.at(state);
    if (name->isEmpty())
        *name = QStringLiteral("ST%1").arg(state + 1);
}

// With no trigger the result is null and initial_value is left unwritten, so callers should set it
// beforehand.
const char* RURU_TX_MANAGER::get_flag_name(int index, int instance, int* initial_value)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return nullptr;
    }
    return trigger->get_flow_control_flag_at(index, initial_value);
}

int RURU_TX_MANAGER::get_counter_count(int instance)
{
    // An empty manager is an ordinary case and gives 0 without a report; a missing trigger in a
    // filled manager is reported.
    if (is_empty())
        return 0;
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return 0;
    }
    return trigger->get_flow_control_counter_count();
}

const char* RURU_TX_MANAGER::get_counter_name(int index, int instance, int* width, unsigned* initial_value)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return nullptr;
    }
    return trigger->get_flow_control_counter_at(index, width, initial_value);
}

// ---------------------------------------------------------------------------------------------
// Reading the flow

RURU_STATE_MACHINE_OBJECT* RURU_TX_MANAGER::find_state_machine_object(int instance) const
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : find_tx_trigger(instance);
    return trigger != nullptr ? dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control())
                              : nullptr;
}

QStringList RURU_TX_MANAGER::get_state_names(int instance)
{
    QStringList names;
    const int count = get_state_count(instance);
    for (int i = 0; i < count; ++i) {
        // A fresh string for each state is needed because get_state_name keeps any text already in
        // it. With no trigger the count is 1 and the list is just "ST1".
        QString name;
        get_state_name(i, &name, instance);
        names.append(name);
    }
    return names;
}

void RURU_TX_MANAGER::get_state_text(int index, QString* text, int instance)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(instance);
    // The output is overwritten even when there is no object, so text from an earlier call can't
    // linger. An index with no stored text also gives an empty string.
    if (text != nullptr)
        *text = object != nullptr ? object->m_state_texts.value(index) : QString();
}

void RURU_TX_MANAGER::get_unified_state_text(QString* text, int instance)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(instance);
    if (object != nullptr)
        object->get_unified_state_text(text);
    else if (text != nullptr)
        text->clear();
}

QStringList RURU_TX_MANAGER::get_flag_names(int instance)
{
    QStringList names;
    const int count = get_flag_count(instance);
    // A null name is skipped, so positions in the list match flag indexes only while no name
    // before them is null.
    for (int i = 0; i < count; ++i)
        if (const char* name = get_flag_name(i, instance, nullptr))
            names.append(QString::fromUtf8(name));
    return names;
}

QStringList RURU_TX_MANAGER::get_counter_names(int instance)
{
    QStringList names;
    const int count = get_counter_count(instance);
    for (int i = 0; i < count; ++i)
        if (const char* name = get_counter_name(i, instance, nullptr, nullptr))
            names.append(QString::fromUtf8(name));
    return names;
}

QStringList RURU_TX_MANAGER::get_condition_names(int instance)
{
    QStringList names;
    int count = 0;
    // Called for the count it writes through the pointer; its return value is not used. The count
    // starts at 0, so the list stays empty if nothing is written.
    get_trigger_level(&count, instance);
    // Unlike the flag and counter lists, a null name is kept as an empty entry, because fromUtf8
    // accepts null. List positions therefore stay equal to condition indexes.
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(get_trigger_level_name(i, instance)));
    return names;
}

bool RURU_TX_MANAGER::is_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION type, int instance)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return false;
    }
    return trigger->is_flow_control_feature_configurable(type);
}

// Returns false when there is no session, no log for the instance or no such flag, and then leaves
// value untouched. Instance -1 stands for the current one. With a null value pointer the call only
// tells whether the flag can be read.
bool RURU_TX_MANAGER::get_flag_current_value(int index, int instance, int* value)
{
    SDR_DATA_LOG* log = m_tx_session != nullptr
                            ? m_tx_session->get_log_at(instance == -1 ? m_current_instance : instance, false)
                            : nullptr;
    if (log == nullptr || index < 0 || index >= log->get_number_flags())
        return false;
    // Any nonzero log value is reported as 1, so callers can compare with 1 directly.
    if (value != nullptr)
        *value = log->get_flag_value(index) != 0 ? 1 : 0;
    return true;
}

bool RURU_TX_MANAGER::get_counter_current_value(int index, int instance, int* value)
{
    SDR_DATA_LOG* log = m_tx_session != nullptr
                            ? m_tx_session->get_log_at(instance == -1 ? m_current_instance : instance, false)
                            : nullptr;
    if (log == nullptr || index < 0 || index >= log->get_number_counters())
        return false;
    // A 32-bit counter's value: read it back as unsigned.
    if (value != nullptr)
        *value = int(log->get_counter_value(index));
    return true;
}

// Has the host evaluate the program and turns a failure into a position inside a state. With no
// trigger, error is not written at all. On success only m_is_error changes, so message and line
// mean something only when that flag is true.
void RURU_TX_MANAGER::check_state_machine(RURU_STATE_MACHINE_ERROR* error, int instance)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return;
    }
    std::string message;
    int line = 0;
    const bool valid = trigger->evaluate_flow_control_description(&message, &line);
    if (error != nullptr) {
        if (valid) {
            error->m_is_error = false;
        } else {
            error->m_is_error = true;
            error->m_message = QString::fromUtf8(message.c_str());
            error->m_line = line;
            // The host numbered the lines of the text it was given, the stored one.
            error->m_state = 0;
            error->m_state_line = 0;
            if (RURU_STATE_MACHINE_OBJECT* object =
                    dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control()))
                object->get_state_at_line(line, &error->m_state, &error->m_state_line);
        }
    }
    // Sent for a valid program too, and also when the caller passed no error structure.
    update_all_views(nullptr, 0x4000010);
}

// ---------------------------------------------------------------------------------------------
// Editing the flow

void RURU_TX_MANAGER::set_state_text(int index, const QString& text)
{
    RURU_STATE_MACHINE_OBJECT* object = m_tx_trigger != nullptr ? find_state_machine_object(-1) : nullptr;
    // A state with no stored text compares as empty, so setting an empty text on it ends here
    // without a step.
    if (object == nullptr || !RURU_CHECK(index >= 0, SOURCE) || object->m_state_texts.value(index) == text)
        return;
    if (RURU_BLOCK::m_blocked)
        return;
    // A new value of a runtime-configurable token; the step counts as a setup edit when the
    // text changed what the compile uses (end_action).
    RURU_ACTION action(this, RURU_EDIT_RUNTIME);
    object->set_state_text(index, text);
    update_all_views(nullptr, 0x20000001);
}

void RURU_TX_MANAGER::set_unified_state_text(const QString& text)
{
    RURU_STATE_MACHINE_OBJECT* object = m_tx_trigger != nullptr ? find_state_machine_object(-1) : nullptr;
    if (object == nullptr)
        return;
    // The comparison uses the text the object returns now, so writing back an unchanged program
    // makes no step.
    QString current;
    object->get_unified_state_text(&current);
    if (current == text || RURU_BLOCK::m_blocked)
        return;
    RURU_ACTION action(this, RURU_EDIT_RUNTIME);
    object->set_unified_state_text(text);
    update_all_views(nullptr, 0x20000001);
}

void RURU_TX_MANAGER::set_state_count(int count)
{
    // The fallback count takes part here: with no trigger the current count reads as 1, so a
    // request for 1 ends before the object is looked up.
    if (get_state_count(-1) == count || RURU_BLOCK::m_blocked)
        return;
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(-1);
    if (object == nullptr)
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    object->m_state_count = count;
    // The stored unified text goes together with the old count, so it can't outlive the number of
    // states it was held for.
    object->m_unified_text.clear();
    set_state_machine_modified();
    update_all_views(nullptr, 0x10000001);
}

void RURU_TX_MANAGER::set_state_display_mode(bool is_unified)
{
    if (RURU_BLOCK::m_blocked)
        return;
    RURU_ACTION action(this, RURU_EDIT_RUNTIME);
    m_state_display_mode = is_unified;
    // Leaving the unified mode drops the object's stored unified text; entering it leaves the
    // object alone. The mode itself belongs to the manager and is set even when there is no
    // object.
    if (!is_unified)
        if (RURU_STATE_MACHINE_OBJECT* object = find_state_machine_object(-1))
            object->m_unified_text.clear();
    update_all_views(nullptr, 0x10000001);
}

SDR_TX_TRIGGER* RURU_TX_MANAGER::get_flow_trigger_or_report()
{
    if (m_tx_trigger == nullptr)
        RURU_REPORT("this->m_tx_trigger != NULL", SOURCE);
    return m_tx_trigger;
}

// The host-setting slots: a value equal to the trigger's makes no step, no mark and no hint;
// nor does one the host refuses.

void RURU_TX_MANAGER::set_flag_count(int count)
{
    // The lookup comes before the blocked test, so a missing trigger is reported even while edits
    // are blocked.
    SDR_TX_TRIGGER* trigger = get_flow_trigger_or_report();
    if (trigger == nullptr || RURU_BLOCK::m_blocked || trigger->get_flow_control_flag_count() == count)
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    if (!trigger->set_flow_control_flag_count(count)) {
        // The step was opened before the host was asked, so a refusal has to withdraw it here; the
        // modified mark and the view update are then skipped.
        action.set_unchanged();
        return;
    }
    set_state_machine_modified();
    update_all_views(nullptr, 0x20000001);
}

void RURU_TX_MANAGER::set_counter_count(int count)
{
    SDR_TX_TRIGGER* trigger = get_flow_trigger_or_report();
    if (trigger == nullptr || RURU_BLOCK::m_blocked || trigger->get_flow_control_counter_count() == count)
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    if (!trigger->set_flow_control_counter_count(count)) {
        action.set_unchanged();
        return;
    }
    set_state_machine_modified();
    update_all_views(nullptr, 0x20000001);
}

void RURU_TX_MANAGER::set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION type, bool is_configurable)
{
    SDR_TX_TRIGGER* trigger = get_flow_trigger_or_report();
    if (trigger == nullptr || RURU_BLOCK::m_blocked
        || trigger->is_flow_control_feature_configurable(type) == is_configurable)
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    if (!trigger->set_flow_control_feature_configurable(type, is_configurable)) {
        action.set_unchanged();
        return;
    }
    set_state_machine_modified();
    update_all_views(nullptr, 0x1);
}

void RURU_TX_MANAGER::set_flag_initial_value(int index, int initial_value)
{
    if (RURU_BLOCK::m_blocked)
        return;
    SDR_TX_TRIGGER* trigger = get_flow_trigger_or_report();
    int current = 0;
    if (trigger == nullptr || index < 0 || index >= trigger->get_flow_control_flag_count()
        || (trigger->get_flow_control_flag_at(index, &current), current == initial_value))
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    if (trigger->set_flow_control_flag_at(index, nullptr, &initial_value))
        set_state_machine_modified();
    else
        action.set_unchanged();
}

void RURU_TX_MANAGER::set_counter_width(int index, int width)
{
    // The blocked test comes first here, so a blocked call returns without reporting a missing
    // trigger, unlike in the count setters.
    if (RURU_BLOCK::m_blocked)
        return;
    SDR_TX_TRIGGER* trigger = get_flow_trigger_or_report();
    int current = 0;
    if (trigger == nullptr || index < 0 || index >= trigger->get_flow_control_counter_count()
        || (trigger->get_flow_control_counter_at(index, &current, nullptr), current == width))
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    // Only the width is handed over; the null pointers stand in for the name and the initial
    // value, which this edit does not supply.
    if (trigger->set_flow_control_counter_at(index, nullptr, &width, nullptr))
        set_state_machine_modified();
    else
        action.set_unchanged();
}

// Follows the same path as set_counter_width, but compares and passes the unsigned initial value,
// leaving the width pointer null. An index outside the counter count is ignored without a step.
void RURU_TX_MANAGER::set_counter_initial_value(int index, unsigned int initial_value)
{
    if (RURU_BLOCK::m_blocked)
        return;
    SDR_TX_TRIGGER* trigger = get_flow_trigger_or_report();
    unsigned current = 0;
    if (trigger == nullptr || index < 0 || index >= trigger->get_flow_control_counter_count()
        || (trigger->get_flow_control_counter_at(index, nullptr, &current), current == initial_value))
        return;
    RURU_ACTION action(this, RURU_EDIT_SETUP);
    if (trigger->set_flow_control_counter_at(index, nullptr, nullptr, &initial_value))
        set_state_machine_modified();
    else
        action.set_unchanged();
}
