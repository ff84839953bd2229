#pragma once
// Entry of one bus value in a radix. The value comes in and goes out as a pattern text, one
// symbol per bit; the caller reads the value field after an accepted exec().

#include "afcq_dialog.h"
#include "sdr_enums.h"

#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RURU_TRIGGER_VALUE_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_TRIGGER_VALUE_DLG(const QString& value, int width, QWidget* parent, SDR_DATA_GROUP_DISPLAY_TYPE type);
    ~RURU_TRIGGER_VALUE_DLG() override;

    QLineEdit* get_value_edit() const { return m_value_edit; }
    QPushButton* get_ok_button() const { return m_ok_button; }
    SDR_DATA_GROUP_DISPLAY_TYPE get_display_type() const { return m_display_type; }

public slots:
    void on_ok_button();

private:
    void on_init_dlg();

    QLabel* m_value_label = nullptr;
    QLineEdit* m_value_edit = nullptr;
    QPushButton* m_ok_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    int m_width;
    SDR_DATA_GROUP_DISPLAY_TYPE m_display_type;
};
