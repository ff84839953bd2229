#pragma once
// The sample depth choice of the signal configuration form.

#include <QComboBox>

// Tells the form whether a non-zero depth is chosen; choosing no samples also asks it to
// untick segmented acquisition.
class RURU_SAMPLE_DEPTH_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_SAMPLE_DEPTH_COMBO_BOX(QWidget* parent = nullptr);
    ~RURU_SAMPLE_DEPTH_COMBO_BOX() override;

signals:
    void sample_depth_selected(bool non_zero);
    void zero_sample_depth_selected(bool flag);

public slots:
    void current_index_changed(int index);
};
