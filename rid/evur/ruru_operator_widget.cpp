/*
 * Builds the palette pane as a header row, a thin separator and a tree filled from a constant
 * table of groups. The constructor gives the view its model before it calls update_operator_tree,
 * which clears the model, adds rows through add_item and then sizes the view from them. Row texts
 * come from RURU_OBJECT::LIBRARY_STRING, indexed by library type, so the table holds types and no
 * labels of its own but the group titles.
 */
#include "ruru_operator_widget.h"

#include "afcq_action.h"
#include "ruru_object.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

using LIB = RURU_OBJECT::RURU_LIBRARY_TYPE;

struct GROUP {
    const char* title;  // null: the entries stand at the top level
    // An initializer_list only refers to its elements. Those behind GROUPS last as long as the
    // table because they are written in its initializer; a list assigned later from a temporary
    // would dangle.
    std::initializer_list<LIB> entries;
};

// The palette offers every library type but the counters; nodes come from the node list.
const GROUP GROUPS[] = {
    {nullptr, {RURU_OBJECT::RURU_LIBRARY_EDGE_LEVEL_DETECTOR}},
    {"Input Objects",
     {RURU_OBJECT::RURU_LIBRARY_BIT_VALUE, RURU_OBJECT::RURU_LIBRARY_BUS_VALUE, RURU_OBJECT::RURU_LIBRARY_BUS}},
    {"Comparison Operators",
     {RURU_OBJECT::RURU_LIBRARY_LESS_THAN, RURU_OBJECT::RURU_LIBRARY_LESS_THAN_OR_EQUAL_TO,
      RURU_OBJECT::RURU_LIBRARY_EQUALITY, RURU_OBJECT::RURU_LIBRARY_INEQUALITY,
      RURU_OBJECT::RURU_LIBRARY_GREATER_THAN_OR_EQUAL_TO, RURU_OBJECT::RURU_LIBRARY_GREATER_THAN}},
    {"Bitwise Operators",
     {RURU_OBJECT::RURU_LIBRARY_BITWISE_COMPLEMENT, RURU_OBJECT::RURU_LIBRARY_BITWISE_AND,
      RURU_OBJECT::RURU_LIBRARY_BITWISE_OR, RURU_OBJECT::RURU_LIBRARY_BITWISE_XOR}},
    {"Logical Operators",
     {RURU_OBJECT::RURU_LIBRARY_LOGICAL_NOT, RURU_OBJECT::RURU_LIBRARY_LOGICAL_AND,
      RURU_OBJECT::RURU_LIBRARY_LOGICAL_OR, RURU_OBJECT::RURU_LIBRARY_LOGICAL_XOR}},
    {"Reduction Operators",
     {RURU_OBJECT::RURU_LIBRARY_REDUCTION_AND, RURU_OBJECT::RURU_LIBRARY_REDUCTION_OR,
      RURU_OBJECT::RURU_LIBRARY_REDUCTION_XOR}},
    {"Shift Operators", {RURU_OBJECT::RURU_LIBRARY_LEFT_SHIFT, RURU_OBJECT::RURU_LIBRARY_RIGHT_SHIFT}},
};

}  // namespace

RURU_OPERATOR_WIDGET::RURU_OPERATOR_WIDGET(QWidget* parent)
    : QFrame(parent), m_tree_view(new QTreeView(this)), m_model(new QStandardItemModel(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    header->addWidget(new QLabel(QStringLiteral("Object Library:"), this));
    header->addStretch();
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setEnabled(false);
    header->addWidget(button, 0, Qt::AlignRight);
    layout->addLayout(header);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // A sunken line is 2 * lineWidth + midLineWidth thick, here 2 * 0 + 1 = 1 pixel, which is what
    // the maximum height leaves room for.
    separator->setLineWidth(0);
    separator->setMidLineWidth(1);
    separator->setMaximumHeight(1);
    layout->addWidget(separator);

    m_tree_view->setFrameShape(QFrame::NoFrame);
    m_tree_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // QStandardItem is editable by default, so without this a double click would open an editor on
    // the entry's text.
    m_tree_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree_view->header()->hide();
    m_tree_view->setModel(m_model);
    m_tree_view->setDragEnabled(true);
    layout->addWidget(m_tree_view, 1);

    // Comes after setModel because the row heights are asked of the view, which can only measure
    // indexes of the model it shows.
    update_operator_tree();
}

RURU_OPERATOR_WIDGET::~RURU_OPERATOR_WIDGET() = default;

QStandardItem* RURU_OPERATOR_WIDGET::add_item(const QString& text, QStandardItem* parent)
{
    auto* item = new QStandardItem(afcq_get_icon(137), text);
    if (parent != nullptr)
        parent->appendRow(item);
    else
        m_model->appendRow(item);
    // The parent item or the model now owns the item; the pointer stays good until the next
    // update_operator_tree clears the model.
    return item;
}

void RURU_OPERATOR_WIDGET::update_operator_tree()
{
    m_model->clear();
    for (const GROUP& group : GROUPS) {
        // The untitled group leaves parent null, so its single entry becomes a top-level row
        // beside the six titled groups: seven rows in all.
        QStandardItem* parent = group.title != nullptr ? add_item(QString::fromLatin1(group.title), nullptr) : nullptr;
        for (LIB entry : group.entries)
            add_item(QString::fromLatin1(RURU_OBJECT::LIBRARY_STRING[entry]), parent);
    }
    m_tree_view->collapseAll();
    // The collapsed palette shows all of its top-level rows: a pane shorter than that would
    // hide kinds the user has no cue to scroll for.
    int rows = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows += m_tree_view->sizeHintForIndex(m_model->index(row, 0)).height();
    // Seven rows of 18 pixels, for example, ask for 126; the frame adds nothing while the view has
    // NoFrame.
    m_tree_view->setMinimumHeight(rows + 2 * m_tree_view->frameWidth());
}
