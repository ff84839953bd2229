#pragma once
// Writing a file the user owns, all or nothing. The bytes go to a temporary file beside the
// target, which takes the target's place only when every write, the flush and the sync to
// disk succeeded; on any failure the temporary file goes and the old file stays whole.
// (Not QSaveFile: its commit() can answer true after the final flush failed, leaving an empty
// file in place of the old one, and its temporary name, the target's with 7 bytes more, is
// refused beside a name near the file system's limit.)

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

struct stat;

class FIO_SAFE_WRITE : public QIODevice {
public:
    explicit FIO_SAFE_WRITE(const QString& path);
    // The save of the setup that holder (an editor window's session) holds open: the one write
    // that may replace it. Every other write to a setup a window holds open is refused.
    FIO_SAFE_WRITE(const QString& path, const void* holder);
    // Cancels a write that was not committed.
    ~FIO_SAFE_WRITE() override;

    // False when the temporary file cannot be made (missing folder, no rights), the target
    // exists and is no regular file (a directory, a FIFO, a device) or it is a setup an editor
    // window of this process holds open (a link to one too); errorString() says why.
    bool open();
    // Flushes and syncs what was written, then replaces the target. False, with the old file
    // whole, when any of it failed (or a write failed before); errorString() says why. The
    // check before the rename and the rename itself hold an advisory lock (flock) on the target,
    // or on its folder while there is no target, that every commit of every brimlow takes: of
    // two commits of one file, the second checks what the first put in place. The kernel lets
    // the lock go with the process, however it ends.
    bool commit();
    // Gives the write up: the old file stays.
    void cancel();

    bool isSequential() const override { return true; }

    // Called with each run of bytes as it goes to the file, in order (e.g. to take a digest of
    // what was written in the same pass).
    void set_written_bytes_observer(std::function<void(const char*, qsizetype)> observer);

    // What the commit checks under its lock, just before the rename: `unchanged` tells whether
    // the target is still as the writer last saw it. When it is not, the lock is let go and
    // `confirm` decides (it may ask a user, for as long as the user takes): true takes the
    // target as it is now and checks again under the lock, false gives the write up, the
    // target as the other writer left it and the temporary file removed, with `refusal` as the
    // reason.
    void set_commit_guard(std::function<bool()> unchanged, std::function<bool()> confirm, const QString& refusal);
    // After a commit: the stat of the file it put in place, taken under its lock right after
    // the rename. False when the target is no longer that file (a writer that ignores the lock
    // replaced it at once) or the write was not committed.
    bool placed_stat(struct stat* st) const;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool open(OpenMode mode) override;
    void fail(const QString& reason);

    // Records the whole file as the one piece it was handed (host_test::SAFE_WRITE_RECORD).
    friend bool fio_safe_write_file(const QString& path, const QByteArray& bytes, QString* error);

    struct IMPL;
    std::unique_ptr<IMPL> m_impl;
};

// A file made as text is formed: the caller appends to buffer() and calls flush_if_full() after
// each whole line; a full buffer goes to the safe write, so memory stays bounded whatever the
// file's size.
class FIO_SAFE_WRITE_BUFFER {
public:
    explicit FIO_SAFE_WRITE_BUFFER(const QString& path);
    QByteArray& buffer() { return m_buffer; }
    void flush_if_full()
    {
        if (m_buffer.size() >= CHUNK)
            flush();
    }
    // False once the file could not be opened or a write failed.
    bool ok() const { return m_ok; }
    // Writes what is left and replaces the target; false (the old file whole) on any failure.
    bool commit();
    // Why the file was not written (the safe write's reason).
    QString error() const { return m_file.errorString(); }

private:
    static constexpr qsizetype CHUNK = qsizetype(1) << 16;
    void flush();

    FIO_SAFE_WRITE m_file;
    QByteArray m_buffer;
    bool m_ok = false;
};

// The whole file in one go; false (the old file whole) on any failure.
bool fio_safe_write_file(const QString& path, const QByteArray& bytes, QString* error = nullptr);
