#include "atcl_glue.h"

#include "host_test.h"

#include <map>
#include <string>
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
    static ATCL_STATE* s_state = new ATCL_STATE;
    return *s_state;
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
        const std::string script = "namespace eval " + ns + " {namespace export ruru_*}\n"
                                   "namespace import -force " + ns + "::ruru_*";
        if (Tcl_Eval(s.interp, script.c_str()) != TCL_OK)
            return TCL_ERROR;
    }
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
    return Tcl_PkgRequire(interp, package, version, exact ? 1 : 0) != nullptr ? TCL_OK : TCL_ERROR;
}
