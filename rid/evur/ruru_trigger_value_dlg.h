#pragma once
// One value of a bus typed in a radix. Four uses: "Insert Value" of a bus's trigger condition
// and the click-to-change of a number in the flow text (value entry), "Add Entry" of a
// mnemonic table (value entry with a mnemonic name, display type 13), and "Find Bus Value" in
// the Data tab (find mode: the dialog stays open and each button searches the captured data).
//
// The value comes in and goes out as a pattern text, one symbol per bit: after an accepted
// exec() the value field holds the pattern and, for "Add Entry", the mnemonic field the name.
// In find mode the caller reads get_result_text() and get_display_type() after exec().

#include "afcq_dialog.h"
#include "sdr_enums.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RURU_VIEW;

class RURU_TRIGGER_VALUE_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    static constexpr int RADIX_COUNT = 7;

    // Value entry: value is a pattern text of width symbols, shown in the radix of type.
    RURU_TRIGGER_VALUE_DLG(const QString& value, int width, QWidget* parent, SDR_DATA_GROUP_DISPLAY_TYPE type);
    // Find mode over the view's selected bus; the value field opens empty.
    RURU_TRIGGER_VALUE_DLG(const QString& value, int width, RURU_VIEW* view, SDR_DATA_GROUP_DISPLAY_TYPE type,
                           bool flag);
    ~RURU_TRIGGER_VALUE_DLG() override;

    QLineEdit* get_value_edit() const { return m_value_edit; }
    QLineEdit* get_mnemonic_edit() const { return m_mnemonic_edit; }
    QComboBox* get_radix_combo() const { return m_radix_combo; }
    QPushButton* get_ok_button() const { return m_ok_button; }
    QPushButton* get_find_previous_button() const { return m_find_previous_button; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    SDR_DATA_GROUP_DISPLAY_TYPE get_display_type() const { return m_display_type; }
    int get_width() const { return m_width; }
    bool is_mnemonic_mode() const { return m_mnemonic_mode; }
    bool is_find_mode() const { return m_view != nullptr; }
    // Find mode: the value text of the last search, as typed.
    const QString& get_result_text() const { return m_result_text; }
    // The value is one a flow compares the counter of that name with: a value over the width
    // is refused naming the counter's range.
    void set_counter(const QString& name) { m_counter = name; }
    const QString& get_counter() const { return m_counter; }

    // The radix index a display type opens in.
    static int get_radix_index(SDR_DATA_GROUP_DISPLAY_TYPE type);
    // The Radix list's texts, in its order.
    static QStringList get_radix_names();
    // The characters the value field takes in a radix (find mode adds "Xx" to hexadecimal and
    // octal).
    static QString get_accepted_characters(int index, bool find_mode);
    // What the value field takes in a radix: its characters, a signed radix's "-" in front only.
    static QRegularExpression get_value_expression(int index, bool find_mode);
    // The bits a typed value needs in the radix of a display type, whatever its length; for a
    // signed radix with the sign bit, so that a width's signed range is what fits it.
    static int get_needed_bits(const QString& text, SDR_DATA_GROUP_DISPLAY_TYPE type);

public slots:
    void radix_combo_changed(int index);
    void on_ok_button();
    void on_find_previous_bus_value_button();
    // OK (and Find Previous) only for a value the field takes whole.
    void on_value_edited();

private:
    void on_init_dlg();
    // False, after the over-bounds message, when the typed value does not fit the bus.
    bool check_width() const;
    // The typed value as the conversions are to read it.
    QString get_conversion_text() const;
    // The typed value as a pattern of width symbols; false (after the message) when it does
    // not fit the bus.
    bool get_pattern(QString* pattern) const;
    void find_bus_value(bool next);

    QLabel* m_value_label = nullptr;
    QLineEdit* m_value_edit = nullptr;
    QLabel* m_radix_label = nullptr;
    QComboBox* m_radix_combo = nullptr;
    QLabel* m_mnemonic_label = nullptr;
    QLineEdit* m_mnemonic_edit = nullptr;
    QPushButton* m_ok_button = nullptr;
    QPushButton* m_find_previous_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    int m_width;
    SDR_DATA_GROUP_DISPLAY_TYPE m_display_type;
    bool m_mnemonic_mode;
    RURU_VIEW* m_view = nullptr;
    QString m_result_text;
    QString m_counter;
};
