#pragma once
// Host file system.

#include <string>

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
