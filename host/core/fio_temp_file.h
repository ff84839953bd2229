#pragma once
// The temporary file of a safe write: made beside the file it is to replace, under a name the
// folder takes whatever the length of the target's (the target's name, cut where a name would
// run past the file system's limit, and a random ending), written through its descriptor, and
// put in the target's place by one rename. Each call answers 0 or the system's error number.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class FIO_TEMP_FILE {
public:
    FIO_TEMP_FILE() = default;
    // A file not put in place goes.
    ~FIO_TEMP_FILE();
    FIO_TEMP_FILE(const FIO_TEMP_FILE&) = delete;
    FIO_TEMP_FILE& operator=(const FIO_TEMP_FILE&) = delete;

    // Makes the file beside target. A target that exists must be writable, and gives the file
    // its permissions; a new one gets what the umask leaves of read and write for all.
    int create(const QString& target);
    int write(const char* data, qint64 size);
    // Syncs the bytes to disk (a file system that cannot sync is no failure) and closes the file.
    int finish();
    // Renames the finished file over the target.
    int replace();
    // Closes and removes the file, if it is still there.
    void remove();

    bool is_open() const { return m_fd >= 0; }
    // Whether st is of this file (made by create), wherever it now is.
    bool is_this_file(const struct stat& st) const { return m_made && st.st_dev == m_dev && st.st_ino == m_ino; }

private:
    int m_fd = -1;
    bool m_made = false;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    QByteArray m_path;    // the temporary file's, encoded
    QByteArray m_target;  // encoded
};

// For a process that ends at once: removes the temporary file of every safe write under way,
// and no safe write makes or puts in place a file after it (it holds them until the end).
void fio_end_safe_writes();
