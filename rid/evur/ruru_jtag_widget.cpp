/*
 * Extends a JTAG chain pane with a table of the programming files embedded in the setup and the
 * commands to attach, rename, extract, delete and program them. Settings and files live in the
 * transaction manager and its session; the widgets are refilled from there through on_update(),
 * whose hint bits choose what is refreshed. Table row j stands for embedded file j, so the
 * commands use row numbers directly as file indexes. Programming an embedded file extracts it into
 * a temporary folder, which stays until the base's view flags report the end, the start fails to
 * be reported, or the pane is destroyed.
 */
#include "ruru_jtag_widget.h"

#include "afcq_action.h"
#include "afcq_dialog.h"
#include "fio_file.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

// File name of the extracted copy inside the temporary folder that on_sif_manager_program() makes.
// Each run gets its own folder, so the fixed name cannot collide with another copy.
const char* RURU_TMP_SIF_FILE_NAME = ".kelvra_reserved_lmx_temp.sif";

namespace {

const char* const SOURCE = "rid/evur/ruru_jtag_widget";

constexpr int ICON_ATTACH = 82;
constexpr int ACTION_ATTACH = 522;
constexpr int ACTION_DELETE = 523;
constexpr int ACTION_EXTRACT = 524;
constexpr int ACTION_PROGRAM = 525;
constexpr int ACTION_RENAME = 526;
constexpr int ACTION_JTAG_PANE = 593;

// Serves both as the value the manager's compatibility state is compared with and as the cell text
// in the table, so changing the wording also changes the test.
const QString COMPATIBLE = QStringLiteral("compatible");

QStringList sif_name_filters()
{
    return {QStringLiteral("SRAM Image Files (*.sif)"), QStringLiteral("*.sif"),
            QStringLiteral("Flash Image File (*.fif)"), QStringLiteral("*.fif")};
}

// The session hands out names as local 8-bit text; a null pointer becomes a null QString instead
// of being converted.
QString from_host(const char* text)
{
    return text != nullptr ? QString::fromLocal8Bit(text) : QString();
}

void show_extract_error(const QString& file, const std::string& reason)
{
    ruru_show_msg(MSG_RURU::O::ERROR_EXTRACT_EMBEDDED_SIF_FILE(file.toLocal8Bit().constData(), reason.c_str()));
}

}  // namespace

RURU_JTAG_WIDGET::RURU_JTAG_WIDGET(QWidget* parent, RURU_FRAME_WND* frame)
    : DBGQ_JTAG_WIDGET(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    set_client(DBGQ_RURU);
    initialize();
    // Queued: a refresh sent by the manager reaches on_update() from the event loop, after the
    // sender has returned. Code here that needs the table current at once calls on_update()
    // directly.
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_JTAG_WIDGET::on_update,
            Qt::QueuedConnection);

    // The button's text is also the state of the table: ">>" means hidden, "<<" shown, and
    // is_sif_manager_visible() reads it back. The text and the table's visibility must change
    // together.
    m_toggle_button = new QPushButton(QStringLiteral(">>"), this);
    m_toggle_button->setToolTip(QStringLiteral("Toggle the SIF Manager"));
    m_attach_button = new QToolButton(this);
    m_attach_button->setIcon(afcq_get_icon(ICON_ATTACH));
    m_attach_button->setToolTip(QStringLiteral("Attach SIF File"));
    m_attach_button->setEnabled(false);
    // Needs both buttons to exist already, since it places them in the new row.
    rebuild_programming_file_row();

    m_sif_table = new QTreeView(this);
    m_sif_table->setFrameShape(QFrame::NoFrame);
    m_sif_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sif_table->setAllColumnsShowFocus(true);
    m_sif_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sif_table->setRootIsDecorated(false);
    m_sif_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Owned by the table, so it needs no deletion of its own.
    m_sif_model = new QStandardItemModel(0, 1, m_sif_table);
    m_sif_model->setHorizontalHeaderLabels({QStringLiteral("Attached SIF Files")});
    m_sif_table->setModel(m_sif_model);
    connect(m_sif_model, &QStandardItemModel::itemChanged, this,
            &RURU_JTAG_WIDGET::on_sif_manager_item_renamed);
    // The 4-pixel spacer goes; the table takes the room below the controls when it is shown
    // (the expanding spacer has it while the table is hidden).
    QVBoxLayout* layout = get_layout();
    // takeAt() passes ownership of the layout item to the caller, hence the delete.
    if (QLayoutItem* spacer = layout->takeAt(3))
        delete spacer;
    else
        RURU_REPORT("item != NULL", SOURCE);
    layout->addWidget(m_sif_table, 1);
    m_sif_table->hide();

    struct ACTION_SLOT {
        int id;
        void (RURU_JTAG_WIDGET::*slot)();
    };
    // The order here is the order of the context menu, which is built from the table's action
    // list. An entry with a null slot stands for a separator.
    const ACTION_SLOT actions[] = {
        {ACTION_DELETE, &RURU_JTAG_WIDGET::on_sif_manager_delete},
        {0, nullptr},
        {ACTION_ATTACH, &RURU_JTAG_WIDGET::on_sif_manager_attach},
        {ACTION_RENAME, &RURU_JTAG_WIDGET::on_sif_manager_rename},
        {ACTION_EXTRACT, &RURU_JTAG_WIDGET::on_sif_manager_extract},
        {ACTION_PROGRAM, &RURU_JTAG_WIDGET::on_sif_manager_program},
    };
    for (const ACTION_SLOT& a : actions) {
        if (a.slot == nullptr) {
            QAction* separator = ruru_get_separator_action();
            // Gives the separator to the table, which then deletes it.
            separator->setParent(m_sif_table);
            m_sif_table->addAction(separator);
            continue;
        }
        // These actions come from the manager and are only listed by the table;
        // on_sif_manager_context_menu() sets their enabled state before each popup.
        QAction* action = m_tx_manager->get_action(a.id);
        m_sif_table->addAction(action);
        connect(action, &QAction::triggered, this, a.slot);
    }
    connect(m_sif_table, &QWidget::customContextMenuRequested, this,
            &RURU_JTAG_WIDGET::on_sif_manager_context_menu);
    connect(m_toggle_button, &QPushButton::clicked, this, &RURU_JTAG_WIDGET::on_sif_manager_toggle);
    connect(m_attach_button, &QToolButton::clicked, this, &RURU_JTAG_WIDGET::on_sif_manager_embed);

    // One toggle drives two things: the pane's visibility and the state stored in the session by
    // on_set_visible().
    QAction* visible = frame->get_pane_action(ACTION_JTAG_PANE);
    connect(visible, &QAction::toggled, this, &QWidget::setVisible);
    connect(visible, &QAction::toggled, this, &RURU_JTAG_WIDGET::on_set_visible);

    // First fill of the table: 0x20 passes the check in on_update() and 0x10000000 selects
    // rebuild_sif_table().
    on_update(nullptr, 0x10000020);
}

RURU_JTAG_WIDGET::~RURU_JTAG_WIDGET()
{
    // A programming that never reported its end leaves nothing behind.
    end_embedded_programming();
}

// The base's programming-file row becomes: toggle, "SIF Manager:", file field, attach button,
// then the base's "..." and "Program Device".
void RURU_JTAG_WIDGET::rebuild_programming_file_row()
{
    // Item 2 of the base's layout must be the grid of controls. When the layout is not as
    // expected, here or in the cells checked below, the mismatch is reported and the base's row
    // stays as it was, because nothing is removed before the checks pass.
    auto* grid = qobject_cast<QGridLayout*>(get_layout()->itemAt(2) ? get_layout()->itemAt(2)->layout() : nullptr);
    if (grid == nullptr) {
        RURU_REPORT("sub_layout != NULL", SOURCE);
        return;
    }
    QLayoutItem* browse_item = grid->itemAtPosition(2, 2);
    QLayoutItem* field_item = grid->itemAtPosition(2, 1);
    QLayoutItem* label_item = grid->itemAtPosition(2, 0);
    QLayout* file_browse_layout = browse_item != nullptr ? browse_item->layout() : nullptr;
    auto* static_text_widget = qobject_cast<QLabel*>(label_item != nullptr ? label_item->widget() : nullptr);
    if (file_browse_layout == nullptr || field_item == nullptr || static_text_widget == nullptr) {
        RURU_REPORT(file_browse_layout == nullptr ? "file_browse_layout != NULL"
                    : field_item == nullptr       ? "item != NULL"
                                                  : "static_text_widget != NULL",
                    SOURCE);
        return;
    }
    // removeItem() takes an item out of the grid without deleting it. The browse item is a layout
    // with its own buttons and goes into the new row whole, so unlike the other two it must not be
    // deleted.
    grid->removeItem(browse_item);
    grid->removeItem(field_item);
    grid->removeItem(label_item);
    delete field_item;  // the widget items only; the widgets move to the new row
    delete label_item;

    // The field's height is used as the width, which keeps the two-character button narrow.
    m_toggle_button->setFixedWidth(get_file_edit()->sizeHint().height());
    static_text_widget->setText(QStringLiteral("SIF Manager:"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_toggle_button);
    row->addWidget(static_text_widget);
    row->addWidget(get_file_edit(), 1);
    row->addWidget(m_attach_button);
    row->addItem(browse_item);
    // Back to row 2, from column 0 across four columns, so that the new row's widths do not depend
    // on the grid's columns.
    grid->addLayout(row, 2, 0, 1, 4);
}

bool RURU_JTAG_WIDGET::is_device_selected() const
{
    // An empty combo text, also what a current index of -1 gives in a combo that is not editable,
    // counts as no device.
    return !get_device_combo()->currentText().isEmpty();
}

// ---- Settings, forwarded to the setup ----

bool RURU_JTAG_WIDGET::set_sif_file(const QString& name)
{
    return m_tx_manager->set_jtag_chain(name);
}

// During the programming of an embedded file the extracted copy takes precedence over the file set
// in the setup. on_sif_manager_program() relies on this to have its copy used without changing the
// setup's own setting; the override ends when end_embedded_programming() clears the name.
bool RURU_JTAG_WIDGET::get_sif_file(QString* name)
{
    if (!m_programming_file.isNull()) {
        *name = m_programming_file;
        return true;
    }
    return m_tx_manager->get_sif_file_name(name);
}

bool RURU_JTAG_WIDGET::get_jtag_device(QString* name)
{
    return m_tx_manager->get_jtag_device(name);
}

bool RURU_JTAG_WIDGET::get_jtag_hardware(QString* name)
{
    return m_tx_manager->get_jtag_hardware(name);
}

bool RURU_JTAG_WIDGET::set_jtag_hardware(const QString& name)
{
    return m_tx_manager->set_jtag_hardware(name, m_notify);
}

bool RURU_JTAG_WIDGET::set_jtag_device(const QString& name)
{
    return m_tx_manager->set_jtag_device(name, m_notify);
}

// Turns the base's view flags into the bookkeeping for an embedded programming and a refresh of
// the other views. Without DBGQ_VIEW_CHANGED the other bits are ignored.
void RURU_JTAG_WIDGET::on_view_updated(unsigned int flags)
{
    if ((flags & DBGQ_VIEW_CHANGED) == 0)
        return;
    // Set for a programming of either kind. on_sif_manager_program() clears it just before
    // on_program() and reads it right after, to learn whether that call really started something.
    if ((flags & DBGQ_VIEW_PROGRAMMING) != 0)
        m_programming_started = true;
    // Also reached for a programming of the ordinary file, where end_embedded_programming() finds
    // no temporary folder and returns.
    if ((flags & DBGQ_VIEW_PROGRAMMING_OVER) != 0) {
        end_embedded_programming();
        report_setups_not_buildable();
    }
    // 0x800: the instance manager shows that it waits for the chain instead of scanning it.
    const bool busy = (flags & (DBGQ_VIEW_SCANNING | DBGQ_VIEW_PROGRAMMING)) != 0;
    // Neither 0x810 nor 0x10 contains 0x20, so this refresh passes on_update() of this pane
    // without effect and cannot loop back into the controls.
    m_tx_manager->update_all_views(nullptr, busy ? 0x810 : 0x10);
}

// Shows one message for each instance that has build faults, with the faults joined into a single
// text. Without a session there is nothing to check.
void RURU_JTAG_WIDGET::report_setups_not_buildable()
{
    SDR_TX_SESSION* session = m_tx_manager->get_tx_session();
    if (session == nullptr)
        return;
    for (int i = 0; i < session->get_num_instances(); ++i) {
        // A power-up entry shows its owner's setup, which the owner reports.
        if (session->is_power_up_view(i))
            continue;
        const QList<RURU_BUILD_FAULT> faults = m_tx_manager->get_build_faults(i, true);
        SDR_TX_INSTANCE* instance = session->get_instance_at(i, false);
        if (!faults.isEmpty() && instance != nullptr)
            ruru_show_msg(MSG_RURU::O::PROGRAMMED_SETUP_NOT_BUILDABLE(
                instance->get_name(), RURU_BUILD_FAULT::get_text(faults).toUtf8().constData()));
    }
}

// ---- Status texts ----

MSG_BASE* RURU_JTAG_WIDGET::get_ready_message()
{
    return MSG_RURU::I::JTAG_READY();
}

MSG_BASE* RURU_JTAG_WIDGET::get_running_message()
{
    return MSG_RURU::I::JTAG_RUNNING();
}

MSG_BASE* RURU_JTAG_WIDGET::get_looking_for_device_message()
{
    return MSG_RURU::I::JTAG_LOOKING_FOR_DEVICES();
}

MSG_BASE* RURU_JTAG_WIDGET::get_programming_device_message()
{
    return MSG_RURU::I::JTAG_PROGRAMMING_DEVICE();
}

MSG_BASE* RURU_JTAG_WIDGET::get_no_device_selected_message()
{
    return MSG_RURU::I::JTAG_NO_DEVICE_SELECTED();
}

MSG_BASE* RURU_JTAG_WIDGET::get_no_device_detected_message()
{
    return MSG_RURU::I::JTAG_NO_DEVICES_DETECTED();
}

MSG_BASE* RURU_JTAG_WIDGET::get_selected_device_not_found_message()
{
    return MSG_RURU::I::JTAG_SELECTED_DEVICE_NOT_FOUND();
}

MSG_BASE* RURU_JTAG_WIDGET::get_communication_error_message()
{
    return MSG_RURU::I::JTAG_COMMUNICATION_ERROR();
}

// ---- Refresh ----

void RURU_JTAG_WIDGET::on_update(QObject*, int hint)
{
    // Bit 0x20 addresses this pane; hints without it are dropped. After that only the first
    // matching bit counts: 0x4000000 enables the controls, 0x8000000 disables them, 0x20000000
    // reloads the chain settings, 0x10000000 rebuilds the table. A hint of 0x30000020 would
    // therefore reload the settings and leave the table alone, so a caller wanting both must send
    // two hints.
    const unsigned h = unsigned(hint);
    if ((h & 0x20) == 0)
        return;
    if ((h & 0x4000000) != 0) {
        enable_jtag_controls(true);
    } else if ((h & 0x8000000) != 0) {
        enable_jtag_controls(false);
    } else if ((h & 0x20000000) != 0) {
        // The name is reused for both queries, and each combo is touched only when its query
        // succeeds. findData() gives -1 for a name that is not in the list, which leaves the combo
        // without a selection.
        QString name;
        if (m_tx_manager->get_jtag_hardware(&name))
            get_hardware_combo()->setCurrentIndex(get_hardware_combo()->findData(name));
        if (m_tx_manager->get_jtag_device(&name))
            get_device_combo()->setCurrentIndex(get_device_combo()->findData(name));
        QString file;
        m_tx_manager->get_sif_file_name(&file);
        get_file_edit()->setText(file);
        enable_program_button();
        // The attach button embeds the file named in the setup, so it is of use only when there is
        // one.
        m_attach_button->setEnabled(!file.isEmpty());
    } else if ((h & 0x10000000) != 0) {
        rebuild_sif_table();
    }
}

void RURU_JTAG_WIDGET::rebuild_sif_table()
{
    // Filling sets every item's text: no rename may follow from it.
    disconnect(m_sif_model, &QStandardItemModel::itemChanged, this,
               &RURU_JTAG_WIDGET::on_sif_manager_item_renamed);
    // clear() drops the header labels and columns as well as the rows, so both are set again
    // below.
    m_sif_model->clear();
    QStringList headers{QStringLiteral("Attached SIF Files")};
    // Session indexes of the instances that get a column, in column order. With instances 0, 1, 2
    // where 1 is a power-up trigger, the list is {0, 2}: column 1 shows instance 0 and column 2
    // shows instance 2.
    QList<int> instances;
    SDR_TX_SESSION* session = m_tx_manager->get_tx_session();
    // Without a session both counts are 0, and the table is left with its first header and no
    // rows.
    const int instance_count = session != nullptr ? m_tx_manager->get_num_instances() : 0;
    for (int i = 0; i < instance_count; ++i) {
        if (m_tx_manager->is_powerup_trigger(i))
            continue;
        instances.append(i);
        headers.append(ruru_shown_name(m_tx_manager->get_instance_name_at(i, nullptr)));
    }
    m_sif_model->setColumnCount(headers.size());
    m_sif_model->setHorizontalHeaderLabels(headers);
    const int file_count = session != nullptr ? session->get_embedded_sif_file_count() : 0;
    const QIcon file_icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (int j = 0; j < file_count; ++j) {
        QList<QStandardItem*> row;
        row.append(new QStandardItem(file_icon, from_host(session->get_embedded_sif_filename_at(j))));
        const char* info = session->get_embedded_sif_inst_id_crc_at(j);
        for (int instance : instances) {
            // Compares the identification stored with the file against the instance; any state
            // other than the exact text "compatible" is shown as not compatible.
            const bool fits = COMPATIBLE == QLatin1String(m_tx_manager->get_sif_compatibility_state(instance, info));
            auto* cell = new QStandardItem(fits ? COMPATIBLE : QStringLiteral("not compatible"));
            // Leaves column 0 as the only editable one, matching on_sif_manager_item_renamed(),
            // which ignores the other columns.
            cell->setEditable(false);
            row.append(cell);
        }
        m_sif_model->appendRow(row);
    }
    connect(m_sif_model, &QStandardItemModel::itemChanged, this,
            &RURU_JTAG_WIDGET::on_sif_manager_item_renamed);
}

// Selected rows in ascending order, whatever order they were clicked in. on_sif_manager_delete()
// depends on the sorting when it walks the list backwards; the single-file commands only check
// that there is exactly one.
QList<int> RURU_JTAG_WIDGET::get_selected_rows() const
{
    QList<int> rows;
    QItemSelectionModel* selection_model = m_sif_table->selectionModel();
    if (selection_model == nullptr) {
        RURU_REPORT("selection_model != NULL", SOURCE);
        return rows;
    }
    for (const QModelIndex& index : selection_model->selectedRows(0))
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// ---- Attached-file manager ----

bool RURU_JTAG_WIDGET::is_sif_manager_visible() const
{
    return m_toggle_button->text() == QLatin1String("<<");
}

// Shows or hides the table and stores the new state in the session, if there is one. Showing only
// needs the table made visible; hiding also moves the freed height to the splitter's next pane.
void RURU_JTAG_WIDGET::on_sif_manager_toggle()
{
    const bool has_session = m_tx_manager->get_tx_session() != nullptr;
    if (!is_sif_manager_visible()) {
        m_toggle_button->setText(QStringLiteral("<<"));
        m_sif_table->show();
        if (has_session)
            m_tx_manager->set_visible_state("sif manager visible", true);
        return;
    }
    m_toggle_button->setText(QStringLiteral(">>"));
    const int table_height = m_sif_table->height();
    m_sif_table->hide();
    // The room the table took goes back to the instance tabs below.
    auto* horizontal_splitter = qobject_cast<QSplitter*>(parentWidget());
    // The pane is expected to sit in a splitter that itself sits in another one; the outer one
    // divides the height. If either is absent, that is reported and the heights stay as they are.
    auto* vertical_splitter =
        horizontal_splitter != nullptr ? qobject_cast<QSplitter*>(horizontal_splitter->parentWidget()) : nullptr;
    if (horizontal_splitter == nullptr) {
        RURU_REPORT("horizontal_splitter != NULL", SOURCE);
    } else if (vertical_splitter == nullptr) {
        RURU_REPORT("vertical_splitter != NULL", SOURCE);
    } else {
        QList<int> sizes = vertical_splitter->sizes();
        if (sizes.count() >= 2) {
            // Never takes more than the upper pane has, and the sum stays the same. With a table
            // of 180 and sizes {300, 400} the result is {120, 580}; with {150, 400} only 150
            // moves, giving {0, 550}.
            const int moved = std::min(table_height, sizes[0]);
            sizes[0] -= moved;
            sizes[1] += moved;
            vertical_splitter->setSizes(sizes);
            if (RURU_LAYOUT_WIDGET* layout = m_frame_wnd->get_layout_widget())
                layout->on_jtag_widget_resized();
        } else {
            RURU_REPORT("sizes.count() >= 2", SOURCE);
        }
    }
    if (has_session)
        m_tx_manager->set_visible_state("sif manager visible", false);
}

void RURU_JTAG_WIDGET::on_set_visible(bool visible)
{
    if (m_tx_manager->get_tx_session() != nullptr)
        m_tx_manager->set_visible_state("jtag widget visible", visible);
}

// Embeds the file currently set in the setup, without a dialog; on_sif_manager_attach() is the way
// to pick others.
void RURU_JTAG_WIDGET::on_sif_manager_embed()
{
    QString path;
    m_tx_manager->get_sif_file_name(&path);
    QString name;
    // A file that cannot be embedded is reported by the manager and changes nothing.
    if (m_tx_manager->embed_sif_file(path, &name))
        m_tx_manager->update_modified_flag();
    on_update(nullptr, 0x10000020);
}

void RURU_JTAG_WIDGET::on_sif_manager_attach()
{
    AFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Attach SIF File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(sif_name_filters());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    bool embedded = false;
    for (const QString& file : files) {
        QString name;
        // The call stands to the left of ||, so each chosen file is tried even after an earlier
        // one succeeded. One success is enough to update the modified flag.
        embedded = m_tx_manager->embed_sif_file(file, &name) || embedded;
    }
    if (embedded)
        m_tx_manager->update_modified_flag();
    on_update(nullptr, 0x10000020);
}

void RURU_JTAG_WIDGET::on_sif_manager_delete()
{
    SDR_TX_SESSION* sdr_tx_session = m_tx_manager->get_tx_session();
    if (sdr_tx_session == nullptr) {
        RURU_REPORT("sdr_tx_session != NULL", SOURCE);
        return;
    }
    const QList<int> rows = get_selected_rows();
    // Becomes true with the first successful removal. As in the attach loop, the call comes before
    // ||, so short-circuiting cannot skip a row.
    bool removed = false;
    // From the last row up, so that the indices still to go stay valid.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        removed = sdr_tx_session->remove_embedded_sif_at(rows.at(i)) || removed;
    if (removed) {
        m_tx_manager->update_modified_flag();
        on_update(nullptr, 0x10000020);
    }
}

void RURU_JTAG_WIDGET::on_sif_manager_rename()
{
    const QList<int> selected_rows = get_selected_rows();
    if (selected_rows.count() != 1) {
        RURU_REPORT("selected_rows.count() == 1", SOURCE);
        return;
    }
    // An explicit edit() call opens the editor although the table's edit triggers are off, so
    // renaming starts only from this command. The finished edit arrives in
    // on_sif_manager_item_renamed() through itemChanged.
    m_sif_table->edit(m_sif_model->index(selected_rows.first(), 0));
}

// Carries an edited name from the table into the session. The table already shows the new text at
// this point; the session is what still has to follow.
void RURU_JTAG_WIDGET::on_sif_manager_item_renamed(QStandardItem* item)
{
    if (item == nullptr || item->column() != 0)
        return;
    SDR_TX_SESSION* sdr_tx_session = m_tx_manager->get_tx_session();
    const int index = item->row();
    if (sdr_tx_session == nullptr) {
        RURU_REPORT("sdr_tx_session != NULL", SOURCE);
        return;
    }
    // The row serves as the file index, so it is checked against the session's count, which may
    // differ from the table's until the next rebuild.
    if (index == -1 || index >= sdr_tx_session->get_embedded_sif_file_count()) {
        RURU_REPORT("index != -1", SOURCE);
        return;
    }
    const QString text = item->text();
    if (text.isEmpty()) {
        // Not stored: the entry keeps its name, and the table shows it again.
        const QString stored = from_host(sdr_tx_session->get_embedded_sif_filename_at(index));
        // Disconnected so that putting the old name back is not itself handled as a rename.
        disconnect(m_sif_model, &QStandardItemModel::itemChanged, this,
                   &RURU_JTAG_WIDGET::on_sif_manager_item_renamed);
        item->setText(stored);
        connect(m_sif_model, &QStandardItemModel::itemChanged, this,
                &RURU_JTAG_WIDGET::on_sif_manager_item_renamed);
        return;
    }
    if (sdr_tx_session->rename_embedded_sif_filename_at(index, text.toLocal8Bit().constData()))
        m_tx_manager->update_modified_flag();
}

void RURU_JTAG_WIDGET::on_sif_manager_extract()
{
    SDR_TX_SESSION* sdr_tx_session = m_tx_manager->get_tx_session();
    if (sdr_tx_session == nullptr) {
        RURU_REPORT("sdr_tx_session != NULL", SOURCE);
        return;
    }
    const QList<int> selected_rows = get_selected_rows();
    if (selected_rows.count() != 1) {
        RURU_REPORT("selected_rows.count() == 1", SOURCE);
        return;
    }
    AFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Extract SIF File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(sif_name_filters());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList file_list = dialog.selectedFiles();
    if (file_list.count() != 1) {
        RURU_REPORT("file_list.count() == 1", SOURCE);
        return;
    }
    // Filled in by the session when the extraction fails, and shown to the user with the file
    // name.
    std::string reason;
    if (!sdr_tx_session->extract_sif_file(selected_rows.first(), file_list.first().toLocal8Bit().constData(), &reason))
        show_extract_error(file_list.first(), reason);
}

// Programs one embedded file by way of a temporary copy: extract it, make get_sif_file() return
// the copy, then run the base's ordinary on_program(). The copy has to outlive this call, because
// the end is reported later through on_view_updated().
void RURU_JTAG_WIDGET::on_sif_manager_program()
{
    SDR_TX_SESSION* sdr_tx_session = m_tx_manager->get_tx_session();
    if (sdr_tx_session == nullptr || sdr_tx_session->get_data_session() == nullptr) {
        RURU_REPORT(sdr_tx_session == nullptr ? "sdr_tx_session != NULL" : "sdr_data_session != NULL", SOURCE);
        return;
    }
    const QList<int> selected_rows = get_selected_rows();
    if (selected_rows.count() != 1) {
        RURU_REPORT("selected_rows.count() == 1", SOURCE);
        return;
    }
    // Going on would replace m_tmp_dir, and destroying the old QTemporaryDir deletes the folder
    // that the running programming reads from.
    if (is_programming_embedded_file())
        return;  // one programming at a time; the running one keeps its copy
    // Held locally until the extraction has succeeded; on the error return its destructor removes
    // the folder with whatever was written.
    auto dir = std::make_unique<QTemporaryDir>();
    const QString file = dir->isValid() ? QDir(dir->path()).filePath(QString::fromLatin1(RURU_TMP_SIF_FILE_NAME)) : QString();
    // Preset for the case where the folder could not be made: the file name is then empty, the
    // extraction is not tried, and this text is what the message shows.
    std::string reason = "no temporary folder for the programming file";
    if (file.isEmpty() || !sdr_tx_session->extract_sif_file(selected_rows.first(), file.toLocal8Bit().constData(), &reason)) {
        show_extract_error(file, reason);
        return;
    }
    // All three members must be set before on_program(): the folder to keep the copy alive, the
    // name for get_sif_file(), and the cleared flag so that a start seen afterwards belongs to
    // this run.
    m_tmp_dir = std::move(dir);
    m_programming_file = file;
    m_programming_started = false;
    on_program();
    // The base reports the start synchronously; without it nothing will report an end.
    if (!m_programming_started)
        end_embedded_programming();
}

// Deletes the copy and returns get_sif_file() to the setup's file. The null check makes repeated
// calls harmless, which matters because the destructor, the end report and a start that was not
// reported all lead here. If the end is reported within on_program() itself, the second call finds
// nothing to do.
void RURU_JTAG_WIDGET::end_embedded_programming()
{
    if (m_tmp_dir == nullptr)
        return;
    // Must come before the name is cleared, as the path is taken from it.
    FIO_FILE_SYSTEM::remove(m_programming_file.toLocal8Bit().constData());
    m_programming_file = QString();
    m_tmp_dir.reset();
    m_programming_started = false;
}

void RURU_JTAG_WIDGET::on_sif_manager_context_menu(const QPoint& point)
{
    if (m_sif_table->selectionModel() == nullptr) {
        RURU_REPORT("selection_model != NULL", SOURCE);
        return;
    }
    // The number of selected rows decides which commands are offered: with two rows only delete
    // and attach are enabled, with none only attach. Programming also needs a device and hardware
    // to be set.
    const int n = int(get_selected_rows().size());
    QString device;
    QString hardware;
    const bool chain_set = m_tx_manager->get_jtag_device(&device) && m_tx_manager->get_jtag_hardware(&hardware);
    m_tx_manager->get_action(ACTION_DELETE)->setEnabled(n >= 1);
    m_tx_manager->get_action(ACTION_ATTACH)->setEnabled(true);
    m_tx_manager->get_action(ACTION_RENAME)->setEnabled(n == 1);
    m_tx_manager->get_action(ACTION_EXTRACT)->setEnabled(n == 1);
    m_tx_manager->get_action(ACTION_PROGRAM)->setEnabled(n == 1 && chain_set);
    auto* menu = new QMenu(m_sif_table);
    // popup() returns at once, so the menu cannot be a local object; it deletes itself when it
    // closes. The actions are not owned by the menu and survive it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(m_sif_table->actions());
    // The point is in viewport coordinates, as a scroll area reports it, so it is mapped from the
    // viewport and not from the table, whose header would shift it.
    menu->popup(m_sif_table->viewport()->mapToGlobal(point));
}
