// Painting the Data tab of a 1920x1080 view into an image: 2048 nodes of 131072 samples from
// the host's capture builder (bits with clocks, counters, sequences and random data, 8- and
// 32-bit buses, invalid stretches, segments), scrolled to the middle of the list, at a full
// zoom out and at a close zoom (several pixels per sample).
//
// BM_view_paint paints the whole view through RURU_VIEW::paint, its waveform and value cells
// through the view's cell route (packed samples, runs, filled stretches; second arg 1) or
// through the per-sample reference (each row copies its whole capture and mask, walks every
// visible sample, one RURU_NUMBER per bus sample; second arg 0). BM_cells paints only those
// cells of the visible rows, the view's route with the grid laid out once, the reference
// finding each cell from the top. First arg: 0 full zoom out, 1 close zoom. Counters: ms per
// paint (the ratio is reference / view at one zoom); BM_cells also the rows painted.
// BM_capture_setup is the one-off cost of a capture: building it and attaching its log.
//
// BM_print prints the same capture to a PDF in fit mode (4 pages wide, 32 tall: 128 pages of
// 68 rows by 32769 samples), pages 1 to 16 of the job: through the job's route, which
// reads only each page column's samples (arg 1), beside the per-sample reference, which reads
// every row's whole capture for each page (arg 0). BM_print_job prints the whole job once.
// Counters: ms per printed page, the pages printed and the PDF's size in MB.

#include "afcq_action.h"
#include "bench_app.h"
#include "host_test.h"
#include "large_capture.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_grid_layout.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"
#include "ruru_view_print_plan.h"
#include "sdr_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

using bench_capture::DEPTH;
using bench_capture::NODES;
using bench_capture::make_capture;

using CLOCK = std::chrono::steady_clock;

void process()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// One editor frame showing the capture in its Data tab.
class DATA_VIEW {
public:
    DATA_VIEW()
    {
        const QString file = m_dir.filePath(QStringLiteral("bench.lmx"));
        const std::string rows = " ";
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumiscope_setup format=\"1\"><session>"
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" ram=\"0\" depth=\"128\">"
            "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\"></trigger>"
            "</signal_set></instance></session></lumiscope_setup>\n";
        host_test::write_lmx(file.toStdString(), text);
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        view()->resize(1920, 1080);
        m_frame->open_file(file);
        process();
        const CLOCK::time_point start = CLOCK::now();
        m_capture_ok = make_capture().build(manager()->get_tx_session(), 0) != nullptr;
        manager()->refresh_data_log_cache();
        m_setup_ms = 1000.0 * std::chrono::duration<double>(CLOCK::now() - start).count();
        m_frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
        process();
        view()->resize(1920, 1080);
        relayout();
    }
    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    RURU_VIEW* view() const { return m_frame->get_layout_widget()->get_view(); }
    bool ok() const { return m_capture_ok && manager()->get_node_count(-1) > 0; }
    double setup_ms() const { return m_setup_ms; }
    void relayout() { view()->on_update(nullptr, 0x20000001); }
    // Level 1 shows every sample; a close zoom shows a few hundred, several pixels each.
    void zoom(bool close)
    {
        view()->set_zoom_level(close ? 256.0 : 1.0);
        view()->reset_fudge_factor(true);
        relayout();
        QScrollBar* horizontal = view()->get_horizontal_scroll_bar();
        horizontal->setValue(close ? DEPTH / 2 + 777 : 0);
        QScrollBar* vertical = view()->get_vertical_scroll_bar();
        vertical->setValue(manager()->get_node_count(-1) / 2);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    bool m_capture_ok = false;
    double m_setup_ms = 0.0;
};

DATA_VIEW& data_view()
{
    static DATA_VIEW* s_view = new DATA_VIEW;
    return *s_view;
}

// The cells of columns 22 and 23 of every row in view. The view's route lays the grid out once
// for the paint; the reference finds each cell by walking the rows from the top.
int paint_cells(RURU_VIEW* view, QPainter* painter, bool fast)
{
    const RURU_GRID_LAYOUT layout = view->get_grid_layout();
    int rows = 0;
    bool first = true;
    for (int row : layout.get_shown_rows()) {
        if (row < 3)
            continue;
        const int top = layout.get_row_top(row);
        if (top > view->height())
            break;
        for (int column = 22; column <= 23; ++column) {
            QRect cell;
            if (!(fast ? layout.get_item_rect(row, column, &cell) : view->get_item_rect(row, column, &cell)))
                continue;
            const QRect content = cell.adjusted(2, 2, -2, -2);
            if (fast)
                view->draw_wave_cell(row - 3, column, content, painter, false, first);
            else
                view->draw_wave_cell_reference(row - 3, column, content, painter, false, first);
        }
        first = false;
        ++rows;
    }
    return rows;
}

void BM_view_paint(benchmark::State& state)
{
    DATA_VIEW& data = data_view();
    if (!data.ok()) {
        state.SkipWithError("no capture");
        return;
    }
    const bool close = state.range(0) != 0;
    const bool fast = state.range(1) != 0;
    data.zoom(close);
    data.view()->set_wave_reference(!fast);
    QImage image(data.view()->size(), QImage::Format_RGB32);
    double seconds = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        const CLOCK::time_point start = CLOCK::now();
        data.view()->paint(&painter, nullptr, data.view(), data.view()->rect(), false);
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
    }
    data.view()->set_wave_reference(false);
    state.counters["ms"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()));
    state.SetLabel(std::string(close ? "close zoom, " : "full zoom out, ") + (fast ? "view" : "reference"));
}

void BM_cells(benchmark::State& state)
{
    DATA_VIEW& data = data_view();
    if (!data.ok()) {
        state.SkipWithError("no capture");
        return;
    }
    const bool close = state.range(0) != 0;
    const bool fast = state.range(1) != 0;
    data.zoom(close);
    data.view()->insert_timebar(DEPTH / 2 + 900);
    QImage image(data.view()->size(), QImage::Format_RGB32);
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        const CLOCK::time_point start = CLOCK::now();
        rows = paint_cells(data.view(), &painter, fast);
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
    }
    state.counters["ms"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()));
    state.counters["rows"] = benchmark::Counter(rows);
    state.SetLabel(std::string(close ? "close zoom, " : "full zoom out, ") + (fast ? "view" : "reference"));
}

// Prints pages from..to (0: all) of the fit-mode job to a PDF; the pages the job has.
std::int64_t print_fit(DATA_VIEW& data, const QString& file, int from, int to)
{
    RURU_TX_MANAGER* manager = data.manager();
    manager->set_print_fit_data(1);
    manager->set_print_pages_wide(4);
    manager->set_print_pages_tall(32);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFromTo(from, to);
    data.view()->on_print(&printer);
    const std::int64_t pages = data.view()->get_print_plan().get_page_count();
    manager->set_print_fit_data(0);
    return pages;
}

void BM_print(benchmark::State& state)
{
    DATA_VIEW& data = data_view();
    if (!data.ok()) {
        state.SkipWithError("no capture");
        return;
    }
    const bool fast = state.range(0) != 0;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    data.view()->set_wave_reference(!fast);
    const int pages = 16;
    double seconds = 0;
    for (auto _ : state) {
        const CLOCK::time_point start = CLOCK::now();
        print_fit(data, file, 1, pages);
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
    }
    data.view()->set_wave_reference(false);
    state.counters["ms/page"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()) / pages);
    state.counters["pages"] = benchmark::Counter(pages);
    state.counters["MB"] = benchmark::Counter(double(QFileInfo(file).size()) / 1e6);
    state.SetLabel(fast ? "fit mode, view" : "fit mode, reference");
}

void BM_print_job(benchmark::State& state)
{
    DATA_VIEW& data = data_view();
    if (!data.ok()) {
        state.SkipWithError("no capture");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    double seconds = 0;
    std::int64_t pages = 0;
    for (auto _ : state) {
        const CLOCK::time_point start = CLOCK::now();
        pages = print_fit(data, file, 0, 0);
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
    }
    state.counters["ms/page"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()) / double(pages));
    state.counters["pages"] = benchmark::Counter(double(pages));
    state.counters["MB"] = benchmark::Counter(double(QFileInfo(file).size()) / 1e6);
    state.SetLabel("fit mode, whole job");
}

void BM_capture_setup(benchmark::State& state)
{
    DATA_VIEW& data = data_view();
    for (auto _ : state)
        benchmark::DoNotOptimize(data.ok());
    state.counters["ms"] = benchmark::Counter(data.setup_ms());
}

}  // namespace

BENCHMARK(BM_capture_setup)->Iterations(1);
BENCHMARK(BM_view_paint)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cells)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_print)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_print_job)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QTemporaryDir settings;
    host_test::set_settings_dir(settings.path().toStdString());
    host_test::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
