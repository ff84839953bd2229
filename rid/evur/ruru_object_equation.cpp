// The equation text of a condition: the one-line expression the host compiles, made from the
// diagram with the inputs of symmetric operators in a canonical order, and checked on the way.

#include "ruru_object.h"

#include "ruru_number.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Shared result buffers of the text getters here, one per getter.
QString& s_bus_value = ruru_global_qstring9;
// Being references to shared strings, these make each getter's result valid only until the same
// getter runs again, on whatever object. Callers that need the text longer copy it into a QString.
QString& s_counter_value = ruru_global_qstring10;
QString& s_delay_and_pipeline = ruru_global_qstring11;

// Comparison forms made within one generation of text, by object. A generation is the
// outermost call of the generator or of the input order, during which the diagram does not
// change; without the forms kept, sorting at every level of a deep diagram makes the forms of
// its inner levels over and over.
struct FORMS {
    // Counts the nested GENERATION objects; the forms live as long as it is above zero.
    int depth = 0;
    // Keyed by address, so an entry means something only while the objects exist and stay
    // unchanged. Keeping entries past the generation could return old text for an edited or reused
    // object.
    QHash<const RURU_OBJECT*, QString> by_object;
};
FORMS s_forms;

struct GENERATION {
    GENERATION() { ++s_forms.depth; }
    // Runs on every way out of a function, including the early return for a known form, so the
    // depth stays balanced. Only the outermost exit empties the store.
    ~GENERATION()
    {
        if (--s_forms.depth == 0)
            s_forms.by_object.clear();
    }
    // A copy would lower the depth without having raised it and so clear the forms too early.
    GENERATION(const GENERATION&) = delete;
    GENERATION& operator=(const GENERATION&) = delete;
};

}  // namespace

// Gives the operator that keeps a comparison true when its two inputs change places. Calling it
// twice gives back the original type.
RURU_OBJECT::RURU_DISPLAY_TYPE reverse_comparison_type(RURU_OBJECT::RURU_DISPLAY_TYPE type)
{
    // The numbers are values of RURU_DISPLAY_TYPE, so the table has to follow any renumbering of
    // that enum. Each pair is searched in both directions: 12 gives 17 and 17 gives 12, while 14,
    // not listed, comes back unchanged.
    static const int PAIRS[][2] = {{12, 17}, {13, 16}, {20, 25}, {21, 24},
                                   {28, 33}, {29, 32}, {36, 41}, {37, 40}};
    for (const auto& pair : PAIRS) {
        if (type == pair[0])
            return RURU_OBJECT::RURU_DISPLAY_TYPE(pair[1]);
        if (type == pair[1])
            return RURU_OBJECT::RURU_DISPLAY_TYPE(pair[0]);
    }
    return type;
}

// Orders two objects by their comparison form: no reporting, no mnemonics, level 0. That form
// leaves out operator names and settings that can vary, so two operators may have equal texts;
// their names then decide. An object never sorts before itself, as std::sort requires.
bool ruru_object_compare_equations(RURU_OBJECT* a, RURU_OBJECT* b)
{
    GENERATION generation;
    QString first;
    QString second;
    a->get_equation(&first, nullptr, nullptr, nullptr, nullptr, 0, false);
    b->get_equation(&second, nullptr, nullptr, nullptr, nullptr, 0, false);
    if (first == second)
        return a->get_name() < b->get_name();
    return first < second;
}

bool RURU_OBJECT::operator<(RURU_OBJECT& other)
{
    return ruru_object_compare_equations(this, &other);
}

// Fills the list with at most count children and sorts it, leaving m_children in its own order.
// The list should arrive empty, because the sort runs over everything in it. Inside get_equation
// the surrounding generation keeps the forms between comparisons.
void RURU_OBJECT::get_sorted_children(QList<RURU_OBJECT*>* list, int count)
{
    const int n = std::min(count, int(m_children.size()));
    for (int i = 0; i < n; ++i)
        list->append(m_children[i]);
    std::sort(list->begin(), list->end(), ruru_object_compare_equations);
}

QString RURU_OBJECT::get_escaped_name() const
{
    const QString name = get_name();
    QString escaped;
    escaped.reserve(name.size());
    for (QChar c : name) {
        // The quote would end the quoted name early, and the backslash must be doubled so that it
        // is not taken for an escape: a'b becomes a\'b.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// Adds the delay and then the pipeline, each only if this type uses it and it is not empty: x with
// delay 2 and pipeline 1 becomes x@2#1.
const QString& RURU_OBJECT::append_data_delay_and_pipeline(const QString& text, bool)
{
    // Built in a local string, since the text passed in may be the shared buffer itself, holding
    // the result of an earlier call.
    QString result = text;
    if (uses(RURU_INT_DATA_DELAY)) {
        const QString delay = get_data_delay(false);
        if (!delay.isEmpty())
            result += QLatin1Char('@') + delay;
    }
    if (uses(RURU_INT_PIPELINE_LENGTH)) {
        const QString pipeline = get_pipeline();
        if (!pipeline.isEmpty())
            result += QLatin1Char('#') + pipeline;
    }
    s_delay_and_pipeline = result;
    return s_delay_and_pipeline;
}

// Constants depend on this: below a signed comparison a decimal may be negative, loses one bit of
// positive range and is written as two's complement.
bool RURU_OBJECT::parent_is_signed_comparison() const
{
    return m_parent_object != nullptr && m_parent_object->get_type() == RURU_COMPARISON_OPERATOR
           && m_parent_object->m_property[RURU_INT_SIGNED_COMPARISON] == 1;
}

// Returns the count forced into the range 1 to the maximum, reporting each correction. An unset
// value gives an empty text and no error, and the caller chooses the default.
const QString& RURU_OBJECT::get_counter_value(RURU_ERROR_TYPE* error, RURU_OBJECT** error_object)
{
    auto report = [&](RURU_ERROR_TYPE e) {
        if (error != nullptr && error_object != nullptr) {
            *error = e;
            *error_object = this;
        }
    };
    QString text;
    m_property.get_setting_text(RURU_INT_COUNTER_VALUE, &text, RURU_AUTOMATIC_COPY);
    s_counter_value.clear();
    if (text.isEmpty())
        return s_counter_value;
    int max = m_property[RURU_INT_MAX_COUNTER_VALUE];
    // The maximum is corrected first because the value is measured against it. With maximum 0 and
    // value 5 the maximum becomes 1, the value becomes 1, and the error left standing is the later
    // one, RURU_COUNTER_VALUE_ABOVE_MAX.
    if (max < 1) {
        max = 1;
        report(RURU_INVALID_MAX_COUNTER_VALUE);
    }
    int value = m_property[RURU_INT_COUNTER_VALUE];
    if (value > max) {
        value = max;
        report(RURU_COUNTER_VALUE_ABOVE_MAX);
    } else if (value < 1) {
        value = 1;
        report(RURU_INVALID_COUNTER_VALUE);
    }
    s_counter_value = QString::number(value);
    return s_counter_value;
}

// Has two uses. A negative width returns the typed text for display, unchecked. Otherwise the text
// is resolved through the mnemonic table, checked for its format and width, and returned in
// decimal. Any failure gives an empty text, for which get_equation writes 0.
const QString& RURU_OBJECT::get_bus_value(int width, SDR_DATA_MNEMONICS* mnemonics, RURU_ERROR_TYPE* error,
                                          RURU_OBJECT** error_object)
{
    auto report = [&](RURU_ERROR_TYPE e) {
        if (error != nullptr && error_object != nullptr) {
            *error = e;
            *error_object = this;
        }
    };
    QString text;
    m_property.get_setting_text(RURU_STRING_BUS_VALUE, &text, RURU_AUTOMATIC_COPY);
    QString table;
    m_property.get_setting_text(RURU_STRING_MNEMONIC_TABLE, &table, RURU_AUTOMATIC_COPY);
    const int format = m_property[RURU_INT_DISPLAY_FORMAT];
    s_bus_value.clear();
    if (text.isEmpty())
        return s_bus_value;

    if (width < 0) {
        // As the user typed it, with its radix marked.
        s_bus_value = text;
        // With a mnemonic table the text is a symbol and not a number, so no radix mark is added.
        if (table.isEmpty()) {
            switch (format) {
            case 0:
                s_bus_value += QLatin1Char('h');
                break;
            case 2:
                s_bus_value += QLatin1Char('o');
                break;
            case 3:
                s_bus_value += QLatin1Char('b');
                break;
            case 4:
                s_bus_value = QLatin1Char('"') + text + QLatin1Char('"');
                break;
            // Decimal, format 1, stays without a mark.
            default:
                break;
            }
        }
        return s_bus_value;
    }

    if (mnemonics != nullptr && !table.isEmpty()) {
        SDR_DATA_MNEMONICS_TABLE* found = mnemonics->find_table(table.toUtf8().constData());
        // An unknown table is reported, but the text goes on as typed and is still parsed in its
        // format. An unknown symbol leaves the text empty and ends the conversion below.
        if (found == nullptr) {
            report(RURU_INVALID_MNEMONIC_TABLE);
        } else {
            const char* value = found->get_value(text.toUtf8().constData());
            text = value != nullptr ? QString::fromUtf8(value) : QString();
            if (text.isEmpty())
                report(RURU_INVALID_MNEMONIC_SYMBOL);
        }
    }
    if (text.isEmpty())
        return s_bus_value;

    // Each radix is checked as a number of 64 bits; the width is left to the range check.
    auto parses = [&text](int base) {
        bool ok = false;
        text.toULongLong(&ok, base);
        // The unsigned conversion refuses a minus sign, so a text such as -1F passes only through
        // this second try.
        if (!ok)
            text.toLongLong(&ok, base);
        return ok;
    };
    const bool signed_parent = parent_is_signed_comparison();
    bool ok = true;
    SDR_DATA_GROUP_DISPLAY_TYPE kind = SDR_GTYPE_HEXADECIMAL;
    switch (format) {
    case 0:
        ok = parses(16);
        kind = SDR_GTYPE_HEXADECIMAL;
        break;
    case 1:
        // A negative decimal is accepted only below a signed comparison. Elsewhere -5 falls to the
        // unsigned conversion, fails there and is reported as RURU_INVALID_BUS_VALUE.
        if (text.startsWith(QLatin1Char('-')) && signed_parent) {
            text.toLongLong(&ok, 10);
            kind = SDR_GTYPE_TWOS_COMPLEMENT;
        } else {
            text.toULongLong(&ok, 10);
            kind = SDR_GTYPE_UNSIGNED;
        }
        break;
    case 2:
        ok = parses(8);
        kind = SDR_GTYPE_OCTAL;
        break;
    case 3:
        ok = parses(2);
        kind = SDR_GTYPE_BINARY;
        break;
    case 4: {
        // The ranges together cover ASCII from the space to the tilde. Whatever remains after
        // removing them is a character that cannot be used.
        static const QRegularExpression printable(QStringLiteral("[A-Za-z0-9_ !-/:-@\\[-`{-~]"));
        QString rest = text;
        rest.remove(printable);
        ok = rest.isEmpty();
        kind = SDR_GTYPE_ASCII;
        break;
    }
    default:
        break;
    }
    if (!ok) {
        report(RURU_INVALID_BUS_VALUE);
        return s_bus_value;
    }

    RURU_NUMBER number(text);
    // The value cut to the bus width, as binary digits. Whether something was lost by cutting is
    // found out separately below.
    const QString digits = QString::fromLatin1(number.get_trigger_string(kind, width, false));

    bool too_large = false;
    if (kind == SDR_GTYPE_TWOS_COMPLEMENT) {
        // This kind is set only for a text starting with a minus sign, so dropping the first
        // character leaves the magnitude.
        const unsigned long long magnitude = text.mid(1).toULongLong(nullptr, 10);
        if (width < 64) {
            // The lowest two's complement value has magnitude 2 to the power width - 1: at width 4
            // the limit is 8, so -8 passes and -9 is too large. A width of 0 is handled apart, as
            // it allows only zero and would make the shift count negative.
            const unsigned long long limit = width <= 0 ? 0 : 1ULL << (width - 1);
            if (width <= 0 ? magnitude > 0 : magnitude > limit) {
                report(RURU_VALUE_TOO_LARGE_FOR_WIDTH);
                too_large = true;
            }
        } else if (magnitude > (1ULL << 63)) {
            report(RURU_VALUE_TOO_LARGE_FOR_64_BITS);
            too_large = true;
        }
    } else {
        // The value is written again far wider than any allowed bus, and a 1 among the leading
        // digits above the width means it does not fit.
        constexpr int WIDE = 390;
        const QString wide = QString::fromLatin1(number.get_trigger_string(kind, WIDE, false));
        // A positive decimal below a signed comparison must leave the sign bit clear. Values in
        // other radixes are taken as bit patterns and may set it.
        const int sign = kind == SDR_GTYPE_UNSIGNED && signed_parent ? 1 : 0;
        // At width 8 the first 382 of 390 digits must hold no 1, or 383 with the sign bit: 127
        // passes and 128 does not, while hexadecimal FF does. From width 64 on, 326 digits are
        // tested, which limits every value to 64 bits.
        const int high = width < 64 ? WIDE - std::max(width, 0) + sign : 326 + sign;
        if (wide.left(high).contains(QLatin1Char('1'))) {
            report(width < 64 ? RURU_VALUE_TOO_LARGE_FOR_WIDTH : RURU_VALUE_TOO_LARGE_FOR_64_BITS);
            too_large = true;
        }
    }
    if (too_large || digits.isEmpty())
        return s_bus_value;

    // The binary digits are read back and written in decimal, so the equation does not depend on
    // the radix typed: hexadecimal 1F, octal 37 and binary 11111 give the same text and sort
    // alike.
    RURU_NUMBER value(digits);
    s_bus_value = QString::fromLatin1(
        value.get_display_string(signed_parent ? SDR_GTYPE_TWOS_COMPLEMENT : SDR_GTYPE_UNSIGNED, width, false));
    return s_bus_value;
}

// Appends this object's expression to text and recurses into its inputs. With both error pointers
// given it writes the full equation and checks it; without them it leaves out settings that can
// vary, such as shift distances, patterns and counter values, so these do not influence the
// sorting. Errors do not stop the text. Without an error the two pointers' targets stay untouched,
// so the caller sets them beforehand.
void RURU_OBJECT::get_equation(QString* text, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                               RURU_ERROR_TYPE* error, RURU_OBJECT** error_object, int level, bool powerup)
{
    const bool reporting = error != nullptr && error_object != nullptr;
    GENERATION generation;
    // The comparison form: made once per object and generation.
    const bool form = mnemonics == nullptr && trigger == nullptr && error == nullptr && error_object == nullptr
                      && level == 0 && !powerup;
    if (form) {
        // A form made earlier in this generation is appended as it stands, and the whole subtree
        // below is skipped.
        const auto known = s_forms.by_object.constFind(this);
        if (known != s_forms.by_object.constEnd()) {
            *text += *known;
            return;
        }
    }
    // text may already hold the parts written by the objects above; this marks where the object's
    // own part begins.
    const qsizetype start = text->size();
    // The last report wins. An object checks itself before its inputs are written, so an error
    // further down replaces one found higher up.
    auto report = [&](RURU_ERROR_TYPE e, RURU_OBJECT* at) {
        if (reporting) {
            *error = e;
            *error_object = at;
        }
    };
    auto input_text = [&](RURU_OBJECT* input) {
        input->get_equation(text, mnemonics, trigger, error, error_object, level, powerup);
    };

    const RURU_DISPLAY_TYPE display = get_display_type();
    int type = get_type();
    // The two truth constants are treated as bit values, so they reach the branch that writes just
    // their keyword, and the pipeline test below uses that type too.
    if (display == RURU_DISPLAY_CONSTANT_UNSIGNED_TRUE || display == RURU_DISPLAY_CONSTANT_UNSIGNED_FALSE)
        type = RURU_BIT_VALUE_OBJECT;
    const int count = int(m_children.size());
    const int limit = DISPLAY_INPUT_COUNT[display];
    const QString keyword = QLatin1String(DISPLAY_EQUATION[display]);

    if (reporting) {
        if (DISPLAY_INPUT_TYPE[display] == RURU_PORT_BUS || limit == RURU_ANY_COUNT) {
            const int width = get_input_width();
            if (width == -1)
                report(RURU_INPUT_WIDTH_UNKNOWN, this);
            else if (width == -2)
                report(RURU_INPUT_WIDTHS_DIFFER, this);
        }
        // An open-ended operator needs at least one input, the others exactly their number; only
        // when the count is right is is_valid_parent asked. Running after the width test, a count
        // error replaces a width error.
        if (limit == RURU_ANY_COUNT && count == 0)
            report(RURU_NOT_ENOUGH_INPUTS, this);
        else if (limit != RURU_ANY_COUNT && count != limit)
            report(RURU_INCORRECT_INPUT_COUNT, this);
        else if (!is_valid_parent())
            report(RURU_INCORRECT_INPUT_COUNT, this);
    }
    RURU_OBJECT* first = count > 0 ? m_children.first() : nullptr;

    // Opening wrappers, outermost first.
    const bool carries_pipeline = type_uses(type, RURU_INT_PIPELINE_LENGTH);
    const QString pipeline = carries_pipeline ? get_pipeline() : QString();
    const QString escaped_name = get_escaped_name();
    const QString delay = type == RURU_NODE_OBJECT ? get_data_delay(true) : QString();
    const bool pipeline_wrapper = !pipeline.isEmpty();
    // An operator's name goes into the full equation only. A node is left out here because its
    // name is its own expression.
    const bool name_wrapper = reporting && type != RURU_NODE_OBJECT && !escaped_name.isEmpty();
    const bool delay_wrapper = !delay.isEmpty();
    // Any wrapper already puts brackets around the expression, so bitwise and reduction operators
    // add their own only when this is false.
    const bool wrapped = pipeline_wrapper || name_wrapper || delay_wrapper;
    if (pipeline_wrapper)
        *text += QLatin1Char('(');
    if (name_wrapper)
        *text += QLatin1Char('\'') + escaped_name + QLatin1String("':(");
    if (delay_wrapper)
        *text += QLatin1Char('(');

    // For operators whose input order has no effect on the result: sorting makes the same inputs
    // give the same text however they were arranged in the diagram.
    auto sorted_inputs = [&](const QString& separator) {
        QList<RURU_OBJECT*> sorted;
        get_sorted_children(&sorted, count);
        for (int i = 0; i < sorted.size(); ++i) {
            if (i > 0)
                *text += separator;
            input_text(sorted[i]);
        }
    };

    // The first matching branch wins. Complement and logical not are recognised by display ahead
    // of the type tests, so they get a keyword before their single input even if their type is
    // tested further down.
    if (display == RURU_DISPLAY_RESULT) {
        if (first != nullptr)
            input_text(first);
    } else if (display == RURU_DISPLAY_BITWISE_COMPLEMENT || display == RURU_DISPLAY_LOGICAL_NOT) {
        *text += keyword;
        if (first != nullptr)
            input_text(first);
    } else if (type == RURU_BITWISE_OPERATOR) {
        if (!wrapped)
            *text += QLatin1Char('(');
        sorted_inputs(keyword);
        if (!wrapped)
            *text += QLatin1Char(')');
    } else if (type == RURU_LOGICAL_OPERATOR) {
        *text += keyword + QLatin1Char('(');
        sorted_inputs(QStringLiteral(","));
        *text += QLatin1Char(')');
    } else if (type == RURU_REDUCTION_OPERATOR) {
        if (!wrapped)
            *text += QLatin1Char('(');
        *text += keyword;
        if (first != nullptr)
            input_text(first);
        if (!wrapped)
            *text += QLatin1Char(')');
    } else if (type == RURU_SHIFT_OPERATOR) {
        *text += QLatin1String("shift(") + get_shift_type() + QLatin1Char(',');
        // In the comparison form the slots for direction and distance stay empty but keep their
        // commas, as in shift(t,,,x), so each argument holds its position.
        if (reporting)
            *text += get_shift_direction();
        *text += QLatin1Char(',');
        if (reporting) {
            const QString distance = get_shift_distance();
            *text += distance.isEmpty() ? QStringLiteral("0") : distance;
        }
        *text += QLatin1Char(',');
        if (reporting && count == 1 && get_input_width() == 1)
            report(RURU_SHIFT_INPUT_TOO_NARROW, this);
        if (first != nullptr)
            input_text(first);
        *text += QLatin1Char(')');
    } else if (type == RURU_COMPARISON_OPERATOR) {
        write_comparison(text, display, mnemonics, trigger, error, error_object, level, powerup);
    } else if (type == RURU_EDGE_LEVEL_DETECTOR) {
        write_detector(text, mnemonics, trigger, error, error_object, level, powerup);
    } else if (type == RURU_BUS_OBJECT) {
        // A data delay on a bus has to be carried by its inputs, so every input must be a node, a
        // bit value or a bus value; an operator among them is reported as the faulty object.
        if (reporting && !get_data_delay(false).isEmpty()) {
            for (RURU_OBJECT* child : m_children) {
                const int t = child->get_type();
                if (t != RURU_NODE_OBJECT && t != RURU_BIT_VALUE_OBJECT && t != RURU_BUS_VALUE_OBJECT)
                    report(RURU_BUS_DATA_DELAY_INPUTS, child);
            }
        }
        // The order of the inputs is the order of the bits here, so they are never sorted. With
        // this setting at 1 the children a, b, c are written {c,b,a}.
        const bool lsb_to_msb = m_property[RURU_INT_BIT_ORDER] == 1;
        *text += QLatin1Char('{');
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                *text += QLatin1Char(',');
            input_text(m_children[lsb_to_msb ? count - 1 - i : i]);
        }
        *text += QLatin1Char('}');
    } else if (type == RURU_NODE_OBJECT) {
        if (!escaped_name.isEmpty()) {
            *text += QLatin1Char('\'') + escaped_name + QLatin1Char('\'');
            // Trigger levels count from 1; a storage qualifier's conditions come as -2..0 and
            // see only the storage-qualifier inputs.
            const QByteArray name = get_name().toUtf8();
            // The check uses the plain name, not the escaped one written into the text, and is
            // left out when no trigger is given.
            if (reporting && trigger != nullptr
                && !(level > 0 ? trigger->is_valid_advanced_trigger_condition_input_node(name.constData())
                               : trigger->is_valid_storage_qualifier_condition_input_node(name.constData())))
                report(RURU_INVALID_NODE_NAME, this);
        } else {
            report(RURU_MISSING_NODE_NAME, this);
        }
    } else if (display == RURU_DISPLAY_CONSTANT_BUS_VALUE || display == RURU_DISPLAY_VARIABLE_BUS_VALUE) {
        const bool variable = display == RURU_DISPLAY_VARIABLE_BUS_VALUE;
        if (variable)
            *text += QLatin1String("variable(");
        // A constant's value is always written, since it is part of what the condition means. A
        // variable's value appears only in the full equation, so two variables compare alike
        // whatever they currently hold.
        if (!variable || reporting) {
            const int width = get_output_width(true);
            // With the width unknown the value cannot be checked, and 0 is written in its place.
            const QString value = width == -1 ? QString() : get_bus_value(width, mnemonics, error, error_object);
            *text += value.isEmpty() ? QStringLiteral("0") : value;
        }
        if (variable)
            *text += QLatin1Char(')');
    } else if (display == RURU_DISPLAY_VARIABLE_HIGH || display == RURU_DISPLAY_VARIABLE_LOW) {
        *text += QLatin1String("variable(");
        // The comparison form is variable() for both, so high and low variables are not told apart
        // by it.
        if (reporting)
            *text += display == RURU_DISPLAY_VARIABLE_HIGH ? QLatin1Char('1') : QLatin1Char('0');
        *text += QLatin1Char(')');
    } else if (type == RURU_BIT_VALUE_OBJECT) {
        *text += keyword;
    } else if (type == RURU_INCREMENTAL_CONDITION) {
        *text += QLatin1String("imbpm(");
        // The powerup condition has its own pattern but shares the node list with the normal one.
        const QString& pattern = powerup ? m_incremental_powerup_pattern : m_incremental_pattern;
        // With neither pattern nor nodes the text is just imbpm(). In the comparison form the
        // pattern is left out and its comma stays.
        if (!pattern.isEmpty() || !m_incremental_nodes.isEmpty()) {
            if (reporting)
                *text += QLatin1Char('\'') + pattern + QLatin1Char('\'');
            *text += QLatin1String(",{") + m_incremental_nodes + QLatin1Char('}');
        }
        *text += QLatin1Char(')');
    } else if (type == RURU_COUNTER_OPERATOR) {
        *text += QLatin1String("ec(") + get_counter_width() + QLatin1Char(',');
        if (reporting) {
            // Called for its error reports only; the second call, without pointers, fetches the
            // text. An unset value is written as 1.
            get_counter_value(error, error_object);
            const QString value = get_counter_value(nullptr, nullptr);
            *text += value.isEmpty() ? QStringLiteral("1") : value;
        }
        *text += QLatin1Char(',');
        if (reporting)
            *text += get_counter_type();
        *text += QLatin1Char(',');
        if (reporting)
            *text += get_counter_hold();
        *text += QLatin1Char(',');
        // Only levels from 2 upwards are reported, so the first trigger level and the storage
        // qualifier levels -2 to 0 may hold counters.
        if (reporting && level >= 2)
            report(RURU_COUNTER_NOT_IN_FIRST_LEVEL, this);
        if (first != nullptr)
            input_text(first);
        *text += QLatin1Char(')');
    }

    // Closes the wrappers in the reverse of their opening order. An operator named sum with
    // pipeline 2 reads ('sum':(...))#2, and a node n with delay 3 reads ('n'@3). Name and delay
    // never occur together, as one excludes nodes and the other requires them.
    if (name_wrapper)
        *text += QLatin1Char(')');
    if (delay_wrapper)
        *text += QLatin1Char('@') + delay + QLatin1Char(')');
    if (pipeline_wrapper)
        *text += QLatin1String(")#") + pipeline;
    // Only the comparison form is stored, and only this object's part of the text, without what
    // the callers had written before it.
    if (form)
        s_forms.by_object.insert(this, text->mid(start));
}

// Writes compare(a,op,b,mode,sign) with the two inputs in sorted order. A missing input leaves its
// slot empty while the commas stay.
void RURU_OBJECT::write_comparison(QString* text, RURU_DISPLAY_TYPE display, SDR_DATA_MNEMONICS* mnemonics,
                                   SDR_TX_TRIGGER* trigger, RURU_ERROR_TYPE* error, RURU_OBJECT** error_object,
                                   int level, bool powerup)
{
    const bool reporting = error != nullptr && error_object != nullptr;
    QList<RURU_OBJECT*> sorted;
    get_sorted_children(&sorted, 2);
    // Written with its inputs swapped, the comparison is mirrored to keep its meaning.
    RURU_DISPLAY_TYPE op = display;
    // If sorting put another child first, the operator is turned around as well: children b, a
    // under type 12 are written as a, b with the keyword of type 17.
    if (!m_children.isEmpty() && !sorted.isEmpty() && sorted.first() != m_children.first())
        op = reverse_comparison_type(display);
    // Non-zero means the operator is fixed: the text ends in cc and carries the keyword in every
    // form. Zero gives vc, and the keyword then appears only in the full equation.
    const bool constant = m_property[RURU_INT_CONFIGURABLE] != 0;
    *text += QLatin1String("compare(");
    if (!sorted.isEmpty())
        sorted[0]->get_equation(text, mnemonics, trigger, error, error_object, level, powerup);
    *text += QLatin1Char(',');
    if (constant || reporting)
        *text += QLatin1String(DISPLAY_EQUATION[op]);
    *text += QLatin1Char(',');
    if (sorted.size() > 1)
        sorted[1]->get_equation(text, mnemonics, trigger, error, error_object, level, powerup);
    *text += QLatin1Char(',');
    *text += constant ? QLatin1String("cc") : QLatin1String("vc");
    *text += QLatin1Char(',');
    *text += m_property[RURU_INT_SIGNED_COMPARISON] == 1 ? QLatin1String("sc") : QLatin1String("uc");
    *text += QLatin1Char(')');
}

// Writes mbpm('pattern',{inputs}). The pattern is checked and written only when reporting; the
// inputs keep the order of the children instead of being sorted.
void RURU_OBJECT::write_detector(QString* text, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                                 RURU_ERROR_TYPE* error, RURU_OBJECT** error_object, int level, bool powerup)
{
    const bool reporting = error != nullptr && error_object != nullptr;
    *text += QLatin1String("mbpm(");
    if (reporting) {
        const QString pattern = get_pattern();
        const int width = get_input_width();
        // An empty pattern is no error: with a known width it is filled with one X for each bit,
        // so width 3 gives 'XXX'.
        if (!pattern.isEmpty()) {
            *text += QLatin1Char('\'') + pattern + QLatin1Char('\'');
            // With the width unknown the pattern is written but not checked, as its length has
            // nothing to be measured against.
            if (width != -1) {
                static const QRegularExpression allowed(QStringLiteral("[XLFRHExlfrhe01]"));
                QString rest = pattern;
                rest.remove(allowed);
                // At most one fault is kept, with wrong characters ahead of a wrong length: for
                // width 4, X1R is too short, but X1Q is reported for its characters.
                RURU_ERROR_TYPE found = RURU_NO_ERROR;
                if (!rest.isEmpty())
                    found = RURU_PATTERN_INVALID_CHARACTERS;
                else if (pattern.size() < width)
                    found = RURU_PATTERN_TOO_SHORT;
                else if (pattern.size() > width)
                    found = RURU_PATTERN_TOO_LONG;
                if (found != RURU_NO_ERROR) {
                    *error = found;
                    *error_object = this;
                }
            }
        } else if (width != -1) {
            *text += QLatin1Char('\'') + QString(std::max(width, 0), QLatin1Char('X')) + QLatin1Char('\'');
        }
    }
    *text += QLatin1Char(',');
    const int count = int(m_children.size());
    // A single bus writes its own braces; adding more here would nest them. Any other inputs are
    // gathered in braces as if they formed a bus.
    if (count == 1 && m_children.first()->get_type() == RURU_BUS_OBJECT) {
        m_children.first()->get_equation(text, mnemonics, trigger, error, error_object, level, powerup);
    } else if (count > 0) {
        *text += QLatin1Char('{');
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                *text += QLatin1Char(',');
            m_children[i]->get_equation(text, mnemonics, trigger, error, error_object, level, powerup);
        }
        *text += QLatin1Char('}');
    }
    *text += QLatin1Char(')');
}
