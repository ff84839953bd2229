#include "cfgq_registry.h"

#include "host_internal.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

using host_internal::state;

namespace {

QString ini_path()
{
    return QDir(cfgq_settings_dir()).filePath(QStringLiteral("brimlow.ini"));
}

}  // namespace

QString cfgq_settings_dir()
{
    if (!state().settings_dir.empty())
        return QString::fromStdString(state().settings_dir);
    const QByteArray env = qgetenv("BRIMLOW_SETTINGS_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/.config/brimlow") : dir;
}

CFGQ_REGISTRY_KEY::CFGQ_REGISTRY_KEY(int section) : m_section(section) {}

bool CFGQ_REGISTRY_KEY::get_value(const char* key, QVariant& value) const
{
    QSettings settings(ini_path(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ruru"));
    const QString name = QString::fromUtf8(key);
    if (!settings.contains(name))
        return false;
    value = settings.value(name);
    return true;
}

bool cfgq_set_value(const char* key, const QVariant& value)
{
    return host_internal::write_settings_file(ini_path(), false, [&](QSettings& settings) {
        settings.beginGroup(QStringLiteral("ruru"));
        settings.setValue(QString::fromUtf8(key), value);
    });
}

bool cfg_is_on(const char* name, bool default_value)
{
    QSettings settings(ini_path(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("switches"));
    const QString key = QString::fromUtf8(name);
    if (!settings.contains(key))
        return default_value;
    return settings.value(key).toBool();
}

namespace host_test {

void set_settings_dir(const std::string& dir)
{
    state().settings_dir = dir;
}

void set_switch(const std::string& name, bool on)
{
    host_internal::write_settings_file(ini_path(), false, [&](QSettings& settings) {
        settings.beginGroup(QStringLiteral("switches"));
        settings.setValue(QString::fromStdString(name), on);
    });
}

}  // namespace host_test
