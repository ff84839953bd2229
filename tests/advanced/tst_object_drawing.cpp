// Drawing of logic objects, recorded: highlights by height and focus, bodies and expand boxes,
// wires to their target ports, stubs, junction dots, width marks, texts, and hidden objects.

#include "advanced_fixture.h"
#include "recording_painter.h"
#include "ruru_layout_widget.h"
#include "ruru_object_widget.h"

#include <QPainter>

#include <vector>

namespace {

struct ICON {
    int id;
    QRect rect;
};

// The canvas's options and state as draw and draw_lines take them.
struct OPTIONS {
    bool multiple_input = true;
    bool show_bitmaps = true;
    bool focus = true;
    bool incremental = false;
    bool angled = true;
};

class DrawingTest : public AdvancedFixture {
protected:
    RURU_OBJECT_WIDGET* canvas() const { return m_frame->get_layout_widget()->get_object_widget(); }

    // A new object of the condition at (left, top), expanded unless pairs say otherwise.
    RURU_OBJECT* make(RURU_OBJECT* parent, PAIRS pairs, int left = 0, int top = 0)
    {
        RURU_OBJECT* object = add(parent, {{"expanded", "1"}});
        for (const auto& pair : pairs)
            object->set_attribute(pair.first, pair.second);
        object->set_parent_view(canvas());
        object->move(left, top);
        return object;
    }
    RURU_OBJECT* leaf(RURU_OBJECT* parent, const char* name, int left = 0, int top = 0)
    {
        return make(parent, {{"type", "Node"}, {"name", name}}, left, top);
    }

    // The bodies of the objects, recorded.
    void draw(std::initializer_list<RURU_OBJECT*> objects, OPTIONS options = OPTIONS())
    {
        m_device.clear();
        host_test::clear_painted_icons();
        QPainter painter(&m_device);
        for (RURU_OBJECT* object : objects)
            object->draw(&painter, options.multiple_input, options.show_bitmaps, options.focus, options.incremental);
    }
    // The wires of the objects, recorded.
    void draw_lines(std::initializer_list<RURU_OBJECT*> objects, OPTIONS options = OPTIONS())
    {
        m_device.clear();
        host_test::clear_painted_icons();
        QPainter painter(&m_device);
        for (RURU_OBJECT* object : objects)
            object->draw_lines(&painter, options.angled, options.multiple_input, QPoint(500, 500));
    }
    static std::vector<ICON> icons()
    {
        std::vector<ICON> found;
        for (const auto& r : host_test::painted_icons()) {
            QRect rect;
            rect.setCoords(r.left, r.top, r.right, r.bottom);
            found.push_back({r.id, rect});
        }
        return found;
    }
    std::vector<PAINT_OP> ops(PAINT_OP::KIND kind) const
    {
        std::vector<PAINT_OP> found;
        for (const PAINT_OP& op : m_device.ops())
            if (op.kind == kind)
                found.push_back(op);
        return found;
    }
    // The lines drawn, as "x1,y1-x2,y2 wW #rrggbb".
    QStringList lines() const
    {
        QStringList found;
        for (const PAINT_OP& op : ops(PAINT_OP::LINE))
            found << QStringLiteral("%1,%2-%3,%4 w%5 %6")
                         .arg(op.line.x1())
                         .arg(op.line.y1())
                         .arg(op.line.x2())
                         .arg(op.line.y2())
                         .arg(op.pen.widthF())
                         .arg(op.pen.color().name());
        return found;
    }
    // Texts drawn in the fixed colours of the objects (the pictures use other inks).
    QStringList texts() const
    {
        QStringList found;
        for (const PAINT_OP& op : ops(PAINT_OP::TEXT))
            found << op.text + QLatin1Char(' ') + op.pen.color().name();
        return found;
    }
    static QRect inclusive(int left, int top, int right, int bottom)
    {
        QRect rect;
        rect.setCoords(left, top, right, bottom);
        return rect;
    }

    RECORDING_DEVICE m_device;
};

TEST_F(DrawingTest, HighlightByBodyHeightAndFocus)
{
    struct Case {
        PAIRS pairs;
        int height;
        int focused, unfocused;
    };
    const Case cases[] = {
        {{{"type", "Advanced Trigger Level Result"}}, 20, 250, 239},
        {{{"type", "Node"}, {"name", "a"}, {"data_delay", "2"}}, 33, 249, 238},
        {{{"type", "Logical Operator"}, {"logical", "Logical And"}}, 100, 251, 240},
    };
    for (const Case& c : cases) {
        RURU_OBJECT* object = make(nullptr, c.pairs, 40, 60);
        ASSERT_EQ(object->get_height(), c.height);
        draw({object});
        ASSERT_FALSE(icons().empty());
        EXPECT_NE(icons().front().id, c.focused) << "not selected: no highlight";

        object->m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
        for (bool focus : {true, false}) {
            OPTIONS options;
            options.focus = focus;
            draw({object}, options);
            ASSERT_FALSE(icons().empty());
            EXPECT_EQ(icons().front().id, focus ? c.focused : c.unfocused) << c.height;
            EXPECT_EQ(icons().front().rect, inclusive(37, 57, 142, 60 + c.height + 2));
            // The body follows the highlight, in the body rectangle.
            ASSERT_GE(icons().size(), 2u);
            EXPECT_EQ(icons()[1].rect, object->get_rect());
        }
    }
}

TEST_F(DrawingTest, BodyPicturesByKindAndOptions)
{
    RURU_OBJECT* result = make(nullptr, {{"type", "Advanced Trigger Level Result"}});
    RURU_OBJECT* bus = make(nullptr, {{"type", "Bus"}}, 0, 100);
    RURU_OBJECT* delayed = make(nullptr, {{"type", "Bus"}, {"data_delay", "1"}}, 0, 200);
    RURU_OBJECT* gate = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical Or"}}, 0, 300);
    RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "Less Than"}}, 0, 500);
    struct Case {
        RURU_OBJECT* object;
        bool bitmaps;
        int body;
    };
    const Case cases[] = {
        {result, true, 270}, {bus, true, 211}, {delayed, true, 222}, {gate, true, 233},
        {less, true, RURU_OBJECT::DISPLAY_BITMAP[less->get_display_type()]},
        {gate, false, 237},  {less, false, 273}, {bus, false, 211},
    };
    for (const Case& c : cases) {
        OPTIONS options;
        options.show_bitmaps = c.bitmaps;
        draw({c.object}, options);
        ASSERT_FALSE(icons().empty());
        EXPECT_EQ(icons().front().id, c.body) << c.object->get_type() << " bitmaps " << c.bitmaps;
    }
    // With inputs the Result and the Bus show their wired pictures.
    leaf(result, "a");
    leaf(bus, "b");
    leaf(delayed, "c");
    draw({result});
    EXPECT_EQ(icons().front().id, 271);
    draw({bus});
    EXPECT_EQ(icons().front().id, 236);
    draw({delayed});
    EXPECT_EQ(icons().front().id, 223);
}

TEST_F(DrawingTest, ExpandBoxShowsWhetherHiddenInputsFit)
{
    RURU_OBJECT* gate = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical And"}}, 200, 0);
    RURU_OBJECT* a = leaf(gate, "a");
    QRect box;
    gate->get_expand_box(&box);

    draw({gate});
    ASSERT_EQ(icons().size(), 2u);
    EXPECT_EQ(icons()[1].id, 220);
    EXPECT_EQ(icons()[1].rect, box);

    gate->m_property.set(RURU_INT_EXPANDED, 0, RURU_AUTOMATIC_COPY);
    draw({gate});
    ASSERT_EQ(icons().size(), 2u);
    EXPECT_EQ(icons()[1].id, 212);

    // A bus value cannot feed a logical operator: the collapsed box carries the mark.
    make(gate, {{"type", "Bus Value"}, {"bus_value", "3"}});
    draw({gate});
    ASSERT_EQ(icons().size(), 2u);
    EXPECT_EQ(icons()[1].id, 227);

    // Its inputs are hidden now: they draw nothing, neither body nor wire.
    draw({a});
    EXPECT_TRUE(icons().empty());
    EXPECT_TRUE(m_device.ops().empty());
    draw_lines({a});
    EXPECT_TRUE(m_device.ops().empty());

    // The collapsed object itself draws no stubs, no dot and no input width mark: only its
    // own output stub.
    draw_lines({gate});
    EXPECT_EQ(lines(), QStringList{QStringLiteral("300,50-307,50 w1 #000000")});
    EXPECT_TRUE(ops(PAINT_OP::ELLIPSE).empty());
}

TEST_F(DrawingTest, WiresRunToTheirTargetPorts)
{
    // Three inputs of an or gate join on one line 15 left of it and enter 4 deep.
    RURU_OBJECT* gate = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical Or"}}, 200, 0);
    RURU_OBJECT* a = leaf(gate, "a", 70, 10);
    RURU_OBJECT* b = leaf(gate, "b", 70, 40);
    RURU_OBJECT* c = leaf(gate, "c", 70, 70);
    (void)a;
    (void)c;
    draw_lines({b});
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("170,50-185,50 w1 #000000"), QStringLiteral("185,50-185,50 w1 #000000"),
                                    QStringLiteral("185,50-204,50 w1 #000000")}));
    draw_lines({a});
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("170,20-185,20 w1 #000000"), QStringLiteral("185,20-185,50 w1 #000000"),
                                    QStringLiteral("185,50-204,50 w1 #000000")}));
    OPTIONS straight;
    straight.angled = false;
    draw_lines({a}, straight);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("170,20-200,50 w1 #000000")});
    // The gate's joined inputs end in a 6-unit dot on the joining line.
    draw_lines({gate});
    const auto dots = ops(PAINT_OP::ELLIPSE);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].rect.toRect(), inclusive(200 - 2 - 16, 50 - 3, 200 + 3 - 16, 52));
    EXPECT_EQ(dots[0].brush.color(), QColor(Qt::black));

    // Two-input comparisons: the first input to port 1, the second to port 3 (bus wires, 3 wide).
    RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "Less Than"}}, 200, 200);
    RURU_OBJECT* x = make(less, {{"type", "Bus"}, {"name", "x"}}, 70, 210);
    RURU_OBJECT* y = make(less, {{"type", "Bus"}, {"name", "y"}}, 70, 260);
    const int port1 = less->get_tail(1).y();
    const int port3 = less->get_tail(3).y();
    // (The empty buses' own stubs follow their wires.)
    draw_lines({x});
    ASSERT_GE(lines().size(), 3);
    EXPECT_EQ(lines()[2], QStringLiteral("185,%1-204,%1 w3 #000000").arg(port1));
    draw_lines({y});
    ASSERT_GE(lines().size(), 3);
    EXPECT_EQ(lines()[2], QStringLiteral("185,%1-204,%1 w3 #000000").arg(port3));
    // Without separate ports every input goes to the middle one.
    OPTIONS single;
    single.multiple_input = false;
    draw_lines({y}, single);
    EXPECT_EQ(lines()[2], QStringLiteral("185,%1-204,%1 w3 #000000").arg(less->get_tail(2).y()));

    // Only the second port wired: the input enters port 3 and port 1 keeps an open stub.
    less->detach(x);
    less->m_property.set(RURU_INT_FIRST_PORT_EMPTY, 1, RURU_AUTOMATIC_COPY);
    draw_lines({y});
    EXPECT_EQ(lines()[2], QStringLiteral("185,%1-204,%1 w3 #000000").arg(port3));
    draw_lines({less});
    EXPECT_TRUE(lines().contains(QStringLiteral("204,%1-193,%1 w3 #000000").arg(port1))) << lines().join('\n').toStdString();
    EXPECT_FALSE(lines().contains(QStringLiteral("204,%1-193,%1 w3 #000000").arg(port3)));
}

TEST_F(DrawingTest, InvalidWiresAreRed)
{
    // A single-bit node cannot feed a comparison of buses.
    RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "Less Than"}}, 200, 0);
    RURU_OBJECT* a = leaf(less, "a", 70, 10);
    draw_lines({a});
    ASSERT_EQ(lines().size(), 3);
    for (const QString& line : lines())
        EXPECT_TRUE(line.endsWith(QLatin1String("w1 #ff0000"))) << line.toStdString();
    // The Result has no output: its stub-free side stays, and its input stub is black.
    RURU_OBJECT* result = make(nullptr, {{"type", "Advanced Trigger Level Result"}}, 400, 0);
    draw_lines({result});
    EXPECT_EQ(lines(), QStringList{QStringLiteral("404,10-393,10 w1 #000000")});
}

TEST_F(DrawingTest, OpenStubsOfObjectsWithoutInputsEndInNoDot)
{
    RURU_OBJECT* gate = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical And"}}, 200, 0);
    RURU_OBJECT* bus = make(nullptr, {{"type", "Bus"}}, 200, 200);
    RURU_OBJECT* less = make(nullptr, {{"type", "Comparison Operator"}, {"comparison", "Less Than"}}, 200, 300);

    // An open stub joins no wires: it ends in no junction dot, whatever its inputs carry.
    draw_lines({gate});
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("204,50-193,50 w1 #000000"), QStringLiteral("300,50-307,50 w1 #000000")}));
    EXPECT_TRUE(ops(PAINT_OP::ELLIPSE).empty());

    draw_lines({bus});
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("204,210-193,210 w3 #000000"), QStringLiteral("300,210-313,210 w3 #000000")}));
    EXPECT_TRUE(ops(PAINT_OP::ELLIPSE).empty());
    // Once wires join there, the dot sits on the joining line: 10 across for bus inputs.
    leaf(bus, "a", 70, 190);
    leaf(bus, "b", 70, 220);
    draw_lines({bus});
    const auto dots = ops(PAINT_OP::ELLIPSE);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].rect.toRect(), inclusive(200 - 4 - 16, 205, 200 + 5 - 16, 214)) << "10 across for bus inputs";

    draw_lines({less});
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("204,%1-193,%1 w3 #000000").arg(less->get_tail(1).y()),
                                    QStringLiteral("204,%1-193,%1 w3 #000000").arg(less->get_tail(3).y()),
                                    QStringLiteral("300,350-307,350 w1 #000000")}));
    EXPECT_TRUE(ops(PAINT_OP::ELLIPSE).empty());
    OPTIONS single;
    single.multiple_input = false;
    draw_lines({less}, single);
    EXPECT_EQ(lines().first(), QStringLiteral("204,350-193,350 w3 #000000"));
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(DrawingTest, WidthMarksOnBusWires)
{
    RURU_OBJECT* bus = make(nullptr, {{"type", "Bus"}}, 200, 0);
    draw({bus});
    // An empty bus has no width yet.
    EXPECT_TRUE(texts().contains(QStringLiteral("? #000000"))) << texts().join(',').toStdString();
    leaf(bus, "a");
    leaf(bus, "b");
    leaf(bus, "c");
    draw({bus});
    const auto marks = ops(PAINT_OP::TEXT);
    bool found = false;
    for (const PAINT_OP& op : marks) {
        if (op.text == QLatin1String("3")) {
            found = true;
            EXPECT_EQ(op.point.toPoint(), QPoint(307, 28));
        }
    }
    EXPECT_TRUE(found) << texts().join(',').toStdString();
    EXPECT_TRUE(lines().contains(QStringLiteral("304,4-310,16 w2 #000000"))) << lines().join('\n').toStdString();

    // A detector joins its bus inputs: the mark sits across the joined input.
    RURU_OBJECT* detector = make(nullptr, {{"type", "Edge & Level Detector"}, {"pattern", "RX"}}, 200, 200);
    leaf(detector, "a");
    leaf(detector, "b");
    draw({detector});
    EXPECT_TRUE(lines().contains(QStringLiteral("192,244-198,256 w2 #000000"))) << lines().join('\n').toStdString();
    bool input_mark = false;
    for (const PAINT_OP& op : ops(PAINT_OP::TEXT))
        input_mark = input_mark || (op.text == QLatin1String("2") && op.point.toPoint() == QPoint(194, 268));
    EXPECT_TRUE(input_mark) << texts().join(',').toStdString();
    // Its pattern is the parameter line of the body.
    EXPECT_TRUE(texts().contains(QStringLiteral("RX #000000"))) << texts().join(',').toStdString();

    // Without bitmaps there are no marks.
    OPTIONS plain;
    plain.show_bitmaps = false;
    draw({bus}, plain);
    EXPECT_FALSE(texts().contains(QStringLiteral("3 #000000")));
}

TEST_F(DrawingTest, NamesAliasesAndSymbols)
{
    RURU_OBJECT* node = leaf(nullptr, "top|sub|n", 0, 0);
    RURU_OBJECT* result = make(nullptr, {{"type", "Advanced Trigger Level Result"}}, 0, 100);
    RURU_OBJECT* gate = make(nullptr, {{"type", "Logical Operator"}, {"logical", "Logical And"}, {"name", "g"}}, 0, 200);

    draw({node});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("...n #000000")});
    node->m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
    draw({node});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("...n #000080")});
    OPTIONS incremental;
    incremental.incremental = true;
    draw({node}, incremental);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("...n #0000ff")});

    draw({result});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Result #000000")});
    result->set_alias(QStringLiteral("hit"));
    draw({result});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("hit #008000")});

    draw({gate});
    EXPECT_TRUE(texts().contains(QStringLiteral("g ") + QPalette().color(QPalette::Current, QPalette::Dark).name()))
        << texts().join(',').toStdString();
}

}  // namespace
