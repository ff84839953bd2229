#pragma once
// The Mnemonic Table Setup dialog: the setup's mnemonic tables with their entries. It commits
// its own changes.

#include "afcq_dialog.h"

class QListWidget;
class QTreeWidget;
class RURU_FRAME_WND;

class RURU_MNEMONIC_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_MNEMONIC_DLG(QWidget* parent, RURU_FRAME_WND* frame);
    ~RURU_MNEMONIC_DLG() override;

    QListWidget* get_table_list() const { return m_tables; }
    QTreeWidget* get_entry_list() const { return m_entries; }

private slots:
    // Shows the entries of the table chosen in the list.
    void on_table_changed();

private:
    RURU_FRAME_WND* m_frame_wnd;
    QListWidget* m_tables = nullptr;
    QTreeWidget* m_entries = nullptr;
};
