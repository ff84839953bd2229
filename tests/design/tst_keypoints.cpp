// The host's compiler keypoints: the files a compile writes from the design, and the manager
// that loads them by name, composes renames and hands out register transformations.

#include "design_fixture.h"
#include "fifo_watchdog.h"

#include "gen_util.h"
#include "hdb_design.h"
#include "kpt_keypoints.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class KeypointsTest : public DesignFixture {
protected:
    void TearDown() override
    {
        host_test::kpt_unload_all();
        DesignFixture::TearDown();
    }

    static std::string read_db_file(const std::string& name)
    {
        QFile f(QString::fromStdString(gen_get_db_dir_path_string() + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    }
    static std::string path_of(const std::string& name) { return gen_get_db_dir_path_string() + name; }
};

TEST_F(KeypointsTest, CompileWritesMachinesAndRenamesWithSlashes)
{
    load("instance a\n"
         "fsm a|m X:1 Y:2\n"
         "fsm b P:1 Q:1 R:1 encoding=binary\n"
         "postfit rename a|m.X a|m.X~q\n",
         " compiled=yes");
    ASSERT_TRUE(host_test::write_keypoints());
    EXPECT_EQ(read_db_file("rev1.map.kpt"),
              "fsm a/m\n"
              "  reg 1 a/m.X\n"
              "  reg 2 a/m.Y\n"
              "  state state.X 1 0\n"
              "  state state.Y 0 1\n"
              "end\n"
              "fsm b\n"
              "  reg 1 b~0\n"
              "  reg 2 b~1\n"
              "  state state.P 0 0\n"
              "  state state.Q 1 0\n"
              "  state state.R 0 1\n"
              "end\n");
    EXPECT_EQ(read_db_file("rev1.cmp.kpt"), "rename a/m.X a/m.X~q\n");
    host_test::unload_design();
    EXPECT_FALSE(host_test::write_keypoints());
}

TEST_F(KeypointsTest, EncodedMachineHasItsCodeBitsOnlyAfterFitting)
{
    load("fsm b P:1 Q:1 R:1 encoding=binary\n", " compiled=yes");
    DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
    HDB_ACTION_PT_INSTANCE* pre = dbmui->get_hdb_cmp_action_pt_instance("tst_design", 3, false, nullptr);
    HDB_ACTION_PT_INSTANCE* post = dbmui->get_hdb_cmp_action_pt_instance("tst_design", 0, false, nullptr);
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(post, nullptr);
    for (const char* name : {"b", "b.P", "b.R"}) {
        EXPECT_NE(pre->get_m_rooted_at()->find_in_descendants(name, false), nullptr) << name;
    }
    EXPECT_EQ(pre->get_m_rooted_at()->find_in_descendants("b~0", false), nullptr);
    for (const char* name : {"b", "b~0", "b~1"}) {
        EXPECT_NE(post->get_m_rooted_at()->find_in_descendants(name, false), nullptr) << name;
    }
    EXPECT_EQ(post->get_m_rooted_at()->find_in_descendants("b.P", false), nullptr);
    dbmui->unget_hdb_cmp_action_pt_instance(&pre, "tst_design");
    dbmui->unget_hdb_cmp_action_pt_instance(&post, "tst_design");
}

TEST_F(KeypointsTest, DatabasesAreKeptByNameUntilDestroyed)
{
    load("fsm m A:1 B:1\npostfit rename m.A m.A2\n", " compiled=yes");
    ASSERT_TRUE(host_test::write_keypoints());
    KPT_KEYPOINTS_MANAGER* kpt = KPT_KEYPOINTS_MANAGER::get_instance();
    ASSERT_NE(kpt, nullptr);
    KPT_KEYPOINTS_DB* map = kpt->load_keypoints_db(path_of("rev1.map.kpt").c_str(), "map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_name(), "map");
    // A taken name, a missing file: nothing loaded.
    EXPECT_EQ(kpt->load_keypoints_db(path_of("rev1.map.kpt").c_str(), "map"), nullptr);
    EXPECT_EQ(kpt->load_keypoints_db(path_of("nothing.map.kpt").c_str(), "other"), nullptr);
    // Loaded without a name, a database cannot be destroyed.
    KPT_KEYPOINTS_DB* cmp = kpt->load_keypoints_db(path_of("rev1.cmp.kpt").c_str(), "");
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(host_test::kpt_loaded(), (std::vector<std::string>{"map", ""}));
    EXPECT_FALSE(kpt->destroy_keypoints_db(""));

    EXPECT_FALSE(map->compose_on_transformed(cmp, "part"));
    EXPECT_TRUE(map->compose_on_transformed(cmp, ""));
    // The renames are transformations of their own; the machine filter skips them.
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR renames(cmp->get_transformation_set(), 0x200);
    EXPECT_TRUE(renames.done());
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR it(map->get_transformation_set(), 0x200);
    ASSERT_FALSE(it.done());
    KPT_REGISTER_TRANSFORMATION* t = it.item();
    EXPECT_EQ(t->get_state_table()->get_fsm_name(), "m");
    EXPECT_EQ(t->get_state_transformed_size(), 2);
    EXPECT_EQ(t->get_transformed(1)->get_name(), "m.A2");
    EXPECT_EQ(t->get_transformed(2)->get_name(), "m.B");
    EXPECT_EQ(t->get_transformed(0), nullptr);
    EXPECT_EQ(t->get_transformed(3), nullptr);
    EXPECT_EQ(t->get_state_table()->get_state_name(2), "state.B");
    EXPECT_EQ(t->get_state_table()->get_transformed_entry(2, 2), 1);
    EXPECT_EQ(t->get_state_table()->get_transformed_entry(3, 1), -1);
    it.next();
    EXPECT_TRUE(it.done());
    EXPECT_EQ(it.item(), nullptr);

    EXPECT_TRUE(kpt->destroy_keypoints_db("map"));
    EXPECT_FALSE(kpt->destroy_keypoints_db("map"));
    EXPECT_EQ(host_test::kpt_loaded(), (std::vector<std::string>{""}));
    EXPECT_FALSE(host_test::contract_warnings().empty());  // the taken name and the partial compose
}

// Bits given in any order come out in bit order, each with its own name.
TEST_F(KeypointsTest, RegisterBitsAreOrderedByNumber)
{
    std::string error;
    const std::unique_ptr<KPT_KEYPOINTS_DB> db = KPT_KEYPOINTS_MANAGER::parse(
        "fsm m\n reg 3 m.C\n reg 1 m.A\n reg 4 m.D\n reg 2 m.B\n state state.A 1 0 0 0\nend\n", &error);
    ASSERT_NE(db, nullptr) << error;
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR it(db->get_transformation_set(), 0x200);
    ASSERT_FALSE(it.done());
    ASSERT_EQ(it.item()->get_state_transformed_size(), 4);
    const char* const names[] = {"m.A", "m.B", "m.C", "m.D"};
    for (int bit = 1; bit <= 4; ++bit)
        EXPECT_EQ(it.item()->get_transformed(bit)->get_name(), names[bit - 1]) << bit;
}

// A folder, a FIFO or a device in place of a keypoint file is refused with a message and never
// read (a FIFO without a writer blocks the read for ever, /dev/zero never ends); so is a file
// over the size limit. A missing file says nothing: a project not yet compiled has none.
TEST_F(KeypointsTest, KeypointPathsThatAreNoRegularFileOrTooLargeAreRefusedUnread)
{
    QTemporaryDir dir;
    const std::string folder = dir.filePath(QStringLiteral("folder.map.kpt")).toStdString();
    const std::string fifo = dir.filePath(QStringLiteral("pipe.map.kpt")).toStdString();
    const std::string large = dir.filePath(QStringLiteral("large.map.kpt")).toStdString();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        QFile file(QString::fromStdString(large));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(KPT_MAX_FILE_BYTES + 1));  // sparse: no disk space taken
    }
    struct CASE {
        std::string path;
        const char* reason;
    };
    const CASE cases[] = {
        {folder, "it is a directory"},
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {large, "it is larger than 64 MB"},
    };
    KPT_KEYPOINTS_MANAGER* kpt = KPT_KEYPOINTS_MANAGER::get_instance();
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t shown = host_test::messages().size();
        EXPECT_EQ(kpt->load_keypoints_db(c.path.c_str(), "refused"), nullptr);
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        const host_test::MESSAGE_RECORD& m = host_test::messages().back();
        EXPECT_EQ(m.kind, "E");
        EXPECT_EQ(m.text, "Cannot read keypoint file \"" + c.path + "\": " + c.reason);
    }
    const std::size_t shown = host_test::messages().size();
    EXPECT_EQ(kpt->load_keypoints_db(dir.filePath(QStringLiteral("missing.map.kpt")).toLocal8Bit().constData(), "none"),
              nullptr);
    EXPECT_EQ(host_test::messages().size(), shown);
    EXPECT_TRUE(host_test::kpt_loaded().empty());
}

// A keypoint file replaced by a FIFO after it was checked and before it is opened is refused
// for what was opened, at once, instead of waiting for a writer.
TEST_F(KeypointsTest, AKeypointFileMadeAFifoBeforeItsOpenIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.map.kpt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write("rename a b\n"), 0);
    }
    bool swapped = false;
    host_test::before_read_open(
        [&] { swapped = QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
        path.toStdString());
    const std::size_t shown = host_test::messages().size();
    {
        FIFO_WATCHDOG watchdog(path);
        EXPECT_EQ(KPT_KEYPOINTS_MANAGER::get_instance()->load_keypoints_db(path.toLocal8Bit().constData(), "swapped"),
                  nullptr);
        EXPECT_FALSE(watchdog.stop()) << "the keypoint reader waited for a writer";
    }
    EXPECT_TRUE(swapped);
    ASSERT_EQ(host_test::messages().size(), shown + 1);
    EXPECT_EQ(host_test::messages().back().text,
              "Cannot read keypoint file \"" + path.toStdString() + "\": it is not a regular file");
    EXPECT_TRUE(host_test::kpt_loaded().empty());
}

}  // namespace
