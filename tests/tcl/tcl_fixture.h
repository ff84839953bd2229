#pragma once
// A Tcl interpreter installed as the host's, with the package scripts the host evaluates, so
// that "package require ruru" loads the module's static package; an editor frame when the
// test opens one.

#include "editor_fixture.h"
#include "atcl_glue.h"
#include "ruru_tcl.h"

#include <string>

class TclFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_interp = Tcl_CreateInterp();
        atcl_set_interpreter(m_interp);
        ASSERT_EQ(eval("package ifneeded ruru 1.0 {load {} Ruru}\n"
                       "package ifneeded ::brimlow::ruru 1.0 {load {} Ruru}"),
                  "");
    }
    void TearDown() override
    {
        Ruru_Unload();
        EditorFixture::TearDown();
        host_test::set_regtest(false);
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
    }

    // Runs a script; its status stays in m_code.
    std::string eval(const std::string& script)
    {
        m_code = Tcl_EvalEx(m_interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
        return Tcl_GetStringResult(m_interp);
    }

    Tcl_Interp* m_interp = nullptr;
    int m_code = TCL_OK;
};
