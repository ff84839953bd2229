// When the frames' menu enablers run besides the opening of a menu: after whatever can change
// the state they read, in the frame it happened in. A click or a key (a selection, a command),
// the focus moving, a queued call (the panes' update hints reach them so) and an event of the
// module's own (an acquisition's status) each schedule the frame's enablers; they then run
// once on the next pass of the event loop.

#include "qui_frame.h"

#include "ui_internal.h"

#include <QApplication>
#include <QEvent>

namespace host_ui {

namespace {

bool may_change_enabler_state(QEvent::Type type)
{
    switch (type) {
    case QEvent::MetaCall:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::Wheel:
        return true;
    default:
        return type >= QEvent::User && type <= QEvent::MaxUser;
    }
}

class ENABLER_WATCH : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (may_change_enabler_state(event->type())) {
            // The innermost frame holding the object: an editor frame inside the host's main
            // window comes before it.
            for (QObject* o = watched; o != nullptr; o = o->parent()) {
                if (auto* frame = qobject_cast<QUI_FRAME_WND*>(o)) {
                    if (o != watched)
                        frame->schedule_enablers();
                    break;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void watch_enabler_state()
{
    static ENABLER_WATCH* s_watch = nullptr;
    if (s_watch != nullptr || qApp == nullptr)
        return;
    s_watch = new ENABLER_WATCH(qApp);
    qApp->installEventFilter(s_watch);
}

}  // namespace host_ui
