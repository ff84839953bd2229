#include "ruru_operator_widget.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

RURU_OPERATOR_WIDGET::RURU_OPERATOR_WIDGET(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Object Library:"), this));
    m_tree = new QTreeWidget(this);
    m_tree->header()->hide();
    m_tree->setDragEnabled(true);
    layout->addWidget(m_tree);
}

RURU_OPERATOR_WIDGET::~RURU_OPERATOR_WIDGET() = default;
