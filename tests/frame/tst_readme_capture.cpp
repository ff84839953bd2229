// The README's capture recipe, word for word: its shell lines run in a folder that holds the
// example and the built brimlow where the README names them, on the example as shipped.
// Every instance captures, a picture of each Data tab is saved, and the run reports nothing.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The README's indented block that writes capture.tcl and runs brimlow with it, unindented.
QString capture_recipe()
{
    QFile file(QStringLiteral(RURU_SOURCE_DIR "/README.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QStringList block;
    bool in_block = false;
    for (const QString& line : lines) {
        if (!in_block && line.startsWith(QLatin1String("    cat > capture.tcl")))
            in_block = true;
        if (!in_block)
            continue;
        if (!line.startsWith(QLatin1String("    ")))
            break;
        block << line.mid(4);
    }
    return block.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TEST(ReadmeCaptureTest, TheRecipeCapturesOnEveryInstanceOfTheShippedExample)
{
    const QString recipe = capture_recipe();
    ASSERT_TRUE(recipe.contains(QLatin1String("--script capture.tcl"))) << recipe.toStdString();

    // The folder the README's lines run in: the repository's examples and the built
    // application, both where the README says.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(QFile::link(QStringLiteral(RURU_SOURCE_DIR "/examples"), root.filePath(QStringLiteral("examples"))));
    ASSERT_TRUE(root.mkpath(QStringLiteral("build/asan/bin")));
    ASSERT_TRUE(QFile::link(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")),
                            root.filePath(QStringLiteral("build/asan/bin/brimlow"))));

    // After the recipe the script keeps what the window holds, to be read back here.
    const QString kept = root.filePath(QStringLiteral("kept.lmx"));
    const QString check = QStringLiteral(
                              "cat >> capture.tcl <<'EOF'\n"
                              "foreach e [brimlow::test::internal_errors] { puts \"internal error: $e\" }\n"
                              "foreach f [brimlow::test::failures] { puts \"failure: $f\" }\n"
                              "foreach m [brimlow::test::messages] { puts \"message: $m\" }\n"
                              "brimlow::test::answers 7\n"
                              "brimlow::test::save %1\n"
                              "EOF\n")
                              .arg(kept);
    // The check goes in before the line that runs brimlow.
    QString script = recipe;
    const int run = script.indexOf(QLatin1String("QT_QPA_PLATFORM="));
    ASSERT_GE(run, 0);
    script.insert(run, check);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRIMLOW_SETTINGS_DIR"), dir.filePath(QStringLiteral("settings")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("internal error:"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("failure:"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("Sanitizer"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("runtime error"))) << output.toStdString();

    // Each instance holds a capture with its trigger at the middle of its samples, and not
    // one segment of the whole depth.
    QFile saved(kept);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << output.toStdString();
    const QString text = QString::fromUtf8(saved.readAll());
    const QStringList instances = text.split(QStringLiteral("<instance "));
    ASSERT_EQ(instances.size(), 3);
    const char* expected[] = {"depth=\"128\" trigger=\"64\"", "depth=\"256\" trigger=\"128\""};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString& instance = instances[i + 1];
        const QRegularExpression log(QStringLiteral("<log [^>]*>"));
        const QRegularExpressionMatch match = log.match(instance);
        ASSERT_TRUE(match.hasMatch()) << "no capture";
        EXPECT_TRUE(match.captured().contains(QLatin1String(expected[i]))) << match.captured().toStdString();
        EXPECT_FALSE(match.captured().contains(QLatin1String("segment="))) << match.captured().toStdString();
    }
    // A picture of each Data tab, of the window's size.
    for (const char* name : {"lumi_0.png", "lumi_1.png"}) {
        const QImage image(root.filePath(QString::fromLatin1(name)));
        EXPECT_EQ(image.size(), QSize(1200, 800)) << name;
    }
}

}  // namespace
