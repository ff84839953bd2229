/*
 * Holds the host's Tcl interpreter, the packages whose commands were registered in it and a fixed
 * table of static packages. A setup is three calls sharing one open record: begin names the
 * package, registering callbacks appends command rows, and end creates the commands and files the
 * record. A teardown opens the record the same way, and unregistering must come before the end
 * call, because it reads the package name from the open record. Static packages go another way:
 * Tcl keeps a fixed procedure per slot, and that procedure forwards to whatever init the slot
 * holds at the time.
 */
#include "atcl_glue.h"

#include "host_test.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PACKAGE_RECORD {
    std::string name;
    std::string version;
    std::vector<ATCL_CALLBACK_ROW> commands;
    bool teardown = false;
};

struct ATCL_STATE {
    Tcl_Interp* interp = nullptr;
    PACKAGE_RECORD open;                        // the record being set up
    std::map<std::string, PACKAGE_RECORD> packages;  // registered, by package name
};

ATCL_STATE& atcl()
{
    // Allocated once and never deleted, so it can still be used while static objects are destroyed
    // at exit.
    static ATCL_STATE* s_state = new ATCL_STATE;
    return *s_state;
}

// A static package as Tcl knows it: Tcl calls the slot's own procedure, which calls the init
// procedure of the module that declared the package, while that module is loaded.
struct STATIC_PACKAGE_SLOT {
    std::string name;
    Tcl_PackageInitProc* init = nullptr;
};

// Tcl's init procedure receives only the interpreter, so each slot needs its own function made at
// compile time. A ninth distinct name is refused.
constexpr size_t STATIC_PACKAGE_SLOTS = 8;

std::array<STATIC_PACKAGE_SLOT, STATIC_PACKAGE_SLOTS>& static_packages()
{
    static auto* s_slots = new std::array<STATIC_PACKAGE_SLOT, STATIC_PACKAGE_SLOTS>;
    return *s_slots;
}

template <size_t SLOT>
int init_static_package(Tcl_Interp* interp)
{
    const STATIC_PACKAGE_SLOT& slot = static_packages()[SLOT];
    if (slot.init != nullptr)
        return slot.init(interp);
    if (interp != nullptr) {
        const std::string message = "the library of package \"" + slot.name + "\" is not loaded";
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
    }
    return TCL_ERROR;
}

template <size_t... SLOT>
constexpr std::array<Tcl_PackageInitProc*, sizeof...(SLOT)> static_package_inits(std::index_sequence<SLOT...>)
{
    return {&init_static_package<SLOT>...};
}

// Entry i must forward to slot i, as declaring a package pairs the two by index.
constexpr std::array<Tcl_PackageInitProc*, STATIC_PACKAGE_SLOTS> STATIC_PACKAGE_INITS =
    static_package_inits(std::make_index_sequence<STATIC_PACKAGE_SLOTS>());

STATIC_PACKAGE_SLOT* find_static_package(const std::string& name)
{
    for (STATIC_PACKAGE_SLOT& slot : static_packages())
        if (slot.name == name)
            return &slot;
    return nullptr;
}

}  // namespace

Tcl_Interp* atcl_get_interpreter()
{
    return atcl().interp;
}

void atcl_set_interpreter(Tcl_Interp* interp)
{
    atcl().interp = interp;
}

bool atcl_is_dynamically_loading()
{
    host_test::record_trace("atcl_is_dynamically_loading");
    return false;
}

bool atcl_declare_static_package(const char* name, Tcl_PackageInitProc* init)
{
    const std::string key = name != nullptr ? name : "";
    // Tcl already knows this slot's procedure, so a module loaded again only has to supply its new
    // init.
    if (STATIC_PACKAGE_SLOT* slot = find_static_package(key)) {
        slot->init = init;
        return true;
    }
    auto& slots = static_packages();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].name.empty())
            continue;
        slots[i].name = key;
        slots[i].init = init;
        // The null interpreter tells Tcl that the package is not loaded anywhere yet, so a later
        // load runs the slot's procedure.
        Tcl_StaticPackage(nullptr, key.c_str(), STATIC_PACKAGE_INITS[i], nullptr);
        return true;
    }
    return false;
}

void atcl_withdraw_static_package(const char* name)
{
    if (STATIC_PACKAGE_SLOT* slot = find_static_package(name != nullptr ? name : ""))
        slot->init = nullptr;
}

void atcl_begin_package_setup(const char* package, const char* version, const char*,
                              const char*, bool teardown)
{
    PACKAGE_RECORD r;
    r.name = package ? package : "";
    r.version = version ? version : "";
    r.teardown = teardown;
    atcl().open = r;
}

void atcl_register_callbacks(const ATCL_CALLBACK_ROW* rows)
{
    for (; rows != nullptr && rows->proc != nullptr; ++rows)
        atcl().open.commands.push_back(*rows);
}

int atcl_end_package_setup()
{
    auto& s = atcl();
    PACKAGE_RECORD r = s.open;
    // Cleared before anything can fail, so that a failed setup leaves no rows behind for the next
    // one.
    s.open = PACKAGE_RECORD();
    if (r.teardown)
        return TCL_OK;
    host_test::record_trace("atcl_end_package_setup " + r.name);
    if (s.interp == nullptr)
        return TCL_ERROR;
    const std::string ns = r.name;
    if (Tcl_Eval(s.interp, ("namespace eval " + ns + " {}").c_str()) != TCL_OK)
        return TCL_ERROR;
    for (const auto& c : r.commands) {
        const std::string full = ns + "::" + c.name;
        Tcl_CreateCommand(s.interp, full.c_str(), c.proc, nullptr, nullptr);
    }
    if (!r.commands.empty()) {
        // Only commands named ruru_* can be called unqualified; others need the package prefix.
        // With -force an existing command of the same name is replaced instead of raising an
        // error.
        const std::string script = "namespace eval " + ns + " {namespace export ruru_*}\n"
                                   "namespace import -force " + ns + "::ruru_*";
        if (Tcl_Eval(s.interp, script.c_str()) != TCL_OK)
            return TCL_ERROR;
    }
    // Reached only when every script succeeded; a record of the same name is replaced.
    s.packages[r.name] = r;
    return TCL_OK;
}

bool atcl_unregister_package(Tcl_Interp* interp)
{
    auto& s = atcl();
    const std::string name = s.open.name;
    host_test::record_trace("atcl_unregister_package " + name);
    auto it = s.packages.find(name);
    if (it == s.packages.end())
        return false;
    if (interp != nullptr) {
        // Deleting a command also deletes the global imports of it.
        for (const auto& c : it->second.commands)
            Tcl_DeleteCommand(interp, (name + "::" + c.name).c_str());
    }
    s.packages.erase(it);
    return true;
}

int atcl_package_require(Tcl_Interp* interp, const char* package, const char* version, bool exact,
                         bool)
{
    if (interp == nullptr)
        return TCL_ERROR;
    // On failure Tcl_PkgRequire returns null and leaves its message in the interpreter's result.
    return Tcl_PkgRequire(interp, package, version, exact ? 1 : 0) != nullptr ? TCL_OK : TCL_ERROR;
}
