#include "ruru_test.h"

#include "afcq_dialog.h"
#include "msg_watch.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_find_dlg.h"
#include "ruru_frame_wnd.h"
#include "ruru_insert_time_bar_dlg.h"
#include "ruru_layout_widget.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_mnemonic_new_table_dlg.h"
#include "ruru_mnemonic_table_view.h"
#include "ruru_msgs.h"
#include "ruru_object_widget.h"
#include "ruru_property_dlg.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

constexpr const char* SOURCE = "rid/evur/ruru_test";

bool fail(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// A list entry chosen by its index or its text, as RURU_TEST_VIEW::list_choice reads them.
bool set_list_index(QComboBox* combo, const QString& text, const char* what, QString* error)
{
    if (combo == nullptr)
        return fail(error, QStringLiteral("the dialog has no %1 list").arg(QLatin1String(what)));
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    QString refusal;
    const int index = RURU_TEST_VIEW::list_choice(texts, text, what, &refusal);
    if (index < 0)
        return fail(error, refusal);
    combo->setCurrentIndex(index);
    return true;
}

// The application's active modal widget as the dialog class the hook fills.
template <class DIALOG>
DIALOG* active_modal_dialog(const char* condition, const char* what, QString* error)
{
    if (!RURU_CHECK(qui_get_app() != NULL, SOURCE)) {
        fail(error, QStringLiteral("no host application"));
        return nullptr;
    }
    QWidget* active_modal_widget = QApplication::activeModalWidget();
    if (!RURU_CHECK(active_modal_widget != NULL, SOURCE)) {
        fail(error, QStringLiteral("no %1 is open").arg(QLatin1String(what)));
        return nullptr;
    }
    auto* dialog = qobject_cast<DIALOG*>(active_modal_widget);
    if (dialog == nullptr) {
        RURU_REPORT(condition, SOURCE);
        fail(error, QStringLiteral("the open dialog is no %1").arg(QLatin1String(what)));
    }
    return dialog;
}

// The view takes the keyboard focus as a click into it gives it: its window becomes the active
// one first (a widget of an inactive window only notes the focus for later).
void focus_view(RURU_VIEW* view)
{
    if (!view->window()->isActiveWindow())
        QApplication::setActiveWindow(view->window());
    view->setFocus(Qt::OtherFocusReason);
}

// A step sets a field's text only as a user could leave it there; otherwise it fails naming
// the field and the text, followed by what the dialog would say about it when it has a word.
bool set_field_text(QLineEdit* field, const QString& text, const char* name, QString* error,
                    const QString& told = QString())
{
    if (!afcq_line_edit_takes(field, text)) {
        const QString refusal = QStringLiteral("the %1 field cannot take \"%2\"").arg(QLatin1String(name), text);
        return fail(error, told.isEmpty() ? refusal : refusal + QStringLiteral(": ") + told);
    }
    field->setText(text);
    return true;
}

// A user changes only what the dialog lets them change.
bool need_enabled(const QWidget* field, const char* name, QString* error)
{
    if (field->isEnabled())
        return true;
    return fail(error, QStringLiteral("%1 is disabled").arg(QLatin1String(name)));
}

// The General tab as a user fills it: the alias "test", then the object type at index type.
bool set_general_fields(RURU_GENERAL_WIDGET* general, int type, QString* error)
{
    if (!need_enabled(general->m_alias_edit, "the Object alias field", error))
        return false;
    general->object_alias_edit_changed(QStringLiteral("test"));
    if (!need_enabled(general->m_type_combo, "the Object type list", error))
        return false;
    general->m_type_combo->setCurrentIndex(type);
    return true;
}

bool need_mnemonic_dialog(const RURU_MNEMONIC_DLG* dialog, QString* error)
{
    RURU_MNEMONIC_DLG const* mnemonic_dlg = dialog;
    if (!RURU_CHECK(mnemonic_dlg != NULL, SOURCE))
        return fail(error, QStringLiteral("no mnemonic table dialog is open"));
    return true;
}

// The texts of the messages the user was given, else the fallback.
QString told_or(const MSG_WATCH& watch, const QString& fallback)
{
    const std::string told = watch.get_text();
    return told.empty() ? fallback : QString::fromStdString(told);
}

// The view's Basic/Advanced lists that show, named by the levels behind them.
QString advanced_lists_text(RURU_VIEW* view)
{
    QStringList parts;
    if (view->has_advanced_trigger_level(-3))
        parts.append(QStringLiteral("0 (storage qualifier)"));
    if (view->has_advanced_trigger_level(-2))
        parts.append(QStringLiteral("1 and 2 (start and stop)"));
    int count = 0;
    while (count < RURU_VIEW::ADVANCED_TRIGGER_COMBO_COUNT - 3 && view->has_advanced_trigger_level(count))
        ++count;
    if (count == 1)
        parts.append(QStringLiteral("3 (trigger level 1)"));
    else if (count > 1)
        parts.append(QStringLiteral("3 to %1 (trigger levels 1 to %2)").arg(count + 2).arg(count));
    if (parts.isEmpty())
        return QStringLiteral("it has none");
    return QStringLiteral("its lists are ") + parts.join(QStringLiteral(" and "));
}

QString quoted_names(const QStringList& names)
{
    if (names.isEmpty())
        return QStringLiteral("it has none");
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    if (quoted.size() == 1)
        return QStringLiteral("expected ") + quoted.first();
    const QString last = quoted.takeLast();
    return QStringLiteral("expected ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Why the current instance cannot take these active names, or "" when it can: each name must
// be one of the level above it. An instance always has an active signal set and trigger (with
// none, Run would capture nothing): both are named; an empty log stands for none.
QString unknown_active_name(RURU_TX_MANAGER* manager, const QString& signal_set, const QString& trigger,
                            const QString& log)
{
    const int instance = manager->get_current_instance();
    if (manager->get_tx_session() == nullptr || instance < 0)
        return QStringLiteral("the setup has no instance");
    if (signal_set.isEmpty() && trigger.isEmpty() && log.isEmpty())
        return QStringLiteral("no signal set and trigger named: an instance always has both active; name them with "
                              "-signal_set_name and -trigger_name");
    if (signal_set.isEmpty())
        return QStringLiteral("a trigger or log is named without its signal set");
    if (trigger.isEmpty() && !log.isEmpty())
        return QStringLiteral("a log is named without its trigger");
    const QString instance_name = QString::fromUtf8(manager->get_instance() != nullptr ? manager->get_instance() : "");
    QStringList names;
    int set = -1;
    for (int s = 0; s < manager->get_num_signal_sets(instance); ++s) {
        names.append(QString::fromLocal8Bit(manager->get_signal_set_name_at(instance, s, nullptr)));
        if (names.last() == signal_set)
            set = s;
    }
    if (set < 0)
        return QStringLiteral("no signal set \"%1\" in instance \"%2\": %3")
            .arg(signal_set, instance_name, quoted_names(names));
    names.clear();
    int found = -1;
    for (int t = 0; t < manager->get_num_triggers(instance, set); ++t) {
        names.append(QString::fromLocal8Bit(manager->get_trigger_name_at(instance, set, t, nullptr)));
        if (names.last() == trigger)
            found = t;
    }
    if (trigger.isEmpty())
        return QStringLiteral("a signal set is named without its trigger (-trigger_name): %1").arg(quoted_names(names));
    if (found < 0)
        return QStringLiteral("no trigger \"%1\" in signal set \"%2\": %3").arg(trigger, signal_set, quoted_names(names));
    if (log.isEmpty())
        return QString();
    names.clear();
    for (int l = 0; l < manager->get_num_logs(instance, set, found); ++l) {
        names.append(QString::fromLocal8Bit(manager->get_log_name_at(instance, set, found, l)));
        if (names.last() == log)
            return QString();
    }
    return QStringLiteral("no log \"%1\" in trigger \"%2\": %3").arg(log, trigger, quoted_names(names));
}

// The canvas's context menu as the menu step names its actions.
struct MENU_ROW {
    const char* text;
    AFCQ_ACTION_ENUM id;
    void (RURU_OBJECT_WIDGET::*update)();
};
const MENU_ROW MENU_ROWS[] = {
    {"arrange all objects", AFCQ_ACTION_ENUM(8), &RURU_OBJECT_WIDGET::on_update_arrange_all_objects},
    {"detach", AFCQ_ACTION_ENUM(10), &RURU_OBJECT_WIDGET::on_update_detach},
    {"insert", AFCQ_ACTION_ENUM(12), &RURU_OBJECT_WIDGET::on_update_insert},
    {"remove", AFCQ_ACTION_ENUM(16), &RURU_OBJECT_WIDGET::on_update_remove},
    {"append", AFCQ_ACTION_ENUM(7), &RURU_OBJECT_WIDGET::on_update_append},
    {"move up", AFCQ_ACTION_ENUM(14), &RURU_OBJECT_WIDGET::on_update_move_up},
    {"move down", AFCQ_ACTION_ENUM(13), &RURU_OBJECT_WIDGET::on_update_move_down},
    {"expand", AFCQ_ACTION_ENUM(11), &RURU_OBJECT_WIDGET::on_update_expand},
    {"collapse", AFCQ_ACTION_ENUM(9), &RURU_OBJECT_WIDGET::on_update_collapse},
    {"properties", AFCQ_ACTION_ENUM(15), &RURU_OBJECT_WIDGET::on_update_properties},
};

}  // namespace

// ---- View hooks ----

int RURU_TEST_VIEW::list_choice(const QStringList& texts, const QString& text, const char* what, QString* refusal)
{
    bool number = false;
    const int index = text.toInt(&number, 10);
    if (number && index >= 0 && index < texts.size())
        return index;
    for (int i = 0; !number && i < texts.size(); ++i)
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    QStringList quoted;
    for (const QString& entry : texts)
        quoted.append(QLatin1Char('"') + entry + QLatin1Char('"'));
    if (refusal == nullptr)
        return -1;
    if (quoted.isEmpty()) {
        *refusal = QStringLiteral("no %1 \"%2\": the list is empty").arg(QLatin1String(what), text);
        return -1;
    }
    const QString last = quoted.takeLast();
    *refusal = QStringLiteral("no %1 \"%2\": expected 0 to %3 or ").arg(QLatin1String(what), text).arg(texts.size() - 1)
               + (quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last);
    return -1;
}

bool RURU_TEST_VIEW::test_advanced_view(RURU_VIEW* view, int index, QString* error)
{
    if (index < 0 || index >= RURU_VIEW::ADVANCED_TRIGGER_COMBO_COUNT)
        return fail(error, QStringLiteral("no Basic/Advanced list %1: expected 0 to %2")
                               .arg(index)
                               .arg(RURU_VIEW::ADVANCED_TRIGGER_COMBO_COUNT - 1));
    // A list the view does not show would mark a level that no user can reach as advanced in
    // the saved setup.
    if (!view->has_advanced_trigger_level(index - 3))
        return fail(error, QStringLiteral("the trigger has no level for Basic/Advanced list %1: %2")
                               .arg(index)
                               .arg(advanced_lists_text(view)));
    QComboBox* combo = view->get_advanced_trigger_combo(index - 3);
    if (combo->count() < 2)
        return fail(error, QStringLiteral("Basic/Advanced list %1 has no \"Advanced\"").arg(index));
    // As the lock mode or a running acquisition shows it, and names it.
    QString why;
    if (!view->get_tx_manager()->is_edit_allowed(RURU_EDIT_SETUP, &why))
        return fail(error, why);
    if (!combo->isEnabled())
        return fail(error, QStringLiteral("Basic/Advanced list %1 is disabled").arg(index));
    combo->setCurrentIndex(1);
    return true;
}

void RURU_TEST_VIEW::test_delete_all_node_in_view(RURU_VIEW* view)
{
    focus_view(view);
    view->select_all_items(true);
    view->on_edit_delete();
}

void RURU_TEST_VIEW::test_on_time_units(RURU_VIEW* view)
{
    view->on_time_units();
}

void RURU_TEST_VIEW::test_on_mnemonic_table_setup(RURU_VIEW* view)
{
    view->on_mnemonic_table_setup();
}

void RURU_TEST_VIEW::test_on_insert_time_bar(RURU_VIEW* view)
{
    view->on_insert_time_bar();
}

bool RURU_TEST_VIEW::test_show_list_view(RURU_VIEW* view, const QString& file, QString* error)
{
    const MSG_WATCH watch;
    if (view->show_list_view(file))
        return true;
    return fail(error, told_or(watch, QStringLiteral("no listing was written")));
}

void RURU_TEST_VIEW::test_check_locate_enable(RURU_VIEW* view, AFCQ_LOCATE_MENU* menu)
{
    focus_view(view);
    view->select_item(0, true);
    view->on_update_locate();
    ruru_msg_debug(menu != nullptr && menu->menuAction()->isEnabled() ? "locate enabled" : "locate disabled");
}

bool RURU_TEST_VIEW::test_time_units_set_data(const QString& time, const QString& unit, RURU_TIME_UNITS_DLG* dialog,
                                              QString* error)
{
    if (dialog == nullptr)
        return fail(error, QStringLiteral("no time units dialog is open"));
    if (!set_list_index(dialog->get_unit_combo(), unit, "time unit", error))
        return false;
    QLineEdit* field = dialog->get_time_edit();
    // A time the field does not take (not a number, or outside the range of the unit chosen)
    // fails with the range OK would give. An empty time is a cleared field, which the dialog
    // judges itself.
    const bool same = field->text() == time;
    if (time.isEmpty()) {
        field->clear();
    } else {
        const std::unique_ptr<MSG_BASE> range(dialog->new_range_message());
        if (!set_field_text(field, time, "Time", error, QString::fromStdString(range->get_text())))
            return false;
    }
    // An entry that leaves the text as it was (an empty time into the empty field) is still the
    // user's entry: the dialog judges it as it judges any text (an empty time disables OK).
    if (same)
        dialog->on_update_time_units_edit(time);
    return true;
}

bool RURU_TEST_VIEW::test_insert_time_bar_set_data(RURU_VIEW* view, const QString& time, const QString& unit,
                                                   const QString& sample, QDialog* current, QString* error)
{
    if (view->is_showing_time_units())
        return test_time_units_set_data(time, unit, dynamic_cast<RURU_TIME_UNITS_DLG*>(current), error);
    auto* dialog = dynamic_cast<RURU_INSERT_TIME_BAR_DLG*>(current);
    if (dialog == nullptr)
        return fail(error, QStringLiteral("no insert time bar dialog is open"));
    // With sample numbers shown the dialog takes the sample number only: its time field and
    // unit list stay empty and disabled, so the time and the unit are not used.
    Q_UNUSED(time);
    Q_UNUSED(unit);
    const std::unique_ptr<MSG_BASE> range(MSG_RURU::O::VALUE_OUT_OF_RANGE(
        QByteArray::number(dialog->get_minimum()).constData(), QByteArray::number(dialog->get_maximum()).constData()));
    return set_field_text(dialog->get_sample_edit(), sample, "Sample number", error,
                          QString::fromStdString(range->get_text()));
}

bool RURU_TEST_VIEW::test_on_add_entry_set_data(const QString& value, const QString& mnemonic, const QString& radix,
                                                QString* error)
{
    auto* trigger_value_dlg =
        active_modal_dialog<RURU_TRIGGER_VALUE_DLG>("trigger_value_dlg != NULL", "value dialog", error);
    if (trigger_value_dlg == nullptr)
        return false;
    QComboBox* radixes = trigger_value_dlg->get_radix_combo();
    if (!set_list_index(radixes, radix, "radix", error))
        return false;
    // What the value field takes follows the radix just chosen.
    const QString in_radix = QStringLiteral("it is no number in ") + radixes->currentText();
    return set_field_text(trigger_value_dlg->get_value_edit(), value, "Value", error, in_radix)
           && set_field_text(trigger_value_dlg->get_mnemonic_edit(), mnemonic, "Mnemonic", error);
}

bool RURU_TEST_VIEW::test_on_add_table_set_data(const QString& name, const QString& width, QString* error)
{
    auto* add_table_dlg =
        active_modal_dialog<RURU_MNEMONIC_NEW_TABLE_DLG>("add_table_dlg != NULL", "new table dialog", error);
    if (add_table_dlg == nullptr)
        return false;
    if (!set_field_text(add_table_dlg->get_name_edit(), name, "Name", error)
        || !set_field_text(add_table_dlg->get_width_edit(), width, "Width", error))
        return false;
    // A table the dialog's OK takes but whose name is in use is not added: the mnemonic table
    // dialog only shows the table of that name.
    const int bits = RURU_MNEMONIC_NEW_TABLE_DLG::read_width(width);
    auto* mnemonic_dlg = qobject_cast<RURU_MNEMONIC_DLG*>(add_table_dlg->parentWidget());
    if (mnemonic_dlg != nullptr && !name.isEmpty() && bits >= RURU_MNEMONIC_NEW_TABLE_DLG::MIN_WIDTH
        && bits <= RURU_MNEMONIC_NEW_TABLE_DLG::MAX_WIDTH) {
        const QString table = RURU_MNEMONIC_DLG::get_new_table_name(name, width);
        if (mnemonic_dlg->find_set(table) != nullptr)
            return fail(error, QStringLiteral("mnemonic table \"%1\" already exists").arg(table));
    }
    return true;
}

bool RURU_TEST_VIEW::test_on_file_set_data(const QString& file, QString* error)
{
    auto* file_dlg = active_modal_dialog<AFCQ_FILE_DLG>("file_dlg != NULL", "file dialog", error);
    if (file_dlg == nullptr)
        return false;
    const QList<QLineEdit*> edits = file_dlg->findChildren<QLineEdit*>();
    if (edits.isEmpty())
        return fail(error, QStringLiteral("the file dialog has no file name field"));
    return set_field_text(edits.first(), file, "File name", error);
}

bool RURU_TEST_VIEW::test_on_import_set_data(RURU_MNEMONIC_IMPORT_DLG* dialog, QString* error)
{
    RURU_MNEMONIC_IMPORT_DLG* import_dlg = dialog;
    if (!RURU_CHECK(import_dlg != NULL, SOURCE))
        return fail(error, QStringLiteral("no mnemonic import dialog is open"));
    // A file that is no setup leaves the dialog empty after its message: the user was told
    // that nothing can be imported from it.
    if (import_dlg->get_source_session() == nullptr) {
        const std::unique_ptr<MSG_BASE> told(
            MSG_RURU::O::INVALID_LMX_FILE_STRUCTURE(import_dlg->get_file_name().toLocal8Bit().constData()));
        return fail(error, QString::fromStdString(told->get_text()));
    }
    import_dlg->on_select();
    import_dlg->on_unselect();
    import_dlg->on_select_all();
    return true;
}

bool RURU_TEST_VIEW::test_on_add_table(RURU_MNEMONIC_DLG* dialog, QString* error)
{
    RURU_MNEMONIC_DLG* mnemonic_dlg = dialog;
    if (!need_mnemonic_dialog(mnemonic_dlg, error))
        return false;
    mnemonic_dlg->on_new();
    return true;
}

bool RURU_TEST_VIEW::test_on_add_entry(RURU_MNEMONIC_DLG* dialog, QString* error)
{
    if (!need_mnemonic_dialog(dialog, error))
        return false;
    if (dialog->get_current_set() == nullptr)
        return fail(error, QStringLiteral("the mnemonic table dialog has no table to add an entry to"));
    dialog->on_add_entry();
    return true;
}

bool RURU_TEST_VIEW::test_on_import(RURU_MNEMONIC_DLG* dialog, QString* error)
{
    if (!need_mnemonic_dialog(dialog, error))
        return false;
    dialog->on_import();
    return true;
}

bool RURU_TEST_VIEW::test_on_delete_table(RURU_MNEMONIC_DLG* dialog, QString* error)
{
    if (!need_mnemonic_dialog(dialog, error))
        return false;
    if (dialog->get_current_set() == nullptr)
        return fail(error, QStringLiteral("the mnemonic table dialog has no table to delete"));
    dialog->on_delete();
    return true;
}

bool RURU_TEST_VIEW::test_choose_table(RURU_MNEMONIC_DLG* dialog, const QString& name, QString* error)
{
    if (!need_mnemonic_dialog(dialog, error))
        return false;
    QComboBox* list = dialog->get_table_combo();
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->itemText(i));
    int index = int(names.indexOf(name));
    if (index < 0) {
        QStringList added;
        for (int i = 0; i < names.size(); ++i) {
            const mySET* set = dialog->find_set(names[i]);
            if (set != nullptr && names[i] == RURU_MNEMONIC_DLG::get_new_table_name(name, QString::number(set->width))) {
                added.append(names[i]);
                index = i;
            }
        }
        if (added.size() > 1)
            return fail(error, QStringLiteral("more than one mnemonic table is named \"%1\": %2").arg(name, quoted_names(added)));
        if (added.isEmpty())
            return fail(error, QStringLiteral("no mnemonic table \"%1\": %2").arg(name, quoted_names(names)));
    }
    if (!need_enabled(list, "the Table list", error))
        return false;
    list->setCurrentIndex(index);
    return true;
}

bool RURU_TEST_VIEW::test_on_delete_entry(const QString& row, RURU_MNEMONIC_DLG* dialog, QString* error)
{
    if (!need_mnemonic_dialog(dialog, error))
        return false;
    RURU_MNEMONIC_TABLE_VIEW* entries = dialog->get_view();
    QAbstractItemModel* model = entries != nullptr ? entries->model() : nullptr;
    // The entry by its row or the mnemonic it shows (the view's last row is the one for a new
    // entry, no entry).
    QStringList mnemonics;
    if (dialog->get_current_set() != nullptr)
        for (const myENTRY* entry = dialog->get_current_set()->first_entry; entry != nullptr; entry = entry->next)
            mnemonics.append(entry->symbol);
    if (mnemonics.isEmpty())
        return fail(error, QStringLiteral("no entry \"%1\": the current table has none").arg(row));
    QString refusal;
    const int index = list_choice(mnemonics, row, "entry", &refusal);
    if (index < 0)
        return fail(error, refusal + QStringLiteral(" (of the current table)"));
    if (model == nullptr)
        return fail(error, QStringLiteral("the dialog shows no entries"));
    entries->setCurrentIndex(model->index(index, 0));
    dialog->on_delete_entry();
    return true;
}

// ---- Canvas hooks ----

void RURU_TEST_OBJECT_WIDGET::test_advanced_focus_in(RURU_OBJECT_WIDGET* canvas)
{
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    canvas->focusInEvent(&event);
}

void RURU_TEST_OBJECT_WIDGET::test_on_l_double_click(RURU_OBJECT_WIDGET* canvas, int x, int y)
{
    const QPointF point(x, y);
    const QPointF global = canvas->mapToGlobal(point);
    // What a mouse sends: it comes to the point (the move sets the canvas's cursor over an
    // object), and the first click's press and release select what is under it, so that the
    // double-click acts on that object or, on empty canvas, on nothing selected.
    QMouseEvent move(QEvent::MouseMove, point, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    canvas->mouseMoveEvent(&move);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    canvas->mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    canvas->mouseReleaseEvent(&release);
    QMouseEvent event(QEvent::MouseButtonDblClick, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    canvas->mouseDoubleClickEvent(&event);
    QMouseEvent second_release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier);
    canvas->mouseReleaseEvent(&second_release);
}

void RURU_TEST_OBJECT_WIDGET::test_advanced_key_press(RURU_OBJECT_WIDGET* canvas, const QString& key, int modifier)
{
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (modifier == 1)
        modifiers = Qt::NoModifier;
    else if (modifier == 2)
        modifiers = Qt::ShiftModifier;
    else if (modifier == 3)
        modifiers = Qt::AltModifier;

    struct KEY {
        const char* text;
        Qt::Key key;
    };
    static const KEY KEYS[] = {
        {"D", Qt::Key_D},         {"I", Qt::Key_I},       {"R", Qt::Key_R},
        {"A", Qt::Key_A},         {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right}, {"Enter", Qt::Key_Enter},
    };
    Qt::Key code = Qt::Key_Escape;
    for (const KEY& k : KEYS) {
        if (key == QLatin1String(k.text)) {
            code = k.key;
            break;
        }
    }
    QKeyEvent event(QEvent::KeyPress, code, modifiers, QString(), false, 1);
    canvas->keyPressEvent(&event);
}

void RURU_TEST_OBJECT_WIDGET::test_find_dlg(RURU_OBJECT_WIDGET* canvas, const char* text, int direction)
{
    RURU_FIND_STATE state = canvas->get_find_state();
    state.m_match_case = false;
    state.m_whole_words = false;
    state.m_regular_expression = false;
    for (bool& category : state.m_find_in)
        category = true;
    state.m_find_text = text != nullptr ? text : "";
    state.m_direction = direction == 1   ? QStringLiteral("Up")
                        : direction == 2 ? QStringLiteral("Down")
                                         : QStringLiteral("All");
    canvas->set_find_state(state);
    canvas->on_edit_find();
}

bool RURU_TEST_OBJECT_WIDGET::test_find_next(RURU_FIND_DLG* dialog, QString* error)
{
    if (dialog == nullptr)
        return fail(error, QStringLiteral("no find dialog is open"));
    dialog->on_find_all_state_changed(false);
    dialog->on_find_all_state_changed(true);
    dialog->on_find_option_changed();
    // Nothing to find (an empty text): a user cannot click the button the dialog disables.
    if (!dialog->get_find_next_button()->isEnabled())
        return fail(error, QStringLiteral("the find dialog kept its Find Next disabled"));
    // One click of Find Next, as a user searching from the window: it asks at most once
    // whether to go on from the other end.
    dialog->on_find_next_clicked();
    return true;
}

bool RURU_TEST_OBJECT_WIDGET::test_advanced_insert(RURU_OBJECT_PROPERTIES_DLG* dialog, QString* error)
{
    if (dialog == nullptr)
        return fail(error, QStringLiteral("no object properties dialog is open"));
    return set_general_fields(dialog->m_general_widget, 0, error);
}

bool RURU_TEST_OBJECT_WIDGET::test_advanced_context_menu(RURU_OBJECT_WIDGET* canvas, const QString& action, int x,
                                                         int y, QString* error)
{
    const QPointF point(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, point, canvas->mapToGlobal(point), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    canvas->mousePressEvent(&press);
    canvas->on_update_locate();
    canvas->on_update_edit_undo();
    canvas->on_update_edit_redo();

    for (const MENU_ROW& row : MENU_ROWS) {
        if (action != QLatin1String(row.text))
            continue;
        QAction* menu_action = canvas->m_tx_manager->get_action(row.id, QVariant());
        if (menu_action == nullptr)
            return fail(error, QStringLiteral("the editor has no action \"%1\"").arg(action));
        (canvas->*row.update)();
        // A user cannot choose what the menu shows disabled.
        if (!menu_action->isEnabled())
            return fail(error, QStringLiteral("\"%1\" is disabled here").arg(action));
        menu_action->activate(QAction::Trigger);
        return true;
    }
    return fail(error, unknown_menu_action(action));
}

QStringList RURU_TEST_OBJECT_WIDGET::menu_action_names()
{
    QStringList names;
    for (const MENU_ROW& row : MENU_ROWS)
        names.append(QLatin1String(row.text));
    return names;
}

QString RURU_TEST_OBJECT_WIDGET::unknown_menu_action(const QString& action)
{
    const QStringList names = menu_action_names();
    if (names.contains(action))
        return QString();
    return QStringLiteral("no menu action \"%1\": %2").arg(action, quoted_names(names));
}

QString RURU_TEST_OBJECT_WIDGET::outside_canvas(const RURU_OBJECT_WIDGET* canvas, int x, int y)
{
    if (canvas->rect().contains(x, y))
        return QString();
    return QStringLiteral("the point (%1, %2) is outside the canvas, which is %3 x %4 pixels: x from 0 to %5, "
                          "y from 0 to %6")
        .arg(x)
        .arg(y)
        .arg(canvas->width())
        .arg(canvas->height())
        .arg(canvas->width() - 1)
        .arg(canvas->height() - 1);
}

QString RURU_TEST_OBJECT_WIDGET::hidden_canvas(RURU_FRAME_WND* frame)
{
    RURU_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    RURU_OBJECT_WIDGET* canvas = layout->get_object_widget();
    // Only a window a user sees hides the canvas from him.
    if (canvas == nullptr || canvas->isVisible() || !frame->window()->isVisible())
        return QString();
    // The current instance's advanced-trigger tabs: those after Data and Setup but the flow's.
    QStringList tabs;
    if (QTabWidget* pages = layout->get_data_setup_tab_widget(-1))
        for (int i = 2; i < pages->count(); ++i)
            if (pages->tabText(i) != QLatin1String("State-Based Trigger Flow"))
                tabs << QLatin1Char('"') + pages->tabText(i).remove(QLatin1Char('&')) + QLatin1Char('"');
    if (tabs.isEmpty())
        return QStringLiteral("the canvas is not shown: no condition of the current instance is Advanced; make one "
                              "Advanced first (ruru_switch_to_advanced_view)");
    return QStringLiteral("the canvas is not shown: make %1 %2 current first")
        .arg(tabs.size() == 1 ? QStringLiteral("the tab") : QStringLiteral("one of the tabs"), tabs.join(QStringLiteral(", ")));
}

// ---- Frame hooks ----

RURU_VIEW* RURU_TEST_FRAME_WND::get_test_view(RURU_FRAME_WND* frame)
{
    return frame->get_layout_widget()->get_view();
}

RURU_OBJECT_WIDGET* RURU_TEST_FRAME_WND::get_test_object_widget(RURU_FRAME_WND* frame)
{
    return frame->get_layout_widget()->get_object_widget();
}

QDialog* RURU_TEST_FRAME_WND::ruru_find_current_dialog()
{
    QUI_APP* app = qui_get_app();
    if (!RURU_CHECK(app != NULL, SOURCE))
        return nullptr;
    QWidget* top = app->get_top_widget();
    if (top == nullptr)
        return nullptr;
    QDialog* current = nullptr;
    for (QDialog* dialog : top->findChildren<QDialog*>())
        if (dialog->windowModality() != Qt::NonModal)
            current = dialog;
    // A dialog of a pane that no window holds (the shared view before any instance tab took
    // it) is no child of the top widget; the modal dialog the user faces is then the one.
    if (current == nullptr)
        current = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return current;
}

bool RURU_TEST_FRAME_WND::test_property_dialog(QString* error)
{
    auto* dialog = dynamic_cast<RURU_OBJECT_PROPERTIES_DLG*>(ruru_find_current_dialog());
    if (dialog == nullptr)
        return fail(error, QStringLiteral("no object properties dialog is open"));
    // Each field as the user meets it: one the dialog disables fails the step, and the
    // dialog is then rejected with nothing written. The General fields are set on the General
    // tab (the dialog of an existing object opens on Parameters), so that the Parameters tab
    // shows the rows of the type chosen there.
    dialog->m_tab_widget->setCurrentIndex(0);
    if (!set_general_fields(dialog->m_general_widget, 3, error))
        return false;
    dialog->m_tab_widget->setCurrentIndex(1);
    RURU_PARAMETER_WIDGET* parameters = dialog->m_parameter_widget;
    if (!need_enabled(parameters->m_setting_combo, "the Setting list", error))
        return false;
    parameters->on_setting_combo_changed(1);
    parameters->on_setting_combo_edit_text_changed(QStringLiteral("setting"));
    if (!need_enabled(parameters->m_reset_button, "the Reset button", error))
        return false;
    parameters->on_reset_button();
    if (!need_enabled(parameters->m_reset_all_button, "the Reset All button", error))
        return false;
    parameters->on_reset_all_button();
    if (!need_enabled(parameters->m_configurable_check,
                      "the \"Allow this setting to be configurable at runtime\" check box", error))
        return false;
    parameters->on_parameter_configurable_check(Qt::Checked);
    return true;
}

// As the window's Open: unsaved changes are saved, dropped or kept (Cancel) first.
bool RURU_TEST_FRAME_WND::test_open_file(RURU_FRAME_WND* frame, const QString& file, QString* error)
{
    const MSG_WATCH watch;
    if (!frame->save_modified(true)) {
        // Named as the question names it.
        const QString current = frame->get_file_path().isEmpty() ? frame->get_document_title() : frame->get_file_path();
        return fail(error, told_or(watch, QStringLiteral("\"%1\" is not opened: the changes to \"%2\" are kept")
                                              .arg(file, current)));
    }
    if (frame->open_file(file))
        return true;
    return fail(error, told_or(watch, QStringLiteral("\"%1\" is not opened").arg(file)));
}

bool RURU_TEST_FRAME_WND::test_on_print_file(RURU_FRAME_WND* frame, QString* error)
{
    QPrinter* printer = frame->get_printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The painter cannot begin on a PDF printer without a file: nothing would be printed.
    if (printer->outputFileName().isEmpty())
        return fail(error, QStringLiteral("the printer has no output file: nothing is printed"));
    const MSG_WATCH watch;
    // As File > Print: the file is replaced only by a whole document.
    if (static_cast<QUI_FRAME_WND*>(frame)->print_file())
        return true;
    return fail(error, told_or(watch, QStringLiteral("nothing is printed")));
}

bool RURU_TEST_FRAME_WND::test_set_active(RURU_FRAME_WND* frame, const QString& signal_set, const QString& trigger,
                                          const QString& log, QString* error)
{
    RURU_TX_MANAGER* manager = frame->get_tx_manager();
    const QString unknown = unknown_active_name(manager, signal_set, trigger, log);
    if (!unknown.isEmpty())
        return fail(error, unknown);
    // Another signal set or trigger is what a running acquisition would capture with.
    QString why;
    if (!manager->is_active_trigger(signal_set, trigger) && !manager->is_edit_allowed(RURU_EDIT_RUNTIME, &why))
        return fail(error, why);
    const MSG_WATCH watch;
    const bool done = manager->set_active(signal_set, trigger, log);
    manager->update_all_views(nullptr, 0x20000005);
    if (done)
        return true;
    // The user kept the instance's undo history.
    return fail(error, told_or(watch, QStringLiteral("the active signal set, trigger and log stay as they were")));
}
