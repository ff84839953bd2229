/*
 * Lets a user pick nodes of the loaded design, in a modal checklist or by dragging rows out of a
 * tool window. Both take their rows from pickable_nodes, which turns database entries into
 * AFCQ_INSTANCE_NAME records, and both map a row back to its record by index. In test mode
 * afcq_node_finder_exec opens no dialog and takes the next result from a queue that must be filled
 * beforehand. The queue and the log of titles share one process-wide state, emptied by a reset
 * hook.
 */
#include "node_finder.h"

#include "design_state.h"
#include "hdb_database.h"
#include "hdb_design.h"
#include "host_test.h"

#include "../core/host_internal.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

#include <deque>
#include <string>
#include <vector>

namespace {

// Results leave from the front in the order they were pushed; titles only grow until the reset.
struct FINDER_STATE {
    std::deque<QList<AFCQ_INSTANCE_NAME>> results;
    std::vector<std::string> titles;
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
FINDER_STATE& finder()
{
    static FINDER_STATE* s_state = new FINDER_STATE;
    return *s_state;
}

void reset_test_state()
{
    finder().results.clear();
    finder().titles.clear();
}

// The comma expression registers the hook during static initialization; the flag exists to give
// that call a place to run.
[[maybe_unused]] const bool s_hooked = (host_internal::add_reset_hook(&reset_test_state), true);

// The nodes a user may pick: every bit and bus, no instances or hidden entries.
QList<AFCQ_INSTANCE_NAME> pickable_nodes(bool post_fitting)
{
    QList<AFCQ_INSTANCE_NAME> nodes;
    auto db = host_design::database(post_fitting ? HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING
                                                 : HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
    // Without a database the list is empty, and callers show an empty list rather than fail.
    if (!db)
        return nodes;
    for (const HDB_INSTANCE_NAME* e : db->entries()) {
        if (e->get_kind() == 0 || e->get_kind() == 1)
            nodes.append(afcq_make_instance_name(e));
    }
    return nodes;
}

// Returns the number of ticked nodes, or 0 on Cancel. The count is the size of the whole list, so
// the caller must pass it in empty.
int run_checklist(QWidget* parent, QList<AFCQ_INSTANCE_NAME>* chosen, const QString& title)
{
    // Widgets need a QApplication; with a plain QCoreApplication, or none, this acts like Cancel.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    // The title chooses the names: with "post-fitting" in it, in lower case, they come from the
    // post-fitting database, otherwise from the pre-synthesis one.
    const QList<AFCQ_INSTANCE_NAME> nodes = pickable_nodes(title.contains(QLatin1String("post-fitting")));
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const AFCQ_INSTANCE_NAME& n : nodes) {
        // Giving the list as parent appends the item, so row i stays nodes[i]; sorting the list
        // would break the lookup after the dialog.
        auto* item = new QListWidgetItem(n.get_full_name(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once a check state is set.
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(420, 480);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            chosen->append(nodes.at(i));
    }
    return int(chosen->size());
}

// The window's list: its drag data is the instance-name list of the dragged rows.
class NODE_FINDER_LIST : public QListWidget {
public:
    NODE_FINDER_LIST(const QList<AFCQ_INSTANCE_NAME>& nodes, QWidget* parent) : QListWidget(parent), m_nodes(nodes)
    {
        for (const AFCQ_INSTANCE_NAME& n : m_nodes)
            addItem(n.get_full_name());
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    QStringList mimeTypes() const override { return {QStringLiteral(AFCQ_INSTANCE_NAME_LIST_MIME_TYPE)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        AFCQ_INSTANCE_NAME_LIST list;
        for (QListWidgetItem* item : items) {
            // row() gives -1 for an item that is not in this list.
            const int r = row(item);
            if (r >= 0 && r < m_nodes.size())
                list.append(m_nodes.at(r));
        }
        auto* data = new QMimeData;
        AFCQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(data, list);
        return data;
    }
    // After a move Qt would remove the dragged rows from the list.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
    QList<AFCQ_INSTANCE_NAME> m_nodes;
};

}  // namespace

// Each call builds a new window, and an earlier one under the same parent is deleted, so a kept
// pointer to it becomes invalid. With a null parent nothing is replaced and the caller owns the
// window.
QWidget* afcq_node_finder_window(QWidget* parent)
{
    const QString name = QStringLiteral("afcq_node_finder_window");
    if (parent != nullptr) {
        if (auto* open = parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            delete open;  // the design may have changed: list it afresh
    }
    auto* window = new QWidget(parent, Qt::Tool);
    window->setObjectName(name);
    window->setWindowTitle(QStringLiteral("Node Finder"));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new NODE_FINDER_LIST(pickable_nodes(false), window));
    window->resize(360, 420);
    return window;
}

AFCQ_INSTANCE_NAME afcq_make_instance_name(const HDB_INSTANCE_NAME* entry)
{
    if (entry == nullptr)
        return AFCQ_INSTANCE_NAME();
    // A bound that get_range does not write is passed on as 0.
    int first[2] = {0, 0};
    int second[2] = {0, 0};
    entry->get_range(0, &first[0], &first[1]);
    entry->get_range(1, &second[0], &second[1]);
    return AFCQ_INSTANCE_NAME(QString::fromStdString(entry->get_hpath_to_root()), entry->size_dimension(),
                              entry->get_flag_word(), first[0], first[1], second[0], second[1]);
}

// The list is cleared first, so it is empty after Cancel. The title is logged in both modes.
int afcq_node_finder_exec(QWidget* parent, QList<AFCQ_INSTANCE_NAME>* nodes, const QString& title)
{
    if (nodes == nullptr) {
        host_test::contract_warning("afcq_node_finder_exec: null list");
        return 0;
    }
    nodes->clear();
    finder().titles.push_back(title.toStdString());
    host_test::record_trace("afcq_node_finder_exec " + title.toStdString());
    if (!host_test::is_enabled())
        return run_checklist(parent, nodes, title);
    // An unexpected call is recorded as a failure and answered like Cancel, so a test does not
    // hang on a dialog.
    if (finder().results.empty()) {
        host_internal::record_failure("unanswered node finder \"" + title.toStdString() + "\"");
        return 0;
    }
    *nodes = finder().results.front();
    finder().results.pop_front();
    return int(nodes->size());
}

namespace host_test {

void push_finder_result(const QList<AFCQ_INSTANCE_NAME>& nodes)
{
    finder().results.push_back(nodes);
}

int pending_finder_results()
{
    return int(finder().results.size());
}

// Refers to the live log: later calls add to it and the reset empties it.
const std::vector<std::string>& finder_titles()
{
    return finder().titles;
}

}  // namespace host_test
