/*
 * Builds a dialog with two radio buttons and keeps the answer in one flag. A click on a button
 * runs its slot, which writes m_force_fit; OK merely closes the dialog, so the caller reads
 * is_force_fit() once exec() has returned.
 */
#include "ruru_image_export_option.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

RURU_IMAGE_EXPORT_OPTION::RURU_IMAGE_EXPORT_OPTION(QWidget* parent) : AFCQ_DIALOG(parent)
{
    setWindowTitle(QStringLiteral("Image Size Limit Reached"));
    m_maintain_button = new QRadioButton(tr("Maintain Spacing - only data in current view will be exported"), this);
    m_fit_button = new QRadioButton(tr("Fit all data - sample spacing not maintained"), this);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, Qt::Horizontal, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_maintain_button);
    layout->addWidget(m_fit_button);
    layout->addWidget(m_button_box);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    // clicked comes from the user's clicks, not from setChecked(), so checking the button below
    // runs no slot. The flag agrees with it through its initial value, false.
    connect(m_maintain_button, &QRadioButton::clicked, this, &RURU_IMAGE_EXPORT_OPTION::on_truncate_button);
    connect(m_fit_button, &QRadioButton::clicked, this, &RURU_IMAGE_EXPORT_OPTION::on_fitall_button);

    // The selection shown matches the flag.
    m_maintain_button->setChecked(true);
}

RURU_IMAGE_EXPORT_OPTION::~RURU_IMAGE_EXPORT_OPTION() = default;

void RURU_IMAGE_EXPORT_OPTION::on_truncate_button(bool)
{
    m_force_fit = false;
}

void RURU_IMAGE_EXPORT_OPTION::on_fitall_button(bool)
{
    m_force_fit = true;
}
