// Partitions, project assignments and device families of the loaded project.

#include "design_fixture.h"

#include "acf_assignment.h"
#include "atcl_glue.h"
#include "dev_family.h"
#include "idu_partition.h"
#include "ntfq_notify.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Checks the project side of the host: partitions, global assignments and device families, mostly
// through projects loaded from short text descriptions. Partition changes count only between
// begin_modify and end_modify, and assignment changes only under the manager's own write lock.
// Releasing that lock after a real change announces it to notification targets and, if asked,
// saves the set to an ini file in the project folder. Tcl commands then drive the same project, so
// their effects are checked through the same manager, counter and file. The family table at the
// end needs no project.
class PartitionTest : public DesignFixture {};

// The order of the partition lines matters: it gives p_ctrl, p_dp and p_seq the ids 1, 2 and 3. Id
// 0 is the top, which exists without a line of its own.
const char* const PARTITIONS =
    "instance ctrl\n"
    "instance ctrl|seq\n"
    "instance dp\n"
    "partition p_ctrl ctrl type=1 netlist=postfit\n"
    "partition p_dp dp netlist=synth locked=yes\n"
    "partition p_seq ctrl|seq type=2 netlist=empty\n";

TEST_F(PartitionTest, ManagerExistsWhileAProjectIsOpen)
{
    // The manager lives and dies with the project: null before the load and null again after the
    // unload, so a pointer to it should not be kept across either.
    EXPECT_EQ(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
    load(PARTITIONS);
    EXPECT_NE(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
    host_test::unload_design();
    EXPECT_EQ(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
}

struct PARTITION_CASE {
    int id;
    const char* name;
    const char* path;
    int type;
    int netlist;
};
// Expected result of PARTITIONS. p_dp gives no type and gets 1; the top gives neither and gets
// type 0 and netlist type 2. The words postfit, synth and empty arrive as 8, 32 and 0.
constexpr PARTITION_CASE EXPECTED[] = {
    {0, "Top", "|", 0, 2},
    {1, "p_ctrl", "ctrl", 1, 8},
    {2, "p_dp", "dp", 1, 32},
    {3, "p_seq", "ctrl|seq", 2, 0},
};

TEST_F(PartitionTest, PartitionsFollowTheDescriptionAfterTheTop)
{
    load(PARTITIONS);
    IDU_PARTITION_MANAGER* idu = IDU_PARTITION_MANAGER::get_instance(0, false, false);
    ASSERT_EQ(idu->get_partition_count(), 4);
    for (const PARTITION_CASE& c : EXPECTED) {
        SCOPED_TRACE(c.name);
        IDU_PARTITION* p = idu->get_partition_by_short_hpath(c.path);
        ASSERT_NE(p, nullptr);
        // Path, id and position must all lead to the same object, not to equal copies. Ids run
        // from 0 without gaps, so an id also serves as a position.
        EXPECT_EQ(p, idu->get_partition_by_id(c.id));
        EXPECT_EQ(p, idu->get_partition_at(c.id));
        EXPECT_EQ(p->get_id(), c.id);
        EXPECT_STREQ(p->get_name(), c.name);
        EXPECT_EQ(p->get_partition_type(), c.type);
        EXPECT_EQ(p->get_netlist_type(), c.netlist);
    }
    EXPECT_EQ(idu->get_partition_by_short_hpath("nowhere"), nullptr);
    // With four partitions the valid positions are 0 to 3; one past either end gives null.
    EXPECT_EQ(idu->get_partition_at(4), nullptr);
    EXPECT_EQ(idu->get_partition_at(-1), nullptr);
}

TEST_F(PartitionTest, TopPartitionCanBeConfigured)
{
    // The path | addresses the existing top instead of adding a partition. It keeps id 0 and type
    // 0, while its name becomes main and its netlist type 8.
    load("partition main | netlist=postfit\n");
    IDU_PARTITION* top = IDU_PARTITION_MANAGER::get_instance(0, false, false)->get_partition_by_short_hpath("|");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->get_id(), 0);
    EXPECT_STREQ(top->get_name(), "main");
    EXPECT_EQ(top->get_partition_type(), 0);
    EXPECT_EQ(top->get_netlist_type(), 8);
}

struct MODE_CASE {
    const char* options;
    int mode;
};
// Leaving the option out has the same effect as switching it off; on gives 2, not 1.
constexpr MODE_CASE MODES[] = {
    {"", 0},
    {" incremental=off", 0},
    {" incremental=on", 2},
};

TEST_F(PartitionTest, IncrementalOnGivesEffectiveMode2)
{
    for (const MODE_CASE& c : MODES) {
        SCOPED_TRACE(c.options);
        load(PARTITIONS, c.options);
        // Fetched anew in each round, because the load replaces the project and its manager goes
        // with it.
        IDU_PARTITION_MANAGER* idu = IDU_PARTITION_MANAGER::get_instance(0, false, false);
        ASSERT_NE(idu->get_project_info(), nullptr);
        EXPECT_EQ(idu->get_project_info()->get_effective_incremental_compilation_mode(), c.mode);
    }
}

TEST_F(PartitionTest, NetlistTypesChangeOnlyInsideAModification)
{
    load(PARTITIONS);
    IDU_PARTITION_MANAGER* idu = IDU_PARTITION_MANAGER::get_instance(0, false, false);
    IDU_PARTITION* ctrl = idu->get_partition_by_id(1);
    IDU_PARTITION* locked = idu->get_partition_by_id(2);

    // Outside a modification the change is refused with a contract warning. The other refusals
    // below return false without one, which is why the count is still 1 at the end.
    EXPECT_FALSE(idu->set_netlist_type(ctrl, 2));
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
    EXPECT_FALSE(idu->end_modify(false));

    ASSERT_TRUE(idu->begin_modify());
    // Modifications do not nest; the second begin fails and leaves the first one open.
    EXPECT_FALSE(idu->begin_modify());
    EXPECT_TRUE(idu->set_netlist_type(ctrl, 2));
    // The locked partition refuses a type that others accept, and 7 is no accepted type at all.
    // Neither refusal spoils the change already made to ctrl.
    EXPECT_FALSE(idu->set_netlist_type(locked, 8));
    EXPECT_FALSE(idu->set_netlist_type(ctrl, 7));
    EXPECT_TRUE(idu->end_modify(false));
    EXPECT_EQ(ctrl->get_netlist_type(), 2);
    EXPECT_EQ(locked->get_netlist_type(), 32);

    ASSERT_TRUE(idu->begin_modify());
    EXPECT_TRUE(idu->set_netlist_type(ctrl, 32));
    EXPECT_TRUE(idu->set_netlist_type(idu->get_partition_by_id(0), 8));
    // Passing true throws the modification away. ctrl goes from 32 back to 2, the value kept by
    // the first modification and not the 8 of the description, and the top goes from 8 back to 2.
    EXPECT_TRUE(idu->end_modify(true));
    EXPECT_EQ(ctrl->get_netlist_type(), 2);
    EXPECT_EQ(idu->get_partition_by_id(0)->get_netlist_type(), 2);
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

TEST_F(PartitionTest, TestsCanTakeThePartitionManagerAway)
{
    load(PARTITIONS);
    host_test::remove_partition_manager();
    EXPECT_EQ(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
    // Only the partition manager is gone; the project stays open. Code under test can thus meet an
    // open project without partitions.
    EXPECT_TRUE(ACF_MANAGER::get_acf_manager()->is_project_open());
    load(PARTITIONS);
    EXPECT_NE(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
    host_test::remove_partition_manager();
    host_test::reset();
    // No load happens after this removal, so reset() alone brings the manager back for the project
    // still open.
    EXPECT_NE(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
}

// ---- assignments ----------------------------------------------------------------------------

// Counts the assignment-change notifications.
class CHANGE_COUNTER : public NTFQ_NOTIFY_TARGET {
public:
    static NTFQ_NOTIFY_MAP_ENTRY s_entries[];
    // The message number is only known at run time, so the constructor writes it into the first
    // table entry. The table is static and shared by all counters, which is harmless as they look
    // up the same message.
    CHANGE_COUNTER() { s_entries[0].msg = ntfq_get_message("NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED"); }
    const NTFQ_NOTIFY_MAP* get_notify_map() const override
    {
        // Static, because the caller gets a pointer that must outlive this call.
        static const NTFQ_NOTIFY_MAP s_map = {nullptr, s_entries};
        return &s_map;
    }
    bool on_changed(unsigned long, bool)
    {
        // Only the number of calls matters here, so both arguments are ignored.
        ++m_calls;
        return true;
    }
    int m_calls = 0;
};

// The cast turns a member of the derived class into the table's base type. That is valid only if
// the function is called on a CHANGE_COUNTER, which holds because only this class returns the
// table. The entry with the null function closes it.
NTFQ_NOTIFY_MAP_ENTRY CHANGE_COUNTER::s_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&CHANGE_COUNTER::on_changed)},
    {0, nullptr},
};

class AssignmentTest : public DesignFixture {
protected:
    ACF_MANAGER* acf() const { return ACF_MANAGER::get_acf_manager(); }

    static ACF_MGR_INPUT_PARAMETERS params(int type, const std::string& value)
    {
        ACF_MGR_INPUT_PARAMETERS p;
        p.set_variable_type(type);
        p.value = value;
        return p;
    }

    // The project path ends in a slash, so the file name can be appended directly. Without a
    // project the path is empty, so call this only while one is open.
    std::string ini_path() const { return std::string(acf()->get_project_path()) + "assignments.ini"; }

    QString saved(int type) const
    {
        // Reads the ini file and not the manager, so a test can tell a saved value from one that
        // is only in memory. A missing key gives an empty string.
        QSettings ini(QString::fromStdString(ini_path()), QSettings::IniFormat);
        return ini.value(QStringLiteral("assignments/%1").arg(type)).toString();
    }
};

TEST_F(AssignmentTest, WithoutAProjectNothingIsOpenOrLocked)
{
    ASSERT_NE(acf(), nullptr);
    EXPECT_FALSE(acf()->is_project_open());
    // Without a project the path is an empty string, not null, so it can be used without a check.
    // Both locks are refused too.
    EXPECT_STREQ(acf()->get_project_path(), "");
    EXPECT_FALSE(acf()->read_lock(true, true, true));
    EXPECT_FALSE(acf()->write_lock(true, false, true));
    EXPECT_FALSE(acf()->is_read_locked());
    EXPECT_EQ(acf()->get_global_assignment(289), nullptr);
}

TEST_F(AssignmentTest, DescriptionFillsTopFamilyAndAssignLines)
{
    // The quotes keep the space inside the value. The two arguments use slots 0 and 9, which shows
    // that slots may have gaps.
    load("assign 1179 \"ruru/my setup.lmx\" arg0=a arg9=z\nassign 56 x\n");
    EXPECT_TRUE(acf()->is_project_open());
    const std::string path = acf()->get_project_path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    // No assign line sets 289 or 283; the project itself supplies the top name and the family.
    EXPECT_STREQ(acf()->get_global_assignment(289)->get_value(), "top");
    EXPECT_STREQ(acf()->get_global_assignment(283)->get_value(false), "Alpha");
    ACF_MGR_INPUT_PARAMETERS query;
    query.set_variable_type(1179);
    ACF_ASSIGNMENT* file = acf()->get_global_assignment_ptr(query);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->get_value(), "ruru/my setup.lmx");
    EXPECT_TRUE(file->does_any_arguments_exist());
    EXPECT_TRUE(file->does_argument_exist(0));
    EXPECT_FALSE(file->does_argument_exist(1));
    EXPECT_STREQ(file->get_argument_value(9), "z");
    // An argument that was not given returns null rather than an empty string, so test for it
    // before using the value.
    EXPECT_EQ(file->get_argument_value(1), nullptr);
    EXPECT_FALSE(acf()->get_global_assignment(56)->does_any_arguments_exist());
    EXPECT_EQ(acf()->get_global_assignment(1181), nullptr);

    // An assign line wins over the project's family.
    load("assign 283 Omicron\n");
    EXPECT_STREQ(acf()->get_global_assignment(283)->get_value(), "Omicron");
}

struct LOCK_CASE {
    int foreign;
    bool read_ok;
    bool write_ok;
    bool read_locked;
    bool write_locked;
};
// Value 1 stands for a foreign read lock and 2 for a foreign write lock. Either one refuses both
// of our locks, so a foreign reader keeps us from reading as well as writing.
constexpr LOCK_CASE LOCKS[] = {
    {0, true, true, false, false},
    {1, false, false, true, false},
    {2, false, false, false, true},
};

TEST_F(AssignmentTest, ForeignLocksRefuseOursAndShowInTheQueries)
{
    load("");
    for (const LOCK_CASE& c : LOCKS) {
        SCOPED_TRACE(c.foreign);
        host_test::acf_foreign_lock(c.foreign);
        EXPECT_EQ(acf()->is_read_locked(), c.read_locked);
        EXPECT_EQ(acf()->is_write_locked(), c.write_locked);
        const bool read = acf()->read_lock(true, true, true);
        EXPECT_EQ(read, c.read_ok);
        // Our read lock is released before the write lock is tried, so the write result depends
        // only on the foreign lock and the next row starts without a lock of ours.
        if (read)
            acf()->read_unlock();
        const bool write = acf()->write_lock(true, false, true);
        EXPECT_EQ(write, c.write_ok);
        if (write)
            acf()->write_unlock(false);
    }
    host_test::acf_foreign_lock(0);
    EXPECT_TRUE(acf()->read_lock(true, true, true));
    EXPECT_TRUE(acf()->is_read_locked());
    acf()->read_unlock();
    EXPECT_FALSE(acf()->is_read_locked());
    EXPECT_TRUE(host_test::contract_warnings().empty());
    // Both unlocks come without a lock held. Each adds one contract warning, which makes two.
    acf()->read_unlock();
    acf()->write_unlock(true);
    EXPECT_EQ(host_test::contract_warnings().size(), 2u);

    host_test::acf_foreign_lock(2);
    // reset() also drops the foreign lock, so it cannot leak into whatever runs next.
    host_test::reset();
    EXPECT_FALSE(acf()->is_write_locked());
}

TEST_F(AssignmentTest, SettingNeedsOurWriteLock)
{
    load("");
    // Three attempts must fail: without a lock, with only a read lock of ours, and under a foreign
    // write lock. The check after them proves that none of them left a value behind.
    EXPECT_EQ(acf()->set_global_assignment(params(1181, "On")), nullptr);
    ASSERT_TRUE(acf()->read_lock(true, true, true));
    EXPECT_EQ(acf()->set_global_assignment(params(1181, "On")), nullptr);
    acf()->read_unlock();
    host_test::acf_foreign_lock(2);
    EXPECT_EQ(acf()->set_global_assignment(params(1181, "On")), nullptr);
    host_test::acf_foreign_lock(0);
    EXPECT_EQ(acf()->get_global_assignment(1181), nullptr);

    ACF_ASSIGNMENT* family = acf()->get_global_assignment(283);
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    // The write lock is not recursive; asking again while holding it fails, and the first lock
    // stays in force for the writes below.
    EXPECT_FALSE(acf()->write_lock(true, false, true));
    ACF_ASSIGNMENT* on = acf()->set_global_assignment(params(1181, "On"));
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on, acf()->get_global_assignment(1181));
    EXPECT_STREQ(on->get_value(), "On");
    // A pointer taken before a write sees the new value.
    EXPECT_EQ(acf()->set_global_assignment(params(283, "Beta")), family);
    EXPECT_STREQ(family->get_value(), "Beta");
    acf()->write_unlock(false);
}

TEST_F(AssignmentTest, WriteUnlockSavesAndBroadcastsOnlyAChange)
{
    load("assign 1181 Off\n");
    // Created after the load, so the announcement of the opened project is not counted. The ini
    // file is then removed so that its presence later proves a save.
    CHANGE_COUNTER counter;
    QFile::remove(QString::fromStdString(ini_path()));

    // Writing the values already there changes nothing.
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    acf()->set_global_assignment(params(1181, "Off"));
    // Asks for a save, but Off was already the value. Without a change the file is not written and
    // nobody is told.
    acf()->write_unlock(true);
    EXPECT_EQ(counter.m_calls, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ini_path())));

    ASSERT_TRUE(acf()->write_lock(true, false, true));
    acf()->set_global_assignment(params(1181, "On"));
    ACF_MGR_INPUT_PARAMETERS file = params(1179, "setup.lmx");
    // An argument needs both its flag and its text; slot 2 is then saved under the key 1179_arg2.
    file.has_argument[2] = true;
    file.argument[2] = "arg two";
    acf()->set_global_assignment(file);
    acf()->write_unlock(true);
    // Two assignments changed under one lock, yet there is one announcement: it belongs to the
    // unlock and not to the single write.
    EXPECT_EQ(counter.m_calls, 1);
    EXPECT_EQ(saved(1181), QStringLiteral("On"));
    EXPECT_EQ(saved(1179), QStringLiteral("setup.lmx"));
    // The save writes the whole set: 289 was never touched here but is in the file, which had been
    // removed before.
    EXPECT_EQ(saved(289), QStringLiteral("top"));
    QSettings ini(QString::fromStdString(ini_path()), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("assignments/1179_arg2")).toString(), QStringLiteral("arg two"));

    // A change unlocked without saving is still announced, but the file stays as it was.
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    acf()->set_global_assignment(params(1181, "Off"));
    acf()->write_unlock(false);
    EXPECT_EQ(counter.m_calls, 2);
    EXPECT_EQ(saved(1181), QStringLiteral("On"));
    EXPECT_STREQ(acf()->get_global_assignment(1181)->get_value(), "Off");
}

TEST_F(AssignmentTest, RemovingNeedsOurWriteLockAndIsSavedAndAnnounced)
{
    load("assign 1179 setup.lmx arg1=one\n");
    CHANGE_COUNTER counter;
    ACF_ASSIGNMENT* file = acf()->get_global_assignment(1179);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(acf()->remove_global_assignment(1179));
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    // Removing what is not there returns false even under the lock.
    EXPECT_FALSE(acf()->remove_global_assignment(1181));  // absent
    EXPECT_TRUE(acf()->remove_global_assignment(1179));
    EXPECT_EQ(acf()->get_global_assignment(1179), nullptr);
    acf()->write_unlock(true);
    EXPECT_EQ(counter.m_calls, 1);
    QSettings ini(QString::fromStdString(ini_path()), QSettings::IniFormat);
    // The saved key must disappear from the file, or the assignment would come back when the
    // project is opened again. The others, such as 289, stay.
    EXPECT_FALSE(ini.contains(QStringLiteral("assignments/1179")));
    EXPECT_EQ(saved(289), QStringLiteral("top"));
    // A pointer held across the removal stays valid and sees the assignment set again.
    EXPECT_STREQ(file->get_value(), "setup.lmx");
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    EXPECT_EQ(acf()->set_global_assignment(params(1179, "other.lmx")), file);
    acf()->write_unlock(false);
    EXPECT_STREQ(file->get_value(), "other.lmx");
}

// A store that cannot be written keeps its old bytes and says so; the project keeps the
// change, which is announced as any other.
TEST_F(AssignmentTest, AnUnwritableStoreKeepsItsFileAndSaysSo)
{
    load("");
    CHANGE_COUNTER counter;
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    // A first, successful save gives the store known bytes to compare with; it is also the first
    // of the three announcements counted at the end.
    acf()->set_global_assignment(params(1181, "Off"));
    acf()->write_unlock(true);
    const QString ini = QString::fromStdString(ini_path());
    QFile before_file(ini);
    ASSERT_TRUE(before_file.open(QIODevice::ReadOnly));
    const QByteArray before = before_file.readAll();
    before_file.close();
    for (int n : {1, 0}) {
        SCOPED_TRACE(n);
        // Clears the message of the previous round, so exactly one is expected each time. The
        // project stays open across it.
        host_test::reset();
        host_test::fail_safe_write(n, EIO, ini_path());
        ASSERT_TRUE(acf()->write_lock(true, false, true));
        // The value differs in each round, because writing the same one again would be no change
        // and no save would be tried.
        acf()->set_global_assignment(params(1181, n == 1 ? "On" : "Maybe"));
        acf()->write_unlock(true);
        ASSERT_EQ(host_test::messages().size(), 1u);
        EXPECT_EQ(host_test::messages()[0].kind, "E");
        EXPECT_EQ(host_test::messages()[0].id, "EHOST_ACF_SAVE");
        EXPECT_EQ(host_test::messages()[0].text,
                  "Cannot save the project assignments to \"" + ini_path() + "\": " + std::strerror(EIO));
        QFile after(ini);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
        EXPECT_STREQ(acf()->get_global_assignment(1181)->get_value(), n == 1 ? "On" : "Maybe");
    }
    // One successful save and two failed ones: 1 + 2 = 3. A failed save is still announced, since
    // the value in memory did change.
    EXPECT_EQ(counter.m_calls, 3);
}

TEST_F(AssignmentTest, AProjectFileBringsBackItsSavedAssignments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("proj.bdsn"));
    {
        // The inner block closes the file, and so flushes it, before the project is loaded from
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(design("input clk clock\n").c_str());
    }
    ASSERT_TRUE(host_test::load_design_file(path.toStdString())) << host_test::design_error();
    // The project folder is the folder of the design file, so the ini file lies beside it and is
    // found again on the next load.
    EXPECT_EQ(std::string(acf()->get_project_path()), dir.path().toStdString() + "/");
    ASSERT_TRUE(acf()->write_lock(true, false, true));
    acf()->set_global_assignment(params(1179, "ruru.lmx"));
    acf()->write_unlock(true);
    // Closing the project first makes sure the value read after the next load comes from disk and
    // not from memory.
    host_test::unload_design();

    ASSERT_TRUE(host_test::load_design_file(path.toStdString()));
    ASSERT_NE(acf()->get_global_assignment(1179), nullptr);
    EXPECT_STREQ(acf()->get_global_assignment(1179)->get_value(), "ruru.lmx");

    // A description given as text starts from its own lines only.
    load("input clk clock\n");
    EXPECT_EQ(acf()->get_global_assignment(1179), nullptr);
}

TEST_F(AssignmentTest, OpeningAndClosingAProjectIsAnnouncedToTargets)
{
    CHANGE_COUNTER counter;
    load("");
    // Opening counts 1. Replacing the project adds a close and an open, giving 3, and the unload
    // makes it 4. A further unload has nothing to close and adds nothing.
    EXPECT_EQ(counter.m_calls, 1);
    // Another project in its place: the old one closes, the new one opens.
    load("assign 283 Zeta\n");
    EXPECT_EQ(counter.m_calls, 3);
    host_test::unload_design();
    EXPECT_EQ(counter.m_calls, 4);
    EXPECT_FALSE(acf()->is_project_open());
    host_test::unload_design();
    EXPECT_EQ(counter.m_calls, 4);
}

TEST_F(AssignmentTest, AForeignReadLockStaysWhileWeReadUnderIt)
{
    load("");
    host_test::acf_foreign_lock(1);
    ASSERT_TRUE(acf()->is_read_locked());
    EXPECT_FALSE(acf()->read_lock(true, true, true));
    // Reading needs no lock of our own, and our unlock cannot release theirs.
    ASSERT_NE(acf()->get_global_assignment(283), nullptr);
    EXPECT_STREQ(acf()->get_global_assignment(283)->get_value(false), "Alpha");
    // We hold no lock, so this unlock only earns a contract warning; the foreign read lock must
    // still be there afterwards.
    acf()->read_unlock();
    EXPECT_TRUE(acf()->is_read_locked());
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

// The brimlow::test commands that open and close the project and change its device family.
class ProjectCommandTest : public AssignmentTest {
protected:
    void SetUp() override
    {
        AssignmentTest::SetUp();
        m_interp = Tcl_CreateInterp();
        ASSERT_EQ(atcl_register_host_test_commands(m_interp), TCL_OK);
    }
    void TearDown() override
    {
        // The interpreter goes before the base class tears down the fixture, in the reverse order
        // of SetUp.
        Tcl_DeleteInterp(m_interp);
        AssignmentTest::TearDown();
    }
    std::string eval(const std::string& script)
    {
        // The returned string is the result on success and the error message on failure; only
        // m_code tells which. The text is copied because the next script overwrites the
        // interpreter's result.
        m_code = Tcl_Eval(m_interp, script.c_str());
        return Tcl_GetStringResult(m_interp);
    }
    Tcl_Interp* m_interp = nullptr;
    int m_code = TCL_OK;
};

TEST_F(ProjectCommandTest, FamilyCommandChangesTheFamilyAndAnnouncesOnlyAChange)
{
    // Runs before any load, so the command has no family to report and fails.
    EXPECT_EQ(eval("brimlow::test::family"), "no project is open");
    EXPECT_EQ(m_code, TCL_ERROR);

    load("");
    CHANGE_COUNTER counter;
    EXPECT_EQ(eval("brimlow::test::family"), "Alpha");
    EXPECT_EQ(counter.m_calls, 0);
    EXPECT_EQ(eval("brimlow::test::family Zeta"), "Zeta");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(counter.m_calls, 1);
    // The command does the whole cycle itself: it takes the write lock, sets the value, saves it
    // and releases the lock. The three checks below look at memory, file and lock in turn.
    EXPECT_STREQ(acf()->get_global_assignment(283)->get_value(), "Zeta");
    EXPECT_EQ(saved(283), QStringLiteral("Zeta"));
    EXPECT_FALSE(acf()->is_write_locked());
    // The same family again changes nothing, so nothing is announced.
    EXPECT_EQ(eval("brimlow::test::family Zeta"), "Zeta");
    EXPECT_EQ(counter.m_calls, 1);

    host_test::acf_foreign_lock(2);
    // A foreign write lock turns the change into a Tcl error, and the counter stays at 1.
    EXPECT_EQ(eval("brimlow::test::family Gamma"), "the project's assignments are locked");
    EXPECT_EQ(m_code, TCL_ERROR);
    EXPECT_EQ(counter.m_calls, 1);
    host_test::acf_foreign_lock(0);
    EXPECT_EQ(eval("brimlow::test::family a b"), "wrong # args: should be \"brimlow::test::family ?name?\"");
}

TEST_F(ProjectCommandTest, ProjectCommandsOpenAndCloseTheProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("proj.bdsn"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(design("assign 283 Gamma\n").c_str());
    }
    CHANGE_COUNTER counter;
    // The braces stop Tcl from substituting or splitting characters in the path.
    EXPECT_EQ(eval("brimlow::test::open_project {" + path.toStdString() + "}"), "");
    ASSERT_EQ(m_code, TCL_OK);
    EXPECT_TRUE(acf()->is_project_open());
    // Gamma comes from the assign line in the file, which takes precedence over the family of the
    // description.
    EXPECT_EQ(eval("brimlow::test::family"), "Gamma");
    EXPECT_EQ(counter.m_calls, 1);
    eval("brimlow::test::close_project");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_FALSE(acf()->is_project_open());
    EXPECT_EQ(counter.m_calls, 2);

    eval("brimlow::test::open_project {" + dir.filePath(QStringLiteral("missing.bdsn")).toStdString() + "}");
    EXPECT_EQ(m_code, TCL_ERROR);
    // A failed open leaves no project behind, not even an empty one.
    EXPECT_FALSE(acf()->is_project_open());
}

// ---- families -------------------------------------------------------------------------------

struct FAMILY_CASE {
    const char* name;
    int family;
    bool exists;
    bool analyser;
};
// Names match regardless of case: alpha and Alpha both give 6. Omicron is a known family without
// the trait, so existing and having the trait are separate questions. Unknown and empty names give
// -1.
constexpr FAMILY_CASE FAMILY_CASES[] = {
    {"Alpha", 6, true, true},      {"Beta", 10, true, true},     {"Gamma", 15, true, true},
    {"Delta", 27, true, true},     {"Epsilon", 29, true, true},  {"Zeta", 38, true, true},
    {"Eta", 41, true, true},       {"Theta", 42, true, true},    {"Iota", 45, true, true},
    {"Kappa", 46, true, true},     {"Lambda", 51, true, true},   {"Omicron", 60, true, false},
    {"alpha", 6, true, true},      {"OMICRON", 60, true, false}, {"Sigma", -1, false, false},
    {"", -1, false, false},
};

TEST(DevFamilyTest, FamiliesAndTheAnalyserTrait)
{
    for (const FAMILY_CASE& c : FAMILY_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(dstr_get_dev_family_enum_by_string(c.name)), c.family);
        EXPECT_EQ(DEV_FAMILY_MANAGER::exists_family_enum_by_string(c.name), c.exists);
        // For Sigma and the empty name this passes the unknown family on, which must answer false
        // rather than fail.
        EXPECT_EQ(DEV_FAMILY_MANAGER::test_trait_of(dstr_get_dev_family_enum_by_string(c.name), 23), c.analyser);
    }
    // Alpha has trait 23 but not 22, so the answer depends on the trait asked for and not on the
    // family alone.
    EXPECT_FALSE(DEV_FAMILY_MANAGER::test_trait_of(DEV_FAMILY_ALPHA, 22));
    // A null name is accepted and treated as an unknown family.
    EXPECT_FALSE(DEV_FAMILY_MANAGER::exists_family_enum_by_string(nullptr));
    EXPECT_EQ(dstr_get_dev_family_enum_by_string(nullptr), DEV_FAMILY_UNKNOWN);
}

}  // namespace
