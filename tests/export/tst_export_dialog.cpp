// The export dialog: its tables (formats, units, extensions, default name), the period check
// that keeps the dialog open, the controls an image format greys out, and the failures that
// end in the one failure message without a file.

#include "export_fixture.h"

#include "file_size_limit.h"
#include "modal_dialog.h"
#include "ruru_image_export_option.h"
#include "ruru_util.h"
#include "ruru_waveform_export_data.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QApplication>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

class ExportDialogTest : public ExportFixture {
protected:
    // 64 samples of one single wire and one bus of four, so five data wires in all. The setup file
    // gets the default name top.lmx, which is where the "top" expected in several tests comes
    // from.
    SDR_DATA_LOG* open_small()
    {
        CAPTURE_BUILDER capture(64);
        capture.bit("a", CAPTURE_PATTERN::clock(2)).bus("cnt", 4, CAPTURE_PATTERN::counter(0)).trigger(8);
        return open_capture(capture);
    }
};

}  // namespace

TEST(ExportTables, FormatIndexGivesExtensionAndCode)
{
    struct ROW {
        int index;
        const char* extension;
        ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format;
    };
    // The last two rows hold the fallback for an index outside the list; -1 is also what a combo
    // box reports when nothing is selected.
    const ROW rows[] = {
        {0, ".csv", ICE_EXPORT_CSV}, {1, ".tbl", ICE_EXPORT_TABLE}, {2, ".vcd", ICE_EXPORT_VCD},
        {3, ".bmp", ICE_EXPORT_BMP}, {4, ".jpg", ICE_EXPORT_JPEG},
        // Outside the list: the table format.
        {5, ".tbl", ICE_EXPORT_TABLE}, {-1, ".tbl", ICE_EXPORT_TABLE},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.index);
        // The two lookups are checked side by side because they must agree: one names the file,
        // the other chooses what is written into it.
        EXPECT_STREQ(RURU_EXPORT_DLG::get_extension(row.index), row.extension);
        EXPECT_EQ(RURU_EXPORT_DLG::get_output_format(row.index), row.format);
    }
    // The codes are the host's: CSV 1, table 0, VCD 2.
    EXPECT_EQ(int(ICE_EXPORT_CSV), 1);
    // Position and code are not interchangeable: CSV is at position 0 with code 1, the table is at
    // position 1 with code 0.
    EXPECT_EQ(int(ICE_EXPORT_TABLE), 0);
    EXPECT_EQ(int(ICE_EXPORT_VCD), 2);
}

// For the time units the interval is the period times the unit's length. MHz is a frequency and
// goes the other way, a million picoseconds divided by the value: 50 gives 20000.
TEST(ExportTables, PeriodAndUnitGiveTheIntervalInPicoseconds)
{
    struct ROW {
        double period;
        int unit;
        // Needs 64 bits: the longest period, 10000 s, is 10^16 picoseconds.
        std::int64_t interval;
        BIG_TIME::TIME_UNIT time_unit;
    };
    // Two roundings have to work together. 3 MHz gives 333333.33, which is cut to 333333, yet
    // 1.005 ns times 1000 comes out in binary as just under 1005, and cutting that would give
    // 1004.
    const ROW rows[] = {
        {1, 0, 1000000000000LL, BIG_TIME::TU_S},
        {10000, 0, 10000000000000000LL, BIG_TIME::TU_S},
        {2, 1, 2000000000LL, BIG_TIME::TU_MS},
        {3, 2, 3000000LL, BIG_TIME::TU_US},
        {2.5, 3, 2500, BIG_TIME::TU_NS},
        {10, 3, 10000, BIG_TIME::TU_NS},
        {7, 4, 7, BIG_TIME::TU_PS},
        {50, 5, 20000, BIG_TIME::TU_MHZ},
        {3, 5, 333333, BIG_TIME::TU_MHZ},  // the fraction is dropped
        {10000, 5, 100, BIG_TIME::TU_MHZ},
        // A binary fraction just below a whole number is that number.
        {1.005, 3, 1005, BIG_TIME::TU_NS},
        {4.35, 3, 4350, BIG_TIME::TU_NS},
        // Outside the list: picoseconds.
        {9, 6, 9, BIG_TIME::TU_PS},
        {9, -1, 9, BIG_TIME::TU_PS},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::to_string(row.period) + " unit " + std::to_string(row.unit));
        EXPECT_EQ(RURU_EXPORT_DLG::get_clock_interval(row.period, row.unit), row.interval);
        EXPECT_EQ(RURU_EXPORT_DLG::get_time_unit(row.unit), row.time_unit);
    }
}

// The name's own part begins after the last slash or backslash. If the format's extension occurs
// there, it and what follows are dropped, and the extension is then appended. So "a.csv.b.csv"
// becomes "a" and then "a.csv", while "out.tbl" exported as CSV holds no ".csv" and becomes
// "out.tbl.csv".
TEST(ExportTables, TheExtensionCutsTheFilesOwnNameAtItsFirstOccurrence)
{
    struct ROW {
        const char* typed;
        // A format outside the list takes the table's extension here too, as the last row shows
        // with 7.
        int format;
        const char* expected;
    };
    const ROW rows[] = {
        {"data", 0, "data.csv"},
        {"data.csv", 0, "data.csv"},
        {"data.csv.old", 0, "data.csv"},
        {"DATA.CSV", 0, "DATA.CSV.csv"},  // case-sensitive
        {"a.csv.b.csv", 0, "a.csv"},
        {"", 0, ".csv"},
        {"out.tbl", 0, "out.tbl.csv"},
        {"out.tbl", 1, "out.tbl"},
        {"wave", 2, "wave.vcd"},
        {"shot.jpg", 4, "shot.jpg"},
        // A folder named like the file is not the file.
        {"/runs/x.csv/out", 0, "/runs/x.csv/out.csv"},
        {"/runs/a.csv.d/out", 0, "/runs/a.csv.d/out.csv"},
        {"/runs/x.csv/out.csv.1", 0, "/runs/x.csv/out.csv"},
        {"runs\\x.csv\\out", 0, "runs\\x.csv\\out.csv"},
        {"/runs/x.csv/", 0, "/runs/x.csv/.csv"},
        {"data", 7, "data.tbl"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " format " + std::to_string(row.format));
        EXPECT_EQ(RURU_EXPORT_DLG::get_export_file_name(QString::fromLatin1(row.typed), row.format),
                  QString::fromLatin1(row.expected));
    }
}

// The result is what the dialog puts into its file name field, so a name kept whole here is
// proposed whole.
TEST(ExportTables, TheDefaultNameIsTheSetupsNameWithoutFolderAndSuffix)
{
    struct ROW {
        const char* session;
        const char* expected;
    };
    // Just the last suffix goes, so "top.v2.lmx" leaves "top.v2". The two rows kept whole each
    // lack one part, a folder or a dot. In "/work/proj.d/top" there is a dot, but it stands before
    // the last slash: the folder goes and the name is left uncut.
    const ROW rows[] = {
        {"/work/proj/top.lmx", "top"},
        {"/work/proj/top.v2.lmx", "top.v2"},
        {"top.lmx", "top.lmx"},          // no folder: kept whole
        {"/work/proj/top", "/work/proj/top"},  // no suffix: kept whole
        {"C:\\proj\\top.lmx", "top"},
        {"/work/proj.d/top", "top"},  // the folder's dot is no suffix: not "proj"
        {"", ""},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.session);
        EXPECT_EQ(RURU_EXPORT_DLG::get_default_file_name(QString::fromLatin1(row.session)),
                  QString::fromLatin1(row.expected));
    }
}

TEST(ExportRequest, DefaultsAndSetters)
{
    RURU_WAVEFORM_EXPORT_DATA request;
    EXPECT_EQ(request.get_filename(), "");
    EXPECT_EQ(request.get_clock_interval(), 0);
    EXPECT_EQ(request.get_time_unit(), BIG_TIME::TU_NS);
    // The same number as the position of ns in the dialog's unit list.
    EXPECT_EQ(int(request.get_time_unit()), 3);

    EXPECT_FALSE(request.set_filename(nullptr));
    EXPECT_TRUE(request.set_filename("out.csv"));
    // Asked again now that a name is set: the refusal must leave "out.csv" in place.
    EXPECT_FALSE(request.set_filename(nullptr));
    EXPECT_EQ(request.get_filename(), "out.csv");

    EXPECT_TRUE(request.set_clock_interval(2500));
    EXPECT_EQ(request.get_clock_interval(), 2500);
    // Unlike the file name, a refused interval does not keep the old value: 2500 is replaced by 0.
    EXPECT_FALSE(request.set_clock_interval(0));
    EXPECT_EQ(request.get_clock_interval(), 0);
    // Puts a value other than 0 in place first; otherwise the 0 expected after -5 could be left
    // over from the step before.
    EXPECT_TRUE(request.set_clock_interval(7));
    EXPECT_FALSE(request.set_clock_interval(-5));
    EXPECT_EQ(request.get_clock_interval(), 0);

    EXPECT_TRUE(request.set_type(ICE_EXPORT_VCD));
    EXPECT_TRUE(request.set_time_unit(BIG_TIME::TU_MHZ));
    EXPECT_EQ(request.get_time_unit(), BIG_TIME::TU_MHZ);
    EXPECT_FALSE(request.create_vector_database(nullptr));
}

TEST_F(ExportDialogTest, ControlsLayoutAndDefaults)
{
    SDR_DATA_LOG* log = open_small();
    RURU_EXPORT_DLG dialog(log, m_frame.get(), m_frame.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export"));
    // The setup's path without its folder and its .lmx suffix. The extension is added at export
    // and does not show in the field.
    EXPECT_EQ(dialog.get_file_control()->text(), QStringLiteral("top"));

    QStringList formats;
    for (int i = 0; i < dialog.get_format_combo()->count(); ++i)
        formats << dialog.get_format_combo()->itemText(i);
    // The order matters as much as the texts, because extension and output format are looked up by
    // the position in this list.
    EXPECT_EQ(formats, (QStringList{"Comma Separated Values - (*.csv)", "Table File - (*.tbl)",
                                    "Value Change Dump - (*.vcd)", "BMP Image File - (*.bmp)",
                                    "JPEG Image File - (*.jpg)"}));
    QStringList units;
    for (int i = 0; i < dialog.get_unit_combo()->count(); ++i)
        units << dialog.get_unit_combo()->itemText(i);
    // Also tied to its order: the position chosen here is what get_clock_interval and
    // get_time_unit take.
    EXPECT_EQ(units, (QStringList{"s", "ms", "us", "ns", "ps", "MHz"}));
    EXPECT_EQ(dialog.get_format_combo()->currentIndex(), 0);
    EXPECT_EQ(dialog.get_unit_combo()->currentIndex(), 0);
    EXPECT_EQ(dialog.get_period_edit()->text(), QStringLiteral("1"));

    // The clock of the setup's signal set. A log without a set leaves this field empty, as a later
    // test checks.
    EXPECT_EQ(dialog.get_clock_edit()->text(), QStringLiteral("clk"));
    EXPECT_TRUE(dialog.get_clock_edit()->isReadOnly());
    // The edit is read-only and not disabled, so the grey has to come from the palette.
    EXPECT_EQ(dialog.get_clock_edit()->palette().color(QPalette::Base), RURU_GREY_BASE_PALETTE.color(QPalette::Base));

    const QStringList filters{"Export Types(*.csv;*.tbl;*.vcd;*.bmp;*.jpg)", "All Files(*.*)"};
    EXPECT_EQ(dialog.get_file_control()->get_filter_list(), filters);

    // Rows of the grid: labels in column 0, the period and unit side by side in row 5.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    // A cell that is empty or holds something other than a label gives an empty text, so a
    // misplaced label shows up as a failed comparison.
    auto text_at = [&](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label != nullptr ? label->text() : QString();
    };
    EXPECT_EQ(text_at(0, 0), QStringLiteral("Specify settings for exporting Lumiscope waveform data"));
    EXPECT_EQ(text_at(2, 0), QStringLiteral("File name: "));
    EXPECT_EQ(text_at(3, 0), QStringLiteral("Export format: "));
    EXPECT_EQ(text_at(4, 0), QStringLiteral("Clock signal: "));
    EXPECT_EQ(text_at(5, 0), QStringLiteral("Clock period: "));
    EXPECT_EQ(grid->itemAtPosition(5, 1)->widget(), dialog.get_period_edit());
    EXPECT_EQ(grid->itemAtPosition(5, 2)->widget(), dialog.get_unit_combo());
    EXPECT_EQ(grid->itemAtPosition(6, 1)->widget(), dialog.get_button_box());
    ASSERT_NE(dialog.get_button_box()->button(QDialogButtonBox::Help), nullptr);
    dialog.get_button_box()->button(QDialogButtonBox::Help)->click();
    const auto& trace = host_test::trace();
    // The help call shows up as a line in the test host's trace, so the test does not need to open
    // a help window.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "help RURU_EXPORT_DLG"), trace.end());
}

TEST_F(ExportDialogTest, ImageFormatsGreyOutThePeriodAndUnit)
{
    SDR_DATA_LOG* log = open_small();
    RURU_EXPORT_DLG dialog(log, m_frame.get(), m_frame.get());
    // After the first step, which checks the state the dialog opens with, the order alternates
    // between data and image formats. Thus both greying out and enabling again are tried several
    // times.
    for (int index : {0, 3, 1, 4, 2, 3, 0}) {
        SCOPED_TRACE(index);
        dialog.get_format_combo()->setCurrentIndex(index);
        // Positions 0 to 2 are CSV, table and VCD; 3 and 4 are the images, which use no clock
        // period.
        const bool data = index < 3;
        EXPECT_EQ(dialog.get_period_edit()->isEnabled(), data);
        EXPECT_EQ(dialog.get_unit_combo()->isEnabled(), data);
    }
}

TEST_F(ExportDialogTest, APeriodOutOfRangeKeepsTheDialogOpenWithTheMessage)
{
    SDR_DATA_LOG* log = open_small();
    struct ROW {
        const char* period;
        bool passes;
    };
    // Both limits are allowed. 0.999 must not be rounded up to 1, and "nan" needs care because a
    // comparison with NaN is false, so a check for "too small or too large" alone would let it
    // through.
    const ROW rows[] = {{"1", true},      {"10000", true}, {"0.5", false}, {"10001", false},
                        {"", false},      {"abc", false},  {"0.999", false}, {"-3", false},
                        {"nan", false},   {"inf", false},  {"2.5", true}};
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.period);
        const QString file = path("period");
        // The rows share one file name, and a refused row ends with a good export, so without this
        // the existence check would see the file of the row before.
        QFile::remove(file + ".csv");
        RURU_EXPORT_DLG dialog(log, m_frame.get(), m_frame.get());
        dialog.show();
        // Unit 3 is ns, so the row "2.5" also exports with a fractional period.
        const bool open = press_ok(&dialog, {file, 0, QString::fromLatin1(row.period), 3});
        EXPECT_EQ(open, !row.passes);
        EXPECT_EQ(QFileInfo::exists(file + ".csv"), row.passes);
        const std::vector<std::string> notices = take_notices();
        // Fatal, since the checks below read the first message. It also rules out a second message
        // beside the expected one.
        ASSERT_EQ(notices.size(), 1u);
        if (row.passes) {
            EXPECT_EQ(notices[0], SUCCESS_PREFIX + (file + ".csv").toStdString() + "\"");
        } else {
            EXPECT_EQ(notices[0], RANGE_TEXT);
            // The user corrects the period in the open dialog and exports.
            EXPECT_FALSE(press_ok(&dialog, {file, 0, QStringLiteral("10"), 3}));
            EXPECT_TRUE(QFileInfo::exists(file + ".csv"));
            // The range message was taken above, so what is counted here is the success message of
            // the second try.
            EXPECT_EQ(take_notices().size(), 1u);
        }
    }
}

// The counterpart to the period test: "abc" stops a data format, but the period must not be
// checked when an image format has greyed it out.
TEST_F(ExportDialogTest, ImageFormatsExportWhateverThePeriodSays)
{
    SDR_DATA_LOG* log = open_small();
    for (int format : {3, 4}) {
        SCOPED_TRACE(format);
        const QString file = path("shot");
        EXPECT_FALSE(export_through_dialog(log, {file, format, QStringLiteral("abc"), 0}));
        const QString written = file + (format == 3 ? ".bmp" : ".jpg");
        // Loading the picture shows that the file can be decoded as an image, which its existence
        // alone would not.
        QImage image(written);
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(take_notices(), (std::vector<std::string>{SUCCESS_PREFIX + written.toStdString() + "\""}));
    }
}

TEST_F(ExportDialogTest, CancelAndEscapeExportNothing)
{
    SDR_DATA_LOG* log = open_small();
    RURU_EXPORT_DLG dialog(log, m_frame.get(), m_frame.get());
    dialog.show();
    dialog.get_file_control()->setText(path("nothing"));
    dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    process();
    EXPECT_FALSE(dialog.isVisible());
    // Tells a cancelled dialog from one that closed after an export.
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // The pattern covers whatever extension or temporary ending a file might have been given.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"nothing*"}).isEmpty());
    EXPECT_TRUE(take_notices().empty());
}

// Only a log without data gets the message that says so; every other failure names the file
// and the reason, and writes nothing.
TEST_F(ExportDialogTest, FailuresSayWhyAndWriteNothing)
{
    SDR_DATA_LOG* log = open_small();
    // The expected name is the final one, extension included, even where the test types it
    // without.
    auto not_written = [](const QString& file, const std::string& reason) {
        return "Cannot export data to file \"" + file.toStdString() + "\": " + reason;
    };

    // A folder that is not there, for data and images.
    for (int format : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(format);
        const QString file = path("missing/out") + RURU_EXPORT_DLG::get_extension(format);
        // False means that the dialog has closed: unlike a bad period, a failed export does not
        // keep it open.
        EXPECT_FALSE(export_through_dialog(log, {path("missing/out"), format, "1", 0}));
        EXPECT_EQ(take_notices(), std::vector<std::string>{not_written(file, std::strerror(ENOENT))});
    }
    // The missing folder must not be created on the way.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));

    // A FIFO or a device (a link to /dev/null) in every format: refused, left as it was.
    for (int format : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(format);
        const QString extension = QString::fromLatin1(RURU_EXPORT_DLG::get_extension(format));
        // Already carries the format's extension, so the export uses the name unchanged and meets
        // the FIFO itself.
        const QString fifo = path("pipe") + extension;
        const QString device = path("device") + extension;
        // Opening a FIFO for writing waits until there is a reader, and here there is none. An
        // export that simply opened its target would hang, so the refusal has to come before that.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
        for (const QString& target : {device, fifo}) {
            EXPECT_FALSE(export_through_dialog(log, {target, format, "1", 0}));
            EXPECT_EQ(take_notices(), std::vector<std::string>{not_written(target, "it is not a regular file")});
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        // Looks at the type and not just at existence, because a finished file moved over the name
        // would leave a regular file there.
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        // The link itself must survive too, and not be replaced by an exported file.
        EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/null"));
    }

    // A write that fails halfway (a full disk) leaves the file that was there whole.
    const QString old_file = path("kept.vcd");
    {
        // The file object ends with this block, which closes it and puts the old contents on disk
        // before the export begins.
        QFile f(old_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents\n");
    }
    // Makes the first write to this file fail with "no space left", so the test needs no full
    // disk.
    host_test::fail_safe_write(1, ENOSPC, old_file.toStdString());
    EXPECT_FALSE(export_through_dialog(log, {path("kept"), 2, "10", 3}));
    EXPECT_EQ(take_notices(), std::vector<std::string>{not_written(old_file, std::strerror(ENOSPC))});
    EXPECT_EQ(contents(old_file), QByteArray("old contents\n"));
    // The pattern would also list a leftover temporary file whose name begins with the target's.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"kept*"}), QStringList{"kept.vcd"});

    // A log without samples.
    log->set_sample_depth(0);
    // The depth was changed behind the manager's back, so its cached view of the log is renewed
    // before the exports.
    manager()->refresh_data_log_cache();
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(export_through_dialog(log, {path("empty"), format, "1", 0}));
        EXPECT_EQ(take_notices(), std::vector<std::string>{FAILED_TEXT});
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"empty*"}).isEmpty());
}

// A disk that fills up halfway through a large export: in every data format the file that was
// there stays whole, no temporary file is left and the user is told why. The exporter hands the
// safe write pieces of a bounded size as it goes, never the whole file.
TEST_F(ExportDialogTest, ADiskFillingUpHalfwayKeepsTheOldFileInEveryFormat)
{
    // 64 wires with random values over 4096 samples make 262144 values. Random data changes often,
    // which keeps the VCD large as well, since it records changes and not samples.
    CAPTURE_BUILDER capture(4096);
    for (int b = 0; b < 64; ++b)
        capture.bit("s" + std::to_string(b), CAPTURE_PATTERN::random(std::uint64_t(b)));
    SDR_DATA_LOG* log = open_capture(capture);
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        const QString file = path("big") + RURU_EXPORT_DLG::get_extension(format);
        // This first export has to succeed: it provides the old file that the two failures below
        // must leave as it is.
        EXPECT_FALSE(export_through_dialog(log, {path("big"), format, "10", 3}));
        EXPECT_EQ(take_notices(), std::vector<std::string>{"Successfully exported data to file \"" + file.toStdString() + "\""});
        ASSERT_FALSE(host_test::safe_writes().empty());
        // A copy, taken before the later exports are recorded in the same list.
        const host_test::SAFE_WRITE_RECORD whole = host_test::safe_writes().back();
        EXPECT_TRUE(whole.committed);
        // More than three writes are needed so that the failure of the third, set up below, falls
        // in the middle of the file and not at its end.
        EXPECT_GT(whole.writes, 3);
        // The bound on a single piece, 131072 bytes. It is smaller than the file, which has to
        // exceed 196608 bytes below, so the whole file cannot have gone out in one write.
        EXPECT_LE(whole.largest, 128 * 1024);
        const QByteArray old = contents(file);
        // Also more than the 100000 bytes allowed further down, so that limit is sure to be
        // reached.
        ASSERT_GT(old.size(), 3 * 65536);

        host_test::fail_safe_write(3, ENOSPC, file.toStdString());
        EXPECT_FALSE(export_through_dialog(log, {path("big"), format, "10", 3}));
        EXPECT_EQ(take_notices(), std::vector<std::string>{"Cannot export data to file \"" + file.toStdString()
                                                           + "\": " + std::strerror(ENOSPC)});
        ASSERT_FALSE(host_test::safe_writes().empty());
        EXPECT_FALSE(host_test::safe_writes().back().committed);
        // The failed write is counted, and none follows it: the exporter stops at the first error.
        EXPECT_EQ(host_test::safe_writes().back().writes, 3);
        EXPECT_EQ(contents(file), old);
        EXPECT_EQ(QDir(m_dir.path()).entryList({QFileInfo(file).fileName() + "*"}), QStringList{QFileInfo(file).fileName()});

        // A disk that takes part of a write and then refuses: the system's reason, not
        // "Unknown error".
        {
            // The block keeps the limit to this one export. The object is gone before the messages
            // and the file are read.
            FILE_SIZE_LIMIT full(100000);
            // Without a working limit the export would succeed and the checks after it would fail
            // for the wrong reason.
            ASSERT_TRUE(full.is_set());
            EXPECT_FALSE(export_through_dialog(log, {path("big"), format, "10", 3}));
        }
        // EFBIG is the system's error for a file grown past its size limit, so the text differs
        // from the full disk above.
        EXPECT_EQ(take_notices(), std::vector<std::string>{"Cannot export data to file \"" + file.toStdString()
                                                           + "\": " + std::strerror(EFBIG)});
        EXPECT_EQ(contents(file), old);
        EXPECT_EQ(QDir(m_dir.path()).entryList({QFileInfo(file).fileName() + "*"}), QStringList{QFileInfo(file).fileName()});
    }
}

// An image too wide to export whole asks first; cancelling that question exports nothing and
// needs no message.
TEST_F(ExportDialogTest, CancellingTheImageSizeQuestionShowsNothing)
{
    SDR_DATA_LOG* log = open_small();
    // The first shown column dragged 40000 pixels wide.
    int column = 0;
    // Hidden columns have width 0. The bound of 22 ends the search even if no column is shown.
    while (column < 22 && view()->get_column_width(column) == 0)
        ++column;
    // The column's left edge: the view's offset plus the widths of the columns before it.
    int left = view()->get_column_offset();
    for (int c = 0; c < column; ++c)
        left += view()->get_column_width(c);
    // The position passed is where the right edge is dragged to, hence the left edge plus the
    // wanted width.
    view()->set_column_width(column, QPoint(left + 40000, 0));
    // Makes sure that the image really is too wide; otherwise no question would come and the test
    // would prove nothing.
    ASSERT_GT(view()->calculate_needed_horizontal_pixels(), 32765);
    // The first function starts the export, which blocks in the size question; the second gets
    // that question and rejects it. The result tells whether the question appeared at all. The
    // export dialog closes after the cancel, as the inner check expects.
    const bool asked = run_modal_dialog<RURU_IMAGE_EXPORT_OPTION>(
        [&] { EXPECT_FALSE(export_through_dialog(log, {path("wide"), 3, "1", 0})); },
        [](RURU_IMAGE_EXPORT_OPTION* option) { option->reject(); });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(take_notices().empty());
    EXPECT_FALSE(QFileInfo::exists(path("wide.bmp")));
}

TEST_F(ExportDialogTest, ALogWithoutSignalSetShowsNoClockAndIsRefused)
{
    SDR_DATA_LOG* log = open_small();
    // Wraps the filled log, so the samples are there and the missing set is the sole reason for
    // the refusal.
    LOG_WITHOUT_SET orphan(log);
    RURU_EXPORT_DLG dialog(&orphan, m_frame.get(), m_frame.get());
    EXPECT_EQ(dialog.get_clock_edit()->text(), QString());
    dialog.show();
    for (int format : {0, 2, 3}) {
        SCOPED_TRACE(format);
        // Announced inside the loop, before the export, because each of the three formats is
        // expected to trip this check in turn.
        host_test::expect_internal_error("signal_set != NULL");
        RURU_EXPORT_DLG again(&orphan, m_frame.get(), m_frame.get());
        again.show();
        EXPECT_FALSE(press_ok(&again, {path("orphan"), format, "1", 0}));
        // The user sees the same text as for a log without samples, with no file name in it.
        EXPECT_EQ(take_notices(), std::vector<std::string>{FAILED_TEXT});
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"orphan*"}).isEmpty());

    // The request alone refuses it too.
    RURU_WAVEFORM_EXPORT_DATA request;
    // The request takes a plain char string, so the path is converted to the local 8-bit encoding
    // first.
    request.set_filename(path("orphan.csv").toLocal8Bit().constData());
    request.set_type(ICE_EXPORT_CSV);
    request.set_clock_interval(1000);
    // Name, type and interval are set, so what is missing is the signal set, and the refusal does
    // not depend on the dialog.
    EXPECT_FALSE(request.create_vector_database(&orphan));
    EXPECT_EQ(request.get_full_data_signal_by_index(&orphan, 0), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path("orphan.csv")));
}

TEST_F(ExportDialogTest, TheRequestNamesTheDataWiresOfTheLogsSet)
{
    SDR_DATA_LOG* log = open_small();
    RURU_WAVEFORM_EXPORT_DATA request;
    // The single wire comes first, as it was added first, then the bus from its highest bit down
    // to bit 0.
    const char* expected[] = {"a", "cnt[3]", "cnt[2]", "cnt[1]", "cnt[0]"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(request.get_full_data_signal_by_index(log, i), expected[i]) << i;
    // One wire and four bus bits take the indexes 0 to 4, so 5 is the first one past the end and
    // must give null, not a stale name.
    EXPECT_EQ(request.get_full_data_signal_by_index(log, 5), nullptr);
    EXPECT_EQ(request.get_full_data_signal_by_index(nullptr, 0), nullptr);
}

TEST_F(ExportDialogTest, TheFramesExportCommandRunsTheDialogOnTheCurrentLog)
{
    open_small();
    // Calls the frame's update slot by name, so that the action's enabled state is current before
    // it is checked.
    QMetaObject::invokeMethod(m_frame.get(), "on_update_file_menu");  // the File menu opens
    QAction* action = manager()->get_action(144);
    ASSERT_TRUE(action->isEnabled());
    bool seen = false;
    // Has to be queued before the trigger: the command runs the dialog modally and does not return
    // until it closes. The timer fires inside the dialog's own event loop and presses OK from
    // there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<RURU_EXPORT_DLG*>(QApplication::activeModalWidget());
        // A fatal assertion leaves just this lambda, not the test, which is why seen is set after
        // it and checked at the end.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->get_file_control()->text(), QStringLiteral("top"));
        press_ok(dialog, {path("from_menu"), 2, "10", 3});
    });
    action->trigger();
    process();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(QFileInfo::exists(path("from_menu.vcd")));
    EXPECT_EQ(take_notices(), (std::vector<std::string>{SUCCESS_PREFIX + path("from_menu.vcd").toStdString() + "\""}));
}

// A relative name, the dialog's default among them, is written in the working folder; the
// message names the whole path, written or not.
TEST_F(ExportDialogTest, ARelativeNameIsWrittenInTheWorkingFolderAndTheMessageNamesItsWholePath)
{
    open_small();
    // Puts the old working folder back when the test ends, also when a fatal assertion leaves it
    // early. The folder is process-wide, so later tests would otherwise run in this test's own
    // folder.
    struct WORKING_FOLDER {
        QString before = QDir::currentPath();
        ~WORKING_FOLDER() { QDir::setCurrent(before); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // Read back from the system and not taken from m_dir, so that the expected messages spell the
    // path the way the current folder is reported, for instance where a link is involved.
    const std::string here = QDir::currentPath().toStdString();
    struct ROW {
        const char* typed;  // null: the name the dialog proposes
        int format;
        std::string message;
    };
    // Built after the folder has changed, because the messages contain it. The last row shows that
    // a failure names the whole path as well.
    const ROW rows[] = {
        {nullptr, 2, SUCCESS_PREFIX + here + "/top.vcd\""},
        {"rel", 0, SUCCESS_PREFIX + here + "/rel.csv\""},
        {"missing/out", 1,
         "Cannot export data to file \"" + here + "/missing/out.tbl\": " + std::strerror(ENOENT)},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.typed != nullptr ? row.typed : "(proposed)");
        QMetaObject::invokeMethod(m_frame.get(), "on_update_file_menu");  // the File menu opens
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<RURU_EXPORT_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // For the proposed name the field's own text is entered again, so "top" goes through
            // the same steps as a typed name and becomes top.vcd.
            const QString typed =
                row.typed != nullptr ? QString::fromLatin1(row.typed) : dialog->get_file_control()->text();
            press_ok(dialog, {typed, row.format, "10", 3});
        });
        manager()->get_action(144)->trigger();
        process();
        EXPECT_TRUE(seen);
        // Taken in every round, so the single message compared belongs to this row.
        EXPECT_EQ(take_notices(), std::vector<std::string>{row.message});
    }
    // The messages alone would not prove where the files went; these look in the test's folder
    // itself.
    EXPECT_TRUE(QFileInfo::exists(path("top.vcd")));
    EXPECT_TRUE(QFileInfo::exists(path("rel.csv")));
}
