#include "ruru_tcl.h"

#include "atcl_glue.h"
#include "gen_util.h"

namespace {

const char* const RURU_TCL_PACKAGE = "::brimlow::sedq";
const char* const RURU_TCL_VERSION = "1.0";

// The package's commands; rows are added with the commands themselves.
const ATCL_CMD_DEFINITION_ROW RURU_TCL_COMMANDS[] = {
    {nullptr, nullptr, 0},
};

}  // namespace

RURU_AUTO_RURU_TCL_INIT::RURU_AUTO_RURU_TCL_INIT()
{
    if (!atcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Ruru", Ruru_Init, nullptr);
}

RURU_AUTO_RURU_TCL_INIT::~RURU_AUTO_RURU_TCL_INIT()
{
    if (gen_get_is_qt())
        Ruru_Unload();
}

void ruru_ruru_register_tcl()
{
    atcl_begin_package_setup(RURU_TCL_PACKAGE, RURU_TCL_VERSION, "ruru", "ruru_", false);
    atcl_register_callbacks(RURU_TCL_COMMANDS);
    atcl_end_package_setup();
}

void ruru_ruru_unregister_tcl()
{
    atcl_unregister_package(RURU_TCL_PACKAGE);
}

int Ruru_Init(Tcl_Interp*)
{
    ruru_ruru_register_tcl();
    return 0;
}

int Ruru_Unload()
{
    ruru_ruru_unregister_tcl();
    return 0;
}
