#pragma once
// The print layout the manager keeps for the view's printing: node rows and samples per page,
// or the number of pages wide and tall the print is fitted to, the share of the page width
// given to node names, and whether node types and aliases are printed.

#include "afcq_dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;
class RURU_TX_MANAGER;

// OK writes the fields back into the manager, which neither marks the setup modified nor
// notifies the views. Printing divides by the four page counts, so OK refuses any of them
// below 1 (or not a number) with the range message and stays open, leaving every setting as
// it was. Cancel writes nothing.
class RURU_PRINT_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_PRINT_DLG(RURU_TX_MANAGER* tx_manager, QWidget* parent);
    ~RURU_PRINT_DLG() override;

    QRadioButton* get_show_button() const { return m_show_button; }
    QRadioButton* get_fit_button() const { return m_fit_button; }
    QLineEdit* get_nodes_per_page_edit() const { return m_nodes_per_page_edit; }
    QLineEdit* get_samples_per_page_edit() const { return m_samples_per_page_edit; }
    QLineEdit* get_pages_wide_edit() const { return m_pages_wide_edit; }
    QLineEdit* get_pages_tall_edit() const { return m_pages_tall_edit; }
    QLineEdit* get_name_width_edit() const { return m_name_width_edit; }
    QCheckBox* get_show_type_box() const { return m_show_type_box; }
    QCheckBox* get_show_alias_box() const { return m_show_alias_box; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void accept() override;

private:
    RURU_TX_MANAGER* m_tx_manager;
    QRadioButton* m_show_button = nullptr;
    QRadioButton* m_fit_button = nullptr;
    QLineEdit* m_nodes_per_page_edit = nullptr;
    QLineEdit* m_samples_per_page_edit = nullptr;
    QLineEdit* m_pages_wide_edit = nullptr;
    QLineEdit* m_pages_tall_edit = nullptr;
    QLineEdit* m_name_width_edit = nullptr;
    QCheckBox* m_show_type_box = nullptr;
    QCheckBox* m_show_alias_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
