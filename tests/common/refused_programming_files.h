#pragma once
// Paths in a folder that name no programming file to read whole: a sparse file one byte over
// the size bound, a FIFO without a writer, a folder, a link to /dev/null, a file whose reading
// fails, a missing file. Each with the reason the readers give, or "" where the file simply
// does not exist or cannot be read.

#include "pgmio_sif.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

struct REFUSED_PROGRAMMING_FILE {
    const char* what;
    QString path;
    std::string reason;  // for the attached-file manager; "" where it says "does not exist or cannot be read"
    std::string program_reason;  // for Program Device
};

inline std::vector<REFUSED_PROGRAMMING_FILE> make_refused_programming_files(const QDir& dir)
{
    const QString large = dir.filePath(QStringLiteral("large.sif"));
    {
        QFile file(large);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.write("brimlow-sif 1\n") > 0);
        EXPECT_TRUE(file.resize(PGMIO_MAX_FILE_BYTES + 1));  // sparse: no disk space taken
    }
    const QString fifo = dir.filePath(QStringLiteral("pipe.sif"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.sif"));
    EXPECT_TRUE(dir.mkpath(QStringLiteral("folder.sif")));
    const QString device = dir.filePath(QStringLiteral("device.sif"));
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    // A regular file whose read fails, also for root (who reads past any permission): the
    // process's own memory at address 0.
    const QString unreadable = dir.filePath(QStringLiteral("unreadable.sif"));
    EXPECT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    const QString missing = dir.filePath(QStringLiteral("missing.sif"));
    const std::string large_reason = "it is larger than 64 MB";
    return {
        {"a file over the size bound", large, large_reason, large_reason},
        {"a FIFO", fifo, "it is not a regular file", "it is not a regular file"},
        {"a folder", folder, "", "it is a directory"},
        {"a link to a device", device, "it is not a regular file", "it is not a regular file"},
        {"a file that cannot be read", unreadable, "", "it cannot be read"},
        {"a missing file", missing, "", "it does not exist"},
    };
}
