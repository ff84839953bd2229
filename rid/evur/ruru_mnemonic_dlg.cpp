#include "ruru_mnemonic_dlg.h"

#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

SDR_DATA_MNEMONICS* get_mnemonics(RURU_FRAME_WND* frame)
{
    RURU_TX_MANAGER* manager = frame != nullptr ? frame->get_tx_manager() : nullptr;
    SDR_TX_SESSION* session = manager != nullptr ? manager->get_tx_session() : nullptr;
    SDR_DATA_SESSION* data_session = session != nullptr ? session->get_data_session() : nullptr;
    return data_session != nullptr ? data_session->get_mnemonics() : nullptr;
}

}  // namespace

// Editing of tables and entries grows here with the dialogs; for now it lists them.
RURU_MNEMONIC_DLG::RURU_MNEMONIC_DLG(QWidget* parent, RURU_FRAME_WND* frame)
    : AFCQ_DIALOG(parent), m_frame_wnd(frame)
{
    setWindowTitle(QStringLiteral("Mnemonic Table Setup"));
    setModal(true);
    m_tables = new QListWidget(this);
    m_entries = new QTreeWidget(this);
    m_entries->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("Mnemonic")});
    auto* lists = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("Tables:"), this));
    left->addWidget(m_tables);
    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("Entries:"), this));
    right->addWidget(m_entries);
    lists->addLayout(left);
    lists->addLayout(right);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(buttons);

    if (SDR_DATA_MNEMONICS* mnemonics = get_mnemonics(m_frame_wnd))
        for (int i = 0; i < mnemonics->get_num_tables(); ++i)
            if (SDR_DATA_MNEMONICS_TABLE* table = mnemonics->get_table_at(i))
                m_tables->addItem(QString::fromUtf8(table->get_name()));
    connect(m_tables, &QListWidget::currentRowChanged, this, &RURU_MNEMONIC_DLG::on_table_changed);
    if (m_tables->count() > 0)
        m_tables->setCurrentRow(0);
}

RURU_MNEMONIC_DLG::~RURU_MNEMONIC_DLG() = default;

void RURU_MNEMONIC_DLG::on_table_changed()
{
    m_entries->clear();
    SDR_DATA_MNEMONICS* mnemonics = get_mnemonics(m_frame_wnd);
    QListWidgetItem* item = m_tables->currentItem();
    if (mnemonics == nullptr || item == nullptr)
        return;
    const QByteArray name = item->text().toUtf8();
    SDR_DATA_MNEMONICS_TABLE* table = mnemonics->find_table(name.constData());
    if (table == nullptr)
        return;
    for (int j = 0; j < table->get_num_entries(); ++j) {
        const char* symbol = table->get_symbol_at(j);
        const char* value = table->get_value_at(j);
        new QTreeWidgetItem(m_entries, {QString::fromUtf8(value != nullptr ? value : ""),
                                        QString::fromUtf8(symbol != nullptr ? symbol : "")});
    }
}
