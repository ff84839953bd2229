// A session's save over its own file checks the file again at the commit, just before the
// rename: what another program did to it while the save wrote (appended to it, renamed a changed
// copy over it) is asked about as at the start; No keeps the other program's bytes and leaves
// no temporary file, Yes replaces them. The file as the commit put it in place is the one the
// next save compares with.

#include "sdr_test_support.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

namespace {

class ChangedOnDiskTest : public SdrFixture {
protected:
    static QByteArray read(const std::string& file)
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool write(const std::string& file, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::Truncate)
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::WriteOnly | mode) && f.write(bytes) == bytes.size();
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static int questions()
    {
        int n = 0;
        for (const auto& m : host_test::messages())
            n += m.id == "QHOST_CHANGED_ON_DISK" ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ChangedOnDiskTest, AChangeMadeWhileTheSaveWritesIsAskedAboutAtTheCommit)
{
    struct CASE {
        const char* what;
        std::function<void(const std::string& setup, const std::string& copy)> change;  // while the save writes
        std::vector<int> answers;  // 6 Yes, 7 No
        bool asked;
        bool saved;
    };
    const auto append = [](const std::string& setup, const std::string&) {
        ASSERT_TRUE(write(setup, "<!-- theirs -->\n", QIODevice::Append));
    };
    const auto rename_over = [](const std::string& setup, const std::string& copy) {
        ASSERT_TRUE(write(copy, read(setup).replace("set_1", "set_9") + "<!-- theirs -->\n"));
        ASSERT_EQ(std::rename(copy.c_str(), setup.c_str()), 0);
    };
    const CASE cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, {}, false, true},
        {"appended to, No", append, {7}, true, false},
        {"appended to, Yes", append, {6}, true, true},
        {"a changed copy renamed over it, No", rename_over, {7}, true, false},
        {"a changed copy renamed over it, Yes", rename_over, {6}, true, true},
        // Nothing to lose.
        {"deleted", [](const std::string& setup, const std::string&) { ASSERT_EQ(std::remove(setup.c_str()), 0); },
         {}, false, true},
    };
    const std::string setup = path("setup.lmx");
    const std::string copy = path("copy.lmx");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        host_test::reset();
        QFile::remove(QString::fromStdString(setup));
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        ASSERT_TRUE(t.session.save_session(setup.c_str()));
        const QByteArray ours = read(setup);
        ASSERT_TRUE(t.session.get_data_session()->get_mnemonics()->create_table("mine", 2));
        host_test::during_safe_write(1, [&] { c.change(setup, copy); }, setup);
        for (int answer : c.answers)
            host_test::push_answers({answer});
        const QByteArray theirs_at_start = read(setup);
        std::string reason;
        EXPECT_EQ(t.session.save_session(setup.c_str(), &reason), c.saved) << reason;
        EXPECT_EQ(questions(), c.asked ? 1 : 0);
        EXPECT_EQ(host_test::pending_answers(), 0);
        EXPECT_EQ(files(), QStringList{"setup.lmx"});
        const QByteArray now = read(setup);
        if (c.saved) {
            EXPECT_TRUE(now.contains("mine"));
            EXPECT_FALSE(now.contains("theirs"));
            // The file as this save put it in place: the next save is not asked.
            EXPECT_TRUE(t.session.save_session(setup.c_str()));
            EXPECT_EQ(questions(), c.asked ? 1 : 0);
        } else {
            EXPECT_EQ(reason, "it has been changed on disk since it was opened");
            EXPECT_FALSE(now.contains("mine"));
            EXPECT_TRUE(now.contains("theirs"));
            EXPECT_NE(now, ours);
            EXPECT_EQ(theirs_at_start, ours);
        }
    }
}
