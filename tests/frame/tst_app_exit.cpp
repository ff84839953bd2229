// The brimlow application run to its end by a script, as a separate process: it ends with the
// code the script asked for, and no run leaves a sanitizer report, offscreen or under X.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

struct RUN_RESULT {
    bool finished = false;
    int code = -1;
    QString output;
};

// Runs brimlow on a new setup with the script text and --exit-after-script; under X through
// xvfb-run. `in_child` runs in the new process before brimlow starts (a limit of its own).
RUN_RESULT run_brimlow(const QString& script, bool under_x, const std::function<void()>& in_child = {})
{
    QTemporaryDir dir;
    const QString script_file = dir.filePath(QStringLiteral("script.tcl"));
    QFile file(script_file);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();

    const QString brimlow = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
    QStringList args{QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--script"), script_file,
                     QStringLiteral("--exit-after-script")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess process;
    if (under_x) {
        args.prepend(brimlow);
        args.prepend(QStringLiteral("-a"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProgram(QStringLiteral("xvfb-run"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProgram(brimlow);
    }
    process.setArguments(args);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (in_child)
        process.setChildProcessModifier(in_child);
    process.start();
    RUN_RESULT result;
    result.finished = process.waitForFinished(180000);
    if (!result.finished)
        process.kill();
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

void expect_clean(const RUN_RESULT& run)
{
    EXPECT_FALSE(run.output.contains(QLatin1String("Sanitizer"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String("runtime error"))) << run.output.toStdString();
}

struct EXIT_CASE {
    const char* script;
    int code;
};
constexpr EXIT_CASE EXIT_CASES[] = {
    {"brimlow::test::quit 3", 3},
    {"exit 3", 3},
    {"error \"this script fails on purpose\"", 1},
    {"puts done", 0},
    {"brimlow::test::quit", 0},
    {"exit", 0},
    // The last quit wins; a quit does not stop the script, an exit does.
    {"brimlow::test::quit 4\nbrimlow::test::quit 6\nputs after", 6},
    {"proc leave {} { exit 5 }\nleave\nerror \"not reached\"", 5},
    {"brimlow::test::quit 3\nerror \"fails after the quit\"", 1},
};

}  // namespace

TEST(AppExit, ScriptEndsTheRunWithItsCodeAndNoSanitizerReport)
{
    for (const EXIT_CASE& c : EXIT_CASES) {
        SCOPED_TRACE(c.script);
        const RUN_RESULT run = run_brimlow(QString::fromUtf8(c.script), false);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        expect_clean(run);
    }
}

TEST(AppExit, RunsUnderXEndWithTheirCodeAndNoSanitizerReport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    constexpr EXIT_CASE X_CASES[] = {
        {"brimlow::test::quit 3", 3},
        {"exit 3", 3},
        {"puts done", 0},
    };
    for (const EXIT_CASE& c : X_CASES) {
        SCOPED_TRACE(c.script);
        const RUN_RESULT run = run_brimlow(QString::fromUtf8(c.script), true);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        expect_clean(run);
    }
}

// brimlow::test::grab saves a PNG of the window as it looks, offscreen too; a file it cannot
// write answers 0.
TEST(AppExit, GrabSavesAPictureOfTheWindow)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("window.png"));
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {![brimlow::test::grab {%1}]} { error \"not saved\" }\n"
                                          "if {[brimlow::test::grab {%2}]} { error \"saved where it cannot\" }\n")
                               .arg(png, dir.filePath(QStringLiteral("no/such/folder/window.png")));
    const RUN_RESULT run = run_brimlow(script, false);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
    QImage image;
    ASSERT_TRUE(image.load(png, "PNG"));
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 300);
    // The window, not an empty picture: its menu bar and panes give many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

// A grab onto a full disk answers 0 and leaves the old picture as it was, with no temporary
// file beside it. The disk fills within the write: brimlow runs under a file size limit far
// below the picture's size (the write that crosses it takes part of its bytes, the next fails).
TEST(AppExit, AGrabOntoAFullDiskKeepsTheOldPicture)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("window.png"));
    QImage old_picture(8, 8, QImage::Format_RGB32);
    old_picture.fill(Qt::darkGreen);
    ASSERT_TRUE(old_picture.save(png, "PNG"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old_bytes = file.readAll();
    file.close();
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {[brimlow::test::grab {%1}]} { error \"saved onto a full disk\" }\n")
                               .arg(png);
    const RUN_RESULT run = run_brimlow(script, false, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old_bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("window.png")});
}

// brimlow::test::click reaches what a user clicks by its text: a tab, an action, a button;
// it answers 0 when nothing shows the text.
TEST(AppExit, ClickFindsTabsActionsAndButtonsByTheirText)
{
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {![brimlow::test::click Data]} { error \"no Data tab\" }\n"
                                          "if {![brimlow::test::click {Scan Chain}]} { error \"no Scan Chain\" }\n"
                                          "if {[brimlow::test::click {No such thing}]} { error \"clicked nothing\" }\n");
    const RUN_RESULT run = run_brimlow(script, false);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
}

// brimlow::test::print prints as File > Print does after the printer dialog: to the PDF file
// and over the page range given; a range without its end or running backwards is an error.
TEST(AppExit, PrintWritesThePdfFileAsThePrinterDialogWouldHaveIt)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {![brimlow::test::print {%1}]} { error \"not printed\" }\n"
                                          "if {![catch {brimlow::test::print {%1} 2}]} { error \"half a range\" }\n"
                                          "if {![catch {brimlow::test::print {%1} 3 2}]} { error \"backwards\" }\n"
                                          "if {![brimlow::test::print {%1} 1 1]} { error \"no first page\" }\n")
                               .arg(pdf);
    const RUN_RESULT run = run_brimlow(script, false);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}
