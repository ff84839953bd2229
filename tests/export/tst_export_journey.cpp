// A user exports the data log after an acquisition on the example design, from the File
// menu's export command, in all five formats: the VCD and the CSV read back (through the
// waveform tools and Python's strict csv reader) to the Data tab's values of every node and
// bus, with the trigger marked; the table and both images are written.

#include "../journey/journey_fixture.h"

#include "export_readers.h"
#include "ruru_export_dlg.h"
#include "ruru_wave.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTimer>

namespace {

class ExportJourneyTest : public JourneyTest {
protected:
    RURU_VIEW* view() const { return layout()->get_view(); }
    // The Data tab's bit of a node row at a sample.
    int bit(int node, int sample)
    {
        bool* wave = RURU_WAVE::reserve(3);
        EXPECT_TRUE(manager()->get_wave(node, wave, sample, false, -1));
        return wave[1] ? 1 : 0;
    }
    // The export command of the File menu, the dialog filled as a user fills it.
    void export_as(const QString& name, int format, const QString& period, int unit)
    {
        QMetaObject::invokeMethod(m_frame.get(), "on_update_file_menu");  // the File menu opens
        QAction* action = manager()->get_action(144);
        ASSERT_TRUE(action->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<RURU_EXPORT_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            seen = true;
            dialog->get_file_control()->get_line_edit()->setText(name);
            choose(dialog->get_format_combo(), dialog->get_format_combo()->itemText(format));
            if (dialog->get_period_edit()->isEnabled()) {
                dialog->get_period_edit()->setText(period);
                choose(dialog->get_unit_combo(), dialog->get_unit_combo()->itemText(unit));
            }
            click(dialog->get_button_box()->button(QDialogButtonBox::Ok));
        });
        action->trigger();
        process();
        EXPECT_TRUE(seen);
    }

    struct ROW {
        std::string name;
        std::vector<int> members;  // rows of a group's members, most significant first
    };
    // The data list's rows of the current instance, as the export lists them.
    std::vector<ROW> rows()
    {
        SDR_TX_SIGNAL_SET* nodes = manager()->get_signal_nodes(-1);
        std::vector<ROW> out;
        for (int r = 0; r < nodes->get_node_count(); ++r) {
            ROW row{nodes->get_node_name(r), {}};
            const SDR_DATA_NODE_DISPLAY_TYPE type = nodes->get_node_display_type(r);
            if (type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED) {
                for (int m = r + 1; m < nodes->get_node_count(); ++m) {
                    const SDR_DATA_NODE_DISPLAY_TYPE t = nodes->get_node_display_type(m);
                    if (t != SDR_NODE_GROUP_MEMBER && t != SDR_NODE_LAST_GROUP_MEMBER)
                        break;
                    row.members.push_back(m);
                    if (t == SDR_NODE_LAST_GROUP_MEMBER)
                        break;
                }
                if (nodes->get_node_lsb_to_msb(r))
                    std::reverse(row.members.begin(), row.members.end());
            } else {
                row.members.push_back(r);
            }
            out.push_back(row);
        }
        return out;
    }
    std::string value(const ROW& row, int sample)
    {
        std::string bits;
        for (int m : row.members)
            bits += char('0' + bit(m, sample));
        return bits;
    }
};

}  // namespace

TEST_F(ExportJourneyTest, AfterAnAcquisitionTheLogExportsInEveryFormat)
{
    open_example();
    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    show_instance(1);
    ASSERT_TRUE(manager()->is_data_available(false, -1, nullptr));
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    process();
    view()->on_update(nullptr, 0x20000001);
    process();
    int depth = 0;
    int trigger = 0;
    manager()->get_data_sample_depth(&depth, -1);
    manager()->get_trigger_position(&trigger);
    ASSERT_GT(depth, 64);
    ASSERT_GE(trigger, 0);
    const std::vector<ROW> data_rows = rows();
    ASSERT_GE(data_rows.size(), 3u);
    bool has_bus = false;
    for (const ROW& row : data_rows)
        has_bus = has_bus || row.members.size() > 1;
    ASSERT_TRUE(has_bus);
    const std::size_t shown = host_test::messages().size();

    const QString base = path("capture");
    export_as(base, 2, QStringLiteral("10"), 3);       // VCD, 10 ns
    export_as(base, 0, QStringLiteral("10"), 3);       // CSV
    export_as(base, 1, QStringLiteral("100"), 5);      // table, 100 MHz
    export_as(base, 3, QString(), 0);                  // BMP
    export_as(base, 4, QString(), 0);                  // JPEG
    const auto& messages = host_test::messages();
    ASSERT_EQ(messages.size(), shown + 5);
    for (std::size_t i = shown; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].text.rfind("Successfully exported data to file \"" + base.toStdString(), 0), 0u)
            << messages[i].text;

    // The VCD as a waveform viewer reads it.
    VCD_READ vcd;
    std::string error;
    ASSERT_TRUE(read_vcd_through_fst(base + ".vcd", m_dir.path(), &vcd, &error)) << error;
    EXPECT_EQ(vcd.order.size(), data_rows.size() + 1);
    // Everything inside one top scope, the instance's.
    const std::string top = std::string(manager()->get_instance_name_at(manager()->get_current_instance(), nullptr)) + "|";
    for (const std::string& declared : vcd.order)
        EXPECT_EQ(declared.rfind(top, 0), 0u) << declared;
    for (const ROW& row : data_rows) {
        // Scopes and the reference joined back: the node list's own name.
        std::string name = top + row.name;
        const bool bus = manager()->is_group_node(int(&row - &data_rows[0]));
        if (bus)
            name += "[" + std::to_string(row.members.size() - 1) + ":0]";
        ASSERT_EQ(vcd.vars.count(name), 1u) << name;
        for (int s = 0; s < depth; ++s)
            ASSERT_EQ(vcd.at(name, s), value(row, s)) << name << " at sample " << s;
    }
    for (int s = 0; s < depth; ++s)
        EXPECT_EQ(vcd.at(top + "trigger", s), s == trigger ? "1" : "0") << s;

    // The CSV as Python reads it strictly.
    std::vector<std::vector<std::string>> csv;
    ASSERT_TRUE(read_csv_strictly(base + ".csv", &csv, &error)) << error;
    ASSERT_EQ(csv.size(), std::size_t(depth) + 1);
    ASSERT_EQ(csv[0].size(), data_rows.size() + 2);
    EXPECT_EQ(csv[0][1], "time (ns)");
    for (std::size_t c = 0; c < data_rows.size(); ++c)
        EXPECT_EQ(csv[0][c + 2], data_rows[c].name);
    for (int s = 0; s < depth; ++s) {
        EXPECT_EQ(csv[std::size_t(s) + 1][0], std::to_string(s - trigger));
        EXPECT_EQ(csv[std::size_t(s) + 1][1], std::to_string((s - trigger) * 10));
        for (std::size_t c = 0; c < data_rows.size(); ++c)
            ASSERT_EQ(csv[std::size_t(s) + 1][c + 2], value(data_rows[c], s)) << data_rows[c].name << " " << s;
    }

    QFile table(base + ".tbl");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = table.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5 + depth + 1);
    EXPECT_EQ(lines[0], QByteArray("# Clock: clk"));
    EXPECT_EQ(lines[1], QByteArray("# Interval: 10000 ps"));
    EXPECT_EQ(lines[2], "# Trigger position: " + QByteArray::number(trigger));
    EXPECT_EQ(lines[3], "# Depth: " + QByteArray::number(depth));

    for (const char* suffix : {".bmp", ".jpg"}) {
        QImageReader reader(base + suffix);
        EXPECT_EQ(reader.format(), QByteArray(suffix + 1 == std::string("jpg") ? "jpeg" : "bmp")) << suffix;
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << suffix;
        EXPECT_GT(image.width(), 100) << suffix;
    }
}

// A capture exports every signal it captured, also after the node list changed: ctrl|busy's
// Data Enable turned off after lumi_0's capture (preparing the next build), the capture's CSV
// still holds its column with the captured bits, the Data tab names it as captured but not
// shown, and why, and the text listing names it so and lists its bits; the same after the
// setup is saved and opened again.
TEST_F(ExportJourneyTest, ACaptureExportsEverySignalItCapturedAfterTheNodeListChanged)
{
    open_example();
    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(0));
    show_instance(0);
    SDR_DATA_LOG* log = nullptr;
    ASSERT_TRUE(manager()->is_data_available(false, -1, &log));
    int depth = 0;
    manager()->get_data_sample_depth(&depth, -1);
    ASSERT_GT(depth, 0);
    const char* busy = "ctrl|busy";
    std::string captured;
    for (int s = 0; s < depth; ++s)
        captured += char('0' + log->get_wire_bit(busy, s));
    ASSERT_EQ(captured.find('-'), std::string::npos);
    EXPECT_EQ(manager()->get_hidden_capture_text(-1), QString());

    // Setup tab: ctrl|busy selected, Data Enable off from the node list's command.
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
    process();
    const int row = row_of(busy);
    ASSERT_GE(row, 0);
    m_frame->activateWindow();
    view()->setFocus(Qt::MouseFocusReason);
    process();
    view()->select_all_items(false);
    view()->select_item(row, true);
    view()->on_update_data_menu();
    ASSERT_TRUE(enabled(300));
    trigger(300);
    process();
    ASSERT_LT(manager()->get_signal_nodes(-1)->find_node(busy), 0);

    const QString saved = path("changed.lmx");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as captured" : "saved and opened again");
        layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
        process();
        view()->on_update(nullptr, 0x20000001);
        process();
        EXPECT_EQ(manager()->get_hidden_capture_text(-1),
                  QStringLiteral("Captured but not shown: ctrl|busy (Data Enable turned off since the capture)"));
        const QString base = path(pass == 0 ? "old" : "reopened");
        export_as(base, 0, QStringLiteral("10"), 3);  // CSV
        std::vector<std::vector<std::string>> csv;
        std::string error;
        ASSERT_TRUE(read_csv_strictly(base + ".csv", &csv, &error)) << error;
        ASSERT_EQ(csv.size(), std::size_t(depth) + 1);
        const auto column = std::find(csv[0].begin(), csv[0].end(), std::string(busy));
        ASSERT_NE(column, csv[0].end());
        const std::size_t c = std::size_t(column - csv[0].begin());
        std::string exported;
        for (int s = 0; s < depth; ++s)
            exported += csv[std::size_t(s) + 1][c];
        EXPECT_EQ(exported, captured);

        // The text listing names it with why, as the Data tab does, and lists its captured
        // bits in a column of its own after the rows'.
        const QString listing = path(pass == 0 ? "old.txt" : "reopened.txt");
        ASSERT_TRUE(view()->show_list_view(listing));
        const QStringList lines = QString::fromLocal8Bit(read_file(listing)).split(QLatin1Char('\n'));
        const QRegularExpression legend(
            QStringLiteral("^(\\d+) += ctrl\\|busy \\(captured but not shown: Data Enable turned off since the capture\\)$"));
        int key = -1;
        int last_key = -1;
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = legend.match(line);
            if (m.hasMatch())
                key = m.captured(1).toInt();
            const QStringList cells = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (cells.size() >= 3 && cells[1] == QLatin1String("="))
                last_key = std::max(last_key, cells[0].toInt());
        }
        ASSERT_GE(key, 0) << read_file(listing).toStdString();
        EXPECT_EQ(key, last_key) << "after the rows";
        std::string listed;
        for (qsizetype l = lines.indexOf(QStringLiteral("sample")) + 2; l < lines.size(); ++l) {
            const QStringList cells = lines[l].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!cells.isEmpty())
                listed += cells.value(key + 1).toStdString();
        }
        EXPECT_EQ(listed, captured);
        if (pass == 0) {
            host_test::push_answers({MSG_BASE::MSG_NO});
            ASSERT_TRUE(m_frame->save_file(saved));
            ASSERT_TRUE(m_frame->open_file(QStringLiteral(RURU_DEMO_SETUP)));
            ASSERT_TRUE(m_frame->open_file(saved));
            process();
            show_instance(0);
        }
    }
    EXPECT_TRUE(host_test::failures().empty());
}
