#pragma once
// "Import Table": copies mnemonic tables of another setup file into the working copy of
// "Mnemonic Table Setup". The file is opened as a second data session of the host (the
// source), which this dialog gives back when it ends or another file is chosen.

#include "afcq_dialog.h"

#include <QString>

class AFCQ_LINE_EDIT_BROWSE_BUTTON;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;
class RURU_MNEMONIC_DLG;
class SDR_DATA_MANAGER;
class SDR_DATA_SESSION;

class RURU_MNEMONIC_IMPORT_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    static constexpr int SELECT_BUTTON_WIDTH = 30;
    static constexpr int SELECT_BUTTON_HEIGHT = 25;

    // target: the working copy the tables go to; setup: the open setup's own data session;
    // file_name: the setup file to read, with its folder.
    RURU_MNEMONIC_IMPORT_DLG(RURU_MNEMONIC_DLG* target, SDR_DATA_SESSION* setup, const QString& file_name,
                             QWidget* parent);
    ~RURU_MNEMONIC_IMPORT_DLG() override;

    // Fills the available list with the source's tables, in its order.
    void refresh();

    SDR_DATA_SESSION* get_source_session() const { return m_source_session; }
    const QString& get_file_name() const { return m_file_name; }
    AFCQ_LINE_EDIT_BROWSE_BUTTON* get_browse() const { return m_browse; }
    QListWidget* get_available_list() const { return m_available_list; }
    QListWidget* get_selected_list() const { return m_selected_list; }
    QPushButton* get_select_button() const { return m_select_button; }
    QPushButton* get_select_all_button() const { return m_select_all_button; }
    QPushButton* get_unselect_button() const { return m_unselect_button; }
    QPushButton* get_unselect_all_button() const { return m_unselect_all_button; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void selected_file_change();
    void on_select();
    void on_select_all();
    void on_unselect();
    void on_unselect_all();
    // Copies the chosen tables into the working copy, asking before it replaces one.
    void accept() override;

private:
    void close_source();

    SDR_DATA_MANAGER* m_repository;
    RURU_MNEMONIC_DLG* m_target;
    SDR_DATA_SESSION* m_setup_session;
    SDR_DATA_SESSION* m_source_session = nullptr;
    QString m_file_name;

    QLabel* m_file_label = nullptr;
    AFCQ_LINE_EDIT_BROWSE_BUTTON* m_browse = nullptr;
    QLabel* m_available_label = nullptr;
    QListWidget* m_available_list = nullptr;
    QLabel* m_selected_label = nullptr;
    QListWidget* m_selected_list = nullptr;
    QPushButton* m_select_button = nullptr;
    QPushButton* m_select_all_button = nullptr;
    QPushButton* m_unselect_button = nullptr;
    QPushButton* m_unselect_all_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
