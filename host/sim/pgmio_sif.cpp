// Reading programming files (our text format, see h/pgmio_sif.h): the bounded open and line
// reader every reader of them uses, and the analyser identification out of one.

#include "pgmio_sif.h"

#include "../design/design_state.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Must be the whole first line, apart from surrounding white space.
constexpr const char* HEADER = "brimlow-sif 1";

std::string too_large_reason()
{
    return "it is larger than " + std::to_string(PGMIO_MAX_FILE_BYTES / (1024 * 1024)) + " MB";
}

// Also serves success: NONE with an empty text clears a reason left by an earlier call.
PGMIO_REFUSAL refuse(PGMIO_REFUSAL refusal, const std::string& text, std::string* reason)
{
    if (reason != nullptr)
        *reason = text;
    return refusal;
}

}  // namespace

// A relative name that exists from the current directory wins over one in the project directory.
// If neither exists the name comes back unchanged, so the result is no proof that the file is
// there.
std::string pgmio_locate_programming_file(const std::string& name)
{
    const QString file = QString::fromStdString(name);
    if (file.isEmpty() || QFileInfo(file).isAbsolute() || QFileInfo::exists(file))
        return name;
    const std::string project = host_design::project_dir();
    if (project.empty())
        return name;
    const QString in_project = QDir(QString::fromStdString(project)).filePath(file);
    return QFileInfo::exists(in_project) ? in_project.toStdString() : name;
}

// The QFile brings only its name, which is first resolved through pgmio_locate_programming_file().
// Each refusal is translated into a reason that reads on after the file's name.
PGMIO_REFUSAL pgmio_open_programming_file(QFile* file, std::string* reason)
{
    std::string error;
    const QString path = QString::fromStdString(pgmio_locate_programming_file(file->fileName().toStdString()));
    switch (fio_open_regular_file(path, file, PGMIO_MAX_FILE_BYTES, &error)) {
    case FIO_READ_REFUSAL::NONE:
        return refuse(PGMIO_REFUSAL::NONE, std::string(), reason);
    case FIO_READ_REFUSAL::MISSING:
        return refuse(PGMIO_REFUSAL::MISSING, "it does not exist", reason);
    case FIO_READ_REFUSAL::DIRECTORY:
        return refuse(PGMIO_REFUSAL::DIRECTORY, "it is a directory", reason);
    case FIO_READ_REFUSAL::NOT_REGULAR:
        return refuse(PGMIO_REFUSAL::NOT_REGULAR, "it is not a regular file", reason);
    case FIO_READ_REFUSAL::TOO_LARGE:
        return refuse(PGMIO_REFUSAL::TOO_LARGE, too_large_reason(), reason);
    case FIO_READ_REFUSAL::UNREADABLE:
        break;
    }
    return refuse(PGMIO_REFUSAL::UNREADABLE, "it cannot be read: " + error, reason);
}

// Returns one line without its line ending; an empty line is still true. False means either the
// end or a failure, and only a non-empty reason tells them apart, so callers that care must pass
// one. Bytes past PGMIO_MAX_LINE_BYTES are read and dropped, so the next call starts on the next
// line.
bool pgmio_read_line(QFile* file, QByteArray* line, std::string* reason)
{
    line->clear();
    if (reason != nullptr)
        reason->clear();
    bool any = false;
    // QFile::readLine() keeps one byte for the terminating null, hence the + 1. A longer line
    // arrives in several chunks.
    char chunk[PGMIO_MAX_LINE_BYTES + 1];
    for (;;) {
        // The size was checked at the open: a file that grows while it is read stops here.
        if (file->pos() > PGMIO_MAX_FILE_BYTES) {
            if (reason != nullptr)
                *reason = too_large_reason();
            return false;
        }
        const qint64 n = file->readLine(chunk, sizeof chunk);
        if (n <= 0) {
            if (file->error() != QFileDevice::NoError) {
                if (reason != nullptr)
                    *reason = "it cannot be read: " + file->errorString().toStdString();
                return false;
            }
            // True here for a last line that has no newline.
            return any;
        }
        any = true;
        const bool ended = chunk[n - 1] == '\n';
        // For "ab\n", n is 3 and 2 bytes are kept. Once the line is full this is 0, and the loop
        // only looks for the newline.
        const qint64 keep = std::min<qint64>(n - (ended ? 1 : 0), PGMIO_MAX_LINE_BYTES - line->size());
        if (keep > 0)
            line->append(chunk, keep);
        if (ended) {
            if (line->endsWith('\r'))
                line->chop(1);
            return true;
        }
    }
}

// Collects the identification of each instance line, joined by semicolons. One malformed instance
// line fails the whole call, and count and text are written only on success. A file with a good
// header and no instances succeeds with 0 and an empty text.
bool pgmio_export_dbg_data(const FIO_PATH& path, int* count, std::string* text)
{
    QFile file(QString::fromStdString(path.str()));
    if (pgmio_open_programming_file(&file, nullptr) != PGMIO_REFUSAL::NONE)
        return false;
    QByteArray bytes;
    std::string reason;
    if (!pgmio_read_line(&file, &bytes, &reason) || bytes.trimmed() != HEADER)
        return false;
    // Hex digits must be upper case, and anything after them needs a space first: "instance
    // 0000000A,00000001 top" captures "0000000A,00000001".
    static const QRegularExpression instance_line(
        QStringLiteral("^instance ([0-9A-F]{8},[0-9A-F]{8})(?: .*)?$"));
    int found = 0;
    std::string keys;
    while (pgmio_read_line(&file, &bytes, &reason)) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        // The trim above turns "instance " into "instance", so the bare word is let through to
        // fail the match instead of being skipped as another kind of line.
        if (!line.startsWith(QLatin1String("instance ")) && line != QLatin1String("instance"))
            continue;
        const QRegularExpressionMatch match = instance_line.match(line);
        if (!match.hasMatch())
            return false;
        if (found++ > 0)
            keys += ';';
        keys += match.captured(1).toStdString();
    }
    // The loop also ends on a read failure, which must not pass for a complete list.
    if (!reason.empty())
        return false;
    if (count != nullptr)
        *count = found;
    if (text != nullptr)
        *text = keys;
    return true;
}
