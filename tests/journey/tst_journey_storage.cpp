// The storage qualifier as the user sets it reaches the capture: lumi_1 of the example,
// captured under each storage qualifier type with the qualifier on and with "Disable storage
// qualifier" ticked (before the compile, and at run time in the locked mode, as are the
// qualifier's basic conditions), holds at each sample the cycle an independent reading of the
// design's values gives; and the Data tab, the text listing, the CSV and the VCD show the same
// samples, none where nothing was stored.

#include "journey_fixture.h"

#include "../export/export_readers.h"
#include "design_values.h"
#include "ruru_export_dlg.h"
#include "ruru_node.h"

#include <QDialogButtonBox>
#include <QTimer>

#include <functional>
#include <map>

namespace {

constexpr int DEPTH = 256;  // lumi_1's sample depth
constexpr int PRE = 128;    // its pre-trigger samples (center position)

// The design's value of a node at a cycle, as the analyser sees it: 0 before cycle 0.
int value(const char* name, std::int64_t t)
{
    return t < 0 ? 0 : host_design::node_bit(name, t);
}
bool rises(const char* name, std::int64_t t)
{
    return value(name, t - 1) == 0 && value(name, t) == 1;
}

// The cycles the samples should hold: the trigger at PRE, the last PRE stored cycles before
// it, the stored cycles after it (up to 2^20 cycles on); -1 where nothing was stored. `stores` is asked for every
// cycle from 0 on, in order.
std::vector<std::int64_t> expected_cycles(const std::function<bool(std::int64_t)>& stores)
{
    // lumi_1 triggers where dp|valid is high, searched from cycle PRE on.
    std::int64_t trigger = PRE;
    while (value("dp|valid", trigger) != 1)
        ++trigger;
    std::vector<std::int64_t> stored;
    for (std::int64_t t = 0; t < trigger; ++t)
        if (stores(t))
            stored.push_back(t);
    stores(trigger);
    std::vector<std::int64_t> cycles(DEPTH, -1);
    for (int s = PRE - 1, i = int(stored.size()) - 1; s >= 0 && i >= 0; --s, --i)
        cycles[std::size_t(s)] = stored[std::size_t(i)];
    cycles[PRE] = trigger;
    // The device looks for stored cycles as far after the trigger as it searches for one.
    for (std::int64_t t = trigger + 1, s = PRE + 1; s < DEPTH && t - trigger <= (1 << 20); ++t)
        if (stores(t))
            cycles[std::size_t(s++)] = t;
    return cycles;
}

// A Start/Stop window: opened by a cycle where `start` holds, closed after a cycle where
// `stop` holds; both stored. Closed at cycle 0.
std::function<bool(std::int64_t)> window(std::function<bool(std::int64_t)> start, std::function<bool(std::int64_t)> stop)
{
    auto open = std::make_shared<bool>(false);
    return [=](std::int64_t t) {
        const bool stored = (t > 0 && *open) || start(t);
        *open = stored && !stop(t);
        return stored;
    };
}

// The data rows added to lumi_1 of the example: count[7:0], storage-enabled, so that a sample's
// cycle reads back and the qualifier has nodes to watch.
QByteArray count_rows(bool trigger)
{
    QByteArray rows = "<row name=\"count\" kind=\"1\" gtype=\"5\"/>\n";
    for (int b = 7; b >= 0; --b)
        rows += "<row name=\"count[" + QByteArray::number(b) + "]\" kind=\"" + (b == 0 ? "4" : "3") + "\" type=\"16\""
                + (trigger ? " sq_input=\"1\"" : "") + "/>\n";
    return rows;
}

class StorageQualifierJourneyTest : public JourneyTest {
protected:
    RURU_VIEW* view() const { return layout()->get_view(); }

    // The example with count[7:0] in lumi_1, opened with lumi_1 shown and every change allowed.
    void open_lumi_1(const QByteArray& sq_level = QByteArray())
    {
        const QString file = path("demo.lmx");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_SETUP), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QByteArray bytes = read_file(file);
        const QByteArray set_row = "<row name=\"dp|valid\" type=\"16\"/>\n";
        const QByteArray trigger_row = "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n";
        ASSERT_GE(bytes.indexOf(set_row), 0);
        bytes.insert(bytes.indexOf(set_row) + set_row.size(), count_rows(false));
        ASSERT_GE(bytes.indexOf(trigger_row), 0);
        bytes.insert(bytes.indexOf(trigger_row) + trigger_row.size(), count_rows(true) + sq_level);
        ASSERT_TRUE(write_file(file, bytes));
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        show_instance(1);
        ASSERT_EQ(manager()->get_current_instance(), 1);
        lock(QStringLiteral("Allow all changes"));
    }
    void lock(const QString& mode)
    {
        choose(view()->get_lock_mode_combo(), mode);
        ASSERT_EQ(view()->get_lock_mode_combo()->currentText(), mode);
    }
    // A basic condition of the storage qualifier (level -3 Conditional, -2 start, -1 stop) as
    // the node list's condition menu sets it.
    void condition(const char* node, int level, SDR_DATA_TRIGGER_CONDITION c)
    {
        const int row = row_of(node);
        ASSERT_GE(row, 0) << node;
        view_edit([&] { ASSERT_TRUE(manager()->set_trigger(row, level, c, -1)); });
    }
    void transitional(const char* node)
    {
        const int row = row_of(node);
        ASSERT_GE(row, 0) << node;
        view_edit([&] { RURU_NODE(manager(), row, -1).toggle_transition(); });
        ASSERT_TRUE(RURU_NODE(manager(), row, -1).is_transition_enabled(nullptr));
    }
    RURU_CONFIG_WIDGET* form() const { return JourneyTest::form(1); }
    void disable(bool disabled)
    {
        QCheckBox* check = form()->get_disable_storage_qualifier_check();
        ASSERT_TRUE(check->isEnabled());
        if (check->isChecked() != disabled)
            click(check);
        ASSERT_EQ(manager()->is_disable_storage_qualifier_enabled(1), disabled);
    }
    // lumi_1's Run, to the end of the capture: a capture of the device as programmed, no
    // question asked.
    SDR_DATA_LOG* run()
    {
        const std::size_t shown = host_test::messages().size();
        acquire_to_end(1);
        EXPECT_EQ(host_test::messages().size(), shown) << host_test::messages().back().text;
        EXPECT_EQ(status_line(), "Ready to acquire");
        return session()->get_log_at(1, false);
    }

    // The export command of the File menu, the dialog filled as a user fills it (10 ns).
    void export_as(const QString& name, int format)
    {
        QMetaObject::invokeMethod(m_frame.get(), "on_update_file_menu");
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
            dialog->get_period_edit()->setText(QStringLiteral("10"));
            choose(dialog->get_unit_combo(), QStringLiteral("ns"));
            click(dialog->get_button_box()->button(QDialogButtonBox::Ok));
        });
        action->trigger();
        process();
        ASSERT_TRUE(seen);
    }

    // Every sample of the capture holds the cycle expected (the design's value of every wire
    // there), and is empty where none is; the Data tab, the listing, the CSV and the VCD show
    // the same.
    void expect_capture(SDR_DATA_LOG* log, const std::vector<std::int64_t>& cycles)
    {
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), DEPTH);
        ASSERT_EQ(log->get_data_trigger_position(), PRE);
        // The single-bit rows of the data list, by name, and their row.
        std::vector<std::pair<std::string, int>> bits;
        SDR_TX_SIGNAL_NODES* nodes = manager()->get_signal_nodes(1);
        for (int r = 0; r < nodes->get_node_count(); ++r)
            if (!manager()->is_group_node(r))
                bits.emplace_back(nodes->get_node_name(r), r);
        ASSERT_EQ(bits.size(), 13u);

        // The capture against the design; with discontinuities recorded, a break mark where a
        // stored sample does not follow the one before.
        std::vector<int> breaks;
        for (int s = 1; s < DEPTH; ++s)
            if (m_gaps && cycles[std::size_t(s - 1)] >= 0 && cycles[std::size_t(s)] > cycles[std::size_t(s - 1)] + 1)
                breaks.push_back(s);
        EXPECT_EQ(log->get_break_marks(), breaks);
        for (int s = 0; s < DEPTH; ++s) {
            const std::int64_t t = cycles[std::size_t(s)];
            ASSERT_EQ(log->is_sample_valid(s), t >= 0) << "sample " << s << ", cycle " << t;
            for (const auto& [name, row] : bits)
                if (t >= 0)
                    ASSERT_EQ(log->get_wire_bit(name.c_str(), s), value(name.c_str(), t))
                        << name << " at sample " << s << ", cycle " << t;
        }

        // The Data tab.
        show_data_tab();
        bool mask[DEPTH] = {};
        ASSERT_TRUE(manager()->get_wave_mask(mask, -1, true, -1));
        std::map<std::string, std::vector<bool>> waves;
        for (const auto& [name, row] : bits) {
            bool wave[DEPTH] = {};
            ASSERT_TRUE(manager()->get_wave(row, wave, -1, true, -1));
            waves[name].assign(wave, wave + DEPTH);
        }
        for (int s = 0; s < DEPTH; ++s) {
            ASSERT_EQ(mask[s], cycles[std::size_t(s)] >= 0) << "Data tab, sample " << s;
            for (const auto& [name, row] : bits)
                if (mask[s])
                    ASSERT_EQ(waves[name][std::size_t(s)], log->get_wire_bit(name.c_str(), s) == 1)
                        << "Data tab, " << name << " at sample " << s;
        }

        // The listing: a line per sample, numbered from the trigger, its cells empty where
        // nothing was stored; the keys of the legend name the columns.
        const QString listing = path("listing.txt");
        ASSERT_TRUE(view()->show_list_view(listing));
        std::map<std::string, int> key_of;
        std::map<int, QStringList> listed;
        std::vector<QString> markers;
        bool table = false;
        for (const QString& line : QString::fromUtf8(read_file(listing)).split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!table && cells.size() == 3 && cells[1] == QLatin1String("="))
                key_of[cells[2].toStdString()] = cells[0].toInt();
            else if (line == QLatin1String("sample"))
                table = true;
            else if (table && line.startsWith(QLatin1String("-- ")))
                markers.push_back(line);
            else if (table && !cells.isEmpty())
                listed[cells[0].toInt() + PRE] = cells.mid(1);
        }
        ASSERT_EQ(int(listed.size()), DEPTH);
        // A sample after a gap is timed at its cycle: the cycles left out count in.
        std::vector<long long> position(DEPTH, 0);
        std::vector<QString> gaps;
        for (int s = 1; s < DEPTH; ++s) {
            position[std::size_t(s)] = position[std::size_t(s - 1)] + 1;
            if (std::find(breaks.begin(), breaks.end(), s) == breaks.end())
                continue;
            const long long left_out = cycles[std::size_t(s)] - cycles[std::size_t(s - 1)] - 1;
            position[std::size_t(s)] += left_out;
            gaps.push_back(QStringLiteral("-- %1 %2 left out").arg(left_out).arg(left_out == 1 ? "cycle" : "cycles"));
        }
        EXPECT_EQ(markers, gaps);

        // The CSV: sample, time, then a field per row; empty fields where nothing was stored.
        const QString base = path("capture");
        ASSERT_NO_FATAL_FAILURE(export_as(base, 0));
        std::vector<std::vector<std::string>> csv;
        std::string error;
        ASSERT_TRUE(read_csv_strictly(base + ".csv", &csv, &error)) << error;
        ASSERT_EQ(int(csv.size()), DEPTH + 1);
        std::map<std::string, std::size_t> field_of;
        for (std::size_t f = 2; f < csv[0].size(); ++f)
            field_of[csv[0][f]] = f;

        // The VCD: x where nothing was stored.
        ASSERT_NO_FATAL_FAILURE(export_as(base, 2));
        VCD_READ vcd;
        ASSERT_TRUE(read_vcd(read_file(base + ".vcd"), &vcd, &error)) << error;
        const long long span = position[DEPTH - 1] + 1;
        ASSERT_EQ(vcd.last_time % span, 0);
        const long long step = vcd.last_time / span;  // the time of a cycle
        EXPECT_EQ(vcd.comments.size(), gaps.size());

        for (int s = 0; s < DEPTH; ++s) {
            SCOPED_TRACE("sample " + std::to_string(s));
            const bool kept = mask[s];
            const QStringList& cells = listed[s];
            ASSERT_EQ(cells.isEmpty(), !kept) << cells.join(' ').toStdString();
            const std::vector<std::string>& fields = csv[std::size_t(s + 1)];
            ASSERT_EQ(fields[0], std::to_string(s - PRE));
            for (const auto& [name, row] : bits) {
                const std::string shown = kept ? (waves[name][std::size_t(s)] ? "1" : "0") : "";
                ASSERT_TRUE(key_of.count(name) != 0) << name;
                const int key = key_of[name];
                if (kept)
                    ASSERT_EQ(cells.value(key).toStdString(), shown) << "listing, " << name;
                ASSERT_EQ(fields[field_of.at(name)], shown) << "CSV, " << name;
                const std::string at = vcd.at("lumi_1|" + name, position[std::size_t(s)] * step);
                ASSERT_EQ(at, kept ? shown : "x") << "VCD, " << name;
            }
        }
    }
    bool m_gaps = false;  // "Record data discontinuities" ticked
    void record_gaps()
    {
        click(form()->get_record_discontinuities_check());
        ASSERT_TRUE(manager()->is_record_data_discontinuities_enabled(1));
        m_gaps = true;
    }
    void show_data_tab()
    {
        layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
        process();
    }
    void show_setup_tab()
    {
        layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
        process();
    }
};

std::vector<std::int64_t> every_cycle()
{
    return expected_cycles([](std::int64_t) { return true; });
}

}  // namespace

// Each type, set before the compile: its capture holds what it stores; "Disable storage
// qualifier" ticked at run time in the locked mode stores every cycle, unticked the qualifier
// is back, and a basic condition changed there is the one in use at the next Run.
TEST_F(StorageQualifierJourneyTest, EachTypeStoresWhatItSaysCompiledAndAtRunTime)
{
    using STORES = std::function<bool(std::int64_t)>;
    struct Case {
        const char* type;
        std::function<void()> set;  // before the compile
        STORES stores;
        std::function<void()> change;  // at run time
        STORES changed;
        QByteArray sq_level;  // in the setup's text
    };
    const Case cases[] = {
        {"Transitional", [this] { transitional("count[2]"); },
         [](std::int64_t t) { return value("count[2]", t) != value("count[2]", t - 1); }, nullptr, nullptr, {}},
        {"Input port",
         [this] { type(form()->get_input_port_edit(), QStringLiteral("ctrl|start")); },
         [](std::int64_t t) { return value("ctrl|start", t) == 1; }, nullptr, nullptr, {}},
        {"Conditional",
         [this] {
             condition("count[4]", -3, SDR_COND_HIGH);
             condition("count[0]", -3, SDR_COND_LOW);
         },
         [](std::int64_t t) { return value("count[4]", t) == 1 && value("count[0]", t) == 0; },
         [this] {
             condition("count[4]", -3, SDR_COND_DONT_CARE);
             condition("count[1]", -3, SDR_COND_RISING_EDGE);
         },
         [](std::int64_t t) { return value("count[0]", t) == 0 && rises("count[1]", t); }, {}},
        {"Conditional", nullptr,
         [](std::int64_t t) { return rises("count[0]", t) && value("count[3]", t) == 0; }, nullptr, nullptr,
         "<sq_level index=\"0\" basic=\"0\" expression=\"and(mbpm('R',{'count[0]'}),!'count[3]')\"/>\n"},
        {"Start/Stop",
         [this] {
             condition("count[5]", -2, SDR_COND_RISING_EDGE);
             condition("count[3]", -1, SDR_COND_RISING_EDGE);
         },
         window([](std::int64_t t) { return rises("count[5]", t); }, [](std::int64_t t) { return rises("count[3]", t); }),
         [this] {
             condition("count[3]", -1, SDR_COND_DONT_CARE);
             condition("count[4]", -1, SDR_COND_RISING_EDGE);
         },
         window([](std::int64_t t) { return rises("count[5]", t); }, [](std::int64_t t) { return rises("count[4]", t); }),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.sq_level.isEmpty() ? "" : ", advanced"));
        host_test::reset();
        ASSERT_NO_FATAL_FAILURE(open_lumi_1(c.sq_level));
        show_setup_tab();
        choose(form()->get_storage_type_combo(), QString::fromLatin1(c.type));
        if (c.set)
            ASSERT_NO_FATAL_FAILURE(c.set());
        ASSERT_NO_FATAL_FAILURE(record_gaps());
        make_ready();
        ASSERT_NO_FATAL_FAILURE(expect_capture(run(), expected_cycles(c.stores)));

        // At run time, in the locked mode: disabled, enabled again, a condition changed.
        show_setup_tab();
        ASSERT_NO_FATAL_FAILURE(lock(QStringLiteral("Allow trigger condition changes only")));
        ASSERT_NO_FATAL_FAILURE(disable(true));
        ASSERT_NO_FATAL_FAILURE(expect_capture(run(), every_cycle()));
        show_setup_tab();
        ASSERT_NO_FATAL_FAILURE(disable(false));
        ASSERT_NO_FATAL_FAILURE(expect_capture(run(), expected_cycles(c.stores)));
        if (c.change) {
            show_setup_tab();
            ASSERT_NO_FATAL_FAILURE(c.change());
            ASSERT_NO_FATAL_FAILURE(expect_capture(run(), expected_cycles(c.changed)));
        }
    }
}

// "Disable storage qualifier" ticked before the compile: every cycle is stored, whatever the
// type; unticked at run time, the qualifier stores as its type says.
TEST_F(StorageQualifierJourneyTest, DisabledBeforeTheCompileStoresEveryCycle)
{
    ASSERT_NO_FATAL_FAILURE(open_lumi_1());
    show_setup_tab();
    choose(form()->get_storage_type_combo(), QStringLiteral("Transitional"));
    ASSERT_NO_FATAL_FAILURE(disable(true));
    make_ready();
    ASSERT_NO_FATAL_FAILURE(expect_capture(run(), every_cycle()));
    show_setup_tab();
    ASSERT_NO_FATAL_FAILURE(lock(QStringLiteral("Allow trigger condition changes only")));
    ASSERT_NO_FATAL_FAILURE(disable(false));
    // No transitional node: the trigger sample alone.
    ASSERT_NO_FATAL_FAILURE(expect_capture(run(), expected_cycles([](std::int64_t) { return false; })));
}
