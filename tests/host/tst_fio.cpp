/*
 * Tries the file functions on real files in temporary folders: the wildcard search, removal, path
 * comparison, the module path and the bounded open for reading. The last test is driven by a
 * table. Each case puts something at one path, may replace it through a hook that runs just before
 * the open, and then compares the refusal, the bytes read and the error text. A watchdog on the
 * path reports an open that hangs on a FIFO.
 */
#include "fifo_watchdog.h"
#include "fio_file.h"
#include "gen_util.h"
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

class FioTest : public HostFixture {};

TEST_F(FioTest, FindListsMatchingFilesAsSortedFullPaths)
{
    QTemporaryDir dir;
    // b is created before a, so the expected order cannot come from the order of creation;
    // other.so must not match the pattern.
    for (const char* n : {"libdbg_sed_b.so", "libdbg_sed_a.so", "other.so"}) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FIO_FIND_DATA data;
    const std::string pattern = dir.path().toStdString() + "/libdbg_sed_*.so";
    long h = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &data);
    ASSERT_NE(h, -1);
    // findfirst already fills in the first match, so it is taken before the loop; findnext answers
    // 0 for each further one.
    std::vector<std::string> found{data.name};
    while (FIO_FILE_SYSTEM::findnext(h, &data) == 0)
        found.push_back(data.name);
    FIO_FILE_SYSTEM::findclose(h);
    const std::string base = dir.path().toStdString();
    EXPECT_EQ(found, (std::vector<std::string>{base + "/libdbg_sed_a.so", base + "/libdbg_sed_b.so"}));

    // A search without a match gives -1 instead of a handle, so there is nothing to pass to
    // findclose.
    EXPECT_EQ(FIO_FILE_SYSTEM::findfirst((base + "/none_*.so").c_str(), &data), -1);
    EXPECT_TRUE(FIO_FILE_SYSTEM::remove((base + "/other.so").c_str()));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists((base + "/other.so").c_str()));
}

TEST_F(FioTest, PathsCompareCanonicallyAndRelativise)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    QFile f(dir.filePath("a.lmx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The folder sub is never made: the two paths must compare equal although one passes through a
    // name that does not exist.
    EXPECT_TRUE(FIO_PATH(base + "/a.lmx") == FIO_PATH(base + "/sub/../a.lmx"));
    EXPECT_EQ(FIO_PATH(base + "/x/y.lmx").get_relative_to(base), "x/y.lmx");
}

TEST_F(FioTest, ModulePathOverrideAndStringReverse)
{
    host_test::set_module_path("/tmp/plugins");
    // The path was set without a final slash, and the answer has one.
    EXPECT_EQ(gen_get_module_path(), "/tmp/plugins/");
    host_test::set_module_path("");
    char text[] = "abc";
    EXPECT_STREQ(gen_strrev(text), "cba");
}

// The reader's open takes only a regular file within the bound, judged by what it opened: a
// path that is (or, between the check and the open, becomes) a FIFO is refused at once instead
// of waiting for a writer; a device or a folder is refused too, a link followed.
TEST_F(FioTest, TheReadersOpenTakesOnlyWhatItOpenedAsARegularFileWithinTheBound)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file.sif"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    // mkfifo fails on a name that is taken, so the regular file has to be removed first.
    auto fifo = [file] { return QFile::remove(file) && ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; };
    const QString other = dir.filePath(QStringLiteral("other.sif"));
    ASSERT_TRUE(write(other, "other"));
    struct CASE {
        const char* what;
        std::function<bool()> make;     // what the path names at the check
        std::function<bool()> swap;     // what it is made meanwhile, before the open
        FIO_READ_REFUSAL refusal;
        QByteArray bytes;               // read when opened
    };
    // The bound passed below is 8 bytes: "12345678" just fits and "123456789" is one too many. The
    // grown file has 8 bytes at the check and 9 at the open, so only a size taken from the opened
    // file finds it.
    const std::vector<CASE> cases = {
        {"a regular file", [&] { return write(file, "12345678"); }, {}, FIO_READ_REFUSAL::NONE, "12345678"},
        {"a link to a regular file", [&] { return QFile::link(other, file); }, {}, FIO_READ_REFUSAL::NONE, "other"},
        {"a file over the bound", [&] { return write(file, "123456789"); }, {}, FIO_READ_REFUSAL::TOO_LARGE, {}},
        {"nothing", [] { return true; }, {}, FIO_READ_REFUSAL::MISSING, {}},
        {"a folder", [&] { return QDir().mkdir(file); }, {}, FIO_READ_REFUSAL::DIRECTORY, {}},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }, {},
         FIO_READ_REFUSAL::NOT_REGULAR, {}},
        {"a link to a device", [&] { return QFile::link(QStringLiteral("/dev/null"), file); }, {},
         FIO_READ_REFUSAL::NOT_REGULAR, {}},
        {"a file made a FIFO", [&] { return write(file, "12345678"); }, fifo, FIO_READ_REFUSAL::NOT_REGULAR, {}},
        {"a file made a link to a device", [&] { return write(file, "12345678"); },
         [file] { return QFile::remove(file) && QFile::link(QStringLiteral("/dev/null"), file); },
         FIO_READ_REFUSAL::NOT_REGULAR, {}},
        {"a file made a folder", [&] { return write(file, "12345678"); },
         [file] { return QFile::remove(file) && QDir().mkdir(file); }, FIO_READ_REFUSAL::DIRECTORY, {}},
        {"a file grown over the bound", [&] { return write(file, "12345678"); },
         [&] { return write(file, "123456789"); }, FIO_READ_REFUSAL::TOO_LARGE, {}},
        {"a file removed", [&] { return write(file, "12345678"); }, [file] { return QFile::remove(file); },
         FIO_READ_REFUSAL::MISSING, {}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The path must be free before each case. remove() takes a file, a FIFO or a link (not the
        // link's target, so other.sif stays), and rmdir() takes a folder; the call that does not
        // apply just fails.
        QFile::remove(file);
        QDir().rmdir(file);
        ASSERT_TRUE(c.make());
        bool swapped = false;
        // The hook is set for this path alone, and only when the case has a swap. It keeps
        // references to locals of this pass of the loop, so it has to run before the pass ends.
        if (c.swap)
            host_test::before_read_open([&] { swapped = c.swap(); }, file.toStdString());
        QFile read;
        std::string error;
        FIO_READ_REFUSAL refusal;
        {
            FIFO_WATCHDOG watchdog(file);
            refusal = fio_open_regular_file(file, &read, 8, &error);
            EXPECT_FALSE(watchdog.stop()) << "the open waited for a writer";
        }
        // Shows that the hook ran and its change succeeded. Otherwise a swap case would only have
        // tested the file as it was made.
        EXPECT_EQ(swapped, bool(c.swap));
        EXPECT_EQ(int(refusal), int(c.refusal));
        EXPECT_EQ(read.isOpen(), c.refusal == FIO_READ_REFUSAL::NONE);
        if (read.isOpen())
            EXPECT_EQ(read.readAll(), c.bytes);
        // Error text is expected for MISSING alone. The other refusals leave it empty, so a caller
        // has to go by the returned value and not by the text.
        EXPECT_EQ(error.empty(), c.refusal != FIO_READ_REFUSAL::MISSING) << error;
    }
}

}  // namespace
