// The one path by which files the user owns are written: all or nothing, also where the disk
// fails in a write or in the flush, and the preferences written through it.

#include "cfgq_registry.h"
#include "file_size_limit.h"
#include "fio_safe_write.h"
#include "host_fixture.h"

#include "../../host/core/fio_temp_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SafeWriteTest : public HostFixture {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

TEST_F(SafeWriteTest, AFileOfSeveralPiecesIsReplacedWhole)
{
    const QString file = path("data.bin");
    write(file, "old");
    QByteArray bytes;
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += QByteArray::number(i) + ' ';
    ASSERT_TRUE(fio_safe_write_file(file, bytes));
    EXPECT_EQ(read(file), bytes);
    ASSERT_EQ(host_test::safe_writes().size(), 1u);
    EXPECT_EQ(host_test::safe_writes()[0].path, QDir::cleanPath(file).toStdString());
    EXPECT_EQ(host_test::safe_writes()[0].writes, 4);  // 64 KiB pieces
    EXPECT_TRUE(host_test::safe_writes()[0].committed);
    // The writer handed the whole file over at once.
    EXPECT_EQ(host_test::safe_writes()[0].largest, bytes.size());
    // An empty file is a file too.
    ASSERT_TRUE(fio_safe_write_file(file, QByteArray()));
    EXPECT_EQ(read(file), QByteArray());
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

TEST_F(SafeWriteTest, AFailedWriteOrFlushLeavesTheOldFileAndNoTrace)
{
    const QString file = path("data.bin");
    const QByteArray bytes(200000, 'n');
    for (int n : {1, 2, 3, 4, 0}) {
        for (int error : {ENOSPC, EIO}) {
            SCOPED_TRACE(std::to_string(n) + " " + std::strerror(error));
            host_test::reset();
            write(file, "old bytes");
            host_test::fail_safe_write(n, error);
            QString why;
            EXPECT_FALSE(fio_safe_write_file(file, bytes, &why));
            EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(error)));
            EXPECT_EQ(read(file), "old bytes");
            EXPECT_EQ(files(), QStringList{"data.bin"});
            ASSERT_EQ(host_test::safe_writes().size(), 1u);
            EXPECT_EQ(host_test::safe_writes()[0].writes, n == 0 ? 4 : n);
            EXPECT_FALSE(host_test::safe_writes()[0].committed);
            // The failure was for this write only.
            ASSERT_TRUE(fio_safe_write_file(file, "new"));
            EXPECT_EQ(read(file), "new");
        }
    }
}

TEST_F(SafeWriteTest, AFailureAimedAtAnotherFileWaitsForIt)
{
    const QString aimed = path("aimed.txt");
    host_test::fail_safe_write(0, EIO, aimed.toStdString());
    EXPECT_TRUE(fio_safe_write_file(path("other.txt"), "other"));
    EXPECT_FALSE(fio_safe_write_file(aimed, "aimed"));
    EXPECT_TRUE(fio_safe_write_file(aimed, "aimed"));
    // reset() drops one not met.
    host_test::fail_safe_write(0, EIO);
    host_test::reset();
    EXPECT_TRUE(fio_safe_write_file(aimed, "again"));
}

// A writer streaming into the device sees its write fail and writes no more.
TEST_F(SafeWriteTest, AStreamingWriterStopsAtTheFailedWrite)
{
    const QString file = path("doc.xml");
    write(file, "<old/>");
    host_test::fail_safe_write(3, ENOSPC);
    FIO_SAFE_WRITE device(file);
    ASSERT_TRUE(device.open());
    QXmlStreamWriter xml(&device);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("root"));
    for (int i = 0; i < 100; ++i)
        xml.writeTextElement(QStringLiteral("item"), QString::number(i));
    xml.writeEndDocument();
    EXPECT_TRUE(xml.hasError());
    EXPECT_FALSE(device.commit());
    EXPECT_EQ(device.errorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(read(file), "<old/>");
    ASSERT_EQ(host_test::safe_writes().size(), 1u);
    EXPECT_EQ(host_test::safe_writes()[0].writes, 3);
    EXPECT_EQ(files(), QStringList{"doc.xml"});
}

// A writer handing over a few bytes at a time, now and then a large block: the file holds
// them all in order, and a failure aimed at any one of those writes keeps the old file.
TEST_F(SafeWriteTest, SmallAndLargeWritesMakeTheFileInOrder)
{
    const QString file = path("pieces.bin");
    QByteArray expected;
    std::vector<QByteArray> writes;
    for (int i = 0; expected.size() < 400000; ++i) {
        const QByteArray piece = i % 1000 == 999 ? QByteArray(70000 + i, char('a' + i % 26))
                                                  : QByteArray::number(i) + ' ';
        writes.push_back(piece);
        expected += piece;
    }
    const int count = int(writes.size());
    for (int n : {-1, 1, 2, count / 2, 999, 1000, count}) {
        SCOPED_TRACE(n);
        host_test::reset();
        write(file, "old");
        if (n > 0)
            host_test::fail_safe_write(n, ENOSPC);
        FIO_SAFE_WRITE device(file);
        ASSERT_TRUE(device.open());
        int made = 0;
        for (const QByteArray& piece : writes) {
            if (device.write(piece) != piece.size())
                break;
            ++made;
        }
        EXPECT_EQ(made, n > 0 ? n - 1 : count);
        EXPECT_EQ(device.commit(), n < 0);
        EXPECT_EQ(read(file), n < 0 ? expected : QByteArray("old"));
        ASSERT_EQ(host_test::safe_writes().size(), 1u);
        EXPECT_EQ(host_test::safe_writes()[0].writes, n > 0 ? n : count);
        EXPECT_EQ(files(), QStringList{"pieces.bin"});
    }
}

// Written in pieces, the file is the pieces in order; the record keeps the largest piece.
TEST_F(SafeWriteTest, AStreamedFileIsItsPiecesInOrder)
{
    const QString file = path("data.bin");
    write(file, "old");
    FIO_SAFE_WRITE device(file);
    ASSERT_TRUE(device.open());
    const QByteArray pieces[] = {"first ", QByteArray(70000, 'm'), "last"};
    for (const QByteArray& piece : pieces)
        ASSERT_EQ(device.write(piece), piece.size());
    EXPECT_EQ(read(file), "old");
    ASSERT_TRUE(device.commit());
    EXPECT_EQ(read(file), pieces[0] + pieces[1] + pieces[2]);
    ASSERT_EQ(host_test::safe_writes().size(), 1u);
    EXPECT_EQ(host_test::safe_writes()[0].writes, 3);
    EXPECT_EQ(host_test::safe_writes()[0].largest, 70000);
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

TEST_F(SafeWriteTest, AWriteNeverCommittedLeavesTheOldFile)
{
    const QString file = path("data.bin");
    write(file, "old");
    {
        FIO_SAFE_WRITE device(file);
        ASSERT_TRUE(device.open());
        EXPECT_EQ(device.write("new bytes"), 9);
    }
    EXPECT_EQ(read(file), "old");
    FIO_SAFE_WRITE cancelled(file);
    ASSERT_TRUE(cancelled.open());
    cancelled.write("new bytes");
    cancelled.cancel();
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

// A process that ends at once (a Ctrl+C typed during the run's end) first removes the
// temporary file of each write under way; a file already put in place stays. The writes are
// held from then on, so this runs in a child process of its own (the test run again).
TEST_F(SafeWriteTest, AnEndThatCutsWritesShortRemovesTheirTemporaryFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString done = path("done.bin");
    const QString held = path("held.bin");
    write(held, "old");
    const auto cut_short = [&] {
        const bool written = fio_safe_write_file(done, "whole");
        FIO_SAFE_WRITE first(held);
        FIO_SAFE_WRITE second(path("new.bin"));
        const bool open = first.open() && first.write("new bytes") == 9 && second.open();
        const bool under_way = files().size() == 4;
        fio_end_safe_writes();
        const QStringList left{QStringLiteral("done.bin"), QStringLiteral("held.bin")};
        const bool removed = files() == left && read(held) == "old" && read(done) == "whole";
        // The child's own folder: its fixture's, which no destructor removes after _Exit.
        QDir(m_dir.path()).removeRecursively();
        std::_Exit(written && open && under_way && removed ? 0 : 1);
    };
    EXPECT_EXIT(cut_short(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SafeWriteTest, ATargetInAMissingFolderOrThatIsAFolderIsRefused)
{
    EXPECT_FALSE(fio_safe_write_file(path("missing/data.bin"), "x"));
    EXPECT_FALSE(QFile::exists(path("missing")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QString why;
    EXPECT_FALSE(fio_safe_write_file(path("folder"), "x", &why));
    EXPECT_EQ(why, "it is a directory");
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
}

// A FIFO would block the write and a device must stay a device: neither is opened, and the
// reason is the readers' own. (/dev/null stands for the devices: refusing it harms nothing.)
TEST_F(SafeWriteTest, ATargetThatIsNoRegularFileIsRefusedUntouched)
{
    const QString fifo = path("pipe.bin");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& target : {QStringLiteral("/dev/null"), fifo}) {
        SCOPED_TRACE(target.toStdString());
        QString why;
        ASSERT_FALSE(fio_safe_write_file(target, "x", &why));
        EXPECT_EQ(why, "it is not a regular file");
        FIO_SAFE_WRITE file(target);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.errorString(), "it is not a regular file");
        EXPECT_FALSE(file.commit());
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(files(), QStringList());
}

// A disk that takes part of a write and then fails: the system's reason, as for any failure,
// never "Unknown error", in the writes and in the flush; the old file stays whole.
TEST_F(SafeWriteTest, ADiskFullWithinAWriteGivesTheSystemsReason)
{
    const QString file = path("data.bin");
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Limits inside the second 64 KiB piece (a write of the file) and inside the last, short
    // piece (handed over at the flush).
    for (rlim_t limit : {rlim_t(100000), rlim_t(3 * 65536 + 100)}) {
        SCOPED_TRACE(limit);
        write(file, "old bytes");
        QString why;
        {
            FILE_SIZE_LIMIT full(limit);
            ASSERT_TRUE(full.is_set());
            EXPECT_FALSE(fio_safe_write_file(file, QByteArray(3 * 65536 + 5000, 'n'), &why));
        }
        EXPECT_EQ(why, reason);
        EXPECT_EQ(read(file), "old bytes");
        EXPECT_EQ(files(), QStringList{"data.bin"});
    }
    // The buffered writer of listings and exports says the same.
    write(file, "old bytes");
    {
        FILE_SIZE_LIMIT full(100000);
        FIO_SAFE_WRITE_BUFFER out(file);
        for (int line = 0; out.ok() && line < 20000; ++line) {
            out.buffer() += QByteArray::number(line) + " some text of the line\n";
            out.flush_if_full();
        }
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(out.error(), reason);
    }
    EXPECT_EQ(read(file), "old bytes");
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

// A long write leaves time for another program to put something else where the target was:
// a FIFO, a link to a device or to another file, a folder. That is refused when the file would
// take its place, with the reason the open gives, and left as it is; a target removed meanwhile
// is simply written.
TEST_F(SafeWriteTest, ATargetReplacedWhileTheFileIsWrittenIsLeftAsItIs)
{
    const QString file = path("data.bin");
    const QString other = path("other.bin");
    const QByteArray bytes(200000, 'n');
    struct CASE {
        const char* what;
        int n;  // the write before which the target changes; 0: before the commit
        std::function<void(const QString&)> replace;
        const char* reason;  // null: written
    };
    const CASE cases[] = {
        {"FIFO", 2, [](const QString& f) { ::mkfifo(QFile::encodeName(f).constData(), 0600); }, "it is not a regular file"},
        {"link to a device", 0, [](const QString& f) { QFile::link(QStringLiteral("/dev/null"), f); },
         "it is not a regular file"},
        {"link to another file", 3, [&](const QString& f) { QFile::link(other, f); }, "it is not a regular file"},
        {"folder", 1, [](const QString& f) { QDir().mkdir(f); }, "it is a directory"},
        {"nothing", 2, [](const QString&) {}, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        write(file, "old bytes");
        write(other, "other bytes");
        host_test::during_safe_write(c.n, [&] {
            ASSERT_TRUE(QFile::remove(file));
            c.replace(file);
        });
        QString why;
        EXPECT_EQ(fio_safe_write_file(file, bytes, &why), c.reason == nullptr);
        const QFileInfo now(file);
        if (c.reason == nullptr) {
            EXPECT_EQ(read(file), bytes);
        } else {
            EXPECT_EQ(why, c.reason);
            EXPECT_FALSE(now.isFile() && !now.isSymLink()) << "the target became a file";
        }
        EXPECT_EQ(read(other), "other bytes");
        if (std::string(c.what) == "FIFO") {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        if (now.isSymLink())
            EXPECT_TRUE(now.symLinkTarget() == QStringLiteral("/dev/null") || now.symLinkTarget() == other);
        // Nothing of the write is left beside it.
        QStringList left = files();
        left.removeAll(QStringLiteral("data.bin"));
        left.removeAll(QStringLiteral("other.bin"));
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        QFile::remove(file);
        QDir().rmdir(file);
    }
}

// A target that is a link to a regular file from the start is written through the link, which
// stays a link: only a change during the write is refused.
TEST_F(SafeWriteTest, ALinkToAFileIsWrittenThroughAndKept)
{
    const QString real = path("real.bin");
    const QString link = path("link.bin");
    write(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(fio_safe_write_file(link, QByteArray(200000, 'n')));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(real), QByteArray(200000, 'n'));
}

// Every name the file system takes is written over itself, up to the longest (255 bytes): the
// temporary file's name is cut to fit, and nothing of it stays.
TEST_F(SafeWriteTest, ANameUpToTheLongestIsWrittenOverItself)
{
    for (int bytes = 249; bytes <= 255; ++bytes) {
        SCOPED_TRACE(bytes);
        // 3-byte characters, then ASCII to make up the length.
        const int wide = (bytes - 4) / 3;
        const QString name = QString(wide, QChar(0x6587)) + QString(bytes - 4 - 3 * wide, QLatin1Char('x'))
                             + QStringLiteral(".lmx");
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString file = m_dir.filePath(name);
        for (const QByteArray& bytes_written : {QByteArray("first"), QByteArray(200000, 's')}) {
            QString why;
            EXPECT_TRUE(fio_safe_write_file(file, bytes_written, &why)) << why.toStdString();
            EXPECT_EQ(read(file), bytes_written);
        }
        FIO_SAFE_WRITE_BUFFER out(file);
        out.buffer() += "third";
        EXPECT_TRUE(out.commit()) << out.error().toStdString();
        EXPECT_EQ(read(file), "third");
        EXPECT_EQ(files(), QStringList{name});
        QFile::remove(file);
    }
}

// A file that exists keeps its permissions through the write; a read-only one is not replaced.
TEST_F(SafeWriteTest, PermissionsAreKeptAndAReadOnlyFileIsRefused)
{
    const QString file = path("data.bin");
    write(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(fio_safe_write_file(file, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read(file), "new");
    if (::geteuid() == 0)
        return;  // root writes any file
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    QString why;
    EXPECT_FALSE(fio_safe_write_file(file, "newer", &why));
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

class PreferenceWriteTest : public SafeWriteTest {
protected:
    void SetUp() override
    {
        SafeWriteTest::SetUp();
        host_test::set_settings_dir(m_dir.path().toStdString());
    }
    void TearDown() override
    {
        host_test::set_settings_dir("");
        SafeWriteTest::TearDown();
    }
    static QVariant preference(const char* key)
    {
        QVariant value;
        CFGQ_REGISTRY_KEY(32).get_value(key, value);
        return value;
    }
};

TEST_F(PreferenceWriteTest, AFailedPreferenceWriteKeepsTheFileAndSaysFalse)
{
    const QString ini = path("brimlow.ini");
    ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_NAME_WIDTH_STR, 120));
    host_test::set_switch("sed_show_equation", true);
    const QByteArray before = read(ini);
    for (int n : {1, 0}) {
        host_test::fail_safe_write(n, ENOSPC, ini.toStdString());
        EXPECT_FALSE(cfgq_set_value(CFGQ_RURU_NAME_WIDTH_STR, 240));
        EXPECT_EQ(read(ini), before);
        EXPECT_EQ(preference(CFGQ_RURU_NAME_WIDTH_STR).toInt(), 120);
    }
    EXPECT_TRUE(cfg_is_on("sed_show_equation", false));
    EXPECT_EQ(files(), QStringList{"brimlow.ini"});
}

// Each write goes through the safe path and is read back at once, also a rewrite of the same
// size within the same moment; the other keys and the switches stay.
TEST_F(PreferenceWriteTest, PreferencesReadBackEachWriteAndKeepTheRest)
{
    host_test::set_switch("sed_show_equation", true);
    ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_SHOW_ALIAS_STR, true));
    for (int width = 100; width < 140; ++width) {
        host_test::reset();
        ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_NAME_WIDTH_STR, width));
        ASSERT_EQ(host_test::safe_writes().size(), 1u);
        EXPECT_EQ(host_test::safe_writes()[0].path, QDir::cleanPath(path("brimlow.ini")).toStdString());
        EXPECT_EQ(preference(CFGQ_RURU_NAME_WIDTH_STR).toInt(), width);
    }
    ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_DISPLAY_MODE_STR, QStringLiteral("a, b; \"c\"")));
    EXPECT_EQ(preference(CFGQ_RURU_DISPLAY_MODE_STR).toString(), "a, b; \"c\"");
    EXPECT_TRUE(preference(CFGQ_RURU_SHOW_ALIAS_STR).toBool());
    EXPECT_TRUE(cfg_is_on("sed_show_equation", false));
}

// The settings folder is made when the first preference is written.
TEST_F(PreferenceWriteTest, TheFirstPreferenceMakesItsFolder)
{
    const QString folder = path("new/settings");
    host_test::set_settings_dir(folder.toStdString());
    ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_NAME_WIDTH_STR, 90));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/brimlow.ini")));
    EXPECT_EQ(preference(CFGQ_RURU_NAME_WIDTH_STR).toInt(), 90);
}

}  // namespace
