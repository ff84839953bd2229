#include "ruru_image_export_option.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

RURU_IMAGE_EXPORT_OPTION::RURU_IMAGE_EXPORT_OPTION(QWidget* parent) : AFCQ_DIALOG(parent)
{
    setWindowTitle(QStringLiteral("Image Size Limit Reached"));
    setModal(true);
    m_maintain_button =
        new QRadioButton(QStringLiteral("Maintain Spacing - only data in current view will be exported"), this);
    m_fit_button = new QRadioButton(QStringLiteral("Fit all data - sample spacing not maintained"), this);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_maintain_button);
    group->addButton(m_fit_button);
    m_maintain_button->setChecked(true);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_maintain_button);
    layout->addWidget(m_fit_button);
    layout->addWidget(m_button_box);
}

RURU_IMAGE_EXPORT_OPTION::~RURU_IMAGE_EXPORT_OPTION() = default;

bool RURU_IMAGE_EXPORT_OPTION::is_force_fit() const
{
    return m_fit_button->isChecked();
}
