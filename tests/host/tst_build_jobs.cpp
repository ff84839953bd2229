// The build's parallel jobs, as the README says to set them on a shared machine: RURU_JOBS
// (every core when unset or empty) for each script that builds, and for the tests scripts/test runs.
// The scripts run from a copy of scripts/ in a scratch checkout, where nothing is installed
// (an empty scripts/setup) and stand-ins for cmake, ctest and clang++ write down how they were
// called.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool write_script(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    // The file must be closed by now: Linux refuses to execute a file that is still open for
    // writing. The owner's execute bit lets it be started by name.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class BuildJobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QDir root(m_dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("checkout/scripts")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("tools")));
        // QFile::copy carries the permissions over too, so the copies can be started directly, as
        // the originals can.
        for (const char* name : {"build", "test", "bench", "fuzz"}) {
            const QString from = QStringLiteral(RURU_SOURCE_DIR "/scripts/") + QLatin1String(name);
            const QString to = root.filePath(QStringLiteral("checkout/scripts/")) + QLatin1String(name);
            ASSERT_TRUE(QFile::copy(from, to)) << name;
        }
        ASSERT_TRUE(write_script(root.filePath(QStringLiteral("checkout/scripts/setup")), "#!/bin/sh\nexit 0\n"));
        // Each stand-in writes its name and arguments, one call a line; a configure makes its
        // build folder.
        const QByteArray record = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"$CALLS\"\n"
                                  "prev=\nfor a in \"$@\"; do [ \"$prev\" = -B ] && mkdir -p \"$a\"; prev=$a; done\n"
                                  "exit 0\n";
        // For a call such as "cmake -S . -B out", prev holds -B when the loop reaches out, so that
        // folder is made. The final exit 0 makes the call look successful, and the script goes on
        // to its next step.
        for (const char* tool : {"cmake", "ctest", "clang++"})
            ASSERT_TRUE(write_script(root.filePath(QStringLiteral("tools/")) + QLatin1String(tool), record));
    }

    // Runs scripts/NAME with the arguments; the calls the stand-ins saw.
    QStringList run(const char* name, const QStringList& args, const QString& jobs, int* code)
    {
        const QDir root(m_dir.path());
        const QString calls = root.filePath(QStringLiteral("calls.txt"));
        QFile::remove(calls);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("tools")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("CALLS"), calls);
        // A value inherited from the shell that runs the tests would hide the unset case. A null
        // jobs leaves the variable unset, while an empty one that is not null sets it to nothing.
        env.remove(QStringLiteral("RURU_JOBS"));
        if (!jobs.isNull())
            env.insert(QStringLiteral("RURU_JOBS"), jobs);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // When the script cannot start or runs past 60 s, *code becomes -1, which no script's exit
        // status (0 to 255) can equal.
        process.start(root.filePath(QStringLiteral("checkout/scripts/")) + QLatin1String(name), args);
        *code = process.waitForFinished(60000) ? process.exitCode() : -1;
        m_output = QString::fromLocal8Bit(process.readAll());
        QFile file(calls);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QString m_output;
};

// The calls of one tool, by the first word.
QStringList calls_of(const QStringList& calls, const QString& tool)
{
    QStringList found;
    for (const QString& call : calls)
        if (call.section(QLatin1Char(' '), 0, 0) == tool)
            found << call;
    return found;
}

}  // namespace

TEST_F(BuildJobsTest, EachScriptBuildsWithTheJobsRuruJobsSaysOrEveryCore)
{
    // nproc counts the cores open to this process, a limit the scripts inherit. With 8 of them,
    // unset and empty must both give -j8, and 3 must give -j3.
    QProcess nproc;
    nproc.start(QStringLiteral("nproc"), QStringList());
    ASSERT_TRUE(nproc.waitForFinished(60000));
    const QString cores = QString::fromLatin1(nproc.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(cores.isEmpty());
    struct SCRIPT {
        const char* name;
        QStringList args;
        const char* tool;  // the tool whose call gives the jobs, beside the build's
    };
    const SCRIPT scripts[] = {
        {"build", {QStringLiteral("debug"), QStringLiteral("brimlow")}, nullptr},
        {"build", {QStringLiteral("asan")}, nullptr},
        {"test", {}, "ctest"},
        {"bench", {}, nullptr},
        {"fuzz", {QStringLiteral("1"), QStringLiteral("fuzz_lmx")}, nullptr},
    };
    for (const SCRIPT& script : scripts) {
        // QString() is null and fromLatin1("") is empty but not null. run() tells them apart,
        // while isEmpty() below is true for both.
        for (const QString& jobs : {QString(), QString::fromLatin1(""), QStringLiteral("3")}) {
            SCOPED_TRACE(std::string(script.name) + " with RURU_JOBS " + (jobs.isNull() ? "unset" : jobs.toStdString()));
            int code = 0;
            const QStringList calls = run(script.name, script.args, jobs, &code);
            const QString wanted = QStringLiteral("-j") + (jobs.isEmpty() ? cores : jobs);
            QStringList builds;
            for (const QString& call : calls_of(calls, QStringLiteral("cmake")))
                if (call.contains(QLatin1String(" --build ")))
                    builds << call;
            // The test stops here on any other count, because builds[0] is read next.
            ASSERT_EQ(builds.size(), 1) << calls.join(QLatin1Char('\n')).toStdString() << m_output.toStdString();
            // What follows " -- " goes to the build tool itself. Matching at the end of the line
            // also keeps -j30 from passing for -j3.
            EXPECT_TRUE(builds[0].endsWith(QLatin1String(" -- ") + wanted)) << builds[0].toStdString();
            if (script.tool != nullptr) {
                const QStringList runs = calls_of(calls, QLatin1String(script.tool));
                ASSERT_EQ(runs.size(), 1) << calls.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(runs[0].contains(QLatin1Char(' ') + wanted)) << runs[0].toStdString();
            }
        }
    }
}

TEST_F(BuildJobsTest, JobsThatAreNoPositiveNumberAreRefused)
{
    for (const QString& jobs : {QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("-2"), QStringLiteral("3 4")}) {
        SCOPED_TRACE("RURU_JOBS \"" + jobs.toStdString() + "\"");
        int code = 0;
        const QStringList calls = run("build", {QStringLiteral("debug")}, jobs, &code);
        EXPECT_EQ(code, 2) << m_output.toStdString();
        EXPECT_TRUE(m_output.contains(QLatin1String("RURU_JOBS"))) << m_output.toStdString();
        // Not even a configure call may be logged: the value has to be refused before cmake is
        // first run.
        EXPECT_TRUE(calls_of(calls, QStringLiteral("cmake")).isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    }
}
