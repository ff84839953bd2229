#include "ruru_instance_widget.h"

#include "afcq_action.h"
#include "ruru_frame_wnd.h"
#include "ruru_line_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int INSTANCE_INDEX_ROLE = Qt::UserRole + 1;
constexpr int POWERUP_ROLE = Qt::UserRole + 2;

constexpr const char* COLUMN_TITLES[] = {"Instance", "Status", "LE usage", "Memory usage",
                                         "Small memory usage", "Medium memory usage",
                                         "Large memory usage"};

}  // namespace

RURU_INSTANCE_WIDGET::RURU_INSTANCE_WIDGET(QWidget* parent, RURU_FRAME_WND* frame)
    : QFrame(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    connect(frame->get_pane_action(592), &QAction::toggled, this, &QWidget::setVisible);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(new QLabel(QStringLiteral("Instance Manager:"), this));
    header->addStretch(1);

    m_table = new QTreeView(this);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setAllColumnsShowFocus(true);
    m_table->setExpandsOnDoubleClick(false);
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_model = new QStandardItemModel(0, int(std::size(COLUMN_TITLES)), this);
    QStringList titles;
    for (const char* title : COLUMN_TITLES)
        titles << QString::fromLatin1(title);
    m_model->setHorizontalHeaderLabels(titles);
    m_table->setModel(m_model);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(header);
    body->addWidget(new RURU_LINE_WIDGET(this, 0, 1));
    body->addWidget(m_table);

    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_INSTANCE_WIDGET::on_update,
            Qt::QueuedConnection);

    QAction* add = m_tx_manager->get_action(232);
    add->setEnabled(true);
    m_table->addAction(add);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(add, &QAction::triggered, this, &RURU_INSTANCE_WIDGET::on_instance_add);
}

RURU_INSTANCE_WIDGET::~RURU_INSTANCE_WIDGET() = default;

void RURU_INSTANCE_WIDGET::update_instance_list()
{
    m_model->removeRows(0, m_model->rowCount());
    const int count = m_tx_manager->get_num_instances();
    const int current = m_tx_manager->get_current_instance();
    QStandardItem* owner = nullptr;
    for (int i = 0; i < count; ++i) {
        if (m_tx_manager->is_powerup_trigger(i) && owner != nullptr) {
            auto* powerup = new QStandardItem(QStringLiteral("Power-Up Trigger"));
            powerup->setData(i, INSTANCE_INDEX_ROLE);
            powerup->setData(true, POWERUP_ROLE);
            powerup->setEditable(false);
            powerup->setBackground(i == current ? RURU_POWERUP_BRUSH : QBrush(AFCQ_COLOR(285)));
            owner->appendRow(powerup);
            continue;
        }
        owner = new QStandardItem(afcq_get_icon(i == current ? 150 : 149),
                                  QString::fromUtf8(m_tx_manager->get_instance_name_at(i, nullptr)));
        owner->setData(i, INSTANCE_INDEX_ROLE);
        owner->setData(false, POWERUP_ROLE);
        QList<QStandardItem*> row{owner};
        row << new QStandardItem(RURU_NOT_RUNNING_STR);
        for (int c = 2; c < m_model->columnCount(); ++c)
            row << new QStandardItem;
        for (int c = 1; c < row.size(); ++c)
            row[c]->setEditable(false);
        m_model->appendRow(row);
    }
    m_table->expandAll();
}

void RURU_INSTANCE_WIDGET::on_update(QObject*, int hint)
{
    if (hint & 0x10)
        update_instance_list();
}

void RURU_INSTANCE_WIDGET::on_instance_add()
{
    m_tx_manager->add_instance();
    m_tx_manager->update_all_views(nullptr, 0x10000070);
}

// The remaining instance and acquisition commands come with the rest of the pane.
void RURU_INSTANCE_WIDGET::on_instance_delete() {}
void RURU_INSTANCE_WIDGET::on_instance_rename() {}
void RURU_INSTANCE_WIDGET::on_instance_enable_powerup() {}
void RURU_INSTANCE_WIDGET::on_instance_disable_powerup() {}
void RURU_INSTANCE_WIDGET::on_instance_duplicate_trigger() {}
void RURU_INSTANCE_WIDGET::on_tools_go() {}
void RURU_INSTANCE_WIDGET::on_tools_repeat() {}
void RURU_INSTANCE_WIDGET::on_tools_stop() {}
void RURU_INSTANCE_WIDGET::on_tools_data() {}
void RURU_INSTANCE_WIDGET::on_sel_change_instance_tab(int) {}
