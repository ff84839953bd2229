// The files the host exporter writes, read as other tools read them: the VCD through the
// waveform tools (vcd2fst, fst2vcd, sigrok-cli), the CSV through Python's strict csv reader,
// and the exact layouts of a small log in all three formats.

#include "export_fixture.h"

#include "ice_export.h"
#include "ruru_waveform_export_data.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <set>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// One exported column as the test expects it: a node, or a bus of members (first = msb).
struct EXPECTED_COLUMN {
    // The name as the log holds it, with '|' between hierarchy levels and, for a bus member, its
    // index in brackets, such as "top|count[7]".
    std::string path;
    std::vector<std::string> members;  // empty for a node
};

// Works out the expected content from the log's own getters and compares it with the parsed file.
// The two expect_ helpers use ASSERT_ macros, which return from the helper and not from the test
// that called it, so a test goes on to its next step after such a failure.
class ExportFilesTest : public ExportFixture {
protected:
    // Writes the log through a request as the dialog makes it.
    bool write(SDR_DATA_LOG* log, const QString& file, ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format, long long interval)
    {
        RURU_WAVEFORM_EXPORT_DATA request;
        request.set_filename(file.toLocal8Bit().constData());
        request.set_type(format);
        request.set_clock_interval(interval);
        return request.create_vector_database(log);
    }
    // The Data tab's value of a column at a sample: bits most significant first, "" when the
    // sample is invalid.
    static std::string value(SDR_DATA_LOG* log, const EXPECTED_COLUMN& column, int sample)
    {
        // The empty string stands for an invalid sample, and the callers rely on it: the CSV check
        // expects an empty field there, and the VCD check turns it into one x per bit.
        if (!log->is_sample_valid(sample))
            return "";
        std::string bits;
        if (column.members.empty())
            return std::to_string(log->get_wire_bit(column.path.c_str(), sample));
        // Members are stored msb first, so plain appending gives the msb on the left: members
        // b[1], b[0] holding 1 and 0 give "10".
        for (const std::string& member : column.members)
            bits += std::to_string(log->get_wire_bit(member.c_str(), sample));
        return bits;
    }
    // Every column of a capture built by the builder: buses first member first.
    static std::vector<EXPECTED_COLUMN> columns_of(const std::vector<std::pair<std::string, int>>& list)
    {
        // A width of 0 means a single node; another width gives the bus itself followed by a node
        // column per member. {"cnt", 4} becomes cnt, cnt[3], cnt[2], cnt[1], cnt[0], which is the
        // order the exported files are expected to use.
        std::vector<EXPECTED_COLUMN> columns;
        for (const auto& s : list) {
            if (s.second == 0) {
                columns.push_back({s.first, {}});
                continue;
            }
            EXPECTED_COLUMN bus{s.first, {}};
            // Counts down so that the first member is the one with the highest index, as
            // EXPECTED_COLUMN requires.
            for (int b = s.second - 1; b >= 0; --b)
                bus.members.push_back(s.first + "[" + std::to_string(b) + "]");
            columns.push_back(bus);
            for (const std::string& m : bus.members)
                columns.push_back({m, {}});
        }
        return columns;
    }
    // Where each sample lies, in cycles from sample 0: the cycles the log says were left out
    // before a break or a segment's start count in (none where it does not say).
    static std::vector<long long> positions(SDR_DATA_LOG* log)
    {
        // Copied into a map so that the loop below can look a count up by sample number.
        std::map<int, int> left_out(log->get_cycles_left_out().begin(), log->get_cycles_left_out().end());
        std::vector<long long> at(std::size_t(log->get_sample_depth()), 0);
        // A sample lies one cycle after its predecessor plus the cycles left out between them.
        // With 5 left out before sample 12, sample 11 is at 11 and sample 12 at 17, and the shift
        // carries on to later samples because the sum is cumulative.
        for (std::size_t s = 1; s < at.size(); ++s)
            at[s] = at[s - 1] + 1 + (left_out.count(int(s)) != 0 ? left_out[int(s)] : 0);
        return at;
    }
    // The samples after a discontinuity (a break, a segment's start) and the cycles left out
    // before them, -1 where the log does not say.
    static std::map<int, int> discontinuities(SDR_DATA_LOG* log)
    {
        std::map<int, int> out;
        const int segment = log->get_segment_size();
        // Starts at 1 because sample 0 has no sample before it, although 0 is also a multiple of
        // the segment size. The size is tested first to keep the modulo from dividing by zero in a
        // log without segments.
        for (int s = 1; s < log->get_sample_depth(); ++s)
            if (log->is_break_previous(s) || (segment > 0 && s % segment == 0))
                out[s] = -1;
        // Has to follow the loop above: a recorded count replaces the -1 set there. Breaks before
        // 12 and 40 with 5 cycles recorded for 12 give {12: 5, 40: -1}. In the other order the 5
        // would be lost.
        for (const auto& [sample, cycles] : log->get_cycles_left_out())
            out[sample] = cycles;
        return out;
    }
    // The VCD read back through the fst tools matches the log at every sample.
    void expect_vcd_matches(SDR_DATA_LOG* log, const QString& file, const std::vector<EXPECTED_COLUMN>& columns,
                            long long step, const std::string& timescale)
    {
        // The step is the number of timescale units per sample, so a caller has to pass it
        // together with the matching timescale: 25 and "100 ps" for a period of 2500 ps. The log
        // needs at least one sample, since the last position is read below.
        VCD_READ vcd;
        std::string error;
        ASSERT_TRUE(read_vcd_through_fst(file, m_dir.path(), &vcd, &error)) << error;
        // Blanks are dropped on both sides so that "10 ns" and "10ns" compare equal.
        EXPECT_EQ(QString::fromStdString(vcd.timescale).remove(' ').toStdString(),
                  QString::fromStdString(timescale).remove(' ').toStdString());
        const int depth = log->get_sample_depth();
        const std::vector<long long> at = positions(log);
        // The file has to end one step after the last sample, or that sample would have no
        // duration. Six consecutive samples at step 1 end at time 6.
        EXPECT_EQ(vcd.last_time, (at.back() + 1) * step) << "the last sample is closed";
        // The extra variable is the trigger marker, which is not among the columns.
        ASSERT_EQ(vcd.order.size(), columns.size() + 1);
        // Every variable lies in one top scope, named after the instance.
        const std::string top = "lumi_0|";
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // "starts with" test.
        for (const std::string& declared : vcd.order)
            EXPECT_EQ(declared.rfind(top, 0), 0u) << declared;
        for (const EXPECTED_COLUMN& column : columns) {
            // Builds the name as the reader reports it: blanks become underscores and a bus gets
            // its range, so the 8-bit "top|count" is looked up as "lumi_0|top|count[7:0]". Its
            // members already carry their index in the path and get no range.
            std::string name = top + column.path;
            for (char& c : name)
                if (c == ' ')
                    c = '_';
            if (!column.members.empty())
                name += "[" + std::to_string(column.members.size() - 1) + ":0]";
            // Must come before the uses of operator[] on vars, which would insert an empty
            // variable for a missing name and hide the real cause.
            ASSERT_EQ(vcd.vars.count(name), 1u) << name;
            EXPECT_EQ(vcd.vars[name].width, column.members.empty() ? 1 : int(column.members.size())) << name;
            for (int s = 0; s < depth; ++s) {
                std::string expected = value(log, column, s);
                // An invalid sample reads as x in all bits, so the string has to be as wide as the
                // column: "xx" for a 2-bit bus.
                if (expected.empty())
                    expected.assign(column.members.empty() ? 1 : column.members.size(), 'x');
                // The time is the sample's cycle times the step, so at step 25 and without gaps
                // sample 3 is read at 75. The check after it reads one time unit earlier, which
                // lies inside the gap when cycles were left out: a sample at cycle 17 with step 1
                // is preceded by x at 16.
                ASSERT_EQ(vcd.at(name, at[std::size_t(s)] * step), expected) << name << " at sample " << s;
                // No value is known in cycles left out.
                if (s > 0 && at[std::size_t(s)] > at[std::size_t(s) - 1] + 1)
                    ASSERT_EQ(vcd.at(name, at[std::size_t(s)] * step - 1),
                              std::string(column.members.empty() ? 1 : column.members.size(), 'x'))
                        << name << " before sample " << s;
            }
        }
        ASSERT_EQ(vcd.vars.count(top + "trigger"), 1u);
        for (int s = 0; s < depth; ++s) {
            const std::vector<int>& marks = log->get_trigger_marks();
            // A segmented log has several marks, a plain one its single trigger position; either
            // makes the marker 1. The marker is expected to be 0 or 1 even at invalid samples,
            // unlike the columns.
            const bool mark = std::find(marks.begin(), marks.end(), s) != marks.end()
                              || s == log->get_data_trigger_position();
            ASSERT_EQ(vcd.at(top + "trigger", at[std::size_t(s)] * step), mark ? "1" : "0") << "trigger at sample " << s;
        }
    }
    // The CSV read strictly matches the log: numbers from the trigger, times, values.
    void expect_csv_matches(SDR_DATA_LOG* log, const QString& file, const std::vector<EXPECTED_COLUMN>& columns,
                            long long time_step, const std::string& unit)
    {
        std::vector<std::vector<std::string>> rows;
        std::string error;
        ASSERT_TRUE(read_csv_strictly(file, &rows, &error)) << error;
        const int depth = log->get_sample_depth();
        // One row per sample plus the header row.
        ASSERT_EQ(rows.size(), std::size_t(depth) + 1);
        std::vector<std::string> header{"sample", "time (" + unit + ")"};
        for (const EXPECTED_COLUMN& column : columns)
            header.push_back(column.path);
        // The two optional columns follow the data in this order: the segment number when the log
        // is segmented, then the cycles left out when there is a discontinuity. A log with several
        // segments has both, since a segment's start counts as a discontinuity.
        const int segment = log->get_segment_size();
        const std::map<int, int> gaps = discontinuities(log);
        if (segment > 0)
            header.push_back("segment");
        if (!gaps.empty())
            header.push_back("cycles left out");
        EXPECT_EQ(rows[0], header);
        // A log without a trigger may give a negative position; numbers and times then count from
        // sample 0, which also keeps the index into the positions valid.
        const int trigger = std::max(log->get_data_trigger_position(), 0);
        const std::vector<long long> at = positions(log);
        for (int s = 0; s < depth; ++s) {
            const std::vector<std::string>& row = rows[std::size_t(s) + 1];
            ASSERT_EQ(row.size(), header.size()) << "sample " << s;
            // The sample number ignores gaps while the time counts them. With the trigger at
            // sample 8 and 5 cycles left out before sample 12, that row has number 4 but time (17
            // - 8) * 10 = 90 at a 10 ns period.
            EXPECT_EQ(row[0], std::to_string(s - trigger));
            EXPECT_EQ(row[1], std::to_string((at[std::size_t(s)] - at[std::size_t(trigger)]) * time_step));
            // Data starts in the third field, after the sample number and the time.
            for (std::size_t c = 0; c < columns.size(); ++c)
                ASSERT_EQ(row[c + 2], value(log, columns[c], s)) << columns[c].path << " at sample " << s;
            // Index of the first optional field. The segment check moves it on, so the gap field
            // is found both with and without a segment column.
            std::size_t extra = columns.size() + 2;
            if (segment > 0)
                EXPECT_EQ(row[extra++], std::to_string(s / segment)) << "sample " << s;
            if (!gaps.empty()) {
                const auto gap = gaps.find(s);
                // Three cases: empty where the sample directly follows the one before, "unknown"
                // for a discontinuity without a recorded length, and otherwise the count.
                EXPECT_EQ(row[extra], gap == gaps.end() ? "" : gap->second < 0 ? "unknown" : std::to_string(gap->second))
                    << "sample " << s;
            }
        }
    }
};

// Strips the date, which changes with each run.
QByteArray without_date(QByteArray text)
{
    // Cuts from "$date" through its closing "$end", which is the 4 added to the end position. The
    // newline after it stays, so the remaining text begins with a newline before "$version". Text
    // without a complete date block is returned unchanged.
    const qsizetype start = text.indexOf("$date");
    const qsizetype end = text.indexOf("$end", start);
    if (start >= 0 && end > start)
        text.remove(start, end + 4 - start);
    return text;
}

}  // namespace

TEST(ExporterTables, TimescaleIsTheLargestUnitDividingTheInterval)
{
    struct ROW {
        long long interval;
        const char* timescale;
        long long unit;
    };
    // A VCD timescale is 1, 10 or 100 of a unit, so 20000 ps gives 10 ns and two units per sample,
    // not 20 ns. 2500 is divisible by 100 but not by 1000 and gives 100 ps. The largest timescale
    // is 100 s, which is why 10000 s still yields 100 s.
    const ROW rows[] = {
        {10000, "10 ns", 10000},          {2500, "100 ps", 100},     {1000000000000LL, "1 s", 1000000000000LL},
        {20000, "10 ns", 10000},          {333333, "1 ps", 1},       {1, "1 ps", 1},
        {10000000000000000LL, "100 s", 100000000000000LL},           {30000, "10 ns", 10000},
        {50000000, "10 us", 10000000},    {100, "100 ps", 100},      {110, "10 ps", 10},
    };
    for (const ROW& row : rows) {
        // Adds the interval to a failure message, as the rows share the same two checks.
        SCOPED_TRACE(row.interval);
        long long unit = 0;
        EXPECT_STREQ(ICE_DATA_LOG_EXPORTER::get_timescale(row.interval, &unit), row.timescale);
        EXPECT_EQ(unit, row.unit);
    }
    // Zero is divisible by all units, so it needs an answer of its own: the empty string. The unit
    // argument may be left out.
    EXPECT_STREQ(ICE_DATA_LOG_EXPORTER::get_timescale(0), "");
}

TEST(ExporterTables, IdentifierCodesArePrintableUniqueAndGrowPast94)
{
    // The codes use the 94 printable characters from '!' to '~'. Indices 0 to 93 take one
    // character, the next 94 * 94 = 8836 take two, and index 8930 is the first with three.
    EXPECT_EQ(ICE_DATA_LOG_EXPORTER::get_identifier_code(0), "!");
    EXPECT_EQ(ICE_DATA_LOG_EXPORTER::get_identifier_code(93), "~");
    EXPECT_EQ(ICE_DATA_LOG_EXPORTER::get_identifier_code(94).size(), 2u);
    EXPECT_EQ(ICE_DATA_LOG_EXPORTER::get_identifier_code(94 + 94 * 94 - 1).size(), 2u);
    EXPECT_EQ(ICE_DATA_LOG_EXPORTER::get_identifier_code(94 + 94 * 94).size(), 3u);
    std::set<std::string> seen;
    // 20000 codes reach well into the three-character range, so both changes of length are covered
    // by the uniqueness check.
    for (long long i = 0; i < 20000; ++i) {
        const std::string code = ICE_DATA_LOG_EXPORTER::get_identifier_code(i);
        for (char c : code)
            ASSERT_TRUE(c >= '!' && c <= '~') << i;
        ASSERT_TRUE(seen.insert(code).second) << "code of " << i << " used twice";
    }
}

TEST_F(ExportFilesTest, TheExporterRefusesWhatItCannotWrite)
{
    CAPTURE_BUILDER capture(64);
    capture.bit("a", CAPTURE_PATTERN::clock(1));
    SDR_DATA_LOG* log = open_capture(capture);
    ICE_DATA_LOG_EXPORTER exporter;
    // Nothing has been taken from a log yet, so there is nothing to write.
    EXPECT_FALSE(exporter.export_file(path("none.tbl").toLocal8Bit().constData()));
    EXPECT_FALSE(exporter.create_vector_database(nullptr, ICE_EXPORT_CSV, 1000));
    EXPECT_FALSE(exporter.create_vector_database(log, ICE_EXPORT_CSV, 0));
    EXPECT_FALSE(exporter.create_vector_database(log, ICE_EXPORT_BMP, 1000));
    EXPECT_FALSE(exporter.create_vector_database(log, ICE_EXPORT_JPEG, 1000));
    // The refused calls above must not leave the exporter with data, so writing still fails. From
    // the next line on it holds a valid export, and the refusals that follow are due to the path
    // alone.
    EXPECT_FALSE(exporter.export_file(path("none.tbl").toLocal8Bit().constData()));
    ASSERT_TRUE(exporter.create_vector_database(log, ICE_EXPORT_CSV, 1000));
    EXPECT_FALSE(exporter.export_file(""));
    EXPECT_FALSE(exporter.export_file(nullptr));
    EXPECT_FALSE(exporter.export_file(m_dir.path().toLocal8Bit().constData()));  // a folder
    // A refused export must not leave an empty or partial file behind.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"none*"}).isEmpty());
    // The copy is the log as it was: a later change of the log does not reach the file.
    log->set_sample_depth(0);
    EXPECT_TRUE(exporter.export_file(path("copy.csv").toLocal8Bit().constData()));
    // The header and 64 samples, each line ended by CR LF as the CSV layout has it.
    EXPECT_EQ(contents(path("copy.csv")).count("\r\n"), 65);
}

// The exporter holds the log's own sample buffers, not copies of them; the log writes to copies
// of its own while they are held, so a file written after the log changed has the samples as
// they were when the export began.
TEST_F(ExportFilesTest, TheExporterSharesTheLogsSamplesAndKeepsThemAsTheyWere)
{
    // A byte holds all six samples of the packed wire. Sample 4 is invalid so that the validity
    // bits are tested as well as the values.
    CAPTURE_BUILDER capture(6);
    capture.bit("a", CAPTURE_PATTERN::sequence({0, 1, 1, 0, 1, 0})).invalid(4, 1);
    SDR_DATA_LOG* log = open_capture(capture);
    ASSERT_NE(log, nullptr);
    const int wire = log->get_signal_set()->get_tx_signal_set()->get_data_wire_index(0);
    const unsigned char* bits = log->get_packed_bits(wire);
    const unsigned char* valid = log->get_packed_valid();
    ASSERT_NE(bits, nullptr);
    // Whatever this call itself adds to the count is in the readings both before and after, so the
    // difference is what the exporter holds.
    const long bits_users = log->share_packed_bits(wire).use_count();
    const long valid_users = log->share_packed_valid().use_count();
    // Sample 4 has an empty value although its bit is 1, because it is invalid. No trigger is set,
    // so numbering starts at 0.
    const std::string old_csv = "sample,time (ns),a\r\n"
                                "0,0,0\r\n"
                                "1,10,1\r\n"
                                "2,20,1\r\n"
                                "3,30,0\r\n"
                                "4,40,\r\n"
                                "5,50,0\r\n";
    {
        ICE_DATA_LOG_EXPORTER exporter;
        ASSERT_TRUE(exporter.create_vector_database(log, ICE_EXPORT_CSV, 10000));
        EXPECT_EQ(log->share_packed_bits(wire).use_count(), bits_users + 1);
        EXPECT_EQ(log->share_packed_valid().use_count(), valid_users + 1);
        // Taking the export must not move the log to new buffers; the switch to copies is left to
        // the first write.
        EXPECT_EQ(log->get_packed_bits(wire), bits);
        EXPECT_EQ(log->get_packed_valid(), valid);

        // Each kind of write to the samples; the log reads its new values.
        ASSERT_TRUE(log->set_wire_bit("a", 0, true));
        ASSERT_TRUE(log->set_sample_valid(4, true));
        EXPECT_EQ(log->get_wire_bit("a", 0), 1);
        EXPECT_TRUE(log->is_sample_valid(4));
        ASSERT_TRUE(exporter.export_file(path("first.csv").toLocal8Bit().constData()));
        EXPECT_EQ(contents(path("first.csv")).toStdString(), old_csv);
        // Replaces the whole wire at once, a different path from the single-bit write above;
        // dropping the depth to 0 then discards the samples on the log's side.
        ASSERT_TRUE(log->set_wire_bits("a", {0x00}));
        log->set_sample_depth(0);
        // The same exporter writes a second time, so writing a file must not use up or alter what
        // it holds.
        ASSERT_TRUE(exporter.export_file(path("second.csv").toLocal8Bit().constData()));
        EXPECT_EQ(contents(path("second.csv")).toStdString(), old_csv);
    }
}

TEST_F(ExportFilesTest, ASmallLogInEachLayout)
{
    CAPTURE_BUILDER capture(6);
    // The 2-bit counter runs 0, 1, 2, 3, 0, 1. Sample 4 is invalid, which hides its 0, and the
    // trigger lies at sample 2.
    capture.bit("a", CAPTURE_PATTERN::sequence({0, 1, 1, 0, 1, 0}))
        .bus("top|b", 2, CAPTURE_PATTERN::counter(0))
        .invalid(4, 1)
        .trigger(2);
    SDR_DATA_LOG* log = open_capture(capture);
    ASSERT_NE(log, nullptr);

    ASSERT_TRUE(write(log, path("small.vcd"), ICE_EXPORT_VCD, 10000));
    const QByteArray vcd = contents(path("small.vcd"));
    // The date differs between runs, so its form alone is checked here and the block is cut before
    // the exact comparison.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\$date\\n    \\w{3} \\w{3} \\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}\\n\\$end\\n"))
                    .match(QString::fromLatin1(vcd))
                    .hasMatch())
        << vcd.left(60).toStdString();
    // At 10 ns per sample the unit is also 10 ns, so times are sample numbers. All variables are
    // dumped at #0, and later times list changes only: at #3 the bus goes from 10 to 11, so b[1]
    // has no line. The marker rises at #2, falls at #3 and stays 0 through the invalid sample. The
    // last line, #6, ends sample 5.
    EXPECT_EQ(without_date(vcd).toStdString(),
              "\n$version\n    Brimlow data log exporter\n$end\n"
              "$timescale 10 ns $end\n"
              "$scope module lumi_0 $end\n"
              "$var wire 1 ! trigger $end\n"
              "$var wire 1 \" a $end\n"
              "$scope module top $end\n"
              "$var wire 2 # b [1:0] $end\n"
              "$var wire 1 $ b[1] $end\n"
              "$var wire 1 % b[0] $end\n"
              "$upscope $end\n"
              "$upscope $end\n"
              "$enddefinitions $end\n"
              "#0\n$dumpvars\n0!\n0\"\nb00 #\n0$\n0%\n$end\n"
              "#1\n1\"\nb01 #\n1%\n"
              "#2\n1!\nb10 #\n1$\n0%\n"
              "#3\n0!\n0\"\nb11 #\n1%\n"
              "#4\nx\"\nbxx #\nx$\nx%\n"
              "#5\n0\"\nb01 #\n0$\n1%\n"
              "#6\n");

    ASSERT_TRUE(write(log, path("small.csv"), ICE_EXPORT_CSV, 10000));
    // The trigger at sample 2 makes the first row -2 and -20 ns. The invalid sample keeps its
    // number and time and has four empty fields.
    EXPECT_EQ(contents(path("small.csv")).toStdString(),
              "sample,time (ns),a,top|b,top|b[1],top|b[0]\r\n"
              "-2,-20,0,00,0,0\r\n"
              "-1,-10,1,01,0,1\r\n"
              "0,0,1,10,1,0\r\n"
              "1,10,0,11,1,1\r\n"
              "2,20,,,,\r\n"
              "3,30,0,01,0,1\r\n");

    ASSERT_TRUE(write(log, path("small.tbl"), ICE_EXPORT_TABLE, 2500));
    // Times are in ps, so sample 0 is at (0 - 2) * 2500 = -5000. Invalid values are written as x
    // per bit instead of left empty, which keeps the columns aligned and the number of fields
    // constant.
    EXPECT_EQ(contents(path("small.tbl")).toStdString(),
              "# Clock: clk\n"
              "# Interval: 2500 ps\n"
              "# Trigger position: 2\n"
              "# Depth: 6\n"
              "# sample time (ps) a top|b top|b[1] top|b[0]\n"
              "      -2     -5000 0 00    0        0\n"
              "      -1     -2500 1 01    0        1\n"
              "       0         0 1 10    1        0\n"
              "       1      2500 0 11    1        1\n"
              "       2      5000 x xx    x        x\n"
              "       3      7500 0 01    0        1\n");
}

// The VCD holds a line for each value that differs from the sample before, and only those: the
// table's values of 200 samples, with invalid stretches across 64-sample boundaries and wires
// the log lacks (a renamed node, a renamed bus member), give the VCD's changes in order.
TEST_F(ExportFilesTest, VcdChangesAreTheTableValuesThatDifferFromTheSampleBefore)
{
    // The invalid stretches cover samples 60 to 69 and 127 to 128, which cross the boundaries at
    // 64 and 128, and the last sample, 199.
    CAPTURE_BUILDER capture(200);
    capture.bit("a", CAPTURE_PATTERN::clock(1))
        .bus("b", 4, CAPTURE_PATTERN::counter(3, 1, 3))
        .bit("c", CAPTURE_PATTERN::random(5, 2))
        .bit("d", CAPTURE_PATTERN::constant(1))
        .invalid(60, 10)
        .invalid(127, 2)
        .invalid(199, 1)
        .trigger(70);
    SDR_DATA_LOG* log = open_capture(capture);
    SDR_TX_SIGNAL_SET* set = log->get_signal_set()->get_tx_signal_set();
    ASSERT_EQ(set->get_node_count(), 8);  // a, b, b[3], b[2], b[1], b[0], c, d
    // By the node order noted above, row 4 is b[1] and row 6 is c. The bus b itself keeps its name
    // but now has a member without a wire.
    ASSERT_TRUE(set->rename_node(4, "b_gone"));
    ASSERT_TRUE(set->rename_node(6, "c_gone"));
    // The rows renamed have no wire (x); the wires b[1] and c that no row names any more follow
    // the rows as columns of their own.
    constexpr std::size_t COLUMNS = 10;
    ASSERT_TRUE(write(log, path("run.tbl"), ICE_EXPORT_TABLE, 1000));
    ASSERT_TRUE(write(log, path("run.vcd"), ICE_EXPORT_VCD, 1000));

    std::vector<std::vector<std::string>> values;  // per sample, per column
    for (const QByteArray& line : contents(path("run.tbl")).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Collapses the padding of the aligned columns to single blanks. The names and values here
        // contain no blanks, so fields 0 and 1 are the number and time and the values start at 2.
        const QList<QByteArray> fields = line.simplified().split(' ');
        std::vector<std::string> row;
        for (qsizetype f = 2; f < fields.size(); ++f)
            row.push_back(fields[f].toStdString());
        ASSERT_EQ(row.size(), COLUMNS) << line.toStdString();
        values.push_back(row);
    }
    ASSERT_EQ(values.size(), 200u);
    // Column 4 is the renamed member, and the character at position 2 of the 4-bit bus, read from
    // b[3], is that same b[1]. It is x in both while the other bits keep their values.
    EXPECT_EQ(values[0][4], "x");
    EXPECT_EQ(values[0][1].substr(2, 1), "x");
    std::vector<std::string> expected;
    // Starts at 1 because sample 0 is dumped in full. The sample loop is the outer one, since the
    // VCD lists changes by time and then by column.
    for (std::size_t s = 1; s < values.size(); ++s)
        for (std::size_t c = 0; c < COLUMNS; ++c)
            if (values[s][c] != values[s - 1][c])
                expected.push_back(std::to_string(s) + " " + std::to_string(c) + " " + values[s][c]);

    // Codes: the trigger marker, then the columns in order.
    std::map<std::string, int> column_of;
    std::vector<std::string> found;
    std::vector<std::string> dumped(COLUMNS);
    // Stays negative until the first '#' line, so declarations are not taken for value changes.
    long long time = -1;
    bool dumping = false;
    for (const QByteArray& line : contents(path("run.vcd")).split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (line.startsWith("$var wire")) {
            // The right side is evaluated before the map inserts the new code, as C++17 guarantees
            // for assignment. The size is therefore 0 for the trigger marker, which gets -1, and
            // the first column gets 0.
            column_of[words[3].toStdString()] = int(column_of.size()) - 1;
        } else if (line.startsWith('#')) {
            time = line.mid(1).toLongLong();
        } else if (line == "$dumpvars" || line == "$end") {
            // A "$end" alone on a line also closes header blocks, where this merely sets a flag
            // that is already false.
            dumping = line == "$dumpvars";
        } else if (time >= 0 && !line.isEmpty() && !line.startsWith('$')) {
            // A bus line such as "b01 #" separates value and code by a blank; a single-bit line
            // such as "1%" has one value character directly followed by the code.
            std::string value = line.startsWith('b') ? words[0].mid(1).toStdString() : line.left(1).toStdString();
            const std::string code = line.startsWith('b') ? words[1].toStdString() : line.mid(1).toStdString();
            // Checked first because the lookup below would insert an unknown code as column 0.
            ASSERT_EQ(column_of.count(code), 1u) << line.toStdString();
            const int c = column_of[code];
            if (c < 0)
                continue;  // the trigger marker
            if (dumping)
                dumped[std::size_t(c)] = value;
            else
                found.push_back(std::to_string(time) + " " + std::to_string(c) + " " + value);
        }
    }
    // The full dump at time 0 must give all columns, x included. The changes are then compared as
    // ordered lists, so a missing, repeated or misplaced line fails.
    EXPECT_EQ(dumped, values[0]);
    EXPECT_EQ(found, expected);
}

TEST_F(ExportFilesTest, InversionAndBitOrderFollowTheDataTab)
{
    CAPTURE_BUILDER capture(4);
    // The sequence repeats, so the bus reads 1, 6, 1, 6 over the four samples.
    capture.bit("a", CAPTURE_PATTERN::sequence({0, 1, 1, 0})).bus("b", 3, CAPTURE_PATTERN::sequence({1, 6}));
    SDR_DATA_LOG* log = open_capture(capture);
    SDR_TX_SIGNAL_SET* set = log->get_signal_set()->get_tx_signal_set();
    ASSERT_EQ(set->get_node_count(), 5);
    ASSERT_TRUE(set->set_node_signal_inverted(0, true));  // a
    ASSERT_TRUE(set->set_node_lsb_to_msb(1, true));       // b shown b[0] first
    ASSERT_TRUE(set->set_node_signal_inverted(4, true));  // b[0]
    ASSERT_TRUE(write(log, path("turned.csv"), ICE_EXPORT_CSV, 1000));
    // b = 001, 110 in row order b[2] b[1] b[0]; b[0] inverted gives 000, 111; least
    // significant first, the value reads b[0] b[1] b[2] from the right: the same bits.
    EXPECT_EQ(contents(path("turned.csv")).toStdString(),
              "sample,time (ns),a,b,b[2],b[1],b[0]\r\n"
              "0,0,1,000,0,0,0\r\n"
              "1,1,0,111,1,1,1\r\n"
              "2,2,0,000,0,0,0\r\n"
              "3,3,1,111,1,1,1\r\n");
    // 000 and 111 read the same in both directions and cannot show the bit order. Without the
    // inversion sample 0 is 001, which becomes 100 with b[0] first, while the member columns keep
    // their order and read 0, 0, 1.
    ASSERT_TRUE(set->set_node_signal_inverted(4, false));
    ASSERT_TRUE(write(log, path("turned.csv"), ICE_EXPORT_CSV, 1000));
    EXPECT_EQ(contents(path("turned.csv")).split('\n').at(1).toStdString(), "0,0,1,100,0,0,1\r");
}

TEST_F(ExportFilesTest, NodesAndBusesReadBackThroughTheWaveformTools)
{
    CAPTURE_BUILDER capture(256);
    // The mix covers a node and a bus at different hierarchy depths and a bus of 40 bits, wider
    // than a 32-bit integer, with samples 100 to 119 invalid.
    capture.bit("clk_en", CAPTURE_PATTERN::clock(3))
        .bus("top|count", 8, CAPTURE_PATTERN::counter(5))
        .bit("top|core|busy", CAPTURE_PATTERN::random(7, 5))
        .bus("data", 40, CAPTURE_PATTERN::random(11, 3), SDR_GTYPE_BINARY)
        .invalid(100, 20)
        .trigger(64);
    SDR_DATA_LOG* log = open_capture(capture);
    ASSERT_TRUE(write(log, path("nodes.vcd"), ICE_EXPORT_VCD, 10000));
    expect_vcd_matches(log, path("nodes.vcd"),
                       columns_of({{"clk_en", 0}, {"top|count", 8}, {"top|core|busy", 0}, {"data", 40}}), 1, "10 ns");
    ASSERT_TRUE(write(log, path("nodes.csv"), ICE_EXPORT_CSV, 10000));
    expect_csv_matches(log, path("nodes.csv"),
                       columns_of({{"clk_en", 0}, {"top|count", 8}, {"top|core|busy", 0}, {"data", 40}}), 10, "ns");

    // At 2.5 ns the unit is 100 ps: each sample is 25 of it.
    ASSERT_TRUE(write(log, path("fast.vcd"), ICE_EXPORT_VCD, 2500));
    expect_vcd_matches(log, path("fast.vcd"), columns_of({{"clk_en", 0}, {"top|count", 8}, {"top|core|busy", 0},
                                                           {"data", 40}}),
                       25, "100 ps");
}

TEST_F(ExportFilesTest, SigrokReadsALogOfSingleNodesAt10ns)
{
    CAPTURE_BUILDER capture(200);
    capture.bit("a", CAPTURE_PATTERN::clock(1))
        .bit("b", CAPTURE_PATTERN::clock(4, 1))
        .bit("sub|c", CAPTURE_PATTERN::random(3, 2))
        .trigger(50);
    SDR_DATA_LOG* log = open_capture(capture);
    ASSERT_TRUE(write(log, path("single.vcd"), ICE_EXPORT_VCD, 10000));
    QByteArray out;
    std::string error;
    ASSERT_TRUE(run_tool(QStringLiteral("sigrok-cli"),
                         {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), path("single.vcd"),
                          QStringLiteral("-O"), QStringLiteral("csv")},
                         &out, &error))
        << error;
    QStringList lines;
    // Drops the comment lines starting with ';', which leaves the sample rate, the column types
    // and one row per sample.
    for (const QString& line : QString::fromUtf8(out).split('\n'))
        if (!line.isEmpty() && !line.startsWith(';'))
            lines << line.trimmed();
    ASSERT_GE(lines.size(), 2);
    // One sample per 10 ns is 100 MHz.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("META samplerate: 100000000"));
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("logic,logic,logic,logic"));
    // Exactly 200 rows: the closing timestamp gives the last sample its length without adding a
    // row.
    ASSERT_EQ(lines.size(), 200);
    const char* const names[] = {"a", "b", "sub|c"};
    for (int s = 0; s < 200; ++s) {
        // The trigger marker is the first variable in the file and so the first channel; it is 1
        // at sample 50 alone.
        QString expected = QString::number(s == 50 ? 1 : 0);
        for (const char* name : names)
            expected += ',' + QString::number(log->get_wire_bit(name, s));
        ASSERT_EQ(lines[s], expected) << "sample " << s;
    }
    QByteArray channels;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("; Channels"))
            channels = line;
    // The channel for "sub|c" appears as plain c, because the scope is not part of the variable's
    // own name.
    EXPECT_TRUE(channels.endsWith("trigger, a, b, c")) << channels.toStdString();
}

TEST_F(ExportFilesTest, MoreThan94SignalsGetLongerCodes)
{
    CAPTURE_BUILDER capture(64);
    std::vector<std::pair<std::string, int>> list;
    for (int i = 0; i < 120; ++i) {
        const std::string name = "n" + std::to_string(i);
        // A different seed per node makes the patterns differ, so values assigned to the wrong
        // code would show up.
        capture.bit(name, CAPTURE_PATTERN::random(std::uint64_t(i) + 1));
        list.push_back({name, 0});
    }
    capture.trigger(10);
    SDR_DATA_LOG* log = open_capture(capture);
    ASSERT_TRUE(write(log, path("wide.vcd"), ICE_EXPORT_VCD, 10000));
    expect_vcd_matches(log, path("wide.vcd"), columns_of(list), 1, "10 ns");
    // The writer's own codes: one character for the first 94 variables, two past them.
    VCD_READ own;
    std::string error;
    ASSERT_TRUE(read_vcd(contents(path("wide.vcd")), &own, &error)) << error;
    // 120 nodes and the trigger marker.
    EXPECT_EQ(own.vars.size(), 121u);
    const QByteArray text = contents(path("wide.vcd"));
    // The marker takes code 0, so node n has index n + 1: n92 has 93, the last single character,
    // and n93 has 94, the first of two. The first character changes fastest, so n94 gets "\"!" and
    // not "!\"".
    EXPECT_TRUE(text.contains("$var wire 1 ~ n92 $end"));
    EXPECT_TRUE(text.contains("$var wire 1 !! n93 $end"));
    EXPECT_TRUE(text.contains("$var wire 1 \"! n94 $end"));
}

TEST_F(ExportFilesTest, ASegmentedLogMarksEachSegmentsTrigger)
{
    CAPTURE_BUILDER capture(128);
    capture.bus("cnt", 6, CAPTURE_PATTERN::counter(0)).bit("flag", CAPTURE_PATTERN::clock(5)).segments(32, 4);
    SDR_DATA_LOG* log = open_capture(capture);
    ASSERT_EQ(log->get_segment_size(), 32);
    // The trigger is the fifth sample of each segment, at 4 plus a multiple of 32.
    ASSERT_EQ(log->get_trigger_marks(), (std::vector<int>{4, 36, 68, 100}));
    ASSERT_TRUE(write(log, path("seg.vcd"), ICE_EXPORT_VCD, 10000));
    expect_vcd_matches(log, path("seg.vcd"), columns_of({{"cnt", 6}, {"flag", 0}}), 1, "10 ns");
    ASSERT_TRUE(write(log, path("seg.csv"), ICE_EXPORT_CSV, 10000));
    expect_csv_matches(log, path("seg.csv"), columns_of({{"cnt", 6}, {"flag", 0}}), 10, "ns");
    ASSERT_TRUE(write(log, path("seg.tbl"), ICE_EXPORT_TABLE, 10000));
    const QList<QByteArray> lines = contents(path("seg.tbl")).split('\n');
    // A line before each segment's start but the first.
    ASSERT_EQ(lines.size(), 5 + 128 + 3 + 1);
    EXPECT_EQ(lines[2], QByteArray("# Trigger position: 4"));
    // The bus value is followed by its six members and the flag. Numbers count from the first
    // segment's trigger at sample 4, so the first is -4.
    EXPECT_EQ(lines[5].simplified(), QByteArray("-4 -40000 000000 0 0 0 0 0 0 0"));
    EXPECT_EQ(lines[5 + 32], QByteArray("# segment 1"));
    // One line further than 5 + 64, because the line for segment 1 already stands above it.
    EXPECT_EQ(lines[5 + 64 + 1], QByteArray("# segment 2"));
}

// Samples that are not consecutive cycles: a break whose length the log holds, one whose it
// does not, and segments that say how far apart they are. Each sample's time counts the cycles
// left out; the CSV's last column gives them, the VCD comments each gap and shows x in it, the
// table has a line before the sample.
TEST_F(ExportFilesTest, SamplesAfterAGapAreTimedAtTheirCycleAndTheGapMarked)
{
    CAPTURE_BUILDER capture(64);
    capture.bus("cnt", 4, CAPTURE_PATTERN::counter(0)).bit("flag", CAPTURE_PATTERN::clock(3)).invalid(0, 4).trigger(8)
        .break_before(12).break_before(40);
    SDR_DATA_LOG* log = open_capture(capture);
    // Gives a length to the break before sample 12 alone; the one before sample 40 keeps an
    // unknown length and takes no time.
    ASSERT_TRUE(log->add_cycles_left_out(12, 5));
    const auto columns = columns_of({{"cnt", 4}, {"flag", 0}});
    ASSERT_TRUE(write(log, path("gaps.csv"), ICE_EXPORT_CSV, 10000));
    expect_csv_matches(log, path("gaps.csv"), columns, 10, "ns");
    const QList<QByteArray> csv = contents(path("gaps.csv")).split('\n');
    EXPECT_TRUE(csv[13].startsWith("4,90,")) << csv[13].toStdString();  // sample 12: 4 after the trigger, 5 left out
    EXPECT_TRUE(csv[13].endsWith(",5\r")) << csv[13].toStdString();
    // Row 41 is sample 40, as the header is row 0.
    EXPECT_TRUE(csv[41].endsWith(",unknown\r")) << csv[41].toStdString();
    ASSERT_TRUE(write(log, path("gaps.vcd"), ICE_EXPORT_VCD, 10000));
    expect_vcd_matches(log, path("gaps.vcd"), columns, 1, "10 ns");
    VCD_READ vcd;
    std::string error;
    ASSERT_TRUE(read_vcd(contents(path("gaps.vcd")), &vcd, &error)) << error;
    // The known gap is noted at 12, the first cycle left out, while sample 12 itself comes at 17.
    // The unknown one is noted at 45, which is sample 40 shifted by the 5 earlier cycles.
    EXPECT_EQ(vcd.comments, (std::vector<std::pair<long long, std::string>>{
                                {12, "5 cycles left out"}, {45, "cycles left out (how many was not recorded)"}}));
    ASSERT_TRUE(write(log, path("gaps.tbl"), ICE_EXPORT_TABLE, 10000));
    const QList<QByteArray> table = contents(path("gaps.tbl")).split('\n');
    ASSERT_EQ(table.size(), 5 + 64 + 2 + 1);
    // The gap line takes the place sample 12 would have had, so that sample is one line further
    // down, timed 9 periods of 10000 ps after the trigger.
    EXPECT_EQ(table[5 + 12], QByteArray("# 5 cycles left out"));
    EXPECT_TRUE(table[5 + 13].simplified().startsWith("4 90000 ")) << table[5 + 13].toStdString();
}

TEST_F(ExportFilesTest, NamesWithBlanksCommasAndQuotes)
{
    CAPTURE_BUILDER capture(32);
    capture.bit("my node", CAPTURE_PATTERN::clock(2))
        .bit("x,y", CAPTURE_PATTERN::clock(3))
        .bit("say \"hi\"", CAPTURE_PATTERN::clock(1))
        .bit("top|sub mod|n 1", CAPTURE_PATTERN::random(5))
        .bus("v, w", 3, CAPTURE_PATTERN::counter(1))
        .trigger(3);
    SDR_DATA_LOG* log = open_capture(capture);
    const auto columns =
        columns_of({{"my node", 0}, {"x,y", 0}, {"say \"hi\"", 0}, {"top|sub mod|n 1", 0}, {"v, w", 3}});

    ASSERT_TRUE(write(log, path("names.csv"), ICE_EXPORT_CSV, 10000));
    // A comma or a quote makes the field quoted, with inner quotes doubled. A blank alone does
    // not, so "my node" stays bare.
    EXPECT_TRUE(contents(path("names.csv"))
                    .startsWith("sample,time (ns),my node,\"x,y\",\"say \"\"hi\"\"\",top|sub mod|n 1,\"v, w\","
                                "\"v, w[2]\",\"v, w[1]\",\"v, w[0]\"\r\n"));
    expect_csv_matches(log, path("names.csv"), columns, 10, "ns");

    ASSERT_TRUE(write(log, path("names.vcd"), ICE_EXPORT_VCD, 10000));
    const QByteArray vcd = contents(path("names.vcd"));
    EXPECT_TRUE(vcd.contains("$var wire 1 \" my_node $end"));
    // Blanks become underscores in scope names as well as variable names, while the comma in the
    // next check is kept. A blank would split a VCD name into two words.
    EXPECT_TRUE(vcd.contains("$scope module sub_mod $end\n$var wire 1 % n_1 $end"));
    EXPECT_TRUE(vcd.contains(" v,_w [2:0] $end"));
    expect_vcd_matches(log, path("names.vcd"), columns, 1, "10 ns");
}

TEST_F(ExportFilesTest, TimesAtTheLongestPeriodDoNotOverflow)
{
    CAPTURE_BUILDER capture(1024);
    capture.bit("slow", CAPTURE_PATTERN::clock(1)).trigger(0);
    SDR_DATA_LOG* log = open_capture(capture);
    const long long interval = 10000000000000000LL;  // 10000 s
    ASSERT_TRUE(write(log, path("slow.csv"), ICE_EXPORT_CSV, interval));
    // In seconds the step is 10000, so the expected times stay small. The VCD has 100 s as its
    // largest unit and needs 100 units per sample.
    expect_csv_matches(log, path("slow.csv"), columns_of({{"slow", 0}}), 10000, "s");
    ASSERT_TRUE(write(log, path("slow.vcd"), ICE_EXPORT_VCD, interval));
    expect_vcd_matches(log, path("slow.vcd"), columns_of({{"slow", 0}}), 100, "100 s");
    ASSERT_TRUE(write(log, path("slow.tbl"), ICE_EXPORT_TABLE, interval));
    // 1023 samples of 1e16 ps pass 2^63 ps.
    EXPECT_TRUE(contents(path("slow.tbl")).contains(" 1023 10230000000000000000 "));
}
