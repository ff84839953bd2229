// Reading the analyser identification out of a programming file (our text format, see
// h/pgmio_sif.h).

#include "pgmio_sif.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr const char* HEADER = "brimlow-sif 1";

}  // namespace

bool pgmio_export_dbg_data(const FIO_PATH& path, int* count, std::string* text)
{
    QFile file(QString::fromStdString(path.str()));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;  // a FIFO or a device could block the read
    if (file.readLine().trimmed() != HEADER)
        return false;
    static const QRegularExpression instance_line(
        QStringLiteral("^instance ([0-9A-F]{8},[0-9A-F]{8})(?: .*)?$"));
    int found = 0;
    std::string keys;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("instance ")) && line != QLatin1String("instance"))
            continue;
        const QRegularExpressionMatch match = instance_line.match(line);
        if (!match.hasMatch())
            return false;
        if (found++ > 0)
            keys += ';';
        keys += match.captured(1).toStdString();
    }
    if (file.error() != QFileDevice::NoError)
        return false;
    if (count != nullptr)
        *count = found;
    if (text != nullptr)
        *text = keys;
    return true;
}
