#include "ruru_log_widget.h"

#include "ruru_frame_wnd.h"

#include <QAction>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

RURU_LOG_WIDGET::RURU_LOG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Data Log:"), this);
    title->setContentsMargins(6, 0, 0, 0);
    layout->addWidget(title);
    m_tree = new QTreeView(this);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setHeaderHidden(true);
    m_tree->setModel(new QStandardItemModel(m_tree));
    layout->addWidget(m_tree);
    connect(frame->get_pane_action(589), &QAction::toggled, this, &QWidget::setVisible);
}

RURU_LOG_WIDGET::~RURU_LOG_WIDGET() = default;
