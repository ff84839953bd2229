// Pasting onto a full canvas. The canvas of an advanced-trigger condition holds N free nodes in
// a square grid, with gaps narrower than a node between them; a paste anchored in one of those
// gaps lands over the grid and moves to the nearest free place. BM_paste_one pastes one node
// onto the N, BM_paste_all a copy of all N (the N pasted objects move as one). Counters: ms per
// paste, the time measured from paste() until it returns (the window is frozen meanwhile).
//
// BM_paste_window takes the user's path: the shipped example opened as brimlow opens it, lumi_1's
// trigger level 1 made Advanced, its canvas holding N objects of one kind (first arg: a kind of
// KINDS, or the mix of them all), each named as the canvas names it. The user clicks beside them,
// presses Ctrl+A and Ctrl+C, clicks 10 further and presses Ctrl+V: N copies land over the N and
// go to the nearest free place. The time measured runs from Ctrl+V until the window has caught
// up (painted included). Counters: ms per paste; undo_ms and redo_ms, Ctrl+Z and Ctrl+Y of it
// (the paste is undone before the next); drag_ms, Ctrl+A and a drag of all N by the mouse (press
// to caught up); delete_ms, Ctrl+A and Delete of all N; ref_ms, the reference of the same run:
// the canvas's copy of its N objects into a list, which every paste makes at least once. Goals: 1,024 Bus
// Values onto 1,024 under 0.5 s, 4,096 onto 4,096 under 3 s.

#include "atcl_glue.h"
#include "bench_app.h"
#include "host_test.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_object_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tcl.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Nodes stand 160 apart across and 40 down, each a little off its place in the grid (as a
// user's would, so that their edges offer as many moves as there are nodes): a node is 100
// by 20 (its stub 7 more), so the gaps between them hold no node with the room kept around it.
constexpr int PITCH_X = 160;
constexpr int PITCH_Y = 40;
const QPoint GRID_ORIGIN(400, 100);

// One editor window showing the first condition of a one-level advanced trigger on its canvas.
class CANVAS {
public:
    CANVAS()
    {
        const std::string rows = "<row name=\"a\" type=\"16\"/>";
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumiscope_setup format=\"1\"><session>"
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
            + rows + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows
            + "<level index=\"0\" basic=\"0\"><object><attr k=\"type\" v=\"Advanced Trigger Level Result\"/>"
              "<attr k=\"expanded\" v=\"1\"/></object></level></trigger></signal_set></instance>"
              "</session></lumiscope_setup>\n";
        const QString file = m_dir.filePath(QStringLiteral("canvas.lmx"));
        host_test::write_lmx(file.toStdString(), text);
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_frame->open_file(file);
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        m_frame->get_tx_manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();
        QTabWidget* pages = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        for (int i = 0; pages != nullptr && i < pages->count(); ++i) {
            const QVariant level = pages->widget(i)->property("trigger level");
            if (level.isValid() && level.toInt() == 0)
                pages->setCurrentIndex(i);
        }
        process();
        canvas()->window()->activateWindow();
        canvas()->setFocus();
        process();
    }

    RURU_OBJECT_WIDGET* canvas() const { return m_frame->get_layout_widget()->get_object_widget(); }
    QList<RURU_OBJECT*>& objects() const { return *canvas()->get_object_array(); }

    // The Result beside the grid and n nodes in it, nothing else.
    void fill(int n)
    {
        QList<RURU_OBJECT*>& list = objects();
        for (int i = int(list.size()) - 1; i >= 0; --i)
            if (list[i]->get_type() != RURU_OBJECT::RURU_RESULT)
                delete list.takeAt(i);
        for (RURU_OBJECT* object : list)
            object->move(100, 100);
        const int columns = columns_of(n);
        for (int i = 0; i < n; ++i) {
            const QPoint at(i % columns * PITCH_X + i * 7 % 31, i / columns * PITCH_Y + i * 5 % 13);
            auto* node = new RURU_OBJECT(canvas(), GRID_ORIGIN + at, nullptr);
            node->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
            node->set_name("a");
            list.append(node);
        }
        canvas()->arrange_objects();
        canvas()->save_undo_state(true);
    }
    // Copies the first `count` nodes of the grid.
    void copy_nodes(int count)
    {
        int copied = 0;
        for (RURU_OBJECT* object : objects()) {
            const bool chosen = object->get_type() == RURU_OBJECT::RURU_NODE_OBJECT && copied < count;
            object->m_property.set(RURU_INT_SELECTED, chosen ? 1 : 0, RURU_AUTOMATIC_COPY);
            copied += chosen ? 1 : 0;
        }
        QPoint anchor = GRID_ORIGIN;
        canvas()->copy(&anchor);
    }
    // A point of the gap right of the grid's middle node, where nothing stands.
    static QPoint gap_in(int n)
    {
        const int columns = columns_of(n);
        const int rows = (n + columns - 1) / columns;
        return GRID_ORIGIN + QPoint(columns / 2 * PITCH_X + 145, rows / 2 * PITCH_Y + 5);
    }

    static void process()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

private:
    static int columns_of(int n) { return std::max(1, int(std::ceil(std::sqrt(double(n))))); }

    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
};

CANVAS& canvas()
{
    static CANVAS* s_canvas = new CANVAS;
    return *s_canvas;
}

// Pastes `pasted` nodes of the grid onto the grid of n, anchored in a gap inside it.
void paste(benchmark::State& state, int n, int pasted)
{
    CANVAS& c = canvas();
    c.fill(n);
    c.copy_nodes(pasted);
    const int before = int(c.objects().size());
    double ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        QPoint at = CANVAS::gap_in(n);
        timer.start();
        c.canvas()->paste(&at);
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        state.SetIterationTime(double(t) / 1e9);
        if (int(c.objects().size()) != before + pasted)
            state.SkipWithError("the paste did not add the nodes");
        // Undone, as a user would: the next paste drops the snapshot undone, so the undo list
        // stays as long however many pastes run.
        c.canvas()->on_edit_undo();
        if (int(c.objects().size()) != before)
            state.SkipWithError("the paste was not undone");
    }
    state.counters["objects"] = n;
    state.counters["pasted"] = pasted;
    state.counters["ms"] = ns / double(state.iterations()) / 1e6;
}

void BM_paste_one(benchmark::State& state)
{
    paste(state, int(state.range(0)), 1);
}

void BM_paste_all(benchmark::State& state)
{
    paste(state, int(state.range(0)), int(state.range(0)));
}

BENCHMARK(BM_paste_one)->Arg(256)->Arg(1024)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_all)->Arg(256)->Arg(1024)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The user's path ----

// The kinds a canvas holds: each entry of the object library, the Node, and their mix.
struct KIND {
    const char* label;
    QString library;  // the library entry; empty for a Node
};

const std::vector<KIND>& kinds()
{
    static const std::vector<KIND> s_kinds = [] {
        std::vector<KIND> list;
        for (int i = 0; i < RURU_OBJECT::RURU_LIBRARY_TYPE_COUNT; ++i)
            list.push_back({RURU_OBJECT::LIBRARY_STRING[i], QString::fromLatin1(RURU_OBJECT::LIBRARY_STRING[i])});
        list.push_back({"Node", QString()});
        return list;
    }();
    return s_kinds;
}
// The first arg past the kinds: every kind in turn.
int mix_kind()
{
    return int(kinds().size());
}

void run_event_loop()
{
    for (int i = 0; i < 4; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The host's interpreter with its test commands, as brimlow makes it.
Tcl_Interp* interpreter()
{
    static Tcl_Interp* s_interp = [] {
        Tcl_Interp* interp = Tcl_CreateInterp();
        atcl_set_interpreter(interp);
        atcl_register_host_test_commands(interp);
        return interp;
    }();
    return s_interp;
}

// brimlow's window (shown, 1400 x 1100) with a copy of the shipped example opened as a script's
// brimlow::test::open does: lumi_1 shown, "Allow all changes", its trigger level 1 made
// Advanced and its canvas shown, with the focus.
class EXAMPLE_CANVAS {
public:
    EXAMPLE_CANVAS()
    {
        const QString file = m_dir.filePath(QStringLiteral("demo.lmx"));
        QFile::copy(QStringLiteral(RURU_DEMO_SETUP), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_frame->new_file();
        m_frame->resize(1400, 1100);
        m_frame->show();
        run_event_loop();
        const std::string command = "brimlow::test::open {" + file.toStdString() + "}";
        m_ok = Tcl_Eval(interpreter(), command.c_str()) == TCL_OK;
        run_event_loop();
        QTabWidget* instances = layout()->get_instance_tab_widget();
        for (int i = 0; i < instances->count(); ++i)
            if (instances->tabText(i) == QLatin1String("lumi_1"))
                instances->setCurrentIndex(i);
        run_event_loop();
        choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
        for (QComboBox* combo : layout()->get_view()->findChildren<QComboBox*>())
            if (combo->property("trigger level").toInt() == 3)
                choose(combo, QStringLiteral("Advanced"));
        QTabWidget* pages = layout()->get_data_setup_tab_widget(-1);
        for (int i = 0; pages != nullptr && i < pages->count(); ++i)
            if (pages->tabText(i) == QLatin1String("Advanced Trigger 1"))
                pages->setCurrentIndex(i);
        run_event_loop();
        m_ok = m_ok && pages != nullptr && pages->tabText(pages->currentIndex()) == QLatin1String("Advanced Trigger 1")
               && canvas()->get_object_array() != nullptr;
        click(QPoint(40, 60));
    }

    bool ok() const { return m_ok; }
    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }
    RURU_OBJECT_WIDGET* canvas() const { return layout()->get_object_widget(); }
    QList<RURU_OBJECT*>& objects() const { return *canvas()->get_object_array(); }

    // The Result and n objects of the kind (every kind in turn for the mix) in rows, named as
    // the canvas names them; the history starts over from them.
    void fill(int kind, int n)
    {
        QList<RURU_OBJECT*>& list = objects();
        for (int i = int(list.size()) - 1; i >= 0; --i)
            if (list[i]->get_type() != RURU_OBJECT::RURU_RESULT)
                delete list.takeAt(i);
        for (RURU_OBJECT* object : list)
            object->move(100, 100);
        QHash<QString, int> next;
        const int columns = std::max(1, int(std::ceil(std::sqrt(double(n)))));
        for (int i = 0; i < n; ++i) {
            const KIND& k = kinds()[std::size_t(kind == mix_kind() ? i % mix_kind() : kind)];
            auto* object = new RURU_OBJECT(canvas(), GRID_ORIGIN + QPoint(i % columns * 200, i / columns * 80), nullptr);
            list.append(object);
            if (k.library.isEmpty()) {
                object->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
                object->set_name("dp|valid");
                continue;
            }
            object->set_type(k.library);
            const QString prefix = QString::fromLatin1(RURU_OBJECT::OBJECT_NAME[object->get_type()]);
            object->set_name((prefix + QStringLiteral("_%1").arg(next[prefix]++)).toLocal8Bit().constData());
        }
        start_history();
    }

    // fill's n single bits each a step lower than the one before (no two at one height: the
    // order they join a bus in is their height's), beside them an Equality comparison, returned.
    RURU_OBJECT* fill_bits(int kind, int n)
    {
        fill(kind, n);
        int i = 0;
        for (RURU_OBJECT* object : objects())
            if (object->get_type() != RURU_OBJECT::RURU_RESULT) {
                object->move(GRID_ORIGIN.x() + i % 4 * 200, GRID_ORIGIN.y() + i * 30);
                ++i;
            }
        auto* comparison = new RURU_OBJECT(canvas(), QPoint(100, 300), nullptr);
        comparison->set_library_type(RURU_OBJECT::RURU_LIBRARY_EQUALITY);
        objects().append(comparison);
        start_history();
        return comparison;
    }

    // Lays the canvas out and starts its history over from it.
    void start_history()
    {
        canvas()->arrange_objects();
        for (QList<RURU_OBJECT*>* snapshot : *canvas()->get_undo_list()) {
            canvas()->free_array(snapshot);
            delete snapshot;
        }
        canvas()->get_undo_list()->clear();
        canvas()->save_undo_state(false);
        run_event_loop();
    }

    // A press and release of the left button on the canvas, at a point of the widget.
    void click(QPoint at)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, at);
        run_event_loop();
    }
    // The left button pressed on the body of the canvas's first object but the Result (the
    // hover before it chooses the open hand), moved 30 up in five steps and released; the time
    // from the press until the window has caught up.
    qint64 drag_first_object()
    {
        RURU_OBJECT* grabbed = nullptr;
        for (RURU_OBJECT* object : objects())
            if (grabbed == nullptr && object->get_type() != RURU_OBJECT::RURU_RESULT)
                grabbed = object;
        QRect body = grabbed->get_rect();
        canvas()->zoom_to_client(&body);
        const QPoint from = body.center();
        mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        QElapsedTimer timer;
        timer.start();
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 5; ++step)
            mouse(QEvent::MouseMove, from - QPoint(0, 6 * step), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from - QPoint(0, 30), Qt::LeftButton, Qt::NoButton);
        run_event_loop();
        return timer.nsecsElapsed();
    }
    // A key sequence pressed in the window, and the time until the window has caught up.
    qint64 press(QKeySequence::StandardKey key)
    {
        QElapsedTimer timer;
        timer.start();
        QTest::keySequence(m_frame.get(), key);
        run_event_loop();
        return timer.nsecsElapsed();
    }

private:
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(canvas()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    static void choose(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        if (index >= 0)
            combo->setCurrentIndex(index);
        run_event_loop();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    bool m_ok = false;
};

EXAMPLE_CANVAS& example()
{
    static EXAMPLE_CANVAS* s_canvas = new EXAMPLE_CANVAS;
    return *s_canvas;
}

void BM_paste_window(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int n = int(state.range(1));
    EXAMPLE_CANVAS& c = example();
    if (!c.ok()) {
        state.SkipWithError("the example's canvas did not open");
        return;
    }
    c.fill(kind, n);
    // Pressed on empty space left of the first row, everything selected and copied there.
    const QPoint beside(60, 200);
    QPoint model = beside;
    c.canvas()->client_to_zoom(&model);
    if (c.canvas()->hit_test(model) != nullptr || c.canvas()->hit_test(model + QPoint(10, 10)) != nullptr) {
        state.SkipWithError("the press beside the objects is not on empty space");
        return;
    }
    c.click(beside);
    c.press(QKeySequence::SelectAll);
    c.press(QKeySequence::Copy);
    const int before = int(c.objects().size());
    double ns = 0, undo_ns = 0, redo_ns = 0, drag_ns = 0, delete_ns = 0, ref_ns = 0;
    for (auto _ : state) {
        c.click(beside + QPoint(10, 10));
        const qint64 t = c.press(QKeySequence::Paste);
        ns += double(t);
        state.SetIterationTime(double(t) / 1e9);
        if (int(c.objects().size()) != 2 * before - 1)
            state.SkipWithError("the paste did not add the objects");
        undo_ns += double(c.press(QKeySequence::Undo));
        redo_ns += double(c.press(QKeySequence::Redo));
        c.press(QKeySequence::Undo);
        if (int(c.objects().size()) != before)
            state.SkipWithError("the paste was not undone");
        // Everything selected and dragged, then put back; everything selected and deleted, then
        // put back.
        c.press(QKeySequence::SelectAll);
        const QPoint last_at = *c.objects().last()->get_top_left();
        drag_ns += double(c.drag_first_object());
        if (*c.objects().last()->get_top_left() == last_at)
            state.SkipWithError("the drag did not move the objects");
        c.press(QKeySequence::Undo);
        c.press(QKeySequence::SelectAll);
        delete_ns += double(c.press(QKeySequence::Delete));
        if (c.objects().size() != 1)
            state.SkipWithError("the deletion left objects beside the Result");
        c.press(QKeySequence::Undo);
        if (int(c.objects().size()) != before)
            state.SkipWithError("the drag or the deletion was not undone");
        QList<RURU_OBJECT*> copy;
        QElapsedTimer timer;
        timer.start();
        c.canvas()->clone_array(&copy, c.objects(), nullptr);
        ref_ns += double(timer.nsecsElapsed());
        c.canvas()->free_array(&copy);
    }
    const double runs = double(state.iterations());
    state.SetLabel(kind == mix_kind() ? "mix" : kinds()[std::size_t(kind)].label);
    state.counters["objects"] = n;
    state.counters["ms"] = ns / runs / 1e6;
    state.counters["undo_ms"] = undo_ns / runs / 1e6;
    state.counters["redo_ms"] = redo_ns / runs / 1e6;
    state.counters["drag_ms"] = drag_ns / runs / 1e6;
    state.counters["delete_ms"] = delete_ns / runs / 1e6;
    state.counters["ref_ms"] = ref_ns / runs / 1e6;
}

// BM_paste_bits_window: the canvas holds N single bits of one kind (first arg: a Bit Value, a
// Logical And or a Node) and an Equality comparison. The user clicks beside them, selects the
// bits, copies them and pastes them on the comparison: the N copies join one new Bus on the
// comparison's input. Counters: ms per paste, from the paste until the window has caught up (the
// paste is undone before the next).
void BM_paste_bits_window(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int n = int(state.range(1));
    EXAMPLE_CANVAS& c = example();
    if (!c.ok()) {
        state.SkipWithError("the example's canvas did not open");
        return;
    }
    RURU_OBJECT* comparison = c.fill_bits(kind, n);
    const QPoint beside(60, 200);
    c.click(beside);
    for (RURU_OBJECT* object : c.objects())
        object->m_property.set(RURU_INT_SELECTED,
                               object->get_type() != RURU_OBJECT::RURU_RESULT && object != comparison ? 1 : 0,
                               RURU_AUTOMATIC_COPY);
    // Copied as Ctrl+C copies, anchored where the click was (the window's Copy waits for a
    // selection made by the user).
    QPoint anchor = beside;
    c.canvas()->client_to_zoom(&anchor);
    c.canvas()->copy(&anchor);
    if (int(c.canvas()->get_clipboard().size()) != n) {
        state.SkipWithError("the bits were not copied");
        return;
    }
    QRect body = comparison->get_rect();
    c.canvas()->zoom_to_client(&body);
    const int before = int(c.objects().size());
    double ns = 0;
    for (auto _ : state) {
        // Pasted as Ctrl+V pastes after a press on the comparison (a real press there would
        // take the comparison up for a drag), and the window caught up.
        QPoint at = body.center();
        c.canvas()->client_to_zoom(&at);
        QElapsedTimer timer;
        timer.start();
        c.canvas()->paste(&at);
        run_event_loop();
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        state.SetIterationTime(double(t) / 1e9);
        if (comparison->get_inputs().size() != 1 || comparison->get_inputs().first()->get_inputs().size() != n)
            state.SkipWithError("the bits did not join one bus on the comparison");
        c.press(QKeySequence::Undo);
        if (int(c.objects().size()) != before)
            state.SkipWithError("the paste was not undone");
        comparison = nullptr;
        for (RURU_OBJECT* object : c.objects())
            if (object->get_type() == RURU_OBJECT::RURU_COMPARISON_OPERATOR)
                comparison = object;
    }
    state.SetLabel(kinds()[std::size_t(kind)].label);
    state.counters["objects"] = n;
    state.counters["ms"] = ns / double(state.iterations()) / 1e6;
}

void paste_bits_window_args(benchmark::internal::Benchmark* b)
{
    for (int kind : {int(RURU_OBJECT::RURU_LIBRARY_BIT_VALUE), int(RURU_OBJECT::RURU_LIBRARY_LOGICAL_AND),
                     int(RURU_OBJECT::RURU_LIBRARY_TYPE_COUNT)})
        for (int n : {256, 1024, 4096})
            b->Args({kind, n});
}

BENCHMARK(BM_paste_bits_window)->Apply(paste_bits_window_args)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void paste_window_args(benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind <= mix_kind(); ++kind)
        for (int n : {256, 1024, 4096})
            b->Args({kind, n});
}

BENCHMARK(BM_paste_window)->Apply(paste_window_args)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    host_test::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
