/*
 * Loads libraries by name, finds functions in them and unloads them; some libraries are built into
 * the host and need no file. Loading gives a handle, which the other two calls accept only while
 * it is in the loaded set. Each of the three clears the shared error text first and sets it on
 * failure. Tests can overlay symbols, which are looked up before the built-in ones, and can hide
 * whole libraries.
 */
#include "thr_drl.h"

#include "host_internal.h"
#include "host_test.h"

#include "../design/node_finder.h"

#include <QApplication>
#include <QLibrary>
#include <QMessageBox>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The help of a message. The host has no help pages: the window shows the message's own text,
// never its help key, which means nothing to a user. Tests see the request in the trace and
// the window's text among the messages (kind "QMessageBox", id "EHOST_HELP").
void hlpq_dyn_show_msg_help_impl(const char* key)
{
    const std::string topic = key != nullptr ? key : "";
    host_test::record_trace("help " + topic);
    const auto found = host_internal::help_topics().find(topic);
    const std::string text = found != host_internal::help_topics().end() && !found->second.empty()
                                 ? found->second
                                 : std::string("No help is available for this message.");
    if (host_test::is_enabled()) {
        host_test::MESSAGE_RECORD record;
        record.kind = "QMessageBox";
        record.id = "EHOST_HELP";
        record.text = text;
        record.shown = true;
        record.answer = 1;
        host_internal::state().messages.push_back(record);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // show() returns at once, so the box must outlive this function: it is made with new, and
    // WA_DeleteOnClose frees it when the user closes it.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Brimlow Help"), QString::fromStdString(text),
                                QMessageBox::Close, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

typedef std::map<std::string, void*> SYMBOLS;

const std::map<std::string, SYMBOLS>& builtins()
{
    static const std::map<std::string, SYMBOLS>* s_builtins = new std::map<std::string, SYMBOLS>{
        {"hlpq_dyn", {{"hlpq_dyn_show_msg_help_impl", reinterpret_cast<void*>(&hlpq_dyn_show_msg_help_impl)}}},
        {AFCQ_NODE_FINDER_LIBRARY, {{AFCQ_NODE_FINDER_ENTRY, reinterpret_cast<void*>(&afcq_node_finder_exec)}}},
    };
    return *s_builtins;
}

struct LIBRARY {
    std::string name;
    std::unique_ptr<QLibrary> file;  // null for a built-in library
};

struct DRL_STATE {
    std::map<std::string, SYMBOLS> overlay;  // test symbols; a null function hides one
    // Names whose load is refused; handles loaded earlier go on working.
    std::set<std::string> hidden;
    // The handles given out and not yet unloaded.
    std::set<LIBRARY*> loaded;
    std::string error;
};

DRL_STATE& drl()
{
    static DRL_STATE* s_state = new DRL_STATE;
    return *s_state;
}

// A library known only from the overlay counts as built in once it has a function that is not
// null; if all its entries are null, loading looks for a real file.
bool is_builtin(const std::string& name)
{
    if (builtins().count(name))
        return true;
    auto it = drl().overlay.find(name);
    if (it == drl().overlay.end())
        return false;
    for (const auto& kv : it->second) {
        if (kv.second != nullptr)
            return true;
    }
    return false;
}

// An overlay entry decides even when it is null, which is how a test hides one built-in symbol.
// Symbols the overlay does not name still come from the built-in table.
void* builtin_symbol(const std::string& library, const std::string& symbol)
{
    auto over = drl().overlay.find(library);
    if (over != drl().overlay.end()) {
        auto it = over->second.find(symbol);
        if (it != over->second.end())
            return it->second;
    }
    auto lib = builtins().find(library);
    if (lib == builtins().end())
        return nullptr;
    auto it = lib->second.find(symbol);
    return it == lib->second.end() ? nullptr : it->second;
}

void reset_test_state()
{
    // The loaded set is left alone, so a handle held across a reset can still be unloaded.
    drl().overlay.clear();
    drl().hidden.clear();
}

// The comma expression registers the hook while globals are initialized; the constant exists only
// for that effect.
[[maybe_unused]] const bool s_hooked = (host_internal::add_reset_hook(&reset_test_state), true);

}  // namespace

void* thr_drl_load(const char* name)
{
    DRL_STATE& s = drl();
    s.error.clear();
    const std::string n = name != nullptr ? name : "";
    if (n.empty()) {
        s.error = "Cannot load library: no name given";
        return nullptr;
    }
    // Checked before the built-in table, so a test can hide built-in libraries too.
    if (s.hidden.count(n)) {
        s.error = "Cannot load library " + n + ": not found";
        return nullptr;
    }
    auto lib = std::make_unique<LIBRARY>();
    lib->name = n;
    if (!is_builtin(n)) {
        lib->file = std::make_unique<QLibrary>(QString::fromStdString(n));
        if (!lib->file->load()) {
            s.error = lib->file->errorString().toStdString();
            return nullptr;
        }
    }
    // Ownership leaves the unique_ptr only after the load succeeded; the earlier returns free the
    // record. Every load makes a new handle, even for a name already loaded, and each needs its
    // own unload.
    LIBRARY* handle = lib.release();
    s.loaded.insert(handle);
    return handle;
}

void* thr_drl_find_function(void* library, const char* symbol)
{
    DRL_STATE& s = drl();
    s.error.clear();
    LIBRARY* lib = static_cast<LIBRARY*>(library);
    // Only the pointer's value is compared here, so a stale handle is refused before anything
    // reads through it.
    if (lib == nullptr || !s.loaded.count(lib)) {
        s.error = "Cannot resolve symbol: the library is not loaded";
        return nullptr;
    }
    const std::string sym = symbol != nullptr ? symbol : "";
    void* f = nullptr;
    // A null file marks a built-in library, whose symbols are looked up by name on each call; a
    // test can thus change them after the load.
    if (lib->file)
        f = reinterpret_cast<void*>(lib->file->resolve(sym.c_str()));
    else
        f = builtin_symbol(lib->name, sym);
    if (f == nullptr)
        s.error = "Cannot resolve symbol \"" + sym + "\" in " + lib->name;
    return f;
}

bool thr_drl_unload(void* library)
{
    DRL_STATE& s = drl();
    s.error.clear();
    LIBRARY* lib = static_cast<LIBRARY*>(library);
    if (lib == nullptr || !s.loaded.count(lib)) {
        s.error = "Cannot unload library: it is not loaded";
        return false;
    }
    s.loaded.erase(lib);
    // Destroying a QLibrary does not unload it, so this must be asked for before the delete.
    if (lib->file)
        lib->file->unload();
    delete lib;
    return true;
}

const char* thr_drl_get_error()
{
    // The pointer goes stale when a later load, find or unload changes the text; copy it to keep
    // it. It is empty after a success.
    return drl().error.c_str();
}

namespace host_test {

void drl_register(const std::string& library, const std::string& symbol, void* function)
{
    drl().overlay[library][symbol] = function;
}

void drl_hide(const std::string& library, bool hidden)
{
    if (hidden)
        drl().hidden.insert(library);
    else
        drl().hidden.erase(library);
}

}  // namespace host_test
