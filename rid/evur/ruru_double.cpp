/*
 * Holds a value as a fraction of two ints, so scaling down and back up by whole factors can return
 * the exact start value. Operands are cut to whole numbers first, and a product that would
 * overflow leaves the fraction as it was.
 */
#include "ruru_double.h"

#include <climits>
#include <cmath>

namespace {

// Truncation towards zero that stays defined for values outside the int range.
int truncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

}  // namespace

RURU_DOUBLE::RURU_DOUBLE(double value)
    : m_numerator(truncate(value)), m_denominator(1), m_initial_value(m_numerator)
{
}

RURU_DOUBLE::~RURU_DOUBLE() = default;

RURU_DOUBLE::operator double() const
{
    return double(m_numerator) / double(m_denominator);
}

double RURU_DOUBLE::operator=(double value)
{
    m_numerator = truncate(value);
    m_denominator = 1;
    return *this;
}

double RURU_DOUBLE::operator*=(double multiplier)
{
    const int k = truncate(multiplier);
    if (m_numerator == 0)
        return *this;
    // Shrinks the denominator where it divides evenly: 6/4 times 4 becomes 6/1, not 24/4.
    if (k != 0 && m_denominator > 0 && m_denominator % k == 0) {
        m_denominator /= k;
    } else {
        int product = 0;
        if (!__builtin_mul_overflow(m_numerator, k, &product))
            m_numerator = product;
    }
    return *this;
}

double RURU_DOUBLE::operator/=(double divisor)
{
    const int k = truncate(divisor);
    if (m_numerator == 0 || k == 0)
        return *this;
    // The sign test also keeps INT_MIN by -1, which overflows, out of the remainder and the
    // division.
    if (m_numerator > 0 && m_numerator % k == 0) {
        m_numerator /= k;
    } else {
        int product = 0;
        if (!__builtin_mul_overflow(m_denominator, k, &product))
            m_denominator = product;
    }
    return *this;
}

void RURU_DOUBLE::set_double(int numerator, int denominator)
{
    // The pair -1, -1 is reserved as a reset to the constructor's value, so it cannot be stored as
    // a fraction.
    if (numerator == -1 && denominator == -1) {
        m_numerator = m_initial_value;
        m_denominator = 1;
        return;
    }
    m_numerator = numerator;
    m_denominator = denominator;
}

bool RURU_DOUBLE::is_valid(int numerator, int denominator, bool positive)
{
    if (denominator == 0)
        return false;
    // Equal signs make a positive value, so -1/-2 passes.
    return !positive || (numerator != 0 && (numerator > 0) == (denominator > 0));
}

bool RURU_DOUBLE::set_double_or_initial(int numerator, int denominator, bool positive)
{
    if ((numerator == -1 && denominator == -1) || !is_valid(numerator, denominator, positive)) {
        set_double(-1, -1);
        return false;
    }
    set_double(numerator, denominator);
    return true;
}
