#pragma once
// The choices of segmented acquisition in the signal configuration form.

#include <QComboBox>

// Every split of the sample depth into a power-of-two number of equal segments, as texts from
// which the manager reads the segment count back ("%1  %2 sample segments" and its K forms).
class RURU_SEGMENT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_SEGMENT_COMBO_BOX(QWidget* parent = nullptr);
    ~RURU_SEGMENT_COMBO_BOX() override;

public slots:
    // Index of the form's sample depth list: 0 is no samples, i from 1 to 12 is 32 << i.
    void sample_depth_changed(int index);
};
