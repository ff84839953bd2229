#pragma once
// The sample number of a new time bar in the Data tab, counted from the trigger (0 is the
// trigger, negative numbers lie before it), when the view shows sample numbers. After an
// accepted exec() the caller reads get_sample_number() and the master box.

#include "afcq_dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class RURU_INSERT_TIME_BAR_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    // min and max: the first and last sample the bar may take; master: the view has no time
    // bar yet, so this one is the master (checked and fixed).
    RURU_INSERT_TIME_BAR_DLG(QWidget* parent, int min, int max, bool master);
    ~RURU_INSERT_TIME_BAR_DLG() override;

    QLineEdit* get_sample_edit() const { return m_sample_edit; }
    QCheckBox* get_master_box() const { return m_master_box; }
    QLineEdit* get_time_edit() const { return m_time_edit; }
    QComboBox* get_unit_combo() const { return m_unit_combo; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    int get_minimum() const { return m_minimum; }
    int get_maximum() const { return m_maximum; }
    // The sample field as its validator reads it; 0 (the trigger) for an empty field.
    int get_sample_number() const;

public slots:
    void accept() override;

private:
    QLabel* m_time_label = nullptr;
    QLineEdit* m_time_edit = nullptr;
    QComboBox* m_unit_combo = nullptr;
    QLabel* m_sample_label = nullptr;
    QLineEdit* m_sample_edit = nullptr;
    QCheckBox* m_master_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    int m_minimum;
    int m_maximum;
};
