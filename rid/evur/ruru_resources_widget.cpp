#include "ruru_resources_widget.h"

#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

RURU_RESOURCES_WIDGET::RURU_RESOURCES_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Resources:"), this));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Alias"),
                             QStringLiteral("Initial Value")});
    layout->addWidget(m_tree);
    fill();
}

RURU_RESOURCES_WIDGET::~RURU_RESOURCES_WIDGET() = default;

void RURU_RESOURCES_WIDGET::fill()
{
    m_tree->clear();
    RURU_TX_MANAGER* manager = m_frame_wnd->get_tx_manager();
    if (manager->is_empty() || m_instance >= manager->get_num_instances())
        return;
    SDR_TX_TRIGGER* trigger = manager->get_trigger_nodes(m_instance);
    if (trigger == nullptr)
        return;
    auto* flags = new QTreeWidgetItem(m_tree, {QStringLiteral("Flags")});
    for (int i = 0; i < trigger->get_flow_control_flag_count(); ++i) {
        int initial = 0;
        const char* name = trigger->get_flow_control_flag_at(i, &initial);
        new QTreeWidgetItem(flags, {QStringLiteral("flag"), QString::fromUtf8(name ? name : ""),
                                    QString::number(initial)});
    }
    auto* counters = new QTreeWidgetItem(m_tree, {QStringLiteral("Counters")});
    for (int i = 0; i < trigger->get_flow_control_counter_count(); ++i) {
        int width = 0;
        unsigned initial = 0;
        const char* name = trigger->get_flow_control_counter_at(i, &width, &initial);
        new QTreeWidgetItem(counters, {QStringLiteral("counter[%1]").arg(width),
                                       QString::fromUtf8(name ? name : ""),
                                       QString::number(initial)});
    }
    m_tree->expandAll();
}
