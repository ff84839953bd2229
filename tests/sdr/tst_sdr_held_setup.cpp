// A setup that a window's session holds open is replaced only by that session's own save: every
// other write through the safe path (whole, streamed, buffered) is refused, naming the setup,
// also through a link or another spelling of its name, and leaves the setup byte for byte.

#include "sdr_test_support.h"

#include "acf_assignment.h"
#include "cfgq_registry.h"
#include "fio_safe_write.h"
#include "gen_util.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

class HeldSetupTest : public HostFixture {
protected:
    std::string path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }
    static QByteArray read(const std::string& file)
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Each way of writing through the safe path: false, with the reason, when refused.
    struct WRITER {
        const char* what;
        std::function<bool(const QString& file, QString* reason)> write;
    };
    static std::vector<WRITER> writers()
    {
        return {
            {"a whole file", [](const QString& file, QString* reason) { return fio_safe_write_file(file, "other", reason); }},
            {"a streamed file",
             [](const QString& file, QString* reason) {
                 FIO_SAFE_WRITE out(file);
                 const bool ok = out.open() && out.write("other") == 5 && out.commit();
                 *reason = out.errorString();
                 return ok;
             }},
            {"a buffered file",
             [](const QString& file, QString* reason) {
                 FIO_SAFE_WRITE_BUFFER out(file);
                 out.buffer() += "other";
                 const bool ok = out.commit();
                 *reason = out.error();
                 return ok;
             }},
        };
    }

    // Every writer refused on `target`, naming `setup`, which stays as it was.
    void expect_refused(const std::string& target, const std::string& setup)
    {
        const QByteArray before = read(setup);
        for (const WRITER& w : writers()) {
            SCOPED_TRACE(std::string(w.what) + " to " + target);
            QString reason;
            EXPECT_FALSE(w.write(QString::fromStdString(target), &reason));
            EXPECT_EQ(reason.toStdString(),
                      "it is the setup \"" + QDir::cleanPath(QString::fromStdString(setup)).toStdString()
                          + "\" that an editor window holds open");
            EXPECT_EQ(read(setup), before);
        }
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }

    QTemporaryDir m_dir;
};

TEST_F(HeldSetupTest, NoWriteButTheWindowsOwnSaveReplacesTheSetupItHolds)
{
    const std::string setup = path("setup.lmx");
    TEST_SESSION a;
    ASSERT_TRUE(a.session.create_session(nullptr));
    ASSERT_TRUE(a.session.save_session(setup.c_str()));
    expect_refused(setup, setup);

    // Another spelling of the name, a symbolic link and a hard link reach the same file.
    ASSERT_EQ(::symlink(setup.c_str(), path("soft.txt").c_str()), 0);
    ASSERT_EQ(::link(setup.c_str(), path("hard.txt").c_str()), 0);
    expect_refused(path(".") + "/../" + QDir(m_dir.path()).dirName().toStdString() + "/setup.lmx", setup);
    expect_refused(path("soft.txt"), setup);
    expect_refused(path("hard.txt"), setup);

    // Its own window saves it; another window's session may not (it would hold two setups).
    ASSERT_TRUE(a.session.save_session(nullptr));
    TEST_SESSION b;
    ASSERT_TRUE(b.session.create_session(nullptr));
    std::string reason;
    EXPECT_FALSE(b.session.save_session(setup.c_str(), &reason));
    EXPECT_EQ(read(setup).toStdString(), host_test::canonical_text(&a.session));

    // Saved under another name, the window holds that one and lets the old go.
    const std::string renamed = path("renamed.lmx");
    ASSERT_TRUE(a.session.save_session(renamed.c_str()));
    EXPECT_TRUE(fio_safe_write_file(QString::fromStdString(setup), "free"));
    expect_refused(renamed, renamed);
    // Closed, it holds none.
    a.session.close_session();
    EXPECT_TRUE(fio_safe_write_file(QString::fromStdString(renamed), "free"));
}

TEST_F(HeldSetupTest, ANewSetupNamedButNotYetSavedHoldsItsName)
{
    const std::string setup = path("new.lmx");
    TEST_SESSION a;
    ASSERT_TRUE(a.session.create_session(setup.c_str()));
    for (const WRITER& w : writers()) {
        SCOPED_TRACE(w.what);
        QString reason;
        EXPECT_FALSE(w.write(QString::fromStdString(setup), &reason));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(setup)));
    }
    ASSERT_TRUE(a.session.save_session(nullptr));
    expect_refused(setup, setup);
}

TEST_F(HeldSetupTest, ASetupOpenedFromItsFileIsHeldAsItIsRead)
{
    const std::string setup = path("read.lmx");
    {
        TEST_SESSION a;
        ASSERT_TRUE(a.session.create_session(nullptr));
        ASSERT_TRUE(a.session.save_session(setup.c_str()));
    }
    EXPECT_TRUE(fio_safe_write_file(QString::fromStdString(path("other.txt")), "free"));
    TEST_SESSION b;
    ASSERT_TRUE(b.session.open_session(setup.c_str()));
    expect_refused(setup, setup);
    ASSERT_TRUE(b.session.save_session(nullptr));
}

// The refusal comes at each end of a write: at the open, before a temporary file is made or a
// byte taken; and at the commit, for a setup a window took the name of while the write ran.
TEST_F(HeldSetupTest, AWriteIsRefusedAtItsOpenAndAgainAtItsCommit)
{
    const std::string setup = path("setup.lmx");
    const std::string refusal =
        "it is the setup \"" + QDir::cleanPath(QString::fromStdString(setup)).toStdString() + "\" that an editor window holds open";
    const QStringList none;
    {
        TEST_SESSION a;
        ASSERT_TRUE(a.session.create_session(nullptr));
        ASSERT_TRUE(a.session.save_session(setup.c_str()));
        const QByteArray before = read(setup);
        FIO_SAFE_WRITE out(QString::fromStdString(setup));
        EXPECT_FALSE(out.open());
        EXPECT_EQ(out.errorString().toStdString(), refusal);
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
                  none)
            << "a temporary file made for a refused write";
        EXPECT_EQ(read(setup), before);
    }
    QFile::remove(QString::fromStdString(setup));

    // Opened while no window held the name; a new setup named so comes before the commit.
    FIO_SAFE_WRITE out(QString::fromStdString(setup));
    ASSERT_TRUE(out.open()) << out.errorString().toStdString();
    ASSERT_EQ(out.write("other"), 5);
    TEST_SESSION b;
    ASSERT_TRUE(b.session.create_session(setup.c_str()));
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.errorString().toStdString(), refusal);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(setup)));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              none);
}

// The host's writers with names of their own, each given the name of the open setup.
TEST_F(HeldSetupTest, TheHostsWritersRefuseTheOpenSetup)
{
    const std::string setup = path("brimlow.ini");
    TEST_SESSION a;
    ASSERT_TRUE(a.session.create_session(nullptr));
    const std::string attached = path("device.sif");
    ASSERT_TRUE(fio_safe_write_file(QString::fromStdString(attached), "brimlow-sif 1\n"));
    ASSERT_TRUE(a.session.embed_sif_file(attached.c_str(), "device.sif"));
    ASSERT_TRUE(a.session.save_session(setup.c_str()));
    const QByteArray before = read(setup);
    const std::string refusal =
        "it is the setup \"" + QDir::cleanPath(QString::fromStdString(setup)).toStdString() + "\" that an editor window holds open";

    // An attached programming file extracted over it.
    std::string reason;
    EXPECT_FALSE(a.session.extract_sif_file(0, setup.c_str(), &reason));
    EXPECT_EQ(reason, refusal);
    EXPECT_EQ(read(setup), before);

    // The preferences, where the settings folder's "brimlow.ini" is the setup.
    host_test::set_settings_dir(m_dir.path().toStdString());
    EXPECT_FALSE(cfgq_set_value(CFGQ_RURU_NAME_WIDTH_STR, 120));
    host_test::set_settings_dir("");
    EXPECT_EQ(read(setup), before);
}

// The compile's keypoint files, where the project's "<revision>.map.kpt" is the setup.
TEST_F(HeldSetupTest, TheKeypointFilesRefuseTheOpenSetup)
{
    ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject demo revision=rev1 family=Alpha compiled=yes\n"
                                       "top top src=rtl/top.v:1\nfsm m X:1 Y:2\n"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(gen_get_db_dir_path_string())));
    const std::string setup = gen_get_db_dir_path_string() + "rev1.map.kpt";
    TEST_SESSION a;
    ASSERT_TRUE(a.session.create_session(nullptr));
    ASSERT_TRUE(a.session.save_session(setup.c_str()));
    const QByteArray before = read(setup);
    EXPECT_FALSE(host_test::write_keypoints());
    EXPECT_EQ(read(setup), before);
    a.session.close_session();
    EXPECT_TRUE(host_test::write_keypoints());
    EXPECT_NE(read(setup), before);
    host_test::unload_design();
}

// The project's assignments, where the project's "assignments.ini" is the setup: refused, and
// the message names both files.
TEST_F(HeldSetupTest, TheProjectsAssignmentsRefuseTheOpenSetup)
{
    ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject demo revision=rev1 family=Alpha\n"
                                       "top top src=rtl/top.v:1\n"));
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    ASSERT_TRUE(acf->is_project_open());
    const std::string setup = std::string(acf->get_project_path()) + "assignments.ini";
    TEST_SESSION a;
    ASSERT_TRUE(a.session.create_session(nullptr));
    ASSERT_TRUE(a.session.save_session(setup.c_str()));
    const QByteArray before = read(setup);
    ASSERT_TRUE(acf->write_lock(false, true, false));
    ACF_MGR_INPUT_PARAMETERS params;
    params.set_variable_type(7);
    params.value = "demo.lmx";
    ASSERT_NE(acf->set_global_assignment(params), nullptr);
    const std::size_t shown = host_test::messages().size();
    acf->write_unlock(true);
    EXPECT_EQ(read(setup), before);
    ASSERT_GT(host_test::messages().size(), shown);
    EXPECT_EQ(host_test::messages().back().id, "EHOST_ACF_SAVE");
    EXPECT_NE(host_test::messages().back().text.find("\"" + setup + "\": it is the setup \""
                                                      + QDir::cleanPath(QString::fromStdString(setup)).toStdString()
                                                      + "\" that an editor window holds open"),
              std::string::npos)
        << host_test::messages().back().text;
    host_test::unload_design();
}

}  // namespace
