// A save over a setup that something else changed on disk since this window read or wrote it:
// brimlow on a copy of the example, a second brimlow (or another program) changing the same
// file meanwhile. The save asks first, naming the file; Yes overwrites, No keeps both the file
// and the window's change. A file nobody else changed, or one that is gone, saves unasked.

#include "brimlow_process.h"
#include "example_copy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DISK_CASE {
    const char* name;
    const char* disk_case;  // what changes the file (changed_on_disk.tcl)
    const char* answers;    // to the question about the change on disk
    bool end;               // the run's end saves instead of File > Save
    bool asked;
    bool ours_saved;        // the window's change is in the file
    bool theirs_kept;       // the other brimlow's table is in the file
    int code;
};

// Answers: 6 Yes, 7 No, 2 Cancel.
constexpr DISK_CASE DISK_CASES[] = {
    {"nothing else wrote it", "none", "", false, false, true, false, 0},
    {"another brimlow saved, No", "other", "7", false, true, false, true, 0},
    // The question offers Yes and No only: Cancel leaves it unanswered, which fails the run.
    {"another brimlow saved, Cancel", "other", "2", false, true, false, true, 2},
    {"another brimlow saved, Yes", "other", "6", false, true, true, false, 0},
    {"another brimlow saved over this window's save, No", "saved other", "7", false, true, false, true, 0},
    {"another program rewrote it in place, No", "rewritten", "7", false, true, false, false, 0},
    {"another program rewrote it in place and put its time back, No", "rewritten, time kept", "7", false, true, false,
     false, 0},
    // The bytes after the setup's end are the file's too: a rewrite of only them is a change.
    {"another program rewrote only what follows the setup's end and put its time back, No",
     "after the end rewritten, time kept", "7", false, true, false, false, 0},
    {"another program deleted it", "deleted", "", false, false, true, false, 0},
    // The change time moved, the bytes did not: nothing to lose.
    {"another program changed its permissions", "permissions changed", "", false, false, true, false, 0},
    {"another program made a hard link to it", "hard link made", "", false, false, true, false, 0},
    {"another program changed the permissions of a file with bytes after the setup's end", "after the end, permissions changed",
     "", false, false, true, false, 0},
    // The window's own saves change the file too: none of them counts as another's change.
    {"this window saved it before", "saved twice", "", false, false, true, false, 0},
    {"this window saved it under another name and back", "saved as", "", false, false, true, false, 0},
    {"this window's compile saved it", "compiled", "", false, false, true, false, 0},
    {"this window saved it and printed to a file", "exported", "", false, false, true, false, 0},
    // The end of the run keeps the promise too: not overwritten, said, and not 0.
    {"another brimlow saved, the run ends, No", "other", "7", true, true, false, true, 1},
    {"another brimlow saved, the run ends, Yes", "other", "6", true, true, true, false, 0},
};

}  // namespace

TEST(ChangedOnDisk, ASaveOverAFileChangedSinceItWasReadAsksFirst)
{
    const QString brimlow = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
    for (const DISK_CASE& c : DISK_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString setup = dir.filePath(QStringLiteral("setup.lmx"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"), setup));
        if (QByteArray(c.disk_case).startsWith("after the end")) {
            // Longer than a reader reads ahead: a reader that stops at the setup's end leaves
            // the changed bytes unread.
            QFile file(setup);
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_TRUE(file.write("<!-- " + QByteArray(1 << 18, 'x') + " after the end -->\n") > 0);
        }
        const QString example = read_all(setup);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DISK_CASE"), QString::fromLatin1(c.disk_case));
        env.insert(QStringLiteral("DISK_ANSWERS"), QString::fromLatin1(c.answers));
        env.insert(QStringLiteral("DISK_SCRATCH"), dir.path());
        env.insert(QStringLiteral("DISK_DESIGN"), QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"));
        if (c.end)
            env.insert(QStringLiteral("DISK_END"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(brimlow, {setup, QStringLiteral("--design"), QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                                QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--regtest"),
                                QStringLiteral("--script"),
                                QStringLiteral(RURU_SOURCE_DIR "/tests/frame/changed_on_disk.tcl"),
                                QStringLiteral("--exit-after-script")});
        const bool finished = process.waitForFinished(180000);
        if (!finished)
            process.kill();
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        const std::string both = (out + err).toStdString();
        ASSERT_TRUE(finished) << both;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << both;
        EXPECT_EQ(process.exitCode(), c.code) << both;
        EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << both;
        EXPECT_FALSE(err.contains(QLatin1String("runtime error"))) << both;

        const QString question = setup + QLatin1String(" has been changed on disk since it was opened. Overwrite it?");
        if (!c.end) {
            EXPECT_EQ(out.contains(QLatin1String("asked: ") + question), c.asked) << both;
            EXPECT_EQ(out.count(QLatin1String("asked: ")), c.asked ? 1 : 0) << both;
            EXPECT_TRUE(out.contains(QLatin1String("saved: ") + QLatin1String(c.ours_saved ? "1" : "0"))) << both;
        }
        EXPECT_EQ(err.contains(setup + QLatin1String(" was not saved: it has been changed on disk since it was opened")),
                  c.end && !c.ours_saved)
            << both;
        const QString saved = read_all(setup);
        EXPECT_EQ(saved.contains(QLatin1String("<level index=\"0\" basic=\"0\">")), c.ours_saved) << both;
        EXPECT_EQ(saved.contains(QLatin1String("FROM_OTHER")), c.theirs_kept) << both;
        if (QByteArray(c.disk_case).startsWith("rewritten") && !c.ours_saved)
            EXPECT_EQ(saved, QString(example).replace(QLatin1String("lumi_1"), QLatin1String("lumi_9")));
        if (QByteArray(c.disk_case).startsWith("after the end") && !c.ours_saved)
            EXPECT_EQ(saved, QString(example).replace(QLatin1String("after the end"), QLatin1String("AFTER THE END")));
    }
}

namespace {

// A second brimlow on the setup: it adds the mnemonic table FROM_OTHER and saves.
void other_brimlow_saves(const QString& dir, const QString& setup)
{
    const QString script = QDir(dir).filePath(QStringLiteral("other.tcl"));
    ASSERT_TRUE(write_bytes(script, "source {" RURU_SOURCE_DIR "/tests/common/setup_copies.tcl}\n"
                                    "ruru_on_mnemonic_dialog -action {add table} -table_name FROM_OTHER -table_width 8\n"
                                    "save [brimlow::test::file]\n"
                                    "expect_no_failure {the other brimlow}\n"));
    QProcess other;
    start_brimlow(other, offscreen_environment(),
                  {setup, QStringLiteral("--design"), QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                   QStringLiteral("--settings-dir"), dir, QStringLiteral("--regtest"), QStringLiteral("--script"), script,
                   QStringLiteral("--exit-after-script")});
    const BRIMLOW_RUN run = end_of_run(other, QDeadlineTimer(180000));
    ASSERT_TRUE(run.finished) << run.both;
    ASSERT_EQ(run.code, 0) << run.both;
    ASSERT_TRUE(read_bytes(setup).contains("FROM_OTHER")) << run.both;
}

struct HELD_CASE {
    const char* name;
    const char* change;   // what changes the file while the save holds
    const char* answers;  // to the question about the change on disk
};

constexpr HELD_CASE HELD_CASES[] = {
    {"another program appended to it, No", "append", "7"},
    {"another program renamed a changed copy over it, No", "rename", "7"},
    {"another brimlow saved it, No", "other", "7"},
    {"another brimlow saved it, Yes", "other", "6"},
};

}  // namespace

// A save held once its check is made, while another program or another brimlow changes the
// file: the commit asks as the check would have, No keeps the other's bytes and leaves no
// temporary file beside the setup, Yes writes the window's.
TEST(ChangedOnDisk, AChangeMadeWhileASaveWritesIsAskedAboutBeforeItIsReplaced)
{
    for (const HELD_CASE& c : HELD_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString setup = dir.filePath(QStringLiteral("setup.lmx"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"), setup));
        QProcessEnvironment env = offscreen_environment();
        env.insert(QStringLiteral("DISK_CASE"), QStringLiteral("none"));
        env.insert(QStringLiteral("DISK_ANSWERS"), QString::fromLatin1(c.answers));
        env.insert(QStringLiteral("DISK_SCRATCH"), dir.path());
        env.insert(QStringLiteral("DISK_DESIGN"), QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"));
        env.insert(QStringLiteral("DISK_HOLD"), QStringLiteral("1"));
        QProcess process;
        start_brimlow(process, env,
                      {setup, QStringLiteral("--design"), QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                       QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--regtest"), QStringLiteral("--script"),
                       QStringLiteral(RURU_SOURCE_DIR "/tests/frame/changed_on_disk.tcl"),
                       QStringLiteral("--exit-after-script")});
        const QDeadlineTimer deadline(300000);
        QByteArray out;
        ASSERT_TRUE(wait_for_line(process, out, "holding the save of " + setup.toLocal8Bit(), deadline))
            << out.toStdString() << process.readAllStandardError().toStdString();
        const QByteArray change = c.change;
        if (change == "append") {
            QFile file(setup);
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_GT(file.write("<!-- FROM_OTHER -->\n"), 0);
        } else if (change == "rename") {
            const QString copy = dir.filePath(QStringLiteral("copy.lmx"));
            ASSERT_TRUE(write_bytes(copy, read_bytes(setup).replace("lumi_1", "lumi_9") + "<!-- FROM_OTHER -->\n"));
            ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(setup).constData()), 0);
        } else {
            other_brimlow_saves(dir.path(), setup);
        }
        const QByteArray theirs = read_bytes(setup);
        process.write("\n");
        const BRIMLOW_RUN run = end_of_run(process, deadline, out);
        ASSERT_TRUE(run.finished) << run.both;
        EXPECT_EQ(run.code, 0) << run.both;
        expect_no_sanitizer_report(run.err, run.both);

        const bool yes = QByteArray(c.answers) == "6";
        const QString question = setup + QLatin1String(" has been changed on disk since it was opened. Overwrite it?");
        EXPECT_EQ(run.out.count(QLatin1String("asked: ") + question), 1) << run.both;
        EXPECT_TRUE(run.out.contains(QLatin1String("saved: ") + QLatin1String(yes ? "1" : "0"))) << run.both;
        const QByteArray saved = read_bytes(setup);
        if (yes) {
            EXPECT_TRUE(saved.contains("<level index=\"0\" basic=\"0\">")) << run.both;
            EXPECT_FALSE(saved.contains("FROM_OTHER")) << run.both;
        } else {
            EXPECT_EQ(saved, theirs) << run.both;
        }
        // Nothing of the held save is left beside the setup.
        QStringList left = QDir(dir.path()).entryList({QStringLiteral("setup.lmx*")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList{QStringLiteral("setup.lmx")}) << run.both;
    }
}

// Two brimlow saving one large setup: one saves again and again (No to every question about a
// change on disk), the other saves once while it does (Yes). However their saves fall, the once
// saved change is in the file at the end and the first was asked about it: no change is lost
// without the question.
TEST(ChangedOnDisk, TwoBrimlowSavingOneSetupLoseNoChangeUnasked)
{
    QTemporaryDir dir;
    const QString setup = dir.filePath(QStringLiteral("setup.lmx"));
    // The example with many mnemonic tables: a save long enough for the other's to fall within it.
    QByteArray tables;
    for (int t = 0; t < 100; ++t) {
        tables += "   <table name=\"big_" + QByteArray::number(t) + "\" width=\"16\">\n";
        for (int e = 0; e < 1000; ++e)
            tables += "    <entry symbol=\"S_" + QByteArray::number(e) + "\" pattern=\""
                      + QByteArray::number(e, 2).rightJustified(16, '0') + "\"/>\n";
        tables += "   </table>\n";
    }
    QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_TRUE(example.contains("  </mnemonics>"));
    ASSERT_TRUE(write_bytes(setup, example.replace("  </mnemonics>", tables + "  </mnemonics>")));
    const QString stop = dir.filePath(QStringLiteral("stop"));
    const auto start = [&](QProcess& process, const char* role) {
        QProcessEnvironment env = offscreen_environment();
        env.insert(QStringLiteral("LOOP_ROLE"), QString::fromLatin1(role));
        env.insert(QStringLiteral("LOOP_STOP"), stop);
        start_brimlow(process, env,
                      {setup, QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--regtest"),
                       QStringLiteral("--script"), QStringLiteral(RURU_SOURCE_DIR "/tests/frame/saves_in_a_loop.tcl"),
                       QStringLiteral("--exit-after-script")});
    };
    const QDeadlineTimer deadline(600000);
    QProcess looping;
    start(looping, "loop");
    QByteArray out;
    ASSERT_TRUE(wait_for_line(looping, out, "save 1: saved 1", deadline)) << out.toStdString();
    QProcess once;
    start(once, "once");
    const BRIMLOW_RUN other = end_of_run(once, deadline);
    ASSERT_TRUE(other.finished) << other.both;
    EXPECT_EQ(other.code, 0) << other.both;
    EXPECT_TRUE(other.out.contains(QLatin1String("saved 1"))) << other.both;
    ASSERT_TRUE(write_bytes(stop, "stop"));
    const BRIMLOW_RUN run = end_of_run(looping, deadline, out);
    ASSERT_TRUE(run.finished) << run.both;
    EXPECT_EQ(run.code, 0) << run.both;
    expect_no_sanitizer_report(run.err, run.both);
    expect_no_sanitizer_report(other.err, other.both);

    EXPECT_TRUE(read_bytes(setup).contains("FROM_OTHER")) << "the other brimlow's change was lost\n" << run.both;
    const QStringList saves = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("save "));
    ASSERT_FALSE(saves.isEmpty()) << run.both;
    EXPECT_FALSE(saves.last().endsWith(QLatin1String(" asked 0"))) << run.both;
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("setup.lmx*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("setup.lmx")});
}
