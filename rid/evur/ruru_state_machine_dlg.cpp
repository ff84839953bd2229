#include "ruru_state_machine_dlg.h"

#include "mem_alloc_sys.h"
#include "ruru_frame_wnd.h"
#include "ruru_kpt_manager.h"

#include <QComboBox>

#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

// The design-database back ends that fill the list and make the changes grow here with the
// dialogs; for now the dialog shows its frame and closes.
RURU_STATE_MACHINE_DLG::RURU_STATE_MACHINE_DLG(RURU_FRAME_WND* frame, bool recreate_mnemonics, QWidget* parent)
    : AFCQ_DIALOG(parent), m_frame_wnd(frame), m_recreate_mnemonics(recreate_mnemonics)
{
    setWindowTitle(recreate_mnemonics ? QStringLiteral("Recreate State Machine Mnemonics")
                                      : QStringLiteral("Add State Machine Nodes"));
    setModal(true);
    m_netlist_combo_box = new QComboBox(this);
    m_netlist_combo_box->addItems({QStringLiteral("Pre-synthesis"), QStringLiteral("Post-fitting")});
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QStringLiteral("State Machine"), QStringLiteral("Status")});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_netlist_combo_box);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

RURU_STATE_MACHINE_DLG::~RURU_STATE_MACHINE_DLG()
{
    mem_delete_wrapper(m_kpt_manager);
}
