#pragma once
// Asked before an image export wider than the widest image painted without asking: keep the
// sample spacing and export only the samples in view, or squeeze all samples to that width.

#include "afcq_dialog.h"

class QDialogButtonBox;
class QRadioButton;

// OK and Help only: the one way to answer "no image" is to close the dialog (Escape or the
// window's close button), which makes exec() return 0.
class RURU_IMAGE_EXPORT_OPTION : public AFCQ_DIALOG {
    Q_OBJECT
public:
    explicit RURU_IMAGE_EXPORT_OPTION(QWidget* parent);
    ~RURU_IMAGE_EXPORT_OPTION() override;

    // True when the user's last click was on "Fit all data".
    bool is_force_fit() const { return m_force_fit; }

    QRadioButton* get_maintain_button() const { return m_maintain_button; }
    QRadioButton* get_fit_button() const { return m_fit_button; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void on_truncate_button(bool);
    void on_fitall_button(bool);

private:
    bool m_force_fit = false;
    QRadioButton* m_maintain_button = nullptr;
    QRadioButton* m_fit_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
