#include "fio_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

namespace {

struct FIND_STATE {
    std::map<long, std::pair<std::vector<std::string>, std::size_t>> searches;
    long next_handle = 1;
};

FIND_STATE& finds()
{
    static FIND_STATE* s_state = new FIND_STATE;
    return *s_state;
}

}  // namespace

long FIO_FILE_SYSTEM::findfirst(const char* pattern, FIO_FIND_DATA* data)
{
    const QFileInfo info(QString::fromUtf8(pattern ? pattern : ""));
    QDir dir = info.dir();
    const QStringList names =
        dir.entryList(QStringList{info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return -1;
    std::vector<std::string> paths;
    for (const QString& n : names)
        paths.push_back(QDir::cleanPath(dir.absoluteFilePath(n)).toStdString());
    auto& s = finds();
    const long handle = s.next_handle++;
    if (data != nullptr)
        data->name = paths.front();
    s.searches[handle] = {paths, 1};
    return handle;
}

int FIO_FILE_SYSTEM::findnext(long handle, FIO_FIND_DATA* data)
{
    auto& s = finds();
    auto it = s.searches.find(handle);
    if (it == s.searches.end() || it->second.second >= it->second.first.size())
        return -1;
    if (data != nullptr)
        data->name = it->second.first[it->second.second];
    ++it->second.second;
    return 0;
}

void FIO_FILE_SYSTEM::findclose(long handle)
{
    finds().searches.erase(handle);
}

bool FIO_FILE_SYSTEM::remove(const char* path)
{
    return path != nullptr && QFile::remove(QString::fromUtf8(path));
}

bool FIO_FILE_SYSTEM::exists(const char* path)
{
    return path != nullptr && QFileInfo::exists(QString::fromUtf8(path));
}

std::string FIO_PATH::fullpath() const
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(m_path)).absoluteFilePath()).toStdString();
}

std::string FIO_PATH::get_relative_to(const std::string& dir) const
{
    return QDir(QString::fromStdString(dir)).relativeFilePath(QString::fromStdString(fullpath())).toStdString();
}

bool FIO_PATH::operator==(const FIO_PATH& other) const
{
    const QString a = QFileInfo(QString::fromStdString(m_path)).canonicalFilePath();
    const QString b = QFileInfo(QString::fromStdString(other.m_path)).canonicalFilePath();
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return fullpath() == other.fullpath();
}
