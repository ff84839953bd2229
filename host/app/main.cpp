// brimlow: the stand-in host application. Creates the Tcl interpreter, loads the editor
// module, opens an editor window on a setup (or a new one) and, if asked, runs a Tcl script in
// it.
//
//   brimlow [SETUP.lmx] [--design FILE.bdsn] [--script FILE.tcl] [--regtest] [--answers 6,1,...]
//           [--settings-dir DIR] [--module PATH] [--embedded] [--exit-after-script]
//           [--wizard FOLDER [wizard options]]   (the embedded editor alone: wizard_window.h)

#include "atcl_glue.h"
#include "host_test.h"
#include "msg_watch.h"
#include "tst_test_mode.h"
#include "tst_unattended.h"
#include "qui_frame.h"

#include "../core/fio_temp_file.h"
#include "../core/host_internal.h"
#include "../ui/ui_internal.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QLibrary>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

typedef QUI_FRAME_WND* (*CREATE_FRAME_FN)(QUI_FW_STATE_ENUM, QUI_FRAME_INFO*);
typedef QWidget* (*OPEN_WIZARD_FN)(const QStringList&, QString*);

struct OPTIONS {
    QString setup;
    QString design;
    QString script;
    QString module;
    QList<int> answers;
    bool answers_given = false;
    QStringList wizard;  // the folder and the wizard's own options
    bool exit_after_script = false;
    bool regtest = false;
    bool embedded = false;
    bool valid = true;
};

OPTIONS parse(const QStringList& args)
{
    OPTIONS o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == QLatin1String("--script") && has_value) {
            o.script = args[++i];
        } else if (a == QLatin1String("--design") && has_value) {
            o.design = args[++i];
        } else if (a == QLatin1String("--module") && has_value) {
            o.module = args[++i];
        } else if (a == QLatin1String("--settings-dir") && has_value) {
            host_test::set_settings_dir(args[++i].toStdString());
        } else if (a == QLatin1String("--answers") && has_value) {
            o.answers_given = true;
            for (const QString& answer : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                o.answers << answer.trimmed().toInt(&ok, 10);
                if (!ok) {
                    std::fprintf(stderr,
                                 "brimlow: --answers takes numbers separated by commas (6 Yes, 7 No, 1 OK, 2 Cancel): "
                                 "\"%s\" is no number\n",
                                 qPrintable(answer));
                    o.valid = false;
                }
            }
        } else if (a == QLatin1String("--exit-after-script")) {
            o.exit_after_script = true;
        } else if (a == QLatin1String("--regtest")) {
            o.regtest = true;
        } else if (a == QLatin1String("--embedded")) {
            o.embedded = true;
        } else if (a == QLatin1String("--wizard")) {
            // The rest of the line belongs to the wizard mode.
            o.wizard = args.mid(i + 1);
            if (o.wizard.isEmpty()) {
                std::fprintf(stderr, "brimlow: --wizard needs a folder\n");
                o.valid = false;
            }
            break;
        } else if (!a.startsWith(QLatin1String("--")) && o.setup.isEmpty()) {
            o.setup = a;
        } else {
            std::fprintf(stderr, "brimlow: unknown or incomplete option %s\n", qPrintable(a));
            o.valid = false;
        }
    }
    return o;
}

// What follows the first --wizard, as the line gave it.
QStringList wizard_line(int argc, char** argv)
{
    QStringList rest;
    bool wizard = false;
    for (int i = 1; i < argc; ++i) {
        if (wizard)
            rest << QString::fromLocal8Bit(argv[i]);
        else
            wizard = std::strcmp(argv[i], "--wizard") == 0;
    }
    return rest;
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

// What the end of a run takes down.
struct RUN {
    Tcl_Interp* interp = nullptr;
    QLibrary* module = nullptr;
    QPointer<QUI_FRAME_WND> frame;
    QPointer<QUI_FRAME_WND> host_frame;
    QPointer<QWidget> wizard;
    QLibrary* wizard_library = nullptr;
};

// The signals that end a run (a closed terminal, a logout, Ctrl+C, a time-out's kill). Every thread
// blocks them, from the start of main() on (a thread inherits the mask of the thread that starts
// it), and a thread of our own takes them (sigtimedwait once a signalfd says one is pending), so
// that what is done then is plain code, not a signal handler's. The first starts the run's end: its
// number goes into a pipe whose reading end the event loops (Qt's, and Tcl's while a script waits
// in it) watch, and Tcl is told through an asynchronous handler, which its evaluation takes between
// commands and its blocking `after` between slices of its sleep (half a second at most): a script
// that computes or sleeps without serving events ends there too. While that end is under way the
// three signals again change nothing, whichever comes and from whatever program: a time-out sends
// its signal to the process and again to its group, a closed terminal's SIGHUP comes from the
// terminal and again from the shell, a logout sends SIGTERM and then SIGHUP. Only a Ctrl+C typed at
// the terminal (a SIGINT the terminal itself sends) cuts the end short: stderr names each file not
// saved, the temporary file of a save under way goes, and the process ends by that SIGINT.
constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
int s_signal_pipe[2] = {-1, -1};
// Made before the thread starts, never deleted: the thread may mark it until the process ends.
Tcl_AsyncHandler s_signal_async = nullptr;
// Once the run's end is under way a signal is taken by the loops it runs (a question's), not
// inside the Tcl it evaluates itself.
bool s_run_ending = false;

sigset_t end_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : END_SIGNALS)
        sigaddset(&set, number);
    return set;
}

void unblock_end_signals()
{
    const sigset_t set = end_signal_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Before any thread starts.
void block_end_signals()
{
    const sigset_t set = end_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A program a script starts (Tcl's exec forks) takes them as usual.
    ::pthread_atfork(nullptr, nullptr, unblock_end_signals);
}

// The files a cut-short end names: a line for each window shown with changes, kept current
// from the windows' own events, since the thread that ends the process cannot ask them.
struct UNSAVED {
    std::mutex mutex;
    std::map<const QObject*, std::string> lines;
};

UNSAVED& unsaved()
{
    static UNSAVED* s_unsaved = new UNSAVED;
    return *s_unsaved;
}

class UNSAVED_WATCH : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ModifiedChange:
        case QEvent::WindowTitleChange:
        case QEvent::Show:
        case QEvent::Hide:
            if (auto* frame = qobject_cast<QUI_FRAME_WND*>(watched))
                note(frame);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void note(QUI_FRAME_WND* frame)
    {
        // As the run's end finds them (host_ui::answer_for_shown_windows): the documents of an
        // MDI main window are its children.
        std::string line;
        if (frame->isVisible() && frame->isWindowModified() && frame->get_mdi_area() == nullptr) {
            const QString file = frame->get_file_path().isEmpty() ? frame->get_document_title() : frame->get_file_path();
            line = "brimlow: " + file.toStdString() + " was not saved: a Ctrl+C cut the run's end short\n";
        }
        UNSAVED& all = unsaved();
        const std::lock_guard<std::mutex> lock(all.mutex);
        if (all.lines.count(frame) == 0)
            connect(frame, &QObject::destroyed, this, [](QObject* gone) {
                UNSAVED& all = unsaved();
                const std::lock_guard<std::mutex> lock(all.mutex);
                all.lines.erase(gone);
            });
        all.lines[frame] = line;
    }
};

[[noreturn]] void cut_end_short()
{
    {
        UNSAVED& all = unsaved();
        const std::lock_guard<std::mutex> lock(all.mutex);
        for (const auto& [frame, line] : all.lines)
            (void)!::write(STDERR_FILENO, line.data(), line.size());
    }
    fio_end_safe_writes();
    ::signal(SIGINT, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

// Taking a signal and recording it are one step under this lock: the main thread can then tell
// whether one came (end_signal_came) with none half taken.
std::mutex s_take_mutex;
int s_first_signal = 0;  // under s_take_mutex

void record_end_signal(int number, const siginfo_t& info)
{
    if (s_first_signal == 0) {
        s_first_signal = number;
        const unsigned char byte = static_cast<unsigned char>(number);
        (void)!::write(s_signal_pipe[1], &byte, 1);
        // After the byte: the handler reads it.
        Tcl_AsyncMark(s_signal_async);
    } else if (number == SIGINT && info.si_code == SI_KERNEL) {
        // The terminal's own SIGINT: a key typed, which no program repeats.
        cut_end_short();
    }
}

// Under s_take_mutex.
void take_pending_end_signals()
{
    const sigset_t set = end_signal_set();
    const timespec now {};
    for (;;) {
        siginfo_t info {};
        const int number = ::sigtimedwait(&set, &info, &now);
        if (number <= 0)
            return;
        record_end_signal(number, info);
    }
}

void take_end_signals()
{
    const sigset_t set = end_signal_set();
    // The descriptor tells that a signal is pending without taking it: the taking is then done
    // under the lock.
    const int pending = ::signalfd(-1, &set, SFD_CLOEXEC);
    for (;;) {
        if (pending < 0) {
            siginfo_t info {};
            const int number = ::sigwaitinfo(&set, &info);
            if (number <= 0)
                continue;
            const std::lock_guard<std::mutex> lock(s_take_mutex);
            record_end_signal(number, info);
            continue;
        }
        pollfd readable {pending, POLLIN, 0};
        if (::poll(&readable, 1, -1) <= 0)
            continue;
        const std::lock_guard<std::mutex> lock(s_take_mutex);
        take_pending_end_signals();
    }
}

// Whether an end signal came: one the thread took, or one pending, taken now. A signal sent to
// the process group also ends a program the script waits for in `exec`, and the script may go
// on from there (an error, its end) before the thread has taken the signal this process got
// first: the run then ends as that signal's end, not as the script's.
bool end_signal_came()
{
    const std::lock_guard<std::mutex> lock(s_take_mutex);
    take_pending_end_signals();
    return s_first_signal != 0;
}

int s_ending_signal = 0;

std::string signal_name(int number)
{
    switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(number);
    }
}

void end_on_signal()
{
    unsigned char byte = 0;
    while (::read(s_signal_pipe[0], &byte, 1) == 1)
        if (s_ending_signal == 0)
            s_ending_signal = byte;
    if (s_ending_signal == 0)
        return;
    // Outside the regression-test mode no one answers from now on: a question waiting now
    // ends unanswered (its loop ends with the application's).
    if (!tst_is_regtest_mode())
        host_ui::set_ending_signal(signal_name(s_ending_signal));
    atcl_exit_on_signal(128 + s_ending_signal);
}

extern "C" void on_signal_pipe_for_tcl(ClientData, int)
{
    end_on_signal();
}

// Tcl's evaluation in the main thread took the signal: the script unwinds from where it is.
extern "C" int on_signal_for_tcl(ClientData, Tcl_Interp*, int code)
{
    if (!s_run_ending)
        end_on_signal();
    return code;
}

// Without the pipe or the thread the signals take their usual course: they end the process.
bool catch_end_signals()
{
    if (::pipe2(s_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        unblock_end_signals();
        return false;
    }
    s_signal_async = Tcl_AsyncCreate(on_signal_for_tcl, nullptr);
    try {
        std::thread(take_end_signals).detach();
    } catch (const std::system_error& e) {
        unblock_end_signals();
        errno = e.code().value();
        return false;
    }
    auto* notifier = new QSocketNotifier(s_signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, end_on_signal);
    Tcl_CreateFileHandler(s_signal_pipe[0], TCL_READABLE, on_signal_pipe_for_tcl, nullptr);
    QCoreApplication::instance()->installEventFilter(new UNSAVED_WATCH(QCoreApplication::instance()));
    return true;
}

// Every way out of a run, once its event loop has ended and no script runs: the windows
// answer for their changes and go, the module unloads (freeing what it holds), the
// interpreter goes. Returns the run's exit code (host_ui::run_end_code): a change left unsaved
// makes a run that would have ended with 0 end with 1, an unanswered question ends it with 2.
// A run a signal ended ends with 128 and the signal's number.
int end_run(RUN& run, int exit_code)
{
    s_run_ending = true;
    // What a script left pending (an `after` not yet due) is dropped with the interpreter.
    atcl_stop_serving_events();
    // Windows the user closed (File > Exit, a script's exit) have answered for their changes
    // already, the documents of the host's main window with it; the others answer now, an
    // acquisition still running stopped first. After a signal no one answers but the queue of
    // the regression-test mode.
    std::string no_one_answers;
    if (s_ending_signal != 0 && !tst_is_regtest_mode())
        no_one_answers = "the run was ended by " + signal_name(s_ending_signal) + " and no one could answer";
    const bool all_saved =
        host_ui::answer_for_shown_windows(no_one_answers.empty() ? nullptr : no_one_answers.c_str());
    exit_code = s_ending_signal != 0 ? 128 + s_ending_signal : host_ui::run_end_code(exit_code, all_saved);
    delete run.frame.data();
    delete run.host_frame.data();
    // The wizard's window holds the module's objects: it goes before the module.
    delete run.wizard.data();
    if (run.wizard_library != nullptr)
        run.wizard_library->unload();
    run.module->unload();
    Tcl_DeleteInterp(run.interp);
    if (host_test::is_enabled() && !host_test::failures().empty()) {
        // Each once: a background error was told as it happened.
        for (const auto& f : host_internal::failures_to_tell())
            std::fprintf(stderr, "brimlow: %s\n", f.c_str());
        return exit_code != 0 ? exit_code : 2;
    }
    return exit_code;
}

}  // namespace

// The design-file locate: a read-only window on the file with the located line current.
static void open_design_file(const QString& path, int line)
{
    std::string reason;
    if (!qui_open_text_window(path, line, true, &reason))
        std::fprintf(stderr, "brimlow: cannot open %s: %s\n", qPrintable(path), reason.c_str());
}

int main(int argc, char** argv)
{
    block_end_signals();
    // The X platform takes -name/--name (and a few more) out of the line for itself: the
    // wizard's options are read from the line as it was given.
    const QStringList given = wizard_line(argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    OPTIONS options = parse(app.arguments());
    if (!options.wizard.isEmpty())
        options.wizard = given;
    if (!options.valid)
        return 1;
    // Outside the regression-test mode every question goes to a user.
    if (options.answers_given && !options.regtest) {
        std::fprintf(stderr, "brimlow: --answers needs --regtest: only the regression-test mode gives questions "
                             "the queued answers\n");
        return 1;
    }
    if (options.regtest) {
        host_test::set_regtest(true);
        host_test::enable();
    } else if (QGuiApplication::platformName() == QLatin1String("offscreen")
               || QGuiApplication::platformName() == QLatin1String("minimal")) {
        // Nothing shows: a question would wait for ever, unseen.
        host_test::set_unattended(true);
    }
    for (int answer : options.answers)
        host_test::push_answers({answer});
    qui_set_design_file_opener(open_design_file);
    if (!options.design.isEmpty() && !host_test::load_design_file(options.design.toStdString())) {
        std::fprintf(stderr, "brimlow: %s\n", host_test::design_error().c_str());
        return 1;
    }

    Tcl_FindExecutable(argv[0]);
    Tcl_Interp* interp = Tcl_CreateInterp();
    if (Tcl_Init(interp) != TCL_OK)
        std::fprintf(stderr, "brimlow: Tcl_Init: %s\n", Tcl_GetStringResult(interp));
    atcl_set_interpreter(interp);
    atcl_register_host_test_commands(interp);
    atcl_register_exit_command(interp);
    atcl_serve_events();
    if (!catch_end_signals())
        std::fprintf(stderr, "brimlow: cannot catch SIGTERM, SIGINT and SIGHUP: %s\n", std::strerror(errno));

    QLibrary module(module_file(options));
    module.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!module.load()) {
        std::fprintf(stderr, "brimlow: %s\n", qPrintable(module.errorString()));
        return 1;
    }
    const char* const SETUP =
        "package ifneeded ruru 1.0 {load {} Ruru}\n"
        "package ifneeded ::brimlow::ruru 1.0 {load {} Ruru}\n"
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
    RUN run;
    run.interp = interp;
    run.module = &module;
    QLibrary wizard_library(QDir(QFileInfo(module.fileName()).absolutePath()).filePath(QStringLiteral("libbrimlow_wizard.so")));
    if (!options.wizard.isEmpty()) {
        // Loaded after the module, whose copy it shares.
        auto open = wizard_library.load()
                        ? reinterpret_cast<OPEN_WIZARD_FN>(wizard_library.resolve("brimlow_open_wizard"))
                        : nullptr;
        if (open == nullptr) {
            std::fprintf(stderr, "brimlow: %s\n", qPrintable(wizard_library.errorString()));
            return 1;
        }
        run.wizard_library = &wizard_library;
        QString error;
        run.wizard = open(options.wizard, &error);
        if (run.wizard == nullptr) {
            std::fprintf(stderr, "brimlow: %s\n", qPrintable(error));
            run.wizard_library = nullptr;
            wizard_library.unload();
            module.unload();
            return 1;
        }
    }
    if (options.wizard.isEmpty()) {
        // With --embedded the host's own main window holds the editor as an MDI child.
        QPointer<QUI_FRAME_WND>& host_frame = run.host_frame;
        if (options.embedded) {
            host_frame = new QUI_FRAME_WND(qui_get_host_frame_info(), QUI_FW_NORMAL);
            host_frame->create_mdi_area();
            host_frame->setWindowTitle(QStringLiteral("Brimlow"));
            host_frame->resize(1280, 860);
            host_frame->show();
        }
        QPointer<QUI_FRAME_WND>& frame = run.frame;
        frame = create(QUI_FW_NORMAL, qui_get_lmx_frame_info());
        if (!options.setup.isEmpty()) {
            // A setup that does not open ends the run: the script would edit another one.
            const QString setup = QFileInfo(options.setup).absoluteFilePath();
            const MSG_WATCH watch;
            if (!frame->open_file(setup, false, false, false)) {
                const std::string told = watch.get_text();
                std::fprintf(stderr, "brimlow: cannot open the setup %s: %s\n", qPrintable(setup),
                             told.empty() ? "it did not open" : told.c_str());
                return end_run(run, 1);
            }
        } else {
            frame->new_file();
        }
        // Inside the host's main window the editor fills the MDI area.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
            sub->showMaximized();
        else
            frame->resize(1200, 800);
        frame->show();
    }
    {
        // The wizard's window is up for a script once it has arranged its canvas. (Declared
        // here: the loop below runs it.)
        std::function<void()> start;
        if (!options.script.isEmpty()) {
            start = [&]() {
                if (run.wizard != nullptr && !run.wizard->property("settled").toBool()) {
                    QTimer::singleShot(1, start);
                    return;
                }
                const int code = atcl_eval_file(interp, options.script.toLocal8Bit().constData());
                if (end_signal_came())
                    end_on_signal();
                atcl_end_exit_unwind(interp);
                // The run ends with the script: what it left pending never fires.
                if (options.exit_after_script)
                    atcl_stop_serving_events();
                // The windows have answered and closed: the loop ends with the exit's code.
                if (atcl_exit_requested(nullptr))
                    return;
                if (code != TCL_OK) {
                    std::fprintf(stderr, "brimlow: %s\n%s\n", Tcl_GetStringResult(interp),
                                 Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY));
                    // A regression run stops at its first error instead of waiting; a run
                    // that ends with the script exits with its result.
                    if (options.regtest || options.exit_after_script) {
                        exit_code = 1;
                        QApplication::exit(1);
                    }
                } else if (*Tcl_GetStringResult(interp) != '\0') {
                    std::printf("%s\n", Tcl_GetStringResult(interp));
                }
                // A quit the script asked for keeps its code; the wizard's own end (OK, Cancel,
                // an OK it refused) keeps its code over the script's.
                int asked = 0;
                const int wizard_code = run.wizard != nullptr ? run.wizard->property("code").toInt() : -1;
                if (options.exit_after_script && exit_code == 0)
                    QApplication::exit(wizard_code >= 0 ? wizard_code : atcl_quit_requested(&asked) ? asked : 0);
            };
            QTimer::singleShot(0, start);
        }
        const int loop_code = app.exec();
        if (exit_code == 0)
            exit_code = loop_code;
        // The loop may have ended with 0 after a script's exit: its last window closed too.
        int asked = 0;
        if (atcl_exit_requested(&asked))
            exit_code = asked;
    }
    return end_run(run, exit_code);
}
