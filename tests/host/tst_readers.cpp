// The program's readers of files that another program may replace meanwhile: each opens through
// the checked open, so that a FIFO put in a file's place is refused at once (named, where the
// user has to know) instead of holding up the reader for ever; and a file is read to its end,
// also one under /proc whose size reads 0.

#include "acf_assignment.h"
#include "atcl_glue.h"
#include "cfgq_registry.h"
#include "fifo_watchdog.h"
#include "fio_file.h"
#include "host_fixture.h"
#include "pgmio_sif.h"
#include "qui_frame.h"

#include "../../host/design/design_state.h"
#include "../../host/ui/dbgq_chain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

class ReadersTest : public HostFixture {
protected:
    void TearDown() override
    {
        host_test::unload_design();
        host_test::set_settings_dir(m_settings_dir);
        HostFixture::TearDown();
    }
    QTemporaryDir m_dir;
    const std::string m_settings_dir = cfgq_settings_dir().toStdString();
};

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray demo_design()
{
    QFile file(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string last_message()
{
    return host_test::messages().empty() ? std::string() : host_test::messages().back().text;
}

// A file of the size given that takes no disk space.
bool write_sparse(const QString& path, long long size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// The file's times set an hour back: as a file that was last changed well before it is read.
bool age(const QString& path)
{
    const struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// Counts into count each open of path through the checked open, from now until the test's reset.
void count_opens(const QString& path, const std::shared_ptr<int>& count)
{
    host_test::before_read_open(
        [path, count] {
            ++*count;
            count_opens(path, count);
        },
        path.toStdString());
}

// Each reader on its own (setups, keypoint files and Attach SIF File have theirs beside their
// readers): its file is made a FIFO after the path was checked and before the open. The swap
// happens only in the checked open, so a reader that opened the path some other way fails here
// too; one that waited for a writer is let go by the watchdog and fails.
TEST_F(ReadersTest, EachReaderRefusesAFileMadeAFifoBetweenItsCheckAndItsOpen)
{
    Tcl_Interp* interp = Tcl_CreateInterp();
    struct READER {
        const char* what;
        const char* file;
        QByteArray bytes;
        // Reads the file as the program does; the reader's refusal, in its own words.
        std::function<std::string(const std::string& path)> read;
        std::string refusal;  // %1 for the path
    };
    const READER readers[] = {
        {"the design", "demo.bdsn", demo_design(),
         [](const std::string& path) {
             return host_test::load_design_file(path) ? std::string("loaded") : host_test::design_error();
         },
         "cannot read %1: it is not a regular file"},
        {"the project's assignments", "assignments.ini", "[assignments]\n283=other\n",
         [this](const std::string&) {
             const QString design = m_dir.filePath(QStringLiteral("demo.bdsn"));
             EXPECT_TRUE(write_file(design, demo_design()));
             EXPECT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
             return last_message();
         },
         "Cannot read the project assignments from \"%1\": it is not a regular file"},
        {"the preferences", "brimlow.ini", "[ruru]\nruru_show_time_bars=false\n",
         [this](const std::string&) {
             host_test::set_settings_dir(m_dir.path().toStdString());
             QVariant value;
             EXPECT_FALSE(CFGQ_REGISTRY_KEY(32).get_value(CFGQ_RURU_SHOW_TIME_BARS_STR, value));
             return last_message();
         },
         "Cannot read the settings file \"%1\": it is not a regular file; the defaults are used"},
        {"the switches", "brimlow.ini", "[switches]\nsed_show_equation=true\n",
         [this](const std::string&) {
             host_test::set_settings_dir(m_dir.path().toStdString());
             EXPECT_FALSE(cfg_is_on("sed_show_equation", false));
             return last_message();
         },
         "Cannot read the settings file \"%1\": it is not a regular file; the defaults are used"},
        {"the programming file a device is programmed with", "device.sif", "brimlow-sif 1\n",
         [](const std::string& path) {
             std::string reason;
             EXPECT_FALSE(dbgq_program_device("SimCable [SIM-1]", "dev1: SIMDEV", path, &reason));
             return reason;
         },
         "it is not a regular file"},
        {"the programming file's debug data", "debug.sif", "brimlow-sif 1\n",
         [](const std::string& path) {
             int count = 0;
             std::string text;
             return pgmio_export_dbg_data(FIO_PATH(path), &count, &text) ? std::string("read") : std::string("refused");
         },
         "refused"},
        {"a file in a text window", "top.v", "module top;\nendmodule\n",
         [](const std::string& path) {
             std::string reason;
             EXPECT_FALSE(qui_open_text_window(QString::fromStdString(path), 2, false, &reason));
             return reason;
         },
         "it is not a regular file"},
        {"a Tcl script", "script.tcl", "set x 1\n",
         [interp](const std::string& path) {
             EXPECT_EQ(atcl_eval_file(interp, path.c_str()), TCL_ERROR);
             return std::string(Tcl_GetStringResult(interp));
         },
         "couldn't read file \"%1\": it is not a regular file"},
    };
    for (const READER& reader : readers) {
        SCOPED_TRACE(reader.what);
        const QString path = m_dir.filePath(QString::fromLatin1(reader.file));
        const QByteArray name = QFile::encodeName(path);
        ASSERT_TRUE(write_file(path, reader.bytes));
        bool swapped = false;
        host_test::before_read_open([&] { swapped = ::unlink(name.constData()) == 0 && ::mkfifo(name.constData(), 0600) == 0; },
                                    path.toStdString());
        std::string refusal;
        {
            FIFO_WATCHDOG watchdog(path);
            refusal = reader.read(path.toStdString());
            EXPECT_FALSE(watchdog.stop()) << "the reader waited for a writer";
        }
        EXPECT_TRUE(swapped) << "the reader did not open its file through the checked open";
        EXPECT_EQ(refusal, QString::fromStdString(reader.refusal).replace(QLatin1String("%1"), path).toStdString());
        ::unlink(name.constData());
        host_test::unload_design();
        host_test::reset();
    }
    Tcl_DeleteInterp(interp);
}

// Each reader that takes its file whole, given a file one byte over its bound (sparse, so it
// costs no disk): the file is refused, not read, with a message naming the file and the bound.
TEST_F(ReadersTest, EachReaderRefusesAFileOverItsBoundNamingTheFileAndTheBound)
{
    Tcl_Interp* interp = Tcl_CreateInterp();
    struct READER {
        const char* what;
        const char* file;
        long long bound;
        std::function<std::string(const std::string& path)> read;
        std::string refusal;  // %1 for the path
    };
    const READER readers[] = {
        {"the design", "demo.bdsn", host_design::MAX_FILE_BYTES,
         [](const std::string& path) {
             return host_test::load_design_file(path) ? std::string("loaded") : host_test::design_error();
         },
         "cannot read %1: it is larger than 64 MB"},
        {"the project's assignments", "assignments.ini", ACF_MAX_FILE_BYTES,
         [this](const std::string&) {
             const QString design = m_dir.filePath(QStringLiteral("demo.bdsn"));
             EXPECT_TRUE(write_file(design, demo_design()));
             EXPECT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
             return last_message();
         },
         "Cannot read the project assignments from \"%1\": it is larger than 4 MB"},
        {"the preferences", "brimlow.ini", CFGQ_MAX_FILE_BYTES,
         [this](const std::string&) {
             host_test::set_settings_dir(m_dir.path().toStdString());
             QVariant value;
             EXPECT_FALSE(CFGQ_REGISTRY_KEY(32).get_value(CFGQ_RURU_SHOW_TIME_BARS_STR, value));
             return last_message();
         },
         "Cannot read the settings file \"%1\": it is larger than 1 MB; the defaults are used"},
        {"the switches", "brimlow.ini", CFGQ_MAX_FILE_BYTES,
         [this](const std::string&) {
             host_test::set_settings_dir(m_dir.path().toStdString());
             EXPECT_TRUE(cfg_is_on("sed_show_equation", true));
             return last_message();
         },
         "Cannot read the settings file \"%1\": it is larger than 1 MB; the defaults are used"},
        {"a Tcl script", "script.tcl", ATCL_MAX_SCRIPT_BYTES,
         [interp](const std::string& path) {
             EXPECT_EQ(atcl_eval_file(interp, path.c_str()), TCL_ERROR);
             return std::string(Tcl_GetStringResult(interp));
         },
         "couldn't read file \"%1\": it is larger than 16 MB"},
        {"a file in a text window", "top.v", QUI_MAX_TEXT_WINDOW_BYTES,
         [](const std::string& path) {
             std::string reason;
             EXPECT_FALSE(qui_open_text_window(QString::fromStdString(path), 2, false, &reason));
             return reason;
         },
         "it is larger than 64 MB"},
    };
    for (const READER& reader : readers) {
        SCOPED_TRACE(reader.what);
        const QString path = m_dir.filePath(QString::fromLatin1(reader.file));
        ASSERT_TRUE(write_sparse(path, reader.bound + 1));
        auto opens = std::make_shared<int>(0);
        count_opens(path, opens);
        // What a reader that read the file says of it can be as large as the file: its start tells.
        EXPECT_EQ(reader.read(path.toStdString()).substr(0, 400),
                  QString::fromStdString(reader.refusal).replace(QLatin1String("%1"), path).toStdString());
        EXPECT_EQ(*opens, 0) << "the file was opened";
        QFile::remove(path);
        host_test::unload_design();
        host_test::reset();
    }
    Tcl_DeleteInterp(interp);
}

// The preferences are looked up all the time, each from the file: an unchanged file is read
// once, a change (the user's own, or another program's that keeps the file's size and times)
// is seen at the next look-up.
TEST_F(ReadersTest, ThePreferencesAreReadOncePerChangeOfTheFile)
{
    host_test::set_settings_dir(m_dir.path().toStdString());
    const QString path = m_dir.filePath(QStringLiteral("brimlow.ini"));
    auto name_width = [] {
        QVariant value;
        EXPECT_TRUE(CFGQ_REGISTRY_KEY(32).get_value(CFGQ_RURU_NAME_WIDTH_STR, value));
        return value.toInt();
    };
    auto look_up_often = [&](int expected) {
        auto opens = std::make_shared<int>(0);
        count_opens(path, opens);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(name_width(), expected);
            EXPECT_TRUE(cfg_is_on("sed_show_equation", false));
        }
        host_test::reset();
        return *opens;
    };
    ASSERT_TRUE(write_file(path, "[ruru]\nruru_name_width=1234\n[switches]\nsed_show_equation=true\n"));
    ASSERT_TRUE(age(path));
    EXPECT_EQ(look_up_often(1234), 1);
    // The user's change, through the preferences' own writer.
    ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_NAME_WIDTH_STR, 2345));
    EXPECT_EQ(name_width(), 2345);
    ASSERT_TRUE(age(path));
    EXPECT_EQ(look_up_often(2345), 1);
    // Another program's, in place, of the same size and with the same times.
    ASSERT_TRUE(write_file(path, "[ruru]\nruru_name_width=3456\n[switches]\nsed_show_equation=true\n"));
    ASSERT_TRUE(age(path));
    EXPECT_EQ(look_up_often(3456), 1);
    EXPECT_TRUE(host_test::messages().empty());
}

// The project's assignments read back as they were saved, values and arguments, over the
// design's own.
TEST_F(ReadersTest, TheProjectsSavedAssignmentsAreReadBack)
{
    const QString design = m_dir.filePath(QStringLiteral("demo.bdsn"));
    ASSERT_TRUE(write_file(design, demo_design()));
    ASSERT_TRUE(write_file(m_dir.filePath(QStringLiteral("assignments.ini")),
                           "[assignments]\n283=Other\n1181=On\n1181_arg2=two\n"));
    ASSERT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    ASSERT_NE(acf, nullptr);
    ASSERT_NE(acf->get_global_assignment(283), nullptr);
    EXPECT_STREQ(acf->get_global_assignment(283)->get_value(), "Other");
    ACF_ASSIGNMENT* with_argument = acf->get_global_assignment(1181);
    ASSERT_NE(with_argument, nullptr);
    EXPECT_STREQ(with_argument->get_value(), "On");
    EXPECT_FALSE(with_argument->does_argument_exist(1));
    ASSERT_TRUE(with_argument->does_argument_exist(2));
    EXPECT_STREQ(with_argument->get_argument_value(2), "two");
    EXPECT_TRUE(host_test::messages().empty());
}

// A file whose size reads 0 but that holds text (under /proc) is read to its end, within the
// bound; only an empty file reads as empty.
TEST_F(ReadersTest, AFileUnderProcIsReadToItsEndWithinTheBound)
{
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(write_file(empty, {}));
    struct CASE {
        QString path;
        long long bound;
        FIO_READ_REFUSAL refusal;
        const char* holds;  // null: nothing
    };
    const CASE cases[] = {
        {QStringLiteral("/proc/self/status"), -1, FIO_READ_REFUSAL::NONE, "\nPid:\t"},
        {QStringLiteral("/proc/self/status"), 1 << 20, FIO_READ_REFUSAL::NONE, "\nPid:\t"},
        {QStringLiteral("/proc/self/status"), 16, FIO_READ_REFUSAL::TOO_LARGE, nullptr},
        {empty, -1, FIO_READ_REFUSAL::NONE, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " within " + std::to_string(c.bound));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0);
        ASSERT_EQ(st.st_size, 0);
        QByteArray bytes("left over");
        std::string error;
        EXPECT_EQ(int(fio_read_regular_file(c.path, &bytes, c.bound, &error)), int(c.refusal)) << error;
        if (c.holds != nullptr)
            EXPECT_TRUE(bytes.contains(c.holds)) << bytes.toStdString();
        else
            EXPECT_TRUE(bytes.isEmpty());
    }
}

// brimlow as the user starts it, with a file it reads at the start made a FIFO, or one byte
// over its reader's bound: the run ends on its own (the script quits) and says what it could
// not read; a setup under /proc is read and judged by what it holds.
TEST_F(ReadersTest, BrimlowStartsWhateverItsFilesAreAndNamesTheOnesItCannotRead)
{
    const QString brimlow = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    const QString settings = m_dir.filePath(QStringLiteral("settings"));
    const QString project = m_dir.filePath(QStringLiteral("project"));
    const QString empty = m_dir.filePath(QStringLiteral("empty.lmx"));
    const QString large_design = m_dir.filePath(QStringLiteral("large.bdsn"));
    const QString large_script = m_dir.filePath(QStringLiteral("large.tcl"));
    ASSERT_TRUE(QDir().mkpath(settings) && QDir().mkpath(project));
    ASSERT_TRUE(write_file(project + QStringLiteral("/demo.bdsn"), demo_design()));
    ASSERT_TRUE(write_file(empty, {}));
    const QString script = m_dir.filePath(QStringLiteral("script.tcl"));
    ASSERT_TRUE(write_file(script, "foreach m [brimlow::test::messages] { puts \"message: [lindex $m 2]\" }\n"
                                   "puts started\n"
                                   "brimlow::test::quit 0\n"));
    struct RUN {
        const char* what;
        QString fifo;  // made a FIFO before the run; empty for none
        QStringList args;
        int code;
        QString says;
        QString never;
        QString large = {};  // made a sparse file of large_size before the run
        long long large_size = 0;
        QString script_over = {};  // the script the run is given in place of the one above
    };
    const RUN runs[] = {
        {"the design a FIFO", fifo, {QStringLiteral("--design"), fifo}, 1,
         QStringLiteral("brimlow: cannot read %1: it is not a regular file").arg(fifo), {}},
        {"the preferences a FIFO", settings + QStringLiteral("/brimlow.ini"), {}, 0,
         QStringLiteral("message: Cannot read the settings file \"%1/brimlow.ini\": it is not a regular file; "
                        "the defaults are used")
             .arg(settings),
         {}},
        {"the project's assignments a FIFO", project + QStringLiteral("/assignments.ini"),
         {QStringLiteral("--design"), project + QStringLiteral("/demo.bdsn")}, 0,
         QStringLiteral("message: Cannot read the project assignments from \"%1/assignments.ini\": it is not a "
                        "regular file")
             .arg(project),
         {}},
        // Read to its end and judged by what it holds: no setup, so the run ends naming it.
        {"a setup under /proc", {}, {QStringLiteral("/proc/self/status")}, 1,
         QStringLiteral("brimlow: cannot open the setup /proc/self/status: Cannot open Lumiscope File "
                        "\"/proc/self/status\": "),
         QStringLiteral("empty")},
        {"an empty setup", {}, {empty}, 1,
         QStringLiteral("brimlow: cannot open the setup %1: Cannot open Lumiscope File \"%1\": the file is empty")
             .arg(empty),
         {}},
        {"the design over its bound", {}, {QStringLiteral("--design"), large_design}, 1,
         QStringLiteral("brimlow: cannot read %1: it is larger than 64 MB").arg(large_design), {}, large_design,
         host_design::MAX_FILE_BYTES + 1},
        {"the preferences over their bound", {}, {}, 0,
         QStringLiteral("message: Cannot read the settings file \"%1/brimlow.ini\": it is larger than 1 MB; "
                        "the defaults are used")
             .arg(settings),
         {}, settings + QStringLiteral("/brimlow.ini"), CFGQ_MAX_FILE_BYTES + 1},
        {"the project's assignments over their bound", {},
         {QStringLiteral("--design"), project + QStringLiteral("/demo.bdsn")}, 0,
         QStringLiteral("message: Cannot read the project assignments from \"%1/assignments.ini\": it is larger "
                        "than 4 MB")
             .arg(project),
         {}, project + QStringLiteral("/assignments.ini"), ACF_MAX_FILE_BYTES + 1},
        {"the script over its bound", {}, {}, 1,
         QStringLiteral("brimlow: couldn't read file \"%1\": it is larger than 16 MB").arg(large_script), {},
         large_script, ATCL_MAX_SCRIPT_BYTES + 1, large_script},
    };
    for (const RUN& run : runs) {
        SCOPED_TRACE(run.what);
        if (!run.fifo.isEmpty())
            ASSERT_EQ(::mkfifo(QFile::encodeName(run.fifo).constData(), 0600), 0);
        if (!run.large.isEmpty())
            ASSERT_TRUE(write_sparse(run.large, run.large_size));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(brimlow, QStringList{QStringLiteral("--regtest"), QStringLiteral("--settings-dir"), settings}
                                   + run.args
                                   + QStringList{QStringLiteral("--script"),
                                                 run.script_over.isEmpty() ? script : run.script_over,
                                                 QStringLiteral("--exit-after-script")});
        bool waited = false;
        {
            FIFO_WATCHDOG watchdog(run.fifo.isEmpty() ? m_dir.filePath(QStringLiteral("none")) : run.fifo);
            EXPECT_TRUE(process.waitForFinished(180000));
            waited = watchdog.stop();
        }
        if (process.state() != QProcess::NotRunning)
            process.kill();
        const QString output = QString::fromLocal8Bit(process.readAll());
        EXPECT_FALSE(waited) << "brimlow waited for a writer\n" << output.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), run.code) << output.toStdString();
        EXPECT_TRUE(output.contains(run.says)) << output.toStdString();
        if (run.code == 0)
            EXPECT_TRUE(output.contains(QLatin1String("\nstarted\n"))) << output.toStdString();
        if (!run.never.isEmpty()) {
            const qsizetype at = output.indexOf(run.says);
            const QString said = at < 0 ? QString() : output.mid(at, output.indexOf(QLatin1Char('\n'), at) - at);
            EXPECT_FALSE(said.contains(run.never)) << said.toStdString();
        }
        EXPECT_FALSE(output.contains(QLatin1String("Sanitizer"))) << output.toStdString();
        if (!run.fifo.isEmpty())
            QFile::remove(run.fifo);
        if (!run.large.isEmpty())
            QFile::remove(run.large);
    }
}

}  // namespace
