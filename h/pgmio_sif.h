#pragma once
// Host programming-file reader: the analyser identification of an SRAM Image File.
//
// Our programming-file format is text: the line "brimlow-sif 1", then one line per analyser
// instance on the device, "instance <NODEWORD>,<CRC> <name>", each number 8 upper-case
// hexadecimal digits; other lines are ignored.
//
// Every reader of a programming file (attaching, identifying, programming) reads it bounded:
// only a regular file (a FIFO could block the read for ever, a device never end) of at most
// PGMIO_MAX_FILE_BYTES, and of each line at most its first PGMIO_MAX_LINE_BYTES (the rest of a
// longer line is read past, never held).

#include "fio_file.h"

#include <QByteArray>
#include <QFile>

#include <string>

constexpr qint64 PGMIO_MAX_FILE_BYTES = 64LL * 1024 * 1024;
constexpr int PGMIO_MAX_LINE_BYTES = 4096;

// Why a programming file was not read.
enum class PGMIO_REFUSAL {
    NONE,
    MISSING,      // "it does not exist"
    DIRECTORY,    // "it is a directory"
    NOT_REGULAR,  // "it is not a regular file": a FIFO, a device, a socket
    TOO_LARGE,    // "it is larger than 64 MB"
    UNREADABLE,   // "it cannot be read: <the system's reason>"
};

// Where a programming file named by a relative name is: in the working directory, else in the
// project's directory (where the suite itself works), else the name as it stands. A setup
// names its programming file so ("demo.sif"); every reader of one looks it up this way.
std::string pgmio_locate_programming_file(const std::string& name);

// Opens the file named by file->fileName() (looked up as above) for reading when what it opens is a regular file
// within the bound (fio_open_regular_file: a FIFO put in its place never blocks the open);
// otherwise the refusal, with its text in reason. The open file keeps no name.
PGMIO_REFUSAL pgmio_open_programming_file(QFile* file, std::string* reason);
// The next line of a file opened so, without its line end, at most PGMIO_MAX_LINE_BYTES of it.
// False at the end of the file, and on a failure (a read error, or the file grown past the
// bound while read), whose text then goes to reason (left empty at the end).
bool pgmio_read_line(QFile* file, QByteArray* line, std::string* reason);

// The number of instance lines and their keys ("NODEWORD,CRC") joined by ';'. False, with
// count and text untouched, for a file that cannot be read (or is refused as above), lacks
// the header line or has a malformed instance line.
bool pgmio_export_dbg_data(const FIO_PATH& path, int* count, std::string* text);
