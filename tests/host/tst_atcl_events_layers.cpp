// The two checks that hold Tcl's events served from the application's loop, each in a case only
// it covers: a modal window shown without a loop of its own (only the open window tells), and a
// modal dialog closed while its loop has not yet returned (only the loop level tells). Each
// case waits for passes of the serving timer to run in that state, then for the timer's script
// once the state is over.

#include "served_tcl_events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

#include <tcl.h>

#include <functional>
#include <string>

namespace {

class TclEventLayers : public ServedTclEvents {
protected:
    void SetUp() override
    {
        ServedTclEvents::SetUp();
        // The serving timer: the only one of the application's that repeats every few ms.
        for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->isActive() && !timer->isSingleShot() && timer->interval() < 50)
                m_serving = timer;
        ASSERT_NE(m_serving, nullptr);
        QObject::connect(m_serving, &QTimer::timeout, m_serving, [this] { ++m_passes; });
        // Out of test mode, where a user closes the window.
        host_test::disable();
    }
    void TearDown() override
    {
        host_test::enable();
        ServedTclEvents::TearDown();
    }

public:
    // Runs the window's events until a few passes of the serving timer have run (its own
    // connection came first: each pass counted has run).
    void run_passes()
    {
        const int until = m_passes + 3;
        const QDeadlineTimer safety(60000);
        while (m_passes < until && !safety.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ASSERT_GE(m_passes, until);
    }
    std::string fired() const
    {
        const char* value = Tcl_GetVar(m_interp, "fired", TCL_GLOBAL_ONLY);
        return value != nullptr ? value : "";
    }

protected:
    QTimer* m_serving = nullptr;
    int m_passes = 0;
};

}  // namespace

TEST_F(TclEventLayers, EachCheckHoldsTheEventsInACaseOnlyItCovers)
{
    struct CASE {
        const char* name;
        // Opens the window, runs passes in the state that must hold the events, and closes it.
        std::function<void(TclEventLayers*, QDialog*)> hold;
    };
    const CASE cases[] = {
        // Shown with show(), as a progress window is: no loop runs above the one it was shown
        // from.
        {"a modal window without a loop of its own",
         [](TclEventLayers* test, QDialog* dialog) {
             dialog->setWindowModality(Qt::ApplicationModal);
             dialog->show();
             test->run_passes();
             EXPECT_EQ(test->fired(), "") << "fired while the window was open";
             dialog->hide();
         }},
        // Closed, its exec() not yet returned: the caller still uses what the dialog held.
        {"a dialog closed, its loop not yet returned",
         [](TclEventLayers* test, QDialog* dialog) {
             QTimer::singleShot(0, dialog, [test, dialog] {
                 dialog->hide();
                 test->run_passes();
                 EXPECT_EQ(test->fired(), "") << "fired before the dialog's exec() returned";
                 dialog->done(QDialog::Rejected);
             });
             dialog->exec();
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Tcl_Eval(m_interp, "unset -nocomplain ::fired; after 0 {set ::fired [modal_open]}"), TCL_OK);
        QDialog dialog;
        c.hold(this, &dialog);
        // Once it is over, the timer fires, with no modal window open.
        const QDeadlineTimer safety(60000);
        while (fired().empty() && !safety.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(fired(), "0");
    }
}
