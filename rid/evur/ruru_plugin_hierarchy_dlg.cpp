#include "ruru_plugin_hierarchy_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RURU_PLUGIN_HIERARCHY_DLG::RURU_PLUGIN_HIERARCHY_DLG(const QStringList& paths, QString* chosen, QWidget* parent)
    : AFCQ_DIALOG(parent), m_chosen(chosen)
{
    setWindowTitle(QStringLiteral("Select Hierarchy"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Instances:"), this));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->addItems(paths);
    layout->addWidget(m_list);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                     this);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    layout->addWidget(m_buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &RURU_PLUGIN_HIERARCHY_DLG::on_selection_changed);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &RURU_PLUGIN_HIERARCHY_DLG::on_item_double_clicked);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
}

RURU_PLUGIN_HIERARCHY_DLG::~RURU_PLUGIN_HIERARCHY_DLG() = default;

void RURU_PLUGIN_HIERARCHY_DLG::on_selection_changed()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty() && m_chosen != nullptr)
        *m_chosen = selected.first()->text();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!selected.isEmpty());
}

void RURU_PLUGIN_HIERARCHY_DLG::on_item_double_clicked(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    if (m_chosen != nullptr)
        *m_chosen = item->text();
    accept();
}
