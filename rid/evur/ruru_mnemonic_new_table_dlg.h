#pragma once
// "Add Table": the name and bit width of a new mnemonic table. The caller reads both fields
// after an accepted exec(); this dialog only checks them.

#include "afcq_dialog.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class RURU_MNEMONIC_NEW_TABLE_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 1;
    static constexpr int MAX_WIDTH = 1024;

    explicit RURU_MNEMONIC_NEW_TABLE_DLG(QWidget* parent);
    ~RURU_MNEMONIC_NEW_TABLE_DLG() override;

    QLineEdit* get_name_edit() const { return m_name_edit; }
    QLineEdit* get_width_edit() const { return m_width_edit; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

    // The width text as a number: decimal digits only, anything else (also a sign or blanks,
    // which the caller's reading would drop) counts as 0.
    static int read_width(const QString& text);

public slots:
    // Closes with OK only for a name that is not empty and a width of 1 to 1024; otherwise
    // shows why and stays open.
    void accept() override;

private:
    QLabel* m_name_label;
    QLineEdit* m_name_edit;
    QLabel* m_width_label;
    QLineEdit* m_width_edit;
    QDialogButtonBox* m_button_box;
};
