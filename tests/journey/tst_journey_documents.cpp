// A user's files: two windows on one setup, save-as and going on, setups written by other
// versions, names with blanks and non-ASCII letters, and the project's question on save. Nothing
// the user did may be lost, and every refusal says why.

#include "journey_fixture.h"

#include <QFileInfo>

#include <memory>

class DocumentJourneyTest : public JourneyTest {
protected:
    void TearDown() override
    {
        m_other.reset();
        JourneyTest::TearDown();
    }

    static QByteArray read_file(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write_file(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static void trigger(RURU_FRAME_WND* frame, const char* action)
    {
        frame->get_named_action(QString::fromLatin1(action))->trigger();
        process();
    }
    // A second editor window beside the first, on a file, with full editing.
    RURU_FRAME_WND* open_other(const QString& file)
    {
        m_other = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_other->resize(1200, 800);
        m_other->show();
        EXPECT_TRUE(m_other->open_file(file));
        process();
        choose(m_other->get_layout_widget()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
        return m_other.get();
    }
    // Types a clock name into the form of an instance of a window.
    void set_clock(RURU_FRAME_WND* frame, int instance, const QString& clock)
    {
        frame->get_layout_widget()->get_instance_tab_widget()->setCurrentIndex(instance);
        process();
        RURU_CONFIG_WIDGET* config = nullptr;
        for (RURU_CONFIG_WIDGET* p : frame->findChildren<RURU_CONFIG_WIDGET*>())
            if (p->get_instance() == instance)
                config = p;
        ASSERT_NE(config, nullptr);
        type(config->get_clock_edit(), clock);
    }
    // The setup example with one attribute of its first instance replaced.
    static QByteArray example_with(const QByteArray& from, const QByteArray& to)
    {
        QByteArray bytes = read_file(QStringLiteral(RURU_DEMO_SETUP));
        const int at = bytes.indexOf(from);
        EXPECT_GE(at, 0) << from.toStdString();
        return at < 0 ? bytes : bytes.replace(at, from.size(), to);
    }

    std::unique_ptr<RURU_FRAME_WND> m_other;
};

// The same file open in two windows: each edits its own copy; the window that opened it second
// may not write over it while the first holds it, says so, and keeps its changes and its file
// name; a save-as of the first window onto a file the second holds is refused the same way.
TEST_F(DocumentJourneyTest, TwoWindowsOnOneFileNeverWriteOverEachOther)
{
    const QString demo = open_example();
    const QByteArray on_disk = read_file(demo);
    RURU_FRAME_WND* other = open_other(demo);
    ASSERT_EQ(other->get_file_path(), QDir::cleanPath(demo));

    set_clock(other, 1, QStringLiteral("clk_other"));
    ASSERT_TRUE(other->get_tx_manager()->get_tx_session()->is_modified());
    EXPECT_FALSE(session()->is_modified()) << "an edit in one window reached the other";
    const QString title = other->windowTitle();
    host_test::reset();
    trigger(other, "AFCQ_SAVE_ACTION");
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"ORURU_SAVE_TO_OPEN_FILE"}));
    EXPECT_TRUE(read_file(demo) == on_disk);
    EXPECT_TRUE(other->get_tx_manager()->get_tx_session()->is_modified());
    EXPECT_EQ(other->get_file_path(), QDir::cleanPath(demo));
    EXPECT_EQ(other->windowTitle(), title);

    // The second window saves under a name of its own, and the first may not save onto it.
    const QString copy = path("other copy.lmx");
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_NO});  // not for the project
    ASSERT_TRUE(other->save_file(copy));
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_TRUE(read_file(copy).contains("clk_other"));
    set_clock(m_frame.get(), 1, QStringLiteral("clk_first"));
    host_test::reset();
    host_test::push_file_dialog_result({copy.toStdString()});
    trigger(m_frame.get(), "AFCQ_SAVE_AS_ACTION");
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"ORURU_SAVE_TO_OPEN_FILE"}));
    EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(demo));
    EXPECT_TRUE(read_file(copy).contains("clk_other"));
    EXPECT_FALSE(read_file(copy).contains("clk_first"));
    EXPECT_TRUE(session()->is_modified());

    // The first window saves its own file; the second window, once closed, frees its copy.
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_NO});
    trigger(m_frame.get(), "AFCQ_SAVE_ACTION");
    EXPECT_FALSE(session()->is_modified());
    EXPECT_TRUE(read_file(demo).contains("clk_first"));
    m_other.reset();
    process();
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_NO});
    EXPECT_TRUE(m_frame->save_file(copy));
    EXPECT_TRUE(read_file(copy).contains("clk_first"));
}

// Save-as, then more edits, then Save: the edits go to the new file, the old one keeps what it
// had, and a reopen of the new file brings back the whole setup.
TEST_F(DocumentJourneyTest, SaveAsThenEditingThenSaveWritesTheNewFile)
{
    const QString demo = open_example();
    const QByteArray on_disk = read_file(demo);
    set_clock(m_frame.get(), 1, QStringLiteral("clk_slow"));
    const QString copy = path("copy.lmx");
    host_test::reset();
    host_test::push_file_dialog_result({copy.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_NO});
    trigger(m_frame.get(), "AFCQ_SAVE_AS_ACTION");
    EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(copy));
    EXPECT_FALSE(session()->is_modified());
    choose(form(1)->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    EXPECT_TRUE(session()->is_modified());
    host_test::push_answers({MSG_BASE::MSG_NO});
    trigger(m_frame.get(), "AFCQ_SAVE_ACTION");
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_FALSE(session()->is_modified());
    EXPECT_TRUE(read_file(demo) == on_disk);
    const std::string saved = text();
    EXPECT_TRUE(read_file(copy).toStdString() == saved) << differences(saved, read_file(copy).toStdString());
    ASSERT_TRUE(m_frame->open_file(copy));
    process();
    EXPECT_TRUE(text() == saved) << differences(saved, text());
}

// A setup whose instance an older version wrote: Yes upgrades and the upgrade counts as a
// change to save; No opens it as it is and a save writes it unchanged. A newer version's setup
// is refused and the window keeps the setup it had.
TEST_F(DocumentJourneyTest, SetupsOfOtherVersionsAreUpgradedOnlyOnYesAndNewerOnesRefused)
{
    const QString old_file = path("old.lmx");
    ASSERT_TRUE(write_file(old_file, example_with("version=\"3\"", "version=\"2\"")));
    struct ROW {
        int answer;
        bool upgraded;
    };
    for (const ROW& r : {ROW{MSG_BASE::MSG_YES, true}, ROW{MSG_BASE::MSG_NO, false}}) {
        SCOPED_TRACE(r.answer);
        host_test::reset();
        host_test::push_answers({r.answer});
        ASSERT_TRUE(m_frame->open_file(old_file));
        process();
        EXPECT_EQ(shown_ids(), (std::vector<std::string>{"YNRURU_UPDATE_VERSION"}));
        EXPECT_EQ(session()->is_modified(), r.upgraded);
        const QString saved = path(r.upgraded ? "upgraded.lmx" : "kept.lmx");
        host_test::push_answers({MSG_BASE::MSG_NO});
        ASSERT_TRUE(m_frame->save_file(saved));
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_FALSE(session()->is_modified());
        const QByteArray written = read_file(saved);
        EXPECT_EQ(written.contains("<instance name=\"lumi_0\" version=\"2\""), !r.upgraded);
        EXPECT_EQ(written.contains("<instance name=\"lumi_0\" version=\"3\""), r.upgraded);
    }

    const QString demo = open_example();
    set_clock(m_frame.get(), 1, QStringLiteral("clk_kept"));
    const std::string edited = contents();
    const QString newer = path("newer.lmx");
    ASSERT_TRUE(write_file(newer, example_with("version=\"3\"", "version=\"4\"")));
    host_test::reset();
    host_test::push_file_dialog_result({newer.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_NO});  // do not save the changes
    trigger(m_frame.get(), "AFCQ_OPEN_ACTION");
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"QHOST_SAVE_CHANGES", "ORURU_NEWER_VERSION"}));
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(demo));
    EXPECT_FALSE(manager()->is_empty());
}

// Names with blanks and non-ASCII letters in the folder and the file: saved, reopened, the
// window names the file, and the project's question names it relative to the project.
TEST_F(DocumentJourneyTest, FileNamesWithBlanksAndNonAsciiLettersWorkThroughout)
{
    open_example();
    set_clock(m_frame.get(), 1, QStringLiteral("clk_slow"));
    const QString folder = m_dir.filePath(QStringLiteral("Ordner mit Lücken ünd 日本"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("Größe été 設定.lmx"));
    host_test::reset();
    host_test::push_file_dialog_result({file.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_YES});  // for the project
    trigger(m_frame.get(), "AFCQ_SAVE_AS_ACTION");
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages().front().text,
              "Do you want to enable Lumiscope File \"Ordner mit Lücken ünd 日本/Größe été 設定.lmx\" for the current "
              "project?");
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(file));
    EXPECT_TRUE(m_frame->windowTitle().contains(QStringLiteral("Größe été 設定.lmx"))) << m_frame->windowTitle().toStdString();
    const std::string saved = text();
    // Already enabled: the next save asks nothing.
    host_test::reset();
    choose(form(1)->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    trigger(m_frame.get(), "AFCQ_SAVE_ACTION");
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_FALSE(session()->is_modified());
    const std::string resaved = text();
    ASSERT_TRUE(m_frame->open_file(QStringLiteral(RURU_DEMO_SETUP)));
    process();
    ASSERT_TRUE(m_frame->open_file(file));
    process();
    EXPECT_TRUE(text() == resaved) << differences(resaved, text());
    EXPECT_NE(saved, resaved);
}
