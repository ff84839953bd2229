/*
 * Shows design instance names in a list and hands the chosen one back through the caller's string,
 * which on_selection_changed fills while the dialog is still open.
 */
#include "ruru_plugin_hierarchy_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RURU_PLUGIN_HIERARCHY_DLG::RURU_PLUGIN_HIERARCHY_DLG(const QStringList& names, QString* result)
    : AFCQ_DIALOG(nullptr), m_result(result)
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->addItems(names);
    layout->addWidget(m_list);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    layout->addWidget(m_button_box);
    m_ok_button = m_button_box->button(QDialogButtonBox::Ok);

    // Connected after the names are added, with no row selected yet, so OK starts disabled below
    // and the first selection enables it.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &RURU_PLUGIN_HIERARCHY_DLG::on_selection_changed);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_button_box->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    m_ok_button->setEnabled(false);
}

RURU_PLUGIN_HIERARCHY_DLG::~RURU_PLUGIN_HIERARCHY_DLG() = default;

void RURU_PLUGIN_HIERARCHY_DLG::on_selection_changed()
{
    // An emptied selection disables OK but leaves the caller's string as it was; a null result
    // pointer just skips the write.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    m_ok_button->setEnabled(!selected.isEmpty());
    if (!selected.isEmpty() && m_result != nullptr)
        *m_result = selected.first()->text();
}
