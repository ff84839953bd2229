// The time units dialog in its two modes and the insert time bar dialog: opening, OK enabling,
// unit changes, transition numbers and the inclusive ranges of both time-bar forms.

#include "dialogs_fixture.h"

#include "ruru_insert_time_bar_dlg.h"
#include "ruru_time_units_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

using TimeUnitsDlgTest = HostFixture;

// button() returns null for a box without a standard OK button, so the callers, which dereference
// the result at once, rely on the dialog having one.
QPushButton* ok(QDialogButtonBox* box)
{
    return box->button(QDialogButtonBox::Ok);
}

// The bounds are passed as text because a notice is compared as a whole string, so the way the
// dialog formats its numbers is part of the expectation.
std::string range_message(const char* low, const char* high)
{
    return std::string("Enter a value between ") + low + " and " + high;
}

TEST_F(TimeUnitsDlgTest, TimeUnitsModeReturnsTheNumberInTheUnitChosen)
{
    // The constructor with a parent alone gives the time units mode; the longer one used further
    // down adds the sample range and period of a time bar. Number and unit are set before
    // on_init_dlg, after which the widgets must show them.
    RURU_TIME_UNITS_DLG dialog(nullptr);
    dialog.set_time_units_number(100);
    dialog.set_time_units_string(QStringLiteral("ns"));
    dialog.on_init_dlg();
    EXPECT_EQ(dialog.windowTitle(), "Time Units");
    EXPECT_EQ(dialog.get_unit_combo()->currentIndex(), 3);
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // child here, because the dialog is never shown.
    EXPECT_TRUE(dialog.get_sample_edit()->isHidden());
    EXPECT_TRUE(dialog.get_master_box()->isHidden());
    EXPECT_TRUE(ok(dialog.get_button_box())->isEnabled());
    QStringList units;
    for (int i = 0; i < dialog.get_unit_combo()->count(); ++i)
        units << dialog.get_unit_combo()->itemText(i);
    EXPECT_EQ(units, (QStringList{"s", "ms", "us", "ns", "ps", "MHz"}));

    // The number is not converted: the unit is only relabelled.
    dialog.get_unit_combo()->setCurrentIndex(2);
    // click() does nothing on a disabled button, so an Accepted result also proves that OK was
    // enabled.
    ok(dialog.get_button_box())->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    double number = 0;
    QString unit;
    dialog.get_time_units_number(&number);
    dialog.get_time_units_string(&unit);
    EXPECT_EQ(number, 100);
    EXPECT_EQ(unit, "us");
}

TEST_F(TimeUnitsDlgTest, TheTimeFieldEnablesOkAndAPeriodOfZeroIsRefused)
{
    RURU_TIME_UNITS_DLG dialog(nullptr);
    dialog.set_time_units_string(QStringLiteral("MHz"));
    dialog.on_init_dlg();
    EXPECT_EQ(dialog.get_unit_combo()->currentText(), "MHz");
    QLineEdit* time = dialog.get_time_edit();
    time->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(ok(dialog.get_button_box())->isEnabled());
    time->clear();
    EXPECT_FALSE(ok(dialog.get_button_box())->isEnabled());

    // No clock set, or 0 typed: refused, the dialog stays open. The range named is the one
    // taken: from the smallest positive number on.
    for (const char* text : {"0", "0.0"}) {
        SCOPED_TRACE(text);
        host_test::reset();
        time->setText(QString::fromLatin1(text));
        // accept() is called directly, so the range check is reached whether or not OK is enabled
        // for this text.
        dialog.accept();
        // The limits are the smallest and the largest positive double, printed with six
        // significant digits.
        EXPECT_EQ(notices(), std::vector<std::string>{range_message("4.94066e-324", "1.79769e+308")});
        EXPECT_EQ(dialog.result(), 0);
    }
    // The bound named is taken.
    host_test::reset();
    // The rounded text parses to the nearest double, which is the smallest positive one, so it
    // meets the bound exactly instead of falling beside it.
    time->setText(QStringLiteral("4.94066e-324"));
    dialog.accept();
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The result is still Accepted from the call above; without clearing it the next check would
    // pass even if 12.5 were refused.
    dialog.setResult(0);
    host_test::reset();
    time->setText(QStringLiteral("12.5"));
    dialog.accept();
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    double number = 0;
    dialog.get_time_units_number(&number);
    EXPECT_EQ(number, 12.5);
    // A negative time cannot be typed.
    QString minus = QStringLiteral("-1");
    int position = 0;
    // Invalid makes the line edit drop the key. Intermediate would not be enough, since it lets
    // the text stand while typing goes on.
    EXPECT_EQ(time->validator()->validate(minus, position), QValidator::Invalid);
}

// What the dialog must report once the unit is chosen. The limits are sample numbers times the
// period: samples -100 and 924 at 10 ns give -1000 and 9240.
struct UnitStep {
    const char* unit;
    double period;
    double minimum, maximum;
};

TEST_F(TimeUnitsDlgTest, UnitChangesCarryThePeriodAndTheRange)
{
    RURU_TIME_UNITS_DLG dialog(nullptr, -100, 924, 10, false);
    dialog.set_time_units_string(QStringLiteral("ns"));
    dialog.on_init_dlg();
    EXPECT_EQ(dialog.windowTitle(), "Insert Time Bar");
    EXPECT_DOUBLE_EQ(dialog.get_minimum(), -1000);
    EXPECT_DOUBLE_EQ(dialog.get_maximum(), 9240);
    // In MHz the period field holds the frequency and times are microseconds.
    const UnitStep steps[] = {
        {"us", 0.01, -1, 9.24},   {"MHz", 100, -1, 9.24},     {"ns", 10, -1000, 9240},
        {"ps", 10000, -1e6, 9.24e6}, {"s", 1e-8, -1e-6, 9.24e-6}, {"ms", 1e-5, -1e-3, 9.24e-3},
        {"ns", 10, -1000, 9240},
    };
    for (const UnitStep& s : steps) {
        SCOPED_TRACE(s.unit);
        dialog.get_unit_combo()->setCurrentText(QString::fromLatin1(s.unit));
        QString unit;
        dialog.get_time_units_string(&unit);
        EXPECT_EQ(unit, QString::fromLatin1(s.unit));
        // The tolerance is relative because the values run from 1e-8 to 1e4 and repeated scaling
        // leaves rounding errors; one absolute tolerance could not suit both ends. The limits
        // below need fabs, as a negative tolerance could never be met.
        EXPECT_NEAR(dialog.get_clock_period(), s.period, s.period * 1e-12);
        EXPECT_NEAR(dialog.get_minimum(), s.minimum, std::fabs(s.minimum) * 1e-12);
        EXPECT_NEAR(dialog.get_maximum(), s.maximum, std::fabs(s.maximum) * 1e-12);
    }
}

TEST_F(TimeUnitsDlgTest, AUnitOutsideTheSixLeavesNoSelectionAndChangesNothing)
{
    RURU_TIME_UNITS_DLG dialog(nullptr, 0, 100, 10, true);
    dialog.set_time_units_string(QStringLiteral("Hz"));
    dialog.on_init_dlg();
    EXPECT_EQ(dialog.get_unit_combo()->currentIndex(), -1);
    EXPECT_EQ(dialog.get_clock_period(), 10);
    // An old unit outside the six counts as ns.
    dialog.get_unit_combo()->setCurrentText(QStringLiteral("us"));
    // 10 is read as 10 ns, hence 0.01 us.
    EXPECT_DOUBLE_EQ(dialog.get_clock_period(), 0.01);
    // Losing the selection again (a hook's index out of range) is no unit change.
    dialog.get_unit_combo()->setCurrentIndex(-1);
    QString unit;
    dialog.get_time_units_string(&unit);
    EXPECT_EQ(unit, "us");
    EXPECT_DOUBLE_EQ(dialog.get_clock_period(), 0.01);
    // The handler is also called by hand with an empty text, which must leave the period alone
    // just as the lost selection did.
    dialog.on_sel_change_time_units_combo(QString());
    EXPECT_DOUBLE_EQ(dialog.get_clock_period(), 0.01);
}

struct TransitionCase {
    const char* unit;
    double period;
    const char* time;
    int samples;
};

// Rounding goes towards plus infinity, not away from zero: 11 / 10 = 1.1 gives 2, but -11 / 10 =
// -1.1 gives -1. For 0.07 us at 100 MHz the product in doubles is slightly above 7, so a bare ceil
// would give 8; the expected 7 needs a tolerance, while 0.051 us (5.1 samples) must still become
// 6.
const TransitionCase kTransitions[] = {
    {"ns", 10, "11", 2},    {"ns", 10, "-11", -1},  {"ns", 10, "10", 1},   {"ns", 10, "0", 0},
    {"ns", 10, "-10", -1},  {"MHz", 100, "0.05", 5}, {"MHz", 100, "0.07", 7}, {"us", 0.01, "0.07", 7},
    {"MHz", 100, "0.051", 6}, {"ps", 2500, "-7500", -3},
};

TEST_F(TimeUnitsDlgTest, TransitionNumbersRoundUpToWholeSamples)
{
    for (const TransitionCase& c : kTransitions) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.time);
        host_test::reset();
        // The range of -1000 to 1000 samples is wide enough that no row meets the range check.
        RURU_TIME_UNITS_DLG dialog(nullptr, -1000, 1000, c.period, false);
        dialog.set_time_units_string(QString::fromLatin1(c.unit));
        dialog.on_init_dlg();
        dialog.get_time_edit()->setText(QString::fromLatin1(c.time));
        ok(dialog.get_button_box())->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.get_transition_number(), c.samples);
    }
}

struct BoundCase {
    const char* text;
    bool accepted;
};

// With a period of 1 ns a time equals its sample number. -100.5 would round up to the valid sample
// -100, so its refusal shows that the typed time is checked, not the rounded sample.
const BoundCase kBounds[] = {{"-100", true}, {"924", true}, {"0", true},
                             {"-101", false}, {"925", false}, {"-100.5", false}};

TEST_F(TimeUnitsDlgTest, TimeBarTimesAreAcceptedInclusively)
{
    for (const BoundCase& c : kBounds) {
        SCOPED_TRACE(c.text);
        host_test::reset();
        // The last argument forces the master: the box is ticked and locked. With false, as in the
        // second dialog below, it starts clear and can be changed.
        RURU_TIME_UNITS_DLG dialog(nullptr, -100, 924, 1, true);
        dialog.set_time_units_string(QStringLiteral("ns"));
        dialog.on_init_dlg();
        EXPECT_TRUE(dialog.get_master_box()->isChecked());
        EXPECT_FALSE(dialog.get_master_box()->isEnabled());
        EXPECT_FALSE(dialog.get_sample_edit()->isHidden());
        EXPECT_FALSE(dialog.get_sample_edit()->isEnabled());
        dialog.get_time_edit()->setText(QString::fromLatin1(c.text));
        ok(dialog.get_button_box())->click();
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : 0);
        EXPECT_EQ(notices(), c.accepted ? std::vector<std::string>{}
                                        : std::vector<std::string>{range_message("-100", "924")});
    }
    RURU_TIME_UNITS_DLG second(nullptr, -100, 924, 1, false);
    second.set_time_units_string(QStringLiteral("ns"));
    second.on_init_dlg();
    EXPECT_FALSE(second.get_master_box()->isChecked());
    EXPECT_TRUE(second.get_master_box()->isEnabled());
}

TEST_F(TimeUnitsDlgTest, SampleNumbersAreAcceptedInclusivelyAndWholeOnly)
{
    // An empty field is accepted here. 1e2 equals 100 and lies in the range, yet it is refused
    // because only plain whole numbers count.
    const BoundCase cases[] = {{"-100", true}, {"924", true}, {"0", true}, {"", true},
                               {"-101", false}, {"925", false}, {"12.5", false}, {"1e2", false}};
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.text);
        host_test::reset();
        RURU_INSERT_TIME_BAR_DLG dialog(nullptr, -100, 924, false);
        // setText() does not hold back text the validator refuses, so these rows reach the check
        // made on OK; the validator is tested separately after the loop.
        dialog.get_sample_edit()->setText(QString::fromLatin1(c.text));
        ok(dialog.get_button_box())->click();
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : 0);
        EXPECT_EQ(notices(), c.accepted ? std::vector<std::string>{}
                                        : std::vector<std::string>{range_message("-100", "924")});
    }
    // What a user can type: no fraction.
    RURU_INSERT_TIME_BAR_DLG dialog(nullptr, -100, 924, false);
    QString fraction = QStringLiteral("12.5");
    int position = 0;
    EXPECT_EQ(dialog.get_sample_edit()->validator()->validate(fraction, position), QValidator::Invalid);
}

TEST_F(TimeUnitsDlgTest, InsertTimeBarOpensAtTheTriggerWithTheMasterRule)
{
    RURU_INSERT_TIME_BAR_DLG first(nullptr, -100, 924, true);
    EXPECT_EQ(first.windowTitle(), "Insert Time Bar");
    EXPECT_EQ(first.get_sample_edit()->text(), "0");
    EXPECT_TRUE(first.get_master_box()->isChecked());
    EXPECT_FALSE(first.get_master_box()->isEnabled());
    // This form works in samples, so the time field and the unit combo are greyed and the combo
    // has no items; the other form greys the sample field instead.
    EXPECT_FALSE(first.get_time_edit()->isEnabled());
    EXPECT_FALSE(first.get_unit_combo()->isEnabled());
    EXPECT_EQ(first.get_unit_combo()->count(), 0);
    ok(first.get_button_box())->click();
    EXPECT_EQ(first.result(), QDialog::Accepted);

    RURU_INSERT_TIME_BAR_DLG later(nullptr, -100, 924, false);
    EXPECT_FALSE(later.get_master_box()->isChecked());
    EXPECT_TRUE(later.get_master_box()->isEnabled());
    later.get_master_box()->setChecked(true);
    EXPECT_TRUE(later.get_master_box()->isChecked());
}

TEST_F(TimeUnitsDlgTest, ADialogLeftOpenIsRejectedByTheHost)
{
    // exec() blocks in its own event loop, and nothing here closes the dialog. The short timeout
    // lets the host reject it and record a failure naming the class and the title.
    host_test::modal_timeout_ms(30);
    RURU_INSERT_TIME_BAR_DLG dialog(nullptr, 0, 10, true);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    const auto failures = host_test::failures();
    // ASSERT stops the test here on a wrong count, since failures[0] below must not be read from
    // an empty list.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("RURU_INSERT_TIME_BAR_DLG \"Insert Time Bar\""), std::string::npos) << failures[0];
    host_test::reset();
}

}  // namespace
