#pragma once
// The module's Tcl package "::brimlow::sedq" and its registration.

#include <tcl.h>

// Built at load: declares the static package "Ruru" (unless Tcl loads packages
// dynamically); destroyed at unload, where it unregisters the package in Qt mode.
class RURU_AUTO_RURU_TCL_INIT {
public:
    RURU_AUTO_RURU_TCL_INIT();
    ~RURU_AUTO_RURU_TCL_INIT();
    RURU_AUTO_RURU_TCL_INIT(const RURU_AUTO_RURU_TCL_INIT&) = delete;
    RURU_AUTO_RURU_TCL_INIT& operator=(const RURU_AUTO_RURU_TCL_INIT&) = delete;
};

void ruru_ruru_register_tcl();
void ruru_ruru_unregister_tcl();

extern "C" {
// Entry points: Tcl runs Ruru_Init when the package is first required.
int Ruru_Init(Tcl_Interp* interp);
int Ruru_Unload();
}
