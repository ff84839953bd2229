// The README's recipes, word for word: their shell lines run in a folder that stands for the
// checkout, with the example and the built brimlow where the README names them. The capture
// recipe captures on every instance of the example as shipped, saves a picture of each Data
// tab and reports nothing; no recipe leaves a file in the checkout.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList readme_lines()
{
    QFile file(QStringLiteral(RURU_SOURCE_DIR "/README.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The README's indented shell blocks, unindented, each with its lines joined.
QStringList readme_blocks()
{
    QStringList blocks;
    QStringList block;
    for (const QString& line : readme_lines() + QStringList{QString()}) {
        if (line.startsWith(QLatin1String("    "))) {
            block << line.mid(4);
            continue;
        }
        if (!block.isEmpty())
            blocks << block.join(QLatin1Char('\n')) + QLatin1Char('\n');
        block.clear();
    }
    return blocks;
}

// The block that writes capture.tcl and runs brimlow with it.
QString capture_recipe()
{
    for (const QString& block : readme_blocks())
        if (block.contains(QLatin1String("capture.tcl")) && block.contains(QLatin1String("<<'EOF'")))
            return block;
    return QString();
}

// The brimlow a recipe runs, as the README names it ("build/debug/bin/brimlow").
QString brimlow_of(const QString& recipe)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\S+/bin/brimlow)\\b")).match(recipe);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A folder that stands for the checkout: the repository's examples and the built application
// where the README names it; and a folder for the scratch folders the recipes make (TMPDIR).
struct CHECKOUT {
    QTemporaryDir dir;
    QDir root;
    QString tmp;

    bool make(const QString& brimlow)
    {
        if (!dir.isValid() || brimlow.isEmpty())
            return false;
        const QDir top(dir.path());
        top.mkpath(QStringLiteral("checkout"));
        top.mkpath(QStringLiteral("tmp"));
        root = QDir(top.filePath(QStringLiteral("checkout")));
        tmp = top.filePath(QStringLiteral("tmp"));
        return QFile::link(QStringLiteral(RURU_SOURCE_DIR "/examples"), root.filePath(QStringLiteral("examples")))
               && root.mkpath(QFileInfo(brimlow).path())
               && QFile::link(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")),
                              root.filePath(brimlow));
    }
    QStringList entries() const { return root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
    // Runs a shell text in the checkout; its output.
    QString run(const QString& script, int* exit_code)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIMLOW_SETTINGS_DIR"), QDir(dir.path()).filePath(QStringLiteral("settings")));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
        *exit_code = process.waitForFinished(300000) ? process.exitCode() : -1;
        return QString::fromLocal8Bit(process.readAll());
    }
};

// The tree scripts/run builds, where the recipes find brimlow: a user who ran the first
// command has it.
TEST(ReadmeCaptureTest, TheRecipesRunTheBrimlowThatScriptsRunBuilds)
{
    QFile run(QStringLiteral(RURU_SOURCE_DIR "/scripts/run"));
    ASSERT_TRUE(run.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(run.readAll());
    ASSERT_TRUE(text.contains(QLatin1String("scripts/build\" debug"))) << text.toStdString();
    ASSERT_TRUE(text.contains(QLatin1String("build/debug/bin/brimlow"))) << text.toStdString();
    int recipes = 0;
    for (const QString& block : readme_blocks()) {
        if (!block.contains(QLatin1String("bin/brimlow")))
            continue;
        ++recipes;
        EXPECT_EQ(brimlow_of(block), QStringLiteral("build/debug/bin/brimlow")) << block.toStdString();
    }
    EXPECT_EQ(recipes, 3);
}

// The picture recipes run as written and leave nothing in the checkout.
TEST(ReadmeCaptureTest, ThePictureRecipesKeepTheirFilesInAScratchFolder)
{
    int recipes = 0;
    for (const QString& block : readme_blocks()) {
        if (!block.contains(QLatin1String("bin/brimlow")) || block.contains(QLatin1String("capture.tcl")))
            continue;
        SCOPED_TRACE(block.toStdString());
        ++recipes;
        CHECKOUT checkout;
        ASSERT_TRUE(checkout.make(brimlow_of(block)));
        const QStringList before = checkout.entries();
        int code = -1;
        const QString output = checkout.run(block, &code);
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_EQ(checkout.entries(), before);
        EXPECT_FALSE(output.contains(QLatin1String("Sanitizer"))) << output.toStdString();
        // The picture is in the scratch folder.
        QStringList pictures;
        QDirIterator it(checkout.tmp, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            pictures << it.next();
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_FALSE(QImage(pictures.first()).isNull());
    }
    EXPECT_EQ(recipes, 2);
}

TEST(ReadmeCaptureTest, TheRecipeCapturesOnEveryInstanceOfTheShippedExample)
{
    const QString recipe = capture_recipe();
    const QRegularExpressionMatch script_file =
        QRegularExpression(QStringLiteral("cat > (\\S+) <<'EOF'")).match(recipe);
    ASSERT_TRUE(script_file.hasMatch()) << recipe.toStdString();
    ASSERT_TRUE(recipe.contains(QLatin1String("--script ") + script_file.captured(1))) << recipe.toStdString();

    CHECKOUT checkout;
    ASSERT_TRUE(checkout.make(brimlow_of(recipe))) << recipe.toStdString();
    const QStringList before = checkout.entries();

    // After the recipe the script keeps what the window holds, to be read back here.
    const QString kept = QDir(checkout.dir.path()).filePath(QStringLiteral("kept.lmx"));
    const QString check = QStringLiteral(
                              "cat >> %2 <<'EOF'\n"
                              "foreach e [brimlow::test::internal_errors] { puts \"internal error: $e\" }\n"
                              "foreach f [brimlow::test::failures] { puts \"failure: $f\" }\n"
                              "foreach m [brimlow::test::messages] { puts \"message: $m\" }\n"
                              "brimlow::test::answers 7\n"
                              "brimlow::test::save %1\n"
                              "EOF\n")
                              .arg(kept, script_file.captured(1));
    // The check goes in before the line that runs brimlow.
    QString script = recipe;
    const int run = script.indexOf(QLatin1String("QT_QPA_PLATFORM="));
    ASSERT_GE(run, 0);
    script.insert(run, check);

    int code = -1;
    const QString output = checkout.run(script, &code);
    ASSERT_EQ(code, 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("internal error:"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("failure:"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("Sanitizer"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("runtime error"))) << output.toStdString();
    // The script and the pictures stay out of the checkout.
    EXPECT_EQ(checkout.entries(), before);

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
    // A picture of each Data tab, of the window's size, in the scratch folder.
    for (const char* name : {"lumi_0.png", "lumi_1.png"}) {
        QDirIterator it(checkout.tmp, {QString::fromLatin1(name)}, QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext()) << name;
        const QImage image(it.next());
        EXPECT_EQ(image.size(), QSize(1200, 800)) << name;
    }
}

}  // namespace
