// A setup saved under another name, or copied, then changed: Run asks to recompile, the
// compile writes the programming file beside the setup, Program Device loads that file and
// the next Run captures, round after round. brimlow runs renamed_setup.tcl on a copy of the
// example in a temporary folder, started from another folder, as a user has it.

#include "example_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RENAMED_CASE {
    const char* by;      // "save": Save As; "open": a copy made beside the example, opened
    const char* target;  // relative to the test's folder
    const char* stored;  // the programming file the saved setup names; "%1" for the folder
};

class RenamedSetupTest : public ::testing::TestWithParam<RENAMED_CASE> {};

TEST_P(RenamedSetupTest, ChangeRunYesProgramDeviceRunCaptures)
{
    const RENAMED_CASE& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(copy_tree(QStringLiteral(RURU_SOURCE_DIR "/examples"), root.filePath(QStringLiteral("project"))));
    ASSERT_TRUE(root.mkpath(QStringLiteral("mine")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("work")));
    const QString example = root.filePath(QStringLiteral("project/demo.lmx"));
    const QString target = root.filePath(QString::fromLatin1(c.target));
    if (QLatin1String(c.by) == QLatin1String("open"))
        ASSERT_TRUE(QFile::copy(example, target));
    const QByteArray shipped_sif = read_all(root.filePath(QStringLiteral("project/demo.sif"))).toUtf8();

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RURU_RENAMED_SETUP"), target);
    env.insert(QStringLiteral("RURU_RENAMED_BY"), QString::fromLatin1(c.by));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")),
                  {example, QStringLiteral("--design"), root.filePath(QStringLiteral("project/demo.bdsn")),
                   QStringLiteral("--settings-dir"), root.filePath(QStringLiteral("settings")),
                   QStringLiteral("--regtest"), QStringLiteral("--script"),
                   QStringLiteral(RURU_SOURCE_DIR "/tests/frame/renamed_setup.tcl"),
                   QStringLiteral("--exit-after-script")});
    ASSERT_TRUE(process.waitForFinished(300000));
    const std::string output = QString::fromLocal8Bit(process.readAll()).toStdString();
    ASSERT_EQ(process.exitCode(), 0) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;

    // The setup names the file its own compile wrote, and holds the last capture.
    const QString text = read_all(target);
    const QString sif = QFileInfo(target).absoluteDir().filePath(QFileInfo(target).completeBaseName() + ".sif");
    EXPECT_TRUE(QFileInfo(sif).isFile());
    QString stored = QString::fromLatin1(c.stored);
    stored.replace(QLatin1String("%1"), QFileInfo(root.path()).canonicalFilePath());
    EXPECT_TRUE(text.contains(QStringLiteral("sif_file=\"%1\"").arg(stored))) << text.left(400).toStdString();
    const QString lumi_0 = text.section(QStringLiteral("<instance "), 1, 1);
    QStringList logs;
    for (QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<log [^>]*>")).globalMatch(lumi_0);
         it.hasNext();)
        logs << it.next().captured();
    EXPECT_EQ(logs.filter(QStringLiteral("depth=\"256\"")).size(), 1) << logs.join('\n').toStdString();
    EXPECT_EQ(logs.filter(QStringLiteral("depth=\"512\"")).size(), 1) << logs.join('\n').toStdString();
    // The example it came from keeps its own programming file.
    EXPECT_EQ(read_all(root.filePath(QStringLiteral("project/demo.sif"))).toUtf8(), shipped_sif);
    EXPECT_TRUE(read_all(example).contains(QLatin1String("sif_file=\"demo.sif\"")));
}

INSTANTIATE_TEST_SUITE_P(
    SavedAsOrCopied, RenamedSetupTest,
    ::testing::Values(RENAMED_CASE{"save", "mine/mine.lmx", "%1/mine/mine.sif"},
                      RENAMED_CASE{"open", "project/copy.lmx", "copy.sif"}),
    [](const ::testing::TestParamInfo<RENAMED_CASE>& info) {
        return std::string(info.param.by) == "save" ? std::string("SavedAs") : std::string("Copied");
    });

}  // namespace
