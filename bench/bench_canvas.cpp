// Pasting onto a full canvas. The canvas of an advanced-trigger condition holds N free nodes in
// a square grid, with gaps narrower than a node between them; a paste anchored in one of those
// gaps lands over the grid and moves to the nearest free place. BM_paste_one pastes one node
// onto the N, BM_paste_all a copy of all N (the N pasted objects move as one). Counters: ms per
// paste, the time measured from paste() until it returns (the window is frozen meanwhile).

#include "bench_app.h"
#include "host_test.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_object_widget.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
