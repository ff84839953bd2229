/*
 * Answers small questions about the host's surroundings: whether a Qt GUI is running, where the
 * module lies and where the database directory is; it also reverses strings in place. The module
 * path comes from the first source that is not empty: the shared state, the environment, then the
 * objects loaded in the process.
 */
#include "gen_util.h"

#include "../design/design_state.h"
#include "host_internal.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <link.h>

using host_internal::state;

bool gen_get_is_qt()
{
    return state().qt_mode && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace {

int find_module(struct dl_phdr_info* info, size_t, void* data)
{
    const char* name = info->dlpi_name;
    if (name != nullptr && std::strstr(name, "/libruru.so") != nullptr) {
        *static_cast<std::string*>(data) = name;
        // A nonzero result ends dl_iterate_phdr's walk, so the first match wins.
        return 1;
    }
    return 0;
}

}  // namespace

std::string gen_get_module_path()
{
    std::string dir = state().module_path;
    if (dir.empty()) {
        if (const char* env = std::getenv("BRIMLOW_MODULE_PATH"))
            dir = env;
    }
    if (dir.empty()) {
        std::string file;
        dl_iterate_phdr(find_module, &file);
        std::string::size_type slash = file.rfind('/');
        if (slash != std::string::npos)
            dir = file.substr(0, slash);
    }
    // An unknown path stays empty instead of turning into the root directory "/".
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

std::string gen_get_db_dir_path_string()
{
    return host_design::db_dir();
}

char* gen_strrev(char* text)
{
    if (text == nullptr)
        return text;
    std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n / 2; ++i) {
        char c = text[i];
        text[i] = text[n - 1 - i];
        text[n - 1 - i] = c;
    }
    return text;
}
