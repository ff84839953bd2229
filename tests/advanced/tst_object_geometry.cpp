// Geometry of logic objects: expand boxes, text areas, contours, the tree and schematic
// layouts, hit tests, rubber-band selection, moves and reordering of inputs.

#include "advanced_fixture.h"
#include "ruru_object_widget.h"

#include <QStringList>

#include <string>
#include <vector>

namespace {

// Checks positions, outlines, hit areas, selection flags and input order of logic objects against
// coordinates worked out by hand. A typical test builds a small tree with make() and leaf(), runs
// one layout, move or selection call on it, and reads the result back through at(), names() or the
// object's properties. The expected numbers share one set of sizes: a Node is 100 wide and 20
// high, an operator or result 100 by 100, an input stands 30 left of its parent, and stacked
// inputs are 10 apart. A change to one of these sizes shifts the numbers in several tests at once.
class GeometryTest : public AdvancedFixture {
protected:
    // A new object at (left, top), expanded unless pairs say otherwise, outside any canvas.
    RURU_OBJECT* make(RURU_OBJECT* parent, PAIRS pairs, int left = 0, int top = 0)
    {
        // Set before the pairs are applied, so that a pair {"expanded", "0"} overwrites it and
        // leaves the object collapsed.
        RURU_OBJECT* object = add(parent, {{"expanded", "1"}});
        for (const auto& pair : pairs)
            object->set_attribute(pair.first, pair.second);
        object->set_parent_view(RURU_OBJECT::normal_marker());
        // This overload takes an absolute position and moves this object alone. A tree can
        // therefore be built from the root down with every object at its own given place.
        object->move(left, top);
        return object;
    }
    RURU_OBJECT* leaf(RURU_OBJECT* parent, const char* name, int left = 0, int top = 0)
    {
        return make(parent, {{"type", "Node"}, {"name", name}}, left, top);
    }
    // Returns a copy of the point, so a position read before a move does not change with the
    // object.
    static QPoint at(RURU_OBJECT* object) { return *object->get_top_left(); }
    static QRect expand_box(RURU_OBJECT* object)
    {
        // Starts as a null rectangle, which is also what the test expects for an object that has
        // no expand box.
        QRect rect;
        object->get_expand_box(&rect);
        return rect;
    }
    static QRect text_rect(RURU_OBJECT* object)
    {
        QRect rect;
        object->get_text_rect(&rect);
        return rect;
    }
    static QString names(const QList<RURU_OBJECT*>& objects)
    {
        QStringList list;
        for (RURU_OBJECT* object : objects)
            list << object->get_name();
        return list.join(QLatin1Char(','));
    }
};

// Both rectangles are measured from the object's top left. For the plain Node at (10, 20) the text
// starts 3 right and 3 down, at (13, 23), and ends at (101, 37), 3 above the bottom edge at 40. A
// data delay moves the right end from 101 to 107.
TEST_F(GeometryTest, ExpandBoxesAndTextRectangles)
{
    struct Case {
        const char* what;
        PAIRS pairs;
        bool with_input;
        QRect box;   // of an object at (10, 20)
        QRect text;
    };
    const QRect none;
    // QRect built from two points includes both corners, so the box from (15, 26) to (24, 35) is
    // 10 by 10, and the text beside it starts in the next column, 25. The delayed Bus has its box
    // 6 lower, at 32. The collapsed gate keeps its box: having inputs decides, not being expanded.
    const Case cases[] = {
        {"node", {{"type", "Node"}}, false, none, QRect(QPoint(13, 23), QPoint(101, 37))},
        {"delayed node", {{"type", "Node"}, {"data_delay", "2"}}, false, none, QRect(QPoint(13, 23), QPoint(107, 37))},
        {"empty bus", {{"type", "Bus"}}, false, none, QRect(QPoint(19, 23), QPoint(101, 37))},
        {"bus", {{"type", "Bus"}}, true, QRect(QPoint(15, 26), QPoint(24, 35)), QRect(QPoint(25, 23), QPoint(101, 37))},
        {"delayed bus", {{"type", "Bus"}, {"data_delay", "3"}}, true, QRect(QPoint(15, 32), QPoint(24, 41)),
         QRect(QPoint(25, 23), QPoint(107, 37))},
        {"bit value", {{"type", "Bit Value"}}, false, none, QRect(QPoint(14, 24), QPoint(100, 36))},
        {"bus value", {{"type", "Bus Value"}}, false, none, QRect(QPoint(14, 24), QPoint(100, 36))},
        {"empty result", {{"type", "Advanced Trigger Level Result"}}, false, none, QRect(QPoint(19, 23), QPoint(101, 37))},
        {"result", {{"type", "Advanced Trigger Level Result"}}, true, QRect(QPoint(15, 26), QPoint(24, 35)),
         QRect(QPoint(25, 23), QPoint(101, 37))},
        {"empty gate", {{"type", "Logical Operator"}}, false, none, QRect(QPoint(13, 23), QPoint(107, 37))},
        {"gate", {{"type", "Logical Operator"}}, true, QRect(QPoint(15, 26), QPoint(24, 35)), QRect(QPoint(25, 23), QPoint(107, 37))},
        {"collapsed gate", {{"type", "Comparison Operator"}, {"expanded", "0"}}, true, QRect(QPoint(15, 26), QPoint(24, 35)),
         QRect(QPoint(25, 23), QPoint(107, 37))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RURU_OBJECT* object = make(nullptr, c.pairs, 10, 20);
        // The input's own place does not matter here; its presence alone gives the parent an
        // expand box and pushes the parent's text to the right of it.
        if (c.with_input)
            leaf(object, "a");
        EXPECT_EQ(expand_box(object), c.box);
        EXPECT_EQ(text_rect(object), c.text);
    }
    // Pins down what the table means by none: a default QRect has its right and bottom one less
    // than its left and top, so its width and height are 0.
    EXPECT_EQ(none, QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_TRUE(expand_box(make(nullptr, {{"type", "Logical Operator"}})).isNull());
}

// An outline holds one top and one bottom per level of the tree, level 0 being the object itself.
// Each is the extreme over the shown objects of that level, with no record of gaps between them.
TEST_F(GeometryTest, OutlinesFollowShownObjectsOnly)
{
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}}, 0, 0);
    leaf(root, "a", -130, 100);
    RURU_OBJECT* open = make(root, {{"type", "Logical Operator"}}, -130, 200);
    leaf(open, "c", -260, 150);
    RURU_OBJECT* closed = make(root, {{"type", "Logical Operator"}, {"expanded", "0"}}, -130, 400);
    // Lies far above everything else on level 2. If inputs of a collapsed object were counted, the
    // top of that level would be -50 instead of 150.
    leaf(closed, "e", -260, -50);

    RURU_OUTLINE outline;
    root->get_outline(&outline);
    ASSERT_EQ(outline.size(), 3);
    // Level 1 spans a (100 to 120), open (200 to 300) and closed (400 to 500), which gives 100 and
    // 500. Level 2 holds c alone, from 150 to 170.
    EXPECT_EQ(outline.m_top_array, QList<int>({0, 100, 150}));
    EXPECT_EQ(outline.m_bottom_array, QList<int>({100, 500, 170}));

    // A collapsed object or one without inputs is its body alone.
    RURU_OUTLINE single;
    closed->get_outline(&single);
    EXPECT_EQ(single.m_top_array, QList<int>({400}));
    EXPECT_EQ(single.m_bottom_array, QList<int>({500}));
}

TEST_F(GeometryTest, OutlineEntriesFillUpWithZerosAndMergeByLevel)
{
    RURU_OUTLINE outline;
    // Writing level 2 of an empty outline creates levels 0 and 1 as well, filled with 0. Those
    // zeros are ordinary values and take part in a later merge.
    outline.set_top(2, -5);
    EXPECT_EQ(outline.m_top_array, QList<int>({0, 0, -5}));
    outline.set_bottom(2, 7);
    EXPECT_EQ(outline.size(), 3);

    RURU_OUTLINE other;
    for (int d = 0; d < 4; ++d) {
        other.set_top(d, 10 * d - 20);
        other.set_bottom(d, 10 * d);
    }
    // Merging keeps the smaller top and the larger bottom of each level and takes over levels that
    // only the other outline has. Level 2 has tops -5 and 0 and bottoms 7 and 20, giving -5 and
    // 20; level 3 comes whole from the other, as 10 and 30.
    outline.merge(other);
    EXPECT_EQ(outline.m_top_array, QList<int>({-20, -10, -5, 10}));
    EXPECT_EQ(outline.m_bottom_array, QList<int>({0, 10, 20, 30}));
    outline.shift(3);
    EXPECT_EQ(outline.m_top_array, QList<int>({-17, -7, -2, 13}));
}

// The setters let the two lists differ in length, as happens between a set_top() and its
// set_bottom(); it is size() that reports the mismatch. Here there are two tops and one bottom, so
// size() answers 1, an index range valid in both lists.
TEST_F(GeometryTest, OutlineOfUnequalListsIsReportedAndReadsTheShorter)
{
    RURU_OUTLINE outline;
    outline.set_top(1, 4);
    outline.set_bottom(0, 9);
    // Announced before the call to size() that raises it.
    host_test::expect_internal_error("this->m_top_array.size() == this->m_bottom_array.size()");
    EXPECT_EQ(outline.size(), 1);
    EXPECT_EQ(host_test::internal_errors().size(), 1u);
    EXPECT_EQ(host_test::internal_errors().front().module, "RURU");
    EXPECT_EQ(host_test::internal_errors().front().source, "rid/evur/ruru_object");
}

TEST_F(GeometryTest, ArrangeCentresTheInputColumnOnItsPort)
{
    // Three 20-high inputs of a logical operator: a stack of 80 centred on the middle port.
    RURU_OBJECT* any = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical Or"}}, 500, 200);
    // All three inputs start on the same spot, so the places found afterwards can come only from
    // arrange().
    RURU_OBJECT* a = leaf(any, "a", 7, 7);
    RURU_OBJECT* b = leaf(any, "b", 7, 7);
    RURU_OBJECT* c = leaf(any, "c", 7, 7);
    any->arrange();
    EXPECT_EQ(at(any), QPoint(500, 200));
    // The operator's middle is at 200 + 50 = 250. The stack is 3 * 20 + 2 * 10 = 80 high and so
    // starts at 250 - 40 = 210, with a step of 30 from one input to the next. The left edge is 500
    // - 30 - 100 = 370.
    EXPECT_EQ(at(a), QPoint(370, 210));
    EXPECT_EQ(at(b), QPoint(370, 240));
    EXPECT_EQ(at(c), QPoint(370, 270));
    // The gap between an input's right edge and the object's left edge is 30.
    EXPECT_EQ(any->get_rect().left() - a->get_rect().right(), 30);

    struct Case {
        const char* what;
        const char* first_port_empty;
        std::vector<const char*> inputs;  // types
        std::vector<int> tops;            // below the operator's top
    };
    // A single input is centred on its port, 35 below the operator's top for the upper one and 65
    // for the lower: a Node starts at 35 - 10 = 25, a tall input on the lower port at 65 - 50 =
    // 15. Two inputs are centred as one stack on the middle, 50: a tall and a short one take 100 +
    // 10 + 20 = 130, from -15 to 115.
    const Case cases[] = {
        {"two on both ports", "0", {"Node", "Node"}, {25, 55}},
        {"one on the upper port", "0", {"Node"}, {25}},
        {"one on the lower port", "1", {"Node"}, {55}},
        {"a tall one on the lower port", "1", {"Logical Operator"}, {15}},
        {"a tall and a short one", "0", {"Logical Operator", "Node"}, {-15, 95}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"first_port_empty", k.first_port_empty}}, 0, 1000);
        for (const char* type : k.inputs)
            make(less, {{"type", type}}, 3, 3);
        less->arrange();
        for (size_t i = 0; i < k.tops.size(); ++i)
            EXPECT_EQ(at(less->get_inputs().at(int(i))), QPoint(-130, 1000 + k.tops[i])) << i;
    }
}

// arrange() returns without moving anything when the object is collapsed or has no inputs, so
// positions of hidden objects survive until they are shown again.
TEST_F(GeometryTest, ArrangeLeavesCollapsedAndLeaflessObjectsAlone)
{
    RURU_OBJECT* closed = make(nullptr, {{"type", "Logical Operator"}, {"expanded", "0"}}, 0, 0);
    RURU_OBJECT* a = leaf(closed, "a", 7, 8);
    closed->arrange();
    EXPECT_EQ(at(a), QPoint(7, 8));
    RURU_OBJECT* empty = make(nullptr, {{"type", "Logical Operator"}}, 11, 12);
    empty->arrange();
    EXPECT_EQ(at(empty), QPoint(11, 12));

    // A collapsed input is placed alone: its own inputs keep their places.
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}}, 300, 0);
    RURU_OBJECT* shut = make(root, {{"type", "Logical Operator"}, {"expanded", "0"}}, 0, 0);
    RURU_OBJECT* under = leaf(shut, "u", 40, 400);
    root->arrange();
    // One input of the operator's own height is centred on the same middle, so its top is the
    // root's top, 0, and its left edge is 300 - 130 = 170.
    EXPECT_EQ(at(shut), QPoint(170, 0));
    EXPECT_EQ(at(under), QPoint(40, 400));
}

TEST_F(GeometryTest, ArrangePushesOverlappingSubtreesApartAndRecentres)
{
    // Two tall inputs; the first fans out to three leaves, the second to six, whose columns
    // overlap by 25 (bottom 35 + 10 against top 20).
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical Or"}}, 1000, 0);
    // The two inputs form a stack of 100 + 10 + 100 = 210 around the root's middle at 50, so
    // before any correction they start at -55 and 55.
    RURU_OBJECT* upper = make(root, {{"type", "Logical Operator"}});
    RURU_OBJECT* lower = make(root, {{"type", "Logical Operator"}});
    for (int i = 0; i < 3; ++i)
        leaf(upper, "u");
    for (int i = 0; i < 6; ++i)
        leaf(lower, "l");

    // Without the overlap pass the second column would start at 20.
    lower->move(870, 55);
    lower->arrange();
    EXPECT_EQ(at(lower->get_inputs().first()), QPoint(740, 20));

    root->arrange();
    // Down 25, then everything up by 12.
    EXPECT_EQ(at(upper), QPoint(870, -55 - 12));
    EXPECT_EQ(at(lower), QPoint(870, 55 + 25 - 12));
    const int upper_tops[] = {-45, -15, 15};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(upper->get_inputs().at(i)), QPoint(740, upper_tops[i] - 12)) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(lower->get_inputs().at(i)), QPoint(740, 20 + 30 * i + 25 - 12)) << i;
    // The two columns now stand 10 apart.
    RURU_OUTLINE a;
    RURU_OUTLINE b;
    upper->get_outline(&a);
    lower->get_outline(&b);
    // Level 1 of each outline is its column of leaves. The upper one ends at 15 - 12 + 20 = 23 and
    // the lower one starts at 20 + 25 - 12 = 33.
    EXPECT_EQ(b.top(1) - a.bottom(1), 10);
}

// Unlike arrange(), the schematic layout also places inputs of collapsed objects, and lines up
// leaves of different depth in one column. The call without an argument keeps the starting object
// in place; the one with a running top works from the origin.
TEST_F(GeometryTest, SchematicLayoutPutsLeavesInOneColumn)
{
    // Result <- Or <- (And <- (a, b), c)
    RURU_OBJECT* result = make(nullptr, {{"type", "Advanced Trigger Level Result"}}, 600, 300);
    RURU_OBJECT* either = make(result, {{"type", "Logical Operator"}, {"logical", "Logical Or"}});
    // Collapsed on purpose: a and b must still be placed and must still take up room in the column
    // of leaves.
    RURU_OBJECT* both = make(either, {{"type", "Logical Operator"}, {"expanded", "0"}});
    RURU_OBJECT* a = leaf(both, "a", 55, 55);
    RURU_OBJECT* b = leaf(both, "b", 66, 66);
    RURU_OBJECT* c = leaf(either, "c");
    // The result has the same shape as the worker's layout below, shifted as a whole by (210, 303)
    // so that the starting object, which the worker puts at (390, -3), stays at (600, 300).
    result->arrange_schematic();
    EXPECT_EQ(at(result), QPoint(600, 300));
    EXPECT_EQ(at(either), QPoint(470, 300));
    EXPECT_EQ(at(both), QPoint(340, 278));
    EXPECT_EQ(at(a), QPoint(210, 303));
    EXPECT_EQ(at(b), QPoint(210, 333));
    EXPECT_EQ(at(c), QPoint(210, 363));

    // The worker on its own: leaves from the running top down, operators 30 right of their inputs.
    int next = 0;
    // Each leaf takes the running top and advances it by 30, its height of 20 plus the gap of 10,
    // so three leaves end at 90. An operator is centred on the mean of its inputs' middles: a and
    // b have 10 and 40, giving 25 and a top of -25. The Or averages 25 and 70 to 47, cut from
    // 47.5, and so starts at -3.
    result->arrange_schematic(&next);
    EXPECT_EQ(next, 90);
    EXPECT_EQ(at(a), QPoint(0, 0));
    EXPECT_EQ(at(b), QPoint(0, 30));
    EXPECT_EQ(at(both), QPoint(130, -25));
    EXPECT_EQ(at(c), QPoint(0, 60));
    EXPECT_EQ(at(either), QPoint(260, -3));
    EXPECT_EQ(at(result), QPoint(390, -3));
    // A leaf without a running top stays.
    c->arrange_schematic(nullptr);
    EXPECT_EQ(at(c), QPoint(0, 60));
    // The running top may start anywhere.
    RURU_OBJECT* gate = make(nullptr, {{"type", "Logical Operator"}});
    leaf(gate, "x");
    // The leaf x lands at -500 with its middle at -490, which puts the operator's top at -490 - 50
    // = -540.
    next = -500;
    gate->arrange_schematic(&next);
    EXPECT_EQ(at(gate), QPoint(130, -540));
}

// Each point is tried twice, with the comparison collapsed and then expanded. Its input ports and
// its inputs can be hit only in the expanded state, while its body and output port answer in both.
TEST_F(GeometryTest, HitTests)
{
    RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"expanded", "0"}}, 0, 0);
    RURU_OBJECT* a = leaf(less, "a", -130, 25);
    leaf(less, "b", -130, 55);
    RURU_OBJECT* open = make(nullptr, {{"type", "Logical Operator"}, {"expanded", "0"}}, 0, 500);
    RURU_OBJECT* node = leaf(nullptr, "n", 0, 1000);

    struct Case {
        const char* what;
        RURU_OBJECT* object;
        QPoint point;
        bool collapsed;
        bool expanded;
    };
    // The edges are inclusive: (100, 100) still hits the body, and x = 107 is the last column
    // found on the output port. With two inputs the ports lie apart, so the middle between them, y
    // = 50, misses. The single port of an operator without inputs is reached at x = -5 but not at
    // -15.
    const Case cases[] = {
        {"body", less, QPoint(50, 50), true, true},
        {"body corner", less, QPoint(100, 100), true, true},
        {"output port beyond the body", less, QPoint(107, 55), true, true},
        {"past the output port", less, QPoint(108, 50), false, false},
        {"upper input port", less, QPoint(-15, 35), false, true},
        {"lower input port", less, QPoint(-20, 70), false, true},
        {"middle of a two-input object", less, QPoint(-15, 50), false, false},
        {"single input port without inputs", open, QPoint(-5, 550), true, true},
        {"wide reach needs inputs", open, QPoint(-15, 550), false, false},
        {"no input port on a node", node, QPoint(-5, 1010), false, false},
        {"input of the input", a, QPoint(-80, 30), false, true},  // hidden while collapsed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes only the comparison. The rows for the other operator and the lone Node expect
        // the same answer twice, since their state does not depend on it.
        less->m_property.set(RURU_INT_EXPANDED, 0, RURU_NORMAL_COPY);
        EXPECT_EQ(c.object->hit_test(c.point), c.collapsed);
        less->m_property.set(RURU_INT_EXPANDED, 1, RURU_NORMAL_COPY);
        EXPECT_EQ(c.object->hit_test(c.point), c.expanded);
    }
}

// Two selections are involved: the one stored by set_base_selection() when the band starts, and
// the current one. Plain and add modes use the current one, toggle mode only the stored one, so
// dragging the band back and forth does not flip an object again and again.
TEST_F(GeometryTest, RubberBandSelection)
{
    struct Case {
        bool base;
        bool hit;
        bool add;
        bool toggle;
        int before;
        int after;
    };
    // In toggle mode the outcome is the base flipped by a hit. In the row with base true, no hit
    // and before 0, the object returns to 1. In the last row both modes are asked for and toggle
    // wins: adding would have left 1.
    const Case cases[] = {
        // plain: the band decides
        {false, true, false, false, 0, 1},
        {false, false, false, false, 1, 0},
        // add: a hit selects, a miss keeps
        {false, true, true, false, 0, 1},
        {false, false, true, false, 1, 1},
        {false, false, true, false, 0, 0},
        // toggle: the selection at the band's start, flipped where the band is
        {false, true, false, true, 0, 1},
        {true, true, false, true, 1, 0},
        {true, false, false, true, 0, 1},
        {false, false, false, true, 1, 0},
        {true, true, true, true, 1, 0},
    };
    // Its lower right corner (0, 0) belongs to the band, so an object with its left edge at 0 is
    // hit and one at 1 is missed by a single pixel.
    const QRect band(QPoint(-50, -50), QPoint(0, 0));  // touches the body's corner only
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << c.hit << c.add << c.toggle << c.before);
        RURU_OBJECT* object = leaf(nullptr, "n", c.hit ? 0 : 1, 0);
        object->m_property.set(RURU_INT_SELECTED, c.base, RURU_NORMAL_COPY);
        // Must come between the two property writes: it stores the value of the first as the base,
        // and the second then replaces the current selection without touching that base.
        object->set_base_selection();
        object->m_property.set(RURU_INT_SELECTED, c.before, RURU_NORMAL_COPY);
        object->select(band, c.add, c.toggle);
        EXPECT_EQ(object->m_property[RURU_INT_SELECTED], c.after);
    }

    // A hidden object keeps its selection.
    RURU_OBJECT* closed = make(nullptr, {{"type", "Logical Operator"}, {"expanded", "0"}}, 500, 500);
    // Lies under the band, so only the collapsed parent can keep it from being selected. The same
    // call selects it once the parent is expanded.
    RURU_OBJECT* inside = leaf(closed, "a", 0, 0);
    inside->select(band, false, false);
    EXPECT_EQ(inside->m_property[RURU_INT_SELECTED], 0);
    closed->m_property.set(RURU_INT_EXPANDED, 1, RURU_NORMAL_COPY);
    inside->select(band, false, false);
    EXPECT_EQ(inside->m_property[RURU_INT_SELECTED], 1);
}

TEST_F(GeometryTest, SelectionOfSubtreesAndVisibility)
{
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}, {"expanded", "0"}});
    RURU_OBJECT* mid = make(root, {{"type", "Logical Operator"}, {"expanded", "0"}});
    RURU_OBJECT* deep = leaf(mid, "a");
    RURU_OBJECT* side = leaf(root, "b");
    // Goes through collapsed objects down to the deepest input, but leaves out the object it is
    // called on.
    root->select_all_descendents();
    for (RURU_OBJECT* object : {mid, deep, side})
        EXPECT_EQ(object->m_property[RURU_INT_SELECTED], 1);
    EXPECT_EQ(root->m_property[RURU_INT_SELECTED], 0);

    // Only a selected, expanded input with inputs of its own counts.
    EXPECT_FALSE(root->has_selected_expanded_children());
    // Expands every object above this one up to the root. As a side effect mid now meets all three
    // conditions.
    deep->ensure_visible();
    EXPECT_EQ(mid->m_property[RURU_INT_EXPANDED], 1);
    EXPECT_EQ(root->m_property[RURU_INT_EXPANDED], 1);
    EXPECT_TRUE(root->has_selected_expanded_children());
    // Takes mid out while deep and side stay selected, which shows that neither a deeper object
    // nor an input without inputs makes up for it.
    mid->select(false, false, false);
    EXPECT_FALSE(root->has_selected_expanded_children());
}

// Younger means later in the list of inputs, older means earlier. The object named in the call
// moves along with its group, and so does everything below each moved input.
TEST_F(GeometryTest, YoungerAndOlderSiblingsMoveWithTheirSubtrees)
{
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}}, 300, 0);
    QList<RURU_OBJECT*> inputs;
    QList<RURU_OBJECT*> below;
    for (int i = 0; i < 4; ++i) {
        // The temporary string exists until the end of the whole statement, so the pointer from
        // c_str() is valid throughout the call to make().
        inputs << make(root, {{"type", "Logical Operator"}, {"name", std::string(1, char('A' + i)).c_str()}}, 170, 100 * i);
        below << leaf(inputs.last(), "x", 40, 100 * i + 40);
    }
    auto tops = [&](const QList<RURU_OBJECT*>& list) {
        QList<int> found;
        for (RURU_OBJECT* object : list)
            found << object->get_top_left()->y();
        return found;
    };
    // Inputs 1 to 3 go down by 5 and input 0 stays. The leaves follow by the same amount, for
    // example 140 to 145.
    root->move_younger_siblings_down(inputs[1], 5);
    EXPECT_EQ(tops(inputs), QList<int>({0, 105, 205, 305}));
    EXPECT_EQ(tops(below), QList<int>({40, 145, 245, 345}));
    // Inputs 0 to 2 go up by 5, the named one included, so inputs 1 and 2 are back at 100 and 200
    // while input 3 keeps its 305.
    root->move_older_siblings_up(inputs[2], 5);
    EXPECT_EQ(tops(inputs), QList<int>({-5, 100, 200, 305}));
    EXPECT_EQ(tops(below), QList<int>({35, 140, 240, 345}));
    // An object that is not an input: all of them move.
    root->move_younger_siblings_down(root, 1);
    EXPECT_EQ(tops(inputs), QList<int>({-4, 101, 201, 306}));
    root->move_older_siblings_up(nullptr, 1);
    EXPECT_EQ(tops(inputs), QList<int>({-5, 100, 200, 305}));
    EXPECT_EQ(at(root), QPoint(300, 0));
    // Sideways moves carry the sub-tree too; the two-argument move does not.
    root->move(QPoint(10, 1));
    EXPECT_EQ(at(below[3]), QPoint(50, 346));
    root->move(0, 0);
    EXPECT_EQ(at(inputs[0]), QPoint(180, -4));
}

// Each selected input trades places with an unselected neighbour, one step later or earlier, and
// selected neighbours travel as a block in their own order. One already at the end stays, as there
// is nothing to pass.
TEST_F(GeometryTest, ReorderingSelectedInputs)
{
    struct Case {
        const char* selected;  // letters of the selected inputs of A, B, C, D
        const char* younger;
        const char* older;
    };
    // With BC selected, the block passes D on the way down and A on the way up. With AD, going
    // younger lets A pass B while D is stuck at the end; going older lets D pass C while A is
    // stuck at the front.
    const Case cases[] = {
        {"BC", "A,D,B,C", "B,C,A,D"},
        {"D", "A,B,C,D", "A,B,D,C"},
        {"A", "B,A,C,D", "A,B,C,D"},
        {"AD", "B,A,C,D", "A,B,D,C"},
        {"", "A,B,C,D", "A,B,C,D"},
        {"ABCD", "A,B,C,D", "A,B,C,D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        for (bool younger : {true, false}) {
            // A new tree for each direction, because the first reordering would otherwise be the
            // starting order of the second.
            RURU_OBJECT* root = make(nullptr, {{"type", "Bus"}});
            for (const char* name : {"A", "B", "C", "D"}) {
                // The top is derived from the letter, 650 for A and 660 for B, so after reordering
                // the check below can tell from the name alone whether an input has been moved.
                RURU_OBJECT* input = leaf(root, name, 0, 10 * name[0]);
                if (std::string(c.selected).find(name) != std::string::npos)
                    input->select(true, false, false);
            }
            if (younger)
                root->make_selected_children_younger();
            else
                root->make_selected_children_older();
            EXPECT_EQ(names(root->get_inputs()).toStdString(), younger ? c.younger : c.older);
            // Positions stay for the next arrangement.
            for (RURU_OBJECT* input : root->get_inputs())
                EXPECT_EQ(input->get_top_left()->y(), 10 * input->get_name().at(0).unicode());
        }
    }
    // Three inputs with the last selected: nothing moves later.
    RURU_OBJECT* root = make(nullptr, {{"type", "Bus"}});
    leaf(root, "A");
    leaf(root, "B");
    leaf(root, "C")->select(true, false, false);
    root->make_selected_children_younger();
    EXPECT_EQ(names(root->get_inputs()), QStringLiteral("A,B,C"));
}

// A drag stores, for each object, the distance from its top left to the pointer at the start. Each
// later position is the pointer minus that distance, so rounding or skipped mouse events do not
// add up.
TEST_F(GeometryTest, DragMovesEachObjectByItsOwnOffset)
{
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}}, 10, 20);
    RURU_OBJECT* input = leaf(root, "a", -120, 0);
    RURU_OBJECT* other = leaf(nullptr, "b", 500, 500);
    // Marks the whole subtree as dragged and leaves unrelated objects out. The offsets are (50 -
    // 10, 60 - 20) = (40, 40) for the root and (50 + 120, 60 - 0) = (170, 60) for the input.
    root->start_drag(QPoint(50, 60));
    EXPECT_TRUE(root->m_dragging);
    EXPECT_TRUE(input->m_dragging);
    EXPECT_FALSE(other->m_dragging);
    EXPECT_EQ(root->m_drag_offset, QPoint(40, 40));
    EXPECT_EQ(input->m_drag_offset, QPoint(170, 60));
    // Moves the root to (100 - 40, 100 - 40). The input must not be carried along here, since its
    // own mouse move places it: (100 - 170, 100 - 60) = (-70, 40).
    root->on_mouse_move(QPoint(100, 100));
    EXPECT_EQ(at(root), QPoint(60, 60));
    EXPECT_EQ(at(input), QPoint(-120, 0));  // each dragged object is moved on its own
    input->on_mouse_move(QPoint(100, 100));
    EXPECT_EQ(at(input), QPoint(-70, 40));
    root->end_drag();
    EXPECT_FALSE(root->m_dragging);
}

}  // namespace
