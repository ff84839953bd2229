// A script file run in the interpreter, read as every file the host reads.

#include "atcl_glue.h"

#include "fio_file.h"

#include <QByteArray>
#include <QString>

#include <string>

// Reads a script file whole, evaluates it in the interpreter's current call frame and returns
// Tcl's completion code. A refused read evaluates nothing and leaves its reason as the result.
// While the script runs `info script` names its file; afterwards the earlier name returns, so
// nested calls each put back their caller's.
int atcl_eval_file(Tcl_Interp* interp, const char* path)
{
    if (interp == nullptr || path == nullptr)
        return TCL_ERROR;
    QByteArray bytes;
    std::string error;
    const FIO_READ_REFUSAL refused = fio_read_regular_file(QString::fromLocal8Bit(path), &bytes, ATCL_MAX_SCRIPT_BYTES, &error);
    if (refused != FIO_READ_REFUSAL::NONE) {
        // Any other refusal is told with whatever the read left in `error`.
        if (refused == FIO_READ_REFUSAL::MISSING)
            error = "no such file or directory";  // as Tcl says it
        else if (refused == FIO_READ_REFUSAL::DIRECTORY)
            error = "it is a directory";
        else if (refused == FIO_READ_REFUSAL::NOT_REGULAR)
            error = "it is not a regular file";
        else if (refused == FIO_READ_REFUSAL::TOO_LARGE)
            error = fio_larger_than(ATCL_MAX_SCRIPT_BYTES);
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't read file \"%s\": %s", path, error.c_str()));
        return TCL_ERROR;
    }
    // As `source` reads a script: in the system encoding, up to a ^Z.
    const qsizetype eof = bytes.indexOf('\x1a');
    // With "set a 1", a ^Z and more text, `eof` is 7 and only those seven bytes run.
    if (eof >= 0)
        bytes.truncate(eof);
    Tcl_DString text;
    Tcl_ExternalToUtfDString(nullptr, bytes.constData(), int(bytes.size()), &text);
    // Two words ask for the current name; with the third slot filled, the same array sets it.
    Tcl_Obj* info_script[] = {Tcl_NewStringObj("info", -1), Tcl_NewStringObj("script", -1), nullptr};
    for (Tcl_Obj* word : info_script)
        if (word != nullptr)
            Tcl_IncrRefCount(word);
    Tcl_Obj* before = nullptr;
    if (Tcl_EvalObjv(interp, 2, info_script, 0) == TCL_OK) {
        before = Tcl_GetObjResult(interp);
        // The next evaluation replaces the result, so the name needs a reference of its own.
        Tcl_IncrRefCount(before);
    }
    info_script[2] = Tcl_NewStringObj(path, -1);
    Tcl_IncrRefCount(info_script[2]);
    Tcl_EvalObjv(interp, 3, info_script, 0);
    // Otherwise the path `info script` returned could pass for the script's result.
    Tcl_ResetResult(interp);
    int code = Tcl_EvalEx(interp, Tcl_DStringValue(&text), Tcl_DStringLength(&text), 0);
    Tcl_DStringFree(&text);
    if (code == TCL_RETURN)
        code = TCL_OK;  // a return at the top ends the script
    else if (code == TCL_ERROR)
        Tcl_AppendObjToErrorInfo(interp, Tcl_ObjPrintf("\n    (file \"%s\" line %d)", path, Tcl_GetErrorLine(interp)));
    if (before != nullptr) {
        // Back to the script that ran this one, keeping this one's result.
        Tcl_Obj* result = Tcl_GetObjResult(interp);
        Tcl_IncrRefCount(result);
        // Setting the name back is an evaluation too, and would wipe the script's error trace and
        // code.
        Tcl_Obj* options = Tcl_GetReturnOptions(interp, code);
        Tcl_IncrRefCount(options);
        Tcl_DecrRefCount(info_script[2]);
        // The slot takes over the reference held by `before`, which the last loop releases.
        info_script[2] = before;
        Tcl_EvalObjv(interp, 3, info_script, 0);
        Tcl_SetObjResult(interp, result);
        Tcl_SetReturnOptions(interp, options);
        Tcl_DecrRefCount(options);
        Tcl_DecrRefCount(result);
    }
    for (Tcl_Obj* word : info_script)
        Tcl_DecrRefCount(word);
    return code;
}
