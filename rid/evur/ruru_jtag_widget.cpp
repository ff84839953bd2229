#include "ruru_jtag_widget.h"

#include "ruru_frame_wnd.h"
#include "ruru_msgs.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

RURU_JTAG_WIDGET::RURU_JTAG_WIDGET(QWidget* parent, RURU_FRAME_WND* frame)
    : DBGQ_JTAG_WIDGET(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    set_client(DBGQ_RURU);
    initialize();

    m_toggle_button = new QPushButton(QStringLiteral(">>"), this);
    m_toggle_button->setToolTip(QStringLiteral("Toggle the SIF Manager"));
    m_sif_table = new QTreeView(this);
    m_sif_table->setFrameShape(QFrame::NoFrame);
    auto* model = new QStandardItemModel(0, 1, m_sif_table);
    model->setHorizontalHeaderLabels({QStringLiteral("Attached SIF Files")});
    m_sif_table->setModel(model);
    m_sif_table->hide();
    get_layout()->addWidget(m_toggle_button, 0, Qt::AlignLeft);
    get_layout()->addWidget(m_sif_table, 1);
    connect(m_toggle_button, &QPushButton::clicked, this, &RURU_JTAG_WIDGET::on_sif_manager_toggle);

    QAction* visible = frame->get_pane_action(593);
    connect(visible, &QAction::toggled, this, &QWidget::setVisible);
    connect(visible, &QAction::toggled, this, &RURU_JTAG_WIDGET::on_set_visible);
}

RURU_JTAG_WIDGET::~RURU_JTAG_WIDGET() = default;

MSG_BASE* RURU_JTAG_WIDGET::get_ready_message()
{
    return MSG_RURU::I::JTAG_READY();
}

MSG_BASE* RURU_JTAG_WIDGET::get_running_message()
{
    return MSG_RURU::I::JTAG_RUNNING();
}

MSG_BASE* RURU_JTAG_WIDGET::get_looking_for_device_message()
{
    return MSG_RURU::I::JTAG_LOOKING_FOR_DEVICES();
}

MSG_BASE* RURU_JTAG_WIDGET::get_programming_device_message()
{
    return MSG_RURU::I::JTAG_PROGRAMMING_DEVICE();
}

MSG_BASE* RURU_JTAG_WIDGET::get_no_device_selected_message()
{
    return MSG_RURU::I::JTAG_NO_DEVICE_SELECTED();
}

MSG_BASE* RURU_JTAG_WIDGET::get_no_device_detected_message()
{
    return MSG_RURU::I::JTAG_NO_DEVICES_DETECTED();
}

MSG_BASE* RURU_JTAG_WIDGET::get_selected_device_not_found_message()
{
    return MSG_RURU::I::JTAG_SELECTED_DEVICE_NOT_FOUND();
}

MSG_BASE* RURU_JTAG_WIDGET::get_communication_error_message()
{
    return MSG_RURU::I::JTAG_COMMUNICATION_ERROR();
}

bool RURU_JTAG_WIDGET::is_sif_manager_visible() const
{
    return m_toggle_button->text() == QLatin1String("<<");
}

void RURU_JTAG_WIDGET::on_sif_manager_toggle()
{
    const bool open = !is_sif_manager_visible();
    m_toggle_button->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    m_sif_table->setVisible(open);
    if (m_tx_manager->get_tx_session() != nullptr)
        m_tx_manager->set_visible_state("sif manager visible", open);
}

void RURU_JTAG_WIDGET::on_set_visible(bool visible)
{
    if (m_tx_manager->get_tx_session() != nullptr)
        m_tx_manager->set_visible_state("jtag widget visible", visible);
}
