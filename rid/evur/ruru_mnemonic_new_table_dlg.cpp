/*
 * Asks for a table name and a bit width and closes with OK only when both pass. accept() checks
 * the name first, then has read_width() turn the width text into a number, where 0 stands for
 * unusable text and falls below the allowed range.
 */
#include "ruru_mnemonic_new_table_dlg.h"

#include "ruru_msgs.h"
#include "ruru_util.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

RURU_MNEMONIC_NEW_TABLE_DLG::RURU_MNEMONIC_NEW_TABLE_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent),
      m_name_label(new QLabel(QStringLiteral("Name:"), this)),
      m_name_edit(new QLineEdit(this)),
      m_width_label(new QLabel(QStringLiteral("Width:"), this)),
      m_width_edit(new QLineEdit(QStringLiteral("1"), this)),
      m_button_box(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this))
{
    setWindowTitle(QStringLiteral("Add Table"));
    m_name_label->setBuddy(m_name_edit);
    m_width_label->setBuddy(m_width_edit);
    ruru_set_first_field(m_name_edit);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_name_label, 0, 0);
    grid->addWidget(m_name_edit, 0, 1);
    grid->addWidget(m_width_label, 1, 0);
    grid->addWidget(m_width_edit, 1, 1);
    grid->addWidget(m_button_box, 2, 1);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_MNEMONIC_NEW_TABLE_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
}

RURU_MNEMONIC_NEW_TABLE_DLG::~RURU_MNEMONIC_NEW_TABLE_DLG() = default;

int RURU_MNEMONIC_NEW_TABLE_DLG::read_width(const QString& text)
{
    // The table dialog names the table after the digits typed here and reads the width from
    // them, so a text that is not all digits (" 8", "+8") must not pass as a number.
    if (text.isEmpty())
        return 0;
    // Compared with '0' to '9' directly, since QChar::isDigit() would also pass the digits of
    // other scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const int width = text.toInt(&ok, 10);
    // A digit string too large for int, such as 99999999999, fails the conversion and gives 0.
    // Leading zeroes pass: "007" gives 7.
    return ok ? width : 0;
}

void RURU_MNEMONIC_NEW_TABLE_DLG::accept()
{
    if (m_name_edit->text().isEmpty()) {
        ruru_show_msg(MSG_RURU::O::NO_NAME());
        return;
    }
    const int width = read_width(m_width_edit->text());
    // One range test covers bad text and bad numbers: "abc" arrives as 0 and "1025" as 1025, and
    // both are refused with the dialog left open.
    if (width < MIN_WIDTH || width > MAX_WIDTH) {
        ruru_show_msg(MSG_RURU::O::VALUE_OUT_OF_RANGE(QByteArray::number(MIN_WIDTH).constData(),
                                                      QByteArray::number(MAX_WIDTH).constData()));
        return;
    }
    QDialog::accept();
}
