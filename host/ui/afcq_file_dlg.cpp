/*
 * Runs Qt's file dialog or, in test mode, answers from a queue of prepared path lists without
 * showing it. Each test-mode run leaves a record of the title, filters, directory and result. An
 * answer must be queued or a modal command armed before exec; otherwise the run is recorded as a
 * failure and the dialog is rejected.
 */
#include "afcq_dialog.h"

#include "host_test.h"
#include "ui_internal.h"

#include "../core/host_internal.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::vector<std::string> to_std(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

}  // namespace

AFCQ_FILE_DLG::AFCQ_FILE_DLG(QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags)
{
    // Qt's own widgets supply the line edit that an armed command fills.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

AFCQ_FILE_DLG::~AFCQ_FILE_DLG() = default;

int AFCQ_FILE_DLG::exec()
{
    // Drops the answer of an earlier run, so that selectedFiles cannot return it after a real
    // dialog.
    m_test_files.clear();
    m_has_test_result = false;
    if (!host_test::is_enabled())
        return QFileDialog::exec();

    host_test::FILE_DIALOG_RECORD record;
    record.title = windowTitle().toStdString();
    record.save = acceptMode() == QFileDialog::AcceptSave;
    record.filters = to_std(nameFilters());
    record.directory = directory().absolutePath().toStdString();
    auto& s = host_ui::ui_state();
    if (s.file_dialog_results.empty()) {
        if (host_ui::is_modal_armed()) {
            // The armed command fills the dialog's first line edit and closes it.
            const int result = QFileDialog::exec();
            if (result == QDialog::Accepted)
                record.result = to_std(QFileDialog::selectedFiles());
            host_ui::ui_state().file_dialogs.push_back(record);
            return result;
        }
        host_internal::record_failure("file dialog without a result: \"" + record.title + "\"");
        s.file_dialogs.push_back(record);
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }

    const std::vector<std::string> paths = s.file_dialog_results.front();
    s.file_dialog_results.pop_front();
    // Relative paths are resolved against the current directory, and parts such as "a/.." are
    // folded away.
    for (const std::string& p : paths)
        m_test_files.append(
            QDir::cleanPath(QFileInfo(QString::fromStdString(p)).absoluteFilePath()));
    record.result = to_std(m_test_files);
    s.file_dialogs.push_back(record);
    // A queued empty list plays a cancelled dialog: Rejected, and no signal.
    m_has_test_result = !m_test_files.isEmpty();
    const int result = m_has_test_result ? QDialog::Accepted : QDialog::Rejected;
    setResult(result);
    if (m_has_test_result)
        emit filesSelected(m_test_files);
    return result;
}

QStringList AFCQ_FILE_DLG::selectedFiles() const
{
    return m_has_test_result ? m_test_files : QFileDialog::selectedFiles();
}
