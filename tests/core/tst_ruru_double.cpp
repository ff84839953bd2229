#include "ruru_double.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct HALVING_CASE {
    double start;
    bool halve_first;  // zooming in halves the offset and doubles the level
};
constexpr HALVING_CASE HALVINGS[] = {
    {1.0, false}, {1.0, true}, {3.0, true}, {3.0, false}, {24.0, true},
    {131072.0, true}, {7.0, true}, {-5.0, true}, {-5.0, false}, {0.0, true},
};

TEST(RuruDoubleTest, ExactOverSeventeenHalvingsAndDoublings)
{
    for (const HALVING_CASE& c : HALVINGS) {
        SCOPED_TRACE(testing::Message() << c.start << (c.halve_first ? " halved" : " doubled"));
        RURU_DOUBLE value(c.start);
        const double step = c.halve_first ? 0.5 : 2.0;
        double expected = c.start;
        for (int i = 1; i <= 17; ++i) {
            expected *= step;  // powers of two: exact in double
            const double result = c.halve_first ? (value /= 2) : (value *= 2);
            EXPECT_EQ(result, expected) << "step " << i;
            EXPECT_EQ(double(value), expected) << "step " << i;
        }
        for (int i = 1; i <= 17; ++i) {
            expected /= step;
            const double result = c.halve_first ? (value *= 2) : (value /= 2);
            EXPECT_EQ(result, expected) << "back step " << i;
        }
        EXPECT_EQ(double(value), c.start);
        // Back where it started, as a whole number over 1 again; a negative numerator is
        // never divided, so its fraction keeps the factors (the value stays exact).
        if (c.start >= 0) {
            EXPECT_EQ(value.get_numerator(), int(c.start));
            EXPECT_EQ(value.get_denominator(), 1);
        }
    }
}

struct STEP_CASE {
    int numerator;
    int denominator;
    bool multiply;
    double factor;
    int result_numerator;
    int result_denominator;
};
constexpr STEP_CASE STEPS[] = {
    {3, 1, false, 2, 3, 2},             // not divisible: the denominator takes the factor
    {3, 2, true, 2, 3, 1},              // the denominator gives it back
    {0, 1, true, 2, 0, 1},              // zero stays zero, untouched
    {0, 1, false, 2, 0, 1},
    {4, 1, false, 2, 2, 1},             // divisible numerator
    {-4, 1, false, 2, -4, 2},           // only a positive numerator is divided
    {3, -2, true, 2, 6, -2},            // only a positive denominator is divided
    {5, 1, true, 2.9, 10, 1},           // the factor is truncated
    {5, 1, false, 2.9, 5, 2},
    {0x40000001, 3, true, 2, 0x40000001, 3},   // leaving the int range changes nothing
    {3, 0x40000001, false, 2, 3, 0x40000001},
    {6, 1, false, 0, 6, 1},             // dividing by 0 changes nothing
    {6, 4, true, 0, 0, 4},              // multiplying by 0 gives 0
};

TEST(RuruDoubleTest, EachStepCancelsAFactorWhereItCan)
{
    for (const STEP_CASE& c : STEPS) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator << (c.multiply ? " * " : " / ")
                                        << c.factor);
        RURU_DOUBLE value(0);
        value.set_double(c.numerator, c.denominator);
        if (c.multiply)
            value *= c.factor;
        else
            value /= c.factor;
        EXPECT_EQ(value.get_numerator(), c.result_numerator);
        EXPECT_EQ(value.get_denominator(), c.result_denominator);
    }
}

TEST(RuruDoubleTest, AssignmentTruncatesAndKeepsTheInitialValue)
{
    RURU_DOUBLE offset(2.5);
    EXPECT_EQ(offset.get_numerator(), 2);
    EXPECT_EQ(offset.get_denominator(), 1);
    EXPECT_EQ(double(offset), 2.0);

    EXPECT_EQ(offset = -7.9, -7.0);
    EXPECT_EQ(offset.get_denominator(), 1);
    offset.set_double(-1, -1);
    EXPECT_EQ(offset.get_numerator(), 2);
    EXPECT_EQ(offset.get_denominator(), 1);

    // Values outside the int range truncate to its ends instead of overflowing.
    RURU_DOUBLE huge(1e12);
    EXPECT_EQ(huge.get_numerator(), INT_MAX);
    huge = -1e12;
    EXPECT_EQ(huge.get_numerator(), INT_MIN);
    huge = std::nan("");
    EXPECT_EQ(huge.get_numerator(), 0);
}

TEST(RuruDoubleTest, MinusOnePairRestoresTheConstructionValueAfterZooming)
{
    RURU_DOUBLE level(1.0);
    for (int i = 0; i < 5; ++i)
        level *= 2;
    level /= 2;
    EXPECT_EQ(double(level), 16.0);
    level.set_double(-1, -1);
    EXPECT_EQ(level.get_numerator(), 1);
    EXPECT_EQ(level.get_denominator(), 1);

    // Any other pair is taken as it stands, unreduced.
    level.set_double(6, 4);
    EXPECT_EQ(level.get_numerator(), 6);
    EXPECT_EQ(level.get_denominator(), 4);
    EXPECT_EQ(double(level), 1.5);
}

struct STORED_CASE {
    int numerator;
    int denominator;
    bool positive;
    bool taken;
    double value;  // of a fraction constructed from 5
};
constexpr STORED_CASE STORED[] = {
    {3, 2, true, true, 1.5},
    {-1, -1, true, false, 5},   // nothing stored
    {3, 0, false, false, 5},    // zero denominator: no number
    {0, 0, false, false, 5},
    {0, 0, true, false, 5},
    {0, 1, true, false, 5},     // a level must be above 0
    {-3, 1, true, false, 5},
    {3, -1, true, false, 5},
    {-3, -2, true, true, 1.5},
    {0, 1, false, true, 0},     // an offset may be 0
    {-3, 1, false, true, -3},
};

TEST(RuruDoubleTest, StoredPairsThatAreNoNumberGiveTheInitialValue)
{
    for (const STORED_CASE& c : STORED) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator << (c.positive ? " level" : " offset"));
        EXPECT_EQ(RURU_DOUBLE::is_valid(c.numerator, c.denominator, c.positive),
                  c.taken || (c.numerator == -1 && c.denominator == -1));
        RURU_DOUBLE value(5);
        value *= 2;
        EXPECT_EQ(value.set_double_or_initial(c.numerator, c.denominator, c.positive), c.taken);
        EXPECT_EQ(double(value), c.value);
        EXPECT_TRUE(std::isfinite(double(value)));
    }
}

}  // namespace
