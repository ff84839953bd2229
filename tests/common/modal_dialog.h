#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `open`, which shows a modal dialog; `fill` gets that dialog as soon as it shows. A
// dialog still open afterwards is cancelled, and so is a modal dialog of another class.
// False when no such dialog showed.
template <class DIALOG>
bool run_modal_dialog(const std::function<void()>& open, const std::function<void(DIALOG*)>& fill)
{
    bool seen = false;
    QTimer::singleShot(0, [&seen, fill] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<DIALOG*>(modal);
        if (dialog == nullptr) {
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        seen = true;
        fill(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return seen;
}
