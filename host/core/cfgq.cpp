/*
 * Looks up and stores preferences in brimlow.ini, with values under "ruru" and on/off switches
 * under "switches". Each look-up reads the file afresh, so a change on disk or a different
 * settings folder counts from the next call. Reads and writes share ini_path() and the same size
 * limit.
 */
#include "cfgq_registry.h"

#include "host_internal.h"
#include "msg_base.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <set>

using host_internal::state;

namespace {

QString ini_path()
{
    return QDir(cfgq_settings_dir()).filePath(QStringLiteral("brimlow.ini"));
}

// Settings files found unreadable and said so: once, not at every preference read.
std::set<QString>& told()
{
    // Allocated and not freed, so it stays usable while other static objects are destroyed at
    // exit.
    static std::set<QString>* s_told = new std::set<QString>;
    return *s_told;
}

void reset_told()
{
    told().clear();
}

// The comma expression registers the hook during static initialisation and yields the bool.
[[maybe_unused]] const bool s_hooked = (host_internal::add_reset_hook(&reset_told), true);

// The settings the file holds; none while it is missing. A file that is there but cannot be
// read (a FIFO, a folder) is named in a warning, and the defaults stand meanwhile.
QVariantMap read_settings()
{
    const QString path = ini_path();
    QVariantMap values;
    std::string reason;
    const FIO_READ_REFUSAL refused = host_internal::read_settings_file(path, CFGQ_MAX_FILE_BYTES, &values, &reason);
    if (refused == FIO_READ_REFUSAL::NONE || refused == FIO_READ_REFUSAL::MISSING) {
        // A good or missing file clears the mark, so a later failure is announced again.
        told().erase(path);
    } else if (told().insert(path).second) {
        // The path is already marked here, so a preference read while the message shows adds no
        // second warning.
        MSG_W msg(nullptr);
        msg.fill_args("Cannot read the settings file \"%1!s!\": %2!s!; the defaults are used/EHOST_CFG_READ",
                      path.toStdString(), reason);
        msg.show(0);
    }
    return values;
}

}  // namespace

QString cfgq_settings_dir()
{
    if (!state().settings_dir.empty())
        return QString::fromStdString(state().settings_dir);
    const QByteArray env = qgetenv("BRIMLOW_SETTINGS_DIR");
    // A variable set to nothing counts as not set.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/.config/brimlow") : dir;
}

CFGQ_REGISTRY_KEY::CFGQ_REGISTRY_KEY(int section) : m_section(section) {}

// Leaves value alone when the key is absent, so a default put there beforehand stands.
bool CFGQ_REGISTRY_KEY::get_value(const char* key, QVariant& value) const
{
    const QVariantMap settings = read_settings();
    const auto found = settings.find(QStringLiteral("ruru/") + QString::fromUtf8(key));
    if (found == settings.end())
        return false;
    value = *found;
    return true;
}

bool cfgq_set_value(const char* key, const QVariant& value)
{
    return host_internal::write_settings_file(ini_path(), false, CFGQ_MAX_FILE_BYTES, [&](QSettings& settings) {
        // The group makes key "x" into "ruru/x", the form get_value() looks for.
        settings.beginGroup(QStringLiteral("ruru"));
        settings.setValue(QString::fromUtf8(key), value);
    });
}

bool cfg_is_on(const char* name, bool default_value)
{
    const QVariantMap settings = read_settings();
    const auto found = settings.find(QStringLiteral("switches/") + QString::fromUtf8(name));
    // As text, an empty value, "0" and "false" read as off.
    return found == settings.end() ? default_value : found->toBool();
}

namespace host_test {

void set_settings_dir(const std::string& dir)
{
    // An empty folder brings back the environment variable and the platform's location.
    state().settings_dir = dir;
}

void set_switch(const std::string& name, bool on)
{
    host_internal::write_settings_file(ini_path(), false, CFGQ_MAX_FILE_BYTES, [&](QSettings& settings) {
        settings.beginGroup(QStringLiteral("switches"));
        settings.setValue(QString::fromStdString(name), on);
    });
}

}  // namespace host_test
