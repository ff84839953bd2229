// Signal configuration (clock, sample depth, RAM type, segments, storage qualifier) and
// trigger settings (levels, flow control, position, trigger in and out).
//
// Every setter slot works the same way: it turns the form's text into the host value, does
// nothing when that equals the stored value or while RURU_BLOCK is set, and otherwise makes
// one guarded undo step. The window is marked modified only after the step has closed: inside
// an open step the host does not count the change yet, so an earlier mark would read
// "unmodified" on the first edit after a save.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_object.h"
#include "ruru_storage_qualifier_types.h"
#include "ruru_trigger_object.h"

#include <climits>

namespace {
// Translates between the texts of the setup form and the values held by the host's signal set and
// trigger. The form's setters work on m_tx_signals and m_tx_trigger, while getters typically take
// an instance and read the objects of that instance. Text tables do the translation by position,
// so the row number is the host code. Setters pass a small function to apply_change, which runs it
// inside an undo step and uses its result to decide on the modified flag. The last part answers
// the trigger editors: it looks up names and gives access to the state machine object behind a
// trigger.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// Both limits are inclusive. Depth 0, meaning no samples, is accepted in addition to this range.
constexpr int MIN_SAMPLE_DEPTH = 64;
// 128 * 1024, which the form shows as "128 K".
constexpr int MAX_SAMPLE_DEPTH = 131072;

// RAM type texts by host code.
constexpr const char* RAM_TYPE_STR[] = {"Auto", "Brook/Creek", "Pebble/Silt", "Lake/Bay"};
// Taken from the table, so a new row also widens the range check in get_ram_type.
constexpr int RAM_TYPE_COUNT = int(sizeof RAM_TYPE_STR / sizeof RAM_TYPE_STR[0]);

// The row number is the storage qualifier code here too, so the shared table must keep its order.
constexpr const char* const* SQ_TYPE_STR = RURU_SQ_TYPE_STR;
constexpr int SQ_TYPE_COUNT = RURU_SQ_TYPE_COUNT;

// Rows follow the SDR_DATA_TRIGGER_POSITION codes. The last row is also what
// convert_to_trigger_position_type falls back to, so a row added at the end changes that fallback.
constexpr const char* POSITION_STR[] = {
    "Pre trigger position", "Center trigger position", "Post trigger position",
    "Continuous trigger position",
};
constexpr int POSITION_COUNT = int(sizeof POSITION_STR / sizeof POSITION_STR[0]);

// Rows follow the SDR_DATA_TRIGGER_CONDITION codes. The first row is shown when there is no
// trigger, and the last one is the fallback for an unknown text.
constexpr const char* CONDITION_STR[] = {
    "Disabled", "Active High", "Active Low", "High", "Low",
    "Rising Edge", "Falling Edge", "Either Edge", "Don't Care",
};
constexpr int CONDITION_COUNT = int(sizeof CONDITION_STR / sizeof CONDITION_STR[0]);

constexpr const char* SEQUENTIAL_STR = "Sequential";
// Also compared with the storage qualifier text in set_storage_qualifier_type, so the row for that
// type has to be spelled the same way.
constexpr const char* STATE_BASED_STR = "State-based";

// The first row of a table equal to the text; an empty text never matches.
int find_text(const char* const* table, int count, const QString& text)
{
    if (text.isEmpty())
        return -1;
    // The comparison is exact, including case: "high" does not find "High".
    for (int i = 0; i < count; ++i)
        if (text == QLatin1String(table[i]))
            return i;
    return -1;
}

QString from_host(const char* text)
{
    // A null host text gives a null QString, which compares equal to an empty one. A setter given
    // an empty text therefore sees no change when the host has no name stored.
    return text != nullptr ? QString::fromLocal8Bit(text) : QString();
}

// Resolves the node finder's answer to the flag to store. RURU_KEEP_FLAG ends in the default
// branch and keeps the stored flag.
bool post_fitting_flag(RURU_IS_POST_FITTING_TYPE type, bool stored)
{
    switch (type) {
    case RURU_POST_FITTING: return true;
    case RURU_PRE_SYNTHESIS: return false;
    default: return stored;
    }
}

// Makes one change as one undo step. The step ends before the document's modified flag is
// set, so the flag sees the finished step; a change that changed nothing leaves the flag.
template <typename CHANGE>
void apply_change(RURU_TX_MANAGER* manager, CHANGE change, RURU_EDIT_KIND kind = RURU_EDIT_SETUP)
{
    // Declared outside the inner block because it is still needed after the block has ended the
    // undo step.
    bool changed = false;
    {
        RURU_ACTION action(manager, kind);
        changed = change();
    }
    if (changed)
        manager->update_modified_flag();
}

}  // namespace

// Instance -1 stands for the current trigger, other numbers are looked up in the session. The
// result may be null, and reporting that is left to the callers.
SDR_TX_TRIGGER* RURU_TX_MANAGER::find_tx_trigger(int instance) const
{
    if (instance == -1)
        return m_tx_trigger;
    return m_tx_session != nullptr ? m_tx_session->get_trigger_at(instance, false) : nullptr;
}

void RURU_TX_MANAGER::activate_state_flow_tab()
{
    // Tabs: Data, Setup, one per advanced level (storage qualifier levels first), then the
    // flow tab.
    int levels = 0;
    // Without a trigger the count is 0, and the loop below still visits the storage qualifier
    // levels -3 to -1.
    get_trigger_level(&levels, -1);
    // Data is tab 0 and Setup is tab 1, so the flow tab is at 2 when no level is advanced. With
    // only level 0 advanced it is at 3; with two trigger levels and all five levels from -3 to 1
    // advanced it is at 7.
    int index = 2;
    for (int t = -3; t < levels; ++t)
        if (is_advanced_trigger(t, -1))
            ++index;
    // This only records the tab. Both callers run update_all_views afterwards.
    set_int_state(-1, "active tab", index);
}

// ---------------------------------------------------------------------------------------------
// Clock

void RURU_TX_MANAGER::set_clock(const QString& clock)
{
    // A name that comes as plain text says nothing about the fitting stage, so the stored flag
    // stays.
    set_clock(clock, RURU_KEEP_FLAG);
}

void RURU_TX_MANAGER::set_clock(const QString& clock, RURU_IS_POST_FITTING_TYPE type)
{
    if (clock.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    // "Keep" means the flag stored with the clock, whatever the current tab.
    const bool stored_flag = m_tx_signals->is_clock_source_post_fitting();
    const bool flag = post_fitting_flag(type, stored_flag);
    // Name and flag are compared together, so choosing the same name with the other flag still
    // counts as a change.
    if (clock == from_host(m_tx_signals->get_clock_name()) && flag == stored_flag)
        return;
    const QByteArray name = clock.toLocal8Bit();
    // Removing the tapped signal and setting the clock share one undo step, so a single undo
    // brings both back.
    apply_change(this, [&] {
        // A signal cannot be both the clock and a tapped signal.
        if (m_tx_trigger != nullptr && m_tx_trigger->delete_node(name.constData())) {
            ruru_show_msg(MSG_RURU::O::CLK_CONFLICT(name.constData()));
            update_all_views(nullptr, 0x20000001);
        }
        bool changed = m_tx_signals->set_clock_name(name.constData(), flag);
        // A newly set clock starts without the invalid mark. browse_clock runs the validity check
        // afterwards.
        if (changed)
            m_tx_signals->set_clock_invalid(false);
        return changed;
    });
}

// The text is optional. Without a signal set it becomes empty and the result is false.
bool RURU_TX_MANAGER::get_clock(QString* text, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (text != nullptr)
        *text = set != nullptr ? from_host(set->get_clock_name()) : QString();
    return set != nullptr;
}

// Lets the user pick a clock in the node finder. A cancelled dialog or an empty name changes
// nothing.
void RURU_TX_MANAGER::browse_clock()
{
    QString name;
    RURU_IS_POST_FITTING_TYPE type = RURU_PRE_SYNTHESIS;
    if (!get_unb_node(&name, NODE_TYPE_CLOCK, &type) || name.isEmpty())
        return;
    // The order matters: set_clock clears the invalid mark, so checking validity first would lose
    // its result, and the views are refreshed last to show the outcome.
    set_clock(name, type);
    check_node_validity(-1);
    update_all_views(nullptr, 0x20000004);
}

bool RURU_TX_MANAGER::is_clock_post_fitting()
{
    // Outside setup mode the answer is false whatever flag is stored.
    return !is_empty() && m_tx_signals != nullptr && is_setup_mode()
           && m_tx_signals->is_clock_source_post_fitting();
}

bool RURU_TX_MANAGER::is_clock_invalid()
{
    return !is_empty() && m_tx_signals != nullptr && is_setup_mode() && m_tx_signals->is_clock_invalid();
}

// ---------------------------------------------------------------------------------------------
// Sample depth

void RURU_TX_MANAGER::set_sample_depth(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    const int depth = convert_to_sample_depth_int(text);
    // Kept for the test inside the change below, where the host already returns the new depth.
    const int old = m_tx_signals->get_sample_depth();
    if (depth == old)
        return;
    // The host takes no other depths; the form offers none.
    if (depth != 0 && (depth < MIN_SAMPLE_DEPTH || depth > MAX_SAMPLE_DEPTH))
        return;
    // With a segment size of 512, going from depth 1024 to 256 sets the size to 128, which makes
    // two segments again. Going to 512 also triggers this, because a segment as long as the whole
    // depth leaves just one. The correction belongs to the same undo step as the depth.
    apply_change(this, [&] {
        bool changed = m_tx_signals->set_sample_depth(depth);
        if (changed) {
            // Segments must fit into the new depth: two of them (none without samples).
            if (is_segmented_acquisition_enabled(-1) && depth <= get_segment_size())
                m_tx_trigger->set_segment_size(depth / 2);
            // Moving to or from depth 0 changes which settings apply, for example the storage
            // qualifier, so the views are updated. A change between two nonzero depths does
            // without this.
            if (depth == 0 || old == 0)
                update_all_views(nullptr, 0x20000041);
        }
        return changed;
    });
}

// Gives 0 and returns false when there is no signal set.
bool RURU_TX_MANAGER::get_sample_depth(int* depth, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (depth != nullptr)
        *depth = set != nullptr ? set->get_sample_depth() : 0;
    return set != nullptr;
}

// The fallback text is "128", although the integer overload gives 0 in the same case. The result
// tells whether the text is a stored depth.
bool RURU_TX_MANAGER::get_sample_depth(QString* text, int instance)
{
    int depth = 0;
    const bool ok = get_sample_depth(&depth, instance);
    if (text != nullptr)
        *text = ok ? convert_to_sample_depth_str(depth) : QStringLiteral("128");
    return ok;
}

// Prefers the depth of the recorded log over the one in the setup. The result tells which one it
// is: true for recorded data, false for the setup value, which is filled in all the same.
bool RURU_TX_MANAGER::get_data_sample_depth(int* depth, int instance)
{
    if (is_empty()) {
        if (depth != nullptr)
            *depth = 0;
        return false;
    }
    SDR_DATA_LOG* log = nullptr;
    if (is_data_available(true, instance, &log) && log != nullptr) {
        if (depth != nullptr)
            *depth = log->get_sample_depth();
        return true;
    }
    get_sample_depth(depth, instance);
    return false;
}

// Having no setup counts as having no samples, so the answer is then true.
bool RURU_TX_MANAGER::is_zero_sample_depth()
{
    return is_empty() || m_tx_signals == nullptr || m_tx_signals->get_sample_depth() == 0;
}

// "128" gives 128 and "2 K" gives 2 * 1024 = 2048. The suffix must be a blank and a capital K, and
// a text that does not parse gives 0.
int RURU_TX_MANAGER::convert_to_sample_depth_int(const QString& text)
{
    const bool blocks = text.endsWith(QLatin1String(" K"));
    bool ok = false;
    // Read as 64 bits so that the product can be compared with the int range: "4194304 K" gives
    // 4294967296, which is above INT_MAX and becomes 0.
    const qint64 value = (blocks ? text.left(text.size() - 2) : text).toLongLong(&ok);
    if (!ok)
        return 0;
    const qint64 depth = blocks ? value * 1024 : value;
    return depth >= INT_MIN && depth <= INT_MAX ? int(depth) : 0;
}

QString RURU_TX_MANAGER::convert_to_sample_depth_str(int depth)
{
    // Remembers the last depth and its text, so asking again for the same depth builds no new
    // string. The text depends on the depth alone, so instances can share the cache.
    if (depth != m_sample_depth_cache) {
        m_sample_depth_cache = depth;
        // From 1024 on, the text counts whole K, rounded down: 2048 gives "2 K", and 1536 gives "1
        // K". Only multiples of 1024 survive the way back through convert_to_sample_depth_int.
        m_sample_depth_str = depth < 1024 ? QString::number(depth)
                                          : QStringLiteral("%1 K").arg(depth / 1024);
    }
    return m_sample_depth_str;
}

// ---------------------------------------------------------------------------------------------
// RAM type and resource estimate

void RURU_TX_MANAGER::set_ram_type(const QString& text)
{
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    const int found = find_text(RAM_TYPE_STR, RAM_TYPE_COUNT, text);
    // An empty or unknown text selects the automatic type, which is why this setter does not
    // reject an empty text.
    const SDR_CORVANE_RAM_TYPE code = SDR_CORVANE_RAM_TYPE(found < 0 ? SDR_RAM_AUTO : found);
    if (code == m_tx_signals->get_ram_type())
        return;
    apply_change(this, [&] { return m_tx_signals->set_ram_type(code); });
}

bool RURU_TX_MANAGER::get_ram_type(QString* text, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    // Without a signal set the first row, "Auto", is given together with false.
    if (set == nullptr) {
        if (text != nullptr)
            *text = QLatin1String(RAM_TYPE_STR[0]);
        return false;
    }
    const int code = set->get_ram_type();
    // A host code outside the table leaves *text as the caller set it, and the result is still
    // true.
    if (text != nullptr && code >= 0 && code < RAM_TYPE_COUNT)
        *text = QLatin1String(RAM_TYPE_STR[code]);
    return true;
}

int RURU_TX_MANAGER::get_corvane_ram_type(int instance)
{
    // -1 here means that there is no session. Instance -1, on the other hand, asks for the current
    // instance, as it does in the two usage methods below.
    if (m_tx_session == nullptr)
        return -1;
    return m_tx_session->get_instance_ram_type_at(instance == -1 ? m_current_instance : instance);
}

int RURU_TX_MANAGER::get_esb_usage(int instance)
{
    if (m_tx_session == nullptr)
        return 0;
    return m_tx_session->get_instance_ram_bits_usage_at(instance == -1 ? m_current_instance : instance);
}

int RURU_TX_MANAGER::get_le_usage(int instance, DEV_FAMILY_ENUM family)
{
    if (m_tx_session == nullptr)
        return 0;
    return m_tx_session->get_instance_estimated_lcell_count_at(
        instance == -1 ? m_current_instance : instance, int(family));
}

// ---------------------------------------------------------------------------------------------
// Segmented acquisition

void RURU_TX_MANAGER::set_segmented_acquisition_mode(bool use_segments)
{
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    if (use_segments == is_segmented_acquisition_enabled(-1))
        return;
    apply_change(this, [&] {
        bool changed = m_tx_trigger->set_trigger_type(use_segments ? SDR_TRIGGER_SEGMENTED : SDR_TRIGGER_NORMAL);
        // The storage qualifier does not apply while segments are on, so switching the mode
        // changes what the views have to show.
        if (changed)
            update_all_views(nullptr, 0x20000041);
        return changed;
    });
}

// Turns the segment count chosen in the form into a segment size, which is what the host stores.
void RURU_TX_MANAGER::set_number_of_segments(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr
        || m_tx_trigger == nullptr)
        return;
    // "4  64 sample segments" gives 4, "2 K  64 sample segments" 2048, "0 segments" 0.
    const QStringList parts = text.split(QLatin1Char(' '));
    bool ok = false;
    qint64 count = parts.front().toInt(&ok);
    if (!ok)
        count = 0;
    // Splitting "2 K  64 sample segments" at blanks gives "2" and "K" first. In "4  64 sample
    // segments" the second part is empty because of the double blank, so the count stays 4.
    if (parts.size() > 1 && parts.at(1).startsWith(QLatin1Char('K')))
        count *= 1024;
    // No count ("0 segments", no number) gives size 0: no segments. A negative count is no
    // item of the segment combo box and would give a negative size: ignored.
    if (count < 0)
        return;
    // Depth 1024 with 4 segments gives size 256. More segments than samples, such as 2048 at depth
    // 1024, round down to size 0, the same as no segments.
    const int size = count > 0 ? int(m_tx_signals->get_sample_depth() / count) : 0;
    if (size == get_segment_size())
        return;
    apply_change(this, [&] { return m_tx_trigger->set_segment_size(size); });
}

// Recomputes the count from depth and size, since the host keeps no count. The result is true in
// each case; without a setup the text is that of 0 segments.
bool RURU_TX_MANAGER::get_number_of_segments(QString* text, int instance)
{
    int depth = 0;
    int size = 0;
    if (!is_empty()) {
        SDR_TX_SIGNAL_SET* set = get_signal_nodes(instance);
        SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
        if (set != nullptr && trigger != nullptr) {
            depth = set->get_sample_depth();
            size = trigger->get_segment_size();
        }
    }
    // Size 0 means no segments and must not reach the division.
    const int count = size > 0 ? depth / size : 0;
    // Depth 1024 with size 256 gives "4  ", and 2048 segments give "2 K ". set_number_of_segments
    // reads both forms back to the same count.
    if (text != nullptr)
        *text = count <= 1023 ? QStringLiteral("%1  ").arg(count) : QStringLiteral("%1 K ").arg(count / 1024);
    return true;
}

int RURU_TX_MANAGER::get_segment_size()
{
    return is_empty() || m_tx_trigger == nullptr ? 0 : m_tx_trigger->get_segment_size();
}

// Recorded data keeps the segment size it was captured with, so the log goes before the setup.
// Without a log the setup's size counts only while segments are enabled.
int RURU_TX_MANAGER::get_data_segment_size()
{
    if (is_empty())
        return 0;
    SDR_DATA_LOG* log = nullptr;
    if (is_data_available(false, -1, &log) && log != nullptr)
        return log->get_segment_size();
    return is_segmented_acquisition_enabled(-1) ? get_segment_size() : 0;
}

bool RURU_TX_MANAGER::is_segmented_acquisition_enabled(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr && trigger->is_segment_enabled();
}

bool RURU_TX_MANAGER::is_segmented_acquisition_trigger(int pattern)
{
    // With segmented acquisition the last level starts each segment.
    if (is_empty() || m_tx_trigger == nullptr || !m_tx_trigger->is_segment_enabled())
        return false;
    // Patterns count from 0 and levels from 1: with three levels, pattern 2 is the one that
    // matches.
    return pattern + 1 == m_tx_trigger->get_trigger_level();
}

bool RURU_TX_MANAGER::is_segmented_trigger_position_enabled()
{
    return m_tx_instance != nullptr && m_tx_instance->is_current_version();
}

// ---------------------------------------------------------------------------------------------
// Storage qualifier

void RURU_TX_MANAGER::set_storage_qualifier_type(const QString& text)
{
    // Sets the storage qualifier mode. Apart from the texts, the mode depends on the trigger flow
    // control, which must already be state-based for the state-based mode.
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    // Refused before an undo step is opened, so the attempt leaves nothing to undo.
    if (is_sequential_mode(-1) && text == QLatin1String(STATE_BASED_STR)) {
        ruru_show_msg(MSG_RURU::O::STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE());
        update_all_views(nullptr, 0x20000004);  // the form shows the stored type again
        return;
    }
    const int code = find_text(SQ_TYPE_STR, SQ_TYPE_COUNT, text);
    if (code < 0) {
        // An unknown text must not reach the host as the invalid type.
        RURU_REPORT("mode != SDR_SQTYPE_INVALID_TYPE", SOURCE);
        return;
    }
    if (code == m_tx_trigger->get_storage_qualifier_type())
        return;
    apply_change(this, [&] {
        bool changed = m_tx_trigger->set_storage_qualifier_type(SDR_DATA_STORAGE_QUALIFIER_TYPE(code));
        if (changed) {
            // The tab is chosen first so that the update below already finds it as the active one.
            if (code == SDR_SQTYPE_STATE_BASED)
                activate_state_flow_tab();
            update_all_views(nullptr, 0x20000041);
        }
        return changed;
    });
}

// False means that the setting does not apply or cannot be read, and *text is then left alone.
bool RURU_TX_MANAGER::get_storage_qualifier_type(QString* text, int instance)
{
    if (is_empty())
        return false;
    SDR_TX_SIGNAL_SET* set = get_signal_nodes(instance);
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    if (set == nullptr || trigger == nullptr)
        return false;
    // The storage qualifier does not apply without samples or with segments.
    if (set->get_sample_depth() == 0 || trigger->is_segment_enabled())
        return false;
    const int code = trigger->get_storage_qualifier_type();
    // The range check protects the table access below. An unknown code is reported, and the result
    // is still true with *text unchanged.
    if (code < 0 || code >= SQ_TYPE_COUNT) {
        RURU_REPORT("Unknown storage qualifier mode", SOURCE);
        return true;
    }
    if (text != nullptr)
        *text = QLatin1String(SQ_TYPE_STR[code]);
    return true;
}

void RURU_TX_MANAGER::set_storage_qualifier_input_port(const QString& text)
{
    set_storage_qualifier_input_port(text, RURU_KEEP_FLAG);
}

void RURU_TX_MANAGER::set_storage_qualifier_input_port(const QString& text, RURU_IS_POST_FITTING_TYPE type)
{
    // An empty text is let through here, unlike for the clock, so the port name can be cleared.
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    const bool stored_flag = m_tx_trigger->is_storage_qualifier_port_post_fitting();
    const bool flag = post_fitting_flag(type, stored_flag);
    if (text == from_host(m_tx_trigger->get_storage_qualifier_port()) && flag == stored_flag)
        return;
    apply_change(this, [&] {
        bool changed = m_tx_trigger->set_storage_qualifier_port(text.toLocal8Bit().constData(), flag);
        // Looked at after the port is set. Clearing the mark counts as a change by itself, so the
        // modified flag is updated even if the host reported none for the name.
        if (m_tx_trigger->is_storage_qualifier_port_invalid()) {
            m_tx_trigger->set_storage_qualifier_port_invalid(false);
            changed = true;
        }
        return changed;
    });
}

void RURU_TX_MANAGER::browse_storage_qualifier_input_port()
{
    // The type is preset in case the finder leaves it alone, and is passed on so that the flag is
    // stored with the name.
    QString name;
    RURU_IS_POST_FITTING_TYPE type = RURU_PRE_SYNTHESIS;
    if (!get_unb_node(&name, NODE_TYPE_TRIGGER_IN, &type) || name.isEmpty())
        return;
    set_storage_qualifier_input_port(name, type);
    update_all_views(nullptr, 0x20000004);
}

// Both outputs are optional. Without a trigger they become an empty text and false.
bool RURU_TX_MANAGER::get_storage_qualifier_input_port(QString* text, bool* post_fitting, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (text != nullptr)
        *text = trigger != nullptr ? from_host(trigger->get_storage_qualifier_port()) : QString();
    if (post_fitting != nullptr)
        *post_fitting = trigger != nullptr && trigger->is_storage_qualifier_port_post_fitting();
    return trigger != nullptr;
}

int RURU_TX_MANAGER::get_storage_qualifier_nodes_used(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr ? trigger->get_storage_qualifier_wire_width() : 0;
}

// The result tells whether any nodes are used, not whether the call worked: with none, the text is
// "0" and the result false.
bool RURU_TX_MANAGER::get_storage_qualifier_nodes_used(QString* text)
{
    const int used = get_storage_qualifier_nodes_used(-1);
    if (text != nullptr)
        *text = QString::number(used);
    return used != 0;
}

void RURU_TX_MANAGER::disable_storage_qualifier(bool is_disabled)
{
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    if (is_disabled == is_disable_storage_qualifier_enabled(-1))
        return;
    // Written out instead of using apply_change, because the views are updated after the step has
    // closed and only if something changed, and apply_change does not hand its result back.
    bool changed = false;
    {
        RURU_ACTION action(this, RURU_EDIT_RUNTIME);
        changed = m_tx_trigger->set_storage_qualifier_disabled(is_disabled);
    }
    if (changed) {
        update_modified_flag();
        update_all_views(nullptr, 0x20000001);
    }
}

bool RURU_TX_MANAGER::is_disable_storage_qualifier_enabled(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr && trigger->is_storage_qualifier_disabled();
}

void RURU_TX_MANAGER::enable_data_discontinuities(bool is_enabled)
{
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    if (is_enabled == is_record_data_discontinuities_enabled(-1))
        return;
    // The form's "data discontinuities" are the host's gap records.
    apply_change(this, [&] { return m_tx_trigger->set_gap_record_enabled(is_enabled); });
}

bool RURU_TX_MANAGER::is_record_data_discontinuities_enabled(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr && trigger->is_gap_record_enabled();
}

int RURU_TX_MANAGER::get_int_length(int value)
{
    // Characters of the decimal text, capped at five digits.
    if (value >= 0)
        return value <= 9 ? 1 : value <= 99 ? 2 : value <= 999 ? 3 : value <= 9999 ? 4 : 5;
    // The minus sign takes one character: -7 gives 2 and -123 gives 4. Because of the cap, -12345
    // and -123456 both give 6.
    return value >= -9 ? 2 : value >= -99 ? 3 : value >= -999 ? 4 : value >= -9999 ? 5 : 6;
}

// ---------------------------------------------------------------------------------------------
// Trigger levels

void RURU_TX_MANAGER::set_trigger_level(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    // "3" gives 3. A count below 1, above SDR_MAX_TRIGGER_LEVELS or equal to the stored one is
    // ignored without a message.
    const int count = convert_to_trigger_level_int(text);
    // "0" and texts that are no number are no level count.
    if (count < 1 || count > SDR_MAX_TRIGGER_LEVELS || count == m_tx_trigger->get_trigger_level())
        return;
    apply_change(this, [&] {
        bool changed = m_tx_trigger->set_trigger_level(count);
        if (changed)
            update_all_views(nullptr, 0x20000041);
        return changed;
    });
}

// Gives 0 without a trigger, so loops over the levels, as in is_condition_name, simply do not run.
bool RURU_TX_MANAGER::get_trigger_level(int* count, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (count != nullptr)
        *count = trigger != nullptr ? trigger->get_trigger_level() : 0;
    return trigger != nullptr;
}

bool RURU_TX_MANAGER::get_trigger_level(QString* text, int instance)
{
    int count = 0;
    const bool ok = get_trigger_level(&count, instance);
    // The fallback text is "1", the smallest count that set_trigger_level accepts.
    if (text != nullptr)
        *text = ok ? convert_to_trigger_level_str(count) : QStringLiteral("1");
    return ok;
}

int RURU_TX_MANAGER::convert_to_trigger_level_int(const QString& text)
{
    bool ok = false;
    const int level = text.toInt(&ok);
    // 0 stands for "no number" and falls below the smallest level count, so the caller needs no
    // separate error result.
    return ok ? level : 0;
}

QString RURU_TX_MANAGER::convert_to_trigger_level_str(int level)
{
    // The same one-entry cache as for the sample depth: the text is rebuilt only when the number
    // differs from the last one.
    if (level != m_trigger_level_cache) {
        m_trigger_level_cache = level;
        m_trigger_level_str = QString::number(level);
    }
    return m_trigger_level_str;
}

// The pointer comes straight from the trigger, so copy the text before changing the trigger.
// Without a trigger the name is an empty string.
const char* RURU_TX_MANAGER::get_trigger_level_name(int level, int instance)
{
    if (is_empty()) {
        RURU_REPORT("!this->is_empty()", SOURCE);
        return "";
    }
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    return trigger != nullptr ? trigger->get_trigger_level_name(level) : "";
}

bool RURU_TX_MANAGER::set_trigger_level_name(const QString& name, int level, int instance)
{
    if (is_empty()) {
        RURU_REPORT("!this->is_empty()", SOURCE);
        return false;
    }
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    // Stores the name directly: no undo step is opened here and the modified flag is not updated.
    return trigger != nullptr && trigger->set_trigger_level_name(level, name.toLocal8Bit().constData());
}

// ---------------------------------------------------------------------------------------------
// Flow control

void RURU_TX_MANAGER::set_trigger_flow_control(const QString& text)
{
    if (RURU_BLOCK::m_blocked)
        return;
    if (m_tx_trigger == nullptr) {
        RURU_REPORT("this->m_tx_trigger != NULL", SOURCE);
        return;
    }
    // "State-based" is the one text that turns the state machine on; any other text, an empty one
    // included, means sequential.
    const bool state_based = text == QLatin1String(STATE_BASED_STR);
    if (state_based == m_tx_trigger->is_state_machine_flow_control())
        return;
    {
        // The mode is set first, then the tab, then the views are updated, so that they see the
        // new mode and tab together. The block ends the step before the modified flag is updated.
        RURU_ACTION action(this, RURU_EDIT_SETUP);
        m_tx_trigger->set_state_machine_flow_control(state_based);
        if (state_based)
            activate_state_flow_tab();
        update_all_views(nullptr, 0x20000041);
    }
    update_modified_flag();
}

bool RURU_TX_MANAGER::get_trigger_flow_control(QString* text, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    // A missing trigger reads as sequential, with false as the result.
    const bool state_based = trigger != nullptr && trigger->is_state_machine_flow_control();
    if (text != nullptr)
        *text = QLatin1String(state_based ? STATE_BASED_STR : SEQUENTIAL_STR);
    return trigger != nullptr;
}

// An empty setup or a missing trigger counts as sequential, so set_storage_qualifier_type refuses
// the state-based type in these cases.
bool RURU_TX_MANAGER::is_sequential_mode(int instance)
{
    if (is_empty())
        return true;
    QString text;
    return !get_trigger_flow_control(&text, instance) || text == QLatin1String(SEQUENTIAL_STR);
}

// ---------------------------------------------------------------------------------------------
// Trigger position

void RURU_TX_MANAGER::set_trigger_position(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    // The converter always gives a valid row number, so the code can be compared with the host's
    // and cast without another check.
    const int code = convert_to_trigger_position_type(text);
    if (code == m_tx_trigger->get_trigger_position())
        return;
    apply_change(
        this, [&] { return m_tx_trigger->set_trigger_position(SDR_DATA_TRIGGER_POSITION(code)); }, RURU_EDIT_RUNTIME);
}

bool RURU_TX_MANAGER::get_trigger_position(QString* text, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (trigger == nullptr) {
        if (text != nullptr)
            *text = QStringLiteral("Pre");
        return false;
    }
    if (text != nullptr)
        *text = QLatin1String(convert_to_trigger_position_str(trigger->get_trigger_position()));
    return true;
}

// Reads the sample at which the recorded data triggered, not the position set in the form. A
// negative host value means none and gives 0 with false, so 0 with true is a real trigger at the
// first sample.
bool RURU_TX_MANAGER::get_trigger_position(int* sample)
{
    const int position = m_tx_log != nullptr ? m_tx_log->get_data_trigger_position() : -1;
    if (sample != nullptr)
        *sample = position < 0 ? 0 : position;
    return position >= 0;
}

int RURU_TX_MANAGER::convert_to_trigger_position_type(const QString& text)
{
    const int found = find_text(POSITION_STR, POSITION_COUNT, text);
    if (found >= 0)
        return found;
    RURU_REPORT("found", SOURCE);
    // An unknown text is reported and then treated as row 3, "Continuous trigger position".
    return POSITION_COUNT - 1;
}

const char* RURU_TX_MANAGER::convert_to_trigger_position_str(SDR_DATA_TRIGGER_POSITION position)
{
    // Guards the table access against a code from the host that has no row; the caller then gets
    // an empty text.
    if (!RURU_CHECK(position >= 0 && position < POSITION_COUNT, SOURCE))
        return "";
    return POSITION_STR[position];
}

int RURU_TX_MANAGER::convert_to_trigger_condition_type(const QString& text)
{
    const int found = find_text(CONDITION_STR, CONDITION_COUNT, text);
    if (found >= 0)
        return found;
    RURU_REPORT("found", SOURCE);
    // An unknown text is reported and then treated as row 8, "Don't Care".
    return CONDITION_COUNT - 1;
}

const char* RURU_TX_MANAGER::convert_to_trigger_condition_str(SDR_DATA_TRIGGER_CONDITION condition)
{
    if (!RURU_CHECK(condition >= 0 && condition < CONDITION_COUNT, SOURCE))
        return "";
    return CONDITION_STR[condition];
}

// ---------------------------------------------------------------------------------------------
// Trigger in and trigger out

void RURU_TX_MANAGER::enable_trigger_in(bool is_enabled)
{
    // Enable flag and source name belong to the signal set, while the trigger-in condition belongs
    // to the trigger. That is why this setter tests m_tx_signals and set_trigger_in tests
    // m_tx_trigger.
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    if (is_enabled == m_tx_signals->is_trigger_in_enabled())
        return;
    apply_change(this, [&] { return m_tx_signals->set_trigger_in_enabled(is_enabled); });
}

void RURU_TX_MANAGER::enable_trigger_out(bool is_enabled)
{
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    if (is_enabled == m_tx_signals->is_trigger_out_enabled())
        return;
    apply_change(this, [&] { return m_tx_signals->set_trigger_out_enabled(is_enabled); });
}

bool RURU_TX_MANAGER::is_trigger_in_enabled(int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    return set != nullptr && set->is_trigger_in_enabled();
}

bool RURU_TX_MANAGER::is_trigger_out_enabled(int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    return set != nullptr && set->is_trigger_out_enabled();
}

void RURU_TX_MANAGER::set_trigger_in(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    // Trigger in and trigger out share one condition table, so the same text gives the same code
    // for both.
    const int code = convert_to_trigger_condition_type(text);
    if (code == m_tx_trigger->get_trigger_in_condition())
        return;
    apply_change(
        this, [&] { return m_tx_trigger->set_trigger_in_condition(SDR_DATA_TRIGGER_CONDITION(code)); },
        RURU_EDIT_RUNTIME);
}

void RURU_TX_MANAGER::set_trigger_out(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_trigger == nullptr)
        return;
    const int code = convert_to_trigger_condition_type(text);
    if (code == m_tx_trigger->get_trigger_out_condition())
        return;
    apply_change(
        this, [&] { return m_tx_trigger->set_trigger_out_condition(SDR_DATA_TRIGGER_CONDITION(code)); },
        RURU_EDIT_RUNTIME);
}

bool RURU_TX_MANAGER::get_trigger_in(QString* text, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    // Without a trigger the text is "Disabled", the first row, and the result is false.
    if (text != nullptr)
        *text = QLatin1String(trigger != nullptr ? convert_to_trigger_condition_str(trigger->get_trigger_in_condition())
                                                 : CONDITION_STR[0]);
    return trigger != nullptr;
}

bool RURU_TX_MANAGER::get_trigger_out(QString* text, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (text != nullptr)
        *text = QLatin1String(trigger != nullptr ? convert_to_trigger_condition_str(trigger->get_trigger_out_condition())
                                                 : CONDITION_STR[0]);
    return trigger != nullptr;
}

void RURU_TX_MANAGER::set_trigger_in_pin(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    if (text == from_host(m_tx_signals->get_trigger_in_source()))
        return;
    apply_change(this, [&] {
        // The first false marks the source as a pin rather than a node. A pin has no fitting
        // stage, so the last argument is false as well.
        return m_tx_signals->set_trigger_in_source(text.toLocal8Bit().constData(), false, false);
    });
}

void RURU_TX_MANAGER::set_trigger_in_node(const QString& text, RURU_IS_POST_FITTING_TYPE type)
{
    if (RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    // The node finder's choice decides the flag, as for the clock and the port.
    const bool stored_flag = m_tx_signals->is_trigger_in_post_fitting();
    const bool flag = post_fitting_flag(type, stored_flag);
    // As for the clock, the same name with a different flag is still a change.
    if (text == from_host(m_tx_signals->get_trigger_in_source()) && flag == stored_flag)
        return;
    apply_change(this, [&] { return m_tx_signals->set_trigger_in_source(text.toLocal8Bit().constData(), true, flag); });
}

void RURU_TX_MANAGER::set_trigger_out_node(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    if (text == from_host(m_tx_signals->get_trigger_out_target()))
        return;
    // The last argument tells the kind of target: true for a node here, false for a pin in
    // set_trigger_out_pin.
    apply_change(this, [&] { return m_tx_signals->set_trigger_out_target(text.toLocal8Bit().constData(), true); });
}

void RURU_TX_MANAGER::set_trigger_out_pin(const QString& text)
{
    if (text.isEmpty() || RURU_BLOCK::m_blocked || is_empty() || m_tx_signals == nullptr)
        return;
    if (text == from_host(m_tx_signals->get_trigger_out_target()))
        return;
    apply_change(this, [&] { return m_tx_signals->set_trigger_out_target(text.toLocal8Bit().constData(), false); });
}

void RURU_TX_MANAGER::browse_trigger_in()
{
    // Follows browse_clock: the choice is stored first and the views are refreshed after it, but
    // no validity check is run.
    QString name;
    RURU_IS_POST_FITTING_TYPE type = RURU_PRE_SYNTHESIS;
    if (!get_unb_node(&name, NODE_TYPE_TRIGGER_IN, &type) || name.isEmpty())
        return;
    set_trigger_in_node(name, type);
    update_all_views(nullptr, 0x20000004);
}

bool RURU_TX_MANAGER::get_trigger_in_source(QString* text, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (text != nullptr)
        *text = set != nullptr ? from_host(set->get_trigger_in_source()) : QString();
    return set != nullptr;
}

bool RURU_TX_MANAGER::get_trigger_out_source(QString* text, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    // What the form calls the source of trigger out is the host's target name, as written by
    // set_trigger_out_node and set_trigger_out_pin.
    if (text != nullptr)
        *text = set != nullptr ? from_host(set->get_trigger_out_target()) : QString();
    return set != nullptr;
}

bool RURU_TX_MANAGER::get_trigger_out_latency_delay(QString* text, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    // The delay is kept in the data trigger behind the setup trigger, and either of the two may be
    // missing.
    SDR_DATA_TRIGGER* data = trigger != nullptr ? trigger->get_data_trigger() : nullptr;
    if (data == nullptr) {
        if (text != nullptr)
            *text = QString();
        return false;
    }
    const int delay = data->get_trigger_out_latency_delay();
    // A negative delay means that none is known: -1 gives "Unknown", 3 gives "3 cycles". The
    // result is true in both cases.
    if (text != nullptr)
        *text = delay < 0 ? QStringLiteral("Unknown") : QStringLiteral("%1 cycles").arg(delay);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Names and accessors for the trigger editors

bool RURU_TX_MANAGER::is_state_name(const QString& word, int instance)
{
    // Without a flow object there are no states to name (and no object to ask).
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : find_tx_trigger(instance);
    if (trigger == nullptr || trigger->get_state_machine_flow_control() == nullptr)
        return false;
    // The names are compared exactly, and the search ends at the first match.
    const int count = get_state_count(instance);
    for (int i = 0; i < count; ++i) {
        QString name;
        get_state_name(i, &name, instance);
        if (name == word)
            return true;
    }
    return false;
}

bool RURU_TX_MANAGER::is_counter_name(const QString& word, int instance)
{
    const int count = get_counter_count(instance);
    for (int i = 0; i < count; ++i) {
        const char* name = get_counter_name(i, instance, nullptr, nullptr);
        // The name may be null, and such a counter is passed over rather than compared as an empty
        // word.
        if (name != nullptr && word == QString::fromLocal8Bit(name))
            return true;
    }
    return false;
}

bool RURU_TX_MANAGER::is_flag_name(const QString& word, int instance)
{
    // Works like is_counter_name, for the flags of the flow control.
    const int count = get_flag_count(instance);
    for (int i = 0; i < count; ++i) {
        const char* name = get_flag_name(i, instance, nullptr);
        if (name != nullptr && word == QString::fromLocal8Bit(name))
            return true;
    }
    return false;
}

bool RURU_TX_MANAGER::is_condition_name(const QString& word, int instance)
{
    int count = 0;
    // Condition names are the names of the trigger levels. Without a setup the count stays 0, so
    // get_trigger_level_name is not called and does not report an empty setup.
    get_trigger_level(&count, instance);
    for (int i = 0; i < count; ++i)
        if (word == QString::fromLocal8Bit(get_trigger_level_name(i, instance)))
            return true;
    return false;
}

// An empty setup quietly has no flags, whereas a setup without a trigger is reported as an
// internal error.
int RURU_TX_MANAGER::get_flag_count(int instance)
{
    if (is_empty())
        return 0;
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return 0;
    }
    return trigger->get_flow_control_flag_count();
}

RURU_STATE_MACHINE_OBJECT* RURU_TX_MANAGER::get_state_machine_object(int instance)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("trigger_nodes != NULL", SOURCE);
        return nullptr;
    }
    // The cast gives null both when there is no flow object and when it is of another type, and
    // both are reported here, so callers need not report again. The object stays with the trigger;
    // do not delete it.
    auto* object = dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control());
    if (object == nullptr)
        RURU_REPORT("ruru_state_machine_object != NULL", SOURCE);
    return object;
}

RURU_STATE_TYPE RURU_TX_MANAGER::get_state_type(int state, int instance)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(instance);
    // A state outside the list gets the type with value 0 without a report, whereas set_state_type
    // reports it.
    if (object == nullptr || state < 0 || state >= object->m_state_types.size())
        return RURU_STATE_TYPE(0);
    return object->m_state_types.at(state);
}

void RURU_TX_MANAGER::set_state_type(int state, RURU_STATE_TYPE type)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(-1);
    if (object == nullptr)
        return;
    // The list of types is not extended here, so a state needs an entry before its type can be
    // set.
    if (!RURU_CHECK(state >= 0 && state < object->m_state_types.size(), SOURCE))
        return;
    object->m_state_types[state] = type;
}

void RURU_TX_MANAGER::set_state_name(int state, const QString& name)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(-1);
    if (object == nullptr || !RURU_CHECK(state >= 0, SOURCE))
        return;
    // Fills the gap with empty names: naming state 3 in a list of one name adds entries 1, 2 and
    // 3, and the last of them is then set.
    while (object->m_state_names.size() <= state)
        object->m_state_names.append(QString());
    object->m_state_names[state] = name;
    // The cached text names the states: it is built anew with the new name.
    object->m_unified_text.clear();
}

// Looks at trigger level 0 only, and only when that level is an advanced trigger.
bool RURU_TX_MANAGER::is_counter_operator_used()
{
    if (!is_advanced_trigger(0, -1))
        return false;
    RURU_TRIGGER_OBJECT* root = get_advanced_root(m_tx_trigger, 0);
    if (root == nullptr)
        return false;
    // The first result object decides the answer. Only its direct inputs are examined, so a
    // counter operator further back in the expression is not found.
    for (RURU_OBJECT* object : root->m_objects) {
        if (object->get_type() != RURU_OBJECT::RURU_RESULT)
            continue;
        for (RURU_OBJECT* input : object->get_inputs())
            if (input != nullptr && input->get_type() == RURU_OBJECT::RURU_COUNTER_OPERATOR)
                return true;
        return false;
    }
    return false;
}

// Appends the description of a signal set, found by instance name and then set name. Existing text
// is kept, and if a name is not found nothing is added, with no sign of it to the caller.
void RURU_TX_MANAGER::get_signals_names(QString* text, const char* instance, const char* signal_set)
{
    SDR_DATA_SESSION* session = m_tx_session != nullptr ? m_tx_session->get_data_session() : nullptr;
    if (session == nullptr || text == nullptr || instance == nullptr || signal_set == nullptr)
        return;
    SDR_DATA_INSTANCE* data_instance = session->find_instance(instance);
    SDR_DATA_SIGNAL_SET* set = data_instance != nullptr ? data_instance->find_signal_set(signal_set) : nullptr;
    if (set != nullptr)
        text->append(QString::fromLocal8Bit(set->to_string().c_str()));
}

void RURU_TX_MANAGER::get_trigger_expression(QString* text, const char* instance, const char* signal_set,
                                             const char* trigger)
{
    SDR_DATA_SESSION* session = m_tx_session != nullptr ? m_tx_session->get_data_session() : nullptr;
    if (session == nullptr || text == nullptr || instance == nullptr || signal_set == nullptr
        || trigger == nullptr)
        return;
    // Goes down from instance to signal set to trigger; a failed lookup turns the later ones into
    // null, and the text then stays as it was.
    SDR_DATA_INSTANCE* data_instance = session->find_instance(instance);
    SDR_DATA_SIGNAL_SET* set = data_instance != nullptr ? data_instance->find_signal_set(signal_set) : nullptr;
    SDR_DATA_TRIGGER* data_trigger = set != nullptr ? set->find_trigger(trigger) : nullptr;
    if (data_trigger != nullptr)
        text->append(QString::fromLocal8Bit(data_trigger->to_string().c_str()));
}
