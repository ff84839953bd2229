/*
 * Keeps the operators, values, nodes and buses of a trigger condition as a tree in which an
 * object's children are its inputs, and next to it the text of a state-machine flow. What an
 * object is and where it stands lives in its property store; get_display_type folds type and
 * variant into one index, by which port kinds and input limits are looked up. attach and detach
 * keep input lists and parent pointers in step. The flow object instead caches one text, splits it
 * into states at its headers, and rebuilds the text once it has been cleared.
 */
#include "ruru_object.h"
#include "ruru_object_widget_find.h"

#include "ruru_assert.h"
#include "ruru_object_widget.h"
#include "ruru_state_text_edit.h"
#include "ruru_trigger_object.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const char* const SOURCE = "rid/evur/ruru_object";

// String ids take the low bits of an OBJECT_PROPERTY mask and integer ids the bits above them, so
// both kinds share one mask. The two counts together must fit the bits of an unsigned int.
constexpr unsigned int string_bit(RURU_STRING_PROPERTY id)
{
    return 1u << int(id);
}

constexpr unsigned int int_bit(RURU_INT_PROPERTY id)
{
    return 1u << (int(id) + RURU_STRING_PROPERTY_COUNT);
}

// Shared result buffers of the text getters, one per getter.
QString& s_counter_width = ruru_global_qstring1;
// Each getter returns a reference to its own buffer, so a later call of the same getter, on any
// object, replaces the text: copy it before asking again.
QString& s_counter_type = ruru_global_qstring2;
QString& s_counter_hold = ruru_global_qstring3;
QString& s_pipeline = ruru_global_qstring4;
QString& s_shift_distance = ruru_global_qstring5;
QString& s_shift_direction = ruru_global_qstring6;
QString& s_shift_type = ruru_global_qstring7;
QString& s_data_delay = ruru_global_qstring8;

// The widths of the inputs of a bus added up; -1 when one of them is not known.
int total_output_width(const QList<RURU_OBJECT*>& inputs)
{
    int sum = 0;
    for (RURU_OBJECT* input : inputs) {
        // false keeps the question going down the tree. Asking the parent here would lead a
        // free-standing value back to this bus's get_input_width and into this loop again, without
        // end.
        const int width = input->get_output_width(false);
        if (width == -1)
            return -1;
        sum += width;
    }
    // No inputs add up to 0, which is a known width; only -1 means unknown.
    return sum;
}

}  // namespace

const char* const RURU_OBJECT::OBJECT_STRING[RURU_OBJECT_TYPE_COUNT] = {
    "Unknown", "Condition for Incrementally Routed Nodes", "Advanced Trigger Level Result",
    "Edge & Level Detector", "Node", "Bus", "Bit Value", "Bus Value", "Comparison Operator",
    "Bitwise Operator", "Logical Operator", "Reduction Operator", "Shift Operator",
    "Counter Operator",
};

const char* const RURU_OBJECT::OBJECT_NAME[RURU_OBJECT_TYPE_COUNT] = {
    "", "condition", "", "detector", "", "bus", "bit_value", "bus_value", "comparison", "bitwise",
    "logical", "reduction", "shift", "counter",
};

// The properties that matter to each object type, indexed by the type; type_uses tests the bits. A
// bus value, for instance, has a value text and a display format but no data delay. A new type
// needs its row at its own position.
const unsigned int RURU_OBJECT::OBJECT_PROPERTY[RURU_OBJECT_TYPE_COUNT] = {
    0,
    0,
    0,
    string_bit(RURU_STRING_PATTERN) | int_bit(RURU_INT_PIPELINE_LENGTH),
    int_bit(RURU_INT_DATA_DELAY),
    string_bit(RURU_STRING_BUS_NAME) | int_bit(RURU_INT_BIT_ORDER) | int_bit(RURU_INT_DATA_DELAY),
    int_bit(RURU_INT_BIT_VALUE),
    string_bit(RURU_STRING_BUS_VALUE) | int_bit(RURU_INT_DISPLAY_FORMAT),
    int_bit(RURU_INT_COMPARISON) | int_bit(RURU_INT_SIGNED_COMPARISON) | int_bit(RURU_INT_PIPELINE_LENGTH),
    int_bit(RURU_INT_BITWISE),
    int_bit(RURU_INT_LOGICAL),
    int_bit(RURU_INT_REDUCTION),
    int_bit(RURU_INT_SHIFT_DISTANCE) | int_bit(RURU_INT_SHIFT_DIRECTION) | int_bit(RURU_INT_SHIFT_TYPE),
    int_bit(RURU_INT_COUNTER_VALUE) | int_bit(RURU_INT_MAX_COUNTER_VALUE) | int_bit(RURU_INT_COUNTER_TYPE)
        | int_bit(RURU_INT_COUNTER_HOLD),
};

// set_type matches these texts literally and uses the position found as the library type. Within
// each operator family the entries stand in the order of the variant values, because
// set_library_type gets the variant by subtracting the family's first entry.
const char* const RURU_OBJECT::LIBRARY_STRING[RURU_LIBRARY_TYPE_COUNT] = {
    "Edge & Level Detector", "Bit Value", "Bus Value", "Bus", "Less Than", "Less Than or Equal To",
    "Equality", "Inequality", "Greater Than or Equal To", "Greater Than", "Bitwise Complement",
    "Bitwise And", "Bitwise Or", "Bitwise Xor", "Logical Not", "Logical And", "Logical Or",
    "Logical Xor", "Reduction And", "Reduction Or", "Reduction Xor", "Left Shift", "Right Shift",
    "Continuous Counter", "Event Counter", "State Counter",
};

const char* const RURU_OBJECT::DISPLAY_FORMAT_STRING[5] = {"Hexadecimal", "Decimal", "Octal", "Binary",
                                                           "8-bit ASCII"};
const char* const RURU_OBJECT::BIT_ORDER_STRING[2] = {"MSB to LSB", "LSB to MSB"};
// Value 0 is True, so a bit value of 0 shows as Constant High or Variable High.
const char* const RURU_OBJECT::BIT_VALUE_STRING[2] = {"True", "False"};
const char* const RURU_OBJECT::COMPARISON_TYPE_STRING[8] = {
    "Less Than", "Less Than or Equal To", "Equality", "Inequality", "Greater Than or Equal To",
    "Greater Than", "True", "False",
};
const char* const RURU_OBJECT::SIGNED_COMPARISON_TYPE_STRING[2] = {"Unsigned Comparison",
                                                                   "Signed Comparison"};
const char* const RURU_OBJECT::BITWISE_OPERATOR_TYPE_STRING[4] = {"Bitwise Complement", "Bitwise And",
                                                                  "Bitwise Or", "Bitwise Xor"};
const char* const RURU_OBJECT::LOGICAL_OPERATOR_TYPE_STRING[4] = {"Logical Not", "Logical And",
                                                                  "Logical Or", "Logical Xor"};
const char* const RURU_OBJECT::REDUCTION_OPERATOR_TYPE_STRING[3] = {"Reduction And", "Reduction Or",
                                                                    "Reduction Xor"};
const char* const RURU_OBJECT::SHIFT_DIRECTION_STRING[2] = {"Left", "Right"};
const char* const RURU_OBJECT::SHIFT_TYPE_STRING[3] = {"Logical", "Rotate", "Arithmetic"};
const char* const RURU_OBJECT::COUNTER_TYPE_STRING[3] = {"Continuous", "Event", "State"};
const char* const RURU_OBJECT::COUNTER_HOLD_TYPE_STRING[2] = {"Yes", "No"};
const char* const RURU_OBJECT::CONFIGURABLE_STRING[4] = {"Yes", "No", "Always", "Never"};

// get_display_type reaches these entries by arithmetic, so their order is fixed: eight comparisons
// each from 12, 20, 28 and 36 (constant unsigned, variable unsigned, constant signed, variable
// signed), bitwise from 44, logical from 48, reduction from 52, shifts in left and right pairs
// from 55, registered counters from 61 and dynamic ones from 64.
const char* const RURU_OBJECT::DISPLAY_STRING[RURU_DISPLAY_TYPE_COUNT] = {
    "Unknown", "Condition for Incrementally Routed Nodes", "Advanced Trigger Level Result",
    "Edge and Level Detector", "Node", "Bus", "Constant High", "Constant Low", "Variable High",
    "Variable Low", "Constant Bus Value", "Variable Bus Value", "Constant Unsigned Less Than",
    "Constant Unsigned Less Than or Equal To", "Constant Unsigned Equality",
    "Constant Unsigned Inequality", "Constant Unsigned Greater Than or Equal To",
    "Constant Unsigned Greater Than", "Constant Unsigned True", "Constant Unsigned False",
    "Variable Unsigned Less Than", "Variable Unsigned Less Than or Equal To",
    "Variable Unsigned Equality", "Variable Unsigned Inequality",
    "Variable Unsigned Greater Than or Equal To", "Variable Unsigned Greater Than",
    "Variable Unsigned True", "Variable Unsigned False", "Constant Signed Less Than",
    "Constant Signed Less Than or Equal To", "Constant Signed Equality",
    "Constant Signed Inequality", "Constant Signed Greater Than or Equal To",
    "Constant Signed Greater Than", "Constant Signed True", "Constant Signed False",
    "Variable Signed Less Than", "Variable Signed Less Than or Equal To",
    "Variable Signed Equality", "Variable Signed Inequality",
    "Variable Signed Greater Than or Equal To", "Variable Signed Greater Than",
    "Variable Signed True", "Variable Signed False", "Bitwise Complement", "Bitwise And",
    "Bitwise Or", "Bitwise Xor", "Logical Not", "Logical And", "Logical Or", "Logical Xor",
    "Reduction And", "Reduction Or", "Reduction Xor", "Logical Left Shift", "Logical Right Shift",
    "Rotate Left Shift", "Rotate Right Shift", "Arithmetic Left Shift", "Arithmetic Right Shift",
    "Registered Continuous Counter", "Registered Event Counter", "Registered State Counter",
    "Dynamic Continuous Counter", "Dynamic Event Counter", "Dynamic State Counter",
};

const char* const RURU_OBJECT::DISPLAY_SYMBOL[RURU_DISPLAY_TYPE_COUNT] = {
    "", "CIRN", "Result", "ELD", "Node", "Bus", "True", "False", "True", "False", "Constant",
    "Variable", "<", "<=", "=", "!=", ">=", ">", "True", "False", "<", "<=", "=", "!=", ">=", ">",
    "True", "False", "<", "<=", "=", "!=", ">=", ">", "True", "False", "<", "<=", "=", "!=", ">=",
    ">", "True", "False", "~", "&", "|", "^", "!", "&&", "||", "^^", "&", "|", "^", "<<", ">>",
    "<<", ">>", "<<", ">>", "Counter", "Counter", "Counter", "Counter", "Counter", "Counter",
};

const char* const RURU_OBJECT::DISPLAY_EQUATION[RURU_DISPLAY_TYPE_COUNT] = {
    "", "imbpm", "", "mbpm", "", "", "1", "0", "variable", "variable", "", "variable", "<", "<=",
    "==", "!=", ">=", ">", "1", "0", "<", "<=", "==", "!=", ">=", ">", "TRUE", "FALSE", "<", "<=",
    "==", "!=", ">=", ">", "1", "0", "<", "<=", "==", "!=", ">=", ">", "TRUE", "FALSE", "~", "&",
    "|", "^", "!", "and", "or", "xor", "&", "|", "^", "shift", "shift", "shift", "shift", "shift",
    "shift", "ec", "ec", "ec", "ec", "ec", "ec",
};

const int RURU_OBJECT::DISPLAY_BITMAP[RURU_DISPLAY_TYPE_COUNT] = {
    286, 269, 270, 268, 236, 211, 214, 215, 280, 284, 213, 274, 228, 229, 219, 226, 225, 224, 272,
    221, 282, 283, 276, 281, 279, 278, 285, 277, 257, 258, 252, 256, 255, 254, 259, 253, 265, 266,
    260, 264, 263, 262, 267, 261, 207, 206, 208, 209, 232, 230, 233, 235, 241, 242, 243, 231, 234,
    247, 248, 204, 205, 244, 245, 246, 216, 217, 218,
};

const int RURU_OBJECT::DISPLAY_PRECEDENCE[RURU_DISPLAY_TYPE_COUNT] = {
    RURU_ANY_COUNT, -1, -1, -1, RURU_ANY_COUNT, -1, RURU_ANY_COUNT, RURU_ANY_COUNT, RURU_ANY_COUNT,
    RURU_ANY_COUNT, RURU_ANY_COUNT, RURU_ANY_COUNT, 22, 18, 14, 12, 16, 20, RURU_ANY_COUNT,
    RURU_ANY_COUNT, 21, 17, 13, 11, 15, 19, 10, 9, 14, 12, 16, 20, RURU_ANY_COUNT, RURU_ANY_COUNT,
    21, 17, 13, 11, 15, 19, 10, 9, 31, 8, 6, 7, 30, 5, 3, 4, 2, 0, 1, 28, 25, 27, 24, 26, 25, 29,
    29, 29, 29, 29, 29, 0, 0,
};

// The kind of input by display type. Logical operators and counters take bits; comparison,
// bitwise, reduction and shift operators take buses. is_valid_child compares the entry with the
// child's DISPLAY_OUTPUT_TYPE, so the two tables must change together.
const RURU_OBJECT::RURU_PORT_TYPE RURU_OBJECT::DISPLAY_INPUT_TYPE[RURU_DISPLAY_TYPE_COUNT] = {
    RURU_PORT_NONE, RURU_PORT_NONE, RURU_PORT_BIT, RURU_PORT_BUS, RURU_PORT_NONE, RURU_PORT_BUS,
    RURU_PORT_NONE, RURU_PORT_NONE, RURU_PORT_NONE, RURU_PORT_NONE, RURU_PORT_NONE, RURU_PORT_NONE,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT,
};

const RURU_OBJECT::RURU_PORT_TYPE RURU_OBJECT::DISPLAY_OUTPUT_TYPE[RURU_DISPLAY_TYPE_COUNT] = {
    RURU_PORT_NONE, RURU_PORT_BIT, RURU_PORT_NONE, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BUS,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS, RURU_PORT_BUS,
    RURU_PORT_BUS, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT, RURU_PORT_BIT,
    RURU_PORT_BIT,
};

// The number of input ports by display type. Objects with 0 are leaves, whose width, unless it is
// a single bit, has to come from their parent. Comparisons take two inputs, while logical And, Or
// and Xor, the detector and the bus take any number.
const int RURU_OBJECT::DISPLAY_INPUT_COUNT[RURU_DISPLAY_TYPE_COUNT] = {
    0, 0, 1, RURU_ANY_COUNT, 0, RURU_ANY_COUNT, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 1, RURU_ANY_COUNT,
    RURU_ANY_COUNT, RURU_ANY_COUNT, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// ---------------------------------------------------------------------------------------------
// Construction and the host tree

RURU_OBJECT::RURU_OBJECT(RURU_OBJECT_WIDGET* view, const QPoint& top_left, RURU_TRIGGER_OBJECT* trigger)
    : m_parent(view), m_trigger_object(trigger)
{
    m_property.set_parent(this);
    m_property.set(RURU_INT_LEFT, top_left.x(), RURU_AUTOMATIC_COPY);
    m_property.set(RURU_INT_TOP, top_left.y(), RURU_AUTOMATIC_COPY);
}

// Unlinks the object on both sides but deletes no input: the inputs become roots. If they kept
// their parent pointers, their own destructors would later call detach on a dead object.
RURU_OBJECT::~RURU_OBJECT()
{
    // An open alias edit outlives the object until it loses the focus.
    if (m_rename_edit != nullptr)
        m_rename_edit->release_object();
    if (m_parent_object != nullptr)
        m_parent_object->detach(this);
    for (RURU_OBJECT* child : m_children)
        child->m_parent_object = nullptr;
}

SDR_TX_TREE_OBJECT* RURU_OBJECT::get_child_object(int index)
{
    // The host gets null for an index outside the list instead of an access out of range.
    if (!RURU_CHECK(index >= 0 && index < m_children.size(), SOURCE))
        return nullptr;
    return m_children[index];
}

int RURU_OBJECT::get_child_count() const
{
    return int(m_children.size());
}

SDR_TX_TREE_OBJECT* RURU_OBJECT::create_child_object(CHILD_OBJECT_TYPE)
{
    // Only an object of a condition can take new inputs: the condition owns them.
    if (!RURU_CHECK(m_trigger_object != nullptr, SOURCE))
        return nullptr;
    // The constructor neither links nor registers the object, so the input list, the parent
    // pointer and the condition's object list are all filled here. The input is appended without
    // attach, so no sorting by height takes place and the empty-port flag stays as it was.
    auto* child = new RURU_OBJECT(m_parent, ORIGIN_POINT, m_trigger_object);
    m_children.append(child);
    child->m_parent_object = this;
    m_trigger_object->m_objects.append(child);
    return child;
}

bool RURU_OBJECT::delete_child_object(SDR_TX_TREE_OBJECT*)
{
    RURU_REPORT("delete_child_object() should only be called on a RURU_SESSION_OBJECT", SOURCE);
    return false;
}

bool RURU_OBJECT::get_equation(std::string*, SDR_DATA_MNEMONICS*, SDR_TX_TRIGGER*, int, bool)
{
    RURU_REPORT("get_equation() should only be called on a RURU_TRIGGER_OBJECT", SOURCE);
    return false;
}

bool RURU_OBJECT::duplicate_trigger(bool to_powerup)
{
    return m_property.duplicate_trigger(to_powerup);
}

void RURU_OBJECT::set_attribute(const char* key, const char* value)
{
    m_property.set(key, value);
}

void RURU_OBJECT::get_attributes()
{
    static const std::string prefix = "powerup_";
    QString text;
    // Each set copy of a property, the power-up one under its prefixed key.
    auto add_copies = [&](auto id, const char* key) {
        // The type of id, a string or an integer property, picks the overload of get, so one
        // lambda serves both tables. A copy that is not set writes no attribute; when both are set
        // the power-up one goes out first.
        if (m_property.get(id, &text, RURU_POWERUP_COPY))
            add_attribute((prefix + key).c_str(), text.toUtf8().constData());
        if (m_property.get(id, &text, RURU_NORMAL_COPY))
            add_attribute(key, text.toUtf8().constData());
    };
    for (const RURU_PROPERTY_ROW& row : RURU_PROPERTY::STRING_TABLE)
        add_copies(RURU_STRING_PROPERTY(row.id), row.key);
    for (const RURU_PROPERTY_ROW& row : RURU_PROPERTY::INT_TABLE)
        add_copies(RURU_INT_PROPERTY(row.id), row.key);
}

// ---------------------------------------------------------------------------------------------
// Type

RURU_OBJECT::RURU_OBJECT_TYPE RURU_OBJECT::get_type() const
{
    return RURU_OBJECT_TYPE(m_property[RURU_INT_TYPE]);
}

void RURU_OBJECT::set_type(RURU_OBJECT_TYPE type)
{
    m_property.set(RURU_INT_TYPE, int(type), RURU_AUTOMATIC_COPY);
}

// The match is exact, letter case included, and a text that is not in the table leaves the object
// as it was.
void RURU_OBJECT::set_type(const QString& library_text)
{
    for (int i = 0; i < RURU_LIBRARY_TYPE_COUNT; ++i) {
        if (library_text == QLatin1String(LIBRARY_STRING[i])) {
            set_library_type(RURU_LIBRARY_TYPE(i));
            return;
        }
    }
}

// Turns one library entry into an object type and its variant, the variant being the distance from
// the family's first entry. Greater Than is entry 9 and Less Than entry 4, so the comparison
// becomes 5, Greater Than in COMPARISON_TYPE_STRING. Properties that a case does not name keep
// their values, such as the signedness of a comparison. An unknown entry changes nothing.
void RURU_OBJECT::set_library_type(RURU_LIBRARY_TYPE type)
{
    auto set = [this](RURU_INT_PROPERTY id, int value) { m_property.set(id, value, RURU_AUTOMATIC_COPY); };
    switch (type) {
    case RURU_LIBRARY_EDGE_LEVEL_DETECTOR:
        set_type(RURU_EDGE_LEVEL_DETECTOR);
        break;
    case RURU_LIBRARY_BIT_VALUE:
        set_type(RURU_BIT_VALUE_OBJECT);
        set(RURU_INT_BIT_VALUE, 0);
        break;
    case RURU_LIBRARY_BUS_VALUE:
        set_type(RURU_BUS_VALUE_OBJECT);
        break;
    case RURU_LIBRARY_BUS:
        set_type(RURU_BUS_OBJECT);
        break;
    case RURU_LIBRARY_LESS_THAN:
    case RURU_LIBRARY_LESS_THAN_OR_EQUAL_TO:
    case RURU_LIBRARY_EQUALITY:
    case RURU_LIBRARY_INEQUALITY:
    case RURU_LIBRARY_GREATER_THAN_OR_EQUAL_TO:
    case RURU_LIBRARY_GREATER_THAN:
        set_type(RURU_COMPARISON_OPERATOR);
        set(RURU_INT_COMPARISON, type - RURU_LIBRARY_LESS_THAN);
        break;
    case RURU_LIBRARY_BITWISE_COMPLEMENT:
    case RURU_LIBRARY_BITWISE_AND:
    case RURU_LIBRARY_BITWISE_OR:
    case RURU_LIBRARY_BITWISE_XOR:
        set_type(RURU_BITWISE_OPERATOR);
        set(RURU_INT_BITWISE, type - RURU_LIBRARY_BITWISE_COMPLEMENT);
        break;
    case RURU_LIBRARY_LOGICAL_NOT:
    case RURU_LIBRARY_LOGICAL_AND:
    case RURU_LIBRARY_LOGICAL_OR:
    case RURU_LIBRARY_LOGICAL_XOR:
        set_type(RURU_LOGICAL_OPERATOR);
        set(RURU_INT_LOGICAL, type - RURU_LIBRARY_LOGICAL_NOT);
        break;
    case RURU_LIBRARY_REDUCTION_AND:
    case RURU_LIBRARY_REDUCTION_OR:
    case RURU_LIBRARY_REDUCTION_XOR:
        set_type(RURU_REDUCTION_OPERATOR);
        set(RURU_INT_REDUCTION, type - RURU_LIBRARY_REDUCTION_AND);
        break;
    case RURU_LIBRARY_LEFT_SHIFT:
    case RURU_LIBRARY_RIGHT_SHIFT:
        set_type(RURU_SHIFT_OPERATOR);
        set(RURU_INT_SHIFT_TYPE, 0);
        set(RURU_INT_SHIFT_DIRECTION, type - RURU_LIBRARY_LEFT_SHIFT);
        break;
    case RURU_LIBRARY_CONTINUOUS_COUNTER:
    case RURU_LIBRARY_EVENT_COUNTER:
    case RURU_LIBRARY_STATE_COUNTER:
        set_type(RURU_COUNTER_OPERATOR);
        set(RURU_INT_COUNTER_TYPE, type - RURU_LIBRARY_CONTINUOUS_COUNTER);
        set(RURU_INT_COUNTER_HOLD, 0);
        break;
    default:
        break;
    }
}

// Computes the index into the DISPLAY_ tables anew on each call, so it follows the properties as
// they change. A variant outside its range leaves the result at RURU_DISPLAY_UNKNOWN, which keeps
// the callers' table look-ups within bounds whatever number the property holds.
RURU_OBJECT::RURU_DISPLAY_TYPE RURU_OBJECT::get_display_type() const
{
    // Setting 0 is Yes, configurable, and leads to the variable entries; the other settings all
    // lead to the constant ones.
    const int constant = m_property[RURU_INT_CONFIGURABLE] != 0;
    auto in_range = [](int value, int count) { return value >= 0 && value < count; };
    int display = RURU_DISPLAY_UNKNOWN;
    switch (get_type()) {
    case RURU_INCREMENTAL_CONDITION:
    case RURU_RESULT:
    case RURU_EDGE_LEVEL_DETECTOR:
    case RURU_NODE_OBJECT:
    case RURU_BUS_OBJECT:
        // These types have the same positions, 1 to 5, in OBJECT_STRING and DISPLAY_STRING, so the
        // number carries over unchanged.
        display = get_type();
        break;
    case RURU_BIT_VALUE_OBJECT:
        if (m_property[RURU_INT_BIT_VALUE] == 0)
            display = constant ? 6 : 8;
        else
            display = constant ? 7 : 9;
        break;
    case RURU_BUS_VALUE_OBJECT:
        display = constant ? 10 : 11;
        break;
    case RURU_COMPARISON_OPERATOR: {
        const int k = m_property[RURU_INT_COMPARISON];
        if (!in_range(k, 8))
            break;
        // Only 1 counts as signed. Equality is comparison 2, so a variable signed one is 36 + 2 =
        // 38 and a constant unsigned one 12 + 2 = 14.
        if (m_property[RURU_INT_SIGNED_COMPARISON] != 1)
            display = (constant ? 12 : 20) + k;
        else
            display = (constant ? 28 : 36) + k;
        break;
    }
    case RURU_BITWISE_OPERATOR: {
        const int k = m_property[RURU_INT_BITWISE];
        if (in_range(k, 4))
            display = 44 + k;
        break;
    }
    case RURU_LOGICAL_OPERATOR: {
        const int k = m_property[RURU_INT_LOGICAL];
        if (in_range(k, 4))
            display = 48 + k;
        break;
    }
    case RURU_REDUCTION_OPERATOR: {
        const int k = m_property[RURU_INT_REDUCTION];
        if (in_range(k, 3))
            display = 52 + k;
        break;
    }
    case RURU_SHIFT_OPERATOR: {
        const int k = m_property[RURU_INT_SHIFT_TYPE];
        // The left and right entries of a shift type stand side by side: Rotate (1) to the right
        // gives 55 + 2 * 1 + 1 = 58, Rotate Right Shift.
        if (in_range(k, 3))
            display = 55 + 2 * k + (m_property[RURU_INT_SHIFT_DIRECTION] != 0 ? 1 : 0);
        break;
    }
    case RURU_COUNTER_OPERATOR: {
        // A hold setting of 0, Yes, selects the registered counters from 61; any other selects the
        // dynamic ones from 64.
        const int k = m_property[RURU_INT_COUNTER_TYPE];
        if (in_range(k, 3))
            display = (m_property[RURU_INT_COUNTER_HOLD] == 0 ? 61 : 64) + k;
        break;
    }
    default:
        break;
    }
    return RURU_DISPLAY_TYPE(display);
}

RURU_OBJECT::RURU_COMPARISON_TYPE RURU_OBJECT::get_comparison_type() const
{
    return RURU_COMPARISON_TYPE(m_property[RURU_INT_COMPARISON]);
}

void RURU_OBJECT::set_comparison_type(RURU_COMPARISON_TYPE type)
{
    m_property.set(RURU_INT_COMPARISON, int(type), RURU_AUTOMATIC_COPY);
}

RURU_OBJECT::RURU_SIGNED_COMPARISON_TYPE RURU_OBJECT::get_signed_comparison_type() const
{
    return RURU_SIGNED_COMPARISON_TYPE(m_property[RURU_INT_SIGNED_COMPARISON]);
}

void RURU_OBJECT::set_signed_comparison_type(RURU_SIGNED_COMPARISON_TYPE type)
{
    m_property.set(RURU_INT_SIGNED_COMPARISON, int(type), RURU_AUTOMATIC_COPY);
}

bool RURU_OBJECT::is_powerup_trigger() const
{
    if (m_parent == nullptr) {
        RURU_REPORT("this->m_parent != NULL", SOURCE);
        return false;
    }
    // The view pointer may be one of two markers that only stand for a kind of trigger. They are
    // recognised by address before the pointer is used, so the question below goes to neither of
    // them.
    if (m_parent == powerup_marker())
        return true;
    if (m_parent == normal_marker())
        return false;
    return m_parent->is_powerup_trigger();
}

// ---------------------------------------------------------------------------------------------
// Names and texts

QString RURU_OBJECT::get_name() const
{
    return m_property[RURU_STRING_NAME];
}

void RURU_OBJECT::set_name(const char* name)
{
    m_property.set(RURU_STRING_NAME, QString::fromUtf8(name), RURU_AUTOMATIC_COPY);
}

QString RURU_OBJECT::get_alias() const
{
    return m_property[RURU_STRING_ALIAS];
}

void RURU_OBJECT::set_alias(const QString& alias)
{
    m_property.set(RURU_STRING_ALIAS, alias, RURU_AUTOMATIC_COPY);
}

QString RURU_OBJECT::get_pattern() const
{
    return m_property[RURU_STRING_PATTERN];
}

void RURU_OBJECT::set_pattern(const char* pattern)
{
    m_property.set(RURU_STRING_PATTERN, QString::fromUtf8(pattern), RURU_AUTOMATIC_COPY);
}

QString RURU_OBJECT::get_bus_name() const
{
    return m_property[RURU_STRING_BUS_NAME];
}

void RURU_OBJECT::set_bus_name(const char* name)
{
    m_property.set(RURU_STRING_BUS_NAME, QString::fromUtf8(name), RURU_AUTOMATIC_COPY);
}

// The number of bits a counter needs to hold its maximum value. For 5 the loop ends at 3, since
// 2^2 = 4 is below 6 and 2^3 = 8 is not; for 8 it ends at 4. Zero and negative maxima count as 1
// and give one bit.
const QString& RURU_OBJECT::get_counter_width()
{
    long long v = m_property[RURU_INT_MAX_COUNTER_VALUE];
    if (v <= 0)
        v = 1;
    // From 2147483646 up to the largest int the answer is 31, so the loop is skipped.
    int width = 31;
    if (v < 2147483646) {
        // The smallest width whose range holds v.
        width = 0;
        while ((1LL << width) < v + 1)
            ++width;
    }
    s_counter_width = QString::number(width);
    return s_counter_width;
}

const QString& RURU_OBJECT::get_counter_type()
{
    m_property.get_setting_text(RURU_INT_COUNTER_TYPE, &s_counter_type, RURU_AUTOMATIC_COPY);
    // Keeps one letter of the setting's text; the names in COUNTER_TYPE_STRING stay distinct that
    // way, as C, E and S.
    s_counter_type.truncate(1);
    return s_counter_type;
}

const QString& RURU_OBJECT::get_counter_hold()
{
    QString hold;
    m_property.get_setting_text(RURU_INT_COUNTER_HOLD, &hold, RURU_AUTOMATIC_COPY);
    // The comparison is with the shown text, not the stored number: any text but Yes, an empty one
    // included, gives 0.
    s_counter_hold = hold == QLatin1String("Yes") ? QStringLiteral("1") : QStringLiteral("0");
    return s_counter_hold;
}

const QString& RURU_OBJECT::get_pipeline()
{
    m_property.get_setting_text(RURU_INT_PIPELINE_LENGTH, &s_pipeline, RURU_AUTOMATIC_COPY);
    // A length of zero is returned as an empty text, so callers test for emptiness and do not meet
    // a "0".
    if (s_pipeline == QLatin1String("0"))
        s_pipeline.clear();
    return s_pipeline;
}

const QString& RURU_OBJECT::get_shift_distance()
{
    int v = m_property[RURU_INT_SHIFT_DISTANCE];
    if (v <= 0) {
        v = 0;
    } else {
        // A distance beyond the input width is cut to it: 12 over an 8-bit input gives 8. A width
        // of -1 is unknown and cuts nothing.
        const int width = get_input_width();
        if (width != -1 && width < v)
            v = width;
    }
    s_shift_distance = QString::number(v);
    return s_shift_distance;
}

const QString& RURU_OBJECT::get_shift_direction()
{
    m_property.get_setting_text(RURU_INT_SHIFT_DIRECTION, &s_shift_direction, RURU_AUTOMATIC_COPY);
    return s_shift_direction;
}

const QString& RURU_OBJECT::get_shift_type()
{
    m_property.get_setting_text(RURU_INT_SHIFT_TYPE, &s_shift_type, RURU_AUTOMATIC_COPY);
    return s_shift_type;
}

// Returns a copy of the position in a static point that the next call on any object overwrites.
// Writing through the pointer does not move the object; only the two properties do.
QPoint* RURU_OBJECT::get_top_left()
{
    static QPoint s_top_left;
    s_top_left = QPoint(m_property[RURU_INT_LEFT], m_property[RURU_INT_TOP]);
    return &s_top_left;
}

// ---------------------------------------------------------------------------------------------
// Selection and the tree

void RURU_OBJECT::select(bool on, bool add, bool toggle)
{
    // toggle wins over add. It works from m_base_selected, not from the present selection, so
    // repeating a call with the same on gives the same result instead of flipping back and forth.
    // With add, an object that is not on keeps its state; with neither flag the selection simply
    // becomes on.
    int selected = m_property[RURU_INT_SELECTED];
    if (toggle)
        selected = on ? !m_base_selected : m_base_selected;
    else if (add)
        selected = on ? 1 : selected;
    else
        selected = on;
    m_property.set(RURU_INT_SELECTED, selected, RURU_AUTOMATIC_COPY);
}

RURU_OBJECT* RURU_OBJECT::get_root()
{
    RURU_OBJECT* object = this;
    // This and the other walks upwards end only at a null parent, so the tree must stay free of
    // cycles.
    while (object->m_parent_object != nullptr)
        object = object->m_parent_object;
    return object;
}

// Climbs from other towards the root, so the cost is its depth and not the size of this subtree.
// An object counts as its own descendent, and null as nobody's.
bool RURU_OBJECT::is_descendent(RURU_OBJECT* other)
{
    if (other == nullptr)
        return false;
    for (RURU_OBJECT* object = other; object != nullptr; object = object->m_parent_object) {
        if (object == this)
            return true;
    }
    return false;
}

// With null this is the object's own position among its parent's inputs, and 0 for a root.
// Otherwise it is the position of child; one that is not an input gets the list's size, the
// position where it would be appended.
int RURU_OBJECT::get_index(RURU_OBJECT* child)
{
    if (child == nullptr) {
        if (!RURU_CHECK(m_parent_object != nullptr, SOURCE))
            return 0;
        return int(m_parent_object->m_children.indexOf(this));
    }
    if (m_children.isEmpty())
        return 0;
    const int index = int(m_children.indexOf(child));
    return index < 0 ? int(m_children.size()) : index;
}

// Oldest means first in the input list and youngest last. That is the topmost and the lowest input
// only once the list has been sorted by height.
RURU_OBJECT* RURU_OBJECT::get_oldest_child()
{
    return m_children.isEmpty() ? nullptr : m_children.first();
}

RURU_OBJECT* RURU_OBJECT::get_youngest_child()
{
    return m_children.isEmpty() ? nullptr : m_children.last();
}

RURU_OBJECT* RURU_OBJECT::get_oldest_sibling()
{
    return m_parent_object != nullptr ? m_parent_object->get_oldest_child() : nullptr;
}

RURU_OBJECT* RURU_OBJECT::get_youngest_sibling()
{
    return m_parent_object != nullptr ? m_parent_object->get_youngest_child() : nullptr;
}

// Makes child an input, taking it from its former parent first. With place the inputs are kept in
// order of height and the port flag is renewed; without it the child is only appended. tied serves
// callers that attach many inputs: it starts as false over a sorted list, and once two heights are
// equal it stays true, so the later calls sort each time. child must not be an ancestor of this
// object, as that would close a cycle.
void RURU_OBJECT::attach(RURU_OBJECT* child, bool place, bool* tied)
{
    // The Result feeds nothing: it stays the root of its condition.
    if (child == nullptr || child->m_parent_object == this || child->get_type() == RURU_RESULT)
        return;
    if (child->m_parent_object != nullptr)
        child->m_parent_object->detach(child);
    // Inputs in order with distinct heights are left as they are by the sort, which puts the
    // child after those above it: it goes there at once. Equal heights the sort may shuffle,
    // so from the first tie on it is appended and sorted as always.
    qsizetype at = m_children.size();
    if (place && tied != nullptr && !*tied) {
        const int y = child->get_head().y();
        // Finds the first input lower on the screen than the child, which needs the list sorted.
        // With heads at 10 and 30, a child at 20 goes in at index 1; one at 30 finds its equal
        // just before the position, sets tied and is appended and sorted instead.
        const auto above = std::upper_bound(m_children.begin(), m_children.end(), y,
                                            [](int key, RURU_OBJECT* input) { return key < input->get_head().y(); });
        *tied = above != m_children.begin() && (*(above - 1))->get_head().y() == y;
        if (!*tied)
            at = above - m_children.begin();
    }
    m_children.insert(at, child);
    if (place) {
        // An only input whose head lies below the middle of this object belongs to the lower port,
        // which leaves the first one empty. With more inputs the flag is 0. The child is already
        // in the list, so a size of 1 means it is alone.
        int first_port_empty = 0;
        if (m_children.size() == 1)
            first_port_empty = child->get_head().y() > get_head().y() ? 1 : 0;
        m_property.set(RURU_INT_FIRST_PORT_EMPTY, first_port_empty, RURU_AUTOMATIC_COPY);
        if (tied == nullptr || *tied)
            sort_children();
    }
    child->m_parent_object = this;
}

// Takes child out of the inputs, or with null takes this object out of its parent. Nothing is
// deleted: the detached object becomes a root and keeps its own inputs.
void RURU_OBJECT::detach(RURU_OBJECT* child)
{
    if (child == nullptr) {
        if (m_parent_object != nullptr)
            m_parent_object->detach(this);
        m_parent_object = nullptr;
        return;
    }
    const int index = int(m_children.indexOf(child));
    if (index < 0) {
        child->m_parent_object = nullptr;
        return;
    }
    // The remaining input keeps its lower port.
    if (index == 0 && m_children.size() == 2)
        m_property.set(RURU_INT_FIRST_PORT_EMPTY, 1, RURU_AUTOMATIC_COPY);
    m_children.removeAt(index);
    child->m_parent_object = nullptr;
}

// Hands this object's inputs over to its parent. The object itself stays attached, so the parent
// can hold more inputs than it has ports until the object is taken out. A root has nobody to hand
// them to and keeps them.
void RURU_OBJECT::promote_children()
{
    if (m_parent_object == nullptr)
        return;
    // As many of the first inputs as the parent has free ports, this object's own included;
    // the others stay here and become roots with it.
    const int room = std::max(0, m_parent_object->get_free_input_count() + 1);
    // mid makes a list of its own, because attach removes each promoted input from m_children
    // during the loop. Under a parent whose two ports are both taken the free count is 0 and room
    // is 1, so only the first input moves up.
    const QList<RURU_OBJECT*> children = m_children.mid(0, std::min(room, int(m_children.size())));
    // The inputs are appended from the last to the first without being placed, so they stand in
    // reverse order in the parent's list until it is sorted.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        m_parent_object->attach(*it, false);
}

void RURU_OBJECT::sort_children()
{
    std::sort(m_children.begin(), m_children.end(), ruru_object_compare);
}

// Tells whether child may feed this object, judged by port kind and position. With null the object
// asks about itself under its present parent, and a root is valid.
bool RURU_OBJECT::is_valid_child(RURU_OBJECT* child)
{
    if (child == nullptr)
        return m_parent_object == nullptr || m_parent_object->is_valid_child(this);
    const int display = get_display_type();
    const RURU_PORT_TYPE input = DISPLAY_INPUT_TYPE[display];
    if (input == RURU_PORT_NONE)
        return false;
    const int limit = DISPLAY_INPUT_COUNT[display];
    // When the kinds match, only the position can fail: of three inputs under a comparison, the
    // first two pass and the third, index 2, does not. A child outside the list passes, so this
    // does not tell whether a port is free; get_free_input_count does.
    if (input == DISPLAY_OUTPUT_TYPE[child->get_display_type()]) {
        const int count = int(m_children.size());
        if (limit >= count || count == 0)
            return true;
        const int index = int(m_children.indexOf(child));
        return index < 0 || index + 1 <= limit;
    }
    // Differing kinds pass only for objects that take any number of bus inputs, the bus and the
    // detector, where single bits join into a bus.
    return input == RURU_PORT_BUS && limit == RURU_ANY_COUNT;
}

// Judges the inputs that are there. Missing ones are no reason to fail, so an operator without
// inputs is valid.
bool RURU_OBJECT::is_valid_parent()
{
    for (RURU_OBJECT* child : m_children) {
        if (!is_valid_child(child))
            return false;
    }
    return true;
}

// Below zero when there are more inputs than ports, as promote_children can bring about for a
// while.
int RURU_OBJECT::get_free_input_count() const
{
    return DISPLAY_INPUT_COUNT[get_display_type()] - int(m_children.size());
}

// An input is hidden when a collapsed object stands above it; any value of the expanded property
// but 1 means collapsed. Roots are never hidden. While objects are moved or the view is panned,
// the drag flags decide how far up a collapsed object still counts.
bool RURU_OBJECT::is_hidden() const
{
    const int cursor = RURU_OBJECT_WIDGET::m_object_widget_cursor;
    if (cursor == Qt::SizeAllCursor || cursor == Qt::OpenHandCursor) {
        // Moving or panning: what moves with the object stays with it.
        if (m_parent_object == nullptr || m_dragging != m_parent_object->m_dragging)
            return false;
        // Only ancestors with the same drag flag as this object are asked. Where the flag changes
        // the climb ends, and nothing collapsed further up can hide the object.
        for (const RURU_OBJECT* above = m_parent_object; above != nullptr; above = above->m_parent_object) {
            if (above->m_dragging != m_dragging)
                return false;
            if (above->m_property[RURU_INT_EXPANDED] != 1)
                return true;
        }
        return false;
    }
    if (m_dragging || m_parent_object == nullptr)
        return false;
    for (const RURU_OBJECT* above = m_parent_object; above != nullptr; above = above->m_parent_object) {
        // The collapse test comes before the drag test: a collapsed object that is being dragged
        // still hides its inputs, but the objects above it have no more say.
        if (above->m_property[RURU_INT_EXPANDED] != 1)
            return true;
        if (above->m_dragging)
            return false;
    }
    return false;
}

// Not an equality but a hit test: true when this object's output port touches an input port of
// target, so swapping the sides changes the answer. The target must be visible and have a free
// input, and both port kinds must exist. Whether the kinds match is left to is_valid_child.
bool RURU_OBJECT::operator==(const RURU_OBJECT& target) const
{
    const int target_display = target.get_display_type();
    if (target.is_hidden() || DISPLAY_INPUT_TYPE[target_display] == RURU_PORT_NONE
        || DISPLAY_OUTPUT_TYPE[get_display_type()] == RURU_PORT_NONE)
        return false;
    if (!target.has_free_input())
        return false;
    const int limit = DISPLAY_INPUT_COUNT[target_display];
    QRect output;
    get_output_port(&output);
    QRect inputs[3];
    for (int port = 1; port <= 3; ++port) {
        target.get_input_port(&inputs[port - 1], port);
        inputs[port - 1].setLeft(inputs[port - 1].left() - 7);
    }
    // A two-input object offers its upper and lower ports, 1 and 3, whichever of them is taken;
    // with another limit only the middle port, 2, can be hit.
    if (limit == 2)
        return output.intersects(inputs[0]) || output.intersects(inputs[2]);
    return output.intersects(inputs[1]);
}

// Copies the properties and, recursively, the whole subtree of inputs. list receives the copies of
// the inputs, each after the inputs below it, but not this object, which the caller already has.
// Inputs are appended directly and not through attach, so order and port flag stay as copied.
void RURU_OBJECT::clone(const RURU_OBJECT& source, QList<RURU_OBJECT*>* list, RURU_OBJECT* new_parent)
{
    m_property = source.m_property;
    // A copy keeps the tree as it stands, whatever it holds.
    if (new_parent != nullptr) {
        new_parent->m_children.append(this);
        m_parent_object = new_parent;
    }
    for (RURU_OBJECT* input : source.m_children) {
        // The copies belong to no condition yet, and create_child_object refuses to work on them
        // while that is so.
        auto* copy = new RURU_OBJECT(m_parent, ORIGIN_POINT, nullptr);
        copy->clone(*input, list, this);
        list->append(copy);
    }
}

// ---------------------------------------------------------------------------------------------
// Measures

bool RURU_OBJECT::type_uses(int type, RURU_INT_PROPERTY id)
{
    // The range test comes first, so a type number without a row in the table gives false instead
    // of reading beyond it.
    return type >= 0 && type < RURU_OBJECT_TYPE_COUNT && (OBJECT_PROPERTY[type] & int_bit(id)) != 0;
}

bool RURU_OBJECT::uses(RURU_INT_PROPERTY id) const
{
    return type_uses(get_type(), id);
}

int RURU_OBJECT::get_height() const
{
    switch (get_type()) {
    case RURU_RESULT:
    case RURU_BIT_VALUE_OBJECT:
    case RURU_BUS_VALUE_OBJECT:
        return 20;
    case RURU_NODE_OBJECT:
    case RURU_BUS_OBJECT:
        // A delay text under a node or bus makes it taller, 33 instead of 20. The call refills the
        // shared delay buffer, so a reference kept from get_data_delay changes as soon as any node
        // or bus is measured.
        return get_data_delay(false).isEmpty() ? 20 : 33;
    default:
        return 100;
    }
}

// Returns a static rectangle that the next call on any object overwrites. Built from two corner
// points, a QRect includes both, so its width() is 101 and not 100.
const QRect& RURU_OBJECT::get_rect() const
{
    static QRect s_rect;
    const int left = m_property[RURU_INT_LEFT];
    const int top = m_property[RURU_INT_TOP];
    s_rect = QRect(QPoint(left, top), QPoint(left + 100, top + get_height()));
    return s_rect;
}

// The middle of the right edge, where the output leaves. Its height is also the key by which
// inputs are sorted.
QPoint RURU_OBJECT::get_head() const
{
    return QPoint(m_property[RURU_INT_LEFT] + 100, m_property[RURU_INT_TOP] + get_height() / 2);
}

// The point on the left edge where an input port sits. For a height of 100 the ports are at 100 /
// 3 + 2 = 35, at 50, and at 200 / 3 - 1 = 65, evenly spread about the middle in spite of the
// integer division. A port other than 1 to 3 gives the bottom left corner.
QPoint RURU_OBJECT::get_tail(int port) const
{
    const int height = get_height();
    int offset = height;
    switch (port) {
    case 1:
        offset = height / 3 + 2;
        break;
    case 2:
        offset = height / 2;
        break;
    case 3:
        offset = 2 * height / 3 - 1;
        break;
    default:
        break;
    }
    return QPoint(m_property[RURU_INT_LEFT], m_property[RURU_INT_TOP] + offset);
}

void RURU_OBJECT::get_output_port(QRect* rect) const
{
    const QPoint head = get_head();
    // The rectangle reaches out to the right by 7 for a root and 15 otherwise, with 9 more for a
    // bus: a bus output that is not a root ends at head.x() + 24.
    int right = head.x() + (is_root() ? 7 : 15);
    if (DISPLAY_OUTPUT_TYPE[get_display_type()] == RURU_PORT_BUS)
        right += 9;
    *rect = QRect(QPoint(head.x() - 10, head.y() - 5), QPoint(right, head.y() + 5));
}

void RURU_OBJECT::get_input_port(QRect* rect, int port) const
{
    const QPoint tail = get_tail(port);
    const int left = tail.x() - (m_children.isEmpty() ? 11 : 20);
    *rect = QRect(QPoint(left, tail.y() - 5), QPoint(tail.x(), tail.y() + 5));
}

// The delay as a text, empty when it is 0, not set or of no meaning for the type. With inherit, a
// node without a delay of its own takes that of the bus it feeds. The text lives in one buffer for
// all objects.
const QString& RURU_OBJECT::get_data_delay(bool inherit) const
{
    s_data_delay.clear();
    if (!uses(RURU_INT_DATA_DELAY))
        return s_data_delay;
    m_property.get_setting_text(RURU_INT_DATA_DELAY, &s_data_delay, RURU_AUTOMATIC_COPY);
    // The test comes before "0" is cleared, so a node with an explicit 0 does not inherit: under a
    // bus with 3 it gives an empty text, while a node without a setting gives 3.
    if (inherit && get_type() == RURU_NODE_OBJECT && s_data_delay.isEmpty() && m_parent_object != nullptr
        && m_parent_object->get_type() == RURU_BUS_OBJECT)
        m_parent_object->get_data_delay(false);  // fills the same buffer
    if (s_data_delay == QLatin1String("0"))
        s_data_delay.clear();
    return s_data_delay;
}

// The width of what this object puts out, -1 when it is unknown or the inputs disagree. ask_parent
// lets a leaf such as a bus value take its width from the operator it feeds; it must be false when
// the parent is itself working out its widths, or the two would call each other forever.
int RURU_OBJECT::get_output_width(bool ask_parent)
{
    const int display = get_display_type();
    if (DISPLAY_OUTPUT_TYPE[display] == RURU_PORT_BIT)
        return 1;
    if (display == RURU_BUS_OBJECT) {
        return total_output_width(m_children);
    }
    const int limit = DISPLAY_INPUT_COUNT[display];
    const int count = int(m_children.size());
    if (limit == 0)
        return ask_parent && m_parent_object != nullptr ? m_parent_object->get_input_width() : -1;
    // An operator with empty ports has no width yet, even if the inputs it has are known.
    if ((limit == RURU_ANY_COUNT && count == 0) || (limit != RURU_ANY_COUNT && count != limit))
        return -1;
    int width = m_children.first()->get_output_width(ask_parent);
    // Unknown inputs are passed over and the known ones must agree: 8 and unknown give 8, 8 and 4
    // give -1.
    if (count >= 2 && limit >= 2) {
        for (int i = 1; i < std::min(count, limit); ++i) {
            const int other = m_children[i]->get_output_width(ask_parent);
            if (other == -1)
                continue;
            if (width == -1)
                width = other;
            else if (other != width)
                return -1;
        }
    }
    return width;
}

// The width at the input side: 0 without input ports, 1 for bit inputs, the sum for a bus or a
// detector, otherwise the width the inputs share. -1 means unknown and -2 that known widths
// differ. Take a bus value feeding a complement that feeds a comparison with an 8-bit bus: the
// complement finds -1 below it, asks the comparison, and gets 8 from the other input.
int RURU_OBJECT::get_input_width()
{
    const int display = get_display_type();
    const RURU_PORT_TYPE input = DISPLAY_INPUT_TYPE[display];
    const int limit = DISPLAY_INPUT_COUNT[display];
    const int count = int(m_children.size());
    if (input == RURU_PORT_NONE)
        return 0;
    if (input == RURU_PORT_BUS && limit == RURU_ANY_COUNT) {
        return total_output_width(m_children);
    }
    if (input == RURU_PORT_BIT)
        return 1;
    if (count == 0 || count != limit)
        return -1;
    int width = m_children.first()->get_output_width(false);
    for (int i = 1; i < std::min(count, limit); ++i) {
        const int other = m_children[i]->get_output_width(false);
        if (other == -1)
            continue;
        if (width == -1)
            width = other;
        else if (other != width)
            return -2;
    }
    // Free-standing values take their width from the operator that this one feeds.
    if (width == -1 && DISPLAY_OUTPUT_TYPE[display] == RURU_PORT_BUS && m_parent_object != nullptr
        && DISPLAY_INPUT_TYPE[m_parent_object->get_display_type()] == RURU_PORT_BUS)
        return m_parent_object->get_input_width();
    return width;
}

// Strictly less, as std::sort and the ordered insertion in attach need; with <= equal heights
// would break the sort's rules.
bool ruru_object_compare(RURU_OBJECT* a, RURU_OBJECT* b)
{
    return a->get_head().y() < b->get_head().y();
}

// ---------------------------------------------------------------------------------------------
// State-machine flow object

namespace {

// The next header keyword at or after `from`, or -1: the word "state" as the host's lexer
// reads words, so that a name such as "wait_state" or "my-state" holds none. The host's keyword
// is lower-case; in another letter case the word may be a name to the host ("goto State;"), so
// it starts a header only where a header's name follows it.
qsizetype find_state_keyword(const QString& text, qsizetype from)
{
    static const char KEYWORD[] = "state";
    const qsizetype n = text.size();
    for (qsizetype i = std::max<qsizetype>(from, 0); i + 5 <= n; ++i) {
        bool same = true;
        bool exact = true;
        for (int k = 0; k < 5 && same; ++k) {
            same = text.at(i + k).toLower() == QLatin1Char(KEYWORD[k]);
            exact = exact && text.at(i + k) == QLatin1Char(KEYWORD[k]);
        }
        if (!same)
            continue;
        // The characters on both sides must not belong to a word; the start and the end of the
        // text count as boundaries too.
        if ((i > 0 && ruru_is_flow_word_char(text.at(i - 1))) || (i + 5 < n && ruru_is_flow_word_char(text.at(i + 5))))
            continue;
        if (exact)
            return i;
        // The word is right but its letter case is not: it counts only when another word follows,
        // so "State idle:" starts a header and "goto State;" does not.
        qsizetype next = i + 5;
        while (next < n && ruru_is_flow_space(text.at(next)))
            ++next;
        if (next < n && ruru_is_flow_word_char(text.at(next)))
            return i;
    }
    return -1;
}

// Where each header of a unified text starts, as the split reads them: a header without its
// colon ends the program.
QList<qsizetype> find_state_headers(const QString& text, QList<qsizetype>* colons)
{
    QList<qsizetype> headers;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = find_state_keyword(text, from);
        if (found < 0)
            break;
        // The first colon after the keyword closes the header, and the search goes on behind it,
        // so the word "state" within a name starts no header of its own. Both lists grow only once
        // the colon is found, which keeps them equally long.
        const qsizetype colon = text.indexOf(QLatin1Char(':'), found + 5);
        if (colon < 0)
            break;
        headers.append(found);
        if (colons != nullptr)
            colons->append(colon);
        from = colon + 1;
    }
    return headers;
}

// Where the body of header `n` runs: from after its colon to the next header, or to a later
// word "state" without a colon (which ends the program), or to the end.
std::pair<qsizetype, qsizetype> find_body(const QString& text, const QList<qsizetype>& headers,
                                          const QList<qsizetype>& colons, qsizetype n)
{
    // The range is half open and includes the white space around the body; callers trim it. n must
    // be a valid index into both lists.
    const qsizetype start = colons[n] + 1;
    const qsizetype end = n + 1 < headers.size() ? headers[n + 1] : find_state_keyword(text, start);
    return {start, end < 0 ? text.size() : end};
}

// Fills the gap up to index with empty strings, so states can be stored in any order. index must
// not be negative.
void store_at(QStringList* list, int index, const QString& value)
{
    while (list->size() <= index)
        list->append(QString());
    (*list)[index] = value;
}

}  // namespace

// A flow is one text attribute and not a tree, so the tree and trigger calls of the host interface
// only report the misuse and return null, 0 or false.
SDR_TX_TREE_OBJECT* RURU_STATE_MACHINE_OBJECT::get_child_object(int)
{
    RURU_REPORT("get_child_object() should not be called on a RURU_STATE_MACHINE_OBJECT", SOURCE);
    return nullptr;
}

int RURU_STATE_MACHINE_OBJECT::get_child_count() const
{
    RURU_REPORT("get_child_count() should not be called on a RURU_STATE_MACHINE_OBJECT", SOURCE);
    return 0;
}

SDR_TX_TREE_OBJECT* RURU_STATE_MACHINE_OBJECT::create_child_object(CHILD_OBJECT_TYPE)
{
    RURU_REPORT("create_child_object() should not be called on a RURU_STATE_MACHINE_OBJECT", SOURCE);
    return nullptr;
}

bool RURU_STATE_MACHINE_OBJECT::delete_child_object(SDR_TX_TREE_OBJECT*)
{
    RURU_REPORT("delete_child_object() should not be called on a RURU_STATE_MACHINE_OBJECT", SOURCE);
    return false;
}

bool RURU_STATE_MACHINE_OBJECT::get_equation(std::string*, SDR_DATA_MNEMONICS*, SDR_TX_TRIGGER*, int, bool)
{
    RURU_REPORT("get_equation() should only be called on a RURU_TRIGGER_OBJECT", SOURCE);
    return false;
}

bool RURU_STATE_MACHINE_OBJECT::duplicate_trigger(bool)
{
    RURU_REPORT("duplicate_trigger() should only be called on a RURU_TRIGGER_OBJECT", SOURCE);
    return false;
}

void RURU_STATE_MACHINE_OBJECT::generate_tree(void*)
{
    RURU_REPORT("generate_tree() should not be called on a RURU_STATE_MACHINE_OBJECT", SOURCE);
}

void RURU_STATE_MACHINE_OBJECT::set_attribute(const char* key, const char* value)
{
    // Other keys are ignored. The text is kept twice: as it came, for get_attributes to compare
    // with, and as the working copy that editing changes.
    if (key != nullptr && std::strcmp(key, FLOW_EXPRESSION_KEY) == 0) {
        m_stored_text = QString::fromUtf8(value != nullptr ? value : "");
        set_unified_state_text(m_stored_text);
    }
}

void RURU_STATE_MACHINE_OBJECT::get_attributes()
{
    QString text;
    // This may build the text first, with "\r\n" breaks. Below, each "\r\n" is replaced before the
    // lone "\r", as the other order would turn one break into two.
    get_unified_state_text(&text);
    // The stored flow goes back as it came, carriage returns and all. Another text is stored
    // with "\n" line breaks: a lone "\r" is the line break the editor shows for it, never
    // dropped, since removing it would join the words on either side.
    if (text != m_stored_text)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    add_attribute(FLOW_EXPRESSION_KEY, text.toUtf8().constData());
}

// Builds the text only when the cache is empty. Two states without names or bodies give "state
// ST1:", "trigger;", a blank line, "state ST2:" and "trigger;". A null text is allowed and only
// fills the cache.
void RURU_STATE_MACHINE_OBJECT::get_unified_state_text(QString* text)
{
    if (m_unified_text.isEmpty()) {
        QString built;
        for (int i = 0; i < m_state_count; ++i) {
            QString name = m_state_names.value(i);
            if (name.isEmpty())
                name = QStringLiteral("ST%1").arg(i + 1);
            QString body = ruru_flow_trimmed(m_state_texts.value(i)).toString();
            if (body.isEmpty())
                body = QStringLiteral("trigger;");
            built += QStringLiteral("state ") + name + QStringLiteral(":\r\n") + body;
            if (i != m_state_count - 1)
                built += QStringLiteral("\r\n\r\n");
        }
        m_unified_text = built;
    }
    if (text != nullptr)
        *text = m_unified_text;
}

// Splits the text into names and bodies but caches it unchanged, so comments and spacing survive.
// "state a: x; state b: y;" gives the names a and b with the bodies "x;" and "y;". The old bodies
// go first; names beyond the new headers stay in their list.
void RURU_STATE_MACHINE_OBJECT::set_unified_state_text(const QString& text)
{
    m_state_texts.clear();
    QList<qsizetype> colons;
    const QList<qsizetype> headers = find_state_headers(text, &colons);
    for (int n = 0; n < headers.size(); ++n) {
        const qsizetype name_start = headers[n] + 5;
        // Trimmed of the white space the host reads as such: any other character is part of a name.
        store_at(&m_state_names, n,
                 ruru_flow_trimmed(QStringView(text).mid(name_start, colons[n] - name_start)).toString());
        const auto [body_start, body_end] = find_body(text, headers, colons, n);
        store_at(&m_state_texts, n, ruru_flow_trimmed(QStringView(text).mid(body_start, body_end - body_start)).toString());
    }
    // There is always at least one state, even for a text without a header.
    m_state_count = headers.isEmpty() ? 1 : int(headers.size());
    m_unified_text = text;
}

// Stores the body as typed and replaces just that part of the cached text, which leaves the other
// states' layout alone. Where that is not possible the cache is cleared, and the next
// get_unified_state_text builds the text from names and bodies.
void RURU_STATE_MACHINE_OBJECT::set_state_text(int index, const QString& text)
{
    store_at(&m_state_texts, index, text);
    QList<qsizetype> colons;
    const QList<qsizetype> headers = find_state_headers(m_unified_text, &colons);
    if (index >= headers.size()) {
        m_unified_text.clear();
        return;
    }
    // The old body between the white space around it gives way to the new one, trimmed as a
    // built text has it; a blank one gets a line of its own after its header.
    auto [from, to] = find_body(m_unified_text, headers, colons, index);
    // Kept because from moves on below, and a blank body has to go directly behind its colon.
    const qsizetype header_end = from;
    while (from < to && ruru_is_flow_space(m_unified_text.at(from)))
        ++from;
    while (to > from && ruru_is_flow_space(m_unified_text.at(to - 1)))
        --to;
    QString body = ruru_flow_trimmed(text).toString();
    if (body.isEmpty())
        body = QStringLiteral("trigger;");
    // Only white space was there: "state a:" becomes "state a:" and, on the next line, the new
    // body, with the old white space after it.
    if (from == to) {
        from = to = header_end;
        body.prepend(QLatin1Char('\n'));
    }
    // The splice is tried on a copy, so the headers can be counted again before it replaces the
    // cache.
    QString spliced = m_unified_text;
    spliced.replace(from, to - from, body);
    // A body typed with a header in it would move the other states' bodies: built anew.
    if (find_state_headers(spliced, nullptr).size() == headers.size())
        m_unified_text = spliced;
    else
        m_unified_text.clear();
}

void RURU_STATE_MACHINE_OBJECT::get_state_at_line(int line, int* state, int* state_line)
{
    // The host numbers the lines of the stored text: the cached text, or the one built
    // with trimmed bodies and "trigger;" for empty ones.
    QString text;
    get_unified_state_text(&text);
    int found_state = 0;
    int found_line = 0;
    int header_line = 1;
    qsizetype counted = 0;
    int lines_before = 0;
    const QList<qsizetype> headers = find_state_headers(text, nullptr);
    for (int i = 0; i < headers.size(); ++i) {
        // Only the stretch since the last header is counted, so the text is gone through once.
        // Line feeds alone count; a lone "\r" starts no new line here.
        lines_before += int(QStringView(text).mid(counted, headers[i] - counted).count(QLatin1Char('\n')));
        counted = headers[i];
        header_line = lines_before + 1;
        if (header_line > line)
            break;
        // Each header at or above the line replaces the one before it, so of two headers on one
        // line the later one wins.
        found_state = i;
        found_line = line - header_line;
    }
    if (headers.isEmpty())
        found_line = line > 1 ? line - 1 : 0;
    // A body typed with the word "state" in it shows more headers than there are states.
    if (found_state >= m_state_count)
        found_state = std::max(m_state_count - 1, 0);
    if (state != nullptr)
        *state = found_state;
    if (state_line != nullptr)
        *state_line = found_line;
}
