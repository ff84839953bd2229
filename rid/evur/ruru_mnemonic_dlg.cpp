/*
 * Edits the mnemonic tables of a data session through a working copy, a linked list of sets that
 * each hold a linked list of entries. The constructor builds the widgets and fills the copy from
 * the session; the buttons then change only the copy, and the view is rebuilt from it after each
 * change. The combo box names the sets, a name map finds them, and m_current_set is the one that
 * the entry buttons work on. OK deletes the session's tables and creates them again from the copy
 * inside one undo action, while Cancel leaves the session as it was.
 */
#include "ruru_mnemonic_dlg.h"

#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_mnemonic_new_table_dlg.h"
#include "ruru_mnemonic_table_view.h"
#include "ruru_msgs.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char* const SOURCE = "rid/evur/ruru_mnemonic_dlg";

constexpr const char* LEGEND[] = {
    "1 - High",         "0 - Low",           "H - High",         "L - Low",
    "R - Rising Edge",  "F - Falling Edge",  "E - Either Edge",  "X - Don't Care",
};

// The value dialog's mnemonic-entry mode.
constexpr SDR_DATA_GROUP_DISPLAY_TYPE ENTRY_DISPLAY_TYPE = SDR_DATA_GROUP_DISPLAY_TYPE(13);

// Converts to the 8-bit local encoding in which the session's tables take names, patterns and
// symbols; insert_data and import_set convert the other way. The result is a temporary, so a
// constData() pointer taken from it lasts only to the end of the full expression that makes the
// call.
QByteArray local(const QString& text)
{
    return text.toLocal8Bit();
}

}  // namespace

RURU_MNEMONIC_DLG::RURU_MNEMONIC_DLG(QWidget* parent, RURU_FRAME_WND* frame)
    : AFCQ_DIALOG(parent), m_frame_wnd(frame)
{
    // The widgets must exist before the data is loaded: add_set and append_entry write to the
    // combo box and switch the buttons.
    on_init_dlg();
    insert_data();
}

RURU_MNEMONIC_DLG::~RURU_MNEMONIC_DLG()
{
    // The sets and entries are plain allocations without a Qt parent, so they have to be freed
    // here; the widgets go with the dialog.
    cleanup();
}

void RURU_MNEMONIC_DLG::on_init_dlg()
{
    setWindowTitle(QStringLiteral("Mnemonic Table Setup"));
    m_table_label = new QLabel(QStringLiteral("Table:"), this);
    m_table_combo = new QComboBox(this);
    m_entries_label = new QLabel(QStringLiteral("Entries:"), this);
    m_view = new RURU_MNEMONIC_TABLE_VIEW(this);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both columns in view, beside the vertical scroll bar.
    m_view->setMinimumWidth(2 * RURU_MNEMONIC_TABLE_VIEW::COLUMN_WIDTH + 2 * m_view->frameWidth()
                            + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    m_new_button = new QPushButton(QStringLiteral("Add &Table..."), this);
    m_import_button = new QPushButton(QStringLiteral("&Import Table..."), this);
    m_delete_button = new QPushButton(QStringLiteral("De&lete Table"), this);
    m_add_entry_button = new QPushButton(QStringLiteral("Add &Entry..."), this);
    m_delete_entry_button = new QPushButton(QStringLiteral("&Delete Entry"), this);
    m_legend = new QGroupBox(QStringLiteral("Pattern Legend"), this);
    auto* legend_layout = new QVBoxLayout(m_legend);
    for (const char* text : LEGEND)
        legend_layout->addWidget(new QLabel(QString::fromLatin1(text), m_legend));
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);

    auto* entries = new QVBoxLayout();
    entries->setSpacing(0);
    entries->addWidget(m_entries_label);
    entries->addWidget(m_view);
    auto* side = new QVBoxLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{m_new_button, m_import_button, m_delete_button,
                                                      m_add_entry_button, m_delete_entry_button, m_legend})
        side->addWidget(w);
    side->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_table_label, 0, 0, 1, 1);
    grid->addWidget(m_table_combo, 0, 1, 1, 5);
    grid->addLayout(entries, 1, 0, 9, 6);
    grid->addLayout(side, 0, 6, 10, 2);
    grid->addWidget(m_button_box, 10, 2, 1, 6);

    // With no table there is nothing to delete or to add to. add_set enables the table buttons,
    // and the first entry enables the entry deletion.
    m_delete_button->setEnabled(false);
    m_add_entry_button->setEnabled(false);
    m_delete_entry_button->setEnabled(false);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_MNEMONIC_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    connect(m_new_button, &QPushButton::clicked, this, &RURU_MNEMONIC_DLG::on_new);
    connect(m_delete_button, &QPushButton::clicked, this, &RURU_MNEMONIC_DLG::on_delete);
    connect(m_import_button, &QPushButton::clicked, this, &RURU_MNEMONIC_DLG::on_import);
    connect(m_add_entry_button, &QPushButton::clicked, this, &RURU_MNEMONIC_DLG::on_add_entry);
    connect(m_delete_entry_button, &QPushButton::clicked, this, &RURU_MNEMONIC_DLG::on_delete_entry);
    // Qt also emits this when code changes the current item, so the handler runs inside addItem on
    // an empty combo box, inside removeItem of the current item and inside setCurrentIndex. A set
    // must therefore be in the name map before its item is added.
    connect(m_table_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { on_table_selection_changed(m_table_combo->itemText(index)); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, &RURU_MNEMONIC_DLG::on_view_double_click);
}

// Walks from the frame to its manager, transmit session and data session, and gives null as soon
// as one link is null. The dialog still opens then: insert_data loads nothing and accept closes
// without writing.
SDR_DATA_SESSION* RURU_MNEMONIC_DLG::get_data_session() const
{
    RURU_TX_MANAGER* manager = m_frame_wnd != nullptr ? m_frame_wnd->get_tx_manager() : nullptr;
    SDR_TX_SESSION* session = manager != nullptr ? manager->get_tx_session() : nullptr;
    return session != nullptr ? session->get_data_session() : nullptr;
}

SDR_DATA_MNEMONICS* RURU_MNEMONIC_DLG::get_mnemonics() const
{
    SDR_DATA_SESSION* data_session = get_data_session();
    return data_session != nullptr ? data_session->get_mnemonics() : nullptr;
}

void RURU_MNEMONIC_DLG::insert_data()
{
    m_table_combo->clear();
    if (SDR_DATA_MNEMONICS* mnemonics = get_mnemonics()) {
        for (int i = 0; i < mnemonics->get_num_tables(); ++i) {
            SDR_DATA_MNEMONICS_TABLE* table = mnemonics->get_table_at(i);
            if (!RURU_CHECK(table != NULL, SOURCE))
                continue;
            const QString name = QString::fromLocal8Bit(table->get_name());
            // A second table of the same name is skipped with its entries. Without the continue
            // they would be appended to m_current_set, which still points to the set loaded
            // before.
            if (!add_set(&name, table->get_width()))
                continue;
            // The stored order is kept: sorting here would reorder entries of one pattern
            // (and so which symbol a value shows) although nothing was edited.
            for (int j = 0; j < table->get_num_entries(); ++j)
                append_entry(m_current_set, QString::fromLocal8Bit(table->get_value_at(j)),
                             QString::fromLocal8Bit(table->get_symbol_at(j)));
        }
    }
    // Loading leaves m_current_set on the last set added while the combo box shows the first, so
    // the two are brought together here.
    show_first_table();
}

// Makes the combo box, m_current_set, the view and the buttons agree on the first table, or on
// none. setCurrentIndex emits nothing when index 0 is already current, so the lookup and the
// refresh are done explicitly.
void RURU_MNEMONIC_DLG::show_first_table()
{
    m_table_combo->setCurrentIndex(0);
    m_current_set = find_set(m_table_combo->currentText());
    if (m_current_set != nullptr) {
        refresh_list(m_current_set);
        enable_table_buttons(true);
    } else {
        refresh_list(nullptr);
        enable_table_buttons(false);
        m_delete_entry_button->setEnabled(false);
    }
}

void RURU_MNEMONIC_DLG::enable_table_buttons(bool enable)
{
    m_delete_button->setEnabled(enable);
    m_add_entry_button->setEnabled(enable);
}

// The match is exact and case-sensitive. The map only points to the sets; the linked list owns
// them, so the two must change together.
mySET* RURU_MNEMONIC_DLG::find_set(const QString& name) const
{
    return m_set_by_name.value(name, nullptr);
}

// Appends an empty set to the list and makes it current. Returns false for a null name or one
// already in use, changing nothing, which keeps names unique for the map and the combo box.
bool RURU_MNEMONIC_DLG::add_set(const QString* name, int width)
{
    if (name == nullptr || find_set(*name) != nullptr)
        return false;
    auto* set = mem_new_wrapper<mySET>("RURU", SOURCE);
    set->name = *name;
    set->width = width;
    if (m_last_set != nullptr)
        m_last_set->next = set;
    else
        m_first_set = set;
    m_last_set = set;
    m_set_by_name.insert(set->name, set);
    m_current_set = set;
    ++m_num_sets;
    // Comes after the map insert and the list links: the first item added becomes current at once,
    // and the selection handler then looks the set up by name. Later items leave the combo box
    // selection where it was, although m_current_set has moved to the new set.
    m_table_combo->addItem(*name);
    m_modified = true;
    enable_table_buttons(true);
    return true;
}

// Inserts by pattern, comparing strings by character code. With 0001 and 0011 present, 0010 stops
// at 0011 and is linked between them. An equal pattern is not refused: the new entry goes ahead of
// the old one. The width must be that of the set, otherwise nothing is added.
bool RURU_MNEMONIC_DLG::add_entry(mySET* set, const QString* pattern, const QString* symbol, int width)
{
    if (set == nullptr || pattern == nullptr || symbol == nullptr || width != set->width)
        return false;
    auto* entry = mem_new_wrapper<myENTRY>("RURU", SOURCE);
    entry->pattern = *pattern;
    entry->symbol = *symbol;
    entry->width = set->width;
    // Before the first entry whose pattern is not less than the new one.
    myENTRY* before = nullptr;
    myENTRY* at = set->first_entry;
    while (at != nullptr && at->pattern < entry->pattern) {
        before = at;
        at = at->next;
    }
    entry->next = at;
    if (before != nullptr)
        before->next = entry;
    else
        set->first_entry = entry;
    // Reaching the end of the list means the new entry is the tail, which append_entry relies on
    // to link the next one.
    if (at == nullptr)
        set->last_entry = entry;
    ++set->num_entries;
    m_modified = true;
    m_delete_entry_button->setEnabled(true);
    return true;
}

// Adds at the tail without comparing patterns, for entries loaded or imported from a table whose
// order must survive.
void RURU_MNEMONIC_DLG::append_entry(mySET* set, const QString& pattern, const QString& symbol)
{
    if (set == nullptr)
        return;
    auto* entry = mem_new_wrapper<myENTRY>("RURU", SOURCE);
    entry->pattern = pattern;
    entry->symbol = symbol;
    entry->width = set->width;
    if (set->last_entry != nullptr)
        set->last_entry->next = entry;
    else
        set->first_entry = entry;
    set->last_entry = entry;
    ++set->num_entries;
    m_modified = true;
    m_delete_entry_button->setEnabled(true);
}

// Frees the entries and the set but does not touch the list, the map or the count; the caller has
// to unlink the set first or drop the whole list, as cleanup does.
void RURU_MNEMONIC_DLG::free_set(mySET* set)
{
    for (myENTRY* entry = set->first_entry; entry != nullptr;) {
        // The link is read before the entry that holds it is freed.
        myENTRY* next = entry->next;
        mem_delete_wrapper(entry);
        entry = next;
    }
    mem_delete_wrapper(set);
}

// Unlinks and frees the set of that name; the combo box item is the caller's to remove. A null
// name matches no set, so the loop runs to the end and the result is false.
bool RURU_MNEMONIC_DLG::delete_set(const QString* name)
{
    if (m_num_sets == 0 || m_first_set == nullptr) {
        enable_table_buttons(false);
        m_delete_entry_button->setEnabled(false);
        return false;
    }
    mySET* before = nullptr;
    mySET* set = m_first_set;
    while (set != nullptr && (name == nullptr || set->name != *name)) {
        before = set;
        set = set->next;
    }
    if (set == nullptr)
        return false;
    if (before != nullptr)
        before->next = set->next;
    else
        m_first_set = set->next;
    // When the only set goes, before is null and so both ends of the list become null, which
    // add_set needs to start a new list.
    if (m_last_set == set)
        m_last_set = before;
    // The key is read from the set itself, so this has to come before free_set.
    m_set_by_name.remove(set->name);
    free_set(set);
    --m_num_sets;
    // This is only a valid fallback, not necessarily the table on display; callers select the set
    // they want afterwards.
    m_current_set = m_first_set;
    m_modified = true;
    if (m_first_set == nullptr) {
        enable_table_buttons(false);
        m_delete_entry_button->setEnabled(false);
    }
    return true;
}

// The index is the entry's position in the list, which equals its row in the view. Returns false
// when it is out of range.
bool RURU_MNEMONIC_DLG::delete_entry(mySET* this_set, int index)
{
    if (!RURU_CHECK(this_set != NULL, SOURCE))
        return false;
    if (index < 0 || index >= this_set->num_entries)
        return false;
    myENTRY* before = nullptr;
    myENTRY* entry = this_set->first_entry;
    for (int i = 0; i < index && entry != nullptr; ++i) {
        before = entry;
        entry = entry->next;
    }
    if (entry == nullptr)
        return false;
    if (before != nullptr)
        before->next = entry->next;
    else
        this_set->first_entry = entry->next;
    if (this_set->last_entry == entry)
        this_set->last_entry = before;
    mem_delete_wrapper(entry);
    --this_set->num_entries;
    m_modified = true;
    if (this_set->num_entries == 0)
        m_delete_entry_button->setEnabled(false);
    return true;
}

void RURU_MNEMONIC_DLG::cleanup()
{
    for (mySET* set = m_first_set; set != nullptr;) {
        mySET* next = set->next;
        free_set(set);
        set = next;
    }
    m_current_set = nullptr;
    m_first_set = nullptr;
    m_last_set = nullptr;
    m_set_by_name.clear();
    m_num_sets = 0;
}

// Rebuilds the view from the list, one row per entry in list order, so that a row number can serve
// as an entry index. A null set leaves the view without rows.
void RURU_MNEMONIC_DLG::refresh_list(const mySET* set)
{
    m_view->reset_model();
    QStandardItemModel* model = m_view->get_model();
    if (set != nullptr) {
        int row = 0;
        for (const myENTRY* entry = set->first_entry; entry != nullptr; entry = entry->next, ++row) {
            model->setItem(row, 0, new QStandardItem(entry->pattern));
            model->setItem(row, 1, new QStandardItem(entry->symbol));
            m_view->resizeRowToContents(row);
        }
        // One extra row follows the entries as the place for a new one. With three entries it is
        // row 3, which delete_entry refuses because the index is not below the entry count.
        model->setItem(row, 0, new QStandardItem(RURU_MNEMONIC_TABLE_VIEW::NEW_ROW_TEXT));
        model->setItem(row, 1, new QStandardItem(RURU_MNEMONIC_TABLE_VIEW::NEW_ROW_TEXT));
        m_view->resizeRowToContents(row);
    }
    // Goes by the entry count and not the row count, since the extra row is there even for an
    // empty table.
    m_delete_entry_button->setEnabled(set != nullptr && set->num_entries > 0);
}

// Copies a table into the working copy, replacing a set of the same name. The old set and its
// combo box item must go first, because add_set refuses a name in use. The replacement is appended
// at the end, so it does not keep the old position.
void RURU_MNEMONIC_DLG::import_set(SDR_DATA_MNEMONICS_TABLE* source)
{
    if (source == nullptr)
        return;
    const QString name = QString::fromLocal8Bit(source->get_name());
    if (find_set(name) != nullptr) {
        const int item = m_table_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0)
            m_table_combo->removeItem(item);
        delete_set(&name);
    }
    if (!add_set(&name, source->get_width()))
        return;
    for (int j = 0; j < source->get_num_entries(); ++j)
        append_entry(m_current_set, QString::fromLocal8Bit(source->get_value_at(j)),
                     QString::fromLocal8Bit(source->get_symbol_at(j)));
}

// Joins name and width into the table's full name, keeping only the leading digits of the width:
// BUS with 8 gives "BUS : width = 8", and a width of 12ab counts as 12.
QString RURU_MNEMONIC_DLG::get_new_table_name(const QString& name, const QString& width)
{
    int digits = 0;
    while (digits < width.size() && width.at(digits) >= QLatin1Char('0') && width.at(digits) <= QLatin1Char('9'))
        ++digits;
    return name + QStringLiteral(" : width = ") + width.left(digits);
}

void RURU_MNEMONIC_DLG::on_new()
{
    RURU_MNEMONIC_NEW_TABLE_DLG dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.get_name_edit()->text().isEmpty())
        return;
    const QString name = get_new_table_name(dialog.get_name_edit()->text(), dialog.get_width_edit()->text());
    // The last section is taken, so a typed name that itself contains the separator does not
    // disturb the width: "BUS : width = 8" yields 8. No digits, or a number too large for an int,
    // gives 0.
    const QString width_text = name.section(QStringLiteral(" : width = "), -1);
    const int width = width_text.isEmpty() ? 0 : width_text.toInt(nullptr, 10);
    // A name in use adds nothing: the table of that name is shown instead.
    add_set(&name, width);
    const int item = m_table_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        m_table_combo->setCurrentIndex(item);
    // Done explicitly because setCurrentIndex emits nothing if the table was already the one
    // shown.
    m_current_set = find_set(name);
    refresh_list(m_current_set);
}

void RURU_MNEMONIC_DLG::on_delete()
{
    if (m_num_sets == 0) {
        ruru_show_msg(MSG_RURU::O::NOTHING_TO_DELETE());
        return;
    }
    const int item = m_table_combo->currentIndex();
    if (item < 0)
        return;
    // Copied before removeItem, after which the index stands for another table or none.
    const QString text = m_table_combo->itemText(item);
    m_table_combo->removeItem(item);
    delete_set(&text);
    // delete_set has made the first set current, but the combo box may show another. With A, B and
    // C, deleting B leaves m_current_set on A while the combo box shows C, so the shown name
    // decides.
    m_current_set = find_set(m_table_combo->currentText());
    refresh_list(m_current_set);
}

void RURU_MNEMONIC_DLG::on_add_entry()
{
    if (m_num_sets == 0 || m_current_set == nullptr)
        return;
    const int width = m_current_set->width;
    RURU_TRIGGER_VALUE_DLG dialog(QString(), width, this, ENTRY_DISPLAY_TYPE);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString pattern = dialog.get_value_edit()->text();
    const QString symbol = dialog.get_mnemonic_edit()->text();
    add_entry(m_current_set, &pattern, &symbol, width);
    refresh_list(m_current_set);
}

void RURU_MNEMONIC_DLG::on_delete_entry()
{
    const QModelIndex index = m_view->currentIndex();
    // No cell is current in an empty view, and then there is nothing to delete.
    if (!index.isValid() || index.row() < 0)
        return;
    if (m_current_set != nullptr)
        delete_entry(m_current_set, index.row());
    refresh_list(m_current_set);
}

void RURU_MNEMONIC_DLG::on_table_selection_changed(const QString& text)
{
    m_current_set = find_set(text);
    refresh_list(m_current_set);
}

void RURU_MNEMONIC_DLG::on_view_double_click()
{
    on_add_entry();
}

void RURU_MNEMONIC_DLG::on_import()
{
    AFCQ_FILE_DLG file_dialog(this);
    file_dialog.setNameFilters({QStringLiteral("Lumiscope File (*.lmx)")});
    file_dialog.setFileMode(QFileDialog::ExistingFile);
    file_dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (file_dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = file_dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return;
    // The whole path: the file may lie outside the working folder, and a file of the same
    // name there is another setup.
    const QString file = files.first();
    // Covers only the construction of the import dialog; it is ended before exec so that the user
    // does not work under a wait cursor.
    AFCQ_WAIT_CURSOR wait_cursor;
    RURU_MNEMONIC_IMPORT_DLG dialog(this, get_data_session(), file, this);
    wait_cursor.end();
    // Tables may have been added or replaced, so the selection, view and buttons are set afresh.
    if (dialog.exec() == QDialog::Accepted)
        show_first_table();
}

// Closes the dialog, then replaces the session's tables with the working copy. Once begin_action
// has been called, each way out has to pass through end_action so that the undo step is closed.
void RURU_MNEMONIC_DLG::accept()
{
    // A cell still being edited belongs to what OK writes.
    if (m_view != nullptr)
        m_view->commit_open_editor();
    QDialog::accept();
    SDR_DATA_MNEMONICS* mnemonics = get_mnemonics();
    if (mnemonics == nullptr || !m_modified)
        return;
    // The tables' edit is an undo step of the current instance, so that Undo right after it
    // takes the edit back instead of reaching past it to an earlier step.
    RURU_TX_MANAGER* step_manager = m_frame_wnd != nullptr ? m_frame_wnd->get_tx_manager() : nullptr;
    if (step_manager != nullptr)
        step_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    // Index 0 is deleted each time because the remaining tables move down. The break ends the loop
    // when a deletion is refused, as the count would otherwise never reach zero.
    while (mnemonics->get_num_tables() >= 1)
        if (!mnemonics->delete_table(mnemonics->get_table_at(0)))
            break;
    for (const mySET* set = m_first_set; set != nullptr; set = set->next) {
        SDR_DATA_MNEMONICS_TABLE* table = mnemonics->create_table(local(set->name).constData(), set->width);
        if (!RURU_CHECK(table != NULL, SOURCE))
            continue;
        // The session's table takes the symbol first and the pattern second, the reverse of this
        // dialog's own add_entry. A refused entry is reported and the rest are still written.
        for (const myENTRY* entry = set->first_entry; entry != nullptr; entry = entry->next)
            if (!table->add_entry(local(entry->symbol).constData(), local(entry->pattern).constData()))
                RURU_REPORT("table->add_entry(qPrintable(entry->symbol), qPrintable(entry->pattern))", SOURCE);
    }
    RURU_TX_MANAGER* manager = step_manager;
    SDR_TX_SESSION* session = manager != nullptr ? manager->get_tx_session() : nullptr;
    if (session == nullptr) {
        if (manager != nullptr)
            manager->end_action(RURU_NO_CHECK, -1);
        return;
    }
    // A bus whose table went shows and saves hexadecimal.
    const bool released = manager->release_missing_mnemonic_tables();
    // The release above belongs to the same undo step as the tables, so the action ends only after
    // it. The modified flag is then taken from the session and passed on to the manager.
    manager->end_action(RURU_NO_CHECK, -1);
    session->set_undoable_modified_flag();
    manager->set_modified_flag(session->is_modified());
    if (released)
        manager->update_all_views(nullptr, 0x20000001);
}
