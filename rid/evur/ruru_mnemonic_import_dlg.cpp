/*
 * Lets the user pick tables by name from a second setup file and copies them into the target
 * dialog's working copy. The constructor opens a session on the given file, refresh() lists its
 * table names, the four arrow buttons copy names to the selected list or drop them from it, and
 * accept() looks each name up in the session and hands the table to import_set(). The open session
 * is the state the rest depends on: it is null after a failed open, and both lists are then empty.
 * Choosing another file closes the old session before the next is opened, and the destructor
 * closes the last one.
 */
#include "ruru_mnemonic_import_dlg.h"

#include "fio_file.h"
#include "ruru_assert.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_msgs.h"
#include "ruru_util.h"
#include "sdr_data.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QPushButton>

namespace {

const char* const SOURCE = "rid/evur/ruru_mnemonic_import_dlg";

// Shows a failure message of the catalogue; the host may give none.
void show_error(MSG_BASE* err_msg)
{
    if (!RURU_CHECK(err_msg != NULL, SOURCE))
        return;
    ruru_show_msg(err_msg);
}

QListWidget* make_list(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    list->setLineWidth(2);
    // Several rows can be highlighted, so one click of an arrow button handles them together.
    // on_select_all() depends on this too: selectAll() does nothing in single-selection mode.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

}  // namespace

// Opens the source first but reports the outcome last, because refresh() and the file line need
// the widgets. A null session, whether from a null repository, an empty file name or a failed
// open, shows the error and leaves both lists empty.
RURU_MNEMONIC_IMPORT_DLG::RURU_MNEMONIC_IMPORT_DLG(RURU_MNEMONIC_DLG* target, SDR_DATA_SESSION* setup,
                                                   const QString& file_name, QWidget* parent)
    : AFCQ_DIALOG(parent),
      m_repository(SDR_DATA_MANAGER::get_data_repository_manager()),
      m_target(target),
      m_setup_session(setup),
      m_file_name(file_name)
{
    if (m_repository != nullptr && !m_file_name.isEmpty())
        m_source_session = m_repository->open_session(m_file_name.toLocal8Bit().constData());

    setWindowTitle(QStringLiteral("Import Table"));
    m_file_label = new QLabel(QStringLiteral("Table from: "), this);
    m_browse = new AFCQ_LINE_EDIT_BROWSE_BUTTON(this);
    m_browse->get_line_edit()->setReadOnly(true);
    m_browse->get_line_edit()->setPalette(RURU_GREY_BASE_PALETTE);
    m_browse->set_filter_list({QStringLiteral("Lumiscope File (*.lmx)")});
    m_available_label = new QLabel(QStringLiteral("Available tables: "), this);
    m_available_list = make_list(this);
    m_selected_label = new QLabel(QStringLiteral("Selected tables: "), this);
    m_selected_list = make_list(this);
    m_select_button = new QPushButton(QStringLiteral("&>"), this);
    m_select_all_button = new QPushButton(QStringLiteral(">>"), this);
    m_unselect_button = new QPushButton(QStringLiteral("&<"), this);
    m_unselect_all_button = new QPushButton(QStringLiteral("<<"), this);
    for (QPushButton* button : {m_select_button, m_select_all_button, m_unselect_button, m_unselect_all_button})
        button->setFixedSize(SELECT_BUTTON_WIDTH, SELECT_BUTTON_HEIGHT);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_file_label, 0, 0, 1, 1);
    grid->addWidget(m_browse, 0, 1, 1, 4);
    grid->addWidget(m_available_label, 1, 0, 1, 5);
    grid->addWidget(m_available_list, 2, 0, 10, 5);
    grid->addWidget(m_select_button, 6, 5);
    grid->addWidget(m_select_all_button, 7, 5);
    grid->addWidget(m_unselect_button, 8, 5);
    grid->addWidget(m_unselect_all_button, 9, 5);
    grid->addWidget(m_selected_label, 1, 6, 1, 5);
    grid->addWidget(m_selected_list, 2, 6, 10, 5);
    grid->addWidget(m_button_box, 12, 6, 1, 5);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_MNEMONIC_IMPORT_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    connect(m_browse, &AFCQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished, this,
            &RURU_MNEMONIC_IMPORT_DLG::selected_file_change);
    connect(m_select_button, &QPushButton::clicked, this, &RURU_MNEMONIC_IMPORT_DLG::on_select);
    connect(m_select_all_button, &QPushButton::clicked, this, &RURU_MNEMONIC_IMPORT_DLG::on_select_all);
    connect(m_unselect_button, &QPushButton::clicked, this, &RURU_MNEMONIC_IMPORT_DLG::on_unselect);
    connect(m_unselect_all_button, &QPushButton::clicked, this, &RURU_MNEMONIC_IMPORT_DLG::on_unselect_all);

    if (m_source_session != nullptr) {
        m_browse->setText(m_file_name);
        refresh();
    } else {
        show_error(MSG_RURU::O::INVALID_LMX_FILE_STRUCTURE(m_file_name.toLocal8Bit().constData()));
    }
}

RURU_MNEMONIC_IMPORT_DLG::~RURU_MNEMONIC_IMPORT_DLG()
{
    // The line gives up the focus while the base class deletes it: no slot of this dialog may
    // run then.
    disconnect(m_browse, nullptr, this, nullptr);
    close_source();
}

void RURU_MNEMONIC_IMPORT_DLG::close_source()
{
    // The repository counts opens: this gives back only this dialog's own. The open setup's
    // session, when it was the file chosen, stays with its editor.
    if (m_source_session != nullptr && m_repository != nullptr)
        m_repository->close_session(m_source_session);
    // Null marks the session as given back, so a further call closes nothing.
    m_source_session = nullptr;
}

void RURU_MNEMONIC_IMPORT_DLG::refresh()
{
    // The chosen names belong to the source they were picked from, so both lists are emptied even
    // when the new source is null or has no mnemonics.
    m_available_list->clear();
    m_selected_list->clear();
    SDR_DATA_MNEMONICS* mnemonics = m_source_session != nullptr ? m_source_session->get_mnemonics() : nullptr;
    if (mnemonics == nullptr)
        return;
    for (int i = 0; i < mnemonics->get_num_tables(); ++i)
        if (SDR_DATA_MNEMONICS_TABLE* table = mnemonics->get_table_at(i))
            m_available_list->addItem(QString::fromLocal8Bit(table->get_name()));
}

void RURU_MNEMONIC_IMPORT_DLG::selected_file_change()
{
    const QString path = m_browse->text();
    if (m_source_session != nullptr && path == m_file_name)
        return;  // the same file again (a focus change of the line): keep the choice
    // Checked while the old session is still open: a path that does not exist puts the old name
    // back in the line and keeps the source and the choice made so far.
    if (!FIO_FILE_SYSTEM::exists(path.toLocal8Bit().constData())) {
        m_browse->setText(m_file_name);
        show_error(MSG_RURU::O::FILE_NOT_FOUND(path.toLocal8Bit().constData()));
        return;
    }
    // The whole path, as chosen: see RURU_MNEMONIC_DLG::on_import.
    const QString name = path;
    // From here the old source is gone. If the new file does not open, the name and both lists are
    // emptied as well, and OK then acts as a Cancel until another file opens.
    close_source();
    if (m_repository != nullptr)
        m_source_session = m_repository->open_session(name.toLocal8Bit().constData());
    if (m_source_session != nullptr) {
        m_file_name = name;
        m_browse->setText(name);
        refresh();
    } else {
        m_file_name.clear();
        m_browse->setText(QString());
        refresh();
        show_error(MSG_RURU::O::INVALID_LMX_FILE_STRUCTURE(name.toLocal8Bit().constData()));
    }
}

void RURU_MNEMONIC_IMPORT_DLG::on_select()
{
    // Names are copied, not moved, so the available list stays complete and a name may be picked
    // again. The set keeps each name once in the selected list: with A already chosen and A, B, B
    // highlighted, only one B is added.
    QSet<QString> chosen;
    for (int i = 0; i < m_selected_list->count(); ++i)
        chosen.insert(m_selected_list->item(i)->text());
    for (const QListWidgetItem* item : m_available_list->selectedItems())
        if (!chosen.contains(item->text())) {
            chosen.insert(item->text());
            m_selected_list->addItem(item->text());
        }
}

void RURU_MNEMONIC_IMPORT_DLG::on_select_all()
{
    m_available_list->selectAll();
    on_select();
}

void RURU_MNEMONIC_IMPORT_DLG::on_unselect()
{
    // selectedItems() returns its own list, so removing rows does not disturb the loop. The row is
    // looked up anew for each item because earlier removals shift it, and takeItem() passes
    // ownership to the caller, hence the delete.
    for (QListWidgetItem* item : m_selected_list->selectedItems())
        delete m_selected_list->takeItem(m_selected_list->row(item));
}

void RURU_MNEMONIC_IMPORT_DLG::on_unselect_all()
{
    m_selected_list->clear();
}

void RURU_MNEMONIC_IMPORT_DLG::accept()
{
    const int n = m_selected_list->count();
    // Without a source nothing can be copied: whatever was chosen, that is a Cancel.
    if (m_target == nullptr || m_source_session == nullptr || n == 0) {
        reject();
        return;
    }
    SDR_DATA_MNEMONICS* source = m_source_session->get_mnemonics();
    // From the open setup itself a table of the same name is that table, already in the
    // working copy (or edited there): asking leaves it as it is.
    const bool own_setup = m_source_session == m_setup_session;
    for (int i = 0; i < n; ++i) {
        // Marks the table that a question shown in this round is about.
        m_selected_list->setCurrentRow(i);
        const QString name = m_selected_list->item(i)->text();
        // Held in a variable because the lookup and the question use the bytes in separate
        // statements.
        const QByteArray local_name = name.toLocal8Bit();
        SDR_DATA_MNEMONICS_TABLE* table = source != nullptr ? source->find_table(local_name.constData()) : nullptr;
        if (m_target->find_set(name) != nullptr) {
            MSG_OC* question = MSG_RURU::OC::OVERWRITE_OR_NOT(local_name.constData());
            if (!RURU_CHECK(question != NULL, SOURCE))
                continue;
            // Only the answer 1 replaces; any other keeps the working copy's table and the loop
            // goes on with the next name. With the open setup as source, even a 1 changes nothing
            // here, while a table deleted from the working copy but still in the setup takes the
            // branch below and comes back.
            if (ruru_ask_msg(question) == 1 && !own_setup && table != nullptr)
                m_target->import_set(table);
        } else if (table != nullptr) {
            m_target->import_set(table);
        }
    }
    QDialog::accept();
}
