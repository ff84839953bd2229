/*
 * Keeps an object's settings in parallel arrays for the normal and the power-up view and converts
 * them between values, display texts and stored attributes. The row tables drive this: a row's id
 * is its array index, and its flags decide whether automatic access may pick the power-up copy.
 * Values are normally reached through get_string_data() and get_int_data(), which choose the copy;
 * for a runtime-configurable row the automatic choice asks the parent object, so set_parent()
 * belongs before such access. For a multiple selection, union_property() folds several bags into
 * one, where m_set marks the values they agree on.
 */
#include "ruru_property.h"

#include "ruru_assert.h"
#include "ruru_object.h"

#include <cstring>

namespace {

const char* const SOURCE = "rid/evur/ruru_property";
const char POWERUP_PREFIX[] = "powerup_";
// The length of POWERUP_PREFIX without its terminating zero. The two must change together, since
// set() compares and then skips this many characters.
constexpr int POWERUP_PREFIX_LENGTH = 8;

// The choice names of a row, or null for a row whose setting text is its number.
const char* const* value_texts(int id, int* count)
{
    struct TABLE {
        const char* const* texts;
        int count;
    };
    TABLE table{nullptr, 0};
    // The position of a text in its array is the property's value. Setups store the text, not the
    // number, and set_setting_text() looks for an exact match, so a renamed entry no longer
    // matches setups saved under its former text.
    switch (id) {
    case RURU_INT_TYPE:
        table = {RURU_OBJECT::OBJECT_STRING, RURU_OBJECT::RURU_OBJECT_TYPE_COUNT};
        break;
    case RURU_INT_DISPLAY_FORMAT:
        // Counts written as plain numbers must not exceed the length of their array, because
        // set_setting_text() compares that many entries.
        table = {RURU_OBJECT::DISPLAY_FORMAT_STRING, 5};
        break;
    case RURU_INT_BIT_ORDER:
        table = {RURU_OBJECT::BIT_ORDER_STRING, 2};
        break;
    case RURU_INT_BIT_VALUE:
        table = {RURU_OBJECT::BIT_VALUE_STRING, 2};
        break;
    case RURU_INT_COMPARISON:
        table = {RURU_OBJECT::COMPARISON_TYPE_STRING, 8};
        break;
    case RURU_INT_SIGNED_COMPARISON:
        table = {RURU_OBJECT::SIGNED_COMPARISON_TYPE_STRING, 2};
        break;
    case RURU_INT_BITWISE:
        table = {RURU_OBJECT::BITWISE_OPERATOR_TYPE_STRING, 4};
        break;
    case RURU_INT_LOGICAL:
        table = {RURU_OBJECT::LOGICAL_OPERATOR_TYPE_STRING, 4};
        break;
    case RURU_INT_REDUCTION:
        table = {RURU_OBJECT::REDUCTION_OPERATOR_TYPE_STRING, 3};
        break;
    case RURU_INT_SHIFT_DIRECTION:
        table = {RURU_OBJECT::SHIFT_DIRECTION_STRING, 2};
        break;
    case RURU_INT_SHIFT_TYPE:
        table = {RURU_OBJECT::SHIFT_TYPE_STRING, 3};
        break;
    case RURU_INT_COUNTER_TYPE:
        table = {RURU_OBJECT::COUNTER_TYPE_STRING, 3};
        break;
    case RURU_INT_COUNTER_HOLD:
        table = {RURU_OBJECT::COUNTER_HOLD_TYPE_STRING, 2};
        break;
    default:
        break;
    }
    *count = table.count;
    return table.texts;
}

int string_bit(int id)
{
    return id;
}

// In a property mask the strings take bits 0 to 5 and the integers follow: RURU_INT_TYPE is 6, so
// its bit is 12. The highest bit in use is 29, which leaves room for two more properties in a
// 32-bit mask. A new string property moves every integer bit up, so the masks in OBJECT_PROPERTY
// would have to move with it.
int int_bit(int id)
{
    return id + RURU_STRING_PROPERTY_COUNT;
}

}  // namespace

// Rows must stand in enum order, because lookups index the table by id while loops take the id
// from the row. The two flags are separate: pattern can differ in the power-up view but offers no
// choice, while bus_value can also be made a constant for the object.
const RURU_PROPERTY_ROW RURU_PROPERTY::STRING_TABLE[RURU_STRING_PROPERTY_COUNT] = {
    {RURU_STRING_NAME, "name", "", 0, false, false},
    {RURU_STRING_ALIAS, "alias", "", 0, false, false},
    {RURU_STRING_PATTERN, "pattern", "Edge & Level Detector Pattern", 0, true, false},
    {RURU_STRING_BUS_NAME, "bus_name", "Bus Name", 0, false, false},
    {RURU_STRING_BUS_VALUE, "bus_value", "Bus Value", 0, true, true},
    {RURU_STRING_MNEMONIC_TABLE, "mnemonic_table", "Mnemonic Table", 0, true, true},
};

// The default serves three purposes: the constructor starts with it, get() does not store it, and
// union_property() returns to it when objects differ. Changing one therefore also changes what an
// existing setup means where the attribute was left out.
const RURU_PROPERTY_ROW RURU_PROPERTY::INT_TABLE[RURU_INT_PROPERTY_COUNT] = {
    {RURU_INT_SELECTED, "selected", "", 0, false, false},
    {RURU_INT_EXPANDED, "expanded", "", 0, false, false},
    {RURU_INT_FIRST_PORT_EMPTY, "first_port_empty", "", 0, false, false},
    {RURU_INT_TOP, "top", "", 0, false, false},
    {RURU_INT_LEFT, "left", "", 0, false, false},
    {RURU_INT_CONFIGURABLE, "configurable", "", 0, false, false},
    {RURU_INT_TYPE, "type", "Object Type", 0, false, false},
    {RURU_INT_DISPLAY_FORMAT, "display_format", "Bus Value Radix", 1, true, false},
    {RURU_INT_BIT_ORDER, "bit_order", "Bit Order", 0, false, false},
    {RURU_INT_BIT_VALUE, "bit_value", "Bit Value", 0, true, true},
    {RURU_INT_COMPARISON, "comparison", "Comparison Type", 2, true, true},
    {RURU_INT_SIGNED_COMPARISON, "signed_comparison", "Signed/Unsigned Type", 0, false, false},
    {RURU_INT_BITWISE, "bitwise", "Bitwise Operator Type", 1, false, false},
    {RURU_INT_LOGICAL, "logical", "Logical Operator Type", 1, false, false},
    {RURU_INT_REDUCTION, "reduction", "Reduction Operator Type", 1, false, false},
    {RURU_INT_SHIFT_DISTANCE, "shift_distance", "Shift Distance", 0, true, false},
    {RURU_INT_SHIFT_DIRECTION, "shift_direction", "Shift Direction", 0, true, false},
    {RURU_INT_SHIFT_TYPE, "shift_type", "Shift Type", 0, false, false},
    {RURU_INT_PIPELINE_LENGTH, "pipeline_length", "Pipeline", 0, false, false},
    {RURU_INT_DATA_DELAY, "data_delay", "Data Delay", 0, false, false},
    {RURU_INT_COUNTER_VALUE, "counter_value", "Counter Value", 1, true, false},
    {RURU_INT_MAX_COUNTER_VALUE, "max_counter_value", "Max Counter Value", 255, false, false},
    {RURU_INT_COUNTER_TYPE, "counter_type", "Counter Type", 1, true, false},
    {RURU_INT_COUNTER_HOLD, "counter_hold", "Counter Hold", 0, true, false},
};

RURU_PROPERTY::RURU_PROPERTY()
{
    // The strings need no loop, since their structs already start empty and unset.
    for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i) {
        for (RURU_INT_DATA* data : {&m_int_data[i], &m_powerup_int_data[i]}) {
            data->m_value = INT_TABLE[i].default_value;
            data->m_set = true;
            // These three hold a number but show as empty until one is set: counter_value starts
            // at 1, yet get_setting_text() gives an empty text for it.
            data->m_blank = i == RURU_INT_SHIFT_DISTANCE || i == RURU_INT_DATA_DELAY
                            || i == RURU_INT_COUNTER_VALUE;
        }
    }
}

RURU_PROPERTY& RURU_PROPERTY::operator=(const RURU_PROPERTY& other)
{
    if (this == &other)
        return *this;
    for (int i = 0; i < RURU_STRING_PROPERTY_COUNT; ++i) {
        // Both copies are named outright. RURU_AUTOMATIC_COPY would follow the trigger view of
        // each object, so source and target might use different arrays and one copy would be
        // missed.
        for (RURU_IS_POWERUP_TRIGGER copy : {RURU_POWERUP_COPY, RURU_NORMAL_COPY}) {
            const RURU_STRING_DATA& from = other.get_string_data(i, copy);
            // An entry that a merge has unset has no common value. Skipping it lets the target
            // keep its own when a merged bag is assigned to it.
            if (!from.m_set)
                continue;
            RURU_STRING_DATA& to = get_string_data(i, copy);
            to.m_value = from.m_value;
            to.m_set = true;
        }
    }
    for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i) {
        for (RURU_IS_POWERUP_TRIGGER copy : {RURU_POWERUP_COPY, RURU_NORMAL_COPY}) {
            const RURU_INT_DATA& from = other.get_int_data(i, copy);
            if (!from.m_set)
                continue;
            RURU_INT_DATA& to = get_int_data(i, copy);
            to.m_value = from.m_value;
            // Without the blank mark, an empty shift distance would show as 0 in the target.
            to.m_blank = from.m_blank;
            to.m_set = true;
        }
    }
    return *this;
}

bool RURU_PROPERTY::is_powerup_copy(const RURU_PROPERTY_ROW& row) const
{
    // A row that cannot change at run time has one value for both views, and it lives in the
    // normal copy.
    if (!row.runtime_configurable)
        return false;
    // A value made constant for the object is shared by both views as well. With configurable at
    // 1, bus_value uses the normal copy even in a power-up trigger, while pattern, which has no
    // such choice, still uses its power-up copy.
    if (row.configurable_choice && m_int_data[RURU_INT_CONFIGURABLE].m_value != 0)
        return false;
    if (m_parent == nullptr) {
        // Without its object the trigger view is unknown: the normal copy.
        RURU_REPORT("this->m_parent != NULL", SOURCE);
        return false;
    }
    return m_parent->is_powerup_trigger();
}

RURU_INT_DATA& RURU_PROPERTY::get_int_data(int id, RURU_IS_POWERUP_TRIGGER copy)
{
    // The const overload does the choosing. Casting const away is valid because this overload can
    // only be called on a non-const bag.
    return const_cast<RURU_INT_DATA&>(static_cast<const RURU_PROPERTY*>(this)->get_int_data(id, copy));
}

// The id must lie between 0 and 23, as it indexes both the row table and the data array. Naming a
// copy avoids the question to the parent, so that works on a bag without an object.
const RURU_INT_DATA& RURU_PROPERTY::get_int_data(int id, RURU_IS_POWERUP_TRIGGER copy) const
{
    if (copy == RURU_AUTOMATIC_COPY)
        copy = is_powerup_copy(INT_TABLE[id]) ? RURU_POWERUP_COPY : RURU_NORMAL_COPY;
    return copy == RURU_POWERUP_COPY ? m_powerup_int_data[id] : m_int_data[id];
}

RURU_STRING_DATA& RURU_PROPERTY::get_string_data(int id, RURU_IS_POWERUP_TRIGGER copy)
{
    return const_cast<RURU_STRING_DATA&>(static_cast<const RURU_PROPERTY*>(this)->get_string_data(id, copy));
}

const RURU_STRING_DATA& RURU_PROPERTY::get_string_data(int id, RURU_IS_POWERUP_TRIGGER copy) const
{
    if (copy == RURU_AUTOMATIC_COPY)
        copy = is_powerup_copy(STRING_TABLE[id]) ? RURU_POWERUP_COPY : RURU_NORMAL_COPY;
    return copy == RURU_POWERUP_COPY ? m_powerup_string_data[id] : m_string_data[id];
}

QString RURU_PROPERTY::operator[](RURU_STRING_PROPERTY id) const
{
    return get_string_data(id, RURU_AUTOMATIC_COPY).m_value;
}

// Ignores m_set and m_blank: where merged objects differ, this returns the default, such as 255
// for max_counter_value. Use get() to tell a disagreement from a real value.
int RURU_PROPERTY::operator[](RURU_INT_PROPERTY id) const
{
    return get_int_data(id, RURU_AUTOMATIC_COPY).m_value;
}

void RURU_PROPERTY::set(RURU_STRING_PROPERTY id, const QString& value, RURU_IS_POWERUP_TRIGGER copy)
{
    RURU_STRING_DATA& data = get_string_data(id, copy);
    data.m_set = true;
    data.m_value = value;
}

void RURU_PROPERTY::set(RURU_INT_PROPERTY id, int value, RURU_IS_POWERUP_TRIGGER copy)
{
    RURU_INT_DATA& data = get_int_data(id, copy);
    data.m_set = true;
    // Clearing the mark makes a 0 set here show as "0" instead of as an empty text.
    data.m_blank = false;
    data.m_value = value;
}

// One flag serves the whole object, so the id plays no part: bus_value, mnemonic_table, bit_value
// and comparison switch together.
bool RURU_PROPERTY::set_configurable(RURU_STRING_PROPERTY, bool configurable)
{
    set(RURU_INT_CONFIGURABLE, configurable ? 0 : 1, RURU_AUTOMATIC_COPY);
    return true;
}

bool RURU_PROPERTY::set_configurable(RURU_INT_PROPERTY, bool configurable)
{
    set(RURU_INT_CONFIGURABLE, configurable ? 0 : 1, RURU_AUTOMATIC_COPY);
    return true;
}

bool RURU_PROPERTY::set_setting_text(RURU_INT_PROPERTY id, const QString& text, RURU_IS_POWERUP_TRIGGER copy)
{
    RURU_INT_DATA& data = get_int_data(id, copy);
    data.m_blank = false;
    int count = 0;
    if (const char* const* texts = value_texts(id, &count)) {
        for (int i = 0; i < count; ++i) {
            // The comparison covers the whole text and is case-sensitive.
            if (text == QLatin1String(texts[i])) {
                set(id, i, copy);
                return true;
            }
        }
        // A text that is not among the choices leaves the value and m_set unchanged.
        return false;
    }
    // An emptied number is kept as blank with 0 behind it: it shows as empty again, get() does not
    // store it, and operator[] reads 0.
    if (text.isEmpty()) {
        data.m_value = 0;
        data.m_blank = true;
        data.m_set = true;
        return true;
    }
    set(id, text.toInt(nullptr, 10), copy);
    return true;
}

bool RURU_PROPERTY::set_setting_text(RURU_STRING_PROPERTY id, const QString& text, RURU_IS_POWERUP_TRIGGER copy)
{
    set(id, text, copy);
    return true;
}

void RURU_PROPERTY::set(const char* key, const char* value)
{
    if (key == nullptr)
        return;
    RURU_IS_POWERUP_TRIGGER copy = RURU_NORMAL_COPY;
    // The prefix is removed before the search, so "powerup_counter_value" finds the row
    // counter_value and writes its power-up copy. A plain key writes the normal copy, whatever
    // view the object is in.
    if (std::strncmp(key, POWERUP_PREFIX, POWERUP_PREFIX_LENGTH) == 0) {
        key += POWERUP_PREFIX_LENGTH;
        copy = RURU_POWERUP_COPY;
    }
    // Every text of the advanced-trigger objects crosses to the host as UTF-8, so that a name
    // outside ASCII survives every save.
    const QString text = QString::fromUtf8(value != nullptr ? value : "");
    // An unknown key matches no row in either table and is passed over without an error.
    for (const RURU_PROPERTY_ROW& row : STRING_TABLE) {
        if (std::strcmp(key, row.key) == 0) {
            RURU_STRING_DATA& data = get_string_data(row.id, copy);
            data.m_value = text;
            data.m_set = true;
        }
    }
    // Integer rows go through set_setting_text(), so an attribute such as comparison is read as a
    // choice text, and an empty shift_distance becomes blank.
    for (const RURU_PROPERTY_ROW& row : INT_TABLE) {
        if (std::strcmp(key, row.key) == 0)
            set_setting_text(RURU_INT_PROPERTY(row.id), text, copy);
    }
}

bool RURU_PROPERTY::get(RURU_INT_PROPERTY id, int* value) const
{
    const RURU_INT_DATA& data = get_int_data(id, RURU_AUTOMATIC_COPY);
    // On false the caller's variable is not touched, so a value put there beforehand survives.
    if (!data.m_set)
        return false;
    *value = data.m_value;
    return true;
}

bool RURU_PROPERTY::get(RURU_STRING_PROPERTY id, QString* value, RURU_IS_POWERUP_TRIGGER copy) const
{
    const RURU_STRING_DATA& data = get_string_data(id, copy);
    if (!data.m_set || data.m_value.isEmpty())
        return false;
    *value = data.m_value;
    return true;
}

bool RURU_PROPERTY::get(RURU_INT_PROPERTY id, QString* value, RURU_IS_POWERUP_TRIGGER copy) const
{
    const RURU_INT_DATA& data = get_int_data(id, copy);
    // A new bag starts with display_format 1, so that value is left out and comes back from the
    // constructor, while 0 is stored as its choice text.
    if (!data.m_set || data.m_blank || data.m_value == INT_TABLE[id].default_value)
        return false;
    return get_setting_text(id, value, copy);
}

bool RURU_PROPERTY::get_setting_text(RURU_STRING_PROPERTY id, QString* text, RURU_IS_POWERUP_TRIGGER copy) const
{
    const RURU_STRING_DATA& data = get_string_data(id, copy);
    *text = data.m_set ? data.m_value : QString();
    return true;
}

bool RURU_PROPERTY::get_setting_text(RURU_INT_PROPERTY id, QString* text, RURU_IS_POWERUP_TRIGGER copy) const
{
    const RURU_INT_DATA& data = get_int_data(id, copy);
    // Clearing first gives each early return an empty text. The result then tells the cases apart:
    // false means the merged objects differ, true with an empty text means the number is blank.
    text->clear();
    if (!data.m_set)
        return false;
    if (data.m_blank)
        return true;
    int count = 0;
    if (const char* const* texts = value_texts(id, &count)) {
        // Every writer keeps the value a valid index; an invalid one shows as empty.
        if (RURU_CHECK(data.m_value >= 0 && data.m_value < count, SOURCE))
            *text = QLatin1String(texts[data.m_value]);
        return true;
    }
    *text = QString::number(data.m_value);
    return true;
}

bool RURU_PROPERTY::get_configurable(const RURU_PROPERTY_ROW& row, bool* configurable, bool* choice) const
{
    // For pattern this gives no choice but configurable, for bus_name neither. Only rows with the
    // choice flag look at the object's own setting.
    if (row.configurable_choice) {
        *choice = true;
        *configurable = (*this)[RURU_INT_CONFIGURABLE] == 0;
    } else {
        *choice = false;
        *configurable = row.runtime_configurable;
    }
    return true;
}

bool RURU_PROPERTY::get_configurable(RURU_STRING_PROPERTY id, bool* configurable, bool* choice) const
{
    return get_configurable(STRING_TABLE[id], configurable, choice);
}

bool RURU_PROPERTY::get_configurable(RURU_INT_PROPERTY id, bool* configurable, bool* choice) const
{
    return get_configurable(INT_TABLE[id], configurable, choice);
}

bool RURU_PROPERTY::get_configurable_text(const RURU_PROPERTY_ROW& row, QString* text) const
{
    bool configurable = false;
    bool choice = false;
    get_configurable(row, &configurable, &choice);
    // Indexes 0 and 1 are for rows with a choice, 2 and 3 for fixed ones, the configurable text
    // first in each pair. A bus_value made constant gives 1, pattern gives 2 and bus_name gives 3.
    const int index = choice ? (configurable ? 0 : 1) : (configurable ? 2 : 3);
    *text = QLatin1String(RURU_OBJECT::CONFIGURABLE_STRING[index]);
    return true;
}

bool RURU_PROPERTY::get_configurable_text(RURU_STRING_PROPERTY id, QString* text) const
{
    return get_configurable_text(STRING_TABLE[id], text);
}

bool RURU_PROPERTY::get_configurable_text(RURU_INT_PROPERTY id, QString* text) const
{
    return get_configurable_text(INT_TABLE[id], text);
}

bool RURU_PROPERTY::is_used(int bit) const
{
    // Merging objects of different types resets the type to its default 0, and then the merged
    // mask answers with the properties they have in common. While the types agree, the type's own
    // mask is used. A bag of type 0 that was never merged reports nothing as used, since its mask
    // is 0.
    const int type = (*this)[RURU_INT_TYPE];
    const unsigned int mask = type == 0 || type < 0 || type >= RURU_OBJECT::RURU_OBJECT_TYPE_COUNT
                                  ? m_used_mask
                                  : RURU_OBJECT::OBJECT_PROPERTY[type];
    return (mask & (1u << bit)) != 0;
}

bool RURU_PROPERTY::is_used(RURU_STRING_PROPERTY id) const
{
    return is_used(string_bit(id));
}

bool RURU_PROPERTY::is_used(RURU_INT_PROPERTY id) const
{
    return is_used(int_bit(id));
}

void RURU_PROPERTY::union_property(const RURU_PROPERTY& other)
{
    const int type = other[RURU_INT_TYPE];
    // A type outside the table contributes an empty mask, which leaves the selection without any
    // common property.
    const unsigned int mask =
        type >= 0 && type < RURU_OBJECT::RURU_OBJECT_TYPE_COUNT ? RURU_OBJECT::OBJECT_PROPERTY[type] : 0;
    // The first object has to be copied, not merged: m_used_mask starts at 0, so an AND would keep
    // it at 0, and comparing with the constructor's defaults would unset values that no other
    // object disputes.
    if (!m_union_started) {
        // The assignment below does not carry the mask over, so it is set separately.
        m_used_mask = mask;
        *this = other;
        m_union_started = true;
        return;
    }
    // Only properties used by every object so far stay: 0110 merged with 0011 leaves 0010.
    m_used_mask &= mask;
    // Both copies merge alike: a copy that kept the first object's values marked set would be
    // written into every merged object.
    for (RURU_IS_POWERUP_TRIGGER copy : {RURU_POWERUP_COPY, RURU_NORMAL_COPY}) {
        for (int i = 0; i < RURU_STRING_PROPERTY_COUNT; ++i) {
            RURU_STRING_DATA& mine = get_string_data(i, copy);
            const RURU_STRING_DATA& theirs = other.get_string_data(i, copy);
            // Once unset, an entry stays unset. With "a", "b" and "a", the second object clears it
            // and the third cannot restore it, because m_set is already false.
            if (mine.m_set && theirs.m_set && mine.m_value == theirs.m_value)
                continue;
            mine.m_value.clear();
            mine.m_set = false;
        }
        for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i) {
            RURU_INT_DATA& mine = get_int_data(i, copy);
            const RURU_INT_DATA& theirs = other.get_int_data(i, copy);
            if (mine.m_set && theirs.m_set && mine.m_value == theirs.m_value)
                continue;
            // The reset to the default matters most for the type, as its 0 is what sends is_used()
            // to the merged mask.
            mine.m_value = INT_TABLE[i].default_value;
            mine.m_set = false;
        }
    }
}

bool RURU_PROPERTY::duplicate_trigger(bool to_powerup)
{
    for (const RURU_PROPERTY_ROW& row : STRING_TABLE) {
        // Other rows have no power-up value that automatic access would read, so copying them
        // would have no effect there. Rows with a choice are copied whether or not the object
        // currently makes them constant.
        if (!row.runtime_configurable)
            continue;
        // Works on the arrays directly, so the direction depends on the argument alone and no
        // parent is needed.
        RURU_STRING_DATA& from = to_powerup ? m_string_data[row.id] : m_powerup_string_data[row.id];
        RURU_STRING_DATA& to = to_powerup ? m_powerup_string_data[row.id] : m_string_data[row.id];
        // The unset state is copied too, unlike in operator=, so an unset source also unsets the
        // target.
        to.m_set = from.m_set;
        to.m_value = from.m_value;
    }
    for (const RURU_PROPERTY_ROW& row : INT_TABLE) {
        if (!row.runtime_configurable)
            continue;
        RURU_INT_DATA& from = to_powerup ? m_int_data[row.id] : m_powerup_int_data[row.id];
        RURU_INT_DATA& to = to_powerup ? m_powerup_int_data[row.id] : m_int_data[row.id];
        to.m_set = from.m_set;
        // An empty counter value thus arrives empty in the other copy instead of as the number
        // behind it.
        to.m_blank = from.m_blank;
        to.m_value = from.m_value;
    }
    return true;
}
