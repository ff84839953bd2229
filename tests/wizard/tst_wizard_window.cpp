// brimlow's wizard window as a user meets it: the command line's values, nodes typed in and
// inserted, condition 1 made advanced and drawn on the canvas, the window resized, then OK.

#include "../hdl/hdl_sim.h"
#include "host_fixture.h"
#include "wizard_window.h"

#include "ruru_object.h"
#include "ruru_object_widget.h"
#include "ruru_operator_widget.h"
#include "ruru_property_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"
#include "ruru_wizard.h"
#include "timers_due.h"

#include "sci_advanced_trigger.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// (a AND b) OR rising(c) as drawn: each operator under the name the canvas gave it.
const char* const EQUATION = "'logical_0':(or('logical_1':(and('a','b')),'detector_0':(mbpm('R',{'c'}))))";

// Calls back on each resize of the watched widget.
class RESIZE_WATCH : public QObject {
public:
    explicit RESIZE_WATCH(std::function<void()> on_resize) : m_on_resize(std::move(on_resize)) {}
    // Qt calls an event filter before the watched widget handles the event, so the callback sees
    // the canvas as it stood before it reacted to its new size.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_on_resize();
        // False lets the event go on to the widget; true would swallow the resize and the canvas
        // would never act on it.
        return false;
    }

private:
    // Runs inside the filter call, so whatever the callable captured by reference has to live as
    // long as the filter stays installed.
    std::function<void()> m_on_resize;
};

// The bare word is the output folder and each option takes the word after it, except a switch such
// as --trigger-in, which stands alone. Options that may be repeated, such as --node, gather into a
// list in the order given.
TEST(WizardOptions, CommandLineValues)
{
    BRIMLOW_WIZARD_OPTIONS o;
    QString error;
    ASSERT_TRUE(BRIMLOW_WIZARD_OPTIONS::parse(
        {"out", "--name", "probe", "--levels", "3", "--depth", "512", "--ram", "Lake", "--storage-qualifier", "PORT",
         "--trigger-in", "--node", "a", "--node", "b", "--condition", "2=and('a','b')", "--trigger-nodes", "2"},
        &o, &error))
        << error.toStdString();
    EXPECT_EQ(o.folder, QStringLiteral("out"));
    EXPECT_EQ(o.name, QStringLiteral("probe"));
    EXPECT_EQ(o.levels, 3);
    EXPECT_EQ(o.depth, 512);
    EXPECT_EQ(o.ram, QStringLiteral("Lake"));
    EXPECT_EQ(o.storage_qualifier, QStringLiteral("PORT"));
    EXPECT_TRUE(o.trigger_in);
    EXPECT_FALSE(o.trigger_out);
    EXPECT_EQ(o.trigger_nodes, 2);
    EXPECT_EQ(o.nodes, (QStringList{"a", "b"}));
    ASSERT_EQ(o.conditions.size(), 1);
    // Conditions count from 1 on the command line and from 0 in the options: "2=and('a','b')" is
    // stored as the pair (1, "and('a','b')"), split at the equals sign.
    EXPECT_EQ(o.conditions[0].first, 1);
    EXPECT_EQ(o.conditions[0].second, QStringLiteral("and('a','b')"));

    // One fault per row: nothing at all, no folder, a level count out of range, an option without
    // its value, a depth that is no number, a name that starts with a digit, condition number 0, a
    // condition without its number, and an unknown option.
    const QStringList faulty[] = {
        {},
        {"--levels", "2"},
        {"out", "--levels", "11"},
        {"out", "--levels"},
        {"out", "--depth", "many"},
        {"out", "--name", "1st"},
        {"out", "--condition", "0=a"},
        {"out", "--condition", "a"},
        {"out", "--colour", "red"},
    };
    for (const QStringList& args : faulty) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Emptied before each parse, so a message left by the previous row cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(BRIMLOW_WIZARD_OPTIONS::parse(args, &o, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A value the session would not take (or would take as another) ends the run before the
// window opens, with a message that names the option; the values at the edges are taken.
TEST(WizardOptions, ValuesTheSessionRefusesNameTheirOption)
{
    struct Case {
        QStringList args;
        const char* error;  // null: taken
    };
    // The depth rows show two separate rules. 131073 lies outside 0 to 131072 and fails the plain
    // range, while 1 and 63 lie inside it but fall in the gap between 0 and 64. A segment may take
    // up to half the depth: with the default depth of 128, 64 is taken and 65 is not.
    const Case cases[] = {
        {{"out", "--ram", "Bogus"}, "--ram needs one of Auto, Brook, Creek, Pebble, Gravel, Lake, Bay, not Bogus"},
        {{"out", "--ram", "lake"}, "--ram needs one of Auto, Brook, Creek, Pebble, Gravel, Lake, Bay, not lake"},
        {{"out", "--ram", "Bay"}, nullptr},
        {{"out", "--depth", "1"}, "--depth needs 0 or a number from 64 to 131072, not 1"},
        {{"out", "--depth", "63"}, "--depth needs 0 or a number from 64 to 131072, not 63"},
        {{"out", "--depth", "131073"}, "--depth needs a number from 0 to 131072"},
        {{"out", "--depth", "64"}, nullptr},
        {{"out", "--depth", "0"}, nullptr},
        {{"out", "--depth", "131072", "--segment-size", "65536"}, nullptr},
        {{"out", "--segment-size", "64"}, nullptr},
        {{"out", "--segment-size", "65"}, "--segment-size needs at most half the sample depth 128 (two segments), not 65"},
        {{"out", "--segment-size", "256"}, "--segment-size needs at most half the sample depth 128 (two segments), not 256"},
        {{"out", "--segment-size", "512", "--depth", "512"},
         "--segment-size needs at most half the sample depth 512 (two segments), not 512"},
        {{"out", "--depth", "0", "--segment-size", "1"},
         "--segment-size needs at most half the sample depth 0 (two segments), not 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        BRIMLOW_WIZARD_OPTIONS o;
        QString error;
        // The null pointer doubles as the expected result: a row without a message must parse, a
        // row with one must fail. The row that gives --segment-size before --depth is still judged
        // against 512 and not 128, so the two values are compared after all options are read,
        // whatever their order.
        EXPECT_EQ(BRIMLOW_WIZARD_OPTIONS::parse(c.args, &o, &error), c.error == nullptr);
        EXPECT_EQ(error, QString::fromLatin1(c.error != nullptr ? c.error : ""));
    }
}

// Owns one wizard window per test and plays the user on it. Mouse, key and drop events go straight
// to the canvas with sendEvent, which returns once they are handled, so a test can look at the
// result on its next line. Helpers that use ASSERT return void, and a failed ASSERT leaves only
// the helper, so the tests call them through ASSERT_NO_FATAL_FAILURE.
class WizardWindowTest : public HostFixture {
protected:
    void TearDown() override
    {
        // The window goes first, while the mime data its canvas was handed still exists. Objects
        // given to deleteLater are then deleted here, because no event loop runs afterwards to do
        // it, and the host is taken down last.
        m_window.reset();
        m_data.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostFixture::TearDown();
    }
    bool open_window(BRIMLOW_WIZARD_OPTIONS options, QString* error)
    {
        // The new window is built before the assignment destroys the one held so far, so a test
        // that opens several in turn has to reset m_window between them to have just one at a
        // time.
        m_window = std::make_unique<BRIMLOW_WIZARD_WINDOW>(options);
        return m_window->open(error);
    }
    // Sets the size before showing, so the first layout is already made for 1000 by 700, then
    // waits in two steps: for the window to be exposed and for its own settling. Tests that read
    // positions or drop at fixed points rely on both waits having ended.
    void show()
    {
        m_window->resize(1000, 700);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), SAFETY_TIMEOUT_MS));
        // The window shares out its panes and its canvas arranges itself once it shows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->is_settled(); }, SAFETY_TIMEOUT_MS));
    }
    RURU_WIZARD& wizard() const { return m_window->wizard(); }
    RURU_OBJECT_WIDGET* canvas() const { return wizard().get_canvas(); }
    // A reference to the canvas's own list, looked up again on each call, so it should not be kept
    // across a change of condition.
    QList<RURU_OBJECT*>& objects() const { return *canvas()->get_object_array(); }
    SDR_TX_TRIGGER* trigger() const { return wizard().get_data_trigger()->get_tx_trigger(); }
    // Returns the first object with exactly this name, or null. The helpers that take an object
    // assert on null, so a misspelt name fails there instead of crashing.
    RURU_OBJECT* named(const char* name) const
    {
        for (RURU_OBJECT* object : objects())
            if (object->get_name() == QLatin1String(name))
                return object;
        return nullptr;
    }
    RURU_OBJECT* result() const
    {
        for (RURU_OBJECT* object : objects())
            if (object->get_type() == RURU_OBJECT::RURU_RESULT)
                return object;
        return nullptr;
    }
    // Every object with its place, to tell whether the canvas arranged them.
    QString layout() const
    {
        QStringList places;
        for (RURU_OBJECT* object : objects()) {
            // The getter returns a pointer, so the point is copied before use. An object logical_0
            // at (40, 60) becomes "logical_0@40,60"; the entries follow the order of the object
            // list, so two layouts are equal only if that order is the same too.
            const QPoint at = *object->get_top_left();
            places << QStringLiteral("%1@%2,%3").arg(object->get_name()).arg(at.x()).arg(at.y());
        }
        return places.join(QLatin1Char(' '));
    }

    // Input at model points (the canvas opens unzoomed and unscrolled).
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Qt wants both the button that caused the event and the buttons held after it: a press
        // names the left button twice, a move during a drag names it only as held, and a release
        // only as the cause.
        QMouseEvent event(type, QPointF(at), QPointF(canvas()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    void click_at(QPoint at)
    {
        // The pointer moves to the point first, as a real one has to, so the canvas has seen it
        // there before the press arrives.
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // The output port of one object dragged onto the body of another.
    void wire(RURU_OBJECT* from, RURU_OBJECT* to)
    {
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        // The port is taken 3 pixels left of the object's head, to land on the port and not on its
        // outer edge.
        const QPoint port = from->get_head() - QPoint(3, 0);
        const QPoint target = to->get_rect().center();
        mouse(QEvent::MouseMove, port, Qt::NoButton, Qt::NoButton);
        // The cross cursor shows that the canvas took this point for a place where a wire starts.
        // Checking before the press stops the test here if the offset misses, and not later with
        // an equation that lacks a wire.
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::CrossCursor));
        mouse(QEvent::MouseButtonPress, port, Qt::LeftButton, Qt::LeftButton);
        // A move halfway with the button held makes this a drag with a path, not a jump from press
        // to release.
        mouse(QEvent::MouseMove, (port + target) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    }
    void drop(QObject* source, const char* format, QPoint at)
    {
        // The drop events keep only a bare pointer to the mime data and never own it, so the
        // fixture holds each one until TearDown.
        m_data.push_back(std::make_unique<QMimeData>());
        QMimeData* data = m_data.back().get();
        // Only the format name matters here: the payload is empty, and what is dropped follows
        // from the selection in the source widget, which the callers set beforehand.
        data->setData(QString::fromLatin1(format), QByteArray());
        // QDropEvent::source() knows the source only while a real QDrag runs. These events are
        // made by hand, so the canvas is given a reader that names the source instead.
        canvas()->set_drop_source_reader([source](const QDropEvent*) { return source; });
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        // Qt delivers a drop only to a widget that accepted the drag when it entered, so a refused
        // format or source ends the helper here.
        ASSERT_NE(enter.dropAction(), Qt::IgnoreAction);
        QDropEvent dropped(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &dropped);
    }
    // An entry of the object library dragged onto the canvas.
    void drop_entry(const char* group, const char* entry, QPoint at)
    {
        auto* palette = m_window->findChild<RURU_OPERATOR_WIDGET*>();
        ASSERT_NE(palette, nullptr);
        QStandardItemModel* model = palette->get_model();
        QItemSelectionModel* selection = palette->get_tree()->selectionModel();
        // The drop takes what is selected in the palette, so an entry left from an earlier call
        // would be dropped along with this one.
        selection->clearSelection();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            // An empty group means the entry is itself a top-level row. ("", "Edge & Level
            // Detector") selects that row directly, while ("Logical Operators", "Logical Or")
            // passes over it here and selects a child of the matching group below.
            if (*group == 0 && top.data().toString() == QLatin1String(entry))
                selection->select(top, QItemSelectionModel::Select);
            if (top.data().toString() != QLatin1String(group))
                continue;
            for (int child = 0; child < model->rowCount(top); ++child)
                if (model->index(child, 0, top).data().toString() == QLatin1String(entry))
                    selection->select(model->index(child, 0, top), QItemSelectionModel::Select);
        }
        // A name the palette lacks selects nothing, and the drop would then do nothing without a
        // word; the message gives the entry looked for.
        ASSERT_TRUE(selection->hasSelection()) << entry;
        drop(palette->get_tree(), "application/x-qstandarditemmodeldatalist", at);
    }
    // Rows of the node list dragged onto an object.
    void drop_rows(std::initializer_list<int> rows, RURU_OBJECT* onto)
    {
        ASSERT_NE(onto, nullptr);
        RURU_VIEW* view = wizard().get_view();
        // Clears every row first, so just the listed rows travel. They count from 0 in the node
        // list: with a, b and c inserted, {0, 1} drags a and b.
        view->select_all_items(false);
        for (int row : rows)
            view->select_item(row, true);
        drop(view, "RURU_NODE_CLIPBOARD_FORMAT", onto->get_rect().center());
    }
    // The detector's pattern set in the Object Properties dialog (Alt+Enter on it).
    void set_pattern(RURU_OBJECT* detector, const QString& pattern)
    {
        ASSERT_NE(detector, nullptr);
        click_at(detector->get_rect().center());
        // Alt+Enter acts on the selection, so the click must have selected the detector and
        // nothing else, or the dialog would edit another object.
        ASSERT_EQ(canvas()->get_selection(), QList<RURU_OBJECT*>{detector});
        bool seen = false;
        // Queued before the key is sent, because a modal dialog opened by the key handler holds up
        // sendEvent until it closes. The timer fires in the dialog's own event loop, fills in the
        // pattern and presses OK, which lets sendEvent return.
        QTimer::singleShot(0, [&seen, pattern] {
            auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget());
            // Inside the lambda a failed ASSERT only leaves the lambda; seen then stays false and
            // the check at the end of the helper stops the test.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            RURU_PARAMETER_WIDGET* page = dialog->m_parameter_widget;
            EXPECT_EQ(page->m_parameter_name_label->text(), QStringLiteral("Edge & Level Detector Pattern"));
            page->m_setting_combo->setEditText(pattern);
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
        QApplication::sendEvent(canvas(), &key);
        // If no dialog came up, the timer is still pending. Running it now makes it fail here,
        // while the variable it refers to is still alive.
        QCoreApplication::processEvents();
        ASSERT_TRUE(seen);
    }
    // The equation of condition 1 (index 0) as the session holds it, not as the canvas paints it.
    // It is empty when the condition has no root or its tree yields no equation, so a comparison
    // with EQUATION then fails plainly.
    std::string equation() const
    {
        std::string text;
        SDR_TX_TREE_OBJECT* root = trigger()->get_trigger_adv_condition_root(0);
        if (root == nullptr || !root->get_equation(&text, wizard().get_data_session()->get_mnemonics(), trigger(), 1, false))
            return {};
        return text;
    }

    std::unique_ptr<BRIMLOW_WIZARD_WINDOW> m_window;
    std::vector<std::unique_ptr<QMimeData>> m_data;
    // Each test gets its own fixture and so its own folder, removed with its contents at the end.
    // Tests write to a subfolder "hdl" that does not exist at first, so its mere existence shows
    // whether OK got as far as writing.
    QTemporaryDir m_dir;
};

TEST_F(WizardWindowTest, CommandLineValuesReachTheSession)
{
    BRIMLOW_WIZARD_OPTIONS o;
    o.folder = m_dir.filePath(QStringLiteral("hdl"));
    o.levels = 3;
    o.depth = 512;
    o.segment_size = 4;
    o.ram = QStringLiteral("Gravel");
    o.storage_qualifier = QStringLiteral("PORT");
    o.trigger_out = true;
    o.trigger_nodes = 2;
    o.nodes = QStringList{"x", "y"};
    // Filled in directly, without the parser, so the level counts from 0: 2 is the third and last
    // of the 3 levels.
    o.conditions = {{2, QStringLiteral("and('x','y')")}};
    QString error;
    ASSERT_TRUE(open_window(o, &error)) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(show());
    SDR_TX_SIGNAL_SET* set = wizard().get_data_signal_set()->get_tx_signal_set();
    EXPECT_EQ(trigger()->get_trigger_level(), 3);
    EXPECT_EQ(set->get_sample_depth(), 512);
    EXPECT_TRUE(trigger()->is_segment_enabled());
    EXPECT_EQ(set->get_ram_type(), SDR_RAM_PEBBLE);
    EXPECT_EQ(trigger()->get_storage_qualifier_type(), SDR_SQTYPE_INPUT_PORT);
    EXPECT_TRUE(set->is_trigger_out_enabled());
    EXPECT_FALSE(set->is_trigger_in_enabled());
    // The two trigger-in wires, then the nodes of the command line.
    ASSERT_EQ(trigger()->get_node_count(), 4);
    EXPECT_STREQ(trigger()->get_node_name(2), "x");
    EXPECT_STREQ(trigger()->get_node_name(3), "y");
    EXPECT_TRUE(wizard().is_advanced_trigger(2));
    QString text;
    EXPECT_TRUE(wizard().get_trigger_expression(2, &text));
    EXPECT_EQ(text, QStringLiteral("and('x','y')"));
    // One entry per level; choosing one shows its condition and whether it is advanced.
    QComboBox* combo = m_window->get_condition_combo();
    ASSERT_EQ(combo->count(), 3);
    // The window opens on condition 1, which is basic; only the third was given an expression.
    EXPECT_FALSE(m_window->get_advanced_check()->isChecked());
    combo->setCurrentIndex(2);
    EXPECT_EQ(wizard().get_manager()->get_wizard_trigger_level(), 2);
    EXPECT_TRUE(m_window->get_advanced_check()->isChecked());
}

// The options are set in the struct and not parsed, so it is opening the window that has to refuse
// them.
TEST_F(WizardWindowTest, RefusedValuesSayWhy)
{
    struct Case {
        const char* what;
        std::function<void(BRIMLOW_WIZARD_OPTIONS&)> change;
        const char* reason;
    };
    // The reasons count conditions from 1: index 0 is reported as condition 1, and index 1 as
    // condition 2, which is too high because a session has 1 level unless told otherwise.
    const Case cases[] = {
        {"storage qualifier", [](BRIMLOW_WIZARD_OPTIONS& o) { o.storage_qualifier = QStringLiteral("ON"); },
         "the storage qualifier is OFF or PORT, not ON"},
        {"malformed expression", [](BRIMLOW_WIZARD_OPTIONS& o) { o.conditions = {{0, QStringLiteral("and('a',")}}; },
         "condition 1: Syntax error at column"},
        {"level beyond the levels", [](BRIMLOW_WIZARD_OPTIONS& o) { o.conditions = {{1, QStringLiteral("'a'")}}; },
         "condition 2 is beyond the 1 level(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRIMLOW_WIZARD_OPTIONS o;
        o.folder = m_dir.path();
        c.change(o);
        QString error;
        EXPECT_FALSE(open_window(o, &error));
        // Only the start is compared, because the syntax error goes on with a column and details.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << error.toStdString();
        m_window.reset();
    }
}

TEST_F(WizardWindowTest, OkWithAnIncompleteConditionOrOnlyBasicLevels)
{
    BRIMLOW_WIZARD_OPTIONS o;
    o.folder = m_dir.filePath(QStringLiteral("hdl"));
    o.levels = 2;
    o.nodes = QStringList{"a"};
    QString error;
    ASSERT_TRUE(open_window(o, &error)) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(show());
    // Condition 2 advanced with nothing drawn: OK says so and writes nothing.
    m_window->get_condition_combo()->setCurrentIndex(1);
    // The click goes to (5, 5), on the box itself. Without a point QTest clicks the widget's
    // centre, and on a check box stretched wider than its text that spot may not react.
    QTest::mouseClick(m_window->get_advanced_check(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(wizard().is_advanced_trigger(1));
    QTest::mouseClick(m_window->get_ok_button(), Qt::LeftButton);
    EXPECT_TRUE(m_window->get_status_label()->text().startsWith(QLatin1String("An advanced condition is not complete")))
        << m_window->get_status_label()->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(o.folder));
    // Made basic again: nothing to write, and OK is done.
    QTest::mouseClick(m_window->get_advanced_check(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(wizard().is_advanced_trigger(1));
    QTest::mouseClick(m_window->get_ok_button(), Qt::LeftButton);
    EXPECT_EQ(m_window->get_status_label()->text(), QStringLiteral("No advanced condition: no logic to write"));
    EXPECT_TRUE(m_window->get_written_files().isEmpty());
    EXPECT_FALSE(wizard().is_advanced_trigger_used());
}

TEST_F(WizardWindowTest, AConditionFromTheCommandLineOpensArranged)
{
    BRIMLOW_WIZARD_OPTIONS o;
    o.folder = m_dir.filePath(QStringLiteral("hdl"));
    o.levels = 2;
    o.nodes = QStringList{"a", "b", "c"};
    o.conditions = {{1, QStringLiteral("and('a',or('b','c'),!'a')")}};
    QString error;
    ASSERT_TRUE(open_window(o, &error)) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(show());
    // Chosen after the window settled: no resize arranges it.
    m_window->get_condition_combo()->setCurrentIndex(1);
    ASSERT_TRUE(m_window->get_advanced_check()->isChecked());
    // Each use of a node is drawn as its own object: the result, the and, the or and the negation
    // make four, and a, b, c and the second a make four more.
    ASSERT_EQ(objects().size(), 8);
    for (int i = 0; i < objects().size(); ++i) {
        const QRect one = objects()[i]->get_rect();  // the getter's value is shared: copied
        // Starting at i + 1 compares each pair once and never an object with itself.
        for (int j = i + 1; j < objects().size(); ++j)
            EXPECT_FALSE(one.intersects(objects()[j]->get_rect()))
                << objects()[i]->get_name().toStdString() << " over " << objects()[j]->get_name().toStdString();
    }
    // The whole diagram is in view.
    QRect bounds;
    // The union starts from a null rectangle, which adds nothing, so bounds ends as the smallest
    // rectangle around all objects.
    for (RURU_OBJECT* object : objects())
        bounds |= object->get_rect();
    EXPECT_TRUE(canvas()->rect().contains(bounds)) << layout().toStdString();
}

// Logic that cannot be written (here a folder where the module file goes) keeps the window
// open and says why, as a user's error, not an internal one; OK works once it is mended.
TEST_F(WizardWindowTest, OkThatCannotWriteTheLogicSaysWhyAndStaysOpen)
{
    BRIMLOW_WIZARD_OPTIONS o;
    o.folder = m_dir.filePath(QStringLiteral("hdl"));
    o.nodes = QStringList{"a", "b"};
    o.conditions = {{0, QStringLiteral("and('a','b')")}};
    QString error;
    ASSERT_TRUE(open_window(o, &error)) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(show());
    const QString module = QDir(o.folder).filePath(QStringLiteral("top_level_1.v"));
    // mkpath creates the hdl folder and, inside it, a directory with the module file's name, so
    // the folder is usable and only opening the file can fail.
    ASSERT_TRUE(QDir().mkpath(module));
    QTest::mouseClick(m_window->get_ok_button(), Qt::LeftButton);
    EXPECT_EQ(m_window->get_status_label()->text(),
              QStringLiteral("Could not write the logic of every advanced condition. Level 1: cannot write %1: it is a "
                             "directory")
                  .arg(QDir::toNativeSeparators(module)));
    EXPECT_TRUE(m_window->get_written_files().isEmpty());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(host_test::internal_errors().empty());

    // Only the directory in the way is removed. The second click on the same open window must then
    // succeed, which shows that the failed attempt left nothing behind that blocks another.
    ASSERT_TRUE(QDir().rmdir(module));
    QTest::mouseClick(m_window->get_ok_button(), Qt::LeftButton);
    EXPECT_EQ(m_window->get_written_files(), QStringList{QFileInfo(module).absoluteFilePath()});
}

TEST_F(WizardWindowTest, UserDrawsAnAdvancedConditionResizesAndPressesOk)
{
    BRIMLOW_WIZARD_OPTIONS o;
    o.folder = m_dir.filePath(QStringLiteral("hdl"));
    QString error;
    ASSERT_TRUE(open_window(o, &error)) << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(show());

    // The user types three node names and inserts them.
    QTest::keyClicks(m_window->get_node_edit(), QStringLiteral("a b c"));
    QTest::mouseClick(m_window->get_insert_button(), Qt::LeftButton);
    ASSERT_EQ(trigger()->get_node_count(), 3);
    EXPECT_STREQ(trigger()->get_node_name(0), "a");
    EXPECT_STREQ(trigger()->get_node_name(2), "c");
    EXPECT_TRUE(m_window->get_status_label()->text().isEmpty());

    // Condition 1 made advanced: the canvas shows its result.
    EXPECT_EQ(m_window->get_condition_combo()->currentText(), QStringLiteral("1"));
    QTest::mouseClick(m_window->get_advanced_check(), Qt::LeftButton,  {}, QPoint(5, 5));
    ASSERT_TRUE(m_window->get_advanced_check()->isChecked());
    ASSERT_TRUE(wizard().is_advanced_trigger(0));
    // The canvas holds only the result with nothing wired to it, so the condition is advanced but
    // not yet complete.
    EXPECT_FALSE(wizard().is_advanced_trigger_complete(-1));
    QCoreApplication::processEvents();
    ASSERT_NE(result(), nullptr);

    // (a AND b) OR rising(c): operators from the library, nodes from the list, wires.
    const QRect room = canvas()->rect();
    // The drop points below are fixed numbers, down to y = 300, and the result goes 120 pixels
    // from the right edge. A smaller canvas would put them outside or on top of each other.
    ASSERT_GE(room.width(), 500);
    ASSERT_GE(room.height(), 400);
    result()->move(room.width() - 120, 150);
    // The canvas numbers objects in the order they arrive, so the Or must be dropped first to
    // become logical_0 and the And second to become logical_1. EQUATION and the calls to named()
    // depend on these names.
    ASSERT_NO_FATAL_FAILURE(drop_entry("Logical Operators", "Logical Or", QPoint(room.width() / 2, 170)));
    ASSERT_NO_FATAL_FAILURE(drop_entry("Logical Operators", "Logical And", QPoint(60, 60)));
    ASSERT_NO_FATAL_FAILURE(drop_entry("", "Edge & Level Detector", QPoint(60, 300)));
    ASSERT_NO_FATAL_FAILURE(drop_rows({0, 1}, named("logical_1")));
    ASSERT_NO_FATAL_FAILURE(drop_rows({2}, named("detector_0")));
    ASSERT_NO_FATAL_FAILURE(wire(named("logical_1"), named("logical_0")));
    ASSERT_NO_FATAL_FAILURE(wire(named("detector_0"), named("logical_0")));
    ASSERT_NO_FATAL_FAILURE(wire(named("logical_0"), result()));
    // The R typed here is the 'R' of mbpm('R',{'c'}) in EQUATION, so the equation can match only
    // after this step.
    ASSERT_NO_FATAL_FAILURE(set_pattern(named("detector_0"), QStringLiteral("R")));
    EXPECT_EQ(equation(), EQUATION);
    EXPECT_TRUE(wizard().is_advanced_trigger_complete(-1));
    // repaint() draws before it returns, where update() would only ask for it, so the error type
    // read next belongs to the finished drawing.
    canvas()->repaint();
    EXPECT_EQ(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);

    // The window made larger: the panes are shared out again at once, and 10 ms later the
    // canvas arranges its objects in the room it now has.
    const QString drawn = layout();
    QStringList at_resize;  // the objects' places each time the canvas took a new size
    // Notes the layout at each resize the canvas gets, which tells apart objects moved during the
    // resizing from objects moved by the timer after it.
    RESIZE_WATCH watch([&] { at_resize << layout(); });
    canvas()->installEventFilter(&watch);
    const int width = canvas()->width();
    m_window->resize(1300, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas()->width() > width; }, SAFETY_TIMEOUT_MS));
    const QList<int> sizes = wizard().get_horizontal_splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], 211);
    const QList<int> halves = wizard().get_vertical_splitter()->sizes();
    ASSERT_EQ(halves.size(), 2);
    // An odd height cannot be halved evenly: 401 pixels become 200 and 201, so a difference of 1
    // is allowed.
    EXPECT_LE(qAbs(halves[0] - halves[1]), 1);
    ASSERT_TRUE(run_timers_started_before(10));
    canvas()->removeEventFilter(&watch);
    ASSERT_FALSE(at_resize.isEmpty());
    // Even at the last resize the objects stood where the user left them, so the arrangement waits
    // for the timer and does not run within the resize.
    EXPECT_EQ(at_resize.last(), drawn);
    const QString arranged = layout();
    EXPECT_NE(arranged, drawn);
    // Arranging a second time by hand changes nothing, so the timer had already done the whole
    // arrangement for the final size. The equation is then read again because moving objects must
    // not alter their wiring.
    canvas()->arrange_objects();
    EXPECT_EQ(layout(), arranged);
    EXPECT_EQ(equation(), EQUATION);

    // OK writes the condition's logic into the chosen folder.
    QTest::mouseClick(m_window->get_ok_button(), Qt::LeftButton);
    const QString module = QFileInfo(m_dir.filePath(QStringLiteral("hdl/top_level_1.v"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(module)) << m_window->get_status_label()->text().toStdString();
    EXPECT_EQ(m_window->get_written_files(), QStringList{module});
    EXPECT_EQ(m_window->get_status_label()->text(), QStringLiteral("Written: ") + module);
    QFile file(module);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("module top_level_1")) << text.toStdString();
    // Exactly one file may lie in the folder: no temporary or side files remain beside the module.
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("hdl"))).entryList(QDir::Files), QStringList{"top_level_1.v"});
    EXPECT_TRUE(wizard().is_advanced_trigger_used());

    // The written module, simulated over random inputs, equals the host's evaluation of the
    // drawn condition at every sample, its latency included.
    const hdl_sim::MODULE_INFO info = hdl_sim::read_module(text.toStdString());
    ASSERT_EQ(info.inputs, (std::vector<std::string>{"a", "b", "c"}));
    // The host's side of the comparison is parsed from EQUATION, which the drawn condition was
    // shown to equal just above, so both sides describe the same logic.
    SCI_ADVANCED_TRIGGER_FACTORY tree;
    ASSERT_TRUE(tree.parse(EQUATION)) << tree.get_error();
    const int fill = int(info.fill);
    ASSERT_GE(fill, 0);
    const int samples = 200;
    // The fixed seed gives the same inputs on each run, so a failing sample can be found again.
    std::mt19937 random(106);
    std::map<std::string, std::vector<int>> bits;
    for (const char* name : {"a", "b", "c"})
        for (int c = 0; c < fill + samples; ++c)
            bits[name].push_back(int(random() % 2));
    // The evaluator counts from time 0, the stored bits from the start of the run-up, so time t
    // sits at index t + fill. With a fill of 3, time 0 reads index 3 and a look back to time -3
    // reads index 0; anything outside the stored range reads as 0.
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(tree, [&](const std::string& name, std::int64_t t) {
        const std::int64_t c = t + fill;
        return c >= 0 && c < fill + samples ? bits[name][std::size_t(c)] : 0;
    });
    const std::vector<bool> evaluated = evaluator.evaluate(0, samples);
    const std::string simulated = hdl_sim::simulate(text.toStdString(), bits, fill + samples);
    ASSERT_EQ(int(simulated.size()), fill + samples);
    // Output character s + fill and evaluated value s belong to the same moment on the shifted
    // scale. The first fill characters are not compared, since the module's registers do not yet
    // hold real input then.
    for (int s = 1; s < samples; ++s)
        ASSERT_EQ(simulated[std::size_t(s + fill)], evaluated[std::size_t(s)] ? '1' : '0') << "sample " << s;
    EXPECT_TRUE(host_test::internal_errors().empty());
}

}  // namespace

// brimlow's wizard mode as the README's recipe runs it: a script that looks at the window at
// once sees it as a user does, its canvas arranged, not as it stands before the arrangement.
TEST(WizardApp, AScriptSeesTheArrangedCanvasAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.png"));
    const QString later = dir.filePath(QStringLiteral("later.png"));
    const QString script = dir.filePath(QStringLiteral("look.tcl"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    // Two pictures of the window, one at once and one after 300 ms. Tcl's plain "after 300" only
    // sleeps, so process_events has to follow it for timers that came due to act. The braces keep
    // Tcl from reading spaces or backslashes in the paths.
    file.write(QStringLiteral("brimlow::test::process_events\n"
                              "brimlow::test::grab {%1}\n"
                              "after 300\n"
                              "brimlow::test::process_events\n"
                              "brimlow::test::grab {%2}\n")
                   .arg(first, later)
                   .toUtf8());
    // Closing flushes the script to disk before the other process reads it.
    file.close();
    QProcess brimlow;
    // Errors and normal output come through one channel, so the failure message shows both in the
    // order they were written.
    brimlow.setProcessChannelMode(QProcess::MergedChannels);
    // The program is looked for next to the test's own executable, so the two must be built into
    // the same folder.
    brimlow.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")),
                  {QStringLiteral("--script"), script, QStringLiteral("--exit-after-script"),
                   QStringLiteral("--wizard"), dir.filePath(QStringLiteral("hdl")), QStringLiteral("--levels"),
                   QStringLiteral("2"), QStringLiteral("--node"), QStringLiteral("a"), QStringLiteral("--node"),
                   QStringLiteral("b"), QStringLiteral("--condition"), QStringLiteral("1=and('a','b')")});
    ASSERT_TRUE(brimlow.waitForFinished(300000));
    ASSERT_EQ(brimlow.exitCode(), 0) << brimlow.readAll().toStdString();
    QImage at_once(first);
    QImage settled(later);
    // A picture that was never written loads as a null image. Two null images would compare equal,
    // so this has to be checked first.
    ASSERT_FALSE(at_once.isNull());
    ASSERT_EQ(at_once.size(), settled.size());
    // Below the line of the node field, whose caret blinks, the two pictures are the same.
    const QRect below(0, 45, at_once.width(), at_once.height() - 45);
    EXPECT_TRUE(at_once.copy(below) == settled.copy(below));
}

// A script that ends the run (--exit-after-script) leaves the wizard's own end its code: Cancel
// ends with 1, an OK that wrote the logic with 0, and an OK the wizard refused (it stays open,
// saying why) with 1; a script that only looks ends with its own code.
TEST(WizardApp, TheWizardsEndKeepsItsCodeOverTheScripts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the folder for the logic would go: OK cannot write it.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile in_the_way(blocked);
    ASSERT_TRUE(in_the_way.open(QIODevice::WriteOnly));
    in_the_way.close();
    struct CASE {
        const char* script;
        QString folder;
        int code;
    };
    // The two OK rows differ only in the folder, so the code 1 or 0 comes from whether the logic
    // could be written. "quit 4" is a code chosen by the script, which must come through
    // unchanged.
    const CASE cases[] = {
        {"brimlow::test::click Cancel", dir.filePath(QStringLiteral("hdl")), 1},
        {"brimlow::test::click OK", blocked + QStringLiteral("/hdl"), 1},
        {"brimlow::test::click OK", dir.filePath(QStringLiteral("hdl")), 0},
        {"brimlow::test::process_events", dir.filePath(QStringLiteral("hdl")), 0},
        {"brimlow::test::quit 4", dir.filePath(QStringLiteral("hdl")), 4},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.folder.toStdString());
        const QString script = dir.filePath(QStringLiteral("end.tcl"));
        QFile file(script);
        // The rows share one script file, so it is truncated each time; otherwise the tail of a
        // longer script would stay behind a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        // The script goes on after its first command, so a code set by the wizard's end has to
        // last until the script is over.
        file.write(QByteArray(c.script) + "\nbrimlow::test::process_events\n");
        file.close();
        QProcess brimlow;
        brimlow.setProcessChannelMode(QProcess::MergedChannels);
        brimlow.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")),
                      {QStringLiteral("--script"), script, QStringLiteral("--exit-after-script"),
                       QStringLiteral("--wizard"), c.folder, QStringLiteral("--node"), QStringLiteral("a"),
                       QStringLiteral("--node"), QStringLiteral("b"), QStringLiteral("--condition"),
                       QStringLiteral("1=and('a','b')")});
        ASSERT_TRUE(brimlow.waitForFinished(300000));
        // Read once into a variable, because readAll empties the buffer and both messages below
        // need the text.
        const QByteArray output = brimlow.readAll();
        // The exit code means something only after a normal end, so a crash is reported separately
        // and before it.
        EXPECT_EQ(brimlow.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(brimlow.exitCode(), c.code) << output.toStdString();
    }
}

