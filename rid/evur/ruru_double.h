#pragma once
// An exact integer fraction: the view's zoom level and zoom offset are only ever halved and
// doubled, and kept as numerator and denominator these steps never round. The fraction is
// never reduced as a whole; each step cancels a factor of 2 where it can instead.

class RURU_DOUBLE {
public:
    // numerator = value truncated towards zero, denominator 1; the truncated value is also
    // kept as the initial value that set_double(-1, -1) restores.
    RURU_DOUBLE(double value);
    virtual ~RURU_DOUBLE();

    operator double() const;
    // numerator = value truncated, denominator 1; the initial value stays.
    double operator=(double value);
    // Multiply or divide by the multiplier truncated to an integer, exactly. A step whose
    // result would leave the 32-bit range, and a division by 0, change nothing.
    double operator*=(double multiplier);
    double operator/=(double divisor);

    int get_numerator() const { return m_numerator; }
    int get_denominator() const { return m_denominator; }
    // Both -1: back to the initial value over 1. Otherwise takes the pair as it stands.
    void set_double(int numerator, int denominator);

    // Whether a stored pair is a number: its denominator is not 0 and, when positive is asked,
    // the fraction is above 0.
    static bool is_valid(int numerator, int denominator, bool positive);
    // set_double for a pair read back from a file: a pair that is no number (is_valid false),
    // or -1 and -1, gives the initial value back. Returns whether the pair was taken.
    bool set_double_or_initial(int numerator, int denominator, bool positive);

private:
    int m_numerator;
    int m_denominator;
    int m_initial_value;
};
