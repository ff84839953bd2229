// A user's files: two windows on one setup, save-as and going on, setups written by other
// versions, names with blanks and non-ASCII letters, and the project's question on save. Nothing
// the user did may be lost, and every refusal says why.

#include "journey_fixture.h"

#include "ruru_state_widget.h"
#include "timers_due.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <cstring>
#include <memory>

class DocumentJourneyTest : public JourneyTest {
protected:
    void TearDown() override
    {
        m_other.reset();
        JourneyTest::TearDown();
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

    RURU_JTAG_WIDGET& jtag() const { return *layout()->get_jtag_widget(); }
    void select_attached(int row)
    {
        QItemSelectionModel* selection = jtag().get_sif_table()->selectionModel();
        selection->clearSelection();
        selection->select(jtag().get_sif_model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::vector<std::string> attached_names() const
    {
        std::vector<std::string> names;
        for (int j = 0; j < session()->get_embedded_sif_file_count(); ++j)
            names.push_back(session()->get_embedded_sif_filename_at(j));
        return names;
    }

    std::unique_ptr<RURU_FRAME_WND> m_other;
};

// Opening a setup with a flow queues the flow pane's check; the check, run at once or after its
// delay, finds nothing edited and leaves the session and the window unmodified, so closing asks
// nothing.
TEST_F(DocumentJourneyTest, OpeningASetupAndLettingTheFlowCheckRunLeavesItUnmodified)
{
    open_example();
    process();
    const QList<RURU_STATE_WIDGET*> panes = m_frame->findChildren<RURU_STATE_WIDGET*>();
    ASSERT_FALSE(panes.isEmpty()) << "the example has a state-based flow";
    ASSERT_FALSE(session()->is_modified());
    for (RURU_STATE_WIDGET* pane : panes) {
        pane->on_timer();
        EXPECT_TRUE(pane->get_error_label()->text().isEmpty()) << pane->get_error_label()->text().toStdString();
    }
    EXPECT_FALSE(session()->is_modified());
    EXPECT_FALSE(m_frame->isWindowModified());

    // A rebuild (as after reopening or switching instance) and the real timer run out.
    for (RURU_STATE_WIDGET* pane : panes)
        pane->set_check_delay(1);
    m_frame->get_tx_manager()->update_all_views(nullptr, 0x10000001);
    process();
    for (RURU_STATE_WIDGET* pane : panes)
        QTRY_VERIFY_WITH_TIMEOUT(!pane->get_timer()->isActive(), SAFETY_TIMEOUT_MS);
    EXPECT_FALSE(session()->is_modified());
    EXPECT_FALSE(m_frame->isWindowModified());
}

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
    {
        QSettings ini(path("assignments.ini"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("assignments"));
        const QString relative = QStringLiteral("Ordner mit Lücken ünd 日本/Größe été 設定.lmx");
        EXPECT_EQ(ini.value(QStringLiteral("1181")).toString(), QStringLiteral("On"));
        EXPECT_EQ(ini.value(QStringLiteral("1179")).toString(), relative);
        EXPECT_EQ(ini.value(QStringLiteral("56")).toString(), relative);
    }
    // Already enabled, also after the project was opened again: the next save asks nothing.
    host_test::unload_design();
    ASSERT_TRUE(host_test::load_design_file(path("demo.bdsn").toStdString())) << host_test::design_error();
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

// Closing the window with unsaved changes: Cancel keeps the window and its changes, No closes
// without writing, Yes with Cancel on the project's question keeps everything too.
TEST_F(DocumentJourneyTest, ClosingWithUnsavedChangesLosesNothingTheUserKept)
{
    const QString demo = open_example();
    const QByteArray on_disk = read_file(demo);
    set_clock(m_frame.get(), 1, QStringLiteral("clk_slow"));
    const std::string edited = contents();
    struct ROW {
        const char* what;
        std::vector<int> answers;
        std::vector<std::string> ids;
    };
    const ROW rows[] = {
        {"cancel", {MSG_BASE::MSG_CANCEL}, {"QHOST_SAVE_CHANGES"}},
        {"yes, then cancel the project's question",
         {MSG_BASE::MSG_YES, MSG_BASE::MSG_CANCEL},
         {"QHOST_SAVE_CHANGES", "YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE"}},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.what);
        host_test::reset();
        for (int answer : r.answers)
            host_test::push_answers({answer});
        EXPECT_FALSE(m_frame->close());
        process();
        EXPECT_EQ(shown_ids(), r.ids);
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_TRUE(m_frame->isVisible());
        EXPECT_TRUE(session()->is_modified());
        EXPECT_TRUE(contents() == edited) << differences(edited, contents());
        EXPECT_TRUE(read_file(demo) == on_disk);
    }
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_NO});
    EXPECT_TRUE(m_frame->close());
    process();
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_TRUE(read_file(demo) == on_disk);
}

// An older setup with triggers that use incremental routing: the upgrade says so, once in the
// window and once per trigger in the message list, and the saved file is current.
TEST_F(DocumentJourneyTest, UpgradingASetupWithIncrementalRoutingSaysSo)
{
    QByteArray bytes = example_with("version=\"3\"", "version=\"2\" incremental_available=\"1\"");
    const int trig = bytes.indexOf("<trigger name=\"trig_1\"");
    ASSERT_GE(trig, 0);
    bytes.insert(trig + int(strlen("<trigger name=\"trig_1\"")), " incremental=\"1\"");
    const QString old_file = path("incremental.lmx");
    ASSERT_TRUE(write_file(old_file, bytes));
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_YES});
    ASSERT_TRUE(m_frame->open_file(old_file));
    process();
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"YNRURU_UPDATE_VERSION", "WRURU_OLD_INCREMENTAL_ROUTE_USED_SYS",
                                                     "ORURU_OLD_INCREMENTAL_ROUTE_USED"}));
    ASSERT_EQ(host_test::messages().size(), 3u);
    EXPECT_EQ(host_test::messages()[1].text,
              "The incremental routing feature is used in the instance: lumi_0, the signal set: set_1, and the trigger: "
              "trig_1.  The current release of the Brimlow software no longer supports this feature.");
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_TRUE(session()->is_modified());
    host_test::push_answers({MSG_BASE::MSG_NO});
    ASSERT_TRUE(m_frame->save_file(path("current.lmx")));
    const QByteArray saved = read_file(path("current.lmx"));
    EXPECT_FALSE(saved.contains("version=\"2\""));
    EXPECT_FALSE(saved.contains(" incremental=\"1\""));
    // The current file opens without a question.
    host_test::reset();
    ASSERT_TRUE(m_frame->open_file(path("current.lmx")));
    process();
    EXPECT_EQ(shown_ids(), std::vector<std::string>{});
    EXPECT_FALSE(m_frame->isWindowModified());
}

// Attached programming files: attached, renamed, saved, reopened, extracted byte for byte
// (blanks, line ends and bytes above ASCII too), one deleted, and one programmed.
TEST_F(DocumentJourneyTest, AttachedProgrammingFilesComeBackByteForByte)
{
    open_example();
    static const char binary[] = "\r\n  \x01\xff\xfe tail \t\n\0end  ";
    const QByteArray first = QByteArray("brimlow-sif 1\n") + QByteArray(binary, sizeof binary - 1);
    const QByteArray second = QByteArray("brimlow-sif 1\ninstance 0,0 lumi\n\n\n");
    const QString folder = m_dir.filePath(QStringLiteral("Dateien für 機器"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString first_file = QDir(folder).filePath(QStringLiteral("erste Größe.sif"));
    ASSERT_TRUE(write_file(first_file, first));
    ASSERT_TRUE(write_file(path("second.sif"), second));
    host_test::reset();
    host_test::push_file_dialog_result({first_file.toStdString(), path("second.sif").toStdString()});
    jtag().on_sif_manager_attach();
    process();
    ASSERT_EQ(attached_names(), (std::vector<std::string>{"erste Größe.sif", "second.sif"}));
    jtag().get_sif_model()->item(1, 0)->setText(QStringLiteral("zweite Größe 二.sif"));
    // An emptied name is not taken.
    jtag().get_sif_model()->item(0, 0)->setText(QString());
    process();
    ASSERT_EQ(attached_names(), (std::vector<std::string>{"erste Größe.sif", "zweite Größe 二.sif"}));
    const QString saved = path("with files.lmx");
    host_test::push_answers({MSG_BASE::MSG_NO});
    ASSERT_TRUE(m_frame->save_file(saved));
    ASSERT_TRUE(m_frame->open_file(QStringLiteral(RURU_DEMO_SETUP)));
    process();
    ASSERT_TRUE(m_frame->open_file(saved));
    process();
    ASSERT_EQ(attached_names(), (std::vector<std::string>{"erste Größe.sif", "zweite Größe 二.sif"}));
    ASSERT_EQ(jtag().get_sif_model()->rowCount(), 2);
    const QByteArray expected[] = {first, second};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QString out = QDir(folder).filePath(row == 0 ? QStringLiteral("aus eins ü.sif") : QStringLiteral("aus zwei 二.sif"));
        select_attached(row);
        host_test::push_file_dialog_result({out.toStdString()});
        jtag().on_sif_manager_extract();
        EXPECT_TRUE(read_file(out) == expected[row]) << read_file(out).toHex().toStdString();
    }
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    select_attached(0);
    jtag().on_sif_manager_delete();
    process();
    ASSERT_EQ(attached_names(), (std::vector<std::string>{"zweite Größe 二.sif"}));
    EXPECT_TRUE(session()->is_modified());
    host_test::push_answers({MSG_BASE::MSG_NO});
    ASSERT_TRUE(m_frame->save_file(saved));
    ASSERT_TRUE(m_frame->open_file(QStringLiteral(RURU_DEMO_SETUP)));
    process();
    ASSERT_TRUE(m_frame->open_file(saved));
    process();
    ASSERT_EQ(attached_names(), (std::vector<std::string>{"zweite Größe 二.sif"}));
    EXPECT_EQ(jtag().get_sif_model()->item(0, 0)->text(), QStringLiteral("zweite Größe 二.sif"));

    // Programmed from the attached file: its temporary copy goes once programming ends.
    manager()->set_jtag_hardware(QString::fromLatin1(HARDWARE), false);
    manager()->set_jtag_device(QString::fromLatin1(DEVICE), false);
    process();
    select_attached(0);
    jtag().on_sif_manager_program();
    QString copy;
    jtag().get_sif_file(&copy);
    process();
    host_test::acq().run_until_idle();
    process();
    EXPECT_FALSE(jtag().is_programming_embedded_file());
    EXPECT_FALSE(copy.isEmpty() || QFile::exists(copy));
    EXPECT_EQ(host_test::pending_answers(), 0);
}

// File > Open on a file another window holds brings that window forward and does nothing here:
// no question about this window's changes, which stay.
TEST_F(DocumentJourneyTest, OpeningAFileAnotherWindowHoldsLeavesThisWindowAlone)
{
    const QString demo = open_example();
    const QString second = path("second.lmx");
    ASSERT_TRUE(QFile::copy(demo, second));
    RURU_FRAME_WND* other = open_other(second);
    set_clock(other, 1, QStringLiteral("clk_slow"));
    host_test::reset();
    host_test::push_file_dialog_result({demo.toStdString()});
    trigger(other, "AFCQ_OPEN_ACTION");
    EXPECT_EQ(shown_ids(), std::vector<std::string>{});
    EXPECT_EQ(other->get_file_path(), QDir::cleanPath(second));
    EXPECT_TRUE(other->get_tx_manager()->get_tx_session()->is_modified());
}

// A setup whose first signal set holds as many nodes as a list may (its trigger the same data
// nodes, without its trigger-only node): it opens, saves and comes back whole. One node more is
// refused with the reason, and the window keeps its setup.
TEST_F(DocumentJourneyTest, AVeryLargeSetupComesBackWholeAndOneTooLargeIsRefusedClearly)
{
    const QByteArray example = read_file(QStringLiteral(RURU_DEMO_SETUP));
    const int set = example.indexOf("<signal_set name=\"set_1\"");
    const int trigger = example.indexOf("<trigger", set);
    ASSERT_GT(trigger, set);
    const int rows = int(example.mid(set, trigger - set).count("<row "));
    constexpr int LIMIT = 4096;
    const QByteArray anchor = "    <row name=\"ctrl|start\" type=\"4\"/>\n";
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        QByteArray big;
        for (int i = 0; i < LIMIT - rows + extra; ++i)
            big += QStringLiteral("    <row name=\"wide|n%1\" type=\"64\"/>\n").arg(i).toLatin1();
        const QString file = path("big.lmx");
        QByteArray text = example_with(anchor, anchor + big);
        const QByteArray trigger_anchor = "     <row name=\"ctrl|start\" type=\"4\" cond=\"X1\"/>\n";
        const QByteArray trigger_only = "     <row name=\"ctrl|seq|done\" type=\"64\" capture=\"2\" cond=\"XF\"/>\n";
        ASSERT_GE(text.indexOf(trigger_anchor), 0);
        ASSERT_GE(text.indexOf(trigger_only), 0);
        text.replace(text.indexOf(trigger_only), trigger_only.size(), QByteArray());
        text.replace(text.indexOf(trigger_anchor), trigger_anchor.size(), trigger_anchor + QByteArray(big).replace("    <row", "     <row"));
        ASSERT_TRUE(write_file(file, text));
        const QString demo = open_example();
        const std::string before = contents();
        host_test::reset();
        if (extra > 0) {
            EXPECT_FALSE(m_frame->open_file(file));
            process();
            ASSERT_EQ(shown_ids(), std::vector<std::string>{"EHOST_LMX_OPEN"});
            EXPECT_NE(host_test::messages().front().text.find("more than 4096 rows"), std::string::npos)
                << host_test::messages().front().text;
            EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(demo));
            EXPECT_TRUE(contents() == before) << differences(before, contents()).substr(0, 2000);
            continue;
        }
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        EXPECT_EQ(shown_ids(), std::vector<std::string>{});
        const std::string opened = contents();
        EXPECT_NE(opened.find(QStringLiteral("wide|n%1").arg(LIMIT - rows - 1).toStdString()), std::string::npos);
        host_test::push_answers({MSG_BASE::MSG_NO});
        ASSERT_TRUE(m_frame->save_file(path("big copy.lmx")));
        ASSERT_TRUE(m_frame->open_file(path("big copy.lmx")));
        process();
        EXPECT_TRUE(contents() == opened) << differences(opened, contents()).substr(0, 2000);
    }
}

// Opening another file with Yes to saving the changes first, when that save is refused (the
// file is held by the other window): nothing is opened and the changes stay.
TEST_F(DocumentJourneyTest, AnOpenWhoseSaveFirstIsRefusedKeepsTheChanges)
{
    const QString demo = open_example();
    RURU_FRAME_WND* other = open_other(demo);
    set_clock(other, 1, QStringLiteral("clk_slow"));
    const QString elsewhere = path("elsewhere.lmx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_SETUP), elsewhere));
    host_test::reset();
    host_test::push_file_dialog_result({elsewhere.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_YES});  // save the changes first
    trigger(other, "AFCQ_OPEN_ACTION");
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"QHOST_SAVE_CHANGES", "ORURU_SAVE_TO_OPEN_FILE"}));
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_EQ(other->get_file_path(), QDir::cleanPath(demo));
    EXPECT_TRUE(other->get_tx_manager()->get_tx_session()->is_modified());
    EXPECT_TRUE(other->isWindowModified());
}

// The version scan over both instances: the first instance that is not current decides.
TEST_F(DocumentJourneyTest, TheFirstInstanceThatIsNotCurrentDecides)
{
    struct ROW {
        const char* first;
        const char* second;
        bool asked;
        bool refused;
    };
    const ROW rows[] = {
        {"3", "2", true, false},
        {"2", "4", true, false},
        {"3", "4", false, true},
        {"4", "2", false, true},
    };
    const QByteArray example = read_file(QStringLiteral(RURU_DEMO_SETUP));
    for (const ROW& r : rows) {
        SCOPED_TRACE(std::string(r.first) + "," + r.second);
        QByteArray bytes = example;
        const int first = bytes.indexOf("version=\"3\"");
        const int second = bytes.indexOf("version=\"3\"", first + 1);
        ASSERT_GT(second, first);
        bytes[second + 9] = r.second[0];
        bytes[first + 9] = r.first[0];
        const QString file = path("versions.lmx");
        ASSERT_TRUE(write_file(file, bytes));
        open_example();
        host_test::reset();
        if (r.asked)
            host_test::push_answers({MSG_BASE::MSG_YES});
        EXPECT_EQ(m_frame->open_file(file), !r.refused);
        process();
        std::vector<std::string> ids;
        if (r.asked)
            ids.push_back("YNRURU_UPDATE_VERSION");
        if (r.refused)
            ids.push_back("ORURU_NEWER_VERSION");
        EXPECT_EQ(shown_ids(), ids);
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_EQ(m_frame->isWindowModified(), r.asked) << m_frame->windowTitle().toStdString();
        EXPECT_EQ(session()->is_modified(), r.asked);
        EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(r.refused ? path("demo.lmx") : file));
    }
}

// The project's assignments held by another client: Yes to the project's question still saves
// the file, and the assignments stay as they were.
TEST_F(DocumentJourneyTest, AssignmentsHeldElsewhereStillLetTheFileBeSaved)
{
    open_example();
    for (int lock : {1, 2}) {
        SCOPED_TRACE(lock);
        set_clock(m_frame.get(), 1, lock == 1 ? QStringLiteral("clk_slow") : QStringLiteral("clk"));
        host_test::reset();
        host_test::acf_foreign_lock(lock);
        host_test::push_answers({MSG_BASE::MSG_YES});
        const QString file = path(lock == 1 ? "read locked.lmx" : "write locked.lmx");
        EXPECT_TRUE(m_frame->save_file(file));
        host_test::acf_foreign_lock(0);
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_EQ(shown_ids(), std::vector<std::string>{"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE"});
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(session()->is_modified());
        EXPECT_FALSE(QFile::exists(path("assignments.ini")));
    }
}

// Changes given up with No before File > Open or File > New: the setup that comes is not marked
// changed, and closing it asks nothing.
TEST_F(DocumentJourneyTest, ASetupOpenedAfterChangesWereGivenUpIsNotMarkedChanged)
{
    const QString demo = open_example();
    const QString elsewhere = path("elsewhere.lmx");
    ASSERT_TRUE(QFile::copy(demo, elsewhere));
    struct ROW {
        const char* what;
        const char* action;
        std::string file;
    };
    const ROW rows[] = {
        {"open", "AFCQ_OPEN_ACTION", elsewhere.toStdString()},
        {"new", "AFCQ_NEW_ACTION", ""},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(m_frame->open_file(demo));
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        set_clock(m_frame.get(), 1, QStringLiteral("clk_slow"));
        ASSERT_TRUE(m_frame->isWindowModified());
        host_test::reset();
        if (!r.file.empty())
            host_test::push_file_dialog_result({r.file});
        host_test::push_answers({MSG_BASE::MSG_NO});  // give the changes up
        trigger(m_frame.get(), r.action);
        EXPECT_EQ(shown_ids(), std::vector<std::string>{"QHOST_SAVE_CHANGES"});
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_FALSE(session()->is_modified());
        EXPECT_FALSE(m_frame->isWindowModified()) << m_frame->windowTitle().toStdString();
    }
    host_test::reset();
    EXPECT_TRUE(m_frame->close());
    EXPECT_EQ(shown_ids(), std::vector<std::string>{});
}

// A setup saved outside the project's folder: the question and the assignments name it relative
// to the project, and the next save, also after the project was opened again, asks nothing.
TEST_F(DocumentJourneyTest, ASetupOutsideTheProjectFolderIsEnabledByItsRelativePath)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("project")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("setups")));
    const QString design = m_dir.filePath(QStringLiteral("project/demo.bdsn"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_DESIGN), design));
    host_test::unload_design();
    ASSERT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
    open_example();
    set_clock(m_frame.get(), 1, QStringLiteral("clk_slow"));
    const QString file = m_dir.filePath(QStringLiteral("setups/outside.lmx"));
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_YES});
    ASSERT_TRUE(m_frame->save_file(file));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages().front().text,
              "Do you want to enable Lumiscope File \"../setups/outside.lmx\" for the current project?");
    {
        QSettings ini(m_dir.filePath(QStringLiteral("project/assignments.ini")), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("assignments"));
        EXPECT_EQ(ini.value(QStringLiteral("1179")).toString(), QStringLiteral("../setups/outside.lmx"));
        EXPECT_EQ(ini.value(QStringLiteral("56")).toString(), QStringLiteral("../setups/outside.lmx"));
        EXPECT_EQ(ini.value(QStringLiteral("1181")).toString(), QStringLiteral("On"));
    }
    host_test::unload_design();
    ASSERT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
    host_test::reset();
    choose(form(1)->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    EXPECT_TRUE(m_frame->save_file(file));
    EXPECT_EQ(shown_ids(), std::vector<std::string>{});
    EXPECT_FALSE(session()->is_modified());
}

// The changed mark follows undo and redo across a save: an undo past the save marks the setup
// changed, the redo back to it clears the mark, and a close then asks nothing.
TEST_F(DocumentJourneyTest, TheChangedMarkFollowsUndoAndRedoAcrossASave)
{
    open_example();
    set_clock(m_frame.get(), 1, QStringLiteral("clk_slow"));
    host_test::push_answers({MSG_BASE::MSG_NO});
    trigger(m_frame.get(), "AFCQ_SAVE_ACTION");
    ASSERT_FALSE(m_frame->isWindowModified());
    const std::string saved = contents();
    undo();
    EXPECT_TRUE(session()->is_modified());
    EXPECT_TRUE(m_frame->isWindowModified());
    redo();
    EXPECT_TRUE(contents() == saved) << differences(saved, contents());
    EXPECT_FALSE(session()->is_modified());
    EXPECT_FALSE(m_frame->isWindowModified());
    host_test::reset();
    EXPECT_TRUE(m_frame->close());
    EXPECT_EQ(shown_ids(), std::vector<std::string>{});
}

// A new setup with changes whose first save fails: it stays a new setup, still marked changed,
// and closing it asks about the changes.
TEST_F(DocumentJourneyTest, ANewSetupWhoseFirstSaveFailsStaysMarkedChanged)
{
    open_example();
    trigger(m_frame.get(), "AFCQ_NEW_ACTION");
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    process();
    type(form(0)->get_clock_edit(), QStringLiteral("clk_slow"));
    ASSERT_TRUE(m_frame->isWindowModified());
    const QString title = m_frame->windowTitle();
    host_test::reset();
    host_test::fail_next_save_commit();
    host_test::push_file_dialog_result({path("first.lmx").toStdString()});
    host_test::push_answers({MSG_BASE::MSG_NO});  // not for the project
    trigger(m_frame.get(), "AFCQ_SAVE_ACTION");
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"ORURU_ZERO_INPUT", "YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE",
                                                     "ORURU_CANNOT_SAVE"}));
    EXPECT_TRUE(m_frame->get_file_path().isEmpty());
    EXPECT_EQ(m_frame->windowTitle(), title);
    EXPECT_TRUE(session()->is_modified());
    EXPECT_TRUE(m_frame->isWindowModified());
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_CANCEL});
    EXPECT_FALSE(m_frame->close());
    EXPECT_EQ(shown_ids(), std::vector<std::string>{"QHOST_SAVE_CHANGES"});
}

// File > Exit with the second window's changes unsaved, Yes to save them while the first window
// holds the file: the save is refused and that window stays with its changes.
TEST_F(DocumentJourneyTest, ExitWhoseSaveIsRefusedKeepsTheWindowWithChanges)
{
    const QString demo = open_example();
    const QByteArray on_disk = read_file(demo);
    RURU_FRAME_WND* other = open_other(demo);
    set_clock(other, 1, QStringLiteral("clk_slow"));
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_YES});  // save the changes
    trigger(other, "AFCQ_EXIT_ACTION");
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"QHOST_SAVE_CHANGES", "ORURU_SAVE_TO_OPEN_FILE"}));
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(other->get_tx_manager()->get_tx_session()->is_modified());
    EXPECT_TRUE(other->isWindowModified());
    EXPECT_TRUE(read_file(demo) == on_disk);
}
