// Texts of logic objects for people: symbols, short names, the two-layer display equation
// and tooltips by cursor.

#include "advanced_fixture.h"
#include "ruru_object_widget.h"

#include <QCursor>

#include <memory>
#include <string>

namespace {

// Checks the texts built from an object's attributes and inputs: short names, the symbol drawn on
// the object, the equation of a whole tree, and the tooltip. make() and its shorthands leaf() and
// gate() build the trees, and equation() asks for one of two layers, true for the selected parts
// and false for the rest. With nothing selected the false layer holds the complete text, so tests
// that ignore selection use that default. Expanded or collapsed state matters throughout, because
// a collapsed input appears in an equation as its symbol instead of its own inputs.
class TextTest : public AdvancedFixture {
protected:
    // A new expanded object outside any canvas.
    RURU_OBJECT* make(RURU_OBJECT* parent, PAIRS pairs)
    {
        // Comes before the pairs so that they can collapse the object again.
        RURU_OBJECT* object = add(parent, {{"expanded", "1"}});
        for (const auto& pair : pairs)
            object->set_attribute(pair.first, pair.second);
        object->set_parent_view(RURU_OBJECT::normal_marker());
        return object;
    }
    RURU_OBJECT* leaf(RURU_OBJECT* parent, const char* name) { return make(parent, {{"type", "Node"}, {"name", name}}); }
    RURU_OBJECT* gate(RURU_OBJECT* parent, const char* logical) { return make(parent, {{"type", "Logical Operator"}, {"logical", logical}}); }
    static std::string equation(RURU_OBJECT* object, bool layer = false) { return object->get_equation(layer, 0).toStdString(); }
    // Writes the property directly and so affects this object alone; its inputs keep their own
    // state, which the layer tests rely on.
    static void select(RURU_OBJECT* object) { object->m_property.set(RURU_INT_SELECTED, 1, RURU_NORMAL_COPY); }
};

// A short name is the part after the last separator. The flag asks for leading dots, which appear
// only if something was actually cut off.
TEST_F(TextTest, ShortNames)
{
    RURU_OBJECT* n = make(nullptr, {{"type", "Node"}, {"name", "top|sub|n"}, {"alias", "x|y"}});
    // A Node uses its name here even though it has an alias, unlike its symbol, where the alias
    // comes first.
    EXPECT_EQ(n->get_short_name(false), QStringLiteral("n"));
    EXPECT_EQ(n->get_short_name(true), QStringLiteral("...n"));
    // A Bus is named by its alias; its bus name has a short form of its own.
    RURU_OBJECT* bus = make(nullptr, {{"type", "Bus"}, {"name", "p|q"}, {"alias", "x|y"}, {"bus_name", "top|data"}});
    EXPECT_EQ(bus->get_short_name(true), QStringLiteral("...y"));
    EXPECT_EQ(bus->get_short_bus_name(false), QStringLiteral("data"));
    EXPECT_EQ(bus->get_short_bus_name(true), QStringLiteral("...data"));
    // Without a separator the name comes whole, without dots.
    RURU_OBJECT* plain = make(nullptr, {{"type", "Node"}, {"name", "a"}});
    EXPECT_EQ(plain->get_short_name(true), QStringLiteral("a"));
    EXPECT_EQ(plain->get_short_bus_name(true), QString());
    // With the separator at the very end nothing remains after it, so only the dots are left.
    RURU_OBJECT* trailing = make(nullptr, {{"type", "Node"}, {"name", "top|"}});
    EXPECT_EQ(trailing->get_short_name(true), QStringLiteral("..."));
}

TEST_F(TextTest, Symbols)
{
    struct Case {
        PAIRS pairs;
        const char* symbol;
    };
    // A name is looked for in a fixed order: alias, then bus name for a Bus, then the short name,
    // and at last a word for the type. Suffixes follow: @ for a data delay, left out when it is 0,
    // # for a pipeline length, and h for a hexadecimal value.
    const Case cases[] = {
        {{{"type", "Node"}, {"name", "top|sub|n"}}, "n"},
        {{{"type", "Node"}, {"name", "top|n"}, {"alias", "al"}}, "al"},
        {{{"type", "Node"}}, "Node"},
        {{{"type", "Node"}, {"name", "a"}, {"data_delay", "2"}}, "a@2"},
        {{{"type", "Node"}, {"name", "a"}, {"data_delay", "0"}}, "a"},
        {{{"type", "Bus"}, {"bus_name", "top|data"}, {"name", "b"}}, "data"},
        {{{"type", "Bus"}, {"bus_name", "data"}, {"alias", "D"}, {"data_delay", "1"}}, "D@1"},
        {{{"type", "Bus"}}, "Bus"},
        {{{"type", "Advanced Trigger Level Result"}}, "Result"},
        {{{"type", "Advanced Trigger Level Result"}, {"alias", "R"}}, "R"},
        {{{"type", "Bit Value"}}, "True"},
        {{{"type", "Bit Value"}, {"bit_value", "False"}}, "False"},
        {{{"type", "Bus Value"}}, "Variable"},
        {{{"type", "Bus Value"}, {"bus_value", "1F"}, {"display_format", "Hexadecimal"}}, "1Fh"},
        {{{"type", "Bus Value"}, {"bus_value", "12"}}, "12"},
        // Operators show their kind even with an alias while expanded; collapsed, the alias.
        {{{"type", "Logical Operator"}, {"alias", "gate"}}, "&&"},
        {{{"type", "Logical Operator"}, {"alias", "gate"}, {"expanded", "0"}}, "gate"},
        {{{"type", "Node"}, {"alias", "al"}, {"expanded", "0"}, {"data_delay", "3"}}, "al@3"},
        {{{"type", "Comparison Operator"}, {"comparison", "Less Than"}}, "<"},
        {{{"type", "Comparison Operator"}, {"comparison", "Less Than"}, {"pipeline_length", "2"}}, "<#2"},
        {{{"type", "Edge & Level Detector"}}, "ELD"},
        {{{"type", "Edge & Level Detector"}, {"pipeline_length", "1"}}, "ELD#1"},
        {{{"type", "Counter Operator"}}, "Counter"},
        {{{"type", "Shift Operator"}, {"shift_direction", "Right"}}, ">>"},
        {{{"type", "Reduction Operator"}, {"reduction", "Reduction Xor"}}, "^"},
        {{{"type", "Bitwise Operator"}, {"bitwise", "Bitwise Complement"}}, "~"},
    };
    for (const Case& c : cases) {
        RURU_OBJECT* object = make(nullptr, c.pairs);
        EXPECT_EQ(object->get_symbol().toStdString(), c.symbol);
    }
}

TEST_F(TextTest, DisplayEquations)
{
    // Comparisons show their inputs around the symbol, a missing second input leaves it open.
    RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "Less Than"}});
    leaf(less, "a");
    EXPECT_EQ(equation(less), "a<");
    leaf(less, "b");
    EXPECT_EQ(equation(less), "a<b");
    // Only as many inputs as the type takes.
    leaf(less, "c");
    EXPECT_EQ(equation(less), "a<b");

    // Brackets by precedence: an Or inside an And, not an And inside an Or.
    RURU_OBJECT* both = gate(nullptr, "Logical And");
    leaf(both, "a");
    // Or binds more weakly than And, so its text needs brackets inside the And. In the opposite
    // nesting below, b&&c stands without them.
    RURU_OBJECT* either = gate(both, "Logical Or");
    leaf(either, "b");
    leaf(either, "c");
    EXPECT_EQ(equation(both), "a&&(b||c)");
    RURU_OBJECT* outer = gate(nullptr, "Logical Or");
    leaf(outer, "a");
    RURU_OBJECT* inner = gate(outer, "Logical And");
    leaf(inner, "b");
    leaf(inner, "c");
    EXPECT_EQ(equation(outer), "a||b&&c");
    // A collapsed input shows its symbol, or its alias.
    inner->m_property.set(RURU_INT_EXPANDED, 0, RURU_NORMAL_COPY);
    EXPECT_EQ(equation(outer), "a||&&");
    inner->set_alias(QStringLiteral("bc"));
    EXPECT_EQ(equation(outer), "a||bc");

    // The counter value follows its input after an asterisk, in the manner of a multiplication.
    RURU_OBJECT* counter = make(nullptr, {{"type", "Counter Operator"}, {"counter_value", "5"}});
    leaf(counter, "a");
    EXPECT_EQ(equation(counter), "a*5");

    RURU_OBJECT* bus = make(nullptr, {{"type", "Bus"}, {"data_delay", "2"}});
    leaf(bus, "a");
    leaf(bus, "b");
    EXPECT_EQ(equation(bus), "{a,b}@2");
    // Reverses the order of the inputs in the text only for display; the delay suffix stays behind
    // the closing brace.
    bus->set_attribute("bit_order", "LSB to MSB");
    EXPECT_EQ(equation(bus), "{b,a}@2");

    RURU_OBJECT* detector = make(nullptr, {{"type", "Edge & Level Detector"}, {"pattern", "R1"}});
    // This Bus brings its own braces, so the detector adds none.
    RURU_OBJECT* wired = make(detector, {{"type", "Bus"}});
    leaf(wired, "a");
    leaf(wired, "b");
    EXPECT_EQ(equation(detector), "ELD({a,b},R1)");
    // Without a Bus the detector puts braces around its loose inputs itself, so both ways of
    // wiring read alike. With no pattern set, the comma before it is dropped too.
    RURU_OBJECT* loose = make(nullptr, {{"type", "Edge & Level Detector"}});
    leaf(loose, "a");
    leaf(loose, "b");
    EXPECT_EQ(equation(loose), "ELD({a,b})");

    // A collapsed Bus shows its alias; the distance is cut to the width shifted.
    RURU_OBJECT* shift = make(nullptr, {{"type", "Shift Operator"}, {"shift_distance", "3"}});
    RURU_OBJECT* pair = make(shift, {{"type", "Bus"}, {"alias", "d"}, {"expanded", "0"}});
    leaf(pair, "a");
    leaf(pair, "b");
    EXPECT_EQ(equation(shift), "d<<2");
    RURU_OBJECT* complement = make(nullptr, {{"type", "Bitwise Operator"}, {"bitwise", "Bitwise Complement"}});
    // This Bus is expanded but has no inputs to list, so it too is shown by its alias.
    make(complement, {{"type", "Bus"}, {"alias", "d"}});
    EXPECT_EQ(equation(complement), "~d");
    RURU_OBJECT* negation = gate(nullptr, "Logical Not");
    leaf(negation, "a");
    EXPECT_EQ(equation(negation), "!a");
    RURU_OBJECT* reduction = make(nullptr, {{"type", "Reduction Operator"}, {"reduction", "Reduction Or"}});
    make(reduction, {{"type", "Bus"}, {"alias", "d"}});
    EXPECT_EQ(equation(reduction), "|d");

    // Unsigned True and False comparisons read as plain bits; the signed ones keep their form.
    RURU_OBJECT* always = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "True"}, {"configurable", "1"}});
    leaf(always, "a");
    leaf(always, "b");
    // A fatal check, because the text expected next holds for this display type only; with another
    // type the comparison of texts would say nothing useful. The inputs a and b are absent from
    // the result on purpose.
    ASSERT_EQ(always->get_display_type(), 18);
    EXPECT_EQ(equation(always), "True");
    RURU_OBJECT* inside = gate(nullptr, "Logical And");
    leaf(inside, "c");
    RURU_OBJECT* never = make(inside, {{"type", "Comparison Operator"}, {"comparison", "False"}});
    // Has only one input, yet the text is complete: the constant needs no inputs, and it stands in
    // the And without brackets.
    leaf(never, "a");
    ASSERT_EQ(never->get_display_type(), 27);
    EXPECT_EQ(equation(inside), "c&&False");
    RURU_OBJECT* signed_true = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "True"},
                                              {"signed_comparison", "Signed Comparison"}, {"configurable", "1"}});
    leaf(signed_true, "a");
    leaf(signed_true, "b");
    ASSERT_EQ(signed_true->get_display_type(), 34);
    // The signed form is treated like any other comparison, with the symbol True between its two
    // inputs.
    EXPECT_EQ(equation(signed_true), "aTrueb");
}

TEST_F(TextTest, LongEquationsAreCutAfter128Characters)
{
    RURU_OBJECT* all = gate(nullptr, "Logical And");
    RURU_OBJECT* bus = make(nullptr, {{"type", "Bus"}});
    for (int i = 0; i < 64; ++i) {
        const std::string name = "n" + std::to_string(i);
        leaf(all, name.c_str());
        leaf(bus, name.c_str());
    }
    // Inputs are added whole. The text up to n27 is exactly 128 characters long, ten names of 2,
    // eighteen of 3 and 27 operators of 2, so it goes on; n28 brings it to 133, past the limit,
    // and the ellipsis follows.
    EXPECT_EQ(equation(all),
              "n0&&n1&&n2&&n3&&n4&&n5&&n6&&n7&&n8&&n9&&n10&&n11&&n12&&n13&&n14&&n15&&n16&&n17&&n18&&n19&&n20&&n21&&"
              "n22&&n23&&n24&&n25&&n26&&n27&&n28,...");
    // The opening brace counts as well. Up to n33 there are 126 characters, and n34 makes 130,
    // after which the list is cut. The closing brace is still written, so the brackets stay
    // balanced.
    EXPECT_EQ(equation(bus),
              "{n0,n1,n2,n3,n4,n5,n6,n7,n8,n9,n10,n11,n12,n13,n14,n15,n16,n17,n18,n19,n20,n21,n22,n23,n24,n25,n26,"
              "n27,n28,n29,n30,n31,n32,n33,n34,...}");
    // The two layers cut at the same place.
    select(all->get_inputs().at(3));
    EXPECT_EQ(all->get_equation(true, 0).size(), all->get_equation(false, 0).size());
}

// Both layers have the length of the full text, and each writes blanks where the other has
// characters. Laid over each other they give a&&(bb||c), ten characters.
TEST_F(TextTest, LayersLineUpCharacterForCharacter)
{
    RURU_OBJECT* both = gate(nullptr, "Logical And");
    RURU_OBJECT* a = leaf(both, "a");
    RURU_OBJECT* either = gate(both, "Logical Or");
    leaf(either, "bb");
    leaf(either, "c");
    // Selects the first leaf and the Or but neither the And nor the Or's inputs, so that
    // operators, brackets and names are split between the layers.
    select(a);
    select(either);
    // The selected layer shows a, the Or's brackets and symbol; its inputs stay in the other.
    EXPECT_EQ(equation(both, true), "a  (  || )");
    EXPECT_EQ(equation(both, false), " && bb  c ");

    // With everything selected the other layer is blanks only.
    for (RURU_OBJECT* object : condition()->m_objects)
        select(object);
    const QString shown = both->get_equation(true, 0);
    const QString hidden = both->get_equation(false, 0);
    EXPECT_EQ(shown, QStringLiteral("a&&(bb||c)"));
    EXPECT_EQ(hidden, QString(shown.size(), QLatin1Char(' ')));
}

// The cursor shape of the canvas picks the kind of tooltip: a cross gives the hint on connecting,
// an arrow the effect of a click, and a pointing hand the description of the object.
TEST_F(TextTest, TooltipsByCursor)
{
    RURU_OBJECT_WIDGET canvas(nullptr, manager());
    RURU_OBJECT* node = make(nullptr, {{"type", "Node"}, {"name", "top|a"}, {"data_delay", "2"}});
    canvas.setCursor(Qt::CrossCursor);
    EXPECT_EQ(node->get_tooltip(&canvas), QStringLiteral("drag and drop onto another object to connect"));
    canvas.setCursor(Qt::ArrowCursor);
    // With the arrow the text depends on the expanded flag only, so clearing it on the same object
    // turns the hint around.
    EXPECT_EQ(node->get_tooltip(&canvas), QStringLiteral("click to collapse"));
    node->m_property.set(RURU_INT_EXPANDED, 0, RURU_NORMAL_COPY);
    EXPECT_EQ(node->get_tooltip(&canvas), QStringLiteral("click to expand"));

    canvas.setCursor(Qt::PointingHandCursor);
    struct Case {
        PAIRS pairs;
        const char* tip;
    };
    // The parts are joined by commas, and those that are unset, or a data delay of 0, are left
    // out. Names appear in full with their path, unlike in symbols, and a Bus lists both its name
    // and its bus name. The ampersand of the detector's type is written as a word.
    const Case cases[] = {
        {{{"type", "Node"}, {"name", "top|a"}, {"data_delay", "2"}}, "Node, top|a, data delay 2"},
        {{{"type", "Node"}, {"name", "a"}, {"data_delay", "0"}}, "Node, a"},
        {{{"type", "Bus"}, {"bus_name", "data"}}, "Bus, data"},
        {{{"type", "Bus"}, {"name", "b"}, {"bus_name", "data"}, {"data_delay", "1"}}, "Bus, b, data, data delay 1"},
        {{{"type", "Bus Value"}, {"bus_value", "1F"}, {"display_format", "Hexadecimal"}, {"configurable", "1"}},
         "Constant Bus Value, 1Fh"},
        {{{"type", "Edge & Level Detector"}, {"pattern", "R"}, {"pipeline_length", "2"}},
         "Edge and Level Detector, R, pipeline 2"},
        {{{"type", "Shift Operator"}, {"shift_distance", "3"}}, "Logical Left Shift, 3"},
        {{{"type", "Comparison Operator"}}, "Variable Unsigned Equality"},
        {{{"type", "Advanced Trigger Level Result"}}, "Advanced Trigger Level Result"},
    };
    // The pointing hand set above stays in force for every row; only the object changes.
    for (const Case& c : cases)
        EXPECT_EQ(make(nullptr, c.pairs)->get_tooltip(&canvas).toStdString(), c.tip);
}

}  // namespace
