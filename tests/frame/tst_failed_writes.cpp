// Writes that fail (a full or failing disk): a setup save, a Save As and the extract of an
// attached programming file each leave the old file byte for byte as it was, say so naming the
// file and the system's reason, and report the failure. First through the host's write seam at every point a write can fail,
// then on a real file system that is full.

#include "frame_fixture.h"

#include "acf_assignment.h"
#include "fio_file.h"
#include "msg_base.h"
#include "ruru_jtag_widget.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// The failure points tried: each of the first writes, the last one, and the flush (0).
constexpr int FIRST_WRITES = 8;

class FailedWriteTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_setup = write_setup("setup.lmx", instance("lumi_0"));
        open(m_setup);
    }

    RURU_JTAG_WIDGET& jtag() const { return *layout()->get_jtag_widget(); }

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
    // The files in the folder of a file: a write given up leaves no temporary file behind.
    static QStringList folder(const QString& file)
    {
        return QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // An attached programming file of about the size given, selected in the pane.
    QByteArray attach_programming_file(int size)
    {
        QByteArray bytes = "brimlow-sif 1\n";
        while (bytes.size() < size)
            bytes += "instance 18006E00,0000" + QByteArray::number(bytes.size() % 10000).rightJustified(4, '0') + " lumi\n";
        const QString file = path("device.sif");
        write(file, bytes);
        EXPECT_TRUE(manager()->embed_sif_file(file, nullptr));
        jtag().on_update(nullptr, 0x10000020);
        QItemSelectionModel* selection = jtag().get_sif_table()->selectionModel();
        selection->clearSelection();
        selection->select(jtag().get_sif_model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return bytes;
    }

    struct OPERATION {
        const char* what;
        QString target;                    // the file the operation writes
        std::function<bool()> run;         // false when the operation reports a failure
        const char* message;               // the message it shows on failure
    };
    std::vector<OPERATION> operations()
    {
        const QString other = path("other.lmx");
        const QString copy = path("copy.sif");
        write(other, "the other setup");
        write(copy, "the older copy");
        return {
            {"save", m_setup, [this] { return m_frame->save_file(m_setup); }, "ORURU_CANNOT_SAVE"},
            {"save as", other,
             [this, other] {
                 host_test::push_file_dialog_result({other.toStdString()});
                 return m_frame->save_as(FIO_PATH(std::string()));
             },
             "ORURU_CANNOT_SAVE"},
            {"extract", copy,
             [this, copy] {
                 host_test::push_file_dialog_result({copy.toStdString()});
                 const std::size_t shown = host_test::messages().size();
                 jtag().on_sif_manager_extract();
                 return host_test::messages().size() == shown;
             },
             "ORURU_ERROR_EXTRACT_EMBEDDED_SIF_FILE"},
        };
    }

    // The operation fails as it should: false, its message last, naming the file and the
    // system's reason, the old bytes in place, no temporary file left, and the window still on
    // its own file.
    void expect_failed(const OPERATION& op, const QByteArray& old_bytes, const QStringList& files, int error)
    {
        const std::size_t shown = host_test::messages().size();
        EXPECT_FALSE(op.run());
        ASSERT_GT(host_test::messages().size(), shown);
        EXPECT_EQ(host_test::messages().back().id, op.message);
        const std::string text = host_test::messages().back().text;
        EXPECT_NE(text.find("\"" + QDir::cleanPath(op.target).toStdString() + "\": " + std::strerror(error)),
                  std::string::npos)
            << text;
        EXPECT_EQ(read(op.target), old_bytes);
        EXPECT_EQ(folder(op.target), files);
        EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(m_setup));
    }

    QString m_setup;
};

TEST_F(FailedWriteTest, EveryFailedWriteOrFlushKeepsTheOldFileAndSaysSo)
{
    // Large enough that the extract takes a few writes.
    attach_programming_file(150000);
    for (const OPERATION& op : operations()) {
        SCOPED_TRACE(op.what);
        const QByteArray old_bytes = read(op.target);
        const QStringList files = folder(op.target);
        // A write that goes through, to learn how many writes the operation makes; then the
        // old bytes back.
        host_test::reset();
        ASSERT_TRUE(op.run());
        ASSERT_FALSE(host_test::safe_writes().empty());
        const host_test::SAFE_WRITE_RECORD made = host_test::safe_writes().back();
        EXPECT_EQ(made.path, QDir::cleanPath(op.target).toStdString());
        EXPECT_TRUE(made.committed);
        ASSERT_NE(read(op.target), old_bytes);
        // The window goes back to its own file, with all it holds.
        if (std::string(op.what) == "save as")
            ASSERT_TRUE(m_frame->save_file(m_setup));
        write(op.target, old_bytes);
        process();

        std::vector<int> points;
        for (int n = 1; n <= std::min(FIRST_WRITES, made.writes); ++n)
            points.push_back(n);
        if (made.writes > FIRST_WRITES)
            points.push_back(made.writes);
        points.push_back(0);
        for (int n : points) {
            for (int error : {ENOSPC, EIO}) {
                SCOPED_TRACE("failing " + (n == 0 ? std::string("the flush") : "write " + std::to_string(n))
                             + " with " + std::strerror(error));
                host_test::reset();
                host_test::fail_safe_write(n, error, op.target.toStdString());
                // The old bytes put back by hand are a change on disk to the window that saved:
                // it asks first, and Yes goes on to the write that fails.
                if (std::string(op.what) == "save")
                    host_test::push_answers({MSG_BASE::MSG_YES});
                expect_failed(op, old_bytes, files, error);
                EXPECT_EQ(host_test::pending_answers(), 0);
                ASSERT_FALSE(host_test::safe_writes().empty());
                EXPECT_FALSE(host_test::safe_writes().back().committed);
                EXPECT_EQ(host_test::safe_writes().back().writes, n == 0 ? made.writes : n);
            }
        }
    }
}

// A save or Save As onto a FIFO or a device (here a link to /dev/null, which refusing harms
// nothing) is refused and said so: the FIFO stays a FIFO, the link a link, and the window
// stays on its own file.
TEST_F(FailedWriteTest, ASaveOntoAFifoOrADeviceIsRefusedAndSaysSo)
{
    const QString fifo = path("pipe.lmx");
    const QString device = path("device.lmx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    for (const QString& target : {device, fifo}) {
        SCOPED_TRACE(target.toStdString());
        for (bool save_as : {false, true}) {
            const std::size_t shown = host_test::messages().size();
            if (save_as)
                host_test::push_file_dialog_result({target.toStdString()});
            EXPECT_FALSE(save_as ? m_frame->save_as(FIO_PATH(std::string())) : m_frame->save_file(target));
            ASSERT_GT(host_test::messages().size(), shown);
            EXPECT_EQ(host_test::messages().back().id, "ORURU_CANNOT_SAVE");
            EXPECT_EQ(host_test::messages().back().text,
                      "Cannot save file \"" + target.toStdString()
                          + "\": it is not a regular file.  Please save as a different file name or to a different "
                            "path.");
            EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(m_setup));
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/null"));
}

// The host call behind the extract answers false itself.
TEST_F(FailedWriteTest, AFailedExtractAnswersFalse)
{
    attach_programming_file(150000);
    const QString copy = path("copy.sif");
    write(copy, "the older copy");
    for (int n : {1, 0}) {
        host_test::fail_safe_write(n, ENOSPC, copy.toStdString());
        EXPECT_FALSE(manager()->get_tx_session()->extract_sif_file(0, copy.toUtf8().constData()));
        EXPECT_EQ(read(copy), "the older copy");
    }
}

// Save As to a new file, Yes to enabling it in the project, then a write that fails: the
// project still names the file the window holds, which exists, and not the one never written.
TEST_F(FailedWriteTest, ASaveAsAnsweredYesThatFailsLeavesTheProjectOnItsFile)
{
    ASSERT_TRUE(host_test::load_design("brimlow-design 1\n"
                                       "project demo revision=demo family=Alpha compiled=yes\n"
                                       "top top\n"
                                       "input clk clock\n"))
        << host_test::design_error();
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    auto relative = [acf](const QString& file) {
        return FIO_PATH(file.toStdString()).get_relative_to(acf->get_project_path());
    };
    auto value = [acf](int type) {
        ACF_ASSIGNMENT* a = acf->get_global_assignment(type);
        return std::string(a != nullptr && a->get_value() != nullptr ? a->get_value() : "<none>");
    };
    // The project enables the window's file.
    ASSERT_TRUE(acf->write_lock(true, false, true));
    for (const auto& [type, text] : {std::pair<int, std::string>{1181, "On"}, {1179, relative(m_setup)},
                                     {56, relative(m_setup)}}) {
        ACF_MGR_INPUT_PARAMETERS p;
        p.variable_type = type;
        p.value = text;
        ASSERT_NE(acf->set_global_assignment(p), nullptr);
    }
    acf->write_unlock(true);

    const QString other = path("other.lmx");
    for (int n : {1, 0}) {
        SCOPED_TRACE(n == 0 ? "the flush fails" : "the first write fails");
        host_test::reset();
        host_test::push_file_dialog_result({other.toStdString()});
        host_test::push_answers({MSG_BASE::MSG_YES});
        host_test::fail_safe_write(n, ENOSPC, other.toStdString());
        EXPECT_FALSE(m_frame->save_as(FIO_PATH(std::string())));
        std::vector<std::string> shown;
        for (const auto& m : host_test::messages())
            shown.push_back(m.id);
        // The fixture's setup is one the compile would refuse: the save warns of it first.
        EXPECT_EQ(shown, (std::vector<std::string>{"ORURU_SETUP_NOT_BUILDABLE", "YNCRURU_ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE",
                                                   "ORURU_CANNOT_SAVE"}));
        EXPECT_FALSE(QFile::exists(other));
        EXPECT_EQ(m_frame->get_file_path(), QDir::cleanPath(m_setup));
        EXPECT_EQ(value(1181), "On");
        EXPECT_EQ(value(1179), relative(m_setup));
        EXPECT_EQ(value(56), relative(m_setup));
    }
    // Written, the new file is the one enabled.
    host_test::reset();
    host_test::push_file_dialog_result({other.toStdString()});
    host_test::push_answers({MSG_BASE::MSG_YES});
    EXPECT_TRUE(m_frame->save_as(FIO_PATH(std::string())));
    EXPECT_EQ(value(1179), relative(other));
    host_test::unload_design();
}

// A small file system of its own, mounted in a mount namespace private to this test's thread
// (it goes with the process; the machine's mounts never see it).
class SMALL_FILE_SYSTEM {
public:
    ~SMALL_FILE_SYSTEM()
    {
        if (m_mounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    // Empty when mounted, else why not.
    std::string mount(const QString& dir, const char* size)
    {
        if (!QDir().mkpath(dir))
            return "cannot make the mount point";
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of our own (") + std::strerror(errno) + ")";
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("the mounts cannot be made private (") + std::strerror(errno) + ")";
        m_dir = QFile::encodeName(dir).toStdString();
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", m_dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return std::string("no right to mount a tmpfs (") + std::strerror(errno) + ")";
        m_mounted = true;
        return std::string();
    }

private:
    std::string m_dir;
    bool m_mounted = false;
};

// Fills a file system: what is left is less than a page.
void fill(const QString& file)
{
    QFile filler(file);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    const QByteArray byte(1, 'f');
    while (filler.write(byte) == 1) {
    }
}

// Small files, whose bytes all wait in the write buffer: the disk fails only in the final
// flush, where an unchecked commit would answer true and leave an empty file.
TEST_F(FailedWriteTest, AFullFileSystemKeepsTheOldFilesAndSaysSo)
{
    const QString small = path("small");
    SMALL_FILE_SYSTEM fs;
    const std::string why = fs.mount(small, "2m");
    if (!why.empty())
        GTEST_SKIP() << "no small file system to fill: " << why;

    // The setup, the Save As target and the extract target all live on the small file system.
    const QString setup = QDir(small).filePath(QStringLiteral("setup.lmx"));
    write(setup, read(m_setup));
    open(setup);
    m_setup = setup;
    // Small files: what fails is the flush at the end, not a write.
    attach_programming_file(2000);
    const QString other = QDir(small).filePath(QStringLiteral("other.lmx"));
    const QString copy = QDir(small).filePath(QStringLiteral("copy.sif"));
    const QString filler = QDir(small).filePath(QStringLiteral("filler"));
    std::vector<OPERATION> ops = operations();
    ops[0].target = setup;
    ops[0].run = [this, setup] { return m_frame->save_file(setup); };
    ops[1].target = other;
    ops[1].run = [this, other] {
        host_test::push_file_dialog_result({other.toStdString()});
        return m_frame->save_as(FIO_PATH(std::string()));
    };
    ops[2].target = copy;
    ops[2].run = [this, copy] {
        host_test::push_file_dialog_result({copy.toStdString()});
        const std::size_t shown = host_test::messages().size();
        jtag().on_sif_manager_extract();
        return host_test::messages().size() == shown;
    };
    write(other, "the other setup");
    write(copy, "the older copy");

    ASSERT_NO_FATAL_FAILURE(fill(filler));
    for (const OPERATION& op : ops) {
        SCOPED_TRACE(op.what);
        host_test::reset();
        const QByteArray old_bytes = read(op.target);
        expect_failed(op, old_bytes, folder(op.target), ENOSPC);
    }

    // With room again each of them writes.
    ASSERT_TRUE(QFile::remove(filler));
    for (const OPERATION& op : ops) {
        SCOPED_TRACE(op.what);
        host_test::reset();
        const QByteArray old_bytes = read(op.target);
        EXPECT_TRUE(op.run());
        EXPECT_NE(read(op.target), old_bytes);
        if (std::string(op.what) == "save as")
            ASSERT_TRUE(m_frame->save_file(setup));
    }
}

}  // namespace
