// The text listing of captured data: whole listings of small captures compared line by line,
// the default file name, how the file is shown, failures, and list-view mode afterwards.

#include "view_fixture.h"

#include "file_size_limit.h"
#include "host_test.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// Each test builds a capture through open_capture(), which puts it on the Data tab, then runs
// show_list_view() on a file in the test's own folder and compares the text. What the user was
// told, what was opened and how the file was written come from records kept by host_test, so the
// tests compare counts taken before and after a command.
class ListViewTest : public ViewFixture {
protected:
    // The order matters: the instance must be open before the capture is built into its session,
    // and the manager's log cache is refreshed after that, because the log was made without the
    // manager. The asserts here end this helper and not the calling test.
    void open_capture(const CAPTURE_BUILDER& capture, const std::string& instance_name = "lumi_0")
    {
        SETUP_INSTANCE instance;
        instance.name = instance_name;
        instance.rows = " ";
        open(instance);
        ASSERT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
    }
    // Lets a test change the node tree directly, as a rename after the capture does, without going
    // through a view command.
    SDR_TX_SIGNAL_SET* signal_set() { return manager()->get_signal_nodes(-1); }
    // The listing written to a file of the test's own.
    QString listing()
    {
        // A second call in one test writes over the first listing, so compare or copy a result
        // before asking for the next.
        const QString file = path("list.txt");
        view()->show_list_view(file);
        // List-view mode lasts only for the duration of the command. The check sits here so that
        // each test using listing() makes it.
        EXPECT_FALSE(manager()->is_list_view_mode());
        QFile in(file);
        // The marker makes a file that was not written show up as a plain difference in the
        // comparison, distinct from a file that is empty.
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("<not written>");
        return QString::fromLocal8Bit(in.readAll());
    }
};

// A single node and a group of four bits: 0, 1, 2, 3 in samples 0..3, trigger at 2.
CAPTURE_BUILDER small_capture()
{
    // The counter gives g the sample's own number, so each row's group value can be checked by
    // eye. With the trigger at sample 2, the samples are labelled -2, -1, 0 and 1.
    CAPTURE_BUILDER capture(4);
    capture.bit("a", CAPTURE_PATTERN::sequence({1, 0, 1, 1})).bus("g", 4, CAPTURE_PATTERN::counter(0)).trigger(2);
    return capture;
}

TEST_F(ListViewTest, CollapsedGroupIsOneColumnAndSamplesCountFromTheTrigger)
{
    // Nodes count from 0 in tree order: a is 0, g is 1 and its members g[3] to g[0] are 2 to 5.
    open_capture(small_capture());
    // Node 1 is the group. Collapsed, it keeps its own column and its members get neither a key
    // nor a column.
    ASSERT_TRUE(host_test::set_node_display_type_unchecked(signal_set(), 1, 2));
    // The label takes ten characters, the same as "Signals-> ". A column is as wide as the longer
    // of its key and its value, plus a space: "0h" needs two characters, so key 1 is followed by
    // two spaces in the key line.
    EXPECT_EQ(listing(), QStringLiteral("Signal Legend:\n"
                                        "\n"
                                        "Key        Signal Name\n"
                                        "\n"
                                        "0        = a\n"
                                        "1        = g\n"
                                        "\n"
                                        "Data Table:\n"
                                        "\n"
                                        "Signals-> 0 1  \n"
                                        "\n"
                                        "sample\n"
                                        "\n"
                                        "-2        1 0h \n"
                                        "-1        0 1h \n"
                                        "0         1 2h \n"
                                        "1         1 3h \n"));
}

TEST_F(ListViewTest, ExpandedGroupAlsoListsItsMembersAsBitColumns)
{
    // No display type is set here, so the group is listed as the capture left it, with its
    // members.
    open_capture(small_capture());
    // The members come after their group, g[3] first, so the bits read as a binary number from
    // left to right. At label 0 the group shows 2h and its members 0 0 1 0.
    EXPECT_EQ(listing(), QStringLiteral("Signal Legend:\n"
                                        "\n"
                                        "Key        Signal Name\n"
                                        "\n"
                                        "0        = a\n"
                                        "1        = g\n"
                                        "2        = g[3]\n"
                                        "3        = g[2]\n"
                                        "4        = g[1]\n"
                                        "5        = g[0]\n"
                                        "\n"
                                        "Data Table:\n"
                                        "\n"
                                        "Signals-> 0 1  2 3 4 5 \n"
                                        "\n"
                                        "sample\n"
                                        "\n"
                                        "-2        1 0h 0 0 0 0 \n"
                                        "-1        0 1h 0 0 0 1 \n"
                                        "0         1 2h 0 0 1 0 \n"
                                        "1         1 3h 0 0 1 1 \n"));
}

TEST_F(ListViewTest, AFailedMemberMarksItsLineAndTheGroupShowsX)
{
    // Here g[1] is node 4, and g_gone takes over its place and its key in the legend.
    open_capture(small_capture());
    // A member renamed after the capture has no wire in the log; the wire it had is listed
    // after the rows, as captured.
    ASSERT_TRUE(signal_set()->rename_node(4, "g_gone"));
    // With one member unknown the group has no value, so it shows a single x and its column
    // shrinks to one character. Key 6 carries what the wire g[1] captured: bit 1 of 0, 1, 2, 3,
    // which is 0, 0, 1, 1 from top to bottom.
    EXPECT_EQ(listing(), QStringLiteral("Signal Legend:\n"
                                        "\n"
                                        "Key        Signal Name\n"
                                        "\n"
                                        "0        = a\n"
                                        "1        = g\n"
                                        "2        = g[3]\n"
                                        "3        = g[2]\n"
                                        "4        = g_gone [failed connection]\n"
                                        "5        = g[0]\n"
                                        "6        = g[1] (captured but not shown: removed from the node list since the capture)\n"
                                        "\n"
                                        "Data Table:\n"
                                        "\n"
                                        "Signals-> 0 1 2 3 4 5 6 \n"
                                        "\n"
                                        "sample\n"
                                        "\n"
                                        "-2        1 x 0 0 x 0 0 \n"
                                        "-1        0 x 0 0 x 1 0 \n"
                                        "0         1 x 0 0 x 0 1 \n"
                                        "1         1 x 0 0 x 1 1 \n"));
}

TEST_F(ListViewTest, SegmentsLabelTheFirstColumnSegmentAndSample)
{
    // 192 samples in segments of 64 make three segments, numbered 0 to 2.
    CAPTURE_BUILDER capture(192);
    capture.bit("a", CAPTURE_PATTERN::constant(1)).segments(64);
    open_capture(capture);
    // Splitting at the line ends leaves one empty entry after the last line, which the sizes
    // expected here and below count as the final 1.
    const QStringList lines = listing().split(QLatin1Char('\n'));
    // A line marks each segment's start but the first (the log does not say how far apart).
    ASSERT_EQ(lines.size(), 13 + 192 + 2 + 1);
    EXPECT_EQ(lines[8], QStringLiteral("Signals-> 0 "));
    EXPECT_EQ(lines[10], QStringLiteral("segment/"));
    EXPECT_EQ(lines[11], QStringLiteral("sample"));
    EXPECT_EQ(lines[12], QString());
    // Without a trigger in the capture, the samples of a segment count from 0, and the number
    // starts again in the next one.
    EXPECT_EQ(lines[13], QStringLiteral("0/0       1 "));
    // Segment 0 fills entries 13 to 76, so the first mark is entry 77 and sample 0 of segment 1
    // follows it.
    EXPECT_EQ(lines[13 + 64], QStringLiteral("-- segment 1"));
    EXPECT_EQ(lines[13 + 65], QStringLiteral("1/0       1 "));
    // Before this line come 128 samples of the first two segments, two marks and samples 0 and 1
    // of segment 2: 13 + 128 + 2 + 2 = 145.
    EXPECT_EQ(lines[13 + 130 + 2], QStringLiteral("2/2       1 "));
}

TEST_F(ListViewTest, KeyTenTakesTwoCharactersInTheKeyLineAndAfterEachBit)
{
    // Eleven bits get the keys 0 to 10, so the last is the one key with two digits. Its signal is
    // also the one that is 1, which makes its column easy to find in the row.
    CAPTURE_BUILDER capture(2);
    for (int i = 0; i < 11; ++i)
        capture.bit("b" + std::to_string(i), CAPTURE_PATTERN::constant(i == 10 ? 1 : 0));
    open_capture(capture);
    const QStringList lines = listing().split(QLatin1Char('\n'));
    // The legend has eleven lines in place of one, which puts the first of the two samples at
    // entry 22.
    ASSERT_EQ(lines.size(), 22 + 2 + 1);
    // The legend's keys start at entry 4, so key 10 is at entry 14. The key is padded to a fixed
    // width, which keeps the equal signs in line.
    EXPECT_EQ(lines[14], QStringLiteral("10       = b10"));
    EXPECT_EQ(lines[18], QStringLiteral("Signals-> 0 1 2 3 4 5 6 7 8 9 10 "));
    // The value under key 10 is padded to the two characters of its key, so the row is as long as
    // the key line.
    EXPECT_EQ(lines[22], QStringLiteral("0         0 0 0 0 0 0 0 0 0 0 1  "));
}

// A long capture: 48 bits and a 16-bit group over 8192 samples, about 1.6 MB of listing.
CAPTURE_BUILDER long_capture()
{
    // A row takes about 200 characters: ten for the label, two or three for each bit and six for
    // the group. Times 8192 samples, that is the 1.6 MB the tests below count on.
    CAPTURE_BUILDER capture(8192);
    // Both arguments vary with b, so neighbouring signals do not share one pattern: s7, for
    // example, gets random(7, 3).
    for (int b = 0; b < 48; ++b)
        capture.bit("s" + std::to_string(b), CAPTURE_PATTERN::random(std::uint64_t(b), 1 + b % 5));
    // The trigger at sample 100 makes -100 the first label, which the test of the rows looks for.
    capture.bus("g", 16, CAPTURE_PATTERN::counter(0, 7, 3)).trigger(100);
    return capture;
}

// The listing goes to the file while it is made: the safe write is handed pieces of a bounded
// size, never the whole text, however long the capture.
TEST_F(ListViewTest, ALongListingReachesTheFileInBoundedPieces)
{
    open_capture(long_capture());
    const QString file = path("long.txt");
    // The file has a name given by the test, so the listing is written and not opened afterwards.
    view()->show_list_view(file);
    ASSERT_FALSE(host_test::safe_writes().empty());
    // The record is copied, so a later write cannot change what is checked here.
    const host_test::SAFE_WRITE_RECORD made = host_test::safe_writes().back();
    EXPECT_TRUE(made.committed);
    const qint64 size = QFileInfo(file).size();
    // More than 1 MiB is needed for the next two checks to mean something: a short listing could
    // fit in one piece.
    ASSERT_GT(size, 1 << 20);
    // This follows from the two limits around it: more than 1 MiB in pieces of at most 128 KiB
    // takes at least nine writes.
    EXPECT_GT(made.writes, 8);
    EXPECT_LE(made.largest, 128 * 1024);

    // Every sample has its line, all as wide as the key line says.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = in.readAll().split('\n');
    // The heading "sample" is matched as a whole line, and a blank line follows it, so the first
    // row is two further on.
    const qsizetype first = lines.indexOf("sample") + 2;
    // The final 1 is the empty entry after the last line end. A lost or doubled row, perhaps where
    // two pieces meet, changes the count.
    ASSERT_EQ(lines.size(), first + 8192 + 1);
    EXPECT_TRUE(lines.at(first).startsWith("-100      "));
    // A row cut or joined at the edge of a piece would differ in length. The assert stops at the
    // first such row, so one mistake does not give thousands of failures.
    for (qsizetype l = first; l < first + 8192; ++l)
        ASSERT_EQ(lines.at(l).size(), lines.at(first).size()) << "line " << l;
}

// The whole message the user gets. The file is quoted exactly as it was passed to
// show_list_view(), and the reason comes last with no full stop added.
std::string not_written(const QString& file, const std::string& reason)
{
    return "Cannot create List File \"" + file.toStdString() + "\": " + reason;
}

// A disk that fills up while the listing is written: the old file stays whole, the user is
// told the file and the reason, and the rest of the listing is not made.
TEST_F(ListViewTest, AWriteFailingHalfwayKeepsTheOldFile)
{
    open_capture(long_capture());
    const QString file = path("kept.txt");
    {
        // The block closes the file, so its text is on disk before the listing starts.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old listing\n");
    }
    // The messages pile up over the test, so the checks below count from here: one more after the
    // first failure and two more after the second.
    const std::size_t messages = host_test::messages().size();
    // The third write fails, so two pieces have already been taken when the error comes. The
    // failure is tied to this file's name.
    host_test::fail_safe_write(3, ENOSPC, file.toStdString());
    view()->show_list_view(file);
    EXPECT_FALSE(manager()->is_list_view_mode());
    ASSERT_EQ(host_test::messages().size(), messages + 1);
    EXPECT_EQ(host_test::messages().back().text, not_written(file, std::strerror(ENOSPC)));
    ASSERT_FALSE(host_test::safe_writes().empty());
    EXPECT_FALSE(host_test::safe_writes().back().committed);
    // The refused write is the last one counted: nothing more is handed over after it, though most
    // of the listing is still to come.
    EXPECT_EQ(host_test::safe_writes().back().writes, 3);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("old listing\n"));
    // No partial file with a similar name may stay behind in the folder. The old file is the one
    // match.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("kept*")}), QStringList{QStringLiteral("kept.txt")});

    // A disk that takes part of a write and then refuses: the system's reason too.
    {
        // The limit is far below the 1.6 MB of the listing, so writing starts well and is stopped
        // on the way. Here the system itself refuses, with EFBIG, and not the test's hook.
        FILE_SIZE_LIMIT full(300000);
        ASSERT_TRUE(full.is_set());
        view()->show_list_view(file);
    }
    ASSERT_EQ(host_test::messages().size(), messages + 2);
    EXPECT_EQ(host_test::messages().back().text, not_written(file, std::strerror(EFBIG)));
    ASSERT_TRUE(in.seek(0));
    EXPECT_EQ(in.readAll(), QByteArray("old listing\n"));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("kept*")}), QStringList{QStringLiteral("kept.txt")});
}

// Another program may put a FIFO or a link where the file was while a long listing is
// written: the listing does not take its place, says why, and leaves it as it is.
TEST_F(ListViewTest, ATargetReplacedDuringALongListingIsLeftAsItIs)
{
    open_capture(long_capture());
    // The second file, other.txt, is the target of the last replacement. Its text shows whether
    // anything was written through the link.
    const QString file = path("replaced.txt");
    const QString other = path("other.txt");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("other\n");
    }
    // Three things that are not a regular file by themselves: a FIFO, a link to a device and a
    // link to a regular file. The last is the subtle one, since a test that follows links takes it
    // for a regular file.
    const std::function<void()> replacements[] = {
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), file)); },
        [&] { ASSERT_TRUE(QFile::link(other, file)); },
    };
    for (const auto& replace : replacements) {
        {
            // Each round starts from a regular file, so the target passes any check made before
            // the writing begins.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old listing\n");
        }
        // The swap happens at the second write, when the listing is already under way. The target
        // must therefore be looked at again before the new file takes its place.
        host_test::during_safe_write(2, [&] {
            ASSERT_TRUE(QFile::remove(file));
            replace();
        }, file.toStdString());
        const std::size_t messages = host_test::messages().size();
        view()->show_list_view(file);
        EXPECT_FALSE(manager()->is_list_view_mode());
        ASSERT_EQ(host_test::messages().size(), messages + 1);
        EXPECT_EQ(host_test::messages().back().text, not_written(file, "it is not a regular file"));
        const QFileInfo now(file);
        // The link is asked about first, because isFile() follows links and is true for the link
        // to other.txt.
        EXPECT_TRUE(now.isSymLink() || !now.isFile());
        struct stat st {};
        // lstat() looks at the entry itself, where stat() would report the file behind a link.
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        QFile in(other);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray("other\n"));
        // QDir::System is needed for the FIFO and the link to the device to be listed at all. One
        // match means that no partial file was left.
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("replaced*")}, QDir::AllEntries | QDir::System),
                  QStringList{QStringLiteral("replaced.txt")});
        // The replacement has to go before the next round: opening a FIFO for writing waits for a
        // reader, and opening a link writes to its target.
        ASSERT_TRUE(QFile::remove(file));
    }
}

// ---- the default file and how it is shown ----

TEST(ListViewFileName, SessionLessItsLmxExtensionThenInstanceWithoutSlashes)
{
    // One ".lmx" at the very end is dropped, in lower case only: "/d/a.lmx.b.lmx" becomes
    // "/d/a.lmx.b". If nothing is left, LumiscopeList takes the session's place. In the instance
    // name, slashes become underscores, while blanks and semicolons stay.
    const struct {
        const char* session;
        const char* instance;
        const char* file;
    } cases[] = {
        {"", "lumi_0", "LumiscopeList_lumi_0.txt"},
        {"/d/setup.lmx", "lumi_0", "/d/setup_lumi_0.txt"},
        {"/d/a.lmx.b.lmx", "i", "/d/a.lmx.b_i.txt"},
        // A folder's ".lmx" is part of the path, not the file's extension.
        {"/proj.lmx.d/examples/demo.lmx", "lumi_1", "/proj.lmx.d/examples/demo_lumi_1.txt"},
        {"/proj.lmx.d/examples/demo", "lumi_1", "/proj.lmx.d/examples/demo_lumi_1.txt"},
        {"/d/A.LMX", "i", "/d/A.LMX_i.txt"},
        {".lmx", "top/sub/x", "LumiscopeList_top_sub_x.txt"},
        {"/d/s.lmx", "x; touch y", "/d/s_x; touch y.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RURU_VIEW::get_list_file_name(QString::fromLatin1(c.session), QString::fromLatin1(c.instance)),
                  QString::fromLatin1(c.file));
}

TEST_F(ListViewTest, DefaultFileIsNamedForSessionAndInstanceAndOpenedByTheHost)
{
    CAPTURE_BUILDER capture(2);
    capture.bit("a", CAPTURE_PATTERN::constant(1));
    open_capture(capture, "top/lumi");
    // "/" in the instance name would make a folder of "view_top".
    const QString expected = QDir(m_dir.path()).filePath(QStringLiteral("view_top_lumi.txt"));
    // The host opens the file in the same way with and without a project manager, so both rounds
    // expect the same call.
    for (bool project : {true, false}) {
        SCOPED_TRACE(project);
        host_test::null_prj_ui_mgr(!project);
        const std::size_t before = host_test::frame_mgr_open_calls().size();
        // The file of the round before is removed, so its existence afterwards shows that this
        // round wrote it.
        QFile::remove(expected);
        view()->show_list_view();
        EXPECT_FALSE(manager()->is_list_view_mode());
        EXPECT_TRUE(QFileInfo::exists(expected));
        ASSERT_EQ(host_test::frame_mgr_open_calls().size(), before + 1);
        // The paths are compared in absolute form, so it does not matter whether the host was
        // given a relative one.
        EXPECT_EQ(QFileInfo(QString::fromStdString(host_test::frame_mgr_open_calls().back())).absoluteFilePath(),
                  expected);
    }
    // The setting is shared by all code using host_test, so it is put back before going on.
    host_test::null_prj_ui_mgr(false);
    // A file given by name is written and not shown.
    const std::size_t before = host_test::frame_mgr_open_calls().size();
    view()->show_list_view(path("given.txt"));
    EXPECT_TRUE(QFileInfo::exists(path("given.txt")));
    EXPECT_EQ(host_test::frame_mgr_open_calls().size(), before);
}

TEST_F(ListViewTest, ShellCharactersInTheNameAreOnlyPartOfTheFileName)
{
    CAPTURE_BUILDER capture(2);
    capture.bit("a", CAPTURE_PATTERN::constant(1));
    open_capture(capture, "x; touch y");
    // The default name is used with the test's folder as the current one. The old folder is put
    // back before the checks, since a failing assert would leave the test at once.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    view()->show_list_view();
    QDir::setCurrent(saved);
    // The blank and the semicolon are in the name of the file, unquoted and unchanged.
    const QString expected = QDir(m_dir.path()).filePath(QStringLiteral("view_x; touch y.txt"));
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_FALSE(QFileInfo::exists(path("y")));
    ASSERT_FALSE(host_test::frame_mgr_open_calls().empty());
    EXPECT_EQ(QFileInfo(QString::fromStdString(host_test::frame_mgr_open_calls().back())).absoluteFilePath(),
              expected);
}

// ---- failures ----

TEST_F(ListViewTest, WithoutALogNothingIsWrittenAndTheUserIsTold)
{
    // The instance is opened without building a capture, so there is no log to list.
    open(SETUP_INSTANCE{});
    const std::size_t messages = host_test::messages().size();
    const std::size_t opened = host_test::frame_mgr_open_calls().size();
    view()->show_list_view();
    EXPECT_FALSE(manager()->is_list_view_mode());
    ASSERT_EQ(host_test::messages().size(), messages + 1);
    // The file the listing would have gone to, and why it did not.
    const QString text = QString::fromStdString(host_test::messages().back().text);
    // The folder and the name in between are the default ones and are not compared; the start and
    // the reason are.
    EXPECT_TRUE(text.startsWith(QLatin1String("Cannot create List File \""))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String(".txt\": the instance has no captured data to list: run an acquisition "
                                            "first")))
        << text.toStdString();
    EXPECT_EQ(host_test::frame_mgr_open_calls().size(), opened);
}

TEST_F(ListViewTest, AFileThatCannotBeWrittenIsReportedAndNotShown)
{
    CAPTURE_BUILDER capture(2);
    capture.bit("a", CAPTURE_PATTERN::constant(1));
    open_capture(capture);
    const std::size_t messages = host_test::messages().size();
    const std::size_t opened = host_test::frame_mgr_open_calls().size();
    // No file is named, so the failure also meets the default file, whose path this test does not
    // spell out. The very first write fails.
    host_test::fail_safe_write(1, ENOSPC);
    view()->show_list_view();
    EXPECT_FALSE(manager()->is_list_view_mode());
    ASSERT_EQ(host_test::messages().size(), messages + 1);
    // A match looked for at position 0 only: the text must start with these words.
    EXPECT_EQ(host_test::messages().back().text.rfind("Cannot create List File \"", 0), 0u);
    EXPECT_NE(host_test::messages().back().text.find("_lumi_0.txt\": " + std::string(std::strerror(ENOSPC))),
              std::string::npos)
        << host_test::messages().back().text;
    EXPECT_EQ(host_test::frame_mgr_open_calls().size(), opened);
    // A folder that does not exist fails the same way.
    view()->show_list_view(path("missing/list.txt"));
    // This message is the second, after the one for the full disk. Counting on from the same start
    // shows that each failure is told once.
    ASSERT_EQ(host_test::messages().size(), messages + 2);
    EXPECT_EQ(host_test::messages().back().text, not_written(path("missing/list.txt"), std::strerror(ENOENT)));
    EXPECT_FALSE(manager()->is_list_view_mode());
    // So do a FIFO and a device (a link to /dev/null), which stay as they were.
    const QString fifo = path("pipe.txt");
    const QString device = path("device.txt");
    // No process reads from this FIFO, so simply opening it for writing would hang the test. Its
    // type has to be found out first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    view()->show_list_view(device);
    view()->show_list_view(fifo);
    // The device was tried first, so its message is at messages + 2 and the FIFO's is the last.
    ASSERT_EQ(host_test::messages().size(), messages + 4);
    EXPECT_EQ(host_test::messages().back().text, not_written(fifo, "it is not a regular file"));
    EXPECT_EQ(host_test::messages()[messages + 2].text, not_written(device, "it is not a regular file"));
    struct stat st {};
    // The FIFO is no link, so stat() is enough to see that it was not replaced by a regular file.
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/null"));
}

}  // namespace
