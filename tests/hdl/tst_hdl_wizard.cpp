// The embedded editor writes each advanced level as a module: the files, their names, the
// latencies and delays, and the written logic simulated against the evaluator.

#include "hdl_sim.h"
#include "host_fixture.h"
#include "ruru_wizard.h"

#include "host_test.h"
#include "sci_advanced_trigger.h"
#include "sdr_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace {

// A test owns at most one wizard, made by open and taken apart in TearDown. The static helpers
// need none, so the test that runs the program as its own process uses them too.
class HdlWizardTest : public HostFixture {
protected:
    void TearDown() override
    {
        // Null where a test never called open.
        if (m_wizard) {
            m_wizard->destroy_triggers();
            m_wizard->destroy_frame();
            m_wizard->destroy_document();
            m_wizard.reset();
        }
        // Objects given to deleteLater wait for an event loop, and none runs here; this sends
        // their deletion before HostFixture takes down its part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostFixture::TearDown();
    }

    // A wizard with the levels' expressions ("NONE" for a basic level) and nodes a, b and c.
    RURU_WIZARD& open(const std::vector<const char*>& levels)
    {
        m_wizard = std::make_unique<RURU_WIZARD>();
        // The ASSERT macros return without a value and cannot stand in a function that returns
        // one, so a failed step is recorded and the setup goes on.
        EXPECT_NE(m_wizard->create_session(), nullptr);
        EXPECT_TRUE(m_wizard->initialize_trigger_level(int(levels.size())));
        for (std::size_t l = 0; l < levels.size(); ++l)
            EXPECT_TRUE(m_wizard->initialize_advanced_trigger_expression(int(l), QString::fromUtf8(levels[l])))
                << levels[l];
        EXPECT_TRUE(m_wizard->create_document());
        for (const char* node : {"a", "b", "c"})
            EXPECT_TRUE(m_wizard->insert_node(QString::fromLatin1(node)));
        return *m_wizard;
    }

    static std::string read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    // Random inputs: the module equals the host's evaluation of the tree at every sample,
    // and (a AND b) OR rising(c) itself.
    static void check_and_or_rising(const std::string& module, const SCI_ADVANCED_TRIGGER_FACTORY& tree)
    {
        const hdl_sim::MODULE_INFO info = hdl_sim::read_module(module);
        EXPECT_EQ(info.inputs, (std::vector<std::string>{"a", "b", "c"}));
        // Evaluator sample t is simulation cycle t + fill: sample 0 falls on the first cycle after
        // the fill, and samples -fill to -1 read the cycles before it.
        const int fill = int(info.fill);
        const int samples = 300;
        std::mt19937 random(32);
        std::map<std::string, std::vector<int>> bits;
        for (const char* name : {"a", "b", "c"})
            for (int c = 0; c < fill + samples; ++c)
                bits[name].push_back(int(random() % 2));
        // Times outside the recorded cycles read as 0, so a look further back than the fill does
        // not index outside the vectors.
        SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(tree, [&](const std::string& name, std::int64_t t) {
            const std::int64_t c = t + fill;
            return c >= 0 && c < fill + samples ? bits[name][std::size_t(c)] : 0;
        });
        const std::vector<bool> evaluated = evaluator.evaluate(0, samples);
        const std::string simulated = hdl_sim::simulate(module, bits, fill + samples);
        // The loop below indexes the string up to fill + samples - 1, so a wrong length has to
        // stop here.
        ASSERT_EQ(int(simulated.size()), fill + samples);
        int high = 0;
        // Starting at 1 keeps both cycles that a rise of c needs inside the evaluated samples.
        for (int s = 1; s < samples; ++s) {
            const int c = s + fill;
            const bool expected = (bits["a"][std::size_t(c)] && bits["b"][std::size_t(c)])
                                  || (!bits["c"][std::size_t(c - 1)] && bits["c"][std::size_t(c)]);
            EXPECT_EQ(evaluated[std::size_t(s)], expected) << "sample " << s;
            // With the output register as the one stage, the character read after the edge of
            // cycle c already shows the inputs of cycle c, so no further shift is applied.
            EXPECT_EQ(simulated[std::size_t(c)], evaluated[std::size_t(s)] ? '1' : '0') << "sample " << s;
            high += expected;
        }
        // a AND b is high a quarter of the time and c rises a quarter of the time, together 1 -
        // 3/4 * 3/4 = 7/16, about 131 of the 299 samples. Asking for more than 75 keeps two
        // outputs that are both stuck low from passing.
        EXPECT_GT(high, samples / 4);
    }

    std::unique_ptr<RURU_WIZARD> m_wizard;
};

// Level 2 is basic and gets no file, yet it has a latency of 1 like level 1, so neither needs a
// delay. Levels count from 0 in the calls and from 1 in file and module names.
TEST_F(HdlWizardTest, AndOrRisingEdgeLevelBecomesTopLevel1)
{
    RURU_WIZARD& w = open({"or(and('a','b'),mbpm('R',{'c'}))", "NONE"});
    QTemporaryDir dir;
    ASSERT_TRUE(w.create_triggers(QStringLiteral("top"), dir.path()));
    EXPECT_TRUE(w.is_advanced_trigger_used());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("top_level_1.v")});
    EXPECT_EQ(w.get_pipeline_latency(0), 1);
    EXPECT_EQ(w.get_pipeline_latency(1), 1);
    EXPECT_EQ(w.get_delay(0), 0);
    EXPECT_EQ(w.get_delay(1), 0);

    const std::string module = read(dir.filePath(QStringLiteral("top_level_1.v")));
    const hdl_sim::MODULE_INFO info = hdl_sim::read_module(module);
    EXPECT_EQ(info.name, "top_level_1");
    EXPECT_EQ(info.inputs, (std::vector<std::string>{"a", "b", "c"}));
    QString messages;
    EXPECT_TRUE(hdl_sim::compile_only(dir.filePath(QStringLiteral("top_level_1.v")), &messages)) << messages.toStdString();

    SCI_ADVANCED_TRIGGER_FACTORY* tree = w.get_data_trigger()->get_advanced_trigger_factory(0, false);
    ASSERT_NE(tree, nullptr);
    check_and_or_rising(module, *tree);
}

TEST_F(HdlWizardTest, WizardModeOkWritesTopLevel1)
{
    // brimlow in its wizard mode with nodes a, b and c and condition 1 advanced; a script
    // presses OK once the window is up.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("ok.tcl"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("brimlow::test::process_events\nbrimlow::test::click OK\nbrimlow::test::process_events\n");
    }
    const char* condition = "or(and('a','b'),mbpm('R',{'c'}))";
    // The folder is not made here, so the listing below also shows that the run created it.
    const QString folder = dir.filePath(QStringLiteral("hdl"));
    QProcess brimlow;
    brimlow.start(QStringLiteral(BRIMLOW_PROGRAM),
                  {QStringLiteral("--regtest"), QStringLiteral("--script"), script, QStringLiteral("--exit-after-script"),
                   QStringLiteral("--wizard"), folder, QStringLiteral("--node"), QStringLiteral("a"), QStringLiteral("--node"),
                   QStringLiteral("b"), QStringLiteral("--node"), QStringLiteral("c"), QStringLiteral("--condition"),
                   QStringLiteral("1=") + QString::fromLatin1(condition)});
    ASSERT_TRUE(brimlow.waitForFinished(600000));
    const QString printed = QString::fromLocal8Bit(brimlow.readAllStandardOutput());
    EXPECT_EQ(brimlow.exitCode(), 0) << brimlow.readAllStandardError().toStdString();
    const QString file = QDir(folder).filePath(QStringLiteral("top_level_1.v"));
    EXPECT_TRUE(printed.contains(file)) << printed.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("top_level_1.v")});

    // The wizard lives in the other process, so the same condition text is parsed again here for
    // the evaluator.
    SCI_ADVANCED_TRIGGER_FACTORY tree;
    ASSERT_TRUE(tree.parse(condition));
    check_and_or_rising(read(file), tree);
}

// 'a'@3 takes three delay steps and the output register, 4 cycles, against 1 for the other two
// levels. Each delay is the largest latency less the level's own, 4 - 4 = 0 and 4 - 1 = 3, so that
// the levels line up. The basic level writes no file but keeps its number, hence no
// trig_level_2.v.
TEST_F(HdlWizardTest, LevelsGetTheirModulesAndCoordinatedDelays)
{
    RURU_WIZARD& w = open({"('a'@3)", "NONE", "and('a','b')"});
    QTemporaryDir dir;
    ASSERT_TRUE(w.create_triggers(QStringLiteral("trig"), dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("trig_level_1.v"), QStringLiteral("trig_level_3.v")}));
    EXPECT_EQ(w.get_pipeline_latency(0), 4);
    EXPECT_EQ(w.get_pipeline_latency(1), 1);
    EXPECT_EQ(w.get_pipeline_latency(2), 1);
    EXPECT_EQ(w.get_delay(0), 0);
    EXPECT_EQ(w.get_delay(1), 3);
    EXPECT_EQ(w.get_delay(2), 3);
    EXPECT_EQ(hdl_sim::read_module(read(dir.filePath(QStringLiteral("trig_level_3.v")))).name, "trig_level_3");

    // TearDown calls destroy_triggers again after this, so it has to bear being called twice.
    w.destroy_triggers();
    EXPECT_EQ(w.get_delay(1), 0);
    EXPECT_FALSE(w.is_advanced_trigger_used());
}

// A level that cannot be written is the user's to fix, not a broken invariant: false with the
// first level's reason (the file and the system's text), and the other levels still written.
TEST_F(HdlWizardTest, AFailedWriteAnswersFalseWithTheReasonAndGoesOn)
{
    RURU_WIZARD& w = open({"'a'", "'b'"});
    QTemporaryDir dir;
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("top_level_1.v")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("top_level_2.v")));
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString too_long = QString(300, QLatin1Char('n'));
    // One call of create_triggers: arrange prepares the ground just before it, and written lists
    // the files in dir after it, even where the case names another folder.
    struct Case {
        const char* what;
        QString name;
        QString folder;
        std::function<void()> arrange;
        QString reason;
        QStringList written;
    };
    // The order matters: the cases share one wizard and one folder, and the last case clears away
    // what the one before it left. Where both levels fail, as with the missing folder, the reason
    // expected is that of level 1.
    const Case cases[] = {
        {"no identifier", QStringLiteral("no such/folder"), dir.path(), [] {},
         QStringLiteral("Level 1: the module name \"no such/folder_level_1\" is no Verilog identifier"), {}},
        {"missing folder", QStringLiteral("top"), missing, [] {},
         QStringLiteral("Level 1: cannot write %1: %2")
             .arg(QDir::toNativeSeparators(QDir(missing).filePath(QStringLiteral("top_level_1.v"))),
                  QString::fromLocal8Bit(std::strerror(ENOENT))),
         {}},
        {"name too long", too_long, dir.path(), [] {},
         QStringLiteral("Level 1: cannot write %1: %2")
             .arg(QDir::toNativeSeparators(dir.filePath(too_long + QStringLiteral("_level_1.v"))),
                  QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))),
         {}},
        {"folder in the file's place", QStringLiteral("top"), dir.path(),
         [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("top_level_1.v"))); },
         QStringLiteral("Level 1: cannot write %1: it is a directory").arg(first), {QStringLiteral("top_level_2.v")}},
        {"full disk", QStringLiteral("top"), dir.path(),
         [&] {
             // The directory and the file of the case before have to go, so that the listing
             // afterwards shows what this run wrote. The failure is then set for level 2's path,
             // which leaves level 1 to succeed.
             ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("top_level_1.v")));
             QFile::remove(dir.filePath(QStringLiteral("top_level_2.v")));
             host_test::fail_safe_write(0, ENOSPC, dir.filePath(QStringLiteral("top_level_2.v")).toStdString());
         },
         QStringLiteral("Level 2: cannot write %1: %2").arg(second, QString::fromLocal8Bit(std::strerror(ENOSPC))),
         {QStringLiteral("top_level_1.v")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT inside the lambda returns from the lambda alone; this wrapper carries its
        // failure out to the test.
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        QString error;
        EXPECT_FALSE(w.create_triggers(c.name, c.folder, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), c.written);
    }
    EXPECT_TRUE(host_test::internal_errors().empty());

    QString error;
    // The same wizard succeeds once nothing stands in the way, over the top_level_1.v left by the
    // last case and with no reason carried over.
    EXPECT_TRUE(w.create_triggers(QStringLiteral("top"), dir.path(), &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("top_level_1.v"), QStringLiteral("top_level_2.v")}));
}

}  // namespace
