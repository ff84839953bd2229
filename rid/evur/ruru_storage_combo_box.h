#pragma once
// The storage qualifier type choice of the signal configuration form.

#include <QComboBox>
#include <QString>

// Tells the form whether the input port applies ("Input port") and whether a storage
// qualifier is in use (anything but "Continuous").
class RURU_STORAGE_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_STORAGE_COMBO_BOX(QWidget* parent = nullptr);
    ~RURU_STORAGE_COMBO_BOX() override;

signals:
    void input_port_selected(bool selected);
    void storage_qualifier_selected(bool selected);

public slots:
    void current_index_changed(QString text);
};
