// Conditions rebuilt from an expression the host has parsed: the objects each node becomes,
// and the text the rebuilt diagram gives back.

#include "advanced_fixture.h"

#include "sci_advanced_trigger.h"

namespace {

// The tests go from text or a hand-built factory tree to objects with rebuild(), and back to text
// with text_of(). Equal texts show that nothing the expression carries was lost; the checks on
// single objects cover what the text does not show.
class RebuildTest : public AdvancedFixture {
public:
    // A new root of the first condition, rebuilt from the factory's tree.
    RURU_OBJECT* rebuild(SCI_ADVANCED_TRIGGER_FACTORY* factory)
    {
        // generate_tree() fills an existing object, which becomes the result of the rebuilt
        // diagram, so the root has to be created in the condition first.
        auto* root = static_cast<RURU_OBJECT*>(
            condition()->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION));
        root->generate_tree(factory);
        // Read the settings as a normal trigger's.
        for (RURU_OBJECT* object : condition()->m_objects)
            object->set_parent_view(RURU_OBJECT::normal_marker());
        return root;
    }
    // The factory ends with this call, so whatever the tests read afterwards has to live in the
    // rebuilt objects. The parse check is an EXPECT because a fatal assertion cannot be used in a
    // function that returns a value.
    RURU_OBJECT* rebuild(const std::string& text)
    {
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        EXPECT_TRUE(factory.parse(text.c_str())) << factory.get_error();
        return rebuild(&factory);
    }
    // The return value of get_equation() is not looked at; a failure shows up as a text that
    // differs. The view is set back to normal afterwards so that later property checks read the
    // normal copies.
    std::string text_of()
    {
        std::string text;
        condition()->get_equation(&text, mnemonics(), nullptr, 1, false);
        for (RURU_OBJECT* object : condition()->m_objects)
            object->set_parent_view(RURU_OBJECT::normal_marker());
        return text;
    }
    // value() gives null for an index past the end, so chained calls need each input on the way to
    // exist.
    static RURU_OBJECT* input(RURU_OBJECT* object, int i) { return object->get_inputs().value(i); }
    static QString int_text(RURU_OBJECT* object, RURU_INT_PROPERTY id)
    {
        QString text;
        object->m_property.get_setting_text(id, &text, RURU_NORMAL_COPY);
        return text;
    }
};

TEST_F(RebuildTest, WorkedExampleComesBackAsItsDiagram)
{
    const std::string text = "and('a',compare(5,>,{'b','c','d'},cc,uc))";
    RURU_OBJECT* result = rebuild(text);
    // The result, the and, node a, the comparison, the value, the bus and its three nodes.
    EXPECT_EQ(condition()->m_objects.size(), 9);
    for (RURU_OBJECT* object : condition()->m_objects) {
        // An expression carries no positions, so the rebuilt objects all sit at the origin and
        // none is selected.
        EXPECT_EQ(*object->get_top_left(), QPoint(0, 0));
        EXPECT_EQ(object->m_property[RURU_INT_SELECTED], 0);
    }
    EXPECT_EQ(result->get_display_type(), RURU_OBJECT::RURU_DISPLAY_RESULT);
    EXPECT_EQ(result->m_property[RURU_INT_EXPANDED], 1);
    RURU_OBJECT* logical = input(result, 0);
    EXPECT_EQ(int(logical->get_display_type()), 49);  // Logical And
    EXPECT_EQ(input(logical, 0)->get_type(), RURU_OBJECT::RURU_NODE_OBJECT);
    EXPECT_EQ(input(logical, 0)->get_name(), "a");
    RURU_OBJECT* comparison = input(logical, 1);
    EXPECT_EQ(int(comparison->get_display_type()), 17);  // Constant Unsigned Greater Than
    // Inputs keep the written order: the constant stands first in the text, so it is input 0 and
    // the bus is input 1.
    RURU_OBJECT* value = input(comparison, 0);
    EXPECT_EQ(int(value->get_display_type()), 10);  // Constant Bus Value
    EXPECT_EQ(value->m_property[RURU_STRING_BUS_VALUE], "5");
    EXPECT_EQ(int_text(value, RURU_INT_DISPLAY_FORMAT), "Decimal");
    RURU_OBJECT* bus = input(comparison, 1);
    EXPECT_EQ(bus->get_type(), RURU_OBJECT::RURU_BUS_OBJECT);
    EXPECT_EQ(bus->m_property[RURU_INT_EXPANDED], 0);
    // The inputs are dereferenced right after this, so a wrong count has to end the test.
    ASSERT_EQ(bus->get_child_count(), 3);
    EXPECT_EQ(input(bus, 0)->get_name(), "b");
    EXPECT_EQ(input(bus, 2)->get_name(), "d");
    EXPECT_EQ(text_of(), text);
}

TEST_F(RebuildTest, TextsComeBackUnchanged)
{
    // The list covers names, delays, pipelines, both signs and both operand kinds. The counter of
    // 31 bits with 2147483647 is the largest count that width holds, 2^31 - 1. The last text has
    // an escaped apostrophe, an escaped backslash and a two-byte UTF-8 character inside one name.
    const char* texts[] = {
        "('a'@3)",
        "('det':(mbpm('RX',{'a','b'})))#2",
        "mbpm('XX',{'a',1})",
        "mbpm('XXX','b':({'a',{('b'@2),'c'}}))",
        "'d':(mbpm('X',{variable(0)}))",
        "or('y':(1),'z':(variable(1)))",
        "xor(!'a',('b'@1))",
        "compare(variable(5),!=,{'a','b','c'},vc,uc)",
        "compare(-3,>,{'a','b','c'},cc,sc)",
        "compare({'a','b'},TRUE,{'c','d'},vc,sc)",
        "compare({'a','b'},1,{'c','d'},cc,sc)",
        "(compare(2,<=,{'a','b'},cc,uc))#4",
        "(^{'a','b'})",
        "'r':(&~{'a','b'})",
        "compare(('a'&'b'),==,1,cc,uc)",
        "compare('m':({'a','b'}&{'c','d'}),==,1,cc,uc)",
        "(|shift(Arithmetic,Right,2,{'a','b','c'}))",
        "'s':(|shift(Rotate,Left,1,{'a','b'}))",
        "ec(4,3,E,0,'a')",
        "'cnt':(ec(31,2147483647,C,1,and('a','b')))",
        "ec(1,1,S,1,1)",
        "1",
        "imbpm()",
        "and('it\\'s \\\\ \xC3\xA9',imbpm())",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Each text gets a document of its own, so objects of the previous one cannot leak into
        // the next equation.
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_advanced_trigger(0, true);
        rebuild(text);
        EXPECT_EQ(text_of(), text);
        manager()->close_document();
    }
}

TEST_F(RebuildTest, MirroredComparisonsStayMirrored)
{
    // A comparison wired bus first is written mirrored; the rebuild keeps the written order and
    // the mirrored operator, so the text stays.
    const struct {
        // The setting of the original object, which has the bus as its first input.
        const char* comparison;
        // The operator once the value stands in front: bus < 1 is written as 1 > bus. Equality is
        // its own mirror image.
        const char* written;
        // It follows the written operator, not the original setting: "Less Than" is written > and
        // comes back as 5, while "Greater Than" is written < and comes back as 0.
        int rebuilt;  // comparison of the rebuilt object
    } cases[] = {
        {"Less Than", ">", 5},
        {"Greater Than", "<", 0},
        {"Less Than or Equal To", ">=", 4},
        {"Greater Than or Equal To", "<=", 1},
        {"Equality", "==", 2},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"cc,uc", "cc,sc", "vc,uc", "vc,sc"}) {
            SCOPED_TRACE(std::string(c.comparison) + " " + mode);
            ASSERT_TRUE(manager()->new_document(nullptr));
            manager()->set_advanced_trigger(0, true);
            // In a mode such as "cc,uc" the first character tells a constant comparison from a
            // variable one, and the fourth, after the comma, an unsigned from a signed one.
            const bool constant = mode[0] == 'c';
            const bool is_signed = mode[3] == 's';
            RURU_OBJECT* result = add(nullptr, {{"type", "Advanced Trigger Level Result"}});
            RURU_OBJECT* comparison = add(result, {{"type", "Comparison Operator"}, {"comparison", c.comparison}});
            comparison->m_property.set(RURU_INT_CONFIGURABLE, constant ? 1 : 0, RURU_NORMAL_COPY);
            comparison->m_property.set(RURU_INT_SIGNED_COMPARISON, is_signed ? 1 : 0, RURU_NORMAL_COPY);
            // The bus is added before the value, which makes it the first input and causes the
            // mirrored text.
            RURU_OBJECT* bus = add(comparison, {{"type", "Bus"}});
            node(bus, "a");
            node(bus, "b");
            add(comparison, {{"type", "Bus Value"}, {"bus_value", "1"}, {"configurable", "1"}});
            const std::string written = text_of();
            EXPECT_EQ(written, std::string("compare(1,") + c.written + ",{'a','b'}," + mode + ")");
            // The same text rebuilt in a second condition.
            qDeleteAll(condition()->m_objects);
            // qDeleteAll() frees the objects but does not empty the list, and rebuild() walks
            // m_objects, so the freed pointers must go first.
            condition()->m_objects.clear();
            RURU_OBJECT* root = rebuild(written);
            EXPECT_EQ(input(root, 0)->m_property[RURU_INT_COMPARISON], c.rebuilt);
            EXPECT_EQ(text_of(), written);
            manager()->close_document();
        }
    }
}

TEST_F(RebuildTest, ConcatenationInputsComeBackInTheirBusOrder)
{
    // The host lists a concatenation's inputs last element first.
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    // The tree is connected by hand instead of parsed, so the order of the inputs is set here and
    // not by the parser.
    auto* output = factory.create<SCI_ADVANCED_TRIGGER_OUTPUT>();
    auto* reduction = factory.create<SCI_ADVANCED_TRIGGER_UNARY>(int(SCI_LTYPE_OR));
    auto* bus = factory.create<SCI_ADVANCED_TRIGGER_CONCATENATE>();
    bus->set_name("abc");
    for (const char* name : {"A", "B", "C"})
        bus->connect_input(factory.create<SCI_ADVANCED_TRIGGER_INPUT_WIRE>(name));
    reduction->connect_input(bus);
    output->connect_input(reduction);
    RURU_OBJECT* root = rebuild(&factory);
    RURU_OBJECT* rebuilt = input(input(root, 0), 0);
    EXPECT_EQ(rebuilt->get_type(), RURU_OBJECT::RURU_BUS_OBJECT);
    EXPECT_EQ(rebuilt->m_property[RURU_INT_EXPANDED], 0);
    EXPECT_EQ(rebuilt->get_bus_name(), "abc");
    // A, B and C were connected in that order, so the bus has to show C, B, A.
    ASSERT_EQ(rebuilt->get_child_count(), 3);
    EXPECT_EQ(input(rebuilt, 0)->get_name(), "C");
    EXPECT_EQ(input(rebuilt, 1)->get_name(), "B");
    EXPECT_EQ(input(rebuilt, 2)->get_name(), "A");
    EXPECT_EQ(text_of(), "(|'abc':({'C','B','A'}))");
}

TEST_F(RebuildTest, CountersValuesAndDelaysTakeTheirSettings)
{
    // The and has four inputs: a counter, a two-bit comparison, a bare 1 and a comparison with 64
    // nodes, n0 to n63, wide enough for a constant that uses all 64 bits.
    RURU_OBJECT* root = rebuild("and(ec(4,3,E,0,'a'),compare(3,==,{'b','c'},cc,uc),1,compare(18446744073709551615,!=,{"
                                + std::string("'n0','n1','n2','n3','n4','n5','n6','n7','n8','n9','n10','n11','n12',"
                                              "'n13','n14','n15','n16','n17','n18','n19','n20','n21','n22','n23',"
                                              "'n24','n25','n26','n27','n28','n29','n30','n31','n32','n33','n34',"
                                              "'n35','n36','n37','n38','n39','n40','n41','n42','n43','n44','n45',"
                                              "'n46','n47','n48','n49','n50','n51','n52','n53','n54','n55','n56',"
                                              "'n57','n58','n59','n60','n61','n62','n63'},cc,uc))"));
    RURU_OBJECT* logical = input(root, 0);
    RURU_OBJECT* counter = input(logical, 0);
    // The object stores the highest count and not the width: 4 bits give 2^4 - 1 = 15, and
    // get_counter_width() turns 15 back into "4".
    EXPECT_EQ(counter->m_property[RURU_INT_MAX_COUNTER_VALUE], 15);
    EXPECT_EQ(counter->m_property[RURU_INT_COUNTER_VALUE], 3);
    EXPECT_EQ(int_text(counter, RURU_INT_COUNTER_HOLD), "No");
    EXPECT_EQ(int(counter->get_display_type()), 65);  // Dynamic Event Counter
    EXPECT_EQ(counter->get_counter_width(), "4");
    // A two-bit 3 under a comparison is a bus value; a one-bit 1 under an and is a bit value.
    EXPECT_EQ(input(input(logical, 1), 0)->get_type(), RURU_OBJECT::RURU_BUS_VALUE_OBJECT);
    EXPECT_EQ(input(input(logical, 1), 0)->m_property[RURU_STRING_BUS_VALUE], "3");
    RURU_OBJECT* bit = input(logical, 2);
    EXPECT_EQ(int(bit->get_display_type()), 6);  // Constant High
    // A constant of 2^64 - 1 under an unsigned comparison stays unsigned.
    EXPECT_EQ(input(input(logical, 3), 0)->m_property[RURU_STRING_BUS_VALUE], "18446744073709551615");
    // Only the start of the comparison is searched for. Read as a signed 64-bit number, the
    // constant would come out as -1.
    EXPECT_NE(text_of().find("compare(18446744073709551615,!=,{'n0',"), std::string::npos);
}

TEST_F(RebuildTest, WhatHasNoMappingIsReportedAndKeepsItsDefault)
{
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    auto* output = factory.create<SCI_ADVANCED_TRIGGER_OUTPUT>();
    // The numbers 99, 42, 7 and 5 in these nodes match no known operation or mode, and the counter
    // width of 40 lies outside 1 to 31.
    auto* logical = factory.create<SCI_ADVANCED_TRIGGER_LOGICAL>(99);
    auto* compare = factory.create<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT>(42, false);
    auto* shift = factory.create<SCI_ADVANCED_TRIGGER_SHIFT>(7, false, 1);
    auto* counter = factory.create<SCI_ADVANCED_TRIGGER_EVENT_COUNTER>(5, true, 40, 3);
    output->connect_input(logical);
    logical->connect_input(compare);
    logical->connect_input(counter);
    compare->connect_input(shift);
    shift->connect_input(factory.create<SCI_ADVANCED_TRIGGER_INPUT_WIRE>("a"));
    counter->connect_input(factory.create<SCI_ADVANCED_TRIGGER_INPUT_WIRE>("b"));
    // The expected errors are announced before the rebuild raises them, in the order in which a
    // depth-first walk reaches the nodes.
    host_test::expect_internal_error("node->get_operation() == SCI_LTYPE_AND");
    host_test::expect_internal_error("node->get_operation() == SCI_CTYPE_EQUAL_TO");
    host_test::expect_internal_error("node->get_operation() == SCI_STYPE_LOGICAL");
    host_test::expect_internal_error("node->get_mode() == SCI_ETYPE_CONTINUOUS");
    host_test::expect_internal_error("node->get_counter_width() >= 1 && node->get_counter_width() <= 31");
    RURU_OBJECT* root = rebuild(&factory);
    RURU_OBJECT* l = input(root, 0);
    EXPECT_EQ(l->m_property[RURU_INT_LOGICAL], 1);
    EXPECT_EQ(input(l, 0)->m_property[RURU_INT_COMPARISON], 2);
    EXPECT_EQ(input(input(l, 0), 0)->m_property[RURU_INT_SHIFT_TYPE], 0);
    EXPECT_EQ(input(l, 1)->m_property[RURU_INT_COUNTER_TYPE], 1);
    // The default maximum, 255, is that of an 8-bit counter, since 2^8 - 1 = 255.
    EXPECT_EQ(input(l, 1)->m_property[RURU_INT_MAX_COUNTER_VALUE], 255);
    // The result, the and, the comparison, the shift, the counter and the two nodes: an unknown
    // operation does not cost the object or what is wired to it.
    EXPECT_EQ(condition()->m_objects.size(), 7);

    host_test::expect_internal_error("factory != NULL");
    RURU_ADVANCED_TRIGGER_TREE_GENERATOR generator;
    // Without a factory the generator reports the error and returns false.
    EXPECT_FALSE(generator.create_advanced_trigger_tree(nullptr, root));
    host_test::expect_internal_error("Invalid visiting object");
    // The cast only picks the visit() overload for a node kind that does not belong in a
    // condition; the call has to report it without reading the null node.
    generator.visit(static_cast<SCI_FLOW_CONTROL_STATE_MACHINE*>(nullptr));
}

TEST_F(RebuildTest, RebuiltRootForgetsWhatItHeld)
{
    // The root is given a selection, a position and the type of a node, so each of these must be
    // overwritten by generate_tree() for the checks to hold.
    auto* root = static_cast<RURU_OBJECT*>(condition()->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION));
    root->set_attribute("selected", "1");
    root->set_attribute("left", "50");
    root->set_attribute("type", "Node");
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(factory.parse("('a'@2)"));
    // Called directly because rebuild() would create a new root, which would hold none of these
    // old settings.
    root->generate_tree(&factory);
    root->set_parent_view(RURU_OBJECT::normal_marker());
    EXPECT_EQ(root->get_type(), RURU_OBJECT::RURU_RESULT);
    EXPECT_EQ(root->m_property[RURU_INT_SELECTED], 0);
    EXPECT_EQ(root->m_property[RURU_INT_LEFT], 0);
    // The delay belongs to the node itself, so the node is the result's direct input.
    EXPECT_EQ(input(root, 0)->get_data_delay(false), "2");
}

}  // namespace
