#pragma once
// A two-item combo whose index reads as a bool (index 1 is true), so that its choice can be
// connected straight to a manager slot taking a bool.

#include <QComboBox>

class RURU_BOOL_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_BOOL_COMBO_BOX(QWidget* parent = nullptr);

signals:
    void current_index_changed(bool value);

public slots:
    void set_current_index(bool value);
    // Connected by the owner to the combo's own currentIndexChanged(int).
    void on_current_index_changed(int index);
};
