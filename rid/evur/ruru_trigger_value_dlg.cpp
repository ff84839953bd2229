#include "ruru_trigger_value_dlg.h"

#include "ruru_msgs.h"
#include "ruru_bus.h"
#include "ruru_number.h"
#include "ruru_view.h"
#include "ruru_util.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <cstdint>
#include <vector>

namespace {

constexpr int SKIP_DIGIT = -1;
constexpr int DONT_CARE_DIGIT = -2;

struct RADIX {
    const char* text;
    SDR_DATA_GROUP_DISPLAY_TYPE type;
    const char* characters;  // null: the printable ASCII characters
    bool dont_care_in_find;  // "Xx" accepted in find mode
};

constexpr RADIX RADIXES[RURU_TRIGGER_VALUE_DLG::RADIX_COUNT] = {
    {"Hexadecimal", SDR_GTYPE_HEXADECIMAL, "0123456789ABCDEFabcdef", true},
    {"Unsigned Decimal", SDR_GTYPE_UNSIGNED, "0123456789", false},
    {"Signed Decimal in Two's Complement", SDR_GTYPE_TWOS_COMPLEMENT, "-0123456789", false},
    {"Signed Decimal in Sign Magnitude", SDR_GTYPE_SIGN_MAGNITUDE, "-0123456789", false},
    {"Octal", SDR_GTYPE_OCTAL, "01234567", true},
    {"Binary", SDR_GTYPE_BINARY, "01XLFRHExlfrhe", false},
    {"8-bit ASCII", SDR_GTYPE_ASCII, nullptr, false},
};

// Bits of a text of digits in a radix of `bits` bits per digit, as the radix conversions read
// it (characters that are no digit are skipped, "X" is a whole digit) but without their
// 1024-bit cap; leading zero bits do not count.
int digit_bits(const QString& text, int bits, int (*digit)(QChar))
{
    int needed = 0;
    for (const QChar c : text) {
        const int value = digit(c);
        if (value == SKIP_DIGIT)
            continue;
        if (needed > 0)
            needed += bits;
        else if (value == DONT_CARE_DIGIT)
            needed = bits;
        else
            for (int v = value; v != 0; v >>= 1)
                ++needed;
    }
    return needed;
}

int hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return (u == u'X' || u == u'x') ? DONT_CARE_DIGIT : SKIP_DIGIT;
}

int octal_digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'7')
        return u - u'0';
    return (u == u'X' || u == u'x') ? DONT_CARE_DIGIT : SKIP_DIGIT;
}

// The magnitude of a decimal text, as the conversions read it (every character that is no
// digit counts as a 0), in 32-bit limbs, least significant first. Past MAX_BUS_WIDTH + 64 bits
// the reading stops: no bus holds the value whatever follows.
std::vector<std::uint32_t> decimal_magnitude(const QString& text)
{
    std::vector<std::uint32_t> limbs;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        std::uint64_t carry = (u >= u'0' && u <= u'9') ? std::uint64_t(u - u'0') : 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t(limb) * 10 + carry;
            limb = std::uint32_t(product);
            carry = product >> 32;
        }
        if (carry != 0)
            limbs.push_back(std::uint32_t(carry));
        if (int(limbs.size()) * 32 > MAX_BUS_WIDTH + 64)
            break;
    }
    return limbs;
}

int bit_length(const std::vector<std::uint32_t>& limbs)
{
    if (limbs.empty())
        return 0;
    int bits = int(limbs.size() - 1) * 32;
    for (std::uint32_t top = limbs.back(); top != 0; top >>= 1)
        ++bits;
    return bits;
}

bool is_power_of_two(const std::vector<std::uint32_t>& limbs)
{
    for (std::size_t i = 0; i + 1 < limbs.size(); ++i)
        if (limbs[i] != 0)
            return false;
    return !limbs.empty() && (limbs.back() & (limbs.back() - 1)) == 0;
}

bool is_signed(SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    return type == SDR_GTYPE_TWOS_COMPLEMENT || type == SDR_GTYPE_SIGN_MAGNITUDE;
}

}  // namespace

RURU_TRIGGER_VALUE_DLG::RURU_TRIGGER_VALUE_DLG(const QString& value, int width, QWidget* parent,
                                               SDR_DATA_GROUP_DISPLAY_TYPE type)
    : AFCQ_DIALOG(parent), m_width(width), m_display_type(type), m_mnemonic_mode(type == SDR_GTYPE_INVALID)
{
    on_init_dlg();
    RURU_NUMBER number(value);
    m_value_edit->setText(QString::fromLocal8Bit(number.get_display_string(m_display_type, m_width, false)));
}

RURU_TRIGGER_VALUE_DLG::RURU_TRIGGER_VALUE_DLG(const QString&, int width, RURU_VIEW* view,
                                               SDR_DATA_GROUP_DISPLAY_TYPE type, bool)
    : AFCQ_DIALOG(view), m_width(width), m_display_type(type), m_mnemonic_mode(type == SDR_GTYPE_INVALID),
      m_view(view)
{
    on_init_dlg();
}

RURU_TRIGGER_VALUE_DLG::~RURU_TRIGGER_VALUE_DLG() = default;

int RURU_TRIGGER_VALUE_DLG::get_radix_index(SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    switch (type) {
    case SDR_GTYPE_BINARY:
        return 5;
    case SDR_GTYPE_TWOS_COMPLEMENT:
        return 2;
    case SDR_GTYPE_SIGN_MAGNITUDE:
        return 3;
    case SDR_GTYPE_UNSIGNED:
    case SDR_GTYPE_INVALID:  // a mnemonic entry
        return 1;
    case SDR_GTYPE_OCTAL:
        return 4;
    case SDR_GTYPE_ASCII:
        return 6;
    default:
        return 0;
    }
}

QString RURU_TRIGGER_VALUE_DLG::get_accepted_characters(int index, bool find_mode)
{
    if (index < 0 || index >= RADIX_COUNT)
        return QString();
    const RADIX& radix = RADIXES[index];
    QString characters;
    if (radix.characters == nullptr) {
        for (char c = 0x20; c <= 0x7E; ++c)
            characters += QLatin1Char(c);
    } else {
        characters = QString::fromLatin1(radix.characters);
    }
    if (find_mode && radix.dont_care_in_find)
        characters += QStringLiteral("Xx");
    return characters;
}

QStringList RURU_TRIGGER_VALUE_DLG::get_radix_names()
{
    QStringList names;
    for (const RADIX& radix : RADIXES)
        names.append(QString::fromLatin1(radix.text));
    return names;
}

void RURU_TRIGGER_VALUE_DLG::on_init_dlg()
{
    setWindowTitle(QStringLiteral("Add Entry"));
    m_value_label = new QLabel(QStringLiteral("Value:"), this);
    m_value_edit = new QLineEdit(this);
    m_value_label->setBuddy(m_value_edit);
    ruru_set_first_field(m_value_edit);
    m_radix_label = new QLabel(QStringLiteral("Radix:"), this);
    m_radix_combo = new QComboBox(this);
    for (const RADIX& radix : RADIXES)
        m_radix_combo->addItem(QString::fromLatin1(radix.text));
    m_radix_label->setBuddy(m_radix_combo);
    m_mnemonic_label = new QLabel(QStringLiteral("Mnemonic:"), this);
    m_mnemonic_edit = new QLineEdit(this);
    m_mnemonic_label->setBuddy(m_mnemonic_edit);
    m_ok_button = new QPushButton(QStringLiteral("OK"), this);
    m_ok_button->setDefault(true);
    m_find_previous_button = new QPushButton(QStringLiteral("Find &Previous"), this);
    m_find_previous_button->hide();
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_value_label, 0, 0, 1, 2);
    grid->addWidget(m_value_edit, 0, 2, 1, 3);
    grid->addWidget(m_radix_label, 0, 5, 1, 2, Qt::AlignRight);
    grid->addWidget(m_radix_combo, 0, 7, 1, 5);
    grid->addWidget(m_mnemonic_label, 1, 0, 1, 2);
    grid->addWidget(m_mnemonic_edit, 1, 2, 1, 3);
    auto* row = new QHBoxLayout;
    row->addWidget(m_find_previous_button, 2);
    row->addWidget(m_ok_button, 2);
    row->addWidget(m_button_box, 0);
    grid->addLayout(row, 2, 4, 1, 8);
    grid->setColumnStretch(3, 1);

    connect(m_ok_button, &QPushButton::clicked, this, &RURU_TRIGGER_VALUE_DLG::on_ok_button);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    connect(m_radix_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_TRIGGER_VALUE_DLG::radix_combo_changed);
    connect(m_find_previous_button, &QPushButton::clicked, this,
            &RURU_TRIGGER_VALUE_DLG::on_find_previous_bus_value_button);
    connect(m_value_edit, &QLineEdit::textChanged, this, &RURU_TRIGGER_VALUE_DLG::on_value_edited);

    if (m_display_type != SDR_GTYPE_INVALID) {
        setWindowTitle(QStringLiteral("Insert Value"));
        m_mnemonic_label->hide();
        m_mnemonic_edit->hide();
    }
    const int index = get_radix_index(m_display_type);
    {
        // The slot runs once, below, whether or not the index changes.
        const QSignalBlocker blocker(m_radix_combo);
        m_radix_combo->setCurrentIndex(index);
    }
    radix_combo_changed(index);
    if (m_view != nullptr) {
        setWindowTitle(QStringLiteral("Find Bus Value"));
        m_ok_button->setText(QStringLiteral("Find &Next"));
        m_find_previous_button->show();
    }
    // 75 pixels wide, or as wide as the text needs ("Find &Previous" does not fit in 75).
    for (QPushButton* button : {m_ok_button, m_find_previous_button})
        button->setFixedWidth(qMax(75, button->sizeHint().width()));
}

void RURU_TRIGGER_VALUE_DLG::radix_combo_changed(int index)
{
    if (index < 0 || index >= RADIX_COUNT)
        return;
    // The value survives the change: through its pattern in the radix in force before.
    const QString text = m_value_edit->text();
    QString pattern;
    if (!text.isEmpty()) {
        const QString local = QString::fromLocal8Bit(text.toLocal8Bit());
        RURU_NUMBER number(local);
        pattern = QString::fromLocal8Bit(number.get_trigger_string(m_display_type, m_width, false));
    }
    m_display_type = RADIXES[index].type;
    m_value_edit->setValidator(new QRegularExpressionValidator(get_value_expression(index, m_view != nullptr), this));
    if (text.isEmpty()) {
        // Nothing typed: nothing to show in the new radix either.
        m_value_edit->clear();
    } else {
        RURU_NUMBER number(pattern);
        m_value_edit->setText(QString::fromLocal8Bit(number.get_display_string(m_display_type, m_width, false)));
    }
    on_value_edited();
}

QRegularExpression RURU_TRIGGER_VALUE_DLG::get_value_expression(int index, bool find_mode)
{
    // Every character escaped, so that the backslash, "]", "^" and "-" of the ASCII set are
    // characters of the class and not its syntax. A signed radix takes its "-" in front only:
    // "1-1" or "--5" is no number.
    const QString characters = get_accepted_characters(index, find_mode);
    const bool signed_radix = index >= 0 && index < RADIX_COUNT && is_signed(RADIXES[index].type);
    if (!signed_radix)
        return QRegularExpression(QStringLiteral("[") + QRegularExpression::escape(characters) + QStringLiteral("]*"));
    QString digits = characters;
    digits.remove(QLatin1Char('-'));
    return QRegularExpression(QStringLiteral("(?:-?[") + QRegularExpression::escape(digits) + QStringLiteral("]+)?"));
}

void RURU_TRIGGER_VALUE_DLG::on_value_edited()
{
    // A text typing has only begun ("-") is no value: nothing to accept or find yet.
    QString text = m_value_edit->text();
    int position = int(text.size());
    const QValidator* validator = m_value_edit->validator();
    const bool begun = validator != nullptr && validator->validate(text, position) == QValidator::Intermediate;
    m_ok_button->setEnabled(!begun);
    m_find_previous_button->setEnabled(!begun);
}

int RURU_TRIGGER_VALUE_DLG::get_needed_bits(const QString& text, SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    switch (type) {
    case SDR_GTYPE_BINARY: {
        qsizetype first = 0;
        while (first < text.size() && text[first] == QLatin1Char('0'))
            ++first;
        return int(text.size() - first);
    }
    case SDR_GTYPE_HEXADECIMAL:
        return digit_bits(text, 4, hex_digit);
    case SDR_GTYPE_OCTAL:
        return digit_bits(text, 3, octal_digit);
    case SDR_GTYPE_ASCII: {
        int needed = 0;
        for (const QChar c : text)
            if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
                needed += 8;
        return needed;
    }
    case SDR_GTYPE_UNSIGNED:
        return bit_length(decimal_magnitude(text));
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case SDR_GTYPE_SIGN_MAGNITUDE: {
        if (text.isEmpty())
            return 0;
        // w bits hold -2^(w-1) .. 2^(w-1)-1 in two's complement, -(2^(w-1)-1) .. 2^(w-1)-1 in
        // sign-magnitude: the magnitude's bits and a sign bit, one fewer for the most negative
        // two's complement value. Zero (and -0) needs one bit.
        const std::vector<std::uint32_t> magnitude = decimal_magnitude(text);
        const int bits = bit_length(magnitude);
        if (bits == 0)
            return 1;
        const bool negative = text.startsWith(QLatin1Char('-'));
        if (negative && type == SDR_GTYPE_TWOS_COMPLEMENT && is_power_of_two(magnitude))
            return bits;
        return bits + 1;
    }
    default: {
        RURU_NUMBER number(text);
        return number.get_trigger_string_width(type);
    }
    }
}

QString RURU_TRIGGER_VALUE_DLG::get_conversion_text() const
{
    const QString text = m_value_edit->text();
    if (text.isEmpty())
        return text;
    switch (m_display_type) {
    case SDR_GTYPE_UNSIGNED:
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case SDR_GTYPE_SIGN_MAGNITUDE: {
        // Without its leading zeros, which the conversion would read as digits up to its
        // length limit; -0 in two's complement is 0 (its conversion would give the most
        // negative value).
        const bool negative = is_signed(m_display_type) && text.startsWith(QLatin1Char('-'));
        qsizetype first = negative ? 1 : 0;
        while (first < text.size() && !(text[first] >= QLatin1Char('1') && text[first] <= QLatin1Char('9')))
            ++first;
        QString digits = text.mid(first);
        if (digits.isEmpty())
            return negative && m_display_type == SDR_GTYPE_SIGN_MAGNITUDE ? QStringLiteral("-0") : QStringLiteral("0");
        return negative ? QLatin1Char('-') + digits : digits;
    }
    default:
        return text;
    }
}

bool RURU_TRIGGER_VALUE_DLG::check_width() const
{
    // A value outside the bus's range (its width, or for a signed radix its signed range)
    // would lose bits or turn negative: refused in every use.
    if (get_needed_bits(m_value_edit->text(), m_display_type) <= m_width)
        return true;
    if (!m_counter.isEmpty()) {
        const quint64 most = m_width >= 64 ? ~quint64(0) : (quint64(1) << m_width) - 1;
        ruru_show_msg(MSG_RURU::O::FLOW_VALUE_OUT_OF_RANGE(QString::number(most).toUtf8().constData(),
                                                           m_counter.toUtf8().constData()));
        return false;
    }
    ruru_show_msg(MSG_RURU::O::CONVERSION_OVER_BOUNDS(m_width));
    return false;
}

bool RURU_TRIGGER_VALUE_DLG::get_pattern(QString* pattern) const
{
    if (!check_width())
        return false;
    const QString text = get_conversion_text();
    RURU_NUMBER number(text);
    *pattern = QString::fromLocal8Bit(number.get_trigger_string(m_display_type, m_width, false));
    return true;
}

void RURU_TRIGGER_VALUE_DLG::on_ok_button()
{
    if (m_view != nullptr) {
        find_bus_value(true);
        return;
    }
    if (m_mnemonic_mode) {
        if (!check_width())
            return;
        // Only an empty field, or one without a number of the radix ("-"), has no value: a
        // zero ("0", "0000") needs no bits, yet it is a value, the pattern of the table's
        // width with every bit 0.
        if (m_value_edit->text().isEmpty() || !m_value_edit->hasAcceptableInput()) {
            ruru_show_msg(MSG_RURU::O::NO_VALUE());
            return;
        }
        if (m_mnemonic_edit->text().isEmpty()) {
            ruru_show_msg(MSG_RURU::O::NO_MNEMONIC_NAME());
            return;
        }
    }
    QString pattern;
    if (!get_pattern(&pattern))
        return;
    QDialog::accept();
    m_value_edit->setText(pattern);
}

void RURU_TRIGGER_VALUE_DLG::on_find_previous_bus_value_button()
{
    if (m_view != nullptr)
        find_bus_value(false);
}

void RURU_TRIGGER_VALUE_DLG::find_bus_value(bool next)
{
    QString pattern;
    if (!get_pattern(&pattern))
        return;
    m_result_text = m_value_edit->text();
    m_view->find_bus_value(pattern, next);
}
