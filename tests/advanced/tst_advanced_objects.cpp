// Logic objects: their settings in two copies and what of them is stored, their tree and
// wiring, and the condition's roots and equation text.

#include "advanced_fixture.h"
#include "ruru_object_widget.h"

#include <QStringList>

#include <vector>

namespace {

// A RURU_PROPERTY holds each setting twice, as a normal and as a power-up copy. These tests name
// the copy they mean, except where the automatic choice between the two is itself under test.
class PropertyTest : public AdvancedFixture {};

// get answers whether a value would be written out, so false for each string and integer in both
// copies means that a new object adds no pairs to the file.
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
        // The prefix "powerup_" sends the value to the power-up copy; a key without it goes to the
        // normal copy.
        const char* key;
        const char* value;
        RURU_IS_POWERUP_TRIGGER copy;  // where the value lands
        RURU_INT_PROPERTY id;
        // For a setting with named values this is the number the name is read as: "Greater Than"
        // becomes 5, "False" becomes 1 and "Bus" becomes 5.
        int value_after;
        bool blank_after;
        // False also for a value that was given but equals the default, such as 255 for
        // max_counter_value.
        bool stored;  // written out again
    };
    // Text that cannot be read leaves the default: "greater than" in small letters keeps
    // comparison at 2, and "x" keeps shift_distance at 0. An empty text also gives 0 but marks the
    // value blank.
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
        // A new bag for each case, so that no earlier pair can show up in the other copy.
        RURU_PROPERTY bag;
        bag.set(c.key, c.value);
        const RURU_INT_DATA& data = bag.get_int_data(c.id, c.copy);
        EXPECT_EQ(data.m_value, c.value_after);
        EXPECT_EQ(data.m_blank, c.blank_after);
        // Being set and being stored are different things: the flag is true after every one of
        // these pairs, also for the unreadable ones that are not written out.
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
    // The prefix alone names no setting, so it counts as an unknown key.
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
    // The first half covers writing, through the saved text of the session; the new bag below
    // covers reading.
    const QStringList pairs = stored_pairs();
    ASSERT_TRUE(pairs.contains(QStringLiteral("alias=") + alias)) << pairs.join(QLatin1Char(' ')).toStdString();
    RURU_PROPERTY bag;
    // The bag takes its text in the local 8-bit encoding, so the alias is converted first. The
    // arrow survives only where that encoding can hold it, as UTF-8 does.
    bag.set("alias", alias.toLocal8Bit().constData());
    EXPECT_EQ(bag[RURU_STRING_ALIAS], alias);
}

TEST_F(PropertyTest, PowerUpCopyFollowsTheRowAndTheConstantChoice)
{
    struct Case {
        const char* key;
        bool string;
        // An index into the string or the integer settings, as the flag before it says; a plain
        // int because the two have different enums.
        int id;
        bool powerup_when_constant;
        bool powerup_when_variable;
    };
    // The rows fall into three groups. The first four use the power-up copy only while the value
    // is variable, the next seven use it in either case, and the last two stay with the normal
    // copy even in a power-up trigger.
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
    // The automatic choice depends on the view of the object that owns the bag, so the test works
    // on an object's own bag and switches the object's view between the two markers.
    RURU_OBJECT object(nullptr, RURU_OBJECT::ORIGIN_POINT, nullptr);
    RURU_PROPERTY& bag = object.m_property;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int configurable : {1, 0}) {
            // Configurable 1 means a constant and 0 a variable, as the choice of the expected
            // column below shows.
            bag.set(RURU_INT_CONFIGURABLE, configurable, RURU_NORMAL_COPY);
            const bool expected = configurable != 0 ? c.powerup_when_constant : c.powerup_when_variable;
            object.set_parent_view(RURU_OBJECT::powerup_marker());
            // Compares addresses and not values, because the two copies can hold equal values. The
            // cast to void lets the string and the integer data share one comparison.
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
    // The two copies start with different values for comparison (0 and 5), pattern and top, while
    // shift_distance is given in the normal copy only. That shows which settings are copied and in
    // which direction.
    RURU_PROPERTY bag;
    bag.set("comparison", "Less Than");
    bag.set("powerup_comparison", "Greater Than");
    bag.set("shift_distance", "3");
    bag.set("pattern", "RX");
    bag.set("powerup_pattern", "FX");
    bag.set("top", "40");
    bag.set("powerup_top", "7");
    // With true the normal copy is written over the power-up copy: the power-up comparison goes
    // from 5 to 0 and its pattern from FX to RX.
    EXPECT_TRUE(bag.duplicate_trigger(true));
    EXPECT_EQ(bag.get_int_data(RURU_INT_COMPARISON, RURU_POWERUP_COPY).m_value, 0);
    EXPECT_EQ(bag.get_string_data(RURU_STRING_PATTERN, RURU_POWERUP_COPY).m_value, QStringLiteral("RX"));
    EXPECT_EQ(bag.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_POWERUP_COPY).m_value, 3);
    // The power-up distance had never been set, so the copy has to bring the state of the value
    // along with the number 3.
    EXPECT_FALSE(bag.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_POWERUP_COPY).m_blank);
    EXPECT_EQ(bag.get_int_data(RURU_INT_TOP, RURU_POWERUP_COPY).m_value, 7);  // not runtime configurable
    // The way back has to leave the normal copy as it began, since both copies now hold the same
    // values wherever duplicating applies.
    EXPECT_TRUE(bag.duplicate_trigger(false));
    EXPECT_EQ(bag.get_int_data(RURU_INT_COMPARISON, RURU_NORMAL_COPY).m_value, 0);
    EXPECT_EQ(bag.get_string_data(RURU_STRING_PATTERN, RURU_NORMAL_COPY).m_value, QStringLiteral("RX"));
    EXPECT_EQ(bag.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_NORMAL_COPY).m_value, 3);
    // The position takes no part in either direction: 7 stayed in the power-up copy and 40 in the
    // normal one.
    EXPECT_EQ(bag.get_int_data(RURU_INT_TOP, RURU_NORMAL_COPY).m_value, 40);
}

TEST_F(PropertyTest, MergingDifferentTypesLeavesOnlyWhatBothUse)
{
    RURU_OBJECT comparison(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    comparison.set_library_type(RURU_OBJECT::RURU_LIBRARY_LESS_THAN);
    RURU_OBJECT shift(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    shift.set_library_type(RURU_OBJECT::RURU_LIBRARY_RIGHT_SHIFT);
    // The merged bag needs an owner, because which copy applies is decided through the object that
    // holds the bag. This third object lends only its view.
    RURU_OBJECT holder(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    RURU_PROPERTY merged;
    merged.set_parent(&holder);
    // The first union fills the new bag; the second one meets a different type and unsets it.
    for (RURU_OBJECT* object : {&comparison, &shift})
        merged.union_property(object->m_property);
    EXPECT_FALSE(merged.get_int_data(RURU_INT_TYPE, RURU_NORMAL_COPY).m_set);
    // An unset type reads as 0, the default, and not as the type of either object.
    EXPECT_EQ(merged[RURU_INT_TYPE], 0);
    // A comparison and a shift have no integer setting in common here, so after the merge none of
    // them counts as used.
    for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i)
        EXPECT_FALSE(merged.is_used(RURU_INT_PROPERTY(i))) << RURU_PROPERTY::INT_TABLE[i].key;
}

TEST_F(PropertyTest, MergingTreatsBothCopiesAlike)
{
    // Two comparisons of a power-up trigger that differ only in their normal copy, and two that
    // differ only in their power-up copy: the differing copy ends unset, the equal one stays.
    for (RURU_IS_POWERUP_TRIGGER differing : {RURU_NORMAL_COPY, RURU_POWERUP_COPY}) {
        // Each pass swaps the roles of the copies, so a rule that holds for only one of them fails
        // in one of the two passes.
        const RURU_IS_POWERUP_TRIGGER equal = differing == RURU_NORMAL_COPY ? RURU_POWERUP_COPY : RURU_NORMAL_COPY;
        RURU_OBJECT first(RURU_OBJECT::powerup_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
        RURU_OBJECT second(RURU_OBJECT::powerup_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
        for (RURU_OBJECT* object : {&first, &second}) {
            object->set_library_type(RURU_OBJECT::RURU_LIBRARY_LESS_THAN);
            // Both objects get the same 3 and "7" in this copy; only the other copy is made to
            // differ below.
            object->m_property.set(RURU_INT_COMPARISON, 3, equal);
            object->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("7"), equal);
        }
        first.m_property.set(RURU_INT_COMPARISON, 4, differing);
        second.m_property.set(RURU_INT_COMPARISON, 5, differing);
        first.m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("1"), differing);
        second.m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("2"), differing);
        RURU_PROPERTY merged;
        // The owner is set before the first union, so the merge already runs with a power-up view.
        merged.set_parent(&first);
        merged.union_property(first.m_property);
        merged.union_property(second.m_property);
        EXPECT_FALSE(merged.get_int_data(RURU_INT_COMPARISON, differing).m_set) << differing;
        // Unset goes back to the default 2; neither 4 nor 5 is kept as a leftover of the merge.
        EXPECT_EQ(merged.get_int_data(RURU_INT_COMPARISON, differing).m_value, 2);
        EXPECT_FALSE(merged.get_string_data(RURU_STRING_BUS_VALUE, differing).m_set);
        EXPECT_TRUE(merged.get_int_data(RURU_INT_COMPARISON, equal).m_set);
        EXPECT_EQ(merged.get_int_data(RURU_INT_COMPARISON, equal).m_value, 3);
        EXPECT_EQ(merged.get_string_data(RURU_STRING_BUS_VALUE, equal).m_value, QStringLiteral("7"));
        // Assigned back, the merged bag leaves each object's differing values alone.
        second.m_property = merged;
        // Had the assignment copied unset values as well, the default 2 would now stand here in
        // place of 5.
        EXPECT_EQ(second.m_property.get_int_data(RURU_INT_COMPARISON, differing).m_value, 5);
        EXPECT_EQ(second.m_property.get_string_data(RURU_STRING_BUS_VALUE, differing).m_value, QStringLiteral("2"));
    }
}

class ObjectTest : public AdvancedFixture {};

TEST_F(ObjectTest, StoredPairsOmitDefaultsPowerUpFirstStringsBeforeIntegers)
{
    RURU_OBJECT* value = add(nullptr, {});
    // Sets the type through its library entry, which is why "type=Bus Value" appears among the
    // stored pairs although no such pair was given.
    value->set_library_type(RURU_OBJECT::RURU_LIBRARY_BUS_VALUE);
    value->set_name("bus_value_1");
    value->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("1010"), RURU_NORMAL_COPY);
    // Settings with named values are stored by name: 3 comes out as "Binary".
    value->m_property.set(RURU_INT_DISPLAY_FORMAT, 3, RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_EXPANDED, 1, RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_LEFT, 100, RURU_NORMAL_COPY);
    value->m_property.set(RURU_INT_TOP, 50, RURU_NORMAL_COPY);
    // A second object shows where the first one ends: its only pair, "type=Node", follows all
    // pairs of the first.
    RURU_OBJECT* node = add(nullptr, {{"type", "Node"}});
    // The order is fixed and does not follow the calls: left was set before top but is written
    // after it.
    EXPECT_EQ(stored_pairs(), QStringList({"name=bus_value_1", "bus_value=1010", "expanded=1", "top=50", "left=100",
                                           "type=Bus Value", "display_format=Binary", "type=Node"}));
    // A constant adds its choice before the type; a power-up copy comes before the normal one.
    value->m_property.set_configurable(RURU_STRING_BUS_VALUE, false);
    value->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("1"), RURU_POWERUP_COPY);
    node->m_property.set(RURU_INT_DATA_DELAY, 0, RURU_NORMAL_COPY);  // the default is not stored
    // Calling set_configurable with false is stored as "configurable=1", which makes the value a
    // constant. The power-up text stands directly before the normal text of the same setting, not
    // in a block of its own.
    EXPECT_EQ(stored_pairs(),
              QStringList({"name=bus_value_1", "powerup_bus_value=1", "bus_value=1010", "expanded=1", "top=50",
                           "left=100", "configurable=1", "type=Bus Value", "display_format=Binary", "type=Node"}));
}

TEST_F(ObjectTest, DisplayTypesWiringAndWidths)
{
    struct Case {
        const char* library;
        PAIRS pairs;
        // The number of the display type, which depends on the library entry together with the
        // settings.
        int display;
    };
    // One library entry can lead to several display types. "Greater Than or Equal To" gives 40
    // when signed and 16 when constant, and "Event Counter" gives 62, or 65 once its hold is
    // switched off.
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
        // The type is set first and the pairs after it, so that the pairs change what the library
        // entry has filled in.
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
    // The third input makes the gate itself invalid too, not just that one input.
    EXPECT_FALSE(bitwise->is_valid_parent());
    // The width of a bus is the number of bits wired into it, here a to d.
    EXPECT_EQ(four->get_input_width(), 4);
    // With null the object is cut from its own parent, so the gate keeps four and eight.
    third->detach(nullptr);
    // The inputs left are 4 and 8 bits wide and share no width, so the answer is -2 and neither of
    // the two.
    EXPECT_EQ(bitwise->get_input_width(), -2);
    // A bus and a detector take bits and buses in any number; a result takes one bit.
    RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    EXPECT_TRUE(four->is_valid_child(result));
    EXPECT_FALSE(bitwise->is_valid_child(result));
    EXPECT_FALSE(result->is_valid_child(four));

    // Detaching the first of two inputs keeps the other at the lower port.
    RURU_OBJECT* a = four->get_oldest_child();
    four->detach(nullptr);
    // The node a is an input of four and not of bitwise, so this call leaves the one remaining
    // input, eight, in place.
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
    // The inputs end up behind middle as if each in turn had been put directly after it: first a,
    // then b before a, then c before b.
    middle->promote_children();
    EXPECT_EQ(parent->get_inputs(), (QList<RURU_OBJECT*>{middle, c, b, a}));
    // Promoting moves the inputs and does not copy them, so middle has none left.
    EXPECT_TRUE(middle->is_leaf());
}

TEST_F(ObjectTest, TreeQueriesSelectionAndCloning)
{
    // The tree is top over mid over a and b, with c as a separate root.
    RURU_OBJECT* top = add(nullptr, {{"type", "Logical Operator"}, {"name", "top"}});
    RURU_OBJECT* mid = add(top, {{"type", "Logical Operator"}, {"name", "mid"}});
    RURU_OBJECT* a = node(mid, "a");
    RURU_OBJECT* b = node(mid, "b");
    RURU_OBJECT* loose = node(nullptr, "c");
    // Descendants are found walking up from the other object.
    EXPECT_TRUE(top->is_descendent(a));
    // An object counts as its own descendant, which callers that look for cycles or nested
    // selections have to allow for.
    EXPECT_TRUE(mid->is_descendent(mid));
    EXPECT_FALSE(a->is_descendent(top));
    EXPECT_FALSE(top->is_descendent(loose));
    EXPECT_FALSE(top->is_descendent(nullptr));
    // An index among the inputs, the count for a stranger, 0 without inputs.
    EXPECT_EQ(mid->get_index(b), 1);
    // An object that is not among the inputs gives the count, here 2, so the result must be
    // checked before it is used as an index.
    EXPECT_EQ(mid->get_index(loose), 2);
    EXPECT_EQ(a->get_index(loose), 0);
    // With null the question turns round: it gives the place of b among the inputs of its own
    // parent, which is 1.
    EXPECT_EQ(b->get_index(nullptr), 1);

    // Selecting: plain, adding (never clears) and toggling against the base selection.
    struct SelectCase {
        // The selection the object had before the current gesture; toggling works from this and
        // not from the momentary state.
        bool base;
        bool on, add, toggle;
        int before, after;
    };
    // Toggling gives base xor on, whatever the state was before: base 1 with on 1 gives 0, and
    // base 1 with on 0 gives 1. In the last row adding and toggling are both asked for, and
    // toggling wins, so 1 becomes 0.
    const SelectCase selects[] = {
        {false, true, false, false, 0, 1}, {false, false, false, false, 1, 0}, {false, true, true, false, 0, 1},
        {false, false, true, false, 1, 1}, {false, false, true, false, 0, 0}, {true, true, false, true, 1, 0},
        {true, false, false, true, 0, 1},  {false, true, false, true, 0, 1},  {false, false, true, true, 1, 0},
    };
    for (const SelectCase& c : selects) {
        // Set anew in each row, because all the rows work on the same object.
        a->m_base_selected = c.base;
        a->m_property.set(RURU_INT_SELECTED, c.before, RURU_NORMAL_COPY);
        a->select(c.on, c.add, c.toggle);
        EXPECT_EQ(a->m_property[RURU_INT_SELECTED], c.after) << c.base << c.on << c.add << c.toggle << c.before;
    }

    // Attaching with placement: a lone input below the head marks the first port empty; more
    // inputs are sorted by height.
    RURU_OBJECT* gate = add(nullptr, {{"type", "Logical Operator"}, {"top", "100"}});
    RURU_OBJECT* low = add(nullptr, {{"type", "Node"}, {"name", "low"}, {"top", "300"}});
    RURU_OBJECT* high = add(nullptr, {{"type", "Node"}, {"name", "high"}, {"top", "0"}});
    // The gate's top is 100 and its head lies 50 lower, at 150. The input at 300 is therefore
    // below the head, and the one at 0 added next is above it.
    gate->attach(low, true);
    EXPECT_EQ(gate->m_property[RURU_INT_FIRST_PORT_EMPTY], 1);
    gate->attach(high, true);
    EXPECT_EQ(gate->m_property[RURU_INT_FIRST_PORT_EMPTY], 0);
    EXPECT_EQ(gate->get_inputs(), (QList<RURU_OBJECT*>{high, low}));
    // Attaching takes the object out of its old parent first, so no input ever has two parents
    // here.
    gate->attach(a, true);  // moves from mid
    EXPECT_EQ(mid->get_inputs(), QList<RURU_OBJECT*>{b});
    EXPECT_EQ(a->get_parent(), gate);

    // A clone copies the bag and the inputs below it, each after its own inputs.
    mid->m_property.set(RURU_STRING_ALIAS, QStringLiteral("m\u00fcde"), RURU_NORMAL_COPY);
    // The node a has moved away by now, so mid holds b and this operator, which in turn holds d.
    RURU_OBJECT* inner = add(mid, {{"type", "Reduction Operator"}});
    node(inner, "d");
    QList<RURU_OBJECT*> copies;
    RURU_OBJECT copy(RURU_OBJECT::normal_marker(), RURU_OBJECT::ORIGIN_POINT, nullptr);
    copy.clone(*mid, &copies, nullptr);
    // The list has b, d and the operator. The copy of mid itself is not in it, since the caller
    // supplied that object.
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copy.get_alias(), mid->get_alias());
    EXPECT_EQ(copy.get_name(), "mid");
    EXPECT_EQ(copies[0]->get_name(), "b");
    // The input d comes before the operator that holds it, so an object's inputs are complete by
    // the time it is reached in the list.
    EXPECT_EQ(copies[1]->get_name(), "d");
    EXPECT_EQ(copies[2]->get_type(), RURU_OBJECT::RURU_REDUCTION_OPERATOR);
    EXPECT_EQ(copies[1]->get_parent(), copies[2]);
    EXPECT_EQ(copy.get_inputs(), (QList<RURU_OBJECT*>{copies[0], copies[2]}));
    // The clones are not entered into any condition.
    for (RURU_OBJECT* c : copies)
        EXPECT_EQ(c->m_trigger_object, nullptr);
    // With no condition to hold them, the test has to delete the clones itself.
    qDeleteAll(copies);
}

TEST_F(ObjectTest, BodiesPortsAndTails)
{
    struct Case {
        PAIRS pairs;
        // Built from two corners that both belong to the rectangle, as QRect counts them.
        QRect body;
        int tails[4];  // y of ports 1, 2, 3 and any other, below the top
    };
    // A node with a data delay is taller, 33 in place of 20, and its ports move down with it. The
    // comparison at top -5 shows that the ports count from the top: port 1 lies at -5 + 35 = 30.
    const Case cases[] = {
        {{{"type", "Node"}, {"left", "10"}, {"top", "20"}}, QRect(QPoint(10, 20), QPoint(110, 40)), {8, 10, 12, 20}},
        {{{"type", "Node"}, {"data_delay", "2"}}, QRect(QPoint(0, 0), QPoint(100, 33)), {13, 16, 21, 33}},
        {{{"type", "Comparison Operator"}, {"top", "-5"}}, QRect(QPoint(0, -5), QPoint(100, 95)), {35, 50, 65, 100}},
        {{{"type", "Bus Value"}}, QRect(QPoint(0, 0), QPoint(100, 20)), {8, 10, 12, 20}},
    };
    for (const Case& c : cases) {
        RURU_OBJECT* object = add(nullptr, c.pairs);
        // These objects are not shown on a canvas, so they are given the marker of a normal
        // trigger as their view; it decides which copy of the settings is read.
        object->set_parent_view(RURU_OBJECT::normal_marker());
        EXPECT_EQ(object->get_rect(), c.body);
        // From 0 to 100 with both ends included makes 101.
        EXPECT_EQ(object->get_rect().width(), 101);
        const int ports[] = {1, 2, 3, 0};
        // Any port number other than 1 to 3 gives the last value, the bottom of the body; 0 stands
        // in for those.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(object->get_tail(ports[i]), QPoint(c.body.left(), c.body.top() + c.tails[i]));
    }

    // Output ports reach 7 beyond the head of a root and 15 of an input, and 9 more for a bus.
    RURU_OBJECT* gate = add(nullptr, {{"type", "Logical Operator"}, {"top", "0"}});
    RURU_OBJECT* leaf = add(gate, {{"type", "Node"}, {"name", "a"}});
    RURU_OBJECT* bus = add(nullptr, {{"type", "Bus"}});
    for (RURU_OBJECT* o : condition()->m_objects)
        o->set_parent_view(RURU_OBJECT::normal_marker());
    QRect rect;
    // The head is at (100, 50) and the port reaches 5 above and below it. To the right a root ends
    // at 100 + 7 = 107, the wired leaf at 100 + 15 = 115 and the root bus at 100 + 7 + 9 = 116.
    gate->get_output_port(&rect);
    EXPECT_EQ(rect, QRect(QPoint(90, 45), QPoint(107, 55)));
    leaf->get_output_port(&rect);
    EXPECT_EQ(rect, QRect(QPoint(90, 5), QPoint(115, 15)));
    bus->get_output_port(&rect);
    EXPECT_EQ(rect, QRect(QPoint(90, 5), QPoint(116, 15)));
    // Input ports reach 9 further left once an input is wired.
    bus->get_input_port(&rect, 2);
    EXPECT_EQ(rect, QRect(QPoint(-11, 5), QPoint(0, 15)));
    // This gate has an input wired, so its port starts at -11 - 9 = -20, while the bus without
    // inputs starts at -11. Port 1 lies at height 35, which gives 30 to 40.
    gate->get_input_port(&rect, 1);
    EXPECT_EQ(rect, QRect(QPoint(-20, 30), QPoint(0, 40)));
}

TEST_F(ObjectTest, HiddenObjectsAndDocking)
{
    // Here top is expanded and mid is collapsed, so the leaf is the only object below a collapsed
    // one.
    RURU_OBJECT* top = add(nullptr, {{"type", "Logical Operator"}, {"expanded", "1"}});
    RURU_OBJECT* mid = add(top, {{"type", "Logical Operator"}, {"expanded", "0"}});
    RURU_OBJECT* leaf = node(mid, "a");
    for (RURU_OBJECT* o : condition()->m_objects)
        o->set_parent_view(RURU_OBJECT::normal_marker());
    // The cursor is a static member shared by all canvases, so its value is kept here and put back
    // once the moving cases are done.
    const int arrow = RURU_OBJECT_WIDGET::m_object_widget_cursor;
    EXPECT_FALSE(top->is_hidden());
    // Being collapsed hides what is below an object, not the object itself.
    EXPECT_FALSE(mid->is_hidden());
    EXPECT_TRUE(leaf->is_hidden());
    leaf->drag(true);
    EXPECT_FALSE(leaf->is_hidden());  // a dragged object shows
    leaf->end_drag();
    // Now the collapsed object is top, two steps above the leaf, with the expanded mid between
    // them.
    top->m_property.set(RURU_INT_EXPANDED, 0, RURU_NORMAL_COPY);
    mid->m_property.set(RURU_INT_EXPANDED, 1, RURU_NORMAL_COPY);
    mid->drag(true);
    EXPECT_FALSE(leaf->is_hidden());  // the walk ends at a dragged ancestor
    // While moving, an object moving with a collapsed ancestor stays hidden, one that moves
    // apart from its parent shows.
    RURU_OBJECT_WIDGET::m_object_widget_cursor = Qt::SizeAllCursor;
    EXPECT_FALSE(leaf->is_hidden());
    leaf->drag(true);
    // The object mid moves without its collapsed parent top, so it shows.
    EXPECT_FALSE(mid->is_hidden());
    // Both the leaf and mid are being dragged, and mid is collapsed now: the leaf moves along with
    // a collapsed ancestor and has to stay hidden.
    mid->m_property.set(RURU_INT_EXPANDED, 0, RURU_NORMAL_COPY);
    EXPECT_TRUE(leaf->is_hidden());
    RURU_OBJECT_WIDGET::m_object_widget_cursor = Qt::OpenHandCursor;
    // The open hand gives the same answer as the cursor for moving. Under the cursor at the start,
    // a dragged leaf below a collapsed mid was shown.
    EXPECT_TRUE(leaf->is_hidden());
    RURU_OBJECT_WIDGET::m_object_widget_cursor = arrow;

    // Docking: a node's output over the free ports of a comparison, a logical and and a result.
    RURU_OBJECT* comparison = add(nullptr, {{"type", "Comparison Operator"}, {"left", "200"}, {"top", "0"}});
    RURU_OBJECT* logical = add(nullptr, {{"type", "Logical Operator"}, {"left", "200"}, {"top", "200"}});
    RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}, {"left", "200"}, {"top", "400"}});
    RURU_OBJECT* dragged = add(nullptr, {{"type", "Bus"}});
    for (RURU_OBJECT* o : condition()->m_objects)
        o->set_parent_view(RURU_OBJECT::normal_marker());
    // Places the dragged bus by its top left corner. Its output head lies 100 to the right and 10
    // below that, so the calls subtract 10 from the height of the port they aim at.
    auto place = [&](int x, int y) {
        dragged->m_property.set(RURU_INT_LEFT, x, RURU_NORMAL_COPY);
        dragged->m_property.set(RURU_INT_TOP, y, RURU_NORMAL_COPY);
    };
    // A two-input target docks at its upper or lower port, not at the middle.
    place(100, 35 - 10);
    // The operator does not compare for equality. It asks whether the output of the left object
    // lies on a free port of the right one, so the two sides cannot be swapped.
    EXPECT_TRUE(*dragged == *comparison);
    place(100, 65 - 10);
    EXPECT_TRUE(*dragged == *comparison);
    // This puts the head at (200, 50), the middle port, which a comparison does not offer.
    place(100, 50 - 10);
    EXPECT_FALSE(*dragged == *comparison);
    // The height is that of the upper port again, but the head is now at x = 400, far from the
    // ports at 200.
    place(300, 25);
    EXPECT_FALSE(*dragged == *comparison);
    // Any other target docks at its middle port.
    place(100, 250 - 10);
    EXPECT_TRUE(*dragged == *logical);
    // Height 235 is where the upper port of a two-input object would be, 35 below the top at 200.
    place(100, 235 - 10);
    EXPECT_FALSE(*dragged == *logical);
    // A full target, a hidden one and a result as the dragged object never dock.
    place(100, 410 - 10);
    EXPECT_TRUE(*dragged == *result);  // only the ports count here, not their kinds
    RURU_OBJECT* bit = add(nullptr, {{"type", "Node"}, {"name", "x"}, {"left", "100"}, {"top", "400"}});
    bit->set_parent_view(RURU_OBJECT::normal_marker());
    EXPECT_TRUE(*bit == *result);
    // Attached without placement, so the new input is wired as it comes and is not sorted by
    // height. It fills the one place the result has, and the port that took the node a moment ago
    // is no longer free.
    result->attach(node(nullptr, "y"), false);
    result->get_inputs().first()->set_parent_view(RURU_OBJECT::normal_marker());
    EXPECT_FALSE(*bit == *result);
    EXPECT_FALSE(*result == *logical);
}

TEST_F(ObjectTest, CounterWidths)
{
    // The width is the number of bits the largest value needs, and at least 1: 255 fits in 8 bits
    // and 256 needs 9. The last row is the largest 32-bit int, where counting from the value plus
    // one would overflow.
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
    // The list of the condition holds wired and unwired objects alike; only the unwired ones are
    // counted as its children.
    EXPECT_EQ(condition()->m_objects.size(), 5);
    EXPECT_EQ(condition()->get_child_count(), 1);
    EXPECT_EQ(condition()->get_child_object(0), result);
    RURU_OBJECT* loose = add(nullptr, {{"type", "Node"}, {"name", "c"}});
    EXPECT_EQ(condition()->get_child_count(), 2);
    EXPECT_EQ(condition()->get_child_object(1), loose);
    // An index past the last root gives null.
    EXPECT_EQ(condition()->get_child_object(2), nullptr);

    // The message is announced before the call that raises it.
    host_test::expect_internal_error("delete_child_object() should only be called on a RURU_SESSION_OBJECT");
    EXPECT_FALSE(condition()->delete_child_object(loose));
}

TEST_F(ConditionTest, EquationComesFromTheLastResultAndLeavesTheViewAlone)
{
    std::string text = "old";
    // Without any Result there is no equation. The old text is cleared as well, so a caller cannot
    // take it for the answer.
    EXPECT_FALSE(condition()->get_equation(&text, nullptr, trigger(), 1, false));
    EXPECT_EQ(text, "");
    RURU_OBJECT* first = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    node(first, "a");
    RURU_OBJECT* second = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    text = "old";
    EXPECT_FALSE(condition()->get_equation(&text, nullptr, trigger(), 1, false));  // the later has no input
    EXPECT_EQ(text, "");
    node(second, "b");
    // Each object keeps its own view, also one that has none.
    QList<RURU_OBJECT_WIDGET*> views;
    // Keeps the view of each object before the call, so that they can be compared one by one
    // afterwards.
    for (RURU_OBJECT* object : condition()->m_objects)
        views.append(object->m_parent);
    // One object gets a view of its own and the other three keep what they have, so putting back
    // one common value for all would be noticed.
    first->set_parent_view(RURU_OBJECT::normal_marker());
    views[0] = RURU_OBJECT::normal_marker();
    EXPECT_TRUE(condition()->get_equation(&text, nullptr, trigger(), 1, true));
    EXPECT_EQ(text, "'b'");
    for (int i = 0; i < condition()->m_objects.size(); ++i)
        EXPECT_EQ(condition()->m_objects[i]->m_parent, views[i]);
}

TEST_F(ConditionTest, DeepChainOfAndsOverComparisons)
{
    // and(and(...and('c',compare(...))...,compare(...)),compare(...)), 30 levels deep. Each level
    // sorts its inputs by their comparison forms, which hold every level below it: the forms are
    // made once per generation, so the text comes at once.
    constexpr int DEPTH = 30;
    RURU_OBJECT* parent = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
    for (int k = 1; k <= DEPTH; ++k) {
        RURU_OBJECT* gate = add(parent, {{"type", "Logical Operator"}, {"logical", "Logical And"}});
        RURU_OBJECT* comparison = add(gate, {{"type", "Comparison Operator"}, {"comparison", "Less Than"},
                                             {"configurable", "1"}});
        RURU_OBJECT* bus = add(comparison, {{"type", "Bus"}});
        node(bus, "a");
        node(bus, "b");
        // The temporary string lives until the whole call to add has ended, and the pair is used
        // within that call.
        add(comparison, {{"type", "Bus Value"}, {"bus_value", std::to_string(k % 4).c_str()}, {"configurable", "1"}});
        // Only the innermost gate gets this node. In every other gate the second input is the next
        // gate, added on the next pass.
        if (k == DEPTH)
            node(gate, "c");
        // The next gate is wired after the comparison, yet the expected text has it first: the
        // order comes from the sorting and not from the wiring.
        parent = gate;
    }
    std::string expected = "'c'";
    // Builds the text from the inside out. The first step is k = 30 with 30 % 4 = 2, which gives
    // and('c',compare(2,>,{'a','b'},cc,uc)), and each later step wraps the text so far.
    for (int k = DEPTH; k >= 1; --k) {
        const std::string comparison = "compare(" + std::to_string(k % 4) + ",>,{'a','b'},cc,uc)";
        expected = "and(" + expected + "," + comparison + ")";
    }
    std::string text;
    EXPECT_TRUE(condition()->get_equation(&text, nullptr, trigger(), 1, false));
    EXPECT_EQ(text, expected);
    // Asked again after an edit deep down, the text follows the edit.
    parent->get_inputs().last()->set_name("d");
    trigger()->insert("d", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    // A form kept from the first call would still contain 'c', so the edit has to make the forms
    // of the gates above it count as out of date.
    EXPECT_TRUE(condition()->get_equation(&text, nullptr, trigger(), 1, false));
    // The nodes of the buses are a and b, so 'c' with its quotes occurs just once in the text.
    const std::size_t at = expected.find("'c'");
    expected.replace(at, 3, "'d'");
    EXPECT_EQ(text, expected);
}

// One condition to build, and the equation text and error expected from it. The text is checked
// for faulty conditions as well, since an equation is written even when an error is found.
struct EquationCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // they need through the fixture and the Result.
    void (*build)(AdvancedFixture& f, RURU_OBJECT* result);
    int level;
    // Null where the text is too long to write out; EquationTexts then checks only how it begins.
    const char* text;
    // The number of the RURU_ERROR_TYPE expected; 0 means that the condition is valid.
    int error;
    const char* error_at;  // name of the object the error is found at
};

// Wires n0, n1 and so on into a new bus. The fixture taps n0 to n63, so a wider bus would bring in
// nodes that are not tapped.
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

// In a compare text the fourth field is cc for a constant comparison and vc for a variable one,
// and the fifth is sc for a signed comparison and uc otherwise. An object with a name of its own
// is written as 'name':(...), while a node is written as its quoted name only.
const EquationCase EQUATION_CASES[] = {
    {"inputs in canonical order, comparison mirrored",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The value is written first, so "bus less than 5" has to turn into "5 greater than bus":
         // Less Than appears as > in the text.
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
         // Wired as b and then a, but written as a and then b.
         RURU_OBJECT* a = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical And"}});
         add_to(f, a, {{"type", "Node"}, {"name", "b"}});
         add_to(f, a, {{"type", "Node"}, {"name", "a"}});
     },
     1, "and('a','b')", 0, nullptr},
    {"equal forms ordered by name",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Both constants have the form 1, so their names decide: z was wired first, and y is
         // written first.
         RURU_OBJECT* a = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical Or"}});
         add_to(f, a, {{"type", "Bit Value"}, {"name", "z"}, {"configurable", "1"}});
         add_to(f, a, {{"type", "Bit Value"}, {"name", "y"}, {"configurable", "1"}});
     },
     1, "or('y':(1),'z':(1))", 0, nullptr},
    {"variable values and comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Nothing here is marked constant, so the value is written as variable(7) and the
         // comparison as vc. Octal 7 is 7 in decimal too.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"comparison", "Inequality"}});
         bus_of(f, c, 3);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "7"}, {"display_format", "Octal"}});
     },
     1, "compare(variable(7),!=,{'n0','n1','n2'},vc,uc)", 0, nullptr},
    {"error in an input overwrites its parent's",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The Not has two inputs, and the first of them is a node that is given no name. The
         // error reported is the one found at that input, not one at the Not.
         RURU_OBJECT* n = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical Not"}, {"name", "not"}});
         add_to(f, n, {{"type", "Node"}});
         add_to(f, n, {{"type", "Node"}, {"name", "b"}});
     },
     1, "'not':(!)", 6, ""},
    {"bus from its last port",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // This bit order writes the bus from n2 down to n0. With no pattern given, each of the
         // three bits gets an X.
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}});
         bus_of(f, d, 3, {{"bit_order", "LSB to MSB"}});
     },
     1, "mbpm('XXX',{'n2','n1','n0'})", 0, nullptr},
    {"detector pattern too long",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Three pattern letters stand against two bits. The pattern is neither cut nor hidden in
         // the text, and the error is reported at the detector.
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}, {"pattern", "RXX"}, {"name", "d"}});
         add_to(f, d, {{"type", "Node"}, {"name", "a"}});
         add_to(f, d, {{"type", "Node"}, {"name", "b"}});
     },
     1, "'d':(mbpm('RXX',{'a','b'}))", 12, "d"},
    {"detector of a width it cannot tell",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // A variable value alone does not tell how many bits it has, so no pattern can be made to
         // fit: its field stays empty and the error lies at the detector.
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}, {"name", "d"}});
         add_to(f, d, {{"type", "Bus Value"}, {"bus_value", "1"}});
     },
     1, "'d':(mbpm(,{variable(0)}))", 2, "d"},
    {"node inherits its bus's delay",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The node n has no delay of its own and takes the 2 of its bus, written as @2. The node
         // m was given 0, and a value that was set counts even when it equals the default, so it
         // is written without a delay.
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}, {"reduction", "Reduction Xor"}});
         RURU_OBJECT* bus = add_to(f, x, {{"type", "Bus"}, {"data_delay", "2"}});
         add_to(f, bus, {{"type", "Node"}, {"name", "n"}});
         add_to(f, bus, {{"type", "Node"}, {"name", "m"}, {"data_delay", "0"}});
     },
     1, "(^{('n'@2),'m'})", 0, nullptr},
    {"bus data delay over an operator",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // A delay set on a bus is handed down to its nodes, but the input here is an operator.
         // The error is reported at that operator and not at the bus.
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}});
         RURU_OBJECT* bus = add_to(f, x, {{"type", "Bus"}, {"data_delay", "1"}});
         RURU_OBJECT* n = add_to(f, bus, {{"type", "Logical Operator"}, {"logical", "Logical Not"}, {"name", "inv"}});
         add_to(f, n, {{"type", "Node"}, {"name", "a"}});
     },
     1, "(|{'inv':(!'a')})", 19, "inv"},
    {"hexadecimal constant",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // FF is 255, and the eight bits of the bus can hold it. With no kind of comparison given,
         // equality is used.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 8);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FF"}, {"display_format", "Hexadecimal"}, {"configurable", "1"}});
     },
     1, "compare(255,==,{'n0','n1','n2','n3','n4','n5','n6','n7'},cc,uc)", 0, nullptr},
    {"hexadecimal constant under a signed comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The same digits as in the case before. Under a signed comparison the top one of the
         // eight bits is the sign, so FF becomes 255 - 256 = -1.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"},
                                        {"signed_comparison", "Signed Comparison"}});
         bus_of(f, c, 8);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FF"}, {"display_format", "Hexadecimal"}, {"configurable", "1"}});
     },
     1, "compare(-1,==,{'n0','n1','n2','n3','n4','n5','n6','n7'},cc,sc)", 0, nullptr},
    {"constant wider than its bus",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // FF needs eight bits and the bus has four. The value is written as 0, and the error lies
         // at the value and not at the comparison.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 4);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FF"}, {"display_format", "Hexadecimal"},
                       {"configurable", "1"}, {"name", "v"}});
     },
     1, "compare('v':(0),==,{'n0','n1','n2','n3'},cc,uc)", 8, "v"},
    {"negative constant under an unsigned comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // An unsigned comparison cannot hold -3, so 0 is written and the value reports the error.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 4);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "-3"}, {"configurable", "1"}, {"name", "v"}});
     },
     1, "compare('v':(0),==,{'n0','n1','n2','n3'},cc,uc)", 17, "v"},
    {"negative constant under a signed comparison",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Four signed bits reach from -8 to 7, so -3 is kept as it is. The comparison is turned
         // round as in the first case.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"},
                                        {"signed_comparison", "Signed Comparison"}, {"comparison", "Less Than"}});
         bus_of(f, c, 4);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "-3"}, {"configurable", "1"}});
     },
     1, "compare(-3,>,{'n0','n1','n2','n3'},cc,sc)", 0, nullptr},
    {"mnemonic symbol read as its bit pattern",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The symbol stands for the bits 110, which read as a binary number make 6.
         SDR_DATA_MNEMONICS_TABLE* table = f.mnemonics()->create_table("st", 3);
         table->add_entry("BUSY", "110");
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 3);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "BUSY"}, {"mnemonic_table", "st"},
                       {"display_format", "Binary"}, {"configurable", "1"}});
     },
     1, "compare(6,==,{'n0','n1','n2'},cc,uc)", 0, nullptr},
    {"mnemonic value read in the object's radix",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The digits of the entry are read in the display format of the value and not as bits:
         // 011 in octal is 1 * 8 + 1 = 9. That needs four bits, and the bus has five.
         SDR_DATA_MNEMONICS_TABLE* table = f.mnemonics()->create_table("st", 3);
         table->add_entry("LOW", "011");
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 5);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "LOW"}, {"mnemonic_table", "st"},
                       {"display_format", "Octal"}, {"configurable", "1"}});
     },
     1, "compare(9,==,{'n0','n1','n2','n3','n4'},cc,uc)", 0, nullptr},
    {"forty-bit hexadecimal constant",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // 80000000FF is 2 to the power 39 plus 255, which is 549755813888 + 255 = 549755814143.
         // It does not fit in 32 bits, and its top bit is the highest of the forty.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 40);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "80000000FF"}, {"display_format", "Hexadecimal"},
                       {"configurable", "1"}});
     },
     1, "compare(549755814143,==,{'n0','n1','n2','n3','n4','n5','n6','n7','n8','n9','n10','n11','n12','n13',"
        "'n14','n15','n16','n17','n18','n19','n20','n21','n22','n23','n24','n25','n26','n27','n28','n29','n30',"
        "'n31','n32','n33','n34','n35','n36','n37','n38','n39'},cc,uc)",
     0, nullptr},
    {"sixty-four bits of ones",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Sixteen F digits fill 64 bits and give 18446744073709551615, the largest unsigned
         // 64-bit number. No error is expected, so the text has to begin with this value in full.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         RURU_OBJECT* x = add_to(f, c, {{"type", "Bitwise Operator"}, {"bitwise", "Bitwise Complement"}});
         bus_of(f, x, 64);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "FFFFFFFFFFFFFFFF"}, {"display_format", "Hexadecimal"},
                       {"configurable", "1"}, {"name", "v"}});
     },
     1, nullptr, 0, nullptr},
    {"more than sixty-four bits",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // One digit more than the case before makes the value 65 bits long. It cannot be read at
         // all, so 0 is written and the error is 17 and not the 8 of a value too wide for its bus.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         RURU_OBJECT* x = add_to(f, c, {{"type", "Bitwise Operator"}, {"bitwise", "Bitwise Complement"}});
         bus_of(f, x, 64);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "1FFFFFFFFFFFFFFFF"}, {"display_format", "Hexadecimal"},
                       {"configurable", "1"}, {"name", "v"}});
     },
     1, nullptr, 17, "v"},
    {"unknown mnemonic table",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // No table called "none" has been created, so the symbol has no value: 0 is written and
         // the error lies at the value.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Comparison Operator"}, {"configurable", "1"}});
         bus_of(f, c, 3);
         add_to(f, c, {{"type", "Bus Value"}, {"bus_value", "BUSY"}, {"mnemonic_table", "none"},
                       {"configurable", "1"}, {"name", "v"}});
     },
     1, "compare('v':(0),==,{'n0','n1','n2'},cc,uc)", 17, "v"},
    {"node not tapped for triggering",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The name "untapped" is not among those that tap_nodes inserts. It is still written into
         // the text; the error tells that it cannot be used.
         RURU_OBJECT* a = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical Or"}});
         add_to(f, a, {{"type", "Node"}, {"name", "a"}});
         add_to(f, a, {{"type", "Node"}, {"name", "untapped"}});
     },
     1, "or('a','untapped')", 9, "untapped"},
    {"node captured as data only",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The node is in the list of the trigger, but its capture type is changed to data only,
         // so for a condition it counts like one that is not tapped.
         const int row = f.trigger()->insert("data_only", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
         f.trigger()->set_capture_type(row, SDR_CAPTURE_DATA);
         add_to(f, r, {{"type", "Node"}, {"name", "data_only"}});
     },
     1, "'data_only'", 9, "data_only"},
    {"node marked invalid",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Present in the list but marked invalid, which gives the same error as a node that is
         // missing.
         const int row = f.trigger()->insert("gone", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
         f.trigger()->set_node_invalid(row, true);
         add_to(f, r, {{"type", "Node"}, {"name", "gone"}});
     },
     1, "'gone'", 9, "gone"},
    {"node named as a group",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The two bits are inserted one after the other so that they can be grouped as rows first
         // and first + 1. The group name "g" cannot be used as a node and gives the error, while
         // the member g[0] causes none.
         const int first = f.trigger()->insert("g[1]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
         f.trigger()->insert("g[0]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
         f.trigger()->group_node(first, first + 1, 0);
         f.trigger()->set_group_node_name(first, "g");
         RURU_OBJECT* o = add_to(f, r, {{"type", "Logical Operator"}, {"logical", "Logical And"}});
         add_to(f, o, {{"type", "Node"}, {"name", "g"}});
         add_to(f, o, {{"type", "Node"}, {"name", "g[0]"}});
     },
     1, "and('g','g[0]')", 9, "g"},
    {"counter in the first level",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Shows the defaults of a counter: 8 bits for the default maximum of 255, a count of 1, E
         // for counting events and 1 for hold.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Counter Operator"}});
         add_to(f, c, {{"type", "Node"}, {"name", "a"}});
     },
     1, "ec(8,1,E,1,'a')", 0, nullptr},
    {"counter in a later level",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The count of 300 is cut to the maximum of 255. State is written as S and the hold that
         // is switched off as 0. The equation is asked for as level 2 here.
         RURU_OBJECT* c = add_to(f, r, {{"type", "Counter Operator"}, {"counter_value", "300"}, {"name", "cnt"},
                                        {"counter_type", "State"}, {"counter_hold", "No"}});
         add_to(f, c, {{"type", "Node"}, {"name", "a"}});
     },
     2, "'cnt':(ec(8,255,S,0,'a'))", 13, "cnt"},
    {"shift of one bit",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // The distance of 5 is cut to 1, the width of the bus, and shifting a single bit is
         // reported as an error at the shift.
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}});
         RURU_OBJECT* s = add_to(f, x, {{"type", "Shift Operator"}, {"shift_distance", "5"}, {"name", "s"}});
         bus_of(f, s, 1);
     },
     1, "(|'s':(shift(Logical,Left,1,{'n0'})))", 18, "s"},
    {"shift distance cut to the width",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // Again 5 is cut to the width, here 3. With more than one bit this is no error, and the
         // text shows the distance after the cut.
         RURU_OBJECT* x = add_to(f, r, {{"type", "Reduction Operator"}, {"reduction", "Reduction And"}});
         RURU_OBJECT* s = add_to(f, x, {{"type", "Shift Operator"}, {"shift_distance", "5"},
                                        {"shift_direction", "Right"}, {"shift_type", "Rotate"}});
         bus_of(f, s, 3);
     },
     1, "(&shift(Rotate,Right,3,{'n0','n1','n2'}))", 0, nullptr},
    {"escaped names and a pipeline",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // In the equation a quote and a backslash in a name each get a backslash before them; the
         // C++ text doubles those backslashes once more. A pipeline of 3 puts the detector in
         // brackets and adds #3.
         RURU_OBJECT* d = add_to(f, r, {{"type", "Edge & Level Detector"}, {"pipeline_length", "3"}, {"pattern", "E"}});
         add_to(f, d, {{"type", "Node"}, {"name", "a'b\\c"}});
     },
     1, "(mbpm('E',{'a\\'b\\\\c'}))#3", 0, nullptr},
    {"constant unsigned true writes its bit",
     [](AdvancedFixture& f, RURU_OBJECT* r) {
         // A constant comparison that is true needs no inputs, so the two buses and the pipeline
         // leave no trace and only 1 is written.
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
        // The new setup begins without the nodes the fixture tapped in SetUp, so they have to be
        // inserted again for each case.
        tap_nodes();
        RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
        c.build(*this, result);
        std::string text;
        const bool valid = condition()->get_equation(&text, mnemonics(), trigger(), c.level, false);
        // Searching backwards from position 0 can match only at the start, so comparing the result
        // with 0 asks whether the text begins this way.
        if (c.text != nullptr)
            EXPECT_EQ(text, c.text);
        else if (c.error == 0)
            EXPECT_EQ(text.rfind("compare('v':(18446744073709551615),==,~{", 0), 0u) << text;
        else
            EXPECT_EQ(text.rfind("compare('v':(0),==,~{", 0), 0u) << text;
        // This call answers only with yes or no, so the kind of error and its place are taken from
        // the Result below.
        EXPECT_EQ(valid, c.error == 0);
        // The objects have no canvas: read them as a normal trigger's, as the host does.
        for (RURU_OBJECT* object : condition()->m_objects)
            object->set_parent_view(RURU_OBJECT::normal_marker());
        RURU_OBJECT::RURU_ERROR_TYPE error = RURU_OBJECT::RURU_NO_ERROR;
        RURU_OBJECT* at = nullptr;
        QString again;
        // Asks the Result directly. It has to give the same text as the condition did, and in
        // addition the error and the object where it was found.
        result->get_equation(&again, mnemonics(), trigger(), &error, &at, c.level, false);
        EXPECT_EQ(again.toStdString(), text);
        EXPECT_EQ(int(error), c.error);
        if (c.error_at != nullptr) {
            // Stops here when no object was reported, because the next line reads its name.
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->get_name(), QString::fromUtf8(c.error_at));
        }
        // The objects of this case belong to the setup being closed, so result and at must not be
        // used after this.
        manager()->close_document();
    }
}

}  // namespace
