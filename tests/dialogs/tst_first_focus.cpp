// Every dialog of the editor opens with the keyboard in the field a user types into first, its
// text selected: the keys a user types land there, replacing what it held. Find, opened with
// Ctrl+F in the Setup grid, takes a text and searches on Enter. A dialog that opens with the
// focus anywhere but in an input field, while it has one, fails the generic check.

#include "dialogs_fixture.h"

#include "modal_dialog.h"
#include "ruru_enum.h"
#include "ruru_export_dlg.h"
#include "ruru_find_dlg.h"
#include "ruru_image_export_option.h"
#include "ruru_insert_time_bar_dlg.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_mnemonic_new_table_dlg.h"
#include "ruru_object.h"
#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"
#include "ruru_print_dlg.h"
#include "ruru_property_dlg.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_view.h"
#include "sdr_data.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <string>

namespace {

// A widget a user types into (a list whose entry the keys pick counts), shown and enabled.
bool is_input_field(const QWidget* widget)
{
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled())
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (qobject_cast<const QComboBox*>(widget) != nullptr)
        return true;
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// What is wrong with the first focus of an open dialog: "" when the keyboard is in an input
// field of it, or when it has none.
std::string first_focus_fault(QDialog* dialog)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == dialog && is_input_field(focus))
        return "";
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->window() == dialog && is_input_field(child))
            return std::string(dialog->metaObject()->className()) + " opens with the focus on "
                   + (focus != nullptr ? focus->metaObject()->className() : "nothing") + ", not in its "
                   + child->metaObject()->className();
    return "";
}

class FirstFocusTest;

struct FocusCase {
    const char* name;
    // Opens the dialog modally, as the editor does.
    std::function<void(FirstFocusTest*)> open;
    // The field that takes the first keys, in the open dialog; none where the dialog has no
    // field to type into (its lists and buttons take the keys).
    std::function<QWidget*(QDialog*)> field;
    // What the user types; the field then shows exactly that, or `shown`.
    const char* typed;
    const char* shown = nullptr;
};

// What a field shows: a line's text, a list's current entry (an editable list's text).
QString text_of(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentText();
    return QString();
}

class FirstFocusTest : public DialogsFrameFixture {
public:
    void SetUp() override
    {
        DialogsFrameFixture::SetUp();
        open_setup();
        m_frame->resize(1000, 700);
        m_frame->show();
    }
    RURU_VIEW* view() const { return layout()->get_view(); }
    RURU_FRAME_WND* frame() const { return m_frame.get(); }
    RURU_TX_MANAGER* tx_manager() const { return manager(); }
    SDR_DATA_SESSION* data_session() const { return manager()->get_tx_session()->get_data_session(); }

    // Runs the dialog of the case and, once it is open, types into whatever has the keyboard.
    void type_into(const FocusCase& c, const std::function<void(QDialog*)>& then = nullptr)
    {
        // The editor's window is the active one again, as after the dialog before.
        m_frame->activateWindow();
        process();
        bool seen = false;
        const bool opened = run_modal_dialog<QDialog>([&] { c.open(this); }, [&](QDialog* dialog) {
            seen = true;
            check_first_keys(c, dialog);
            if (then)
                then(dialog);
        });
        EXPECT_TRUE(opened && seen);
    }

private:
    static void check_first_keys(const FocusCase& c, QDialog* dialog)
    {
        QCoreApplication::processEvents();
        EXPECT_EQ(first_focus_fault(dialog), "");
        if (!c.field)
            return;
        QWidget* field = c.field(dialog);
        ASSERT_NE(field, nullptr);
        // An editable list takes the keys in its line, whose focus is the list's.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == field || focus->parentWidget() == field) << focus->metaObject()->className();
        QTest::keyClicks(focus, QString::fromLatin1(c.typed));
        EXPECT_EQ(text_of(field), QString::fromLatin1(c.shown != nullptr ? c.shown : c.typed));
    }
};

template <class DIALOG, class FIELD>
std::function<QWidget*(QDialog*)> field_of(FIELD* (DIALOG::*getter)() const)
{
    return [getter](QDialog* dialog) -> QWidget* {
        auto* d = qobject_cast<DIALOG*>(dialog);
        return d != nullptr ? (d->*getter)() : nullptr;
    };
}

// Object Properties of one object of the type, selected on the canvas (a new object has none).
void properties_of(FirstFocusTest* test, RURU_OBJECT::RURU_OBJECT_TYPE type)
{
    const bool new_object = type == RURU_OBJECT::RURU_UNKNOWN_OBJECT;
    RURU_OBJECT object(RURU_OBJECT::normal_marker(), QPoint(), nullptr);
    object.set_type(new_object ? RURU_OBJECT::RURU_LOGICAL_OPERATOR : type);
    object.m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
    QList<RURU_OBJECT*> objects{&object};
    RURU_OBJECT_PROPERTIES_DLG dialog(test->view(), &objects, test->data_session()->get_mnemonics(), type, new_object,
                                      RURU_LOCK_MODE_ALLOW_ALL, false);
    dialog.exec();
}

// Ctrl+F in the Setup grid, the grid focused as after a click into it.
void find_in_setup_grid(FirstFocusTest* test)
{
    test->view()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(test->view(), Qt::Key_F, Qt::ControlModifier);
}

// Every dialog of the editor, opened as its caller opens it (Find as a user does); a new dialog
// gets its row here.
const FocusCase kCases[] = {
    {"Find", find_in_setup_grid, field_of(&RURU_FIND_DLG::get_find_text_edit), "n3"},
    {"Find on the canvas",
     [](FirstFocusTest* t) {
         RURU_FIND_DLG dialog(t->view(), nullptr, false);
         dialog.exec();
     },
     field_of(&RURU_FIND_DLG::get_find_text_edit), "and"},
    {"Value of a bus",
     [](FirstFocusTest* t) {
         RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("10"), 2, t->view(), SDR_GTYPE_BINARY);
         dialog.exec();
     },
     field_of(&RURU_TRIGGER_VALUE_DLG::get_value_edit), "01"},
    {"Time Units",
     [](FirstFocusTest* t) {
         RURU_TIME_UNITS_DLG dialog(t->view());
         dialog.set_time_units_number(10);
         dialog.set_time_units_string(QStringLiteral("ns"));
         dialog.on_init_dlg();
         dialog.exec();
     },
     field_of(&RURU_TIME_UNITS_DLG::get_time_edit), "25"},
    {"Insert Time Bar by time",
     [](FirstFocusTest* t) {
         RURU_TIME_UNITS_DLG dialog(t->view(), -10, 100, 10, true);
         dialog.set_time_units_string(QStringLiteral("ns"));
         dialog.on_init_dlg();
         dialog.exec();
     },
     field_of(&RURU_TIME_UNITS_DLG::get_time_edit), "30"},
    {"Insert Time Bar by sample number",
     [](FirstFocusTest* t) {
         RURU_INSERT_TIME_BAR_DLG dialog(t->view(), -10, 100, true);
         dialog.exec();
     },
     field_of(&RURU_INSERT_TIME_BAR_DLG::get_sample_edit), "42"},
    {"Add Table",
     [](FirstFocusTest*) {
         RURU_MNEMONIC_NEW_TABLE_DLG dialog(nullptr);
         dialog.exec();
     },
     field_of(&RURU_MNEMONIC_NEW_TABLE_DLG::get_name_edit), "states"},
    {"Export",
     [](FirstFocusTest* t) {
         RURU_EXPORT_DLG dialog(nullptr, t->frame(), t->frame());
         dialog.exec();
     },
     [](QDialog* dialog) -> QWidget* {
         auto* d = qobject_cast<RURU_EXPORT_DLG*>(dialog);
         return d != nullptr ? d->get_file_control()->get_line_edit() : nullptr;
     },
     "capture.csv"},
    {"Print options",
     [](FirstFocusTest* t) {
         RURU_PRINT_DLG dialog(t->tx_manager(), t->frame());
         dialog.exec();
     },
     field_of(&RURU_PRINT_DLG::get_nodes_per_page_edit), "12"},
    {"Plug-in options",
     [](FirstFocusTest* t) {
         RURU_TX_MANAGER::RURU_PLUGIN_STRUCT plugin;
         plugin.m_user_options.append(new RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION{
             QStringLiteral("width"), QStringLiteral("Bits decoded"), QStringLiteral("number"), "8", {}});
         QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> plugins{&plugin};
         RURU_PLUGIN_OPTION_DLG dialog(t->tx_manager(), &plugins);
         dialog.exec();
     },
     field_of(&RURU_PLUGIN_OPTION_DLG::get_value_edit), "16"},
    {"Object Properties of a new object", [](FirstFocusTest* t) { properties_of(t, RURU_OBJECT::RURU_UNKNOWN_OBJECT); },
     field_of(&RURU_OBJECT_PROPERTIES_DLG::get_type_combo), "Log", "Logical Operator"},
    {"Object Properties of an operator",
     [](FirstFocusTest* t) { properties_of(t, RURU_OBJECT::RURU_LOGICAL_OPERATOR); },
     [](QDialog* dialog) -> QWidget* {
         auto* d = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(dialog);
         return d != nullptr ? d->m_parameter_widget->m_setting_combo : nullptr;
     },
     "OR"},
    {"Mnemonic Table Setup",
     [](FirstFocusTest* t) {
         RURU_MNEMONIC_DLG dialog(t->view(), t->frame());
         dialog.exec();
     },
     nullptr, ""},
    {"Import Table",
     [](FirstFocusTest* t) {
         RURU_MNEMONIC_DLG tables(t->view(), t->frame());
         RURU_MNEMONIC_IMPORT_DLG dialog(&tables, t->data_session(), t->frame()->get_file_path(), &tables);
         dialog.exec();
     },
     nullptr, ""},
    {"Image export",
     [](FirstFocusTest* t) {
         RURU_IMAGE_EXPORT_OPTION dialog(t->view());
         dialog.exec();
     },
     nullptr, ""},
    {"Plug-in hierarchy",
     [](FirstFocusTest*) {
         QString chosen;
         RURU_PLUGIN_HIERARCHY_DLG dialog({QStringLiteral("top"), QStringLiteral("top|ctrl")}, &chosen);
         dialog.exec();
     },
     nullptr, ""},
    {"State machine nodes",
     [](FirstFocusTest* t) {
         RURU_STATE_MACHINE_DLG dialog(t->frame(), false, t->view());
         dialog.exec();
     },
     nullptr, ""},
};

TEST_F(FirstFocusTest, EachDialogTakesTheFirstKeysInTheFieldTypedFirst)
{
    for (const FocusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        type_into(c);
    }
}

// Find opened again shows the text of the last search, selected: typing replaces it, and Enter
// searches with the new text, the dialog staying open for the next search.
TEST_F(FirstFocusTest, FindTakesATextAndEnterSearches)
{
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
    process();
    // Painted with its rows, as in the user's window (this frame's panes leave the grid no
    // height): Find is offered while the node list shows rows.
    view()->resize(view()->width(), 300);
    view()->grab();
    ASSERT_GT(view()->get_painted_row_count(), 0);

    for (const auto& [typed, row] : {std::pair{"n3", 5}, std::pair{"n1", 1}}) {
        SCOPED_TRACE(typed);
        FocusCase c = kCases[0];
        c.typed = typed;
        type_into(c, [row = row](QDialog* dialog) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            auto* find = qobject_cast<RURU_FIND_DLG*>(dialog);
            ASSERT_NE(find, nullptr);
            EXPECT_NE(find->get_last_result(), 0u);
        });
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(view()->is_item_selected(i), i == row) << i;
    }
}

}  // namespace
