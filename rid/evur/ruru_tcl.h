#pragma once
// The module's Tcl package "::brimlow::ruru" (also "ruru"): its life cycle with the host's Tcl
// glue and the command procedures of its 35 commands.

#include "ruru_tcl_args_auto.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <tcl.h>

class RURU_FRAME_WND;

// Built at load: declares the static package "Ruru" (unless Tcl loads packages
// dynamically); destroyed at unload, where it unregisters the package in Qt mode and
// withdraws the static package.
class RURU_AUTO_RURU_TCL_INIT {
public:
    RURU_AUTO_RURU_TCL_INIT();
    ~RURU_AUTO_RURU_TCL_INIT();
    RURU_AUTO_RURU_TCL_INIT(const RURU_AUTO_RURU_TCL_INIT&) = delete;
    RURU_AUTO_RURU_TCL_INIT& operator=(const RURU_AUTO_RURU_TCL_INIT&) = delete;
};

extern "C" {
// Entry points: Tcl runs Ruru_Init when the package is first required. Ruru_Init returns the
// status of the registration.
int Ruru_Init(Tcl_Interp* interp);
int Ruru_Unload();
}

// The option values of one command call, read with the accessor of each option's kind. Text
// comes from Tcl as UTF-8; an option that was not given reads as empty text or 0.
class RURU_TCL_OPTIONS {
public:
    void read(const ATCL_ARGS& args, const ATCL_ARG_DEFINITION* table);
    QString get_text(RURU_AUTO_ARGUMENT_ENUM option) const { return m_text[option]; }
    int get_int(RURU_AUTO_ARGUMENT_ENUM option) const { return m_int[option]; }
    unsigned get_uint(RURU_AUTO_ARGUMENT_ENUM option) const { return m_uint[option]; }

private:
    QString m_text[RURU_AUTO_ARGUMENT_EMPTY];
    int m_int[RURU_AUTO_ARGUMENT_EMPTY] = {};
    unsigned m_uint[RURU_AUTO_ARGUMENT_EMPTY] = {};
};

// The Tcl command that a dialog-opening command arms for the next modal dialog: the command
// name and, per option, "-name value", as one Tcl list, so that every value reaches the armed
// command as given, whatever characters it holds.
std::string ruru_tcl_arming_text(const char* command,
                                 std::initializer_list<RURU_AUTO_ARGUMENT_ENUM> options,
                                 const RURU_TCL_OPTIONS& values);

class MSG_GEN_LOCATION_SCHEMA;

// A design location given as Tcl words after "func" (the host's location text), as the host's
// general location schema; null when Tcl cannot split the text or the host cannot parse it
// (the host's message is then the interpreter's result).
MSG_GEN_LOCATION_SCHEMA* ruru_get_schema_from_tcl_string(const char* text);

// The command procedures, one per command (ruru_find for "ruru_find", ...). Each parses its
// line with its parser; a fault or a help option ends it with the parser's status and result.
#define RURU_TCL_DECLARE_PROC(U, l) int ruru_##l(ClientData data, Tcl_Interp* interp, int argc, const char* argv[]);
RURU_AUTO_COMMAND_LIST(RURU_TCL_DECLARE_PROC)
#undef RURU_TCL_DECLARE_PROC
