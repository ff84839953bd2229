#pragma once
// "Mnemonic Table Setup": the mnemonic tables of the open setup, edited in a working copy
// (tables and their entries) that only OK writes back, replacing every table of the setup.
// Cancel drops the working copy; imported tables land in the working copy too.

#include "afcq_dialog.h"

#include <QHash>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class RURU_FRAME_WND;
class RURU_MNEMONIC_TABLE_VIEW;
class SDR_DATA_MNEMONICS;
class SDR_DATA_MNEMONICS_TABLE;
class SDR_DATA_SESSION;

// One entry of a working-copy table.
struct myENTRY {
    QString pattern;  // one character per bit, the most significant first
    QString symbol;
    int width = 0;    // the table's width
    myENTRY* next = nullptr;
};

// One working-copy table: its entries as a list in pattern order (as added).
struct mySET {
    myENTRY* first_entry = nullptr;
    myENTRY* last_entry = nullptr;
    QString name;  // unique among the working copy's tables
    int num_entries = 0;
    int width = 0;
    mySET* next = nullptr;
};

class RURU_MNEMONIC_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_MNEMONIC_DLG(QWidget* parent, RURU_FRAME_WND* frame);
    ~RURU_MNEMONIC_DLG() override;

    // Appends a table and makes it current; false (nothing changed) for a name in use.
    bool add_set(const QString* name, int width);
    // Inserts an entry in pattern order; false for a missing table, pattern or symbol, or a
    // width that is not the table's.
    bool add_entry(mySET* set, const QString* pattern, const QString* symbol, int width);
    // Deletes the first table of that name; the first table becomes current.
    bool delete_set(const QString* name);
    // Deletes the entry at the index (from 0, in list order).
    bool delete_entry(mySET* this_set, int index);
    // Frees the whole working copy.
    void cleanup();
    // Fills the entries view from the table (none: an empty view).
    void refresh_list(const mySET* set);

    // The table of that name in the working copy, or null.
    mySET* find_set(const QString& name) const;
    // The name New gives the table typed into the Add Table dialog: the name and the width's
    // leading digits.
    static QString get_new_table_name(const QString& name, const QString& width);
    // Puts a copy of a table of another setup (width and entries, in its order) into the
    // working copy under its own name, replacing a working-copy table of that name (which then
    // moves to the end, as a new table does).
    void import_set(SDR_DATA_MNEMONICS_TABLE* source);
    // The data session of the open setup, or null.
    SDR_DATA_SESSION* get_data_session() const;

    mySET* get_current_set() const { return m_current_set; }
    mySET* get_first_set() const { return m_first_set; }
    int get_num_sets() const { return m_num_sets; }
    bool is_modified() const { return m_modified; }

    QComboBox* get_table_combo() const { return m_table_combo; }
    RURU_MNEMONIC_TABLE_VIEW* get_view() const { return m_view; }
    QPushButton* get_new_button() const { return m_new_button; }
    QPushButton* get_import_button() const { return m_import_button; }
    QPushButton* get_delete_button() const { return m_delete_button; }
    QPushButton* get_add_entry_button() const { return m_add_entry_button; }
    QPushButton* get_delete_entry_button() const { return m_delete_entry_button; }
    QGroupBox* get_legend() const { return m_legend; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    // Closes, then writes the working copy into the setup when anything was loaded or changed.
    void accept() override;
    void on_new();
    void on_delete();
    void on_import();
    void on_add_entry();
    void on_delete_entry();
    void on_table_selection_changed(const QString& text);
    void on_view_double_click();

private:
    void on_init_dlg();
    // Loads the working copy from the setup.
    void insert_data();
    // Shows the first table after the tables were loaded or imported.
    void show_first_table();
    // Appends an entry at the end of a table, keeping the order it was stored in.
    void append_entry(mySET* set, const QString& pattern, const QString& symbol);
    void free_set(mySET* set);
    void enable_table_buttons(bool enable);
    SDR_DATA_MNEMONICS* get_mnemonics() const;

    RURU_FRAME_WND* m_frame_wnd;
    mySET* m_current_set = nullptr;
    mySET* m_first_set = nullptr;
    mySET* m_last_set = nullptr;
    // The same tables by name: a setup or an import may bring very many.
    QHash<QString, mySET*> m_set_by_name;
    int m_num_sets = 0;
    bool m_modified = false;

    QLabel* m_table_label = nullptr;
    QComboBox* m_table_combo = nullptr;
    QLabel* m_entries_label = nullptr;
    RURU_MNEMONIC_TABLE_VIEW* m_view = nullptr;
    QPushButton* m_new_button = nullptr;
    QPushButton* m_import_button = nullptr;
    QPushButton* m_delete_button = nullptr;
    QPushButton* m_add_entry_button = nullptr;
    QPushButton* m_delete_entry_button = nullptr;
    QGroupBox* m_legend = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
