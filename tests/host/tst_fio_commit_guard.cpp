// The commit of a safe write checks the target again just before its rename, under a lock that
// every commit to the same name takes (flock on the file, or on its folder while there is none):
// what another writer put in place meanwhile is kept unless the writer's guard agrees to
// replace it, and a second commit waits for the first and then checks what it put in place.

#include "fio_safe_write.h"
#include "host_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class CommitGuardTest : public HostFixture {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    // Another writer's save: its bytes put in place by a rename, as a safe write does.
    bool put_in_place(const QString& file, const QByteArray& bytes) const
    {
        const QString draft = path("draft");
        return write(draft, bytes) && ::rename(QFile::encodeName(draft).constData(), QFile::encodeName(file).constData()) == 0;
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

// Whether another open file may take the lock of a commit to `file` now: on the file, or on its
// folder while there is no file.
bool lock_is_free(const QString& file)
{
    const QByteArray name = QFile::encodeName(QFile::exists(file) ? file : QFileInfo(file).absolutePath());
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Whether /proc/locks lists a flock that waits for the file (or folder) of that inode.
bool lock_waited_for(ino_t inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tail = ':' + QByteArray::number(qulonglong(inode)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("-> FLOCK") && line.contains(tail))
            return true;
    return false;
}

}  // namespace

// The guard's check runs under the lock and its question without it: the answer decides, and a
// Yes checks again. No keeps what the other writer put there and leaves no temporary file.
TEST_F(CommitGuardTest, TheCommitChecksUnderItsLockAndAsksWithoutIt)
{
    struct CASE {
        const char* what;
        std::vector<bool> answers;  // of confirm, in order
        bool written;
    };
    const CASE cases[] = {
        {"unchanged", {}, true},
        {"changed, No", {false}, false},
        {"changed, Yes", {true}, true},
        {"changed, Yes, changed again, No", {true, false}, false},
        {"changed, Yes, changed again, Yes", {true, true}, true},
    };
    const QString file = path("setup.lmx");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write(file, "seen"));
        // Another writer's bytes go in place after the write, before the commit, and again at
        // each Yes while the answers last.
        QByteArray seen = "seen";
        std::size_t asked = 0;
        int checks = 0;
        bool locked_at_check = true;
        bool free_at_question = true;
        if (!c.answers.empty())
            host_test::during_safe_write(0, [&] { ASSERT_TRUE(put_in_place(file, "theirs 0")); });
        FIO_SAFE_WRITE out(file);
        ASSERT_TRUE(out.open());
        ASSERT_EQ(out.write("ours"), 4);
        out.set_commit_guard(
            [&] {
                ++checks;
                locked_at_check = locked_at_check && !lock_is_free(file);
                return read(file) == seen;
            },
            [&] {
                free_at_question = free_at_question && lock_is_free(file);
                const bool yes = c.answers.at(asked++);
                // A Yes takes what is there as seen; the other writer may change it again
                // before the next check.
                if (yes) {
                    seen = read(file);
                    if (asked < c.answers.size())
                        EXPECT_TRUE(put_in_place(file, "theirs " + QByteArray::number(qulonglong(asked))));
                }
                return yes;
            },
            QStringLiteral("it has been changed on disk since it was opened"));
        EXPECT_EQ(out.commit(), c.written);
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(checks, int(c.answers.size()) + (c.written ? 1 : 0));
        EXPECT_TRUE(locked_at_check);
        EXPECT_TRUE(free_at_question);
        EXPECT_TRUE(lock_is_free(file)) << "the lock outlived the commit";
        if (c.written) {
            EXPECT_EQ(read(file), "ours");
            struct stat placed {};
            struct stat now {};
            ASSERT_TRUE(out.placed_stat(&placed));
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
            EXPECT_EQ(placed.st_ino, now.st_ino);
            EXPECT_EQ(placed.st_ctim.tv_nsec, now.st_ctim.tv_nsec);
        } else {
            EXPECT_NE(read(file), "ours");
            EXPECT_EQ(out.errorString(), QStringLiteral("it has been changed on disk since it was opened"));
            struct stat placed {};
            EXPECT_FALSE(out.placed_stat(&placed));
        }
        EXPECT_EQ(files(), QStringList{"setup.lmx"});
    }
}

// A commit whose lock another writer holds (another brimlow between its check and its rename)
// waits for it, then checks what that writer put in place: a file that was there, or one that
// appeared where there was none (the lock is then its folder's). A write without a guard (an
// export, the preferences) waits too, so that it never comes between another's check and rename.
TEST_F(CommitGuardTest, ACommitWaitsForAnotherCommitsLockAndChecksWhatItPutInPlace)
{
    struct CASE {
        const char* what;
        bool there;    // a file is in place before
        bool guarded;  // the write checks that the file is as it saw it
    };
    const CASE cases[] = {
        {"a file in place, guarded", true, true},
        {"no file yet, guarded", false, true},
        {"a file in place, a whole-file write", true, false},
        {"no file yet, a whole-file write", false, false},
    };
    const QString file = path("setup.lmx");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        if (c.there)
            ASSERT_TRUE(write(file, "seen"));
        const QByteArray seen = read(file);
        // The other writer's lock, taken as its commit takes it.
        const int other = ::open(QFile::encodeName(c.there ? file : m_dir.path()).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        struct stat held {};
        ASSERT_EQ(::fstat(other, &held), 0);

        std::atomic<bool> done {false};
        bool written = false;
        std::thread commit([&] {
            if (c.guarded) {
                FIO_SAFE_WRITE out(file);
                out.set_commit_guard([&] { return read(file) == seen; }, [] { return false; }, QStringLiteral("changed"));
                written = out.open() && out.write("ours") == 4 && out.commit();
            } else {
                written = fio_safe_write_file(file, "ours");
            }
            done = true;
        });
        // Waits until the commit waits for the lock, or has ended without waiting.
        const QDeadlineTimer deadline(60000);
        while (!done && !lock_waited_for(held.st_ino) && !deadline.hasExpired())
            std::this_thread::yield();
        const bool waited = !done && lock_waited_for(held.st_ino);
        // The other writer puts its file in place under its lock, and lets the lock go.
        EXPECT_TRUE(put_in_place(file, "theirs"));
        ::close(other);
        commit.join();
        EXPECT_TRUE(waited) << "the commit did not wait for the other writer's lock";
        EXPECT_EQ(written, !c.guarded);
        EXPECT_EQ(read(file), c.guarded ? "theirs" : "ours");
        EXPECT_EQ(files(), QStringList{"setup.lmx"});
        EXPECT_TRUE(lock_is_free(file));
    }
}
