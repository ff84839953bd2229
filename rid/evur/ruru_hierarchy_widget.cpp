/*
 * Shows the levels of the design hierarchy, taken from the '|' separated node names, as a
 * checkable tree that filters nodes. A rebuild clears the model, adds the levels of each node and
 * then restores their check and expansion state from the pane's own instance. User changes travel
 * the other way, through the item and expansion slots into save_data. Both directions raise the
 * same signals, so RURU_BLOCK marks the changes made by code and the slots ignore them.
 */
#include "ruru_hierarchy_widget.h"

#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_line_widget.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_hierarchy_widget";

constexpr AFCQ_ACTION_ENUM ACTION_SHOW_PANE = 591;
constexpr AFCQ_ICON_ENUM ICON_LEVEL = 137;

const QChar SEPARATOR = QLatin1Char('|');

// Stored value bits; an absent value (-1) has both.
constexpr int CHECKED_BIT = 1;
// A checked but collapsed level is stored as 1, an unchecked but expanded one as 2, and one with
// both as 3.
constexpr int EXPANDED_BIT = 2;

QStandardItem* new_level_item(const QString& text)
{
    auto* item = new QStandardItem(afcq_get_icon(ICON_LEVEL), text);
    item->setCheckable(true);
    return item;
}

// The child of the parent whose text is the name, or null.
QStandardItem* find_child(QStandardItem* parent, const QString& name)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (!RURU_CHECK(child != NULL, SOURCE))
            continue;
        if (child->text() == name)
            return child;
    }
    return nullptr;
}

// Every level, at any depth, parents before their children.
void collect_items(QStandardItem* parent, QList<QStandardItem*>* items)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        if (QStandardItem* child = parent->child(row)) {
            items->append(child);
            collect_items(child, items);
        }
    }
}

QList<QStandardItem*> all_items(QStandardItemModel* model)
{
    QList<QStandardItem*> items;
    collect_items(model->invisibleRootItem(), &items);
    return items;
}

// The key holds the level's own text and not its path, so levels with the same name share one
// stored value wherever they stand. A level cpu in data mode gets the key "data hierarchy cpu".
QByteArray key_of(const char* prefix, const QStandardItem* item)
{
    const QString text = item->text();
    return QByteArray(prefix) + (text.isEmpty() ? QByteArray("root") : text.toUtf8());
}

}  // namespace

// The pane instance is built from m_tx_manager, so that member must be declared before it: members
// are initialised in declaration order, not in the order written here.
RURU_HIERARCHY_WIDGET::RURU_HIERARCHY_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()),
      m_pane_instance(m_tx_manager, instance)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QAction* show_pane = frame->get_pane_action(ACTION_SHOW_PANE);
    connect(show_pane, &QAction::toggled, this, &QWidget::setVisible);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(7, 0, 0, 0);
    header->addWidget(new QLabel(QStringLiteral("Hierarchy Display:"), this));
    header->addStretch(1);
    header->addWidget(ruru_new_close_button(this, show_pane));
    layout->addLayout(header);

    layout->addWidget(new RURU_LINE_WIDGET(this, 0, 1));

    m_tree = new QTreeView(this);
    m_model = new QStandardItemModel(this);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setHeaderHidden(true);
    m_tree->setModel(m_model);
    connect(m_tree, &QTreeView::collapsed, this, &RURU_HIERARCHY_WIDGET::on_expanded_collapsed);
    connect(m_tree, &QTreeView::expanded, this, &RURU_HIERARCHY_WIDGET::on_expanded_collapsed);
    connect(m_model, &QStandardItemModel::itemChanged, this, &RURU_HIERARCHY_WIDGET::on_item_changed);
    layout->addWidget(m_tree, 1);

    // Queued, so a rebuild runs from the event loop after the code that emitted the signal has
    // returned, not in the middle of its change.
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_HIERARCHY_WIDGET::on_update,
            Qt::QueuedConnection);
    update_hierarchy_tree();
}

RURU_HIERARCHY_WIDGET::~RURU_HIERARCHY_WIDGET() = default;

void RURU_HIERARCHY_WIDGET::update_hierarchy_tree()
{
    if (m_pane_instance.is_gone())
        return;
    // Held until load_data is done. Restoring emits itemChanged, expanded and collapsed, and
    // without the block these would update the views and save a tree that is only partly restored.
    const RURU_BLOCK block;
    // An empty path is the request to clear the model, so this call must come before the nodes are
    // added.
    add_item(QString(), nullptr);
    const int count = m_tx_manager->get_node_count(m_instance);
    for (int node = 0; node < count; ++node)
        add_item(RURU_NODE(m_tx_manager, node, m_instance).get_name(), nullptr);
    load_data();
}

bool RURU_HIERARCHY_WIDGET::add_item(const QString& path, QStandardItem* parent)
{
    if (path.isEmpty()) {
        m_model->clear();
        return false;
    }
    // The top level is made before the separator is looked for, so a node directly under the top
    // entity still gives the tree its root item.
    if (parent == nullptr) {
        parent = m_model->item(0);
        if (parent == nullptr) {
            QString top;
            m_tx_manager->get_top_entity_name(&top);
            parent = new_level_item(top);
            m_model->appendRow(parent);
        }
    }
    // The last part of a path is the node itself and makes no level: a|b|c creates a and, below
    // it, b, then stops at c.
    const int separator = path.indexOf(SEPARATOR);
    if (separator < 0)
        return false;
    const QString head = path.left(separator);
    const QString tail = path.mid(separator + 1);
    QStandardItem* child = find_child(parent, head);
    if (child == nullptr) {
        child = new_level_item(head);
        parent->appendRow(child);
    }
    return add_item(tail, child);
}

// Follows the path as add_item does and lets only the level directly holding the node decide: for
// a|b|c that is b, whatever the state of a. A level missing from the tree, or an empty tree, hides
// nothing.
bool RURU_HIERARCHY_WIDGET::is_hidden(const QString& path, QStandardItem* item) const
{
    if (item == nullptr) {
        QStandardItem* parent = m_model->invisibleRootItem();
        if (!RURU_CHECK(parent != NULL, SOURCE))
            return false;
        item = parent->child(0);
        if (item == nullptr)
            return false;
    }
    const int separator = path.indexOf(SEPARATOR);
    if (separator < 0) {
        bool ok = false;
        const int state = item->data(Qt::CheckStateRole).toInt(&ok);
        return !ok || state == Qt::Unchecked;
    }
    QStandardItem* child = find_child(item, path.left(separator));
    return child != nullptr && is_hidden(path.mid(separator + 1), child);
}

SDR_TX_INSTANCE* RURU_HIERARCHY_WIDGET::get_own_instance() const
{
    // The tree is this pane's instance's, whichever instance the manager has current.
    SDR_TX_SESSION* session = m_tx_manager->get_tx_session();
    // A missing session and a missing instance both end as null, on which load_data and save_data
    // return without reading or writing.
    SDR_TX_INSTANCE* sdr_tx_instance = session != nullptr ? session->get_instance_at(m_instance, false) : nullptr;
    RURU_CHECK(sdr_tx_instance != NULL, SOURCE);
    return sdr_tx_instance;
}

const char* RURU_HIERARCHY_WIDGET::get_key_prefix() const
{
    // Setup and data mode keep separate values, so a filter set in one does not change the other.
    return m_tx_manager->is_setup_mode() ? "setup hierarchy " : "data hierarchy ";
}

void RURU_HIERARCHY_WIDGET::load_data()
{
    SDR_TX_INSTANCE* instance = get_own_instance();
    if (instance == nullptr)
        return;
    const char* prefix = get_key_prefix();
    const QList<QStandardItem*> items = all_items(m_model);
    for (QStandardItem* item : items) {
        // A level never stored reads as -1 and starts checked and expanded, so new levels are not
        // filtered out.
        const int value = instance->get_position_data(key_of(prefix, item).constData());
        item->setCheckState(value == -1 || (value & CHECKED_BIT) ? Qt::Checked : Qt::Unchecked);
        m_tree->setExpanded(item->index(), value == -1 || (value & EXPANDED_BIT));
    }
}

void RURU_HIERARCHY_WIDGET::save_data()
{
    save_data(nullptr);
}

// Writes the whole tree. Same-named levels write to the same key and the last write wins, so the
// changed level is moved to the end. If the user collapses one of two checked levels alu, the
// other writes 3 first and the changed one then leaves 1.
void RURU_HIERARCHY_WIDGET::save_data(const QStandardItem* changed)
{
    SDR_TX_INSTANCE* instance = get_own_instance();
    if (instance == nullptr)
        return;
    const char* prefix = get_key_prefix();
    QList<QStandardItem*> items = all_items(m_model);
    // Appended only if it was found in the model, so a pointer from elsewhere is never
    // dereferenced through the list.
    if (changed != nullptr && items.removeAll(const_cast<QStandardItem*>(changed)) > 0)
        items.append(const_cast<QStandardItem*>(changed));
    for (const QStandardItem* item : items) {
        const int value = (item->checkState() == Qt::Checked ? CHECKED_BIT : 0)
                          | (m_tree->isExpanded(item->index()) ? EXPANDED_BIT : 0);
        instance->set_position_data(key_of(prefix, item).constData(), value);
    }
}

void RURU_HIERARCHY_WIDGET::on_update(QObject*, int hint)
{
    hint = m_pane_instance.take_hint(this, sender(), hint);
    // Only this bit rebuilds the tree. The 0x20000001 sent by on_item_changed has it clear, so a
    // click on a check box does not by itself ask for a rebuild.
    if (hint & 0x2)
        update_hierarchy_tree();
}

void RURU_HIERARCHY_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // What the pane missed while its page was not shown.
    if (const int waiting = m_pane_instance.take_waiting())
        on_update(nullptr, waiting);
}

// Reacts to a check box the user changed: first aligns the same-named levels, then tells the
// views, then stores the result.
void RURU_HIERARCHY_WIDGET::on_item_changed(QStandardItem* item)
{
    if (RURU_BLOCK::m_blocked || item == nullptr)
        return;
    {
        // Same-named levels share one stored value: they follow the one the user checked,
        // so the filter shown now is the one the next rebuild restores.
        const RURU_BLOCK block;
        for (QStandardItem* same : all_items(m_model)) {
            if (same != item && same->text() == item->text())
                same->setCheckState(item->checkState());
        }
    }
    // Stands after the inner scope, so the views are updated with the block released and all
    // same-named levels already in agreement.
    m_tx_manager->update_all_views(nullptr, 0x20000001);
    save_data(item);
}

void RURU_HIERARCHY_WIDGET::on_expanded_collapsed(const QModelIndex& index)
{
    if (RURU_BLOCK::m_blocked)
        return;
    // Other levels of the same name keep their expansion for now; they take over this stored one
    // at the next rebuild.
    save_data(m_model->itemFromIndex(index));
}

QSize RURU_HIERARCHY_WIDGET::sizeHint() const
{
    const QSize natural = QFrame::sizeHint();
    // Caps the preferred height only, so a layout may still make the pane taller. With a line
    // spacing of 15 the cap is 6 * 15 + 34 = 124 pixels.
    return QSize(natural.width(), std::min(natural.height(), 6 * fontMetrics().lineSpacing() + 34));
}
