// The programming file a setup names by a relative name ("demo.sif") is found in the working
// directory, else in the project's folder, by every part that reads it: brimlow started as the
// README starts it, from the checkout, and from another folder, on a copy of the example,
// attaches the file in the SIF Manager and programs the device from it (programming_file.tcl).

#include "example_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SetupProgrammingFileTest, TheSifManagerAttachesTheFileTheSetupNamesWhereverBrimlowStarts)
{
    struct START {
        const char* what;
        const char* folder;  // the working directory, in the test's folder
        bool relative;       // the setup and the design named relative to it, as the README does
    };
    const START starts[] = {
        {"from the checkout", "checkout", true},
        {"from another folder", "work", false},
    };
    for (const START& start : starts) {
        SCOPED_TRACE(start.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir root(dir.path());
        ASSERT_TRUE(copy_tree(QStringLiteral(RURU_SOURCE_DIR "/examples"), root.filePath(QStringLiteral("checkout/examples"))));
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(start.folder)));
        const QString project = root.filePath(QStringLiteral("checkout/examples"));
        const QString setup = start.relative ? QStringLiteral("examples/demo.lmx") : project + QStringLiteral("/demo.lmx");
        const QString design = start.relative ? QStringLiteral("examples/demo.bdsn") : project + QStringLiteral("/demo.bdsn");

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.filePath(QString::fromLatin1(start.folder)));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")),
                      {setup, QStringLiteral("--design"), design, QStringLiteral("--settings-dir"),
                       root.filePath(QStringLiteral("settings")), QStringLiteral("--regtest"), QStringLiteral("--script"),
                       QStringLiteral(RURU_SOURCE_DIR "/tests/frame/programming_file.tcl"),
                       QStringLiteral("--exit-after-script")});
        ASSERT_TRUE(process.waitForFinished(300000));
        const std::string output = QString::fromLocal8Bit(process.readAll()).toStdString();
        EXPECT_EQ(process.exitCode(), 0) << output;
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;

        // The setup still names the file as it did, and holds it attached with both instances.
        const QString text = read_all(project + QStringLiteral("/demo.lmx"));
        EXPECT_TRUE(text.contains(QLatin1String("sif_file=\"demo.sif\""))) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("<embedded_sif name=\"demo.sif\" id=\"18006E00,BFE1032F;18006E01,65223DC4\">")))
            << text.toStdString();
    }
}

}  // namespace
