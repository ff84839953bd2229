// Geometry of logic objects: expand boxes, text areas, contours, the tree and schematic
// layouts, hit tests, rubber-band selection, moves and reordering of inputs.

#include "advanced_fixture.h"
#include "ruru_object_widget.h"

#include <QStringList>

#include <string>

namespace {

class GeometryTest : public AdvancedFixture {
protected:
    // A new object at (left, top), expanded unless pairs say otherwise, outside any canvas.
    RURU_OBJECT* make(RURU_OBJECT* parent, PAIRS pairs, int left = 0, int top = 0)
    {
        RURU_OBJECT* object = add(parent, {{"expanded", "1"}});
        for (const auto& pair : pairs)
            object->set_attribute(pair.first, pair.second);
        object->set_parent_view(RURU_OBJECT::normal_marker());
        object->move(left, top);
        return object;
    }
    RURU_OBJECT* leaf(RURU_OBJECT* parent, const char* name, int left = 0, int top = 0)
    {
        return make(parent, {{"type", "Node"}, {"name", name}}, left, top);
    }
    static QPoint at(RURU_OBJECT* object) { return *object->get_top_left(); }
    static QRect expand_box(RURU_OBJECT* object)
    {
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
        if (c.with_input)
            leaf(object, "a");
        EXPECT_EQ(expand_box(object), c.box);
        EXPECT_EQ(text_rect(object), c.text);
    }
    EXPECT_EQ(none, QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_TRUE(expand_box(make(nullptr, {{"type", "Logical Operator"}})).isNull());
}

TEST_F(GeometryTest, OutlinesFollowShownObjectsOnly)
{
    RURU_OBJECT* root = make(nullptr, {{"type", "Logical Operator"}}, 0, 0);
    leaf(root, "a", -130, 100);
    RURU_OBJECT* open = make(root, {{"type", "Logical Operator"}}, -130, 200);
    leaf(open, "c", -260, 150);
    RURU_OBJECT* closed = make(root, {{"type", "Logical Operator"}, {"expanded", "0"}}, -130, 400);
    leaf(closed, "e", -260, -50);

    RURU_OUTLINE outline;
    root->get_outline(&outline);
    ASSERT_EQ(outline.size(), 3);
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
    outline.set_top(2, -5);
    EXPECT_EQ(outline.m_top_array, QList<int>({0, 0, -5}));
    outline.set_bottom(2, 7);
    EXPECT_EQ(outline.size(), 3);

    RURU_OUTLINE other;
    for (int d = 0; d < 4; ++d) {
        other.set_top(d, 10 * d - 20);
        other.set_bottom(d, 10 * d);
    }
    outline.merge(other);
    EXPECT_EQ(outline.m_top_array, QList<int>({-20, -10, -5, 10}));
    EXPECT_EQ(outline.m_bottom_array, QList<int>({0, 10, 20, 30}));
    outline.shift(3);
    EXPECT_EQ(outline.m_top_array, QList<int>({-17, -7, -2, 13}));
}

TEST_F(GeometryTest, OutlineOfUnequalListsIsReportedAndReadsTheShorter)
{
    RURU_OUTLINE outline;
    outline.set_top(1, 4);
    outline.set_bottom(0, 9);
    host_test::expect_internal_error("this->m_top_array.size() == this->m_bottom_array.size()");
    EXPECT_EQ(outline.size(), 1);
    EXPECT_EQ(host_test::internal_errors().size(), 1u);
    EXPECT_EQ(host_test::internal_errors().front().module, "RURU");
    EXPECT_EQ(host_test::internal_errors().front().source, "rid/evur/ruru_object");
}

}  // namespace
