// Texts of logic objects for people: symbols, short node names, the display equation that
// the canvas paints in two aligned layers, and tooltips. None of them is parsed back.

#include "ruru_object.h"

#include "ruru_object_widget.h"

#include <algorithm>

namespace {

// get_symbol returns this one string by reference, so a call on any object overwrites the result
// of the call before. Copy it if it has to outlive the next call.
QString& s_symbol = ruru_global_qstring12;

// The display equation of an operator or a Bus takes no further inputs once this long.
constexpr int EQUATION_CUT = 128;

const QChar SEPARATOR = QLatin1Char('|');

// Keeps the part after the last separator: "top|u1|clk" becomes "clk", or "...clk" with the
// ellipsis. A name without a separator is returned whole, and one that ends in it leaves an empty
// tail.
QString short_form(const QString& name, bool ellipsis)
{
    const qsizetype cut = name.lastIndexOf(SEPARATOR);
    if (cut < 0)
        return name;
    const QString tail = name.mid(cut + 1);
    return ellipsis ? QStringLiteral("...") + tail : tail;
}

}  // namespace

QString RURU_OBJECT::get_short_name(bool ellipsis) const
{
    return short_form(get_type() == RURU_BUS_OBJECT ? get_alias() : get_name(), ellipsis);
}

QString RURU_OBJECT::get_short_bus_name(bool ellipsis) const
{
    return short_form(get_bus_name(), ellipsis);
}

const QString& RURU_OBJECT::get_symbol()
{
    const QString alias = get_alias();
    const RURU_DISPLAY_TYPE display = get_display_type();
    QString symbol;
    // A collapsed object of any type shows its alias. Once expanded, an operator shows its
    // operator symbol even if it has an alias.
    if (m_property[RURU_INT_EXPANDED] != 1 && !alias.isEmpty()) {
        symbol = alias;
    } else {
        switch (get_type()) {
        case RURU_RESULT:
        case RURU_NODE_OBJECT:
        case RURU_BUS_OBJECT:
        case RURU_BIT_VALUE_OBJECT:
        case RURU_BUS_VALUE_OBJECT:
            if (!alias.isEmpty())
                symbol = alias;
            else if (get_type() == RURU_BUS_OBJECT && !get_bus_name().isEmpty())
                symbol = get_short_bus_name(false);
            else if (get_type() == RURU_NODE_OBJECT && !get_name().isEmpty())
                symbol = get_short_name(false);
            else if (get_type() == RURU_BUS_VALUE_OBJECT)
                symbol = get_bus_value(-1, nullptr, nullptr, nullptr);
            // Also catches a name that was shortened to nothing and a bus value that came back
            // empty.
            if (symbol.isEmpty())
                symbol = QString::fromLatin1(DISPLAY_SYMBOL[display]);
            break;
        default:
            symbol = QString::fromLatin1(DISPLAY_SYMBOL[display]);
            break;
        }
    }
    s_symbol = append_data_delay_and_pipeline(symbol, false);
    return s_symbol;
}

// Call it once per layer. Each piece is written in one layer and as equally many spaces in the
// other, so both texts have the same length: for a&b with only b selected, the layers are "a& "
// and two spaces followed by "b". Both calls must take the same branches, so nothing but put may
// depend on the layer.
QString RURU_OBJECT::get_equation(bool selected_layer, int enclosing_precedence)
{
    int display = get_display_type();
    // Unsigned comparisons that are always true or false read as plain bits.
    if (display == 18 || display == 26)
        display = RURU_DISPLAY_VARIABLE_HIGH;
    else if (display == 19 || display == 27)
        display = RURU_DISPLAY_VARIABLE_LOW;

    const bool visible = (m_property[RURU_INT_SELECTED] == 1) == selected_layer;
    QString text;
    auto put = [&](const QString& piece) { text += visible ? piece : QString(piece.size(), QLatin1Char(' ')); };
    // The input has already blanked its own pieces by its own selected state, so its text is added
    // as it is.
    auto put_input = [&](RURU_OBJECT* input, int precedence) { text += input->get_equation(selected_layer, precedence); };

    // A precedence of -1 means no parentheses at all. The test is strict: 3 inside 5 is enclosed,
    // 5 inside 5 is not. The parentheses belong to the inner object and follow its selection.
    const int precedence = DISPLAY_PRECEDENCE[display];
    const bool parenthesised = precedence != -1 && precedence < enclosing_precedence;
    if (parenthesised)
        put(QStringLiteral("("));

    const int limit = DISPLAY_INPUT_COUNT[display];
    const RURU_OBJECT_TYPE type = get_type();
    if (m_children.isEmpty() || limit == 0 || m_property[RURU_INT_EXPANDED] != 1) {
        put(get_symbol());
    } else if (type == RURU_SHIFT_OPERATOR) {
        put_input(m_children.first(), precedence);
        put(get_symbol());
        const QString distance = get_shift_distance();
        if (!distance.isEmpty())
            put(distance);
    } else if (display == RURU_DISPLAY_BITWISE_COMPLEMENT || display == RURU_DISPLAY_LOGICAL_NOT
               || type == RURU_REDUCTION_OPERATOR) {
        // Takes the bare symbol from the table instead of get_symbol, so no delay or pipeline text
        // ends up between operator and input.
        put(QString::fromLatin1(DISPLAY_SYMBOL[display]));
        put_input(m_children.first(), precedence);
    } else if (type == RURU_COUNTER_OPERATOR) {
        put_input(m_children.first(), precedence);
        put(QStringLiteral("*"));
        put(get_counter_value(nullptr, nullptr));
    } else if (type == RURU_EDGE_LEVEL_DETECTOR) {
        put(get_symbol());
        put(QStringLiteral("("));
        // A single Bus needs no braces here, since it writes its own when expanded. Other inputs
        // are listed as {a,b}, with the pattern after them if there is one.
        if (m_children.size() == 1 && m_children.first()->get_type() == RURU_BUS_OBJECT) {
            put_input(m_children.first(), precedence);
        } else {
            put(QStringLiteral("{"));
            for (qsizetype i = 0; i < m_children.size(); ++i) {
                if (i > 0)
                    put(QStringLiteral(","));
                put_input(m_children[i], precedence);
            }
            put(QStringLiteral("}"));
        }
        const QString pattern = get_pattern();
        if (!pattern.isEmpty()) {
            put(QStringLiteral(","));
            put(pattern);
        }
        put(QStringLiteral(")"));
    } else {
        const qsizetype count = std::min<qsizetype>(m_children.size(), limit);
        const bool bus = type == RURU_BUS_OBJECT;
        const bool reversed = bus && m_property[RURU_INT_BIT_ORDER] == 1;
        // Has to be a copy: the inputs written in the loop call get_symbol too and overwrite the
        // shared string.
        const QString symbol = bus ? QString() : get_symbol();
        if (bus)
            put(QStringLiteral("{"));
        for (qsizetype i = 0; i < count; ++i) {
            put_input(m_children[reversed ? count - 1 - i : i], precedence);
            // Tested after an input is written, so the text can run past the limit by that input.
            // The dots appear only if inputs remain. Blanks count as well, which makes both layers
            // stop at the same input.
            if (text.size() > EQUATION_CUT) {
                if (i + 1 < count)
                    put(QStringLiteral(",..."));
                break;
            }
            if (bus) {
                if (i + 1 < count)
                    put(QStringLiteral(","));
            } else if (i + 1 < count || i == 0) {
                // The symbol goes between inputs, and also after a lone one, so that an operator
                // with a single input still shows what it is.
                put(symbol);
            }
        }
        if (bus) {
            put(QStringLiteral("}"));
            // A Bus has no symbol to carry the delay and pipeline text, so that text is built on
            // an empty string and follows the closing brace.
            put(append_data_delay_and_pipeline(QString(), false));
        }
    }

    if (parenthesised)
        put(QStringLiteral(")"));
    return text;
}

// The cursor shape decides what is described, so it must be up to date before the call. Without a
// view the shape kept by the widget class is used. Cross and arrow cursors give a hint on what to
// do; any other shape gives a description of the object.
QString RURU_OBJECT::get_tooltip(RURU_OBJECT_WIDGET* view)
{
    const int cursor = view != nullptr ? int(view->cursor().shape()) : RURU_OBJECT_WIDGET::m_object_widget_cursor;
    if (cursor == Qt::CrossCursor)
        return QStringLiteral("drag and drop onto another object to connect");
    if (cursor == Qt::ArrowCursor)
        return m_property[RURU_INT_EXPANDED] == 1 ? QStringLiteral("click to collapse")
                                                  : QStringLiteral("click to expand");

    QString tip = QString::fromLatin1(DISPLAY_STRING[get_display_type()]);
    // Skips empty values together with their prefix, so no stray commas appear.
    auto add = [&](const QString& prefix, const QString& value) {
        if (!value.isEmpty())
            tip += prefix + value;
    };
    add(QStringLiteral(", "), get_name());
    switch (get_type()) {
    case RURU_BUS_OBJECT:
        add(QStringLiteral(", "), get_bus_name());
        break;
    case RURU_BUS_VALUE_OBJECT:
        add(QStringLiteral(", "), get_bus_value(-1, nullptr, nullptr, nullptr));
        break;
    case RURU_EDGE_LEVEL_DETECTOR:
        add(QStringLiteral(", "), get_pattern());
        break;
    case RURU_SHIFT_OPERATOR:
        add(QStringLiteral(", "), get_shift_distance());
        break;
    default:
        break;
    }
    // At most one of the two is shown, and the data delay wins if the object uses both.
    if (uses(RURU_INT_DATA_DELAY))
        add(QStringLiteral(", data delay "), get_data_delay(false));
    else if (uses(RURU_INT_PIPELINE_LENGTH))
        add(QStringLiteral(", pipeline "), get_pipeline());
    return tip;
}
