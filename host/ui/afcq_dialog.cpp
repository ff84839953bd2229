#include "afcq_dialog.h"

#include "host_test.h"
#include "qui_frame.h"

#include "../core/host_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QValidator>

namespace {

// The Help buttons of the dialog's own button boxes (not of a dialog inside it).
QList<QAbstractButton*> help_buttons(QDialog* dialog)
{
    QList<QAbstractButton*> found;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        if (box->window() == dialog)
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::HelpRole)
                    found << button;
    return found;
}

}  // namespace

AFCQ_DIALOG::AFCQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

AFCQ_DIALOG::~AFCQ_DIALOG() = default;

// With no help pages a Help button would open nothing: it is hidden before the dialog first
// shows, and kept hidden when its button box lays its buttons out (and shows them) again.
void AFCQ_DIALOG::setVisible(bool visible)
{
    if (visible)
        for (QAbstractButton* help : help_buttons(this)) {
            help->installEventFilter(this);
            help->hide();
        }
    QDialog::setVisible(visible);
}

bool AFCQ_DIALOG::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (event->type() == QEvent::ShowToParent && button != nullptr && help_buttons(this).contains(button))
        button->hide();
    return QDialog::eventFilter(watched, event);
}

void AFCQ_DIALOG::help_button_clicked()
{
    // The stand-in host has no help system: the request is all there is to see.
    host_test::record_trace(std::string("help ") + metaObject()->className());
}

int afcq_message_box(int prompt_type, const QString& text, QWidget* parent)
{
    if (prompt_type < AFCQ_PROMPT_INFORMATION || prompt_type > AFCQ_PROMPT_ERROR)
        host_test::contract_warning("afcq_message_box: unknown prompt type "
                                    + std::to_string(prompt_type));
    if (host_test::is_enabled()) {
        host_test::MESSAGE_RECORD r;
        r.kind = "QMessageBox";
        r.id = "afcq_message_box";
        r.text = text.toStdString();
        r.shown = true;
        r.answer = 1;
        host_internal::state().messages.push_back(r);
        return 1;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 1;
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Brimlow"));
    box.setText(text);
    box.setIcon(prompt_type == AFCQ_PROMPT_ERROR     ? QMessageBox::Critical
                : prompt_type == AFCQ_PROMPT_WARNING ? QMessageBox::Warning
                                                     : QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return 1;
}

bool afcq_line_edit_takes(const QLineEdit* field, const QString& text)
{
    if (field == nullptr || text.size() > field->maxLength())
        return false;
    const QValidator* validator = field->validator();
    if (validator == nullptr)
        return true;
    QString copy = text;
    int position = int(text.size());
    return validator->validate(copy, position) == QValidator::Acceptable;
}

QUI_APP* afcq_get_app()
{
    return qui_get_app();
}
