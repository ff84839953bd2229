// The "Object Properties" dialog driven through its slots (never exec): the General page, the
// Parameters page and its table, over objects held apart from any canvas (their trigger view
// given by the normal or power-up marker).

#include "advanced_fixture.h"

#include "ruru_enum.h"
#include "ruru_property_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <memory>
#include <vector>

namespace {

// Checks which controls the dialog enables, which rows its parameter table shows and what OK
// writes back to the objects. A test sets the power-up flag if it needs it, builds objects with
// object(), opens a dialog over the shared list with dialog(), then works the real widgets through
// pick() and choose(). Edits are looked for first in the dialog's own m_property and the table
// model, and after accept() in the objects themselves. The order matters: the flag is read when an
// object is made and again when the dialog is made, and the dialog is handed a pointer to the
// list, not a copy.
class PropertyDlgTest : public AdvancedFixture {
protected:
    // Owns the objects until the fixture is destroyed. Clearing m_objects in a loop merely takes
    // them out of the next dialog's view, so raw pointers from earlier rounds stay valid.
    std::vector<std::unique_ptr<RURU_OBJECT>> m_owned;
    // Non-owning list whose address goes to the dialog. It holds unselected objects too, since
    // selection is a property of the object and not membership here.
    QList<RURU_OBJECT*> m_objects;
    // Set it before calling object(): it picks the marker there and is passed on by dialog(), so a
    // change between the two calls would pair an object of one trigger view with a dialog of the
    // other.
    bool m_powerup = false;

    // Makes an object, hands it to m_owned and appends it to the list the next dialog will see.
    // The returned pointer is borrowed. Passing chosen as false gives an object that is listed but
    // not selected, which lets a test prove that OK leaves it alone.
    RURU_OBJECT* object(RURU_OBJECT::RURU_OBJECT_TYPE type, bool chosen = true, const char* name = "")
    {
        auto* made = new RURU_OBJECT(m_powerup ? RURU_OBJECT::powerup_marker() : RURU_OBJECT::normal_marker(),
                                     QPoint(), nullptr);
        made->set_type(type);
        made->m_property.set(RURU_STRING_NAME, QString::fromLatin1(name), RURU_NORMAL_COPY);
        made->m_property.set(RURU_INT_SELECTED, chosen ? 1 : 0, RURU_AUTOMATIC_COPY);
        m_owned.emplace_back(made);
        m_objects.append(made);
        return made;
    }
    // Opens a dialog over the current m_objects without showing it. The defaults stand for the
    // plain Properties command with no lock; new_object true is the case where the type has yet to
    // be picked.
    std::unique_ptr<RURU_OBJECT_PROPERTIES_DLG> dialog(bool new_object = false,
                                                       unsigned lock = RURU_LOCK_MODE_ALLOW_ALL)
    {
        return std::make_unique<RURU_OBJECT_PROPERTIES_DLG>(nullptr, &m_objects, mnemonics(),
                                                            RURU_OBJECT::RURU_UNKNOWN_OBJECT, new_object, lock,
                                                            m_powerup);
    }
    // Reads one column of the parameter table from top to bottom: 0 holds the labels, 1 the
    // setting texts, 2 the runtime-configurable state. A missing item yields an empty string
    // instead of being skipped, so positions in the result equal row numbers and can be used with
    // row_of().
    static QStringList rows(RURU_OBJECT_PROPERTIES_DLG* d, int column = 0)
    {
        QStringList found;
        const QStandardItemModel& model = d->m_parameter_widget->m_setting_view->m_model;
        for (int row = 0; row < model.rowCount(); ++row)
            found << (model.item(row, column) != nullptr ? model.item(row, column)->text() : QString());
        return found;
    }
    // Compares the whole label, so "Bus Value" does not match "Bus Value Radix". Gives -1 when the
    // row is absent.
    static int row_of(RURU_OBJECT_PROPERTIES_DLG* d, const char* label) { return rows(d).indexOf(QLatin1String(label)); }
    // Selects a row as a click does; the editor fills from it.
    static void pick(RURU_OBJECT_PROPERTIES_DLG* d, const char* label)
    {
        const int row = row_of(d, label);
        // A failed ASSERT leaves just this helper, not the calling test, which then carries on
        // with whichever row was selected before.
        ASSERT_GE(row, 0) << label;
        d->m_parameter_widget->m_setting_view->selectRow(row);
    }
    // Lists what the combo offers for the row selected at the moment, so call pick() first.
    static QStringList choices(RURU_OBJECT_PROPERTIES_DLG* d)
    {
        QStringList texts;
        for (int i = 0; i < d->m_parameter_widget->m_setting_combo->count(); ++i)
            texts << d->m_parameter_widget->m_setting_combo->itemText(i);
        return texts;
    }
    // Chooses a setting from the combo as the user does.
    static void choose(RURU_OBJECT_PROPERTIES_DLG* d, const QString& text)
    {
        QComboBox* combo = d->m_parameter_widget->m_setting_combo;
        // The default findText match is exact and case-sensitive, so the text must be the full
        // item, such as "0101 : RUN". Selecting the index that is already current emits no change
        // signal, so a test has to choose a different item to exercise the edit path.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    static QPushButton* ok(RURU_OBJECT_PROPERTIES_DLG* d) { return d->m_button_box->button(QDialogButtonBox::Ok); }
};

// A single node has no matching entry in the type combo, so the index is -1 although the combo
// stays enabled. Picking a real type makes the old name meaningless, and the empty name must reach
// the object on OK.
TEST_F(PropertyDlgTest, SingleNodeShowsNoTypeAndANewTypeClearsTheName)
{
    RURU_OBJECT* n = object(RURU_OBJECT::RURU_NODE_OBJECT, true, "a");
    auto d = dialog();
    RURU_GENERAL_WIDGET* general = d->m_general_widget;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Object Properties"));
    EXPECT_EQ(general->m_type_combo->count(), 9);
    EXPECT_EQ(general->m_type_combo->currentIndex(), -1);
    EXPECT_TRUE(general->m_type_combo->isEnabled());
    EXPECT_EQ(general->m_name_edit->text(), QStringLiteral("a"));
    EXPECT_TRUE(general->m_name_edit->isReadOnly());
    // Properties opens on the Parameters tab, already filled.
    EXPECT_EQ(d->m_tab_widget->currentIndex(), 1);
    EXPECT_EQ(rows(d.get()), QStringList{QStringLiteral("Data Delay")});

    // The lookup goes by the enum value stored as item data, so it depends on neither the order
    // nor the wording of the entries. Moving from -1 to a valid index is what fires the change
    // that empties the name.
    general->m_type_combo->setCurrentIndex(general->m_type_combo->findData(int(RURU_OBJECT::RURU_BUS_OBJECT)));
    EXPECT_TRUE(general->m_name_edit->text().isEmpty());
    d->accept();
    EXPECT_EQ(n->get_type(), RURU_OBJECT::RURU_BUS_OBJECT);
    EXPECT_TRUE(n->get_name().isEmpty());
}

// A result among the selected objects disables the type combo, yet the alias still applies to the
// whole selection. Types and names must come through OK as they were even though the combo stands
// at -1.
TEST_F(PropertyDlgTest, ResultInTheSelectionLocksTheTypeButTakesTheAlias)
{
    RURU_OBJECT* result = object(RURU_OBJECT::RURU_RESULT);
    RURU_OBJECT* n = object(RURU_OBJECT::RURU_NODE_OBJECT, true, "a");
    // In the list but not selected: its alias must still be empty after OK.
    RURU_OBJECT* other = object(RURU_OBJECT::RURU_NODE_OBJECT, false, "b");
    auto d = dialog();
    QComboBox* combo = d->m_general_widget->m_type_combo;
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(d->m_general_widget->m_alias_edit->isEnabled());
    // setText emits textChanged but not textEdited, so the alias has to be taken up without
    // relying on the latter.
    d->m_general_widget->m_alias_edit->setText(QStringLiteral("trig"));
    d->accept();
    EXPECT_EQ(result->get_alias(), QStringLiteral("trig"));
    EXPECT_EQ(n->get_alias(), QStringLiteral("trig"));
    EXPECT_TRUE(other->get_alias().isEmpty());
    EXPECT_EQ(result->get_type(), RURU_OBJECT::RURU_RESULT);
    EXPECT_EQ(n->get_type(), RURU_OBJECT::RURU_NODE_OBJECT);
    EXPECT_EQ(n->get_name(), QStringLiteral("a"));
}

// With mixed types the General page shows placeholders: no type, "Multiple Objects" as the name,
// an empty alias. OK without an edit must not write any of these back over the objects' own
// values.
TEST_F(PropertyDlgTest, TwoTypesKeepTheirOwnTypeNameAndAliasOnOk)
{
    RURU_OBJECT* detector = object(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, true, "detector_0");
    RURU_OBJECT* comparison = object(RURU_OBJECT::RURU_COMPARISON_OPERATOR, true, "comparison_0");
    detector->set_alias(QStringLiteral("p"));
    comparison->set_alias(QStringLiteral("q"));
    // The pattern belongs to the detector alone, so it has no row in this dialog. Setting it here
    // shows that OK also preserves parameters the table does not list.
    detector->m_property.set(RURU_STRING_PATTERN, QStringLiteral("R"), RURU_NORMAL_COPY);
    auto d = dialog();
    EXPECT_EQ(d->m_general_widget->m_type_combo->currentIndex(), -1);
    EXPECT_EQ(d->m_general_widget->m_name_edit->text(), QStringLiteral("Multiple Objects"));
    EXPECT_TRUE(d->m_general_widget->m_alias_edit->text().isEmpty());
    // The parameters both types use.
    EXPECT_EQ(rows(d.get()), QStringList{QStringLiteral("Pipeline")});
    d->accept();
    EXPECT_EQ(detector->get_type(), RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR);
    EXPECT_EQ(comparison->get_type(), RURU_OBJECT::RURU_COMPARISON_OPERATOR);
    EXPECT_EQ(detector->get_name(), QStringLiteral("detector_0"));
    EXPECT_EQ(comparison->get_name(), QStringLiteral("comparison_0"));
    EXPECT_EQ(detector->get_alias(), QStringLiteral("p"));
    EXPECT_EQ(comparison->get_alias(), QStringLiteral("q"));
    EXPECT_EQ(detector->m_property[RURU_STRING_PATTERN], QStringLiteral("R"));
}

// The counterpart of the untouched alias above: once text is typed it replaces both "x" and "y"
// with "z", while the differing names are still left alone.
TEST_F(PropertyDlgTest, SameTypeDifferentAliasesTakeTheTypedOne)
{
    RURU_OBJECT* a = object(RURU_OBJECT::RURU_LOGICAL_OPERATOR, true, "logical_0");
    RURU_OBJECT* b = object(RURU_OBJECT::RURU_LOGICAL_OPERATOR, true, "logical_1");
    a->set_alias(QStringLiteral("x"));
    b->set_alias(QStringLiteral("y"));
    auto d = dialog();
    d->m_general_widget->m_alias_edit->setText(QStringLiteral("z"));
    d->accept();
    EXPECT_EQ(a->get_alias(), QStringLiteral("z"));
    EXPECT_EQ(b->get_alias(), QStringLiteral("z"));
    EXPECT_EQ(a->get_name(), QStringLiteral("logical_0"));
    EXPECT_EQ(b->get_name(), QStringLiteral("logical_1"));
}

// A new object opens on the General tab, whereas existing ones open on Parameters. OK stays
// disabled while the type is unknown, so an object without a type cannot be accepted through the
// button.
TEST_F(PropertyDlgTest, NewObjectWaitsForAType)
{
    RURU_OBJECT* made = object(RURU_OBJECT::RURU_UNKNOWN_OBJECT);
    auto d = dialog(true);
    EXPECT_EQ(d->m_tab_widget->currentIndex(), 0);
    EXPECT_FALSE(ok(d.get())->isEnabled());
    QComboBox* combo = d->m_general_widget->m_type_combo;
    combo->setCurrentIndex(combo->findData(int(RURU_OBJECT::RURU_SHIFT_OPERATOR)));
    EXPECT_TRUE(ok(d.get())->isEnabled());
    // The rows are read after moving to the Parameters tab, so they must reflect the type just
    // picked on the other page and not the unknown type the dialog opened with.
    d->m_tab_widget->setCurrentIndex(1);
    EXPECT_EQ(rows(d.get()), (QStringList{"Shift Distance", "Shift Direction", "Shift Type"}));
    d->accept();
    EXPECT_EQ(made->get_type(), RURU_OBJECT::RURU_SHIFT_OPERATOR);
}

// The type can be changed in just one of these combinations: lock 2 outside the power-up view. A
// disabled combo still shows the current type, and the alias stays editable throughout.
TEST_F(PropertyDlgTest, TypeComboFollowsLockModeAndPowerUp)
{
    struct CASE {
        unsigned lock;
        bool powerup;
        bool combo_enabled;
    };
    for (const CASE& c : {CASE{2, false, true}, CASE{1, false, false}, CASE{0, false, false}, CASE{2, true, false},
                          CASE{1, true, false}}) {
        m_powerup = c.powerup;
        // Without this the next dialog would also see the previous round's comparison, and the
        // single-object checks would turn into multiple-selection ones.
        m_objects.clear();
        object(RURU_OBJECT::RURU_COMPARISON_OPERATOR, true, "comparison_0");
        auto d = dialog(false, c.lock);
        EXPECT_EQ(d->m_general_widget->m_type_combo->isEnabled(), c.combo_enabled) << c.lock << c.powerup;
        EXPECT_TRUE(d->m_general_widget->m_alias_edit->isEnabled());
        EXPECT_EQ(d->m_general_widget->m_type_combo->currentText(), QStringLiteral("Comparison Operator"));
    }
}

// Fixes both the set and the order of rows for each listed type; other tests compare values by
// position and so depend on this order. Types without parameters must leave the page inert, with
// "No Parameters" as its title.
TEST_F(PropertyDlgTest, RowsPerType)
{
    struct CASE {
        RURU_OBJECT::RURU_OBJECT_TYPE type;
        QStringList rows;
    };
    const CASE cases[] = {
        {RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, {"Edge & Level Detector Pattern", "Pipeline"}},
        {RURU_OBJECT::RURU_NODE_OBJECT, {"Data Delay"}},
        {RURU_OBJECT::RURU_BUS_OBJECT, {"Bus Name", "Bit Order", "Data Delay"}},
        {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, {"Bit Value"}},
        {RURU_OBJECT::RURU_BUS_VALUE_OBJECT, {"Bus Value", "Bus Value Radix"}},
        {RURU_OBJECT::RURU_COMPARISON_OPERATOR, {"Comparison Type", "Signed/Unsigned Type", "Pipeline"}},
        {RURU_OBJECT::RURU_BITWISE_OPERATOR, {"Bitwise Operator Type"}},
        {RURU_OBJECT::RURU_LOGICAL_OPERATOR, {"Logical Operator Type"}},
        {RURU_OBJECT::RURU_REDUCTION_OPERATOR, {"Reduction Operator Type"}},
        {RURU_OBJECT::RURU_SHIFT_OPERATOR, {"Shift Distance", "Shift Direction", "Shift Type"}},
        {RURU_OBJECT::RURU_COUNTER_OPERATOR, {"Counter Value", "Max Counter Value", "Counter Type", "Counter Hold"}},
        {RURU_OBJECT::RURU_RESULT, {}},
        {RURU_OBJECT::RURU_INCREMENTAL_CONDITION, {}},
    };
    for (const CASE& c : cases) {
        m_objects.clear();
        object(c.type);
        auto d = dialog();
        EXPECT_EQ(rows(d.get()), c.rows) << c.type;
        // With no rows there is nothing to select or reset, so Reset All is disabled as well. This
        // differs from a filled table with no selection, where Reset All remains available.
        if (c.rows.isEmpty()) {
            RURU_PARAMETER_WIDGET* page = d->m_parameter_widget;
            EXPECT_EQ(page->m_parameter_name_label->text(), QStringLiteral("No Parameters"));
            EXPECT_FALSE(page->m_setting_combo->isEnabled());
            EXPECT_FALSE(page->m_configurable_check->isEnabled());
            EXPECT_FALSE(page->m_reset_button->isEnabled());
            EXPECT_FALSE(page->m_reset_all_button->isEnabled());
        }
    }
}

// One table row edits two properties. A plain radix is stored in the display format and leaves the
// mnemonic table empty; a table choice stores the table's name and sets the format to Binary.
TEST_F(PropertyDlgTest, RadixAndMnemonicTableShareOneRow)
{
    ASSERT_NE(mnemonics()->create_table("T1", 4), nullptr);
    ASSERT_NE(mnemonics()->create_table("T2", 4), nullptr);
    RURU_OBJECT* value = object(RURU_OBJECT::RURU_BUS_VALUE_OBJECT);
    value->m_property.set_setting_text(RURU_INT_DISPLAY_FORMAT, QStringLiteral("Hexadecimal"), RURU_NORMAL_COPY);
    auto d = dialog();
    pick(d.get(), "Bus Value Radix");
    // The five radixes come first and the mnemonic tables follow, so tables created by a test
    // extend this list at its end.
    EXPECT_EQ(choices(d.get()), (QStringList{"Hexadecimal", "Decimal", "Octal", "Binary", "8-bit ASCII", "T1", "T2"}));
    EXPECT_EQ(d->m_parameter_widget->m_setting_combo->currentText(), QStringLiteral("Hexadecimal"));
    EXPECT_EQ(d->m_parameter_widget->m_description_edit->toPlainText(),
              RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BUS_DISPLAY_FORMAT_STR);
    // Octal is chosen before T2 so that the later change to Binary is visible: the format goes
    // from Hexadecimal to Octal, then to Binary as a side effect of picking the table.
    choose(d.get(), QStringLiteral("Octal"));
    QString text;
    d->m_property.get_setting_text(RURU_INT_DISPLAY_FORMAT, &text, RURU_NORMAL_COPY);
    EXPECT_EQ(text, QStringLiteral("Octal"));
    EXPECT_TRUE(d->m_property[RURU_STRING_MNEMONIC_TABLE].isEmpty());
    choose(d.get(), QStringLiteral("T2"));
    d->m_property.get_setting_text(RURU_INT_DISPLAY_FORMAT, &text, RURU_NORMAL_COPY);
    EXPECT_EQ(text, QStringLiteral("Binary"));
    EXPECT_EQ(d->m_property[RURU_STRING_MNEMONIC_TABLE], QStringLiteral("T2"));
    // The cell shows the table's name and not "Binary", although Binary is what the display format
    // now holds.
    EXPECT_EQ(rows(d.get(), 1).at(row_of(d.get(), "Bus Value Radix")), QStringLiteral("T2"));
    d->accept();
    EXPECT_EQ(value->m_property[RURU_STRING_MNEMONIC_TABLE], QStringLiteral("T2"));
    // Opened again, the row shows the table's name.
    auto again = dialog();
    // The new dialog has nothing but the object to read from, so this checks that the name went
    // out through accept() and comes back in when the row is filled.
    EXPECT_EQ(rows(again.get(), 1).at(row_of(again.get(), "Bus Value Radix")), QStringLiteral("T2"));
}

// When a bus value uses a mnemonic table, the combo items combine both parts as "bits : symbol"
// but the property holds the symbol alone. The stored "IDLE" therefore has to be matched to "0000
// : IDLE" on opening, and picking "0101 : RUN" has to be cut down to "RUN".
TEST_F(PropertyDlgTest, AValueChosenFromTheTableIsStoredAsItsSymbol)
{
    SDR_DATA_MNEMONICS_TABLE* table = mnemonics()->create_table("states", 4);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->add_entry("IDLE", "0000"));
    ASSERT_TRUE(table->add_entry("RUN", "0101"));
    RURU_OBJECT* value = object(RURU_OBJECT::RURU_BUS_VALUE_OBJECT);
    // The object must name the table, otherwise the choices for Bus Value would have no table to
    // come from.
    value->m_property.set(RURU_STRING_MNEMONIC_TABLE, QStringLiteral("states"), RURU_NORMAL_COPY);
    value->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("IDLE"), RURU_NORMAL_COPY);
    auto d = dialog();
    pick(d.get(), "Bus Value");
    EXPECT_EQ(choices(d.get()), (QStringList{"0000 : IDLE", "0101 : RUN"}));
    EXPECT_EQ(d->m_parameter_widget->m_setting_combo->currentText(), QStringLiteral("0000 : IDLE"));
    choose(d.get(), QStringLiteral("0101 : RUN"));
    EXPECT_EQ(d->m_property[RURU_STRING_BUS_VALUE], QStringLiteral("RUN"));
    EXPECT_EQ(rows(d.get(), 1).at(row_of(d.get(), "Bus Value")), QStringLiteral("RUN"));
}

// The counter value is free text in an editable combo, and the property follows it on each text
// change with no Enter or focus change needed. The one item offered is the current value.
TEST_F(PropertyDlgTest, CounterValueTakesEveryKeystroke)
{
    object(RURU_OBJECT::RURU_COUNTER_OPERATOR)->m_property.set(RURU_INT_COUNTER_VALUE, 10, RURU_NORMAL_COPY);
    auto d = dialog();
    pick(d.get(), "Counter Value");
    EXPECT_EQ(choices(d.get()), QStringList{QStringLiteral("10")});
    EXPECT_TRUE(d->m_parameter_widget->m_setting_combo->isEditable());
    EXPECT_EQ(d->m_parameter_widget->m_description_edit->toPlainText(),
              RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_VALUE_STR);
    struct CASE {
        const char* typed;
        int value;
        bool blank;
    };
    // Unparsable text and empty text both give 0 and differ in the blank flag: "x" is stored as 0
    // and not blank, "" as 0 and blank. The table cell keeps the typed text, so it shows "x" while
    // the value is 0.
    for (const CASE& c : {CASE{"7", 7, false}, CASE{"x", 0, false}, CASE{"", 0, true}, CASE{"42", 42, false}}) {
        d->m_parameter_widget->m_setting_combo->setEditText(QString::fromLatin1(c.typed));
        const RURU_INT_DATA& data = d->m_property.get_int_data(RURU_INT_COUNTER_VALUE, RURU_NORMAL_COPY);
        EXPECT_EQ(data.m_value, c.value) << c.typed;
        EXPECT_EQ(data.m_blank, c.blank) << c.typed;
        EXPECT_EQ(rows(d.get(), 1).at(row_of(d.get(), "Counter Value")), QString::fromLatin1(c.typed));
    }
}

// Three things decide what may be edited: lock mode, trigger view and the row itself. Comparison
// Type is the one row of this operator that can be runtime-configurable; the other two read
// "Never" in all combinations.
TEST_F(PropertyDlgTest, ConfigurableColumnAndCheckBoxOverLockAndPowerUp)
{
    // Per row of a configurable Comparison Operator: column 2, check box enabled, combo enabled.
    struct CASE {
        unsigned lock;
        bool powerup;
        QStringList column;
        QList<bool> check;
        QList<bool> combo;
    };
    // Lock 2 in the normal view opens all settings and the one check box. Either lock 1 or the
    // power-up view alone leaves just the configurable row's setting editable, with the check box
    // off. Both together leave nothing editable.
    const CASE cases[] = {
        {2, false, {"Yes", "Never", "Never"}, {true, false, false}, {true, true, true}},
        {1, false, {"Yes", "Never", "Never"}, {false, false, false}, {true, false, false}},
        {2, true, {"Never", "Never", "Never"}, {false, false, false}, {true, false, false}},
        {1, true, {"Never", "Never", "Never"}, {false, false, false}, {false, false, false}},
    };
    for (const CASE& c : cases) {
        m_powerup = c.powerup;
        m_objects.clear();
        // No flag is set here, and the rows expect "Yes": an object is runtime-configurable by
        // default.
        object(RURU_OBJECT::RURU_COMPARISON_OPERATOR);
        auto d = dialog(false, c.lock);
        EXPECT_EQ(rows(d.get(), 2), c.column) << c.lock << c.powerup;
        for (int row = 0; row < 3; ++row) {
            // The check box and combo belong to the editor for the selected row, so each row has
            // to be selected before their state means anything.
            d->m_parameter_widget->m_setting_view->selectRow(row);
            EXPECT_EQ(d->m_parameter_widget->m_configurable_check->isEnabled(), c.check[row]) << c.lock << c.powerup << row;
            EXPECT_EQ(d->m_parameter_widget->m_setting_combo->isEnabled(), c.combo[row]) << c.lock << c.powerup << row;
        }
    }
    // Lock 1, not configurable: the comparison's combo is disabled too; in lock 2 the check box
    // turns it back and the row says so.
    m_powerup = false;
    m_objects.clear();
    // The flag is inverted: 1 means not configurable and shows "No", 0 means configurable and
    // shows "Yes".
    object(RURU_OBJECT::RURU_COMPARISON_OPERATOR)->m_property.set(RURU_INT_CONFIGURABLE, 1, RURU_NORMAL_COPY);
    {
        // The inner block destroys this dialog without accepting it, so the object still holds 1
        // when the lock 2 dialog opens below.
        auto d = dialog(false, 1);
        pick(d.get(), "Comparison Type");
        EXPECT_FALSE(d->m_parameter_widget->m_setting_combo->isEnabled());
        EXPECT_FALSE(d->m_parameter_widget->m_configurable_check->isChecked());
    }
    auto d = dialog(false, 2);
    pick(d.get(), "Comparison Type");
    EXPECT_EQ(rows(d.get(), 2).at(0), QStringLiteral("No"));
    // Checking the box must store 0, not 1, because of the inverted flag.
    d->m_parameter_widget->m_configurable_check->setChecked(true);
    EXPECT_EQ(d->m_property[RURU_INT_CONFIGURABLE], 0);
    EXPECT_EQ(rows(d.get(), 2).at(0), QStringLiteral("Yes"));
}

// In the power-up view with lock 1 no row is editable, so both reset actions must be without
// effect, in the table as well as in the power-up copy after OK.
TEST_F(PropertyDlgTest, PowerUpWithRestrictedLockResetsNothing)
{
    m_powerup = true;
    RURU_OBJECT* shift = object(RURU_OBJECT::RURU_SHIFT_OPERATOR);
    shift->m_property.set_setting_text(RURU_INT_SHIFT_DISTANCE, QStringLiteral("3"), RURU_POWERUP_COPY);
    shift->m_property.set_setting_text(RURU_INT_SHIFT_DIRECTION, QStringLiteral("Right"), RURU_POWERUP_COPY);
    auto d = dialog(false, 1);
    const QStringList before = rows(d.get(), 1);
    // The slots are called directly, which bypasses the enabled state of the buttons. The
    // restriction therefore has to hold inside the slots as well.
    d->m_parameter_widget->on_reset_all_button();
    d->m_parameter_widget->on_reset_button();
    EXPECT_EQ(rows(d.get(), 1), before);
    d->accept();
    QString text;
    shift->m_property.get_setting_text(RURU_INT_SHIFT_DISTANCE, &text, RURU_POWERUP_COPY);
    EXPECT_EQ(text, QStringLiteral("3"));
}

// A power-up dialog may change only the runtime-configurable rows; the others are the normal
// copy's, and neither Reset nor Reset All may reach them.
TEST_F(PropertyDlgTest, PowerUpResetLeavesTheNormalCopysRows)
{
    m_powerup = true;
    RURU_OBJECT* compare = object(RURU_OBJECT::RURU_COMPARISON_OPERATOR);
    // These two go into the normal copy and the comparison into the power-up copy. The dialog's
    // table mixes them: row 0 comes from the power-up copy, rows 1 and 2 from the normal one.
    compare->m_property.set_setting_text(RURU_INT_SIGNED_COMPARISON, QStringLiteral("Signed Comparison"),
                                         RURU_NORMAL_COPY);
    compare->m_property.set_setting_text(RURU_INT_PIPELINE_LENGTH, QStringLiteral("2"), RURU_NORMAL_COPY);
    compare->m_property.set_setting_text(RURU_INT_COMPARISON, QStringLiteral("Greater Than"), RURU_POWERUP_COPY);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "Reset All" : "Reset");
        auto d = dialog(false, RURU_LOCK_MODE_ALLOW_ALL);
        ASSERT_EQ(rows(d.get()), (QStringList{"Comparison Type", "Signed/Unsigned Type", "Pipeline"}));
        ASSERT_EQ(rows(d.get(), 1), (QStringList{"Greater Than", "Signed Comparison", "2"}));
        // Reset works on selected rows, so selecting all of them puts the two normal-copy rows
        // within its reach; they must be passed over. With a single row selected the first round
        // would prove less.
        d->m_parameter_widget->m_setting_view->selectAll();
        if (all)
            d->m_parameter_widget->on_reset_all_button();
        else
            d->m_parameter_widget->on_reset_button();
        // Just the runtime-configurable row returns to its default: "Greater Than" becomes
        // "Equality", while "Signed Comparison" and "2" stay.
        EXPECT_EQ(rows(d.get(), 1), (QStringList{"Equality", "Signed Comparison", "2"}));
        d->accept();
        QString text;
        compare->m_property.get_setting_text(RURU_INT_SIGNED_COMPARISON, &text, RURU_NORMAL_COPY);
        EXPECT_EQ(text, QStringLiteral("Signed Comparison"));
        compare->m_property.get_setting_text(RURU_INT_PIPELINE_LENGTH, &text, RURU_NORMAL_COPY);
        EXPECT_EQ(text, QStringLiteral("2"));
        compare->m_property.get_setting_text(RURU_INT_COMPARISON, &text, RURU_POWERUP_COPY);
        EXPECT_EQ(text, QStringLiteral("Equality"));
        // The accept above stored "Equality" in the object. The value is put back so that the
        // Reset All round starts from the same rows as the Reset round.
        compare->m_property.set_setting_text(RURU_INT_COMPARISON, QStringLiteral("Greater Than"), RURU_POWERUP_COPY);
    }
}

// All three settings start away from their defaults, so a row that Reset All missed would show.
// The default distance is blank, not a number; direction and type fall back to "Left" and
// "Logical".
TEST_F(PropertyDlgTest, ResetAllOnAShift)
{
    RURU_OBJECT* shift = object(RURU_OBJECT::RURU_SHIFT_OPERATOR);
    shift->m_property.set_setting_text(RURU_INT_SHIFT_DISTANCE, QStringLiteral("3"), RURU_NORMAL_COPY);
    shift->m_property.set_setting_text(RURU_INT_SHIFT_DIRECTION, QStringLiteral("Right"), RURU_NORMAL_COPY);
    shift->m_property.set_setting_text(RURU_INT_SHIFT_TYPE, QStringLiteral("Arithmetic"), RURU_NORMAL_COPY);
    auto d = dialog();
    EXPECT_EQ(rows(d.get(), 1), (QStringList{"3", "Right", "Arithmetic"}));
    // Selecting the last row, not the row 0 picked on opening, makes it visible if the reset
    // rebuilds the table and loses the selection.
    pick(d.get(), "Shift Type");
    d->m_parameter_widget->on_reset_all_button();
    EXPECT_EQ(rows(d.get(), 1), (QStringList{"", "Left", "Logical"}));
    // The selection is kept and the editor shows the default.
    EXPECT_EQ(d->m_parameter_widget->m_parameter_name_label->text(), QStringLiteral("Shift Type"));
    EXPECT_EQ(d->m_parameter_widget->m_setting_combo->currentText(), QStringLiteral("Logical"));
    d->accept();
    QString text;
    shift->m_property.get_setting_text(RURU_INT_SHIFT_DISTANCE, &text, RURU_NORMAL_COPY);
    EXPECT_TRUE(text.isEmpty());
    // Empty text alone does not say how the distance is stored; the blank flag is what tells an
    // unset distance from a real 0.
    EXPECT_TRUE(shift->m_property.get_int_data(RURU_INT_SHIFT_DISTANCE, RURU_NORMAL_COPY).m_blank);
    shift->m_property.get_setting_text(RURU_INT_SHIFT_TYPE, &text, RURU_NORMAL_COPY);
    EXPECT_EQ(text, QStringLiteral("Logical"));
}

// Follows the editor as the selection moves: it must be refilled from the row being selected, and
// that refill must not count as a user edit. An untouched setting and the configurable flag are
// checked again after OK.
TEST_F(PropertyDlgTest, SettingViewChoicesAndSelection)
{
    RURU_OBJECT* comparison = object(RURU_OBJECT::RURU_COMPARISON_OPERATOR);
    comparison->m_property.set_setting_text(RURU_INT_COMPARISON, QStringLiteral("Greater Than"), RURU_NORMAL_COPY);
    auto d = dialog();
    RURU_PARAMETER_WIDGET* page = d->m_parameter_widget;
    // Row 0 is selected on activation.
    EXPECT_EQ(page->m_parameter_name_label->text(), QStringLiteral("Comparison Type"));
    EXPECT_EQ(page->m_setting_combo->count(), 8);
    // "Greater Than" is the sixth of eight comparison choices, hence index 5.
    EXPECT_EQ(page->m_setting_combo->currentIndex(), 5);
    EXPECT_EQ(page->m_description_edit->toPlainText(),
              RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COMPARISON_TYPE_STR);
    EXPECT_FALSE(RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COMPARISON_TYPE_STR.isEmpty());
    // Rows in turn never change the runtime-configurable choice.
    pick(d.get(), "Signed/Unsigned Type");
    EXPECT_EQ(choices(d.get()), (QStringList{"Unsigned Comparison", "Signed Comparison"}));
    // Pipeline is a row whose check box is disabled and whose column reads "Never". Passing
    // through it and back to Comparison Type would expose a check box update that wrote into the
    // flag.
    pick(d.get(), "Pipeline");
    pick(d.get(), "Comparison Type");
    EXPECT_EQ(d->m_property[RURU_INT_CONFIGURABLE], 0);
    d->accept();
    EXPECT_EQ(comparison->m_property[RURU_INT_CONFIGURABLE], 0);
    QString text;
    comparison->m_property.get_setting_text(RURU_INT_COMPARISON, &text, RURU_NORMAL_COPY);
    EXPECT_EQ(text, QStringLiteral("Greater Than"));

    auto again = dialog();
    RURU_PARAMETER_SETTING_VIEW* view = again->m_parameter_widget->m_setting_view;
    // With nothing selected, the setting combo and Reset have no target and are disabled. Reset
    // All needs no selection and stays enabled.
    view->clearSelection();
    EXPECT_EQ(again->m_parameter_widget->m_parameter_name_label->text(), QStringLiteral("No Selection"));
    EXPECT_FALSE(again->m_parameter_widget->m_setting_combo->isEnabled());
    EXPECT_FALSE(again->m_parameter_widget->m_reset_button->isEnabled());
    EXPECT_TRUE(again->m_parameter_widget->m_reset_all_button->isEnabled());
}

// Two objects disagree on an enumerated setting, so the combo has no current item. OK must treat
// that -1 as no edit, or both comparisons would be overwritten with one value.
TEST_F(PropertyDlgTest, MixedEnumeratedValueShowsEmptyAndStaysUnchanged)
{
    RURU_OBJECT* a = object(RURU_OBJECT::RURU_COMPARISON_OPERATOR);
    RURU_OBJECT* b = object(RURU_OBJECT::RURU_COMPARISON_OPERATOR);
    a->m_property.set_setting_text(RURU_INT_COMPARISON, QStringLiteral("Greater Than"), RURU_NORMAL_COPY);
    b->m_property.set_setting_text(RURU_INT_COMPARISON, QStringLiteral("Less Than"), RURU_NORMAL_COPY);
    auto d = dialog();
    pick(d.get(), "Comparison Type");
    EXPECT_EQ(d->m_parameter_widget->m_setting_combo->currentIndex(), -1);
    EXPECT_TRUE(d->m_parameter_widget->m_setting_combo->currentText().isEmpty());
    d->accept();
    QString text;
    a->m_property.get_setting_text(RURU_INT_COMPARISON, &text, RURU_NORMAL_COPY);
    EXPECT_EQ(text, QStringLiteral("Greater Than"));
    b->m_property.get_setting_text(RURU_INT_COMPARISON, &text, RURU_NORMAL_COPY);
    EXPECT_EQ(text, QStringLiteral("Less Than"));
}

// A multiple selection whose texts and power-up copies differ: OK, with or without an edit,
// leaves every value the user did not edit as it was, in both copies.
TEST_F(PropertyDlgTest, MultipleSelectionKeepsUneditedValuesOfBothCopies)
{
    // Runs four rounds: each trigger view with and without an alias edit. The objects are made
    // afresh each time, after m_powerup is set, so no round inherits values from another.
    for (bool powerup : {false, true}) {
        for (bool edit : {false, true}) {
            m_powerup = powerup;
            m_objects.clear();
            RURU_OBJECT* a = object(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, true, "value_0");
            RURU_OBJECT* b = object(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, true, "value_1");
            b->m_property.set(RURU_INT_CONFIGURABLE, 1, RURU_NORMAL_COPY);  // b: a constant
            // The loop variable hides the fixture's object() method inside the body. The tag makes
            // the two objects differ in every value set here: a gets "11", "91", "R1" and format
            // 1, b gets "12", "92", "R2" and format 2.
            for (auto [object, tag] : {std::pair{a, "1"}, std::pair{b, "2"}}) {
                object->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("1%1").arg(tag), RURU_NORMAL_COPY);
                object->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("9%1").arg(tag), RURU_POWERUP_COPY);
                object->m_property.set(RURU_STRING_PATTERN, QStringLiteral("R%1").arg(tag), RURU_POWERUP_COPY);
                object->m_property.set(RURU_INT_DISPLAY_FORMAT, QString::fromLatin1(tag).toInt(), RURU_POWERUP_COPY);
            }
            // Flattens both copies of an object into one list, strings first and then integers, so
            // a single comparison covers properties without a table row too. It records values but
            // not blank flags.
            auto snapshot = [](RURU_OBJECT* o) {
                QStringList values;
                for (RURU_IS_POWERUP_TRIGGER copy : {RURU_NORMAL_COPY, RURU_POWERUP_COPY}) {
                    for (int j = 0; j < RURU_STRING_PROPERTY_COUNT; ++j)
                        if (j != RURU_STRING_ALIAS)
                            values << o->m_property.get_string_data(j, copy).m_value;
                    for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i)
                        values << QString::number(o->m_property.get_int_data(i, copy).m_value);
                }
                return values;
            };
            // Taken before the dialog exists, so a change made while it is being constructed would
            // be caught as well as one made by OK.
            const QStringList before_a = snapshot(a);
            const QStringList before_b = snapshot(b);
            auto d = dialog();
            // Going to General and back runs the page changes in both directions. Moving between
            // pages must not turn the placeholders for differing values into edits.
            d->m_tab_widget->setCurrentIndex(0);
            d->m_tab_widget->setCurrentIndex(1);
            if (edit)
                d->m_general_widget->m_alias_edit->setText(QStringLiteral("both"));
            d->accept();
            EXPECT_EQ(snapshot(a), before_a) << powerup << edit;
            EXPECT_EQ(snapshot(b), before_b) << powerup << edit;
            if (edit) {
                EXPECT_EQ(a->get_alias(), QStringLiteral("both"));
                EXPECT_EQ(b->get_alias(), QStringLiteral("both"));
            }
        }
    }
}

// The reverse of the untouched case: "11" and "12" show as an empty combo, and once "7" is typed
// it replaces both.
TEST_F(PropertyDlgTest, AnEditedTextReachesEverySelectedObject)
{
    RURU_OBJECT* a = object(RURU_OBJECT::RURU_BUS_VALUE_OBJECT);
    RURU_OBJECT* b = object(RURU_OBJECT::RURU_BUS_VALUE_OBJECT);
    a->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("11"), RURU_NORMAL_COPY);
    b->m_property.set(RURU_STRING_BUS_VALUE, QStringLiteral("12"), RURU_NORMAL_COPY);
    auto d = dialog();
    pick(d.get(), "Bus Value");
    EXPECT_TRUE(d->m_parameter_widget->m_setting_combo->currentText().isEmpty());
    d->m_parameter_widget->m_setting_combo->setEditText(QStringLiteral("7"));
    d->accept();
    EXPECT_EQ(a->m_property[RURU_STRING_BUS_VALUE], QStringLiteral("7"));
    EXPECT_EQ(b->m_property[RURU_STRING_BUS_VALUE], QStringLiteral("7"));
}

// Checks the wording of the shared description texts directly, without a dialog. Other tests
// compare the description box with these same strings, so they would still pass if a text itself
// were wrong.
TEST_F(PropertyDlgTest, DescriptionsComeFromTheCatalogue)
{
    const QString* texts[] = {
        &RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_PATTERN_STR,
        &RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BIT_VALUE_STR,
        &RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_HOLD_STR,
    };
    EXPECT_EQ(*texts[1], QStringLiteral("Specifies the bit value."));
    EXPECT_EQ(*texts[2],
              QStringLiteral("Specifies whether or not the output stays high after reaching the maximum counter value."));
    EXPECT_TRUE(texts[0]->startsWith(QStringLiteral("Specifies the pattern used to compare with inputs.")));
    EXPECT_FALSE(texts[0]->contains(QLatin1Char('/')));
}

}  // namespace
