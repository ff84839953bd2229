#pragma once
// The JTAG chain pane: the host's JTAG chain widget wired to the setup's JTAG settings, with
// the editor's status texts and the attached-file manager ("SIF Manager"): a table of the
// programming files embedded in the setup, one column per instance telling whether each file
// fits it, and commands to attach, delete, rename, extract and program them.

#include "dbgq_jtag_widget.h"

#include <QString>

#include <memory>

class QPoint;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTemporaryDir;
class QToolButton;
class QTreeView;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

// Name of the file into which an embedded programming file is extracted to be programmed; it
// is made inside a private temporary folder.
extern const char* RURU_TMP_SIF_FILE_NAME;

class RURU_JTAG_WIDGET : public DBGQ_JTAG_WIDGET {
    Q_OBJECT
public:
    RURU_JTAG_WIDGET(QWidget* parent, RURU_FRAME_WND* frame);
    ~RURU_JTAG_WIDGET() override;

    bool set_sif_file(const QString& name) override;
    bool get_sif_file(QString* name) override;
    bool get_jtag_device(QString* name) override;
    bool get_jtag_hardware(QString* name) override;
    bool set_jtag_hardware(const QString& name) override;
    bool set_jtag_device(const QString& name) override;
    void on_view_updated(unsigned int flags) override;

    MSG_BASE* get_ready_message() override;
    MSG_BASE* get_running_message() override;
    MSG_BASE* get_looking_for_device_message() override;
    MSG_BASE* get_programming_device_message() override;
    MSG_BASE* get_no_device_selected_message() override;
    MSG_BASE* get_no_device_detected_message() override;
    MSG_BASE* get_selected_device_not_found_message() override;
    MSG_BASE* get_communication_error_message() override;

    bool is_sif_manager_visible() const;
    // Whether the pane shows a device chosen, as Program Device needs: a setup opened afresh
    // names its device, but the pane lists the chain's devices only once it was scanned.
    bool is_device_selected() const;
    QPushButton* get_sif_manager_button() const { return m_toggle_button; }
    QToolButton* get_attach_button() const { return m_attach_button; }
    QTreeView* get_sif_table() const { return m_sif_table; }
    QStandardItemModel* get_sif_model() const { return m_sif_model; }
    // Whether an embedded file is being programmed (its temporary copy is in use).
    bool is_programming_embedded_file() const { return m_tmp_dir != nullptr; }

public slots:
    void on_update(QObject* sender, int hint);
    void on_set_visible(bool visible);
    void on_sif_manager_toggle();
    void on_sif_manager_attach();
    void on_sif_manager_delete();
    void on_sif_manager_rename();
    void on_sif_manager_item_renamed(QStandardItem* item);
    void on_sif_manager_extract();
    void on_sif_manager_program();
    void on_sif_manager_embed();
    void on_sif_manager_context_menu(const QPoint& point);

private:
    void rebuild_programming_file_row();
    void rebuild_sif_table();
    QList<int> get_selected_rows() const;
    // Drops the temporary copy of a programmed embedded file.
    void end_embedded_programming();
    // Names each instance of the setup that the compile could not build, and why: the device
    // now holds something else than what the setup shows.
    void report_setups_not_buildable();

    QPushButton* m_toggle_button = nullptr;
    QToolButton* m_attach_button = nullptr;
    QTreeView* m_sif_table = nullptr;
    QStandardItemModel* m_sif_model = nullptr;
    // While an embedded file is programmed, the base reads the programming file from here
    // instead of the setup, so the setup never holds the temporary path.
    QString m_programming_file;
    std::unique_ptr<QTemporaryDir> m_tmp_dir;
    bool m_programming_started = false;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_TX_MANAGER* m_tx_manager = nullptr;
};
