#pragma once
// Asked before an image export wider than the widest image painted without asking: keep the
// sample spacing and export only the samples in view, or squeeze all samples to that width.

#include "afcq_dialog.h"

class QDialogButtonBox;
class QRadioButton;

class RURU_IMAGE_EXPORT_OPTION : public AFCQ_DIALOG {
    Q_OBJECT
public:
    explicit RURU_IMAGE_EXPORT_OPTION(QWidget* parent);
    ~RURU_IMAGE_EXPORT_OPTION() override;

    // True when "Fit all data" is the choice.
    bool is_force_fit() const;

    QRadioButton* get_maintain_button() const { return m_maintain_button; }
    QRadioButton* get_fit_button() const { return m_fit_button; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

private:
    QRadioButton* m_maintain_button = nullptr;
    QRadioButton* m_fit_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
