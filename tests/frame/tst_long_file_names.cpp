// A setup and an export under the longest names a file system takes, saved and written over
// themselves; and the same in a folder that cannot be written, where every save and export says
// which file and why. brimlow runs long_names.tcl on a copy of the example.

#include "example_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <unistd.h>

namespace {

// count CJK characters (3 bytes each in UTF-8), then the tail.
QString cjk_name(int count, const char* tail)
{
    return QString(count, QChar(0x6587)) + QString::fromLatin1(tail);
}

struct LONG_NAME_CASE {
    const char* what;
    QString setup;   // the copy's name
    QString output;  // the export's
    bool read_only;  // the folder cannot be written
};

void PrintTo(const LONG_NAME_CASE& c, std::ostream* out)
{
    *out << c.what;
}

const LONG_NAME_CASE LONG_NAME_CASES[] = {
    // 250 and 255 bytes: the setup's own name leaves no room for 7 more.
    {"long names", cjk_name(82, ".lmx"), cjk_name(83, "ab.csv"), false},
    {"read-only folder", QStringLiteral("demo.lmx"), QStringLiteral("capture.csv"), true},
};

class LongFileNameTest : public ::testing::TestWithParam<LONG_NAME_CASE> {};

TEST_P(LongFileNameTest, SavedOverItselfAndExportedTwiceOrRefusedSayingWhy)
{
    const LONG_NAME_CASE& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(QFileInfo(dir.path()).canonicalFilePath());
    const QString project = root.filePath(QStringLiteral("project"));
    ASSERT_TRUE(copy_tree(QStringLiteral(RURU_SOURCE_DIR "/examples"), project));
    const QString setup = QDir(project).filePath(c.setup);
    const QString output = QDir(project).filePath(c.output);
    if (c.setup != QLatin1String("demo.lmx"))
        ASSERT_TRUE(QFile::rename(QDir(project).filePath(QStringLiteral("demo.lmx")), setup));
    ASSERT_EQ(QFile::encodeName(QFileInfo(output).fileName()).size(), c.read_only ? 11 : 255);
    const QString before = read_all(setup);
    const QStringList files = QDir(project).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    // A read-only folder: for root, whom permissions do not stop, a read-only mount of it in a
    // mount namespace of brimlow's own.
    QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
    QStringList args = {setup,
                        QStringLiteral("--design"), QDir(project).filePath(QStringLiteral("demo.bdsn")),
                        QStringLiteral("--settings-dir"), root.filePath(QStringLiteral("settings")),
                        QStringLiteral("--regtest"), QStringLiteral("--script"),
                        QStringLiteral(RURU_SOURCE_DIR "/tests/frame/long_names.tcl"),
                        QStringLiteral("--exit-after-script")};
    QString reason;
    if (c.read_only && ::geteuid() == 0) {
        args.prepend(program);
        args = QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                           QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" && exec \"$@\""),
                           project}
               + args;
        program = QStringLiteral("unshare");
        reason = QString::fromLocal8Bit(std::strerror(EROFS));
    } else if (c.read_only) {
        ASSERT_TRUE(QFile::setPermissions(project, QFile::ReadOwner | QFile::ExeOwner));
        reason = QString::fromLocal8Bit(std::strerror(EACCES));
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RURU_LONG_SETUP"), setup);
    env.insert(QStringLiteral("RURU_LONG_EXPORT"), output);
    env.insert(QStringLiteral("RURU_LONG_REASON"), reason);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ASSERT_TRUE(process.waitForFinished(300000));
    const std::string out = QString::fromLocal8Bit(process.readAll()).toStdString();
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (c.read_only && ::geteuid() == 0 && (out.find("mount:") != std::string::npos || out.find("unshare:") != std::string::npos))
        GTEST_SKIP() << "no read-only mount of the folder: " << out;
    ASSERT_EQ(process.exitCode(), 0) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;

    QStringList now = QDir(project).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (c.read_only) {
        EXPECT_EQ(read_all(setup), before);
        EXPECT_EQ(now, files);
        return;
    }
    // Saved with its capture; the export is there; nothing else is left beside them.
    EXPECT_TRUE(read_all(setup).contains(QLatin1String("<log name="))) << read_all(setup).left(400).toStdString();
    EXPECT_TRUE(read_all(output).startsWith(QLatin1String("sample"))) << read_all(output).left(200).toStdString();
    EXPECT_TRUE(now.removeOne(c.output));
    EXPECT_EQ(now, files);
}

INSTANTIATE_TEST_SUITE_P(LongNamesAndReadOnlyFolder, LongFileNameTest, ::testing::ValuesIn(LONG_NAME_CASES),
                         [](const ::testing::TestParamInfo<LONG_NAME_CASE>& info) {
                             return info.param.read_only ? std::string("ReadOnlyFolder") : std::string("LongNames");
                         });

}  // namespace
