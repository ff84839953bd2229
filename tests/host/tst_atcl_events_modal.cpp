// Tcl's events served from the application's loop wait while a modal window is open, whatever
// kind it is, and fire once it has closed: what a dialog holds cannot be freed under it by a
// script's timer. The editor's own dialogs are tried in brimlow (tst_frame's DialogUnderTimer);
// here the kinds of window the regression-test mode never shows (a question box, Save As,
// Print) and a plain dialog (Page Setup is one; off a native printer it does not open).

#include "served_tcl_events.h"
#include "timers_due.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <tcl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

class ModalTclEvents : public ServedTclEvents {
protected:
    std::string eval(const char* script)
    {
        EXPECT_EQ(Tcl_Eval(m_interp, script), TCL_OK) << Tcl_GetStringResult(m_interp);
        return Tcl_GetStringResult(m_interp);
    }
};

struct WINDOW {
    const char* kind;
    std::function<std::unique_ptr<QDialog>(QPrinter*)> make;
};

}  // namespace

TEST_F(ModalTclEvents, ModalWindowsHoldTclEvents)
{
    QPrinter printer;
    const WINDOW windows[] = {
        {"QDialog", [](QPrinter*) { return std::make_unique<QDialog>(); }},
        {"QMessageBox",
         [](QPrinter*) {
             return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Brimlow"),
                                                  QStringLiteral("Save changes?"), QMessageBox::Yes | QMessageBox::No);
         }},
        {"QFileDialog",
         [](QPrinter*) {
             auto dialog = std::make_unique<QFileDialog>();
             dialog->setOption(QFileDialog::DontUseNativeDialog, true);
             dialog->setWindowTitle(QStringLiteral("Save As"));
             return dialog;
         }},
        {"QPrintDialog", [](QPrinter* p) { return std::make_unique<QPrintDialog>(p); }},
    };
    for (const WINDOW& w : windows) {
        SCOPED_TRACE(w.kind);
        std::unique_ptr<QDialog> dialog = w.make(&printer);
        // Out of test mode, where a user answers the box (the test mode answers it at once).
        host_test::disable();
        eval("set ::inside {}; after 0 {set ::inside [modal_open]}; after idle {lappend ::inside idle}");
        // The application's pass is due before the window opens: it comes first in its loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QTimer::singleShot(100, dialog.get(), [&dialog] {
            if (!dialog->isVisible())
                return;
            // Closed, but its exec() not yet returned (its loop may run one more pass): the
            // caller still uses what the dialog held.
            dialog->hide();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            QCoreApplication::processEvents();
            dialog->done(QDialog::Rejected);
        });
        dialog->exec();
        host_test::enable();
        // Nothing fired while it was open.
        EXPECT_EQ(std::string(Tcl_GetVar(m_interp, "inside", TCL_GLOBAL_ONLY)), "");
        QElapsedTimer clock;
        clock.start();
        while (std::string(Tcl_GetVar(m_interp, "inside", TCL_GLOBAL_ONLY)).find("idle") == std::string::npos
               && clock.elapsed() < SAFETY_TIMEOUT_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Once it closed: the timer, then the idle callback, with no modal window open.
        EXPECT_EQ(std::string(Tcl_GetVar(m_interp, "inside", TCL_GLOBAL_ONLY)), "0 idle");
        host_test::reset();
    }
}
