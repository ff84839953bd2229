/*
 * Checks what saving a setup does to the global assignments of the open project, and what is left
 * when the write fails. Assignment 1181 tells whether a setup file is enabled and 1179 which one,
 * relative to the project; after a Yes, 56 names the file as well. A typical test loads a design,
 * creates a document, queues the answer to the question, saves, and then compares messages, files
 * and assignments. The design has to be loaded first, because the project path comes from it.
 */
#include "manager_fixture.h"

#include "acf_assignment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <map>

namespace {

// The family is the one variable part: with Alpha the save asks its question, with Omicron it
// reports an unsupported device.
std::string design(const char* family)
{
    return std::string("brimlow-design 1\n"
                       "project demo revision=demo family=") + family + " incremental=off compiled=yes\n"
           "top top\n"
           "input clk clock\n";
}

class ManagerSaveProjectTest : public ManagerFixture {
protected:
    // This runs even when an assertion ended the test early, so a foreign lock or a loaded design
    // does not reach the next test. The lock goes before the design it applies to.
    void TearDown() override
    {
        host_test::acf_foreign_lock(0);
        host_test::unload_design();
        ManagerFixture::TearDown();
    }
    ACF_MANAGER* acf() { return ACF_MANAGER::get_acf_manager(); }
    std::string assignment(int type)
    {
        ACF_ASSIGNMENT* a = acf()->get_global_assignment(type);
        return a != nullptr && a->get_value() != nullptr ? a->get_value() : "<none>";
    }
    // Value and arguments, "<none>" when absent.
    std::string described(int type)
    {
        ACF_ASSIGNMENT* a = acf()->get_global_assignment(type);
        if (a == nullptr)
            return "<none>";
        // Unlike assignment(), this tells a null value from an absent entry, because an entry that
        // was absent must become absent again and not merely empty.
        std::string text = a->get_value() != nullptr ? a->get_value() : "<null>";
        // Argument slots 0 to 9 are tried, and those in use are appended, as in "setups/b.lmx
        // arg3=kept".
        for (int i = 0; i < 10; ++i)
            if (a->does_argument_exist(i))
                text += " arg" + std::to_string(i) + "=" + a->get_argument_value(i);
        return text;
    }
    // Sets an assignment as it would stand before the save. Setting needs the write lock, which is
    // given back so that the save can take it.
    void preset(int type, const char* value)
    {
        ASSERT_TRUE(acf()->write_lock(true, false, true));
        ACF_MGR_INPUT_PARAMETERS p;
        p.variable_type = type;
        p.value = value;
        ASSERT_NE(acf()->set_global_assignment(p), nullptr);
        acf()->write_unlock(false);
    }
};

// One save: the assignments before it, the answers to give, and what must be shown, written and
// assigned afterwards.
struct SaveCase {
    const char* name;
    const char* family;
    const char* enabled_before;   // 1181 before, or null
    const char* file_before;      // 1179 before, relative, or null
    // Answers by button number: 6 is Yes, 7 is No and 2 is Cancel. Empty where no question is
    // expected.
    std::vector<int> answers;
    bool saved;
    std::vector<std::string> shown;  // message ids in order
    const char* enabled_after;
    const char* file_after;
};

TEST_F(ManagerSaveProjectTest, SaveTable)
{
    // The question is left out when 1181 is on, in any letter case, and 1179 already names this
    // very file; the value then stays "oN" as it was written. An unsupported device also skips the
    // question, but shows its own message and still saves. Of all the rows, Cancel alone leaves no
    // file.
    const SaveCase cases[] = {
        {"Yes enables the file", "Alpha", nullptr, nullptr, {6}, true,
         {"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE"}, "On", "setups/a.lmx"},
        {"No saves and leaves the project", "Alpha", nullptr, nullptr, {7}, true,
         {"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE"}, "<none>", "<none>"},
        {"Cancel saves nothing", "Alpha", nullptr, nullptr, {2}, false,
         {"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE"}, "<none>", "<none>"},
        {"already enabled, any case", "Alpha", "oN", "setups/a.lmx", {}, true, {}, "oN", "setups/a.lmx"},
        {"enabled for another file", "Alpha", "On", "setups/b.lmx", {6}, true,
         {"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE"}, "On", "setups/a.lmx"},
        {"unsupported device", "Omicron", nullptr, nullptr, {}, true, {"ORURU_LUMISCOPE_NOT_SUPPORTED"},
         "<none>", "<none>"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(host_test::load_design(design(c.family))) << host_test::design_error();
        const QDir project(QString::fromUtf8(acf()->get_project_path()));
        ASSERT_TRUE(project.mkpath(QStringLiteral("setups")));
        // The presets come before the document and the save, so that the save finds them as the
        // project's earlier state.
        if (c.enabled_before)
            preset(1181, c.enabled_before);
        if (c.file_before)
            preset(1179, c.file_before);
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->get_signal_nodes(-1)->set_reserved_data_node_size(1);
        manager()->get_signal_nodes(-1)->set_reserved_trigger_node_size(1);
        // Messages from the setting up are dropped here, since the whole list is compared after
        // the save.
        host_test::reset();
        for (int a : c.answers)
            host_test::push_answers({a});
        // The save receives the full path, while the question and the assignments show it relative
        // to the project, as "setups/a.lmx".
        const QString file = project.filePath(QStringLiteral("setups/a.lmx"));
        EXPECT_EQ(manager()->save_document(file.toUtf8().constData()), c.saved);
        EXPECT_EQ(QFile::exists(file), c.saved);
        std::vector<std::string> shown;
        for (const auto& m : host_test::messages())
            shown.push_back(m.id);
        EXPECT_EQ(shown, c.shown);
        // The first message can also be the one about the device, whose id does not contain
        // ENABLE; the text is compared only for the question.
        if (!c.shown.empty() && c.shown[0].find("ENABLE") != std::string::npos)
            EXPECT_EQ(host_test::messages()[0].text,
                      "Do you want to enable Lumiscope File \"setups/a.lmx\" for the current project?");
        EXPECT_EQ(assignment(1181), c.enabled_after);
        EXPECT_EQ(assignment(1179), c.file_after);
        EXPECT_EQ(assignment(56), std::string(c.enabled_after) == "On" && c.answers == std::vector<int>{6}
                                      ? c.file_after : "<none>");
        // Closed and unloaded in each round, so that no assignment carries over into the next row.
        manager()->close_document();
        host_test::unload_design();
    }
}

TEST_F(ManagerSaveProjectTest, RefusedWriteLockWritesNothingAndStillSaves)
{
    ASSERT_TRUE(host_test::load_design(design("Alpha")));
    ASSERT_TRUE(manager()->new_document(nullptr));
    // Another client reads the assignments: reading works, writing is refused.
    host_test::acf_foreign_lock(1);
    // The answer is Yes, so the save does try to write the assignments and meets the foreign lock.
    host_test::push_answers({6});
    const QString file = QDir(QString::fromUtf8(acf()->get_project_path())).filePath("a.lmx");
    // Failing to enable the file does not fail the save itself.
    EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
    ASSERT_FALSE(host_test::messages().empty());
    // The question is the last message: the refused lock is not reported after it.
    EXPECT_EQ(host_test::messages().back().id, "YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE");
    EXPECT_FALSE(acf()->write_lock(true, false, true));  // the foreign lock still holds
    // No unlock of a lock that was never granted.
    for (const std::string& w : host_test::contract_warnings())
        EXPECT_EQ(w.find("write_unlock"), std::string::npos) << w;
    host_test::acf_foreign_lock(0);
    // Despite the Yes, nothing was assigned.
    EXPECT_EQ(assignment(1181), "<none>");
}

TEST_F(ManagerSaveProjectTest, SetupsOfTheParameterWizardLeaveTheProjectAlone)
{
    // A setup whose instance the IP-parameterisation wizard made (node source 2).
    ASSERT_TRUE(manager()->new_document(nullptr));
    // The node source is changed in the file's text: the setup is saved while no design is loaded,
    // patched, and opened again.
    const QString made = path("wizard.lmx");
    ASSERT_TRUE(manager()->save_document(made.toUtf8().constData()));
    manager()->close_document();
    QFile f(made);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // The first four numbers are captured and kept, and the fifth is replaced by 2: for instance,
    // "1,2,3,4,0" becomes "1,2,3,4,2".
    const QRegularExpression info(QStringLiteral("node_info=\"(\\d+,\\d+,\\d+,\\d+),\\d+\""));
    // Without a match the replacement would quietly change nothing, and the rest would test an
    // ordinary setup.
    ASSERT_TRUE(info.match(text).hasMatch()) << text.toStdString();
    text.replace(info, QStringLiteral("node_info=\"\\1,2\""));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();

    // Alpha is the family for which the save normally asks, so a missing question must come from
    // the setup and not from the device.
    ASSERT_TRUE(host_test::load_design(design("Alpha")));
    ASSERT_TRUE(manager()->open_document(made.toUtf8().constData()));
    // Confirms that the patched number was read as intended before the save is judged.
    EXPECT_TRUE(manager()->is_veltor_generated());
    host_test::reset();
    const QString file = QDir(QString::fromUtf8(acf()->get_project_path())).filePath("w.lmx");
    EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
    // Other messages are allowed; only the question about enabling must not be among them.
    for (const auto& m : host_test::messages())
        EXPECT_EQ(m.id.find("ENABLE_CURRENT"), std::string::npos);
    EXPECT_EQ(assignment(1181), "<none>");
    EXPECT_EQ(assignment(1179), "<none>");
}

TEST_F(ManagerSaveProjectTest, MissingProjectManagerIsReportedAndTheSaveGoesOn)
{
    ASSERT_TRUE(host_test::load_design(design("Alpha")));
    ASSERT_TRUE(manager()->new_document(nullptr));
    host_test::reset();
    // From here until it is switched back, the project manager is reported as null, so the test
    // must not call acf().
    host_test::null_acf_manager(true);
    host_test::expect_internal_error("acf_mgr != NULL");
    // The file is placed with path() and not through the project, whose path would have to come
    // from the manager.
    const QString file = path("no_project_manager.lmx");
    EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
    EXPECT_TRUE(QFile::exists(file));
    // Exactly one error: the save reports the missing manager once and then carries on without it.
    ASSERT_EQ(host_test::internal_errors().size(), 1u);
    EXPECT_EQ(host_test::internal_errors()[0].source, "rid/evur/ruru_tx_manager");
    // Nothing is asked about the project.
    for (const auto& m : host_test::messages())
        EXPECT_EQ(m.id.find("ENABLE_CURRENT"), std::string::npos);
    // Switched back so that the tear-down and later tests find a project manager again.
    host_test::null_acf_manager(false);
}

// Yes to the question, then a write that fails: the assignments the save set go back as they
// were (an absent one absent again, arguments kept), in the project and in its file; the
// enabling and the putting back are each saved and announced.
TEST_F(ManagerSaveProjectTest, AFailedWriteAfterYesPutsTheAssignmentsBack)
{
    struct CASE {
        const char* what;
        const char* enabled;  // 1181 before, or null
        const char* file;     // 1179 before (with an argument), or null
        // Counts the writes to the setup file from 1, so 2 lets the first write pass and fails the
        // second.
        int failing_write;    // 0: the flush
    };
    // The first two rows start with nothing assigned and must end that way. The other two start
    // with values and an argument, which must come back unchanged; a setup that is switched off
    // still leads to the question.
    const CASE cases[] = {
        {"nothing enabled, the first write fails", nullptr, nullptr, 1},
        {"nothing enabled, the flush fails", nullptr, nullptr, 0},
        {"another file enabled", "On", "setups/b.lmx", 0},
        {"this file switched off", "Off", "setups/a.lmx", 2},
    };
    // The three assignments that a Yes sets, so these are the ones to compare.
    const int types[] = {1181, 1179, 56};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(host_test::load_design(design("Alpha"))) << host_test::design_error();
        const QDir project(QString::fromUtf8(acf()->get_project_path()));
        ASSERT_TRUE(project.mkpath(QStringLiteral("setups")));
        if (c.enabled)
            preset(1181, c.enabled);
        // Written out instead of using preset(), because this entry also carries an argument in
        // slot 3, which must survive the putting back.
        if (c.file) {
            ASSERT_TRUE(acf()->write_lock(true, false, true));
            ACF_MGR_INPUT_PARAMETERS p;
            p.variable_type = 1179;
            p.value = c.file;
            p.has_argument[3] = true;
            p.argument[3] = "kept";
            ASSERT_NE(acf()->set_global_assignment(p), nullptr);
            acf()->write_unlock(true);
        }
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->get_signal_nodes(-1)->set_reserved_data_node_size(1);
        manager()->get_signal_nodes(-1)->set_reserved_trigger_node_size(1);
        // The earlier state is recorded after the presets and before the save, with arguments
        // included.
        std::map<int, std::string> before;
        for (int type : types)
            before[type] = described(type);
        const QString ini = project.filePath(QStringLiteral("assignments.ini"));
        const QString file = project.filePath(QStringLiteral("setups/a.lmx"));
        // Also clears what the presets left behind, so that the writes and broadcasts counted
        // below belong to the save.
        host_test::reset();
        host_test::push_answers({6});
        // The failure is tied to the setup's path; the writes of assignments.ini must still
        // succeed, or nothing could be put back.
        host_test::fail_safe_write(c.failing_write, ENOSPC, file.toStdString());
        EXPECT_FALSE(manager()->save_document(file.toUtf8().constData()));
        EXPECT_FALSE(QFile::exists(file));
        std::vector<std::string> shown;
        for (const auto& m : host_test::messages())
            shown.push_back(m.id);
        EXPECT_EQ(shown, (std::vector<std::string>{"YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE", "ORURU_CANNOT_SAVE"}));
        for (int type : types) {
            SCOPED_TRACE(type);
            EXPECT_EQ(described(type), before[type]);
            // A new QSettings reads the file on disk, so this compares what was saved with what
            // the project holds in memory.
            QSettings saved(ini, QSettings::IniFormat);
            saved.beginGroup(QStringLiteral("assignments"));
            const QString key = QString::number(type);
            EXPECT_EQ(saved.contains(key) ? saved.value(key).toString().toStdString() : "<none>", assignment(type));
            // An argument has a key of its own, such as 1179_arg3. A missing key reads as an empty
            // string, which is what the other types and the rows without a file expect.
            EXPECT_EQ(saved.value(key + QStringLiteral("_arg3")).toString().toStdString(),
                      type == 1179 && c.file ? "kept" : "");
        }
        // The question before the write, the assignments put back after it.
        std::vector<std::string> writes;
        // Each write is noted by its file name, with " failed" added when it was not committed, as
        // in "a.lmx failed".
        for (const auto& w : host_test::safe_writes())
            writes.push_back(QFileInfo(QString::fromStdString(w.path)).fileName().toStdString() + (w.committed ? "" : " failed"));
        EXPECT_EQ(writes, (std::vector<std::string>{"assignments.ini", "a.lmx failed", "assignments.ini"}));
        EXPECT_EQ(std::count(host_test::trace().begin(), host_test::trace().end(),
                             "broadcast NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED"),
                  2);
        manager()->close_document();
        host_test::unload_design();
    }
}

TEST_F(ManagerSaveProjectTest, FailingSaveKeepsTheOldFile)
{
    // No design is loaded here, so the save has no project to ask about.
    ASSERT_TRUE(manager()->new_document(nullptr));
    const QString file = path("keep.lmx");
    ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The document must differ from the saved file; otherwise equal bytes after the failure would
    // prove nothing.
    manager()->add_instance();
    host_test::reset();
    // The failure comes at the commit, after the new content has been produced, and the old file
    // must still be whole.
    host_test::fail_next_save_commit();
    EXPECT_FALSE(manager()->save_document(file.toUtf8().constData()));
    EXPECT_EQ(host_test::messages().back().id, "ORURU_CANNOT_SAVE");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace
