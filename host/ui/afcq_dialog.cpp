#include "afcq_dialog.h"

#include "host_test.h"
#include "qui_frame.h"

#include "../core/host_internal.h"

#include <QApplication>
#include <QMessageBox>

AFCQ_DIALOG::AFCQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

AFCQ_DIALOG::~AFCQ_DIALOG() = default;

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

QUI_APP* afcq_get_app()
{
    return qui_get_app();
}
