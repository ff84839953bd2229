#include "ruru_plugin_option_dlg.h"

#include "ruru_plugin.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The option a row edits, kept on the row.
constexpr int OPTION_ROLE = Qt::UserRole + 1;
constexpr int PARAMETER_COLUMN = 0;
constexpr int SETTING_COLUMN = 1;
}  // namespace

RURU_PLUGIN_OPTION_DLG::RURU_PLUGIN_OPTION_DLG(RURU_TX_MANAGER* manager,
                                               QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>* tables,
                                               QWidget* parent)
    : AFCQ_DIALOG(parent), m_manager(manager), m_tables(tables)
{
    setWindowTitle(QStringLiteral("Plug-In Options"));
    auto* layout = new QVBoxLayout(this);

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Setting")});
    m_tree->header()->setSectionResizeMode(PARAMETER_COLUMN, QHeaderView::ResizeToContents);
    m_tree->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(m_tree);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Description:"), this));
    row->addStretch();
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Browse"));
    m_browse->setEnabled(false);
    row->addWidget(m_browse);
    layout->addLayout(row);
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(80);
    layout->addWidget(m_description);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                     this);
    layout->addWidget(m_buttons);

    if (m_tables != nullptr) {
        for (RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record : *m_tables) {
            if (record == nullptr || record->m_user_options.isEmpty())
                continue;
            auto* table = new QTreeWidgetItem(m_tree, {record->m_table_name});
            table->setFlags(Qt::ItemIsEnabled);
            for (RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : record->m_user_options) {
                auto* item = new QTreeWidgetItem(table, {option->m_name, QString::fromLocal8Bit(option->m_value)});
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
                item->setData(PARAMETER_COLUMN, OPTION_ROLE, QVariant::fromValue(static_cast<void*>(option)));
                item->setToolTip(PARAMETER_COLUMN, option->m_type);
            }
        }
    }
    m_tree->expandAll();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &RURU_PLUGIN_OPTION_DLG::on_current_item_changed);
    connect(m_browse, &QToolButton::clicked, this, &RURU_PLUGIN_OPTION_DLG::on_browse_clicked);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &RURU_PLUGIN_OPTION_DLG::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
}

RURU_PLUGIN_OPTION_DLG::~RURU_PLUGIN_OPTION_DLG() = default;

RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* RURU_PLUGIN_OPTION_DLG::option_of(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    return static_cast<RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION*>(
        item->data(PARAMETER_COLUMN, OPTION_ROLE).value<void*>());
}

QTreeWidgetItem* RURU_PLUGIN_OPTION_DLG::find_option_item(const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option) const
{
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t) {
        QTreeWidgetItem* table = m_tree->topLevelItem(t);
        for (int i = 0; i < table->childCount(); ++i) {
            if (option_of(table->child(i)) == option)
                return table->child(i);
        }
    }
    return nullptr;
}

void RURU_PLUGIN_OPTION_DLG::on_current_item_changed(QTreeWidgetItem* current)
{
    const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option = option_of(current);
    if (option == nullptr) {
        m_description->clear();
        m_browse->setEnabled(false);
        return;
    }
    m_description->setPlainText(option->m_description + QStringLiteral("\n(") + option->m_type
                                + QStringLiteral(")"));
    m_browse->setEnabled(option->m_type == QLatin1String("file"));
}

void RURU_PLUGIN_OPTION_DLG::on_browse_clicked()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (option_of(item) == nullptr)
        return;
    AFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(item->text(PARAMETER_COLUMN));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty())
        item->setText(SETTING_COLUMN, files.first());
}

void RURU_PLUGIN_OPTION_DLG::accept()
{
    if (m_tables == nullptr || m_manager == nullptr) {
        AFCQ_DIALOG::accept();
        return;
    }
    // An open editor still holds its text.
    if (QWidget* editor = m_tree->focusWidget(); editor != nullptr && editor != m_tree)
        m_tree->setFocus();
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t) {
        QTreeWidgetItem* table = m_tree->topLevelItem(t);
        for (int i = 0; i < table->childCount(); ++i) {
            if (RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option = option_of(table->child(i)))
                option->m_value = table->child(i)->text(SETTING_COLUMN).toLocal8Bit();
        }
    }
    m_manager->set_plugin_user_options(*m_tables);
    for (RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record : *m_tables) {
        for (RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : record->m_user_options) {
            if (option->m_error.isEmpty())
                continue;
            if (QTreeWidgetItem* item = find_option_item(option))
                m_tree->setCurrentItem(item, SETTING_COLUMN);
            ruru_show_plugin_text(QString::fromLocal8Bit(option->m_error));
            return;
        }
    }
    AFCQ_DIALOG::accept();
}
