/*
 * Lets the user pick a cable, a device and a programming file, and programs the device. The chosen
 * names are settings reached through getters and setters; the combo boxes are refilled from a
 * fresh chain scan and matched against them. A user action stores its setting, then refreshes the
 * program button and the status line, and last reports through on_view_updated. The flags
 * m_scanning, m_programming and m_controls_enabled steer the button and the status, so they must
 * be set before either is refreshed.
 */
#include "dbgq_jtag_widget.h"

#include "afcq_dialog.h"
#include "dbgq_chain.h"
#include "host_test.h"
#include "msg_base.h"
#include "pgmio_sif.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The message is allocated here and belongs to the caller; show_status deletes the one it
// displays.
MSG_BASE* info_message(const char* format)
{
    auto* msg = new MSG_I(nullptr);
    msg->fill_args(format);
    return msg;
}

// The result points into chain, so the caller must keep that object alive while using it. Null
// means that no cable has this name; with duplicate names the first wins.
const DBGQ_CHAIN_HARDWARE* find_hardware(const DBGQ_CHAIN& chain, const QString& name)
{
    for (const DBGQ_CHAIN_HARDWARE& hw : chain.hardware)
        if (QString::fromStdString(hw.name) == name)
            return &hw;
    return nullptr;
}

}  // namespace

DBGQ_JTAG_WIDGET::DBGQ_JTAG_WIDGET(QWidget* parent)
    : QFrame(parent),
      m_layout(new QVBoxLayout(this)),
      m_hardware_combo(new QComboBox(this)),
      m_device_combo(new QComboBox(this)),
      m_setup_button(new QPushButton(QStringLiteral("Setup..."), this)),
      m_scan_button(new QPushButton(QStringLiteral("Scan Chain"), this)),
      m_status_label(new QLabel(this)),
      m_file_label(new QLabel(QStringLiteral("Programming file:"), this)),
      m_file_edit(new QLineEdit(this)),
      m_browse_button(new QPushButton(QStringLiteral("..."), this)),
      m_program_button(new QPushButton(QStringLiteral("Program Device"), this))
{
    auto* hardware_row = new QHBoxLayout;
    hardware_row->addWidget(new QLabel(QStringLiteral("Hardware:"), this));
    hardware_row->addWidget(m_hardware_combo, 1);
    hardware_row->addWidget(m_setup_button);
    m_layout->addLayout(hardware_row);

    auto* device_row = new QHBoxLayout;
    device_row->addWidget(new QLabel(QStringLiteral("Device:"), this));
    device_row->addWidget(m_device_combo, 1);
    device_row->addWidget(m_scan_button);
    m_layout->addLayout(device_row);

    auto* grid = new QGridLayout;
    grid->addWidget(m_status_label, 0, 0, 1, 3);
    grid->addWidget(m_file_label, 2, 0);
    grid->addWidget(m_file_edit, 2, 1);
    // The browse button is as narrow as its text: the room goes to the file's name.
    m_browse_button->setFixedWidth(m_browse_button->fontMetrics().horizontalAdvance(m_browse_button->text()) + 20);
    auto* file_buttons = new QHBoxLayout;
    file_buttons->addWidget(m_browse_button);
    file_buttons->addWidget(m_program_button);
    grid->addLayout(file_buttons, 2, 2);
    grid->setColumnStretch(1, 1);
    m_layout->addLayout(grid);

    // The first spacer keeps a fixed gap of 4 pixels; the second takes the spare height and so
    // holds the rows at the top.
    m_layout->addSpacerItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Stays off until initialize() or a later refresh finds both a device and a file.
    m_program_button->setEnabled(false);
    // QComboBox::activated is emitted for the user's choices only, not for setCurrentIndex, so
    // refilling the boxes does not come back into these handlers.
    connect(m_hardware_combo, &QComboBox::activated, this,
            &DBGQ_JTAG_WIDGET::on_hardware_activated);
    connect(m_device_combo, &QComboBox::activated, this, &DBGQ_JTAG_WIDGET::on_device_activated);
    connect(m_file_edit, &QLineEdit::editingFinished, this, &DBGQ_JTAG_WIDGET::on_file_edited);
    connect(m_setup_button, &QPushButton::clicked, this, &DBGQ_JTAG_WIDGET::on_setup);
    connect(m_scan_button, &QPushButton::clicked, this, &DBGQ_JTAG_WIDGET::on_scan_chain);
    m_browse_button->setToolTip(QStringLiteral("Browse for the programming file"));
    connect(m_browse_button, &QPushButton::clicked, this, &DBGQ_JTAG_WIDGET::on_browse);
    connect(m_program_button, &QPushButton::clicked, this, &DBGQ_JTAG_WIDGET::on_program);
}

DBGQ_JTAG_WIDGET::~DBGQ_JTAG_WIDGET() = default;

// ---- Filling ----

void DBGQ_JTAG_WIDGET::initialize()
{
    // The cable goes first: fill_devices lists the devices of the stored cable, which
    // fill_hardware may just have set.
    fill_hardware();
    fill_devices(false);
    QString file;
    get_sif_file(&file);
    m_file_edit->setText(file);
    enable_program_button();
    show_status();
}

void DBGQ_JTAG_WIDGET::fill_hardware()
{
    const DBGQ_CHAIN chain = dbgq_scan_chain();
    // Clearing and adding items changes the current index; the blocker hides those passing states
    // from listeners.
    const QSignalBlocker blocker(m_hardware_combo);
    m_hardware_combo->clear();
    for (const DBGQ_CHAIN_HARDWARE& hw : chain.hardware)
        m_hardware_combo->addItem(QString::fromStdString(hw.name), QString::fromStdString(hw.name));
    QString stored;
    get_jtag_hardware(&stored);
    // -1 means no match. With nothing stored and "SimCable [SIM-1]" in the chain, the index goes
    // from -1 to 0 below and that name becomes the setting.
    int index = stored.isEmpty() ? -1 : m_hardware_combo->findData(stored);
    // A stored cable that is not connected stays the setting ("Selected device not found").
    if (index < 0 && m_hardware_combo->count() > 0 && stored.isEmpty()) {
        index = 0;
        // m_notify is true while a user's choice is being stored; this automatic pick goes in with
        // it false.
        m_notify = false;
        set_jtag_hardware(m_hardware_combo->itemData(0).toString());
    }
    // Needed for -1 as well: Qt selects the first item added to an empty combo box, which would
    // show a cable that is not the stored one.
    m_hardware_combo->setCurrentIndex(index);
}

// With pick_first_when_missing, a stored device absent from the cable is replaced by the cable's
// first one; without it, the stored name is kept and the box shows no selection. If the cable is
// missing or has no devices, the stored name is kept in both cases.
void DBGQ_JTAG_WIDGET::fill_devices(bool pick_first_when_missing)
{
    const DBGQ_CHAIN chain = dbgq_scan_chain();
    QString hardware;
    get_jtag_hardware(&hardware);
    const QSignalBlocker blocker(m_device_combo);
    m_device_combo->clear();
    if (const DBGQ_CHAIN_HARDWARE* hw = find_hardware(chain, hardware))
        for (const std::string& device : hw->devices)
            m_device_combo->addItem(QString::fromStdString(device), QString::fromStdString(device));
    QString stored;
    get_jtag_device(&stored);
    int index = stored.isEmpty() ? -1 : m_device_combo->findData(stored);
    // Say "dev2" is stored and the cable has just "dev1: SIMDEV": true stores "dev1: SIMDEV" at
    // index 0, false leaves the index at -1 and "dev2" as the setting.
    if (index < 0 && m_device_combo->count() > 0 && (stored.isEmpty() || pick_first_when_missing)) {
        index = 0;
        m_notify = false;
        set_jtag_device(m_device_combo->itemData(0).toString());
    }
    m_device_combo->setCurrentIndex(index);
}

// ---- User choices ----

void DBGQ_JTAG_WIDGET::user_choice_done()
{
    // The common end of every user choice. The report goes last, so that whoever handles it finds
    // the button and the status already up to date.
    m_notify = false;
    enable_program_button();
    show_status();
    on_view_updated(DBGQ_VIEW_CHANGED);
}

void DBGQ_JTAG_WIDGET::on_hardware_activated(int index)
{
    // The new cable must be stored before fill_devices, which reads it back to know whose devices
    // to list. The device picked there is automatic, hence m_notify is false again by then.
    m_notify = true;
    set_jtag_hardware(m_hardware_combo->itemData(index).toString());
    m_notify = false;
    // Devices belong to their cable: another cable brings its own first device.
    fill_devices(true);
    user_choice_done();
}

void DBGQ_JTAG_WIDGET::on_device_activated(int index)
{
    m_notify = true;
    set_jtag_device(m_device_combo->itemData(index).toString());
    user_choice_done();
}

void DBGQ_JTAG_WIDGET::on_file_edited()
{
    QString stored;
    get_sif_file(&stored);
    // Return emits editingFinished even if the text has not changed; comparing with the stored
    // name avoids a report for nothing.
    if (stored == m_file_edit->text())
        return;
    m_notify = true;
    set_sif_file(m_file_edit->text());
    user_choice_done();
}

void DBGQ_JTAG_WIDGET::on_browse()
{
    AFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Select Programming File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("SRAM Image Files (*.sif)"), QStringLiteral("All Files (*)")});
    // The dialog starts where the named file is found, a relative name in the project's folder too.
    if (!m_file_edit->text().isEmpty())
        dialog.selectFile(QString::fromStdString(pgmio_locate_programming_file(m_file_edit->text().toStdString())));
    // Cancelling leaves both the edit and the stored name as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_file_edit->setText(dialog.selectedFiles().first());
    // Setting the text does not emit editingFinished, so on_file_edited will not run for it and
    // the name is stored here.
    m_notify = true;
    set_sif_file(m_file_edit->text());
    user_choice_done();
}

void DBGQ_JTAG_WIDGET::on_setup()
{
    // The stand-in has no cable configuration of its own.
    host_test::record_trace("jtag hardware setup");
}

void DBGQ_JTAG_WIDGET::on_scan_chain()
{
    // Raised before the first refresh so that the status reads "Looking for devices", and lowered
    // before the last one so that it shows the result.
    m_scanning = true;
    show_status();
    on_view_updated(DBGQ_VIEW_CHANGED | DBGQ_VIEW_SCANNING);
    fill_hardware();
    // False, because a rescan is not a change of cable: a stored device that has gone stays the
    // setting and is shown as not found.
    fill_devices(false);
    m_scanning = false;
    enable_program_button();
    show_status();
    on_view_updated(DBGQ_VIEW_CHANGED);
}

void DBGQ_JTAG_WIDGET::on_program()
{
    // Programming stays pending until finish_programming runs, so a second request in between is
    // dropped.
    if (m_programming)
        return;
    m_programming = true;
    // The device holds the file from the click on: a Run that comes before the end of
    // programming is reported finds the design it was programmed with, and never asks to
    // recompile because of when it came.
    QString hardware;
    QString device;
    QString file;
    get_jtag_hardware(&hardware);
    get_jtag_device(&device);
    get_sif_file(&file);
    std::string reason;
    if (!dbgq_program_device(hardware.toStdString(), device.toStdString(), file.toStdString(), &reason)) {
        // Nothing was programmed: the statuses stay as they were, and the user hears why.
        m_programming = false;
        MSG_E msg(nullptr);
        msg.fill_args("Cannot program the device with programming file \"%1!s!\": %2!s!/EHOST_JTAG_PROGRAM",
                      file.toStdString(), reason);
        msg.show(0);
        return;
    }
    // m_programming is still set here, so this disables the button and shows "Programming device".
    enable_program_button();
    show_status();
    on_view_updated(DBGQ_VIEW_CHANGED | DBGQ_VIEW_PROGRAMMING);
    QPointer<DBGQ_JTAG_WIDGET> self(this);
    // A zero timer fires from the event loop, after this handler has returned. Views thus get
    // DBGQ_VIEW_PROGRAMMING and DBGQ_VIEW_PROGRAMMING_OVER as two separate reports, and the
    // pending state lasts in between. A widget destroyed before then gets no call.
    QTimer::singleShot(0, this, [self] {
        if (self != nullptr)
            self->finish_programming();
    });
}

void DBGQ_JTAG_WIDGET::finish_programming()
{
    // Cleared first, because both refreshes below read it.
    m_programming = false;
    enable_program_button();
    show_status();
    on_view_updated(DBGQ_VIEW_CHANGED | DBGQ_VIEW_PROGRAMMING_OVER);
}

// ---- Enabling and status ----

void DBGQ_JTAG_WIDGET::enable_program_button()
{
    QString file;
    get_sif_file(&file);
    // The device is taken from the combo box, not from the setting: a stored device that is not
    // connected leaves the box without a selection, its text empty and the button off.
    m_program_button->setEnabled(m_controls_enabled && !m_programming
                                 && !m_device_combo->currentText().isEmpty() && !file.isEmpty());
}

void DBGQ_JTAG_WIDGET::enable_jtag_controls(bool enable)
{
    // Kept in a member because later refreshes need it too: it holds the program button off and
    // makes the status read "Acquisition in progress". The program button is not in the list
    // below, as it has further conditions of its own.
    m_controls_enabled = enable;
    for (QWidget* w :
         {static_cast<QWidget*>(m_hardware_combo), static_cast<QWidget*>(m_device_combo),
          static_cast<QWidget*>(m_setup_button), static_cast<QWidget*>(m_scan_button),
          static_cast<QWidget*>(m_browse_button)})
        w->setEnabled(enable);
    enable_program_button();
    show_status();
}

// The first matching case wins, so a running activity hides any problem with the chain: while
// programming, the line reads "Programming device" even if the controls are disabled or the cable
// is gone. Each call scans the chain again, but the stored device is looked up in the combo box,
// so fill_devices must have run before.
void DBGQ_JTAG_WIDGET::show_status()
{
    const DBGQ_CHAIN chain = dbgq_scan_chain();
    QString hardware;
    QString device;
    get_jtag_hardware(&hardware);
    get_jtag_device(&device);
    const DBGQ_CHAIN_HARDWARE* hw = find_hardware(chain, hardware);
    MSG_BASE* msg = nullptr;
    if (m_programming)
        msg = get_programming_device_message();
    else if (m_scanning)
        msg = get_looking_for_device_message();
    else if (!m_controls_enabled)
        msg = get_running_message();
    else if (chain.communication_error)
        msg = get_communication_error_message();
    else if (hardware.isEmpty())
        msg = get_no_device_selected_message();
    else if (hw == nullptr || hw->devices.empty())
        msg = get_no_device_detected_message();
    else if (device.isEmpty())
        msg = get_no_device_selected_message();
    else if (m_device_combo->findData(device) < 0)
        msg = get_selected_device_not_found_message();
    else
        msg = get_ready_message();
    // Takes ownership of the new message, so a getter must return one that can be deleted; null
    // empties the label.
    const std::unique_ptr<MSG_BASE> owned(msg);
    m_status_label->setText(owned ? QString::fromStdString(owned->get_text()) : QString());
}

// ---- Settings kept by the base ----

bool DBGQ_JTAG_WIDGET::set_sif_file(const QString& name)
{
    m_sif_file = name;
    // The name is stored even when empty; the result only tells whether there is one now.
    return !name.isEmpty();
}

bool DBGQ_JTAG_WIDGET::get_sif_file(QString* name)
{
    *name = m_sif_file;
    // True even for an empty name, unlike the device and hardware getters, so callers test the
    // string itself.
    return true;
}

bool DBGQ_JTAG_WIDGET::get_jtag_device(QString* name)
{
    *name = m_device;
    return !name->isEmpty();
}

bool DBGQ_JTAG_WIDGET::get_jtag_hardware(QString* name)
{
    *name = m_hardware;
    return !name->isEmpty();
}

bool DBGQ_JTAG_WIDGET::set_jtag_hardware(const QString& name)
{
    m_hardware = name;
    return !name.isEmpty();
}

bool DBGQ_JTAG_WIDGET::set_jtag_device(const QString& name)
{
    m_device = name;
    return !name.isEmpty();
}

// Does nothing here. Each report carries DBGQ_VIEW_CHANGED, with a further bit for scanning,
// programming or its end; the end of a scan has no bit of its own.
void DBGQ_JTAG_WIDGET::on_view_updated(unsigned int) {}

MSG_BASE* DBGQ_JTAG_WIDGET::get_ready_message()
{
    return info_message("JTAG ready/IHOST_JTAG_READY");
}

// Shown while enable_jtag_controls(false) is in force, unless a scan or programming is under way.
MSG_BASE* DBGQ_JTAG_WIDGET::get_running_message()
{
    return info_message("Acquisition in progress/IHOST_JTAG_RUNNING");
}

MSG_BASE* DBGQ_JTAG_WIDGET::get_looking_for_device_message()
{
    return info_message("Looking for devices/IHOST_JTAG_LOOKING_FOR_DEVICES");
}

MSG_BASE* DBGQ_JTAG_WIDGET::get_programming_device_message()
{
    return info_message("Programming device/IHOST_JTAG_PROGRAMMING_DEVICE");
}

// Serves two cases: no cable stored, and a cable with devices but no device stored.
MSG_BASE* DBGQ_JTAG_WIDGET::get_no_device_selected_message()
{
    return info_message("No device is selected/IHOST_JTAG_NO_DEVICE_SELECTED");
}

// Also covers a stored cable that is not in the chain, not just one without devices.
MSG_BASE* DBGQ_JTAG_WIDGET::get_no_device_detected_message()
{
    return info_message("No devices detected/IHOST_JTAG_NO_DEVICES_DETECTED");
}

MSG_BASE* DBGQ_JTAG_WIDGET::get_selected_device_not_found_message()
{
    return info_message("Selected device not found/IHOST_JTAG_SELECTED_DEVICE_NOT_FOUND");
}

// Checked before the settings are looked at, since a chain that could not be read says nothing
// about them.
MSG_BASE* DBGQ_JTAG_WIDGET::get_communication_error_message()
{
    return info_message("JTAG communication error/IHOST_JTAG_COMMUNICATION_ERROR");
}
