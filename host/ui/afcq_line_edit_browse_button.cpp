/*
 * Pairs a line edit with a "..." button that opens a file or directory dialog. The edit's text is
 * the only copy of the path: text() and setText() go straight to it, and the dialog starts from it
 * and writes back to it. A typed path and a browsed one both end in browse_editing_finished, so a
 * listener needs just that signal.
 */
#include "afcq_dialog.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

AFCQ_LINE_EDIT_BROWSE_BUTTON::AFCQ_LINE_EDIT_BROWSE_BUTTON(QWidget* parent, Qt::WindowFlags flags,
                                                           bool select_directory)
    : QWidget(parent, flags),
      m_line_edit(new QLineEdit(this)),
      m_browse_button(new QToolButton(this)),
      m_select_directory(select_directory)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_line_edit, 1);
    layout->addWidget(m_browse_button);
    m_browse_button->setText(QStringLiteral("..."));
    connect(m_line_edit, &QLineEdit::editingFinished, this,
            &AFCQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished);
    connect(m_browse_button, &QToolButton::clicked, this, &AFCQ_LINE_EDIT_BROWSE_BUTTON::on_browse);
}

AFCQ_LINE_EDIT_BROWSE_BUTTON::~AFCQ_LINE_EDIT_BROWSE_BUTTON() = default;

QString AFCQ_LINE_EDIT_BROWSE_BUTTON::text() const
{
    return m_line_edit->text();
}

void AFCQ_LINE_EDIT_BROWSE_BUTTON::setText(const QString& text)
{
    m_line_edit->setText(text);
}

void AFCQ_LINE_EDIT_BROWSE_BUTTON::set_filter_list(const QStringList& filters)
{
    m_filter_list = filters;
}

QFileSystemModel* AFCQ_LINE_EDIT_BROWSE_BUTTON::get_dir_model()
{
    // Created on first request and then reused; as a child of this widget it is deleted with it.
    if (m_dir_model == nullptr) {
        m_dir_model = new QFileSystemModel(this);
        // Entries that fail the name filters are hidden, not shown greyed.
        m_dir_model->setNameFilterDisables(false);
    }
    return m_dir_model;
}

void AFCQ_LINE_EDIT_BROWSE_BUTTON::on_browse()
{
    AFCQ_FILE_DLG dialog(this);
    if (m_select_directory) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        // AnyFile also accepts the name of a file that does not exist yet.
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!m_filter_list.isEmpty())
            dialog.setNameFilters(m_filter_list);
    }
    if (!m_line_edit->text().isEmpty())
        dialog.selectFile(m_line_edit->text());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    m_line_edit->setText(files.first());
    // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand; a cancelled
    // dialog returns earlier and sends nothing.
    emit browse_editing_finished();
}
