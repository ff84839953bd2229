/*
 * Lists the state machines of the chosen netlist with the mnemonic table name, or the status, of
 * each, and applies the selected rows to the node list. Adding inserts a machine's registers as a
 * group and gives it a table; recreating finds the group already there and gives it a table again.
 * A change of netlist or of the overwrite box refills the rows, and accept later works from the
 * texts in them. During a fill, and during accept when recreating, member pointers lend the
 * helpers local lookup structures; without these the helpers scan the node list or the model.
 */
#include "ruru_state_machine_dlg.h"

#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_database_manager.h"
#include "ruru_frame_wnd.h"
#include "ruru_hdb_manager.h"
#include "ruru_kpt_manager.h"
#include "ruru_node.h"
#include "ruru_state_machine_table_view.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
const char* const SOURCE = "rid/evur/ruru_state_machine_dlg";

// Selector entries.
constexpr int PRE_SYNTHESIS = 0;
constexpr int POST_FITTING = 1;

// Any selection but PRE_SYNTHESIS maps to post-fitting, -1 included, which agrees with
// is_post_fitting.
SDR_DATA_WIRE_TAP_MODE tap_mode_of(int selection)
{
    return selection == PRE_SYNTHESIS ? SDR_TAP_PRE_SYNTHESIS : SDR_TAP_POST_FITTING;
}

void set_not_selectable(QStandardItem* item)
{
    // Clears one flag and keeps the others, so the row stays visible and enabled but cannot enter
    // the selection that accept reads.
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
}

void set_grey(QStandardItem* item)
{
    item->setForeground(QBrush(Qt::gray));
}

// The texts that is_state_machine_name_disabled and is_mnemonic_table_name_disabled look for.
bool is_disabled_state_machine_name(const QString& text)
{
    return text == RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_FOUND_STRING || text == RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING
           || text == RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_TAPPED_STRING
           || text == RURU_STATE_MACHINE_NO_POST_FITTING_TAPPED_STRING;
}

bool is_disabled_mnemonic_table_name(const QString& text)
{
    // An empty text counts as disabled too, which covers the placeholder row, whose second cell is
    // blank.
    return text.isEmpty() || text == RURU_STATE_MACHINE_NOT_TAPPED_STRING
           || text == RURU_STATE_MACHINE_MNEMONICS_UNCHANGED_STRING || text == RURU_STATE_MACHINE_ALREADY_TAPPED_STRING
           || text == RURU_STATE_MACHINE_UNTAPPABLE_STRING;
}
}  // namespace

// What the node list answers to repeated questions, read on first use and valid only while no node
// is added or removed. Each fill makes a new one on its stack, so no answer outlives the pass it
// was read for.
struct RURU_STATE_MACHINE_DLG::DOCUMENT_INDEX {
    // Tells a node list not read yet from one that was read and held no names.
    bool names_read = false;
    QSet<QString> names;
    // The tap mode that groups was built for, or -1 before the first build; asking for another
    // mode rebuilds the map.
    int groups_tap_mode = -1;
    // Maps the member names, in order and without their entity part, to the index of the group's
    // own row.
    QHash<QStringList, int> groups;
};



// Cuts up to the first colon only: "fsm:u1" becomes "u1" and "a:b|c:d" becomes "b|c:d". A name
// without a colon stays as it is.
void ruru_remove_entity_name(QString* name)
{
    if (name == nullptr)
        return;
    const int colon = int(name->indexOf(QLatin1Char(':')));
    if (colon != -1)
        *name = name->mid(colon + 1);
}

void ruru_remove_entity_name(QStringList* names)
{
    if (names == nullptr)
        return;
    for (QString& name : *names)
        ruru_remove_entity_name(&name);
}

RURU_STATE_MACHINE_DLG::RURU_STATE_MACHINE_DLG(RURU_FRAME_WND* frame, bool recreate, QWidget* parent)
    : AFCQ_DIALOG(parent), m_frame_wnd(frame), m_recreate(recreate)
{
    // Runs last, because it fills the table at once and so already reads m_frame_wnd and
    // m_recreate.
    on_init_dlg();
}

RURU_STATE_MACHINE_DLG::~RURU_STATE_MACHINE_DLG()
{
    // The keypoint reader (and so the keypoint databases) lives exactly as long as the dialog.
    mem_delete_wrapper(m_kpt_manager);
    m_kpt_manager = nullptr;
}

void RURU_STATE_MACHINE_DLG::on_init_dlg()
{
    setWindowTitle(m_recreate ? QStringLiteral("Recreate State Machine Mnemonics")
                              : QStringLiteral("Add State Machine Nodes"));

    m_netlist_label = new QLabel(tr("Netlist: "), this);
    m_netlist_combo = new QComboBox(this);
    // The order of insertion fixes the indices that the rest of the dialog compares with
    // PRE_SYNTHESIS, so the two entries must not be swapped.
    m_netlist_combo->addItem(QStringLiteral("Pre-synthesis"));
    m_netlist_combo->addItem(QStringLiteral("Post-fitting"));
    m_overwrite_check_box = new QCheckBox(tr("Overwrite existing mnemonic table"), this);
    m_found_label = new QLabel(tr("State machine nodes found:"), this);
    m_table_view = new RURU_STATE_MACHINE_TABLE_VIEW(this);
    m_table_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_netlist_label, 0, 0, 1, 1);
    layout->addWidget(m_netlist_combo, 0, 1, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_overwrite_check_box, 0, 5, 1, 1, Qt::AlignRight);
    layout->addWidget(m_found_label, 3, 0, 1, 6, Qt::AlignBottom);
    layout->addWidget(m_table_view, 4, 0, 6, 6);
    layout->addWidget(m_button_box, 10, 5, 1, 1);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_STATE_MACHINE_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &RURU_STATE_MACHINE_DLG::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    // Connected after the entries are added: the first addItem moves the current index from -1 to
    // 0 and would otherwise start a fill before the dialog is complete.
    connect(m_netlist_combo, &QComboBox::currentIndexChanged, this,
            &RURU_STATE_MACHINE_DLG::on_state_machine_filter_combo_changed);
    connect(m_table_view, &QAbstractItemView::doubleClicked, this,
            &RURU_STATE_MACHINE_DLG::on_double_click_state_machine_node_list);
    connect(m_overwrite_check_box, &QCheckBox::stateChanged, this,
            &RURU_STATE_MACHINE_DLG::on_state_machine_overwrite_table_check_box);

    set_ok_enabled(false);
    m_netlist_combo->setCurrentIndex(PRE_SYNTHESIS);
    // Index 0 is already current, so setCurrentIndex emits no change and the first fill has to be
    // called directly.
    on_state_machine_filter_combo_changed(PRE_SYNTHESIS);

    if (m_recreate)
        m_overwrite_check_box->setChecked(true);
    else
        m_overwrite_check_box->hide();
}

// Null when the dialog has no frame, so callers have to test the result.
RURU_TX_MANAGER* RURU_STATE_MACHINE_DLG::tx_manager() const
{
    return m_frame_wnd != nullptr ? m_frame_wnd->get_tx_manager() : nullptr;
}

bool RURU_STATE_MACHINE_DLG::is_post_fitting() const
{
    return m_netlist_combo != nullptr && m_netlist_combo->currentIndex() != PRE_SYNTHESIS;
}

void RURU_STATE_MACHINE_DLG::set_ok_enabled(bool enabled)
{
    if (m_button_box != nullptr)
        m_button_box->button(QDialogButtonBox::Ok)->setEnabled(enabled);
}

void RURU_STATE_MACHINE_DLG::on_state_machine_filter_combo_changed(int index)
{
    // An index of -1 means that the combo box has no current entry, so there is no netlist to
    // list.
    if (index == -1)
        return;
    QStandardItemModel* model = m_table_view->get_model();
    m_table_view->reset_model();
    m_table_view->setColumnWidth(0, 300);
    m_table_view->setColumnWidth(1, 300);
    // A choice made in the former rows does not carry over, so OK goes off before the new rows
    // come in.
    set_ok_enabled(false);

    {
        RURU_DATABASE_MANAGER database(this);
        QStringList* cache = index == PRE_SYNTHESIS ? &m_pre_synthesis_state_machines : &m_post_fitting_state_machines;
        // Each netlist keeps its own list, so switching back does not read the database again. An
        // empty list cannot be told from one not read yet, so a netlist without machines is asked
        // again on each fill.
        if (cache->isEmpty())
            database.get_state_machine_list(cache);
        update_state_machine_node_list(*cache);
    }

    if (model->rowCount() > 0) {
        m_overwrite_check_box->setEnabled(true);
        return;
    }
    // With no machine listed, the overwrite box has nothing to act on, and a single grey row says
    // why the table is empty. That row cannot be selected, so its text does not reach accept as a
    // machine name.
    m_overwrite_check_box->setEnabled(false);
    const bool pre_synthesis = index == PRE_SYNTHESIS;
    const QString& text = m_recreate ? (pre_synthesis ? RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_TAPPED_STRING
                                                      : RURU_STATE_MACHINE_NO_POST_FITTING_TAPPED_STRING)
                                     : (pre_synthesis ? RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_FOUND_STRING
                                                      : RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING);
    auto* name = new QStandardItem(text);
    auto* status = new QStandardItem(QString());
    for (QStandardItem* item : {name, status}) {
        set_not_selectable(item);
        set_grey(item);
    }
    model->setItem(0, 0, name);
    model->setItem(0, 1, status);
    m_table_view->resizeRowToContents(0);
}

void RURU_STATE_MACHINE_DLG::on_state_machine_overwrite_table_check_box(int)
{
    // The box decides which table names are shown, and these are worked out only during a fill.
    // The machine list itself comes from the cache unless it is empty.
    on_state_machine_filter_combo_changed(m_netlist_combo->currentIndex());
}

void RURU_STATE_MACHINE_DLG::update_state_machine_node_list(const QStringList& state_machines)
{
    QStandardItemModel* model = m_table_view->get_model();
    RURU_TX_MANAGER* manager = tx_manager();
    const bool post_fitting = is_post_fitting();
    // When adding from the post-fitting netlist, each status costs a node list and a hierarchy
    // check, so the statuses are worked out once and then reused by row number. This holds only
    // while m_post_fitting_state_machines keeps its order and length.
    const bool use_cached_status = !m_recreate && post_fitting && m_post_fitting_status_cached;
    const bool fill_status = !m_recreate && post_fitting && !m_post_fitting_status_cached;
    if (fill_status)
        m_post_fitting_status_texts.clear();

    // Table names given out so far in this fill, and the last suffix used for each base name.
    // find_table and get_unique_mnemonic_table_name read them through the member pointers, so they
    // need not search the growing model for every candidate.
    QSet<QString> names;
    QHash<QString, int> suffixes;
    m_filling_names = &names;
    m_filling_suffixes = &suffixes;
    DOCUMENT_INDEX document_index;
    m_document_index = &document_index;
    for (int i = 0; i < state_machines.size(); ++i) {
        const QString& name = state_machines[i];
        // A row is made whole before it goes into the model: each change to a cell in the
        // model is a change the view has to follow.
        auto* name_item = new QStandardItem(name);
        auto* table_item = new QStandardItem(QString());

        // An empty status means that the row can be chosen and gets a table name. Any text takes
        // the place of that name and makes the row grey and unselectable.
        QString status;
        int idx = -1;
        if (m_recreate) {
            idx = find_state_machine_in_document(name);
            if (idx == -1)
                status = RURU_STATE_MACHINE_NOT_TAPPED_STRING;
            else if (is_mnemonic_table_already_in_document(idx, name))
                status = RURU_STATE_MACHINE_MNEMONICS_UNCHANGED_STRING;
        } else if (use_cached_status) {
            // The cache holds the word Valid where the status was empty, so that word is turned
            // back into an empty status here.
            const QString cached = m_post_fitting_status_texts.value(i);
            if (cached != QLatin1String("Valid"))
                status = cached;
        } else {
            QStringList nodes;
            {
                RURU_DATABASE_MANAGER database(this);
                database.get_node_list(name, &nodes);
            }
            // The hierarchy check must come first: it gets the node names with their entity part,
            // and is_state_machine_in_document then strips that part from the same list in place.
            if (!is_state_machine_in_hdb(name, &nodes))
                status = RURU_STATE_MACHINE_UNTAPPABLE_STRING;
            else if (is_state_machine_in_document(name, &nodes))
                status = RURU_STATE_MACHINE_ALREADY_TAPPED_STRING;
            if (fill_status)
                m_post_fitting_status_texts.append(status.isEmpty() ? QStringLiteral("Valid") : status);
        }

        if (!status.isEmpty()) {
            table_item->setText(status);
            for (QStandardItem* item : {name_item, table_item}) {
                set_not_selectable(item);
                set_grey(item);
            }
        } else {
            QString table_name;
            // With overwrite ticked, the group's present table name is kept. If the box is clear
            // or the group has no table, a new unique name is made instead. When recreating, idx
            // is a real group here, since a machine without one already got a status above.
            if (!(m_recreate && m_overwrite_check_box->isChecked() && manager != nullptr
                  && manager->get_node_mnemonics_table_name(idx, &table_name)))
                get_unique_mnemonic_table_name(name, &table_name);
            table_item->setText(table_name);
            // Kept names are recorded as well as new ones, so no later row in this fill is given
            // one of them as its unique name.
            names.insert(table_name);
            if (is_disabled_state_machine_name(name) || is_disabled_mnemonic_table_name(table_name)) {
                set_grey(name_item);
                set_grey(table_item);
            } else {
                name_item->setForeground(QBrush(post_fitting ? QColor(0, 0, 255) : QColor(0, 0, 0)));
            }
        }
        if (i < model->rowCount()) {
            model->setItem(i, 0, name_item);
            model->setItem(i, 1, table_item);
        } else {
            model->appendRow(QList<QStandardItem*>{name_item, table_item});
        }
    }
    // Every row fits its contents. One pass: a row resized on its own moves all rows below
    // it, which the next row's measure would then place again.
    if (!state_machines.isEmpty())
        m_table_view->resizeRowsToContents();
    // These pointers refer to locals of this function; left set, a later lookup would read
    // destroyed objects.
    m_filling_names = nullptr;
    m_filling_suffixes = nullptr;
    m_document_index = nullptr;
    // Marked only after a full pass. An empty list does not count, because it is read again next
    // time and may then have rows for which no status was stored.
    if (fill_status && !state_machines.isEmpty())
        m_post_fitting_status_cached = true;
}

bool RURU_STATE_MACHINE_DLG::is_state_machine_in_hdb(const QString&, QStringList* nodes)
{
    // The check applies to the post-fitting netlist only; a pre-synthesis machine passes without
    // its nodes being looked at.
    if (!is_post_fitting())
        return true;
    // A machine for which no nodes are known cannot be tapped, so it counts as missing.
    if (nodes == nullptr || nodes->isEmpty())
        return false;
    // The post-fitting hierarchy loses registers the fitter pushed back into other logic.
    RURU_HDB_MANAGER hierarchy(1);
    return hierarchy.verify_node_list(*nodes);
}

// Needs m_document_index to be set, and the returned reference is valid only as long as that
// index. Group rows are skipped, so the set holds only the names of rows that are not groups, in
// the same stripped form as the names looked up in it.
const QSet<QString>& RURU_STATE_MACHINE_DLG::document_node_names(RURU_TX_MANAGER* manager)
{
    DOCUMENT_INDEX& index = *m_document_index;
    if (!index.names_read) {
        const int count = manager->get_node_count(-1);
        for (int i = 0; i < count; ++i) {
            if (manager->is_parent_item(i, -1))
                continue;
            QString node_name;
            manager->get_node(i, nullptr, &node_name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
            ruru_remove_entity_name(&node_name);
            index.names.insert(node_name);
        }
        index.names_read = true;
    }
    return index.names;
}

bool RURU_STATE_MACHINE_DLG::is_state_machine_in_document(const QString&, QStringList* nodes)
{
    RURU_TX_MANAGER* manager = tx_manager();
    if (manager == nullptr || nodes == nullptr)
        return false;
    // The caller's list is changed here. Both sides lose their entity part, so a register is
    // matched by the rest of its name; one match is enough to count the whole machine as tapped.
    ruru_remove_entity_name(nodes);
    if (m_document_index != nullptr) {
        const QSet<QString>& names = document_node_names(manager);
        for (const QString& node : *nodes) {
            if (names.contains(node))
                return true;
        }
        return false;
    }
    const int count = manager->get_node_count(-1);
    for (int i = 0; i < count; ++i) {
        if (manager->is_parent_item(i, -1))
            continue;
        QString node_name;
        manager->get_node(i, nullptr, &node_name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        ruru_remove_entity_name(&node_name);
        if (nodes->contains(node_name))
            return true;
    }
    return false;
}

const QHash<QStringList, int>& RURU_STATE_MACHINE_DLG::document_groups(RURU_TX_MANAGER* manager, int tap_mode)
{
    DOCUMENT_INDEX& index = *m_document_index;
    if (index.groups_tap_mode != tap_mode) {
        // Members follow their group and are never groups themselves, so the scan below meets
        // every group row; the first group with these members on this netlist is the answer.
        index.groups.clear();
        const int count = manager->get_node_count(-1);
        for (int i = 0; i < count; ++i) {
            if (!manager->is_parent_item(i, -1))
                continue;
            const int n = manager->get_child_item_count(i, -1);
            QStringList members;
            bool same_tap_mode = true;
            // Members sit directly below their group: a group at row 4 with 3 members has them at
            // rows 5, 6 and 7.
            for (int k = 1; k <= n && same_tap_mode; ++k) {
                RURU_NODE node(manager, i + k, -1);
                QString node_name = QString::fromLocal8Bit(node.get_name());
                ruru_remove_entity_name(&node_name);
                same_tap_mode = node.get_tap_mode() == tap_mode;
                members.append(node_name);
            }
            // The loop may stop early and leave members incomplete, but same_tap_mode is then
            // false and the partial list is not stored.
            if (same_tap_mode && !index.groups.contains(members))
                index.groups.insert(members, i);
        }
        index.groups_tap_mode = tap_mode;
    }
    return index.groups;
}

// Gives the row of the first group whose members are exactly the machine's nodes, in the same
// order and all on the chosen netlist, or -1 if there is none. A group with one register more or
// less does not match.
int RURU_STATE_MACHINE_DLG::find_state_machine_in_document(const QString& name)
{
    RURU_TX_MANAGER* manager = tx_manager();
    if (manager == nullptr)
        return -1;
    const SDR_DATA_WIRE_TAP_MODE tap_mode = tap_mode_of(m_netlist_combo->currentIndex());
    QStringList nodes;
    {
        RURU_DATABASE_MANAGER database(this);
        database.get_node_list(name, &nodes);
    }
    ruru_remove_entity_name(&nodes);
    if (m_document_index != nullptr)
        return document_groups(manager, int(tap_mode)).value(nodes, -1);
    const int n = int(nodes.size());
    int i = 0;
    while (i < manager->get_node_count(-1)) {
        if (!manager->is_parent_item(i, -1) || manager->get_child_item_count(i, -1) != n) {
            ++i;
            continue;
        }
        bool equal = true;
        for (int k = 1; k <= n && equal; ++k) {
            RURU_NODE node(manager, i + k, -1);
            QString node_name = QString::fromLocal8Bit(node.get_name());
            ruru_remove_entity_name(&node_name);
            equal = node.get_tap_mode() == tap_mode && node_name == nodes[k - 1];
        }
        if (equal)
            return i;
        // Jumps over the group and its members: after a mismatch at row 4 with 3 members, the
        // search goes on at row 8.
        i += n + 1;
    }
    return -1;
}

// True only when the group's table holds the same states with the same patterns as the database. A
// missing table or a failed lookup gives false, which leaves the machine open to be chosen.
bool RURU_STATE_MACHINE_DLG::is_mnemonic_table_already_in_document(int node_index, const QString& name)
{
    if (node_index == -1) {
        RURU_REPORT("node_index != -1", SOURCE);
        return false;
    }
    RURU_TX_MANAGER* manager = tx_manager();
    QString table_name;
    if (manager == nullptr || !manager->get_node_mnemonics_table_name(node_index, &table_name))
        return false;
    SDR_DATA_MNEMONICS* sdr_data_mnemonics = get_sdr_data_mnemonics();
    if (sdr_data_mnemonics == nullptr) {
        RURU_REPORT("sdr_data_mnemonics != NULL", SOURCE);
        return false;
    }
    SDR_DATA_MNEMONICS_TABLE* table = sdr_data_mnemonics->find_table(table_name.toLocal8Bit().constData());
    if (table == nullptr)
        return false;
    QStringList state_names;
    QStringList pattern_list;
    {
        RURU_DATABASE_MANAGER database(this);
        database.get_mnemonic_list(name, &state_names, &pattern_list);
    }
    const int node_count = int(state_names.size());
    if (node_count != pattern_list.size()) {
        RURU_REPORT("node_count == pattern_list.size()", SOURCE);
        return false;
    }
    // The loop below looks up only the expected states, so without this test a table with further
    // entries would pass as unchanged.
    if (table->get_num_entries() != node_count)
        return false;
    for (int i = 0; i < node_count; ++i) {
        const char* value = table->get_value(state_names[i].toLocal8Bit().constData());
        if (value == nullptr || QString::fromLocal8Bit(value) != pattern_list[i])
            return false;
    }
    return true;
}

bool RURU_STATE_MACHINE_DLG::is_state_machine_name_disabled(int row)
{
    return is_disabled_state_machine_name(m_table_view->get_model()->index(row, 0).data().toString());
}

bool RURU_STATE_MACHINE_DLG::is_mnemonic_table_name_disabled(int row)
{
    // A row outside the model reads as an empty text, which counts as disabled here but not in
    // is_state_machine_name_disabled.
    return is_disabled_mnemonic_table_name(m_table_view->get_model()->index(row, 1).data().toString());
}

bool RURU_STATE_MACHINE_DLG::find_table(const QString& table_name)
{
    // During a fill the set answers in place of the model. Outside a fill the second column is
    // scanned, where status texts stand beside table names and are compared like them.
    if (m_filling_names != nullptr)
        return !table_name.isEmpty() && m_filling_names->contains(table_name);
    QStandardItemModel* model = m_table_view->get_model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, 1).data().toString();
        if (!text.isEmpty() && text == table_name)
            return true;
    }
    return false;
}

void RURU_STATE_MACHINE_DLG::get_unique_mnemonic_table_name(const QString& name, QString* table_name)
{
    if (table_name == nullptr)
        return;
    // Only the part after the last bar is used: "top|u1|state" gives "state_table", then
    // "state_table (1)", "state_table (2)" and so on, until a name is free both in the setup and
    // in the list. A name without a bar is used whole.
    const QString base = name.mid(name.lastIndexOf(QLatin1Char('|')) + 1);
    SDR_DATA_MNEMONICS* sdr_data_mnemonics = get_sdr_data_mnemonics();
    if (sdr_data_mnemonics == nullptr)
        RURU_REPORT("sdr_data_mnemonics != NULL", SOURCE);
    // While rows are filled, names are only ever added: the suffixes tried before stay taken.
    int n = m_filling_suffixes != nullptr ? m_filling_suffixes->value(base, 0) : 0;
    QString candidate;
    for (;; ++n) {
        candidate = n == 0 ? base + QStringLiteral("_table") : base + QStringLiteral("_table (%1)").arg(n);
        // Without a mnemonics object only the list can be checked, and a name is still produced.
        const bool in_setup = sdr_data_mnemonics != nullptr
                              && sdr_data_mnemonics->find_table(candidate.toLocal8Bit().constData()) != nullptr;
        if (!in_setup && !find_table(candidate))
            break;
    }
    if (m_filling_suffixes != nullptr)
        m_filling_suffixes->insert(base, n);
    *table_name = candidate;
}

// Goes from the manager through its session and data session to the mnemonics. A missing link is
// reported and gives null, which callers must expect.
SDR_DATA_MNEMONICS* RURU_STATE_MACHINE_DLG::get_sdr_data_mnemonics()
{
    RURU_TX_MANAGER* manager = tx_manager();
    SDR_TX_SESSION* sdr_tx_session = manager != nullptr ? manager->get_tx_session() : nullptr;
    if (sdr_tx_session == nullptr) {
        RURU_REPORT("sdr_tx_session != NULL", SOURCE);
        return nullptr;
    }
    SDR_DATA_SESSION* sdr_data_session = sdr_tx_session->get_data_session();
    if (sdr_data_session == nullptr) {
        RURU_REPORT("sdr_data_session != NULL", SOURCE);
        return nullptr;
    }
    SDR_DATA_MNEMONICS* return_value = sdr_data_session->get_mnemonics();
    if (return_value == nullptr)
        RURU_REPORT("return_value != NULL", SOURCE);
    return return_value;
}

void RURU_STATE_MACHINE_DLG::accept()
{
    RURU_TX_MANAGER* manager = tx_manager();
    // Without a manager nothing is applied and the dialog stays open, as QDialog::accept is not
    // reached.
    if (!RURU_CHECK(manager != NULL, SOURCE))
        return;
    const int selection = m_netlist_combo->currentIndex();
    const SDR_DATA_WIRE_TAP_MODE tap_mode = tap_mode_of(selection);
    RURU_DATABASE_MANAGER database(this);
    // Tables go to groups already in the node list; no node comes or goes meanwhile.
    DOCUMENT_INDEX document_index;
    // Lent only when recreating. Adding calls insert_nodes for each machine, which changes the
    // node list that such an index describes.
    if (m_recreate)
        m_document_index = &document_index;

    QStandardItemModel* model = m_table_view->get_model();
    // The chosen rows, read once: with every row chosen the kept list holds each cell.
    QSet<int> chosen;
    for (const QModelIndex& index : m_table_view->get_selected_indexes()) {
        // The selection can hold both cells of a row; only the one in column 0 counts, so a row is
        // taken once.
        if (index == model->index(index.row(), 0))
            chosen.insert(index.row());
    }

    // Recreated mnemonics only name the values of groups already there.
    manager->begin_action(-1, m_recreate ? RURU_EDIT_RUNTIME : RURU_EDIT_SETUP);
    // Going through the model and not the selection applies the rows in their order on screen,
    // whatever order they were clicked in. From begin_action on, a bad row is skipped with
    // continue and never left with return, so end_action is always reached.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!chosen.contains(row))
            continue;
        const QString state_machine_name = model->index(row, 0).data().toString();
        const QString mnemonic_table_name = model->index(row, 1).data().toString();
        if (state_machine_name.isEmpty()) {
            RURU_REPORT("!state_machine_name.isEmpty()", SOURCE);
            continue;
        }
        if (mnemonic_table_name.isEmpty()) {
            RURU_REPORT("!mnemonic_table_name.isEmpty()", SOURCE);
            continue;
        }
        int idx = -1;
        if (m_recreate) {
            idx = find_state_machine_in_document(state_machine_name);
        } else {
            QStringList nodes;
            // The names go to insert_nodes as the database gives them, entity part included;
            // stripping is only for comparisons.
            database.get_node_list(state_machine_name, &nodes);
            idx = manager->insert_nodes(state_machine_name, nodes, tap_mode, true);
        }
        // A machine whose registers did not go in has no group to give a table to.
        if (idx == -1)
            continue;
        QStringList state_names;
        QStringList patterns;
        database.get_mnemonic_list(state_machine_name, &state_names, &patterns);
        manager->create_mnemonic_table(idx, mnemonic_table_name, state_names, patterns);
    }
    // The index is a local of this function, so the member must let go of it before the return.
    m_document_index = nullptr;
    manager->end_action(RURU_CHECK, -1);
    // Views are told once, after the action is closed, and not for each row.
    manager->update_all_views(nullptr, 0x20000007);
    QDialog::accept();
}

void RURU_STATE_MACHINE_DLG::on_double_click_state_machine_node_list()
{
    QPushButton* ok = m_button_box->button(QDialogButtonBox::Ok);
    // A double click does what OK does, and only while OK is enabled, so it cannot apply rows that
    // the button would refuse.
    if (ok != nullptr && ok->isEnabled())
        accept();
}
