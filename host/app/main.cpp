// brimlow: the stand-in host application. Creates the Tcl interpreter, loads the editor
// module, opens an editor window and, if asked, runs a Tcl script in it.
//
//   brimlow [SETUP.lmx] [--script FILE.tcl] [--exit-after-script] [--regtest]
//           [--settings-dir DIR] [--module PATH]

#include "atcl_glue.h"
#include "host_test.h"
#include "qui_frame.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

typedef QUI_FRAME_WND* (*CREATE_FRAME_FN)(QUI_FW_STATE_ENUM, QUI_FRAME_INFO*);

struct OPTIONS {
    QString setup;
    QString script;
    QString module;
    bool exit_after_script = false;
    bool regtest = false;
};

OPTIONS parse(const QStringList& args)
{
    OPTIONS o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == QLatin1String("--script") && has_value)
            o.script = args[++i];
        else if (a == QLatin1String("--module") && has_value)
            o.module = args[++i];
        else if (a == QLatin1String("--settings-dir") && has_value)
            host_test::set_settings_dir(args[++i].toStdString());
        else if (a == QLatin1String("--exit-after-script"))
            o.exit_after_script = true;
        else if (a == QLatin1String("--regtest"))
            o.regtest = true;
        else if (!a.startsWith(QLatin1String("--")))
            o.setup = a;
    }
    return o;
}

QString module_file(const OPTIONS& o)
{
    if (!o.module.isEmpty())
        return o.module;
    const QByteArray env = qgetenv("BRIMLOW_MODULE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/libruru.so"));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const OPTIONS options = parse(app.arguments());
    if (options.regtest) {
        host_test::set_regtest(true);
        host_test::enable();
    }

    Tcl_FindExecutable(argv[0]);
    Tcl_Interp* interp = Tcl_CreateInterp();
    if (Tcl_Init(interp) != TCL_OK)
        std::fprintf(stderr, "brimlow: Tcl_Init: %s\n", Tcl_GetStringResult(interp));
    atcl_set_interpreter(interp);

    QLibrary module(module_file(options));
    module.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!module.load()) {
        std::fprintf(stderr, "brimlow: %s\n", qPrintable(module.errorString()));
        return 1;
    }
    const char* const SETUP =
        "package ifneeded ruru 1.0 {load {} Ruru; package provide ruru 1.0}\n"
        "package ifneeded ::brimlow::ruru 1.0 {load {} Ruru; package provide ::brimlow::ruru 1.0}\n"
        "package require ruru";
    if (Tcl_Eval(interp, SETUP) != TCL_OK) {
        std::fprintf(stderr, "brimlow: %s\n", Tcl_GetStringResult(interp));
        return 1;
    }
    auto create = reinterpret_cast<CREATE_FRAME_FN>(module.resolve("dbg_ruru_create_frame_wnd"));
    if (create == nullptr) {
        std::fprintf(stderr, "brimlow: the module has no dbg_ruru_create_frame_wnd\n");
        return 1;
    }

    int exit_code = 0;
    {
        QUI_FRAME_WND* frame = create(QUI_FW_NORMAL, qui_get_lmx_frame_info());
        frame->resize(1200, 800);
        frame->show();

        if (!options.script.isEmpty()) {
            QTimer::singleShot(0, [&]() {
                if (Tcl_EvalFile(interp, options.script.toLocal8Bit().constData()) != TCL_OK) {
                    std::fprintf(stderr, "brimlow: %s\n%s\n", Tcl_GetStringResult(interp),
                                 Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY));
                    exit_code = 1;
                } else {
                    std::printf("%s\n", Tcl_GetStringResult(interp));
                }
                if (options.exit_after_script)
                    QApplication::quit();
            });
        }
        app.exec();
        delete frame;
    }
    module.unload();
    Tcl_DeleteInterp(interp);
    if (host_test::is_enabled() && !host_test::failures().empty()) {
        for (const auto& f : host_test::failures())
            std::fprintf(stderr, "brimlow: %s\n", f.c_str());
        return exit_code != 0 ? exit_code : 2;
    }
    return exit_code;
}
