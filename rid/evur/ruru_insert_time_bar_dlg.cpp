/*
 * Asks for one whole sample number between two limits and for a master mark, and refuses to close
 * on a number outside the limits. The limits go both to the field's validator and, through
 * m_minimum and m_maximum, to the message accept() shows. The caller runs the dialog first and
 * then reads the field through get_sample_number().
 */
#include "ruru_insert_time_bar_dlg.h"

#include "ruru_msgs.h"
#include "ruru_number_field.h"
#include "ruru_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

RURU_INSERT_TIME_BAR_DLG::RURU_INSERT_TIME_BAR_DLG(QWidget* parent, int min, int max, bool master)
    : AFCQ_DIALOG(parent), m_minimum(min), m_maximum(max)
{
    m_time_label = new QLabel(QStringLiteral("Time:"), this);
    m_time_edit = new QLineEdit(this);
    // The time field and its unit stay disabled; accept() and get_sample_number() look at the
    // sample field alone.
    m_time_edit->setEnabled(false);
    m_unit_combo = new QComboBox(this);
    m_unit_combo->setEnabled(false);
    m_sample_label = new QLabel(QStringLiteral("Sample number:"), this);
    m_sample_edit = new QLineEdit(this);
    m_sample_label->setBuddy(m_sample_edit);
    ruru_set_first_field(m_sample_edit);
    // Whole samples only: the caller reads the field as an integer.
    m_sample_edit->setValidator(ruru_new_int_validator(min, max, this));
    m_master_box = new QCheckBox(QStringLiteral("Make master time bar"), this);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                       Qt::Vertical, this);
    setWindowTitle(QStringLiteral("Insert Time Bar"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_time_label, 0, 0, 1, 1);
    grid->addWidget(m_time_edit, 0, 1, 1, 2);
    grid->addWidget(m_unit_combo, 0, 3, 1, 1);
    grid->addWidget(m_sample_label, 1, 0, 1, 2);
    grid->addWidget(m_sample_edit, 1, 2, 1, 2);
    grid->addWidget(m_master_box, 2, 0, 1, 4);
    grid->addWidget(m_button_box, 0, 4, 3, 1);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_INSERT_TIME_BAR_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);

    // Disabling the box leaves its check in place, so a caller that reads it still gets true for a
    // first time bar.
    m_master_box->setChecked(master);
    m_sample_edit->setText(QStringLiteral("0"));
    if (master)
        m_master_box->setEnabled(false);
}

RURU_INSERT_TIME_BAR_DLG::~RURU_INSERT_TIME_BAR_DLG() = default;

void RURU_INSERT_TIME_BAR_DLG::accept()
{
    // An empty field is the trigger; any other text the field does not take whole (out of
    // range, "-") is refused like a number out of range.
    int sample = 0;
    if (!m_sample_edit->text().isEmpty() && !ruru_read_number(m_sample_edit, m_sample_edit->text(), &sample)) {
        ruru_show_msg(MSG_RURU::O::VALUE_OUT_OF_RANGE(QString::number(m_minimum, 10).toLocal8Bit().constData(),
                                                      QString::number(m_maximum, 10).toLocal8Bit().constData()));
        // Without QDialog::accept() the dialog stays open and keeps the typed text for correction.
        return;
    }
    QDialog::accept();
}

int RURU_INSERT_TIME_BAR_DLG::get_sample_number() const
{
    // accept() lets an empty or a readable field through, so after OK the fallback to 0 can come
    // from an empty field alone.
    int sample = 0;
    return ruru_read_number(m_sample_edit, m_sample_edit->text(), &sample) ? sample : 0;
}
