#pragma once
// GUI test hooks: what the package's test commands do to the main editor frame, its shared
// node view, its advanced-trigger canvas and the dialogs they open. Each hook runs the slots,
// events and dialogs a user's action runs. A hook that cannot do its step (no dialog of the
// kind it fills, an index with nothing behind it) does nothing more, returns false and says
// why in *error, so that the command fails instead of answering as if the step were done.

#include <QString>
#include <QStringList>

class AFCQ_LOCATE_MENU;
class QDialog;
class RURU_FIND_DLG;
class RURU_FRAME_WND;
class RURU_MNEMONIC_DLG;
class RURU_MNEMONIC_IMPORT_DLG;
class RURU_OBJECT_PROPERTIES_DLG;
class RURU_OBJECT_WIDGET;
class RURU_TIME_UNITS_DLG;
class RURU_VIEW;

// Hooks on the shared node view and on the dialogs it opens.
class RURU_TEST_VIEW {
public:
    // List `index` (0 to 12) of the view's Basic/Advanced lists is set to "Advanced"; only the
    // lists of the trigger's levels count (the view shows no other).
    static bool test_advanced_view(RURU_VIEW* view, int index, QString* error);
    // A list entry as a list-index option gives it: its index (decimal) or the text the list
    // shows (any letter case). The index, or -1 with why in refusal, naming the choices.
    static int list_choice(const QStringList& texts, const QString& text, const char* what, QString* refusal);
    static void test_delete_all_node_in_view(RURU_VIEW* view);
    static void test_on_time_units(RURU_VIEW* view);
    static void test_on_mnemonic_table_setup(RURU_VIEW* view);
    static void test_on_insert_time_bar(RURU_VIEW* view);
    // Fails with the text of the message the user was given when no listing was written.
    static bool test_show_list_view(RURU_VIEW* view, const QString& file, QString* error);
    // Writes "locate enabled" or "locate disabled" to the debug channel, for node row 0.
    static void test_check_locate_enable(RURU_VIEW* view, AFCQ_LOCATE_MENU* menu);

    static bool test_time_units_set_data(const QString& time, const QString& unit, RURU_TIME_UNITS_DLG* dialog,
                                         QString* error);
    // The current dialog is the time units dialog while the view shows time units, else the
    // insert time bar dialog.
    static bool test_insert_time_bar_set_data(RURU_VIEW* view, const QString& time, const QString& unit,
                                              const QString& sample, QDialog* current, QString* error);
    // The radix goes in before the value, so that the value is read in that radix.
    static bool test_on_add_entry_set_data(const QString& value, const QString& mnemonic, const QString& radix,
                                           QString* error);
    static bool test_on_add_table_set_data(const QString& name, const QString& width, QString* error);
    static bool test_on_file_set_data(const QString& file, QString* error);
    static bool test_on_import_set_data(RURU_MNEMONIC_IMPORT_DLG* dialog, QString* error);
    static bool test_on_add_table(RURU_MNEMONIC_DLG* dialog, QString* error);
    static bool test_on_add_entry(RURU_MNEMONIC_DLG* dialog, QString* error);
    static bool test_on_import(RURU_MNEMONIC_DLG* dialog, QString* error);
    static bool test_on_delete_table(RURU_MNEMONIC_DLG* dialog, QString* error);
    // Picks the table in the dialog's Table list, as a user does: by the name the list shows
    // ("sum : width = 4") or the one the table was added with ("sum") when one table has it.
    static bool test_choose_table(RURU_MNEMONIC_DLG* dialog, const QString& name, QString* error);
    // Makes entry `row` of the current table the current row and deletes it, as a user
    // selecting it and clicking Delete Entry.
    static bool test_on_delete_entry(const QString& row, RURU_MNEMONIC_DLG* dialog, QString* error);
};

// Hooks on the advanced-trigger canvas and on the dialogs it opens (a friend of the canvas, for
// its event handlers).
class RURU_TEST_OBJECT_WIDGET {
public:
    static void test_advanced_focus_in(RURU_OBJECT_WIDGET* canvas);
    static void test_on_l_double_click(RURU_OBJECT_WIDGET* canvas, int x, int y);
    // Keys "D", "I", "R", "A", "Up", "Down", "Left", "Right", "Enter", anything else Escape;
    // modifier 1 none, 2 Shift, 3 Alt, anything else Control.
    static void test_advanced_key_press(RURU_OBJECT_WIDGET* canvas, const QString& key, int modifier);
    // Direction 1 "Up", 2 "Down", anything else "All".
    static void test_find_dlg(RURU_OBJECT_WIDGET* canvas, const char* text, int direction);
    static bool test_find_next(RURU_FIND_DLG* dialog, QString* error);
    static bool test_advanced_insert(RURU_OBJECT_PROPERTIES_DLG* dialog, QString* error);
    // The right press, the refresh of locate, undo and redo, then the action of the text ("arrange
    // all objects", "detach", "insert", "remove", "append", "move up", "move down", "expand",
    // "collapse", "properties"); another text triggers nothing and fails.
    static bool test_advanced_context_menu(RURU_OBJECT_WIDGET* canvas, const QString& action, int x, int y,
                                           QString* error);
    // The texts of the context menu's actions, in its order.
    static QStringList menu_action_names();
    // Why the context menu has no action of that text, naming those it has; "" when it has one.
    static QString unknown_menu_action(const QString& action);
    // Why a mouse cannot act at (x, y) of the canvas, naming its size; "" when the point is on it.
    static QString outside_canvas(const RURU_OBJECT_WIDGET* canvas, int x, int y);
    // Why a user cannot reach the canvas now, naming the tab that shows it; "" while it is shown.
    static QString hidden_canvas(RURU_FRAME_WND* frame);
};

// The entry of the hooks: the main editor frame, the view and canvas of its layout, and the
// modal dialog that is open.
class RURU_TEST_FRAME_WND {
public:
    static RURU_VIEW* get_test_view(RURU_FRAME_WND* frame);
    static RURU_OBJECT_WIDGET* get_test_object_widget(RURU_FRAME_WND* frame);
    // The last dialog, in child order of the application's top widget, that is not non-modal;
    // null when there is none.
    static QDialog* ruru_find_current_dialog();

    // The frame's open_file after the question about unsaved changes; fails with the reason
    // the user was given, or when the changes were kept (Cancel).
    static bool test_open_file(RURU_FRAME_WND* frame, const QString& file, QString* error);
    // The frame's printer to PDF, then File > Print; fails when nothing was printed.
    static bool test_on_print_file(RURU_FRAME_WND* frame, QString* error);
    static bool test_property_dialog(QString* error);
    // Names the current instance does not have are refused before the manager sees them (it
    // takes them for a broken invariant); the broadcast follows every call that reaches it.
    static bool test_set_active(RURU_FRAME_WND* frame, const QString& signal_set, const QString& trigger,
                                const QString& log, QString* error);
};
