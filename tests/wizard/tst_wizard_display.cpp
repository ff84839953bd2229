// brimlow's wizard mode on an X display, as desktop users run it, where the platform would take
// --name for itself: each run writes the logic under the name it was given, and a name used
// before asks before its file is replaced. Xvfb stands for the display; without it the test is
// skipped.

#include "timers_due.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// An Xvfb server on a display it picks free itself.
class XVFB {
public:
    ~XVFB()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
            m_server.waitForFinished(10000);
        }
    }
    // The display (":N"), or empty when the server did not start.
    QString start(const QString& program)
    {
        // -displayfd writes the display's number once the server takes connections; -noreset
        // keeps it from resetting (and dropping a client still connecting) when the last leaves.
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray line;
        while (!line.contains('\n') && m_server.waitForReadyRead(SAFETY_TIMEOUT_MS))
            line += m_server.readAllStandardOutput();
        bool ok = false;
        const int number = line.trimmed().toInt(&ok);
        return ok ? QStringLiteral(":%1").arg(number) : QString();
    }
    QString errors() { return QString::fromLocal8Bit(m_server.readAllStandardError()); }

private:
    QProcess m_server;
};

struct RUN {
    int code = -1;
    std::string output;
};

class WizardDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(m_dir.isValid());
        m_display = m_xvfb.start(xvfb);
        ASSERT_FALSE(m_display.isEmpty()) << m_xvfb.errors().toStdString();
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("hdl"));
    }

    // brimlow --wizard on the display, OK pressed by the script; answers for its questions.
    RUN wizard(const QString& name, const QString& answers = QString())
    {
        QStringList args = {QStringLiteral("--regtest")};
        if (!answers.isEmpty())
            args << QStringLiteral("--answers") << answers;
        args << QStringLiteral("--script") << QStringLiteral(RURU_WIZARD_TEST_DIR "/wizard_ok.tcl")
             << QStringLiteral("--exit-after-script") << QStringLiteral("--wizard") << m_folder
             << QStringLiteral("--name") << name << QStringLiteral("--levels") << QStringLiteral("1")
             << QStringLiteral("--node") << QStringLiteral("a") << QStringLiteral("--node") << QStringLiteral("b")
             << QStringLiteral("--condition") << QStringLiteral("1=and('a','b')");
        QProcess brimlow;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        brimlow.setProcessEnvironment(env);
        brimlow.setProcessChannelMode(QProcess::MergedChannels);
        brimlow.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")), args);
        RUN run;
        if (!brimlow.waitForFinished(300000))
            return run;
        run.code = brimlow.exitStatus() == QProcess::NormalExit ? brimlow.exitCode() : -1;
        run.output = QString::fromLocal8Bit(brimlow.readAll()).toStdString();
        return run;
    }
    QString file(const char* name) const { return QDir(m_folder).filePath(QString::fromLatin1(name)); }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    XVFB m_xvfb;
    QString m_display;
    QString m_folder;
};

TEST_F(WizardDisplayTest, EachNameWritesItsOwnFileAndANameUsedBeforeAsks)
{
    RUN run = wizard(QStringLiteral("first"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(QFileInfo(file("first_level_1.v")).isFile()) << run.output;
    EXPECT_FALSE(QFileInfo::exists(file("top_level_1.v")));
    const QByteArray first = bytes(file("first_level_1.v"));
    EXPECT_TRUE(first.contains("first_level_1")) << first.toStdString();

    run = wizard(QStringLiteral("second"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(QFileInfo(file("second_level_1.v")).isFile()) << run.output;
    EXPECT_EQ(bytes(file("first_level_1.v")), first);

    // The name again, the file changed by hand since: No keeps it, Yes replaces it. The
    // question names the file either way.
    QFile mine(file("first_level_1.v"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("// mine\n");
    mine.close();
    const std::string question = "QHOST_WIZARD_REPLACE: File \"" + QFileInfo(mine).absoluteFilePath().toStdString()
                                 + "\" already exists. Do you want to replace it?";
    run = wizard(QStringLiteral("first"), QStringLiteral("7"));
    // OK did not write: the run does not end with 0.
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find(question), std::string::npos) << run.output;
    EXPECT_EQ(bytes(file("first_level_1.v")), "// mine\n");
    run = wizard(QStringLiteral("first"), QStringLiteral("6"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find(question), std::string::npos) << run.output;
    EXPECT_EQ(bytes(file("first_level_1.v")), first);
}

}  // namespace
