// The advanced-trigger canvas: its construction, the object library beside it, refresh from
// update hints, and painting (title, background, equation, validation error and its ring, the
// expansion of a hidden object at fault).

#include "../frame/frame_fixture.h"
#include "recording_painter.h"

#include "afcq_action.h"
#include "ruru_object_widget.h"
#include "ruru_operator_widget.h"
#include "ruru_trigger_object.h"
#include "ruru_util.h"

#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::string attr(const char* key, const char* value)
{
    return std::string("<attr k=\"") + key + "\" v=\"" + value + "\"/>";
}

std::string object(const std::string& body)
{
    return "<object>" + body + "</object>";
}

std::string node(const char* name)
{
    return object(attr("name", name) + attr("type", "Node"));
}

std::string result(const std::string& inputs)
{
    return object(attr("type", "Advanced Trigger Level Result") + attr("expanded", "1") + inputs);
}

std::string gate(const char* logical, const std::string& inputs, const char* expanded = "1")
{
    return object(attr("type", "Logical Operator") + attr("logical", logical) + attr("expanded", expanded) + inputs);
}

class CanvasTest : public FrameFixture {
protected:
    RURU_OBJECT_WIDGET* canvas() const { return layout()->get_object_widget(); }
    RURU_TRIGGER_OBJECT* root(int level) const
    {
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        SDR_TX_TREE_OBJECT* tree = level >= 0 ? trigger->get_trigger_adv_condition_root(level)
                                              : trigger->get_storage_qualifier_adv_condition_root(level + 3);
        return dynamic_cast<RURU_TRIGGER_OBJECT*>(tree);
    }

    // Opens one instance with the trigger attributes and body, shown on screen.
    void open_setup(const std::string& trigger_attrs, const std::string& body)
    {
        open(write_setup("canvas.lmx", instance("lumi_0", trigger_attrs, body)));
        m_frame->resize(1000, 700);
        m_frame->show();
        process();
    }
    // Makes the advanced-trigger tab of the level current; false when there is none.
    bool show_level(int level)
    {
        QTabWidget* pages = tabs();
        for (int i = 0; pages != nullptr && i < pages->count(); ++i) {
            const QVariant property = pages->widget(i)->property("trigger level");
            if (property.isValid() && property.toInt() == level) {
                pages->setCurrentIndex(i);
                process();
                make_room();
                return true;
            }
        }
        return false;
    }
    // The splitters around the canvas give it room (the window's own layout may leave the
    // instance area without height until the user drags a splitter).
    void make_room()
    {
        for (QWidget* w = canvas(); w != nullptr && w != m_frame.get(); w = w->parentWidget()) {
            auto* splitter = qobject_cast<QSplitter*>(w->parentWidget());
            if (splitter == nullptr || splitter->orientation() != Qt::Vertical)
                continue;
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(w);
            for (int i = 0; i < sizes.size(); ++i)
                sizes[i] = i == index ? 500 : 20;
            splitter->setSizes(sizes);
        }
        process();
        // The canvas is bound to what it shows at its current size.
        canvas()->on_update(nullptr, 0x100);
    }
    // What one paint of the canvas draws on the widget.
    std::vector<PAINT_OP> paint_ops()
    {
        RECORDING_DEVICE device;
        canvas()->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        return device.ops();
    }
    static QStringList texts_of(const std::vector<PAINT_OP>& ops)
    {
        QStringList texts;
        for (const PAINT_OP& op : ops)
            if (op.kind == PAINT_OP::TEXT)
                texts << op.text;
        return texts;
    }
    RURU_OBJECT* find(RURU_OBJECT::RURU_OBJECT_TYPE type) const
    {
        for (RURU_OBJECT* object : *canvas()->get_object_array())
            if (object->get_type() == type)
                return object;
        return nullptr;
    }
    QImage picture() { return canvas()->grab().toImage(); }
    static bool has_red(const QImage& image, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    return true;
        return false;
    }
};

TEST_F(CanvasTest, ObjectLibraryRowsInOrderAllCollapsed)
{
    RURU_OPERATOR_WIDGET palette(nullptr);
    const QStringList expected[] = {
        {QStringLiteral("Edge & Level Detector")},
        {QStringLiteral("Input Objects"), QStringLiteral("Bit Value"), QStringLiteral("Bus Value"), QStringLiteral("Bus")},
        {QStringLiteral("Comparison Operators"), QStringLiteral("Less Than"), QStringLiteral("Less Than or Equal To"),
         QStringLiteral("Equality"), QStringLiteral("Inequality"), QStringLiteral("Greater Than or Equal To"),
         QStringLiteral("Greater Than")},
        {QStringLiteral("Bitwise Operators"), QStringLiteral("Bitwise Complement"), QStringLiteral("Bitwise And"),
         QStringLiteral("Bitwise Or"), QStringLiteral("Bitwise Xor")},
        {QStringLiteral("Logical Operators"), QStringLiteral("Logical Not"), QStringLiteral("Logical And"),
         QStringLiteral("Logical Or"), QStringLiteral("Logical Xor")},
        {QStringLiteral("Reduction Operators"), QStringLiteral("Reduction And"), QStringLiteral("Reduction Or"),
         QStringLiteral("Reduction Xor")},
        {QStringLiteral("Shift Operators"), QStringLiteral("Left Shift"), QStringLiteral("Right Shift")},
    };
    for (int fill = 0; fill < 2; ++fill) {
        SCOPED_TRACE(fill);
        if (fill == 1)
            palette.update_operator_tree();
        QStandardItemModel* model = palette.get_model();
        ASSERT_EQ(model->rowCount(), 7);
        for (int row = 0; row < 7; ++row) {
            QStandardItem* item = model->item(row);
            QStringList texts{item->text()};
            for (int child = 0; child < item->rowCount(); ++child) {
                texts << item->child(child)->text();
                EXPECT_FALSE(item->child(child)->icon().isNull());
                EXPECT_EQ(item->child(child)->rowCount(), 0);
            }
            EXPECT_EQ(texts, expected[row]);
            EXPECT_FALSE(item->icon().isNull());
            EXPECT_FALSE(palette.get_tree()->isExpanded(item->index()));
        }
    }
    EXPECT_TRUE(palette.get_tree()->dragEnabled());
    EXPECT_EQ(palette.get_tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(CanvasTest, ConstructionMenuShortcutsAndConnections)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\"/>");
    RURU_OBJECT_WIDGET* view = canvas();
    EXPECT_EQ(view->focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(view->acceptDrops());
    EXPECT_TRUE(view->hasMouseTracking());

    // The menu's entries by action id, 0 for a bar, -1 for the locate submenu.
    std::vector<int> entries;
    for (QAction* action : view->get_context_menu()->actions()) {
        if (action->isSeparator())
            entries.push_back(0);
        else if (action->menu() != nullptr)
            entries.push_back(-1);
        else
            for (int id : {585, 396, 106, 69, 351, 113, 442, 8, 17, 10, 12, 16, 7, 14, 13, 11, 9, 15})
                if (action == manager()->get_action(id))
                    entries.push_back(id);
    }
    const std::vector<int> expected = {585, 396, 0, 106, 69, 351, 113, 0, 442, 0, 8, 0, -1, 0, 17, 10, 0,
                                       12, 16, 7, 0, 14, 13, 0, 11, 9, 0, 15};
    EXPECT_EQ(entries, expected);

    const std::pair<int, QKeySequence> shortcuts[] = {
        {17, QKeySequence(Qt::Key_F2)},
        {14, QKeySequence(Qt::SHIFT | Qt::Key_Up)},
        {13, QKeySequence(Qt::SHIFT | Qt::Key_Down)},
        {11, QKeySequence(Qt::SHIFT | Qt::Key_Left)},
        {9, QKeySequence(Qt::SHIFT | Qt::Key_Right)},
        {15, QKeySequence(Qt::ALT | Qt::Key_Enter)},
    };
    for (const auto& s : shortcuts)
        EXPECT_EQ(manager()->get_action(s.first)->shortcut(), s.second) << s.first;

    // Zoom, fit, find and find next are connected only while the canvas has the focus.
    std::vector<int> focused;
    for (const RURU_CONNECTION& c : view->get_connections())
        focused.push_back(c.m_action);
    EXPECT_EQ(focused, (std::vector<int>{619, 620, 621, 167, 168}));
    EXPECT_EQ(view->get_hscroll_bar()->orientation(), Qt::Horizontal);
    EXPECT_EQ(view->get_vscroll_bar()->orientation(), Qt::Vertical);
}

TEST_F(CanvasTest, ZoomAndFindActionsReachTheCanvasOnlyWhileItHasTheFocus)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\"/>");
    ASSERT_TRUE(show_level(0));
    QAction* zoom_in = manager()->get_action(620);
    canvas()->setFocus();
    process();
    ASSERT_TRUE(canvas()->hasFocus());
    EXPECT_TRUE(zoom_in->isEnabled());
    zoom_in->trigger();
    EXPECT_EQ(canvas()->get_zoom_level(), 9);
    EXPECT_TRUE(manager()->get_action(619)->isEnabled());

    layout()->get_view()->setFocus();
    process();
    ASSERT_FALSE(canvas()->hasFocus());
    // (The view takes the shared actions it drives as it gets the focus.)
    zoom_in->setEnabled(true);
    zoom_in->trigger();
    EXPECT_EQ(canvas()->get_zoom_level(), 9);
}

TEST_F(CanvasTest, PaletteStandsBesideTheCanvas)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\"/>");
    ASSERT_TRUE(show_level(0));
    QWidget* page = tabs()->currentWidget();
    const auto palettes = page->findChildren<RURU_OPERATOR_WIDGET*>();
    ASSERT_EQ(palettes.size(), 1);
    EXPECT_TRUE(palettes.front()->isVisible());
    EXPECT_TRUE(canvas()->isVisible());
    EXPECT_TRUE(page->isAncestorOf(canvas()));
    const QPoint palette_at = palettes.front()->mapTo(page, QPoint(0, 0));
    const QPoint canvas_at = canvas()->mapTo(page, QPoint(0, 0));
    EXPECT_LT(palette_at.x(), canvas_at.x());
}

TEST_F(CanvasTest, UpdateHintsBindAndUnbind)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\">" + result(node("a")) + "</level>");
    ASSERT_TRUE(show_level(0));
    RURU_TRIGGER_OBJECT* condition = root(0);
    ASSERT_NE(condition, nullptr);

    // Rebuild: unbound, and a paint draws nothing.
    canvas()->on_update(nullptr, 0x10000100);
    EXPECT_EQ(canvas()->get_object_array(), nullptr);
    EXPECT_EQ(canvas()->get_undo_list(), nullptr);
    EXPECT_EQ(canvas()->get_undo_position(), -1);
    EXPECT_TRUE(paint_ops().empty());

    // A hint without 0x100 changes nothing.
    canvas()->on_update(nullptr, 0x4000410);
    EXPECT_EQ(canvas()->get_object_array(), nullptr);

    // The condition loses its objects and snapshots; binding makes its Result and snapshot 0.
    qDeleteAll(condition->m_objects);
    condition->m_objects.clear();
    for (QList<RURU_OBJECT*>* snapshot : condition->m_undo_list) {
        qDeleteAll(*snapshot);
        delete snapshot;
    }
    condition->m_undo_list.clear();
    condition->m_undo_position = 0;
    RURU_OBJECT* stranger = new RURU_OBJECT(nullptr, QPoint(5, 5), nullptr);
    stranger->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
    condition->m_objects.append(stranger);
    take_hints();

    canvas()->on_update(nullptr, 0x100);
    ASSERT_EQ(canvas()->get_object_array(), &condition->m_objects);
    EXPECT_EQ(canvas()->get_undo_list(), &condition->m_undo_list);
    ASSERT_EQ(condition->m_objects.size(), 2);
    for (RURU_OBJECT* object : condition->m_objects)
        EXPECT_EQ(object->m_parent, canvas());
    RURU_OBJECT* made = condition->m_objects.last();
    EXPECT_EQ(made->get_type(), RURU_OBJECT::RURU_RESULT);
    EXPECT_EQ(*made->get_top_left(), QPoint((canvas()->width() - 1) / 2, (canvas()->height() - 1) / 2 - 10));
    ASSERT_EQ(condition->m_undo_list.size(), 1);
    EXPECT_EQ(condition->m_undo_list.first()->size(), 2);
    EXPECT_EQ(canvas()->get_undo_position(), 0);
    EXPECT_EQ(condition->m_undo_position, 0);
    process();
    for (unsigned hint : take_hints())
        EXPECT_NE(hint, 0x4000410u) << "snapshot 0 marks nothing modified";
    EXPECT_FALSE(paint_ops().empty());

    // Showing the condition again keeps its snapshots.
    canvas()->on_update(nullptr, 0x100);
    EXPECT_EQ(condition->m_undo_list.size(), 1);
    EXPECT_EQ(condition->m_objects.size(), 2);
}

// The listing writes the selected objects' layer in colour 284 over the other layer.
TEST_F(CanvasTest, EquationListingShowsTheSelectedLayerInItsColour)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\">" + result(gate("Logical And", node("a") + node("a"))) + "</level>");
    ASSERT_TRUE(show_level(0));
    RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    ASSERT_NE(and_gate, nullptr);
    const QRect first_line(QPoint(0, RURU_OBJECT_WIDGET::HEADER_HEIGHT), QPoint(canvas()->width() / 2, 45));
    const auto has_colour = [](const QImage& image, const QRect& area, QRgb rgb) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                    return true;
        return false;
    };
    EXPECT_FALSE(has_colour(picture(), first_line, AFCQ_COLOR(284).rgb()));
    and_gate->m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
    EXPECT_TRUE(has_colour(picture(), first_line, AFCQ_COLOR(284).rgb()));
}

TEST_F(CanvasTest, TitlesByLevel)
{
    const struct {
        const char* trigger;
        const char* body;
        std::vector<std::pair<int, const char*>> titles;
    } setups[] = {
        {"levels=\"1\" sq=\"1\" flow=\"0\"", "<level index=\"0\" basic=\"0\"/><sq_level index=\"0\" basic=\"0\"/>",
         {{-3, "   Advanced Trigger Condition Editor: Conditional Storage Qualifier"},
          {0, "   Advanced Trigger Condition Editor: Condition 1"}}},
        {"levels=\"2\" sq=\"2\" flow=\"0\"",
         "<level index=\"1\" basic=\"0\"/><sq_level index=\"1\" basic=\"0\"/><sq_level index=\"2\" basic=\"0\"/>",
         {{-2, "   Advanced Trigger Condition Editor: Start Storage Qualifier"},
          {-1, "   Advanced Trigger Condition Editor: Stop Storage Qualifier"},
          {1, "   Advanced Trigger Condition Editor: Condition 2"}}},
    };
    for (const auto& setup : setups) {
        open_setup(setup.trigger, setup.body);
        for (const auto& title : setup.titles) {
            SCOPED_TRACE(title.first);
            ASSERT_TRUE(show_level(title.first));
            const QStringList texts = texts_of(paint_ops());
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_EQ(texts.first(), QString::fromLatin1(title.second));
        }
    }
}

TEST_F(CanvasTest, BackgroundFollowsTheConditionsState)
{
    open_setup("levels=\"1\" sq=\"2\" sq_disabled=\"1\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\"/><sq_level index=\"1\" basic=\"0\"/>");
    ASSERT_TRUE(show_level(0));
    const QPoint empty_spot(canvas()->width() / 4, canvas()->height() - 60);
    EXPECT_FALSE(canvas()->is_disabled());
    EXPECT_EQ(picture().pixel(empty_spot), AFCQ_COLOR(285).rgb());
    // The storage qualifier is switched off: its condition is disabled.
    ASSERT_TRUE(show_level(-2));
    EXPECT_TRUE(canvas()->is_disabled());
    EXPECT_EQ(picture().pixel(empty_spot), AFCQ_BRUSH(22).color().rgb());
    // The title bar: brush 22 over a line of brush 26.
    const QImage image = picture();
    EXPECT_EQ(image.pixel(canvas()->width() - 5, 10), AFCQ_BRUSH(22).color().rgb());
    EXPECT_EQ(image.pixel(canvas()->width() - 5, 22), AFCQ_BRUSH(26).color().rgb());
}

TEST_F(CanvasTest, PowerUpViewBackgroundFollowsTheLockMode)
{
    open(write_setup("powerup.lmx", instance("lumi_0", "levels=\"1\" sq=\"0\" flow=\"0\"",
                                             "<level index=\"0\" basic=\"0\"/>", "", "power_up=\"1\"")));
    m_frame->resize(1000, 700);
    m_frame->show();
    process();
    manager()->set_instance(1);
    process();
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    ASSERT_TRUE(show_level(0));
    EXPECT_TRUE(canvas()->is_powerup_trigger());
    const QPoint empty_spot(canvas()->width() / 4, canvas()->height() - 60);

    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    EXPECT_EQ(picture().pixel(empty_spot), RURU_POWERUP_BRUSH.color().rgb());
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    EXPECT_EQ(picture().pixel(empty_spot), AFCQ_BRUSH(22).color().rgb());

    // The normal view of the same instance is white whatever the lock.
    manager()->set_instance(0);
    process();
    ASSERT_TRUE(show_level(0));
    EXPECT_FALSE(canvas()->is_powerup_trigger());
    EXPECT_EQ(picture().pixel(empty_spot), AFCQ_COLOR(285).rgb());
}

TEST_F(CanvasTest, ErrorMessageRingAndRedHeaderEquation)
{
    // An and gate without inputs is at fault.
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\">" + result(gate("Logical And", "")) + "</level>");
    host_test::set_switch("sed_show_equation", true);
    RURU_OBJECT_WIDGET::reset_show_equation_switch();
    ASSERT_TRUE(show_level(0));
    RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    ASSERT_NE(and_gate, nullptr);
    and_gate->move(300, 40);
    const std::vector<PAINT_OP> ops = paint_ops();
    ASSERT_NE(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);
    EXPECT_EQ(canvas()->get_error_object(), and_gate);
    const QString message = RURU_OBJECT_WIDGET::get_error_message(canvas()->get_error_type());
    EXPECT_FALSE(message.isEmpty());

    // The header shows the title, then the equation in red.
    const QStringList texts = texts_of(ops);
    ASSERT_GE(texts.size(), 2);
    bool red_equation = false;
    for (const PAINT_OP& op : ops)
        if (op.kind == PAINT_OP::TEXT && op.text != texts.first() && op.pen.color() == QColor(Qt::red))
            red_equation = true;
    EXPECT_TRUE(red_equation) << texts.join('|').toStdString();

    // A ring of 3 pixels around the object, and the message at the bottom left, both red.
    const QImage image = picture();
    const QRect body = and_gate->get_rect();
    EXPECT_EQ(image.pixelColor(body.left() - 2, body.top() + 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(body.left() - 5, body.top() + 20), AFCQ_COLOR(285));
    const int bottom = canvas()->height() - 1 - 7 - canvas()->get_hscroll_bar()->height();
    EXPECT_TRUE(has_red(image, QRect(QPoint(7, bottom - 20), QPoint(300, bottom))));

    // Without the switch the header holds the title alone.
    host_test::set_switch("sed_show_equation", false);
    RURU_OBJECT_WIDGET::reset_show_equation_switch();
    EXPECT_EQ(texts_of(paint_ops()).size(), 1);
    // The switch is read once per process: turning it on now changes nothing.
    host_test::set_switch("sed_show_equation", true);
    EXPECT_EQ(texts_of(paint_ops()).size(), 1);
    RURU_OBJECT_WIDGET::reset_show_equation_switch();
    host_test::set_switch("sed_show_equation", false);

    // Fixed: no error, no ring.
    {
        auto* a = new RURU_OBJECT(canvas(), QPoint(0, 0), nullptr);
        a->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
        a->set_name("a");
        auto* b = new RURU_OBJECT(canvas(), QPoint(0, 0), nullptr);
        b->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
        b->set_name("a");
        canvas()->get_object_array()->append(a);
        canvas()->get_object_array()->append(b);
        and_gate->attach(a, false);
        and_gate->attach(b, false);
    }
    paint_ops();
    EXPECT_EQ(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);
    EXPECT_EQ(canvas()->get_error_object(), nullptr);
}

// The validation message keeps its place at the canvas's foot, zoomed in or out by the View
// menu's entries, where the user reads it.
TEST_F(CanvasTest, ErrorMessageStaysAtTheFootAtEveryZoom)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\">" + result(gate("Logical And", "")) + "</level>");
    ASSERT_TRUE(show_level(0));
    RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    ASSERT_NE(and_gate, nullptr);
    and_gate->move(300, 40);
    canvas()->setFocus();
    process();
    ASSERT_TRUE(canvas()->hasFocus());
    const struct {
        int action;  // 620 Zoom In, 621 Zoom Out, 619 Fit in Window
        int steps;
        int level;
    } cases[] = {{620, 1, 9}, {620, 4, 5}, {619, 1, 10}, {621, 1, 11}, {621, 9, 20}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.steps; ++i)
            manager()->get_action(c.action)->trigger();
        process();
        ASSERT_EQ(canvas()->get_zoom_level(), c.level);
        ASSERT_NE(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);
        // The lowest red of the left part is the message's foot, 7 pixels and the scroll
        // bar above the canvas's bottom, as at 1:1 (the scaled picture blends its pixels).
        const QImage image = picture();
        const int bottom = canvas()->height() - 1 - 7 - canvas()->get_hscroll_bar()->height();
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 7; x <= 250; ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.red() > 200 && colour.green() < 140 && colour.blue() < 140)
                    lowest = y;
            }
        EXPECT_GE(lowest, bottom - 8) << "level " << c.level;
        EXPECT_LE(lowest, bottom + 2) << "level " << c.level;
    }
}

TEST_F(CanvasTest, WidthMarksStayVisibleBesideAnError)
{
    // A bus cannot feed a logical and: an error, ringed in red, on a diagram with a bus wire.
    const std::string bus = object(attr("type", "Bus") + attr("bus_name", "bus") + attr("expanded", "1")
                                   + node("bus[1]") + node("bus[0]"));
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\">" + result(gate("Logical And", bus + node("a"))) + "</level>");
    ASSERT_TRUE(show_level(0));
    find(RURU_OBJECT::RURU_RESULT)->move(500, 80);
    canvas()->arrange_objects();
    RURU_OBJECT* bus_object = find(RURU_OBJECT::RURU_BUS_OBJECT);
    ASSERT_NE(bus_object, nullptr);
    const QImage image = picture();
    ASSERT_NE(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);
    // The width "2" below the bus's output wire is written in black, not in the ring's white
    // (left of the and gate's junction dot).
    const QPoint head = bus_object->get_head();
    bool dark = false;
    for (int y = head.y() + 9; y <= head.y() + 18; ++y)
        for (int x = head.x() + 7; x <= head.x() + 11; ++x)
            dark = dark || QColor(image.pixel(x, y)).value() < 100;
    EXPECT_TRUE(dark);
}

TEST_F(CanvasTest, DiagramRebuiltFromItsExpressionOpensArranged)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\" expression=\"and('a',or('bus[0]','bus[1]'),!'a')\"/>");
    RURU_TRIGGER_OBJECT* condition = root(0);
    ASSERT_EQ(condition->m_objects.size(), 8);
    ASSERT_TRUE(show_level(0));
    // Each object relative to the Result, which the whole layout hangs from.
    auto places = [this] {
        const QPoint anchor = *find(RURU_OBJECT::RURU_RESULT)->get_top_left();
        QList<QPoint> at;
        for (RURU_OBJECT* object : *canvas()->get_object_array())
            at << *object->get_top_left() - anchor;
        return at;
    };
    const QList<RURU_OBJECT*> shown = *canvas()->get_object_array();
    for (int i = 0; i < shown.size(); ++i) {
        const QRect one = shown[i]->get_rect();  // the getter's value is shared: copied
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(one.intersects(shown[j]->get_rect())) << shown[i]->get_type() << " over " << shown[j]->get_type();
    }
    // Laid out as Arrange All Objects lays it out, in its first snapshot, and nothing marked.
    ASSERT_EQ(condition->m_undo_list.size(), 1);
    EXPECT_FALSE(manager()->get_trigger_nodes(-1)->is_trigger_level_adv_condition_modified(0));
    EXPECT_FALSE(m_frame->isWindowModified());
    // The first snapshot holds the arranged diagram: undoing to it stacks nothing again.
    auto sorted = [](const QList<RURU_OBJECT*>& objects) {
        std::vector<std::pair<int, int>> at;
        for (RURU_OBJECT* object : objects)
            at.emplace_back(object->m_property[RURU_INT_LEFT], object->m_property[RURU_INT_TOP]);
        std::sort(at.begin(), at.end());
        return at;
    };
    EXPECT_EQ(sorted(*condition->m_undo_list.first()), sorted(shown));
    const QList<QPoint> opened = places();
    canvas()->on_edit_arrange_all_objects();
    EXPECT_EQ(places(), opened);
    // A later showing arranges nothing again.
    RURU_OBJECT* shifted = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    shifted->move(shifted->m_property[RURU_INT_LEFT] + 7, shifted->m_property[RURU_INT_TOP]);
    const QList<QPoint> moved = places();
    canvas()->on_update(nullptr, 0x100);
    EXPECT_EQ(places(), moved);
}

TEST_F(CanvasTest, ErrorInsideACollapsedTreeIsShownWithoutLosingRedo)
{
    // The or gate is collapsed; its and gate without inputs is at fault and hidden.
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\">" + result(gate("Logical Or", gate("Logical And", "") + node("a"), "0"))
                   + "</level>");
    ASSERT_TRUE(show_level(0));
    RURU_TRIGGER_OBJECT* condition = root(0);
    ASSERT_EQ(condition->m_undo_list.size(), 1);
    // A second snapshot, then back to the first: Redo is offered.
    canvas()->save_undo_state(true);
    canvas()->setFocus();
    ASSERT_TRUE(canvas()->hasFocus());
    canvas()->on_edit_undo();
    ASSERT_EQ(canvas()->get_undo_position(), 0);
    ASSERT_EQ(condition->m_undo_list.size(), 2);

    RURU_OBJECT* or_gate = nullptr;
    RURU_OBJECT* and_gate = nullptr;
    for (RURU_OBJECT* object : condition->m_objects) {
        if (object->get_type() != RURU_OBJECT::RURU_LOGICAL_OPERATOR)
            continue;
        (object->is_leaf() ? and_gate : or_gate) = object;
    }
    ASSERT_NE(or_gate, nullptr);
    ASSERT_NE(and_gate, nullptr);
    ASSERT_EQ(or_gate->m_property[RURU_INT_EXPANDED], 0);
    ASSERT_TRUE(and_gate->is_hidden());

    // Not while a drag runs.
    canvas()->set_drag_active(true);
    picture();
    EXPECT_EQ(canvas()->get_error_object(), and_gate);
    EXPECT_EQ(or_gate->m_property[RURU_INT_EXPANDED], 0);
    canvas()->set_drag_active(false);

    // The next paint expands the tree and arranges it, without a snapshot.
    picture();
    EXPECT_EQ(or_gate->m_property[RURU_INT_EXPANDED], 1);
    EXPECT_FALSE(and_gate->is_hidden());
    EXPECT_EQ(and_gate->m_property[RURU_INT_LEFT], or_gate->m_property[RURU_INT_LEFT] - 130);
    EXPECT_EQ(condition->m_undo_list.size(), 2);
    EXPECT_EQ(canvas()->get_undo_position(), 0);
    canvas()->on_edit_redo();
    EXPECT_EQ(canvas()->get_undo_position(), 1);
    EXPECT_EQ(condition->m_undo_position, 1);
}

TEST_F(CanvasTest, CounterOutsideTheFirstConditionIsAnError)
{
    const std::string counter = result(object(attr("type", "Counter Operator") + attr("expanded", "1") + node("a")));
    open_setup("levels=\"2\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\">" + counter
                                                       + "</level><level index=\"1\" basic=\"0\">" + counter + "</level>");
    ASSERT_TRUE(show_level(1));
    paint_ops();
    EXPECT_EQ(canvas()->get_error_type(), RURU_OBJECT::RURU_COUNTER_NOT_IN_FIRST_LEVEL);
    EXPECT_EQ(canvas()->get_error_object(), find(RURU_OBJECT::RURU_COUNTER_OPERATOR));
    ASSERT_TRUE(show_level(0));
    paint_ops();
    EXPECT_NE(canvas()->get_error_type(), RURU_OBJECT::RURU_COUNTER_NOT_IN_FIRST_LEVEL);
}

// A canvas may go before the condition it shows (the wizard's frame goes before its setup): the
// condition, freed later, tells only the canvases still there.
TEST_F(CanvasTest, ACanvasThatGoesBeforeItsConditionIsNotToldOfItsEnd)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"", "<level index=\"0\" basic=\"0\">" + result(node("a")) + "</level>");
    ASSERT_TRUE(show_level(0));
    RURU_TRIGGER_OBJECT* condition = root(0);
    ASSERT_NE(condition, nullptr);
    auto* other = new RURU_OBJECT_WIDGET(nullptr, manager());
    other->on_update(nullptr, 0x100);
    ASSERT_EQ(other->get_object_array(), &condition->m_objects);
    delete other;
    EXPECT_EQ(condition->m_canvases, QList<RURU_OBJECT_WIDGET*>{canvas()});

    // The condition freed with its setup: another one opened, the window painted.
    const QPointer<RURU_OBJECT_WIDGET> shown = canvas();
    open(write_setup("basic.lmx", instance("lumi_0")));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown->get_object_array(), nullptr);
    m_frame->repaint();
    process();
}

// A condition whose canvas shows an error freed: the canvas keeps neither the error nor the
// object at fault, also where it shows no other condition after it.
TEST_F(CanvasTest, ACanvasKeepsNoErrorOfAConditionFreed)
{
    open_setup("levels=\"1\" sq=\"0\" flow=\"0\"",
               "<level index=\"0\" basic=\"0\">" + result(gate("Logical And", "")) + "</level>");
    ASSERT_TRUE(show_level(0));
    paint_ops();
    ASSERT_NE(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);
    ASSERT_EQ(canvas()->get_error_object(), find(RURU_OBJECT::RURU_LOGICAL_OPERATOR));

    const QPointer<RURU_OBJECT_WIDGET> shown = canvas();
    open(write_setup("basic.lmx", instance("lumi_0")));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown->get_object_array(), nullptr);
    EXPECT_EQ(shown->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);
    EXPECT_EQ(shown->get_error_object(), nullptr);
}

}  // namespace
