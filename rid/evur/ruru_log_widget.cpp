#include "ruru_log_widget.h"

#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_line_widget.h"
#include "ruru_msgs.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_log_widget";

constexpr AFCQ_ACTION_ENUM ACTION_SHOW_PANE = 589;
constexpr AFCQ_ACTION_ENUM ACTION_LOGGING = 108;
constexpr AFCQ_ACTION_ENUM ACTION_SAVE_TO_LOG = 111;
constexpr AFCQ_ACTION_ENUM ACTION_DELETE = 107;
constexpr AFCQ_ACTION_ENUM ACTION_RENAME = 110;
constexpr AFCQ_ACTION_ENUM ACTION_SELECT_ALL = 112;

constexpr AFCQ_ICON_ENUM ICON_SAVE_TO_LOG = 367;

// Icons by path length (index 0 unused): the current entry's, then the others'.
struct LEVEL_ICONS {
    AFCQ_ICON_ENUM current;
    AFCQ_ICON_ENUM other;
};
constexpr LEVEL_ICONS LEVEL_ICON_TABLE[] = {
    {0, 0},
    {48, 48},  // instance
    {54, 53},  // signal set
    {56, 55},  // trigger
    {50, 49},  // data log
};

QString text_of(const char* name)
{
    return name != nullptr ? QString::fromLocal8Bit(name) : QString();
}

// The path entry at a position as the manager's by-name operations take it.
QByteArray entry(const QStringList& path, int position)
{
    return position < path.size() ? path.at(position).toLocal8Bit() : QByteArray();
}

QList<QStandardItem*> child_items(const QStandardItem* item)
{
    QList<QStandardItem*> list;
    for (int r = 0; item != nullptr && r < item->rowCount(); ++r)
        list.append(item->child(r));
    return list;
}

}  // namespace

RURU_LOG_WIDGET::RURU_LOG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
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
    // The action follows the stored switch too: were it left checked from another setup, a
    // click on the box would not toggle it and logging would stay as it was.
    QAction* logging_action = m_tx_manager->get_action(ACTION_LOGGING);
    logging_action->setEnabled(true);
    logging_action->setChecked(m_tx_manager->get_logging());
    auto* logging = new QCheckBox(QStringLiteral("Data Log:"), this);
    logging->setChecked(m_tx_manager->get_logging());
    connect(logging, &QCheckBox::clicked, logging_action, &QAction::setChecked);
    connect(logging_action, &QAction::toggled, logging, &QCheckBox::setChecked);
    header->addWidget(logging);

    auto* save = new QToolButton(this);
    QAction* save_action = m_tx_manager->get_action(ACTION_SAVE_TO_LOG);
    save_action->setEnabled(true);
    save->setDefaultAction(save_action);
    save->setIcon(afcq_get_icon(ICON_SAVE_TO_LOG));
    save->setIconSize(save->iconSize().expandedTo(QSize(18, 15)));
    header->addWidget(save, 0, Qt::AlignRight);
    header->addStretch();

    header->addWidget(ruru_new_close_button(this, show_pane), 0, Qt::AlignRight);
    layout->addLayout(header);

    layout->addWidget(new RURU_LINE_WIDGET(this, 0, 1));

    m_tree = new QTreeView(this);
    m_model = new QStandardItemModel(this);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setHeaderHidden(true);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setModel(m_model);
    layout->addWidget(m_tree, 1);
    setFocusProxy(m_tree);

    struct SHORTCUT {
        AFCQ_ACTION_ENUM id;
        QKeySequence key;
    };
    const SHORTCUT shortcuts[] = {
        {ACTION_DELETE, QKeySequence(Qt::Key_Delete)},
        {ACTION_RENAME, QKeySequence(Qt::Key_F2)},
        {ACTION_SELECT_ALL, QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const SHORTCUT& s : shortcuts) {
        QAction* action = m_tx_manager->get_action(s.id);
        action->setShortcut(s.key);
        action->setShortcutContext(Qt::WidgetShortcut);
        m_tree->addAction(action);
    }
    m_tx_manager->get_action(ACTION_SELECT_ALL)->setEnabled(true);
    ruru_own_keys_first(m_tree);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_LOG_WIDGET::on_update, Qt::QueuedConnection);
    connect(m_tree, &QTreeView::doubleClicked, this, &RURU_LOG_WIDGET::on_double_clicked);
    connect(m_model, &QStandardItemModel::itemChanged, this, &RURU_LOG_WIDGET::on_item_changed);
    connect(m_tree, &QTreeView::collapsed, this, &RURU_LOG_WIDGET::on_collapsed);
    connect(m_tree, &QTreeView::expanded, this, &RURU_LOG_WIDGET::on_expanded);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RURU_LOG_WIDGET::on_selection_changed);
    connect(m_tx_manager->get_action(ACTION_DELETE), &QAction::triggered, this,
            &RURU_LOG_WIDGET::on_data_log_delete);
    connect(m_tx_manager->get_action(ACTION_RENAME), &QAction::triggered, this,
            &RURU_LOG_WIDGET::on_data_log_rename);
    connect(m_tx_manager->get_action(ACTION_SELECT_ALL), &QAction::triggered, this,
            &RURU_LOG_WIDGET::on_data_log_select_all);

    update_log_tree();
}

RURU_LOG_WIDGET::~RURU_LOG_WIDGET() = default;

QStringList RURU_LOG_WIDGET::get_path(const QStandardItem* item)
{
    return item != nullptr ? item->data(PATH_ROLE).toStringList() : QStringList();
}

bool RURU_LOG_WIDGET::is_current(const QStringList& path)
{
    // Matched along the whole path: a trigger of another signal set that happens to carry
    // the current trigger's name is not the current trigger.
    const char* const current[] = {nullptr, m_tx_manager->get_signal_set(), m_tx_manager->get_trigger(),
                                   m_tx_manager->get_log()};
    if (path.size() < 2 || path.size() > 4)
        return false;
    for (int level = 1; level < path.size(); ++level) {
        if (current[level] == nullptr || path.at(level) != text_of(current[level]))
            return false;
    }
    return true;
}

QStandardItem* RURU_LOG_WIDGET::add_entry(QStandardItem* parent, const char* name, const QStringList& path,
                                         bool expanded)
{
    const LEVEL_ICONS& icons = LEVEL_ICON_TABLE[path.size()];
    auto* item = new QStandardItem();
    item->setIcon(afcq_get_icon(is_current(path) ? icons.current : icons.other));
    item->setText(ruru_shown_name(name));
    item->setData(path, PATH_ROLE);
    if (parent == nullptr)
        m_model->appendRow(item);
    else
        parent->appendRow(item);
    if (expanded)
        m_tree->setExpanded(item->index(), true);
    return item;
}

void RURU_LOG_WIDGET::update_log_tree()
{
    if (m_pane_instance.is_gone())
        return;
    const RURU_BLOCK block;
    m_model->clear();
    bool expanded = false;
    const char* instance_name = m_tx_manager->get_instance_name_at(m_instance, &expanded);
    const QString instance = text_of(instance_name);
    QStandardItem* instance_item = add_entry(nullptr, instance_name, {instance}, expanded);
    for (int s = 0; s < m_tx_manager->get_num_signal_sets(m_instance); ++s) {
        const char* set = m_tx_manager->get_signal_set_name_at(m_instance, s, &expanded);
        const QStringList set_path{instance, text_of(set)};
        QStandardItem* set_item = add_entry(instance_item, set, set_path, expanded);
        for (int t = 0; t < m_tx_manager->get_num_triggers(m_instance, s); ++t) {
            const char* trigger = m_tx_manager->get_trigger_name_at(m_instance, s, t, &expanded);
            const QStringList trigger_path = set_path + QStringList{text_of(trigger)};
            QStandardItem* trigger_item = add_entry(set_item, trigger, trigger_path, expanded);
            for (int l = 0; l < m_tx_manager->get_num_logs(m_instance, s, t); ++l) {
                const char* log = m_tx_manager->get_log_name_at(m_instance, s, t, l);
                add_entry(trigger_item, log, trigger_path + QStringList{text_of(log)}, false);
            }
        }
    }
}

void RURU_LOG_WIDGET::on_update(QObject*, int hint)
{
    hint = m_pane_instance.take_hint(this, sender(), hint);
    if (hint & 0x8)
        update_log_tree();
}

void RURU_LOG_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // What the pane missed while its page was not shown.
    if (const int waiting = m_pane_instance.take_waiting())
        on_update(nullptr, waiting);
}

void RURU_LOG_WIDGET::on_item_changed(QStandardItem* item)
{
    if (RURU_BLOCK::m_blocked || item == nullptr)
        return;
    const QString name = item->text();
    const QStringList path = get_path(item);
    if (!name.isEmpty()) {
        const QByteArray new_name = name.toLocal8Bit();
        switch (path.size()) {
        case 4:
            m_tx_manager->rename_log_set(new_name.constData(), entry(path, 3).constData(),
                                         entry(path, 2).constData(), entry(path, 1).constData());
            break;
        case 3:
            m_tx_manager->rename_trigger_set(new_name.constData(), entry(path, 2).constData(),
                                             entry(path, 1).constData());
            break;
        case 2:
            m_tx_manager->rename_signal_set(new_name.constData(), entry(path, 1).constData());
            break;
        case 1:
            m_tx_manager->rename_instance_set(new_name.constData(), entry(path, 0).constData());
            break;
        default:
            break;
        }
    }
    // The model is still reporting this item: rebuilding now would delete it under the
    // caller, so the stored names come back on the next pass of the event loop.
    QMetaObject::invokeMethod(this, &RURU_LOG_WIDGET::update_log_tree, Qt::QueuedConnection);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

void RURU_LOG_WIDGET::on_double_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QStringList path = get_path(m_model->itemFromIndex(index));
    switch (path.size()) {
    case 1:
        if (m_tx_manager->get_signal_set() == nullptr)
            return;
        break;
    case 2:
        if (is_current(path) && m_tx_manager->get_trigger() == nullptr)
            return;
        break;
    case 3:
        if (is_current(path) && m_tx_manager->get_log() == nullptr)
            return;
        break;
    case 4:
        // Only a data log can already be what a double click would make active; a signal
        // set or trigger of the same name as the current log is still activated.
        if (is_current(path))
            return;
        break;
    default:
        return;
    }
    // A running acquisition captures with the current signal set and trigger: only another
    // log of that trigger may be shown meanwhile.
    const bool same_trigger = path.size() == 4 && is_current(path.mid(0, 3));
    if (!same_trigger && !m_tx_manager->check_edit_allowed(RURU_EDIT_RUNTIME))
        return;
    m_tx_manager->set_active(path.value(1), path.value(2), path.value(3));
    update_log_tree();
    m_tx_manager->update_all_views(nullptr, 0x20000005);
}

void RURU_LOG_WIDGET::store_expanded(const QModelIndex& index, bool expanded)
{
    if (RURU_BLOCK::m_blocked || !index.isValid())
        return;
    const QStringList path = get_path(m_model->itemFromIndex(index));
    m_tx_manager->set_expanded(expanded, path.value(0), path.value(1), path.value(2));
}

void RURU_LOG_WIDGET::on_collapsed(const QModelIndex& index)
{
    store_expanded(index, false);
}

void RURU_LOG_WIDGET::on_expanded(const QModelIndex& index)
{
    store_expanded(index, true);
}

void RURU_LOG_WIDGET::on_selection_changed(const QItemSelection&)
{
    // The whole selection counts, not the part that just changed.
    const int selected = m_tree->selectionModel()->selectedIndexes().size();
    m_tx_manager->enable_action(ACTION_RENAME, selected == 1);
    // Delete Data Log deletes logs, triggers and signal sets, never an instance: a selection of
    // instances alone has nothing for it.
    m_tx_manager->enable_action(ACTION_DELETE, !selected_logs().isEmpty()
                                                   && m_tx_manager->get_lock_mode(false) == RURU_LOCK_MODE_ALLOW_ALL);
}

QList<QStringList> RURU_LOG_WIDGET::selected_logs() const
{
    QList<QStringList> logs;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows()) {
        const QStringList path = get_path(m_model->itemFromIndex(index));
        if (path.size() > 1)
            logs.append(path);
    }
    return logs;
}

bool RURU_LOG_WIDGET::is_current_instance_acquiring()
{
    const int current = m_tx_manager->get_current_instance();
    if (current < 0)
        return false;
    return m_tx_manager->is_instance_acquiring(current)
           || (m_tx_manager->is_powerup_trigger(current) && m_tx_manager->is_instance_acquiring(current - 1));
}

bool RURU_LOG_WIDGET::has_focus() const
{
    // The shared actions reach every log pane; the one whose tree the frame focuses acts.
    return window()->focusWidget() == m_tree;
}

void RURU_LOG_WIDGET::on_data_log_delete()
{
    if (!has_focus())
        return;
    // The logs, triggers and signal sets of the selection go; an instance, which holds them all
    // with its node list, goes only by Delete Instance, with a question of its own.
    const QList<QStringList> logs = selected_logs();
    if (logs.isEmpty())
        return;
    // The log a running acquisition fills stays until it ends.
    if (is_current_instance_acquiring()) {
        ruru_show_msg(MSG_RURU::O::CANT_CLOSE_LMX_FILE());
        return;
    }
    if (ruru_ask_msg(MSG_RURU::YN::NO_UNDO_SUPPORT()) != MSG_BASE::MSG_YES)
        return;
    // Deepest first, so no entry goes before the entries under it.
    for (int level = LOG_LEVEL; level > 1; --level)
        for (const QStringList& path : logs)
            if (path.size() == level)
                m_tx_manager->remove_log_tree_item(entry(path, 1).constData(), entry(path, 2).constData(),
                                                   entry(path, 3).constData());
    // The log shown may have gone: the form shows what the instance uses now (the rebuild hint
    // below does not reach it).
    m_tx_manager->update_all_views(nullptr, 0x20000004);
    m_tx_manager->update_all_views(nullptr, 0x10000009);
}

void RURU_LOG_WIDGET::on_data_log_rename()
{
    if (!has_focus())
        return;
    const QModelIndexList selected_rows = m_tree->selectionModel()->selectedRows();
    if (selected_rows.count() != 1)
        RURU_REPORT("selected_rows.count() == 1", SOURCE);
    for (const QModelIndex& index : selected_rows)
        m_tree->edit(index);
}

void RURU_LOG_WIDGET::on_data_log_select_all()
{
    if (!has_focus())
        return;
    // Select All Data Logs: the logs under every trigger, not the entries that hold them.
    QItemSelection logs;
    for (int i = 0; i < m_model->rowCount(); ++i)
        for (QStandardItem* set : child_items(m_model->item(i)))
            for (QStandardItem* trigger : child_items(set))
                for (QStandardItem* log : child_items(trigger))
                    logs.select(log->index(), log->index());
    m_tree->selectionModel()->select(logs, QItemSelectionModel::ClearAndSelect);
}

QSize RURU_LOG_WIDGET::sizeHint() const
{
    const QSize natural = QFrame::sizeHint();
    return QSize(natural.width(), std::min(natural.height(), 6 * fontMetrics().lineSpacing() + 34));
}
