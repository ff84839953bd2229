/*
 * Shows the manager's print settings in editable fields and writes them back when OK is pressed.
 * The constructor copies each setting from the manager into its field, using zeros and cleared
 * boxes when there is no manager, and connects the buttons. The fields hold plain text, so
 * accept() turns them back into numbers through number_of(), checks the four page counts first and
 * only then closes the dialog and hands the settings over. Until that point the manager is only
 * read, which is why Cancel has nothing to undo.
 */
#include "ruru_print_dlg.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <climits>

namespace {

constexpr int FIELD_WIDTH = 40;

// Puts no validator on the field, so it accepts arbitrary typing; number_of() decides what the
// text means once OK is pressed.
QLineEdit* number_field(QWidget* parent, int value)
{
    auto* field = new QLineEdit(QString::number(value, 10), parent);
    field->setFixedWidth(FIELD_WIDTH);
    return field;
}

// A field as a base-10 integer; 0 for a text that is not one.
int number_of(const QLineEdit* field)
{
    // An empty text, "12abc" and a number beyond the int range such as 3000000000 all give 0, so
    // accept() needs just one test against 1 to refuse a page count.
    bool ok = false;
    const int value = field->text().toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

RURU_PRINT_DLG::RURU_PRINT_DLG(RURU_TX_MANAGER* tx_manager, QWidget* parent)
    : AFCQ_DIALOG(parent), m_tx_manager(tx_manager)
{
    setWindowTitle(QStringLiteral("Print Options"));
    // A missing manager is reported but the dialog is still built, so the reads below test m
    // first.
    if (m_tx_manager == nullptr)
        RURU_REPORT("this->m_tx_manager != NULL", "rid/evur/ruru_print_dlg");
    const RURU_TX_MANAGER* m = m_tx_manager;

    auto* grid = new QGridLayout(this);
    m_show_button = new QRadioButton(tr("Show:"), this);
    m_nodes_per_page_edit = number_field(this, m != nullptr ? m->get_print_rows_per_page() : 0);
    m_samples_per_page_edit = number_field(this, m != nullptr ? m->get_print_columns_per_page() : 0);
    grid->addWidget(m_show_button, 0, 0);
    grid->addWidget(m_nodes_per_page_edit, 0, 1);
    grid->addWidget(new QLabel(tr("nodes per page"), this), 0, 2);
    grid->addWidget(m_samples_per_page_edit, 0, 3);
    grid->addWidget(new QLabel(tr("samples per page"), this), 0, 4);

    // Both radio buttons have the dialog as parent, which makes Qt treat them as exclusive without
    // a button group. Moving one under another parent would let both be checked.
    m_fit_button = new QRadioButton(tr("Fit to:"), this);
    m_pages_wide_edit = number_field(this, m != nullptr ? m->get_print_pages_wide() : 0);
    m_pages_tall_edit = number_field(this, m != nullptr ? m->get_print_pages_tall() : 0);
    grid->addWidget(m_fit_button, 1, 0);
    grid->addWidget(m_pages_wide_edit, 1, 1);
    grid->addWidget(new QLabel(tr("pages wide"), this), 1, 2);
    grid->addWidget(m_pages_tall_edit, 1, 3);
    grid->addWidget(new QLabel(tr("pages tall"), this), 1, 4);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 2, 0, 1, 5);

    auto* name_row = new QHBoxLayout;
    m_name_width_edit = number_field(this, m != nullptr ? m->get_print_name_width() : 0);
    name_row->addWidget(new QLabel(tr("Use "), this));
    name_row->addWidget(m_name_width_edit);
    name_row->addWidget(new QLabel(tr(" % of page to display node names"), this));
    grid->addLayout(name_row, 3, 0, 1, 3);

    m_show_type_box = new QCheckBox(tr("Show node type"), this);
    m_show_alias_box = new QCheckBox(tr("Show node alias"), this);
    grid->addWidget(m_show_type_box, 4, 0, 1, 5);
    grid->addWidget(m_show_alias_box, 5, 0, 1, 5);

    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    grid->addWidget(m_button_box, 6, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);

    // The first field is the first of the way of printing chosen.
    if (m != nullptr && m->get_print_fit_data() != 0) {
        m_fit_button->setChecked(true);
        ruru_set_first_field(m_pages_wide_edit);
    } else {
        m_show_button->setChecked(true);
        ruru_set_first_field(m_nodes_per_page_edit);
    }
    m_show_type_box->setChecked(m != nullptr && m->get_print_show_type());
    m_show_alias_box->setChecked(m != nullptr && m->get_print_show_alias());

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_PRINT_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
}

RURU_PRINT_DLG::~RURU_PRINT_DLG() = default;

void RURU_PRINT_DLG::accept()
{
    // Printing divides the rows and samples by these counts: none may be below 1. The first
    // bad field is refused before anything is stored.
    for (QLineEdit* field : {m_nodes_per_page_edit, m_samples_per_page_edit, m_pages_wide_edit, m_pages_tall_edit}) {
        // The pair whose radio button is off is checked too, because both pairs are stored below.
        // With 50, 0, 1 and 1 in the fields, the second one is refused.
        if (number_of(field) >= 1)
            continue;
        // The pointer from constData() is valid only until the end of this statement, as the byte
        // array is a temporary.
        ruru_show_msg(MSG_RURU::O::VALUE_OUT_OF_RANGE("1", QByteArray::number(INT_MAX).constData()));
        // Selecting the whole text lets the next keystroke replace it. Returning before the base
        // accept() keeps the dialog open.
        field->setFocus();
        field->selectAll();
        return;
    }
    // The base class runs before the fields are read, so they must still exist when it returns.
    AFCQ_DIALOG::accept();
    if (m_tx_manager == nullptr)
        return;
    m_tx_manager->set_print_rows_per_page(number_of(m_nodes_per_page_edit));
    m_tx_manager->set_print_columns_per_page(number_of(m_samples_per_page_edit));
    m_tx_manager->set_print_pages_wide(number_of(m_pages_wide_edit));
    m_tx_manager->set_print_pages_tall(number_of(m_pages_tall_edit));
    // The constructor takes any nonzero value as fitting, so a setting of 2 becomes 1 after OK.
    m_tx_manager->set_print_fit_data(m_show_button->isChecked() ? 0 : 1);
    m_tx_manager->set_print_name_width(number_of(m_name_width_edit));
    m_tx_manager->set_print_show_type(m_show_type_box->isChecked());
    m_tx_manager->set_print_show_alias(m_show_alias_box->isChecked());
}
