// Logic objects: their settings in two copies and what of them is stored, their tree and
// wiring, and the condition's roots and equation text.

#include "advanced_fixture.h"

#include <QStringList>

#include <vector>

namespace {

class PropertyTest : public AdvancedFixture {};

TEST_F(PropertyTest, NewBagStoresNothing)
{
    const RURU_PROPERTY bag;
    QString text;
    for (RURU_IS_POWERUP_TRIGGER copy : {RURU_POWERUP_COPY, RURU_NORMAL_COPY}) {
        for (int i = 0; i < RURU_STRING_PROPERTY_COUNT; ++i)
            EXPECT_FALSE(bag.get(RURU_STRING_PROPERTY(i), &text, copy)) << RURU_PROPERTY::STRING_TABLE[i].key;
        for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i)
            EXPECT_FALSE(bag.get(RURU_INT_PROPERTY(i), &text, copy)) << RURU_PROPERTY::INT_TABLE[i].key;
    }
}

TEST_F(PropertyTest, StoredPairsLoadIntoTheirCopy)
{
    struct Case {
        const char* key;
        const char* value;
        RURU_IS_POWERUP_TRIGGER copy;  // where the value lands
        RURU_INT_PROPERTY id;
        int value_after;
        bool blank_after;
        bool stored;  // written out again
    };
    const Case cases[] = {
        {"powerup_comparison", "Greater Than", RURU_POWERUP_COPY, RURU_INT_COMPARISON, 5, false, true},
        {"comparison", "greater than", RURU_NORMAL_COPY, RURU_INT_COMPARISON, 2, false, false},  // case matters
        {"powerup_bit_value", "False", RURU_POWERUP_COPY, RURU_INT_BIT_VALUE, 1, false, true},
        {"shift_distance", "", RURU_NORMAL_COPY, RURU_INT_SHIFT_DISTANCE, 0, true, false},
        {"shift_distance", "0", RURU_NORMAL_COPY, RURU_INT_SHIFT_DISTANCE, 0, false, false},  // the default
        {"shift_distance", "x", RURU_NORMAL_COPY, RURU_INT_SHIFT_DISTANCE, 0, false, false},
        {"top", "-30", RURU_NORMAL_COPY, RURU_INT_TOP, -30, false, true},
        {"type", "Bus", RURU_NORMAL_COPY, RURU_INT_TYPE, 5, false, true},  // short key, normal copy
        {"powerup_type", "Bus", RURU_POWERUP_COPY, RURU_INT_TYPE, 5, false, true},
        {"max_counter_value", "255", RURU_NORMAL_COPY, RURU_INT_MAX_COUNTER_VALUE, 255, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        RURU_PROPERTY bag;
        bag.set(c.key, c.value);
        const RURU_INT_DATA& data = bag.get_int_data(c.id, c.copy);
        EXPECT_EQ(data.m_value, c.value_after);
        EXPECT_EQ(data.m_blank, c.blank_after);
        EXPECT_TRUE(data.m_set);
        QString text;
        EXPECT_EQ(bag.get(c.id, &text, c.copy), c.stored);
        // The other copy keeps its default.
        const RURU_IS_POWERUP_TRIGGER other = c.copy == RURU_POWERUP_COPY ? RURU_NORMAL_COPY : RURU_POWERUP_COPY;
        EXPECT_FALSE(bag.get(c.id, &text, other));
    }
    // Unknown keys change nothing.
    RURU_PROPERTY bag;
    bag.set("colour", "red");
    bag.set("powerup_", "1");
    QString text;
    for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i)
        EXPECT_FALSE(bag.get(RURU_INT_PROPERTY(i), &text, RURU_NORMAL_COPY));
}

TEST_F(PropertyTest, TextsOutsideAsciiComeBackUnchanged)
{
    // What the writer stores in the local 8-bit encoding reads back as the same text.
    const QString alias = QStringLiteral("Z\u00e4hler \u2192 1");
    RURU_OBJECT* object = add(nullptr, {{"type", "Node"}, {"name", "a"}});
    object->set_alias(alias);
    const QStringList pairs = stored_pairs();
    ASSERT_TRUE(pairs.contains(QStringLiteral("alias=") + alias)) << pairs.join(QLatin1Char(' ')).toStdString();
    RURU_PROPERTY bag;
    bag.set("alias", alias.toLocal8Bit().constData());
    EXPECT_EQ(bag[RURU_STRING_ALIAS], alias);
}

TEST_F(PropertyTest, PowerUpCopyFollowsTheRowAndTheConstantChoice)
{
    struct Case {
        const char* key;
        bool string;
        int id;
        bool powerup_when_constant;
        bool powerup_when_variable;
    };
    const Case cases[] = {
        {"bit_value", false, RURU_INT_BIT_VALUE, false, true},
        {"comparison", false, RURU_INT_COMPARISON, false, true},
        {"bus_value", true, RURU_STRING_BUS_VALUE, false, true},
        {"mnemonic_table", true, RURU_STRING_MNEMONIC_TABLE, false, true},
        {"pattern", true, RURU_STRING_PATTERN, true, true},
        {"display_format", false, RURU_INT_DISPLAY_FORMAT, true, true},
        {"shift_distance", false, RURU_INT_SHIFT_DISTANCE, true, true},
        {"shift_direction", false, RURU_INT_SHIFT_DIRECTION, true, true},
        {"counter_value", false, RURU_INT_COUNTER_VALUE, true, true},
        {"counter_type", false, RURU_INT_COUNTER_TYPE, true, true},
        {"counter_hold", false, RURU_INT_COUNTER_HOLD, true, true},
        {"signed_comparison", false, RURU_INT_SIGNED_COMPARISON, false, false},
        {"name", true, RURU_STRING_NAME, false, false},
    };
    RURU_OBJECT object(nullptr, RURU_OBJECT::ORIGIN_POINT, nullptr);
    RURU_PROPERTY& bag = object.m_property;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int configurable : {1, 0}) {
            bag.set(RURU_INT_CONFIGURABLE, configurable, RURU_NORMAL_COPY);
            const bool expected = configurable != 0 ? c.powerup_when_constant : c.powerup_when_variable;
            object.set_parent_view(RURU_OBJECT::powerup_marker());
            const void* chosen = c.string ? static_cast<const void*>(&bag.get_string_data(c.id, RURU_AUTOMATIC_COPY))
                                          : static_cast<const void*>(&bag.get_int_data(c.id, RURU_AUTOMATIC_COPY));
            const void* powerup = c.string ? static_cast<const void*>(&bag.m_powerup_string_data[c.id])
                                           : static_cast<const void*>(&bag.m_powerup_int_data[c.id]);
            EXPECT_EQ(chosen == powerup, expected) << "configurable " << configurable;
            // In a normal trigger the normal copy, always.
            object.set_parent_view(RURU_OBJECT::normal_marker());
            const void* normal = c.string ? static_cast<const void*>(&bag.get_string_data(c.id, RURU_AUTOMATIC_COPY))
                                          : static_cast<const void*>(&bag.get_int_data(c.id, RURU_AUTOMATIC_COPY));
            EXPECT_NE(normal, powerup);
        }
    }
}

TEST_F(PropertyTest, DuplicatingThereAndBackKeepsTheNormalCopy)
{
    RURU_PROPERTY bag;
    bag.set("comparison", "Less Than");
    bag.set("powerup_comparison", "Greater Than");
    bag.set("shift_distance", "3");
    bag.set("pattern", "RX");
    bag.set("powerup_pattern", "FX");
    bag.set("top", "40");
    bag.set("powerup_top", "7");
    EXPECT_TRUE(bag.duplicate_trigger(true));
    EXPECT_EQ(bag.get_int_data(RURU_INT_COMPARISON, RURU_POWERUP_COPY).m_value, 0);
    EXPECT_EQ(bag.get_string_data(RURU_STRING_PATTERN, RURU_POWERUP_COPY).m_value, QStringLiteral("RX"));
    EXPECT_EQ(bag.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_POWERUP_COPY).m_value, 3);
    EXPECT_FALSE(bag.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_POWERUP_COPY).m_blank);
    EXPECT_EQ(bag.get_int_data(RURU_INT_TOP, RURU_POWERUP_COPY).m_value, 7);  // not runtime configurable
    EXPECT_TRUE(bag.duplicate_trigger(false));
    EXPECT_EQ(bag.get_int_data(RURU_INT_COMPARISON, RURU_NORMAL_COPY).m_value, 0);
    EXPECT_EQ(bag.get_string_data(RURU_STRING_PATTERN, RURU_NORMAL_COPY).m_value, QStringLiteral("RX"));
    EXPECT_EQ(bag.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_NORMAL_COPY).m_value, 3);
    EXPECT_EQ(bag.get_int_data(RURU_INT_TOP, RURU_NORMAL_COPY).m_value, 40);
}

TEST_F(PropertyTest, MergingDifferentTypesLeavesOnlyWhatBothUse)
{
    RURU_OBJECT comparison(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    comparison.set_library_type(RURU_OBJECT::RURU_LIBRARY_LESS_THAN);
    RURU_OBJECT shift(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    shift.set_library_type(RURU_OBJECT::RURU_LIBRARY_RIGHT_SHIFT);
    RURU_OBJECT holder(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    RURU_PROPERTY merged;
    merged.set_parent(&holder);
    for (RURU_OBJECT* object : {&comparison, &shift})
        merged.union_property(object->m_property);
    EXPECT_FALSE(merged.get_int_data(RURU_INT_TYPE, RURU_NORMAL_COPY).m_set);
    EXPECT_EQ(merged[RURU_INT_TYPE], 0);
    for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i)
        EXPECT_FALSE(merged.is_used(RURU_INT_PROPERTY(i))) << RURU_PROPERTY::INT_TABLE[i].key;
}

class ObjectTest : public AdvancedFixture {};

TEST_F(ObjectTest, StoredPairsOmitDefaultsPowerUpFirstStringsBeforeIntegers)
{
    RURU_OBJECT* value = add(nullptr, {});
    value->set_library_type(RURU_OBJECT::RURU_LIBRARY_BUS_VALUE);
    value->set_name("bus_value_1");
    value->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("1010"), RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_DISPLAY_FORMAT, 3, RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_EXPANDED, 1, RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_LEFT, 100, RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_TOP, 50, RURU_NORMAL_COPY);
    RURU_OBJECT* node = add(nullptr, {{"type", "Node"}});
    EXPECT_EQ(stored_pairs(), QStringList({"name=bus_value_1", "bus_value=1010", "expanded=1", "top=50", "left=100",
                                           "type=Bus Value", "display_format=Binary", "type=Node"}));
    // A constant adds its choice before the type; a power-up copy comes before the normal one.
    value->m_property.set_configurable(RURU_STRING_BUS_VALUE, false);
    value->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("1"), RURU_POWERUP_COPY);
    node->m_property.set(RURU_INT_DATA_DELAY, 0, RURU_NORMAL_COPY);  // the default is not stored
    EXPECT_EQ(stored_pairs(),
              QStringList({"name=bus_value_1", "powerup_bus_value=1", "bus_value=1010", "expanded=1", "top=50",
                           "left=100", "configurable=1", "type=Bus Value", "display_format=Binary", "type=Node"}));
}

TEST_F(ObjectTest, DisplayTypesWiringAndWidths)
{
    struct Case {
        const char* library;
        PAIRS pairs;
        int display;
    };
    const Case cases[] = {
        {"Greater Than or Equal To", {{"signed_comparison", "Signed Comparison"}}, 40},
        {"Greater Than or Equal To", {{"configurable", "1"}}, 16},
        {"Event Counter", {{"counter_hold", "No"}}, 65},
        {"Event Counter", {}, 62},
        {"Right Shift", {{"shift_type", "Arithmetic"}}, 60},
        {"Bit Value", {{"configurable", "1"}, {"bit_value", "False"}}, 7},
        {"Bus Value", {}, 11},
        {"Logical Xor", {}, 51},
    };
    for (const Case& c : cases) {
        RURU_OBJECT object(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
        object.set_type(QString::fromLatin1(c.library));
        for (const auto& pair : c.pairs)
            object.set_attribute(pair.first, pair.second);
        EXPECT_EQ(int(object.get_display_type()), c.display) << c.library;
    }

    // A bitwise and takes two buses: a third input is the invalid one.
    RURU_OBJECT* bitwise = add(nullptr, {{"type", "Bitwise Operator"}, {"bitwise", "Bitwise And"}});
    RURU_OBJECT* four = add(bitwise, {{"type", "Bus"}});
    for (const char* name : {"a", "b", "c", "d"})
        node(four, name);
    RURU_OBJECT* eight = add(bitwise, {{"type", "Bus"}});
    for (const char* name : {"e", "f", "g", "h", "i", "j", "k", "l"})
        node(eight, name);
    RURU_OBJECT* third = add(bitwise, {{"type", "Bus"}});
    EXPECT_TRUE(bitwise->is_valid_child(four));
    EXPECT_TRUE(bitwise->is_valid_child(eight));
    EXPECT_FALSE(bitwise->is_valid_child(third));
    EXPECT_FALSE(bitwise->is_valid_parent());
    EXPECT_EQ(four->get_input_width(), 4);
    third->detach(nullptr);
    EXPECT_EQ(bitwise->get_input_width(), -2);
    // A bus and a detector take bits and buses in any number; a result takes one bit.
    RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    EXPECT_TRUE(four->is_valid_child(result));
    EXPECT_FALSE(bitwise->is_valid_child(result));
    EXPECT_FALSE(result->is_valid_child(four));

    // Detaching the first of two inputs keeps the other at the lower port.
    RURU_OBJECT* a = four->get_oldest_child();
    four->detach(nullptr);
    bitwise->detach(a);
    EXPECT_EQ(bitwise->get_child_count(), 1);
    EXPECT_EQ(bitwise->m_property[RURU_INT_FIRST_PORT_EMPTY], 1);
}

TEST_F(ObjectTest, PromotedInputsArriveInReverseOrder)
{
    RURU_OBJECT* parent = add(nullptr, {{"type", "Logical Operator"}});
    RURU_OBJECT* middle = add(parent, {{"type", "Logical Operator"}});
    RURU_OBJECT* a = node(middle, "a");
    RURU_OBJECT* b = node(middle, "b");
    RURU_OBJECT* c = node(middle, "c");
    middle->promote_children();
    EXPECT_EQ(parent->get_inputs(), (QList<RURU_OBJECT*>{middle, c, b, a}));
    EXPECT_TRUE(middle->is_leaf());
}

TEST_F(ObjectTest, CounterWidths)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "1"}, {"1", "1"}, {"255", "8"}, {"256", "9"}, {"2147483646", "31"}, {"2147483647", "31"}};
    for (const auto& c : cases) {
        RURU_OBJECT object(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
        object.set_attribute("max_counter_value", c.first);
        EXPECT_EQ(object.get_counter_width(), QString::fromLatin1(c.second)) << c.first;
    }
}

class ConditionTest : public AdvancedFixture {};

TEST_F(ConditionTest, RootsAreTheUnwiredObjectsInListOrder)
{
    RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    RURU_OBJECT* logical = add(result, {{"type", "Logical Operator"}});
    node(logical, "a");
    RURU_OBJECT* reduction = add(logical, {{"type", "Reduction Operator"}});
    node(reduction, "b");
    EXPECT_EQ(condition()->m_objects.size(), 5);
    EXPECT_EQ(condition()->get_child_count(), 1);
    EXPECT_EQ(condition()->get_child_object(0), result);
    RURU_OBJECT* loose = add(nullptr, {{"type", "Node"}, {"name", "c"}});
    EXPECT_EQ(condition()->get_child_count(), 2);
    EXPECT_EQ(condition()->get_child_object(1), loose);
    EXPECT_EQ(condition()->get_child_object(2), nullptr);

    host_test::expect_internal_error("delete_child_object() should only be called on a RURU_SESSION_OBJECT");
    EXPECT_FALSE(condition()->delete_child_object(loose));
}

TEST_F(ConditionTest, EquationComesFromTheLastResultAndMarksTheView)
{
    std::string text = "old";
    EXPECT_FALSE(condition()->get_equation(&text, nullptr, trigger(), 1, false));
    EXPECT_EQ(text, "");
    RURU_OBJECT* first = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    node(first, "a");
    RURU_OBJECT* second = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    text = "old";
    EXPECT_FALSE(condition()->get_equation(&text, nullptr, trigger(), 1, false));  // the later has no input
    EXPECT_EQ(text, "");
    node(second, "b");
    EXPECT_TRUE(condition()->get_equation(&text, nullptr, trigger(), 1, true));
    EXPECT_EQ(text, "'b'");
    for (RURU_OBJECT* object : condition()->m_objects)
        EXPECT_EQ(object->m_parent, RURU_OBJECT::powerup_marker());
}

struct EquationCase {
    const char* name;
    void (*build)(AdvancedFixture& f, RURU_OBJECT* result);
    int level;
    const char* text;
    int error;
    const char* error_at;  // name of the object the error is found at
};

RURU_OBJECT* bus_of(AdvancedFixture& f, RURU_OBJECT* parent, int width, PAIRS pairs = {})
{
    RURU_OBJECT* bus = f.add(parent, {{"type", "Bus"}});
    for (const auto& pair : pairs)
        bus->set_attribute(pair.first, pair.second);
    for (int i = 0; i < width; ++i)
        f.node(bus, QStringLiteral("n%1").arg(i).toLatin1().constData());
    return bus;
}

RURU_OBJECT* add_to(AdvancedFixture& f, RURU_OBJECT* parent, PAIRS pairs)
{
    return f.add(parent, pairs);
}

const EquationCase EQUATION_CASES[] = {
    {"inputs in canonical order, comparison mirrored",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* a = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical And"}});
         add_to(f, a, {{"type", "Node"}, {"name", "a"}});
         RURU_OBJECT* c = add_to(f, a, {{"type", "Comparison Operator"}, {"comparison", "Less Than"}, {"configurable", "1"}});
         RURU_OBJECT* bus = add_to(f, c, {{"type", "Bus"}});
         for (const char* n : {"b", "c", "d"})
             add_to(f, bus, {{"type", "Node"}, {"name", n}});
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "5"}, {"configurable", "1"}});
     },
     1, "and('a',compare(5,>,{'b','c','d'},cc,uc))", 0, nullptr},
    {"wiring order does not matter",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* a = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical And"}});
         add_to(f, a, {{"type", "Node"}, {"name", "b"}});
         add_to(f, a, {{"type", "Node"}, {"name", "a"}});
     },
     1, "and('a','b')", 0, nullptr},
    {"equal forms ordered by name",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* a = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical Or"}});
         add_to(f, a, {{"type", "Bit Value"}, {"name", "z"}, {"configurable", "1"}});
         add_to(f, a, {{"type", "Bit Value"}, {"name", "y"}, {"configurable", "1"}});
     },
     1, "or('y':(1),'z':(1))", 0, nullptr},
    {"variable values and comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"comparison", "Inequality"}});
         bus_of(f, c, 3);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "7"}, {"display_format", "Octal"}});
     },
     1, "compare(variable(7),!=,{'n0','n1','n2'},vc,uc)", 0, nullptr},
    {"error in an input overwrites its parent's",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* n = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical Not"}, {"name", "not"}});
         add_to(f, n, {{"type", "Node"}});
         add_to(f, n, {{"type", "Node"}, {"name", "b"}});
     },
     1, "'not':(!)", 6, ""},
    {"bus from its last port",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}});
         bus_of(f, d, 3, {{"bit_order", "LSB to MSB"}});
     },
     1, "mbpm('XXX',{'n2','n1','n0'})", 0, nullptr},
    {"detector pattern too long",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}, {"pattern", "RXX"}, {"name", "d"}});
         add_to(f, d, {{"type", "Node"}, {"name", "a"}});
         add_to(f, d, {{"type", "Node"}, {"name", "b"}});
     },
     1, "'d':(mbpm('RXX',{'a','b'}))", 12, "d"},
    {"detector of a width it cannot tell",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}, {"name", "d"}});
         add_to(f, d, {{"type", "Bus Value"}, {"bus_value", "1"}});
     },
     1, "'d':(mbpm(,{variable(0)}))", 2, "d"},
    {"node inherits its bus's delay",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}, {"reduction", "Reduction Xor"}});
         RURU_OBJECT* bus = add_to(f, x, {{"type", "Bus"}, {"data_delay", "2"}});
         add_to(f, bus, {{"type", "Node"}, {"name", "n"}});
         add_to(f, bus, {{"type", "Node"}, {"name", "m"}, {"data_delay", "0"}});
     },
     1, "(^{('n'@2),'m'})", 0, nullptr},
    {"bus data delay over an operator",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}});
         RURU_OBJECT* bus = add_to(f, x, {{"type", "Bus"}, {"data_delay", "1"}});
         RURU_OBJECT* n = add_to(f, bus, {{"type", "Logical Operator"}, {"logical", "Logical Not"}, {"name", "inv"}});
         add_to(f, n, {{"type", "Node"}, {"name", "a"}});
     },
     1, "(|{'inv':(!'a')})", 19, "inv"},
    {"hexadecimal constant",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 8);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FF"}, {"display_format", "Hexadecimal"}, {"configurable", "1"}});
     },
     1, "compare(255,==,{'n0','n1','n2','n3','n4','n5','n6','n7'},cc,uc)", 0, nullptr},
    {"hexadecimal constant under a signed comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"},
                                        {"signed_comparison", "Signed Comparison"}});
         bus_of(f, c, 8);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FF"}, {"display_format", "Hexadecimal"}, {"configurable", "1"}});
     },
     1, "compare(-1,==,{'n0','n1','n2','n3','n4','n5','n6','n7'},cc,sc)", 0, nullptr},
    {"constant wider than its bus",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 4);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FF"}, {"display_format", "Hexadecimal"},
                       {"configurable", "1"}, {"name", "v"}});
     },
     1, "compare('v':(0),==,{'n0','n1','n2','n3'},cc,uc)", 8, "v"},
    {"negative constant under an unsigned comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 4);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "-3"}, {"configurable", "1"}, {"name", "v"}});
     },
     1, "compare('v':(0),==,{'n0','n1','n2','n3'},cc,uc)", 17, "v"},
    {"negative constant under a signed comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"},
                                        {"signed_comparison", "Signed Comparison"}, {"comparison", "Less Than"}});
         bus_of(f, c, 4);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "-3"}, {"configurable", "1"}});
     },
     1, "compare(-3,>,{'n0','n1','n2','n3'},cc,sc)", 0, nullptr},
    {"mnemonic symbol read as its bit pattern",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         SDR_DATA_MNEMONICS_TABLE* table = f.mnemonics()->create_table("st", 3);
         table->add_entry("BUSY", "110");
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 3);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "BUSY"}, {"mnemonic_table", "st"}, {"configurable", "1"}});
     },
     1, "compare(6,==,{'n0','n1','n2'},cc,uc)", 0, nullptr},
    {"unknown mnemonic table",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 3);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "BUSY"}, {"mnemonic_table", "none"},
                       {"configurable", "1"}, {"name", "v"}});
     },
     1, "compare('v':(0),==,{'n0','n1','n2'},cc,uc)", 17, "v"},
    {"counter in the first level",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Counter Operator"}});
         add_to(f, c, {{"type", "Node"}, {"name", "a"}});
     },
     1, "ec(8,1,E,1,'a')", 0, nullptr},
    {"counter in a later level",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Counter Operator"}, {"counter_value", "300"}, {"name", "cnt"},
                                        {"counter_type", "State"}, {"counter_hold", "No"}});
         add_to(f, c, {{"type", "Node"}, {"name", "a"}});
     },
     2, "'cnt':(ec(8,255,S,0,'a'))", 13, "cnt"},
    {"shift of one bit",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}});
         RURU_OBJECT* s = add_to(f, x, {{"type", "Shift Operator"}, {"shift_distance", "5"}, {"name", "s"}});
         bus_of(f, s, 1);
     },
     1, "(|'s':(shift(Logical,Left,1,{'n0'})))", 18, "s"},
    {"shift distance cut to the width",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}, {"reduction", "Reduction And"}});
         RURU_OBJECT* s = add_to(f, x, {{"type", "Shift Operator"}, {"shift_distance", "5"},
                                        {"shift_direction", "Right"}, {"shift_type", "Rotate"}});
         bus_of(f, s, 3);
     },
     1, "(&shift(Rotate,Right,3,{'n0','n1','n2'}))", 0, nullptr},
    {"escaped names and a pipeline",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}, {"pipeline_length", "3"}, {"pattern", "E"}});
         add_to(f, d, {{"type", "Node"}, {"name", "a'b\\c"}});
     },
     1, "(mbpm('E',{'a\\'b\\\\c'}))#3", 0, nullptr},
    {"constant unsigned true writes its bit",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}, {"comparison", "True"},
                                        {"pipeline_length", "2"}});
         bus_of(f, c, 2);
         bus_of(f, c, 2);
     },
     1, "1", 0, nullptr},
};

TEST_F(ConditionTest, EquationTexts)
{
    for (const EquationCase& c : EQUATION_CASES) {
        SCOPED_TRACE(c.name);
        // Each case is level 1 of a new setup.
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_advanced_trigger(0, true);
        RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
        c.build(*this, result);
        std::string text;
        const bool valid = condition()->get_equation(&text, mnemonics(), trigger(), c.level, false);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(valid, c.error == 0);
        RURU_OBJECT::RURU_ERROR_TYPE error = RURU_OBJECT::RURU_NO_ERROR;
        RURU_OBJECT* at = nullptr;
        QString again;
        result->get_equation(&again, mnemonics(), trigger(), &error, &at, c.level, false);
        EXPECT_EQ(again.toStdString(), text);
        EXPECT_EQ(int(error), c.error);
        if (c.error_at != nullptr) {
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->get_name(), QString::fromUtf8(c.error_at));
        }
        manager()->close_document();
    }
}

}  // namespace
