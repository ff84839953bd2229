/*
 * Runs a dialog that takes a number with a time unit, either to describe a sample clock or to
 * place a time bar. Typing feeds m_number, the unit combo feeds m_unit_text, and accept() closes
 * the dialog only when the number lies within the current range. In insert-time-bar mode the
 * limits are kept as sample counts and multiplied by the sample period whenever they are read, so
 * a unit change only has to convert m_clock_period and refresh the validator. The unit must be set
 * before on_init_dlg(), which selects it in the combo and derives the field's range from it.
 */
#include "ruru_time_units_dlg.h"

#include "ruru_msgs.h"
#include "ruru_number_field.h"
#include "ruru_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

const QString MHZ = QStringLiteral("MHz");
const QString PS = QStringLiteral("ps");

// A quotient this close to a whole number is that number: 0.07 us / 0.01 us is 7, not the
// 7.000000000000001 of binary fractions, whose ceiling would be one sample too far.
double snap_to_whole(double value)
{
    const double whole = std::round(value);
    // The tolerance is absolute below 1 and relative above it: at 1000 it is 1e-6, so 1000.0000005
    // becomes 1000, while 2.5 stays 2.5.
    return std::fabs(value - whole) <= 1e-9 * std::fmax(1.0, std::fabs(value)) ? whole : value;
}

}  // namespace

const char* const RURU_TIME_UNITS_DLG::UNITS[UNIT_COUNT] = {"s", "ms", "us", "ns", "ps", "MHz"};

RURU_TIME_UNITS_DLG::RURU_TIME_UNITS_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent), m_minimum(0), m_maximum(std::numeric_limits<double>::max()), m_clock_period(0),
      m_insert_time_bar_mode(false)
{
    initialize_widget();
    m_master_box->setChecked(false);
}

RURU_TIME_UNITS_DLG::RURU_TIME_UNITS_DLG(QWidget* parent, int min_samples, int max_samples, double clock_period,
                                         bool master)
    : AFCQ_DIALOG(parent), m_minimum(double(min_samples)), m_maximum(double(max_samples)),
      m_clock_period(clock_period), m_insert_time_bar_mode(true)
{
    initialize_widget();
    m_master_box->setChecked(master);
}

RURU_TIME_UNITS_DLG::~RURU_TIME_UNITS_DLG() = default;

bool RURU_TIME_UNITS_DLG::is_unit(const QString& text)
{
    for (const char* unit : UNITS)
        if (text == QLatin1String(unit))
            return true;
    return false;
}

void RURU_TIME_UNITS_DLG::initialize_widget()
{
    m_time_label = new QLabel(QStringLiteral("Time:"), this);
    m_time_edit = new QLineEdit(this);
    // The range getters already work here because both constructors set the limits, the clock
    // period and the mode in their initializer lists.
    m_time_edit->setValidator(ruru_new_double_validator(get_minimum(), get_maximum(), 10, this));
    m_time_edit->setMaxLength(10);
    m_time_label->setBuddy(m_time_edit);
    ruru_set_first_field(m_time_edit);
    m_unit_combo = new QComboBox(this);
    for (const char* unit : UNITS)
        m_unit_combo->addItem(QString::fromLatin1(unit));
    m_sample_label = new QLabel(QStringLiteral("Sample number:"), this);
    m_sample_edit = new QLineEdit(this);
    m_sample_edit->setEnabled(false);
    m_master_box = new QCheckBox(QStringLiteral("Make master time bar"), this);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                       Qt::Vertical, this);
    setWindowTitle(QStringLiteral("Time Units"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_time_label, 0, 0, 1, 1);
    grid->addWidget(m_time_edit, 0, 1, 1, 2);
    grid->addWidget(m_unit_combo, 0, 3, 1, 1);
    grid->addWidget(m_sample_label, 1, 0, 1, 2);
    grid->addWidget(m_sample_edit, 1, 2, 1, 2);
    grid->addWidget(m_master_box, 2, 0, 1, 4);
    grid->addWidget(m_button_box, 0, 4, 3, 1);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_TIME_UNITS_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    connect(m_time_edit, &QLineEdit::textChanged, this, &RURU_TIME_UNITS_DLG::on_update_time_units_edit);
    // Connected after the combo is filled: adding the first item to an empty combo selects it, and
    // that signal would otherwise reach the slot before the caller has set a unit.
    connect(m_unit_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_sel_change_time_units_combo(m_unit_combo->itemText(index)); });
}

// Only the member changes, not the text field, so accept() judges this number until the user types
// something.
bool RURU_TIME_UNITS_DLG::set_time_units_number(double number)
{
    m_number = number;
    return true;
}

bool RURU_TIME_UNITS_DLG::get_time_units_number(double* number) const
{
    *number = m_number;
    return true;
}

// Stores the unit without converting anything: the clock period given to the constructor must
// already be expressed in it.
bool RURU_TIME_UNITS_DLG::set_time_units_string(const QString& unit)
{
    m_unit_text = unit;
    return true;
}

bool RURU_TIME_UNITS_DLG::get_time_units_string(QString* unit) const
{
    *unit = m_unit_text;
    return true;
}

double RURU_TIME_UNITS_DLG::get_sample_period() const
{
    // A frequency in MHz inverts to a period in microseconds: 200 gives 0.005. A zero frequency
    // gives 0, which get_transition_number() checks for before it divides.
    if (m_unit_text == MHZ)
        return m_clock_period != 0 ? 1.0 / m_clock_period : 0;
    return m_clock_period;
}

double RURU_TIME_UNITS_DLG::get_minimum() const
{
    // With a clock period of 10 ns, a limit of -100 samples reads as -1000 in "ns".
    return m_insert_time_bar_mode ? m_minimum * get_sample_period() : m_minimum;
}

double RURU_TIME_UNITS_DLG::get_maximum() const
{
    return m_insert_time_bar_mode ? m_maximum * get_sample_period() : m_maximum;
}

void RURU_TIME_UNITS_DLG::on_init_dlg()
{
    // If this changes the index, on_sel_change_time_units_combo() runs with the unit already in
    // force, so the clock period goes to ps and back to the same unit. An unknown unit gives index
    // -1, which that slot ignores.
    m_unit_combo->setCurrentIndex(m_unit_combo->findText(m_unit_text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // OK starts enabled although nothing is typed, so the number the caller set can be accepted as
    // it stands.
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(true);
    if (!m_insert_time_bar_mode) {
        m_sample_label->hide();
        m_sample_edit->hide();
        m_master_box->hide();
        return;
    }
    // The caller's unit is known only now: the range of the field follows it.
    update_time_range();
    setWindowTitle(QStringLiteral("Insert Time Bar"));
    if (m_master_box->isChecked())
        m_master_box->setEnabled(false);
}

void RURU_TIME_UNITS_DLG::update_time_range()
{
    // validator() returns a const pointer, hence the cast. The bounds are ordered by value because
    // a negative sample period would swap them.
    if (auto* validator = qobject_cast<QDoubleValidator*>(const_cast<QValidator*>(m_time_edit->validator())))
        validator->setRange(std::fmin(get_minimum(), get_maximum()), std::fmax(get_minimum(), get_maximum()), 10);
}

int RURU_TIME_UNITS_DLG::get_transition_number() const
{
    const double period = get_sample_period();
    if (period == 0)
        return 0;
    // Rounds up to the next sample: 25 ns at 10 ns per sample is 2.5 and gives 3, while -25 ns
    // gives -2. Snapping comes first so that rounding noise cannot add a sample.
    return int(std::ceil(snap_to_whole(m_number / period)));
}

namespace {

// A clock period (or frequency) of 0 would divide every later time by zero: the smallest clock
// the Time Units mode takes is the smallest positive number, and its message says so.
double accepted_minimum(double minimum, bool insert_time_bar_mode)
{
    return insert_time_bar_mode ? minimum : std::max(minimum, std::numeric_limits<double>::denorm_min());
}

}  // namespace

MSG_BASE* RURU_TIME_UNITS_DLG::new_range_message() const
{
    QString low;
    QString high;
    // Six significant digits are shown, so a limit such as 1234567 appears as 1.23457e+06 while
    // accept() compares the full value.
    low.setNum(accepted_minimum(get_minimum(), m_insert_time_bar_mode), 'g', 6);
    high.setNum(get_maximum(), 'g', 6);
    return MSG_RURU::O::VALUE_OUT_OF_RANGE(low.toLocal8Bit().constData(), high.toLocal8Bit().constData());
}

void RURU_TIME_UNITS_DLG::accept()
{
    // A typed text the field does not take whole ("1e", "-", a time out of range) is no time.
    const QString text = m_time_edit->text();
    double typed = 0;
    // The range test alone would not catch unreadable text, because on_update_time_units_edit()
    // turns it into 0 and 0 can lie within the range.
    const bool unread = !text.isEmpty() && !ruru_read_number(m_time_edit, text, &typed);
    if (unread || m_number < accepted_minimum(get_minimum(), m_insert_time_bar_mode) || m_number > get_maximum()) {
        ruru_show_msg(new_range_message());
        return;
    }
    QDialog::accept();
}

void RURU_TIME_UNITS_DLG::on_update_time_units_edit(const QString& text)
{
    double number = 0;
    m_number = ruru_read_number(m_time_edit, text, &number) ? number : 0;
    // Clearing the field disables OK, unlike the untouched empty field that on_init_dlg() leaves
    // enabled.
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void RURU_TIME_UNITS_DLG::on_sel_change_time_units_combo(const QString& unit)
{
    // A combo without a selection (the caller's unit is none of the six) changes nothing;
    // converting towards it would never end.
    if (!is_unit(unit))
        return;
    // In this mode the number is reinterpreted, not converted: 10 in "ns" becomes 10 in "us" when
    // the unit changes.
    if (!m_insert_time_bar_mode) {
        m_unit_text = unit;
        return;
    }
    // The range stays in samples; only the clock period moves to the new unit, through ps.
    QString u = m_unit_text;
    // Each pass moves one unit down until ps: 100 MHz becomes 0.01 us, then 10 ns, then 10000 ps.
    // "MHz" enters the chain at "us" because its reciprocal is in microseconds.
    while (u != PS) {
        if (u == MHZ) {
            m_clock_period = m_clock_period != 0 ? 1.0 / m_clock_period : 0;
            u = QStringLiteral("us");
            continue;
        }
        m_clock_period *= 1000;
        u = u == QLatin1String("s") ? QStringLiteral("ms")
            : u == QLatin1String("ms") ? QStringLiteral("us")
            : u == QLatin1String("us") ? QStringLiteral("ns")
                                       : PS;
    }
    m_unit_text = unit;
    // Climbs from ps to the chosen unit, dividing by 1000 at each step: 10000 ps becomes 10 ns,
    // then 0.01 us, and for "MHz" the reciprocal, 100. The is_unit() check above guarantees that
    // the loop meets its target. m_number is left alone, so a typed time is now read in the new
    // unit.
    while (u != m_unit_text) {
        if (u == QLatin1String("us") && m_unit_text == MHZ) {
            m_clock_period = m_clock_period != 0 ? 1.0 / m_clock_period : 0;
            u = MHZ;
            continue;
        }
        m_clock_period /= 1000;
        u = u == PS ? QStringLiteral("ns")
            : u == QLatin1String("ns") ? QStringLiteral("us")
            : u == QLatin1String("us") ? QStringLiteral("ms")
                                       : QStringLiteral("s");
    }
    // Typing follows the range in the new unit.
    update_time_range();
}
