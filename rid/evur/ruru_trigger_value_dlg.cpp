#include "ruru_trigger_value_dlg.h"

#include "ruru_number.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

RURU_TRIGGER_VALUE_DLG::RURU_TRIGGER_VALUE_DLG(const QString& value, int width, QWidget* parent,
                                               SDR_DATA_GROUP_DISPLAY_TYPE type)
    : AFCQ_DIALOG(parent), m_width(width), m_display_type(type)
{
    on_init_dlg();
    RURU_NUMBER number(value);
    m_value_edit->setText(QString::fromLocal8Bit(number.get_display_string(m_display_type, m_width, false)));
}

RURU_TRIGGER_VALUE_DLG::~RURU_TRIGGER_VALUE_DLG() = default;

void RURU_TRIGGER_VALUE_DLG::on_init_dlg()
{
    setWindowTitle(QStringLiteral("Insert Value"));
    m_value_label = new QLabel(QStringLiteral("Value:"), this);
    m_value_edit = new QLineEdit(this);
    m_ok_button = new QPushButton(QStringLiteral("OK"), this);
    m_ok_button->setFixedWidth(75);
    m_ok_button->setDefault(true);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_value_label, 0, 0, 1, 2);
    grid->addWidget(m_value_edit, 0, 2, 1, 3);
    auto* row = new QHBoxLayout;
    row->addWidget(m_ok_button, 2);
    row->addWidget(m_button_box, 0);
    grid->addLayout(row, 2, 4, 1, 8);
    grid->setColumnStretch(3, 1);

    connect(m_ok_button, &QPushButton::clicked, this, &RURU_TRIGGER_VALUE_DLG::on_ok_button);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);

    // Only unsigned decimal entry so far: the characters of that radix.
    m_display_type = SDR_GTYPE_UNSIGNED;
    m_value_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0123456789]*")), this));
}

void RURU_TRIGGER_VALUE_DLG::on_ok_button()
{
    QDialog::accept();
    const QString text = m_value_edit->text();
    RURU_NUMBER number(text);
    m_value_edit->setText(QString::fromLocal8Bit(number.get_trigger_string(m_display_type, m_width, false)));
}
