#pragma once
// Object properties and parameters of the advanced-trigger logic objects.

#include "afcq_dialog.h"
#include "ruru_object.h"

#include <QList>
#include <QStandardItemModel>
#include <QTableView>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class SDR_DATA_MNEMONICS;

// Each returns the text of the parameter's catalogue message.
QString get_pattern_message();
QString get_bus_value_message();
QString get_bus_name_message();
QString get_comparison_type_message();
QString get_signed_comparison_type_message();
QString get_bit_value_message();
QString get_shift_type_message();
QString get_shift_direction_message();
QString get_shift_distance_message();
QString get_bus_display_format_message();
QString get_bit_order_message();
QString get_pipeline_message();
QString get_data_delay_message();
QString get_bitwise_operator_type_message();
QString get_logical_operator_type_message();
QString get_reduction_operator_type_message();
QString get_counter_type_message();
QString get_counter_width_message();
QString get_counter_value_message();
QString get_counter_hold_message();

class RURU_OBJECT_PROPERTIES_DLG;
class RURU_PARAMETER_WIDGET;

// The table of the Parameters page: one row per parameter of the edited objects (the row id in
// Qt::AccessibleTextRole of column 0: an integer property id, or 65536 + a string property id).
// A change of selection fills the page's parameter editor for the selected row.
class RURU_PARAMETER_SETTING_VIEW : public QTableView {
    Q_OBJECT
public:
    // The parameter descriptions, read from the message catalogue at load.
    static QString RURU_PARAMETER_PATTERN_STR;
    static QString RURU_PARAMETER_BUS_VALUE_STR;
    static QString RURU_PARAMETER_BUS_NAME_STR;
    static QString RURU_PARAMETER_COMPARISON_TYPE_STR;
    static QString RURU_PARAMETER_SIGNED_COMPARISON_TYPE_STR;
    static QString RURU_PARAMETER_BIT_VALUE_STR;
    static QString RURU_PARAMETER_SHIFT_TYPE_STR;
    static QString RURU_PARAMETER_SHIFT_DIRECTION_STR;
    static QString RURU_PARAMETER_SHIFT_DISTANCE_STR;
    static QString RURU_PARAMETER_BUS_DISPLAY_FORMAT_STR;
    static QString RURU_PARAMETER_BIT_ORDER_STR;
    static QString RURU_PARAMETER_PIPELINE_STR;
    static QString RURU_PARAMETER_DATA_DELAY_STR;
    static QString RURU_PARAMETER_BITWISE_OPERATOR_TYPE_STR;
    static QString RURU_PARAMETER_LOGICAL_OPERATOR_TYPE_STR;
    static QString RURU_PARAMETER_REDUCTION_OPERATOR_TYPE_STR;
    static QString RURU_PARAMETER_COUNTER_TYPE_STR;
    static QString RURU_PARAMETER_COUNTER_WIDTH_STR;
    static QString RURU_PARAMETER_COUNTER_VALUE_STR;
    static QString RURU_PARAMETER_COUNTER_HOLD_STR;

    explicit RURU_PARAMETER_SETTING_VIEW(RURU_PARAMETER_WIDGET* page);
    ~RURU_PARAMETER_SETTING_VIEW() override;

    // Clears the model and puts the three column headers back.
    void reset_model();

    QStandardItemModel m_model;
    RURU_PARAMETER_WIDGET* m_parameter_widget;

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

// "General" tab: type, alias and (read-only) name of the selected objects.
class RURU_GENERAL_WIDGET : public QWidget {
    Q_OBJECT
public:
    RURU_GENERAL_WIDGET(QWidget* parent, RURU_OBJECT_PROPERTIES_DLG* dialog, QList<RURU_OBJECT*>* objects,
                        RURU_PROPERTY* working, RURU_OBJECT::RURU_OBJECT_TYPE type, bool new_object,
                        unsigned int lock_mode, bool powerup);
    ~RURU_GENERAL_WIDGET() override;

    // Writes the working bag into every selected object.
    void on_ok();

    QLabel* m_type_label = nullptr;
    QComboBox* m_type_combo = nullptr;
    QLabel* m_alias_label = nullptr;
    QLineEdit* m_alias_edit = nullptr;
    QLabel* m_name_label = nullptr;
    QLineEdit* m_name_edit = nullptr;
    QList<RURU_OBJECT*>* m_object_list;
    RURU_PROPERTY* m_property;
    RURU_OBJECT::RURU_OBJECT_TYPE m_object_type;
    bool m_new_object;
    unsigned int m_lock_mode;
    bool m_powerup;
    bool m_initialized = false;
    RURU_OBJECT_PROPERTIES_DLG* m_dialog;

public slots:
    void object_alias_edit_changed(const QString& text);
    void object_name_edit_changed(const QString& text);
    void object_type_combo_changed(int index);
};

// "Parameters" tab: the parameter editor over the table of parameters.
class RURU_PARAMETER_WIDGET : public QWidget {
    Q_OBJECT
public:
    RURU_PARAMETER_WIDGET(QWidget* parent, RURU_OBJECT_PROPERTIES_DLG* dialog, QList<RURU_OBJECT*>* objects,
                          RURU_PROPERTY* working, SDR_DATA_MNEMONICS* mnemonics, unsigned int lock_mode,
                          bool powerup);
    ~RURU_PARAMETER_WIDGET() override;

    // Rebuilds the whole page from the working bag.
    void on_set_active();
    void build_parameter_list();
    void update_parameter_list(const RURU_PROPERTY& source, bool all_rows, bool configurable_only);
    void get_setting_text(int row, QString* text, const RURU_PROPERTY& source);
    void set_setting_text(int row, const QString& text);
    void get_configurable(int row, bool* configurable, bool* choice);
    void set_configurable(int row, bool configurable);
    void get_configurable_text(int row, QString* text);
    // The lowest selected row, -1 for none.
    int get_first_selected_row() const;
    // The copy a row is read from and written to: the power-up copy in a power-up dialog where
    // the working bag keeps the row there, else the normal copy.
    RURU_IS_POWERUP_TRIGGER get_copy(int row) const;
    // Only runtime-configurable rows may change: under a restricted lock, and in a power-up
    // dialog, whose other rows are written to the normal copy.
    bool is_configurable_only() const;

    QGroupBox* m_parameter_group = nullptr;
    QLabel* m_name_label = nullptr;
    QLabel* m_parameter_name_label = nullptr;
    QLabel* m_setting_label = nullptr;
    QComboBox* m_setting_combo = nullptr;
    QCheckBox* m_configurable_check = nullptr;
    QLabel* m_description_label = nullptr;
    QTextEdit* m_description_edit = nullptr;
    QPushButton* m_reset_button = nullptr;
    QPushButton* m_reset_all_button = nullptr;
    QLabel* m_existing_label = nullptr;
    RURU_PARAMETER_SETTING_VIEW* m_setting_view = nullptr;
    bool m_powerup;
    unsigned int m_lock_mode;
    QList<RURU_OBJECT*>* m_object_list;
    RURU_PROPERTY* m_property;
    SDR_DATA_MNEMONICS* m_mnemonics;
    bool m_initialized = false;

public slots:
    void on_setting_combo_changed(int index);
    void on_setting_combo_edit_text_changed(const QString& text);
    void on_reset_button();
    void on_reset_all_button();
    void on_parameter_configurable_check(int state);

private:
    void reset(bool all_rows);
};

// "Object Properties" of the objects selected on the canvas. It writes nothing while open: it
// edits one working bag merged from the selected objects, and OK copies that bag into each.
class RURU_OBJECT_PROPERTIES_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_OBJECT_PROPERTIES_DLG(QWidget* parent, QList<RURU_OBJECT*>* objects, SDR_DATA_MNEMONICS* mnemonics,
                               RURU_OBJECT::RURU_OBJECT_TYPE type, bool new_object, unsigned int lock_mode,
                               bool powerup);
    ~RURU_OBJECT_PROPERTIES_DLG() override;

    QComboBox* get_type_combo() const { return m_general_widget->m_type_combo; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    RURU_PROPERTY& get_property() { return m_property; }

    QDialogButtonBox* m_button_box = nullptr;
    QTabWidget* m_tab_widget = nullptr;
    bool m_new_object;
    RURU_PROPERTY m_property;
    RURU_GENERAL_WIDGET* m_general_widget = nullptr;
    RURU_PARAMETER_WIDGET* m_parameter_widget = nullptr;

public slots:
    void accept() override;
    void on_tab_change(int index);
};
