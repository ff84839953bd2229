#pragma once
// Host JTAG chain widget: hardware and device selection, chain scan, the programming file and
// device programming, with status texts that a client may replace.
//
// Layout (a client may rearrange it): a vertical layout whose
//   item 0 is a row of "Hardware:", the hardware selector (item data = name) and "Setup...";
//   item 1 is a row of "Device:", the device selector (item data = name) and "Scan Chain";
//   item 2 is a grid with the status label in row 0 and, in row 2, (2,0) "Programming file:",
//          (2,1) the file field and (2,2) a row of "..." and "Program Device";
//   item 3 is a 4-pixel spacer; item 4 an expanding spacer.

#include <QFrame>
#include <QString>

class MSG_BASE;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DBGQ_JTAG_WIDGET : public QFrame {
    Q_OBJECT
public:
    enum DBGQ_CLIENT_ENUM { DBGQ_NONE = 0, DBGQ_RURU = 1 };
    // Flags of on_view_updated.
    enum DBGQ_VIEW_FLAG {
        DBGQ_VIEW_CHANGED = 0x1,
        DBGQ_VIEW_SCANNING = 0x10,
        DBGQ_VIEW_PROGRAMMING = 0x40,
        DBGQ_VIEW_PROGRAMMING_OVER = 0x400,
    };

    explicit DBGQ_JTAG_WIDGET(QWidget* parent = nullptr);
    ~DBGQ_JTAG_WIDGET() override;

    void set_client(int client) { m_client = client; }
    int get_client() const { return m_client; }
    // Reads the chain, fills the selectors and shows the stored settings. Where nothing is
    // stored yet, the first hardware and device are chosen and stored through the setters
    // (with m_notify false).
    void initialize();
    // Program Device is enabled when a device and a programming file are set, no programming
    // runs and the controls are not locked.
    void enable_program_button();
    // false (an acquisition runs): the selectors and the four buttons are disabled. true: the
    // selectors, "Setup...", "Scan Chain" and "..." come back, and Program Device follows
    // enable_program_button().
    void enable_jtag_controls(bool enable);

    // Settings. The base keeps them itself; a client forwards them to its document.
    virtual bool set_sif_file(const QString& name);
    virtual bool get_sif_file(QString* name);
    virtual bool get_jtag_device(QString* name);
    virtual bool get_jtag_hardware(QString* name);
    virtual bool set_jtag_hardware(const QString& name);
    virtual bool set_jtag_device(const QString& name);
    // The widget's state changed: DBGQ_VIEW_FLAG bits. The base does nothing.
    virtual void on_view_updated(unsigned int flags);

    // Status texts: each returns a new information message that the widget deletes.
    virtual MSG_BASE* get_ready_message();
    virtual MSG_BASE* get_running_message();
    virtual MSG_BASE* get_looking_for_device_message();
    virtual MSG_BASE* get_programming_device_message();
    virtual MSG_BASE* get_no_device_selected_message();
    virtual MSG_BASE* get_no_device_detected_message();
    virtual MSG_BASE* get_selected_device_not_found_message();
    virtual MSG_BASE* get_communication_error_message();

    QVBoxLayout* get_layout() const { return m_layout; }
    QComboBox* get_hardware_combo() const { return m_hardware_combo; }
    QComboBox* get_device_combo() const { return m_device_combo; }
    QPushButton* get_setup_button() const { return m_setup_button; }
    QPushButton* get_scan_button() const { return m_scan_button; }
    QLabel* get_status_label() const { return m_status_label; }
    QLineEdit* get_file_edit() const { return m_file_edit; }
    QPushButton* get_browse_button() const { return m_browse_button; }
    QPushButton* get_program_button() const { return m_program_button; }

public slots:
    void on_setup();
    void on_scan_chain();
    void on_browse();
    // Programs the device with the programming file at once: reports DBGQ_VIEW_CHANGED |
    // DBGQ_VIEW_PROGRAMMING now and DBGQ_VIEW_CHANGED | DBGQ_VIEW_PROGRAMMING_OVER on the next
    // pass of the event loop.
    void on_program();

protected:
    // True while a user's choice reaches the virtual setters; false for the widget's own fills.
    bool m_notify = false;

private slots:
    void on_hardware_activated(int index);
    void on_device_activated(int index);
    void on_file_edited();

private:
    void fill_hardware();
    void fill_devices(bool pick_first_when_missing);
    void finish_programming();
    void show_status();
    void user_choice_done();

    int m_client = DBGQ_NONE;
    bool m_controls_enabled = true;
    bool m_scanning = false;
    bool m_programming = false;
    QString m_hardware;
    QString m_device;
    QString m_sif_file;

    QVBoxLayout* m_layout;
    QComboBox* m_hardware_combo;
    QComboBox* m_device_combo;
    QPushButton* m_setup_button;
    QPushButton* m_scan_button;
    QLabel* m_status_label;
    QLabel* m_file_label;
    QLineEdit* m_file_edit;
    QPushButton* m_browse_button;
    QPushButton* m_program_button;
};
