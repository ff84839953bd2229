#pragma once
// Host file system.

#include <string>

class QByteArray;
class QFile;
class QString;

struct FIO_FIND_DATA {
    std::string name;  // full path of the file found
};

class FIO_FILE_SYSTEM {
public:
    // Files matching a path pattern with '*' and '?' in its last component, sorted by full
    // path. Returns a handle and the first match, or -1 when nothing matches.
    static long findfirst(const char* pattern, FIO_FIND_DATA* data);
    // Next match: 0, or -1 at the end.
    static int findnext(long handle, FIO_FIND_DATA* data);
    static void findclose(long handle);
    static bool remove(const char* path);
    static bool exists(const char* path);
};

class FIO_PATH {
public:
    explicit FIO_PATH(const std::string& path) : m_path(path) {}
    const std::string& str() const { return m_path; }
    // Absolute, cleaned path.
    std::string fullpath() const;
    // The path relative to a directory.
    std::string get_relative_to(const std::string& dir) const;
    // Equal when both name the same file (canonical paths), or the same text.
    bool operator==(const FIO_PATH& other) const;

private:
    std::string m_path;
};

// Why a file was not opened for reading.
enum class FIO_READ_REFUSAL {
    NONE,
    MISSING,      // nothing by that name (the system's reason goes to error)
    DIRECTORY,
    NOT_REGULAR,  // a FIFO, a device, a socket
    TOO_LARGE,    // over the bound the caller gave
    UNREADABLE,   // the open failed otherwise (the system's reason goes to error)
};

// Opens the file at path for reading into file (closed), for a reader that takes only a regular
// file (of at most max_bytes, when that is not negative). What the open reached is checked,
// not what the path named a moment before: a FIFO put in the file's place meanwhile is
// refused instead of blocking the open for ever, a device is never read. A link is followed,
// as any path is. On a refusal the file stays closed; error (may be null) gets the system's
// reason where there is one. The open file has no name of its own: the caller keeps the path.
// Every reader that checks a file before it reads opens it so.
FIO_READ_REFUSAL fio_open_regular_file(const QString& path, QFile* file, long long max_bytes, std::string* error);

// Reads the whole of a file opened so: to its end, also where its size reads 0 (a file under
// /proc holds text all the same), and refused as TOO_LARGE once it holds more than max_bytes
// (when that is not negative), whatever its size said at the open. An empty file gives no bytes.
FIO_READ_REFUSAL fio_read_regular_file(const QString& path, QByteArray* bytes, long long max_bytes, std::string* error);

// Why a file over a reader's bound is refused, as the readers say it: "it is larger than 16 MB".
std::string fio_larger_than(long long max_bytes);
