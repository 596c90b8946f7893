// The checked formatter: resource texts can never make formatting undefined.
#include "app/checked_format.h"

#include <gtest/gtest.h>

TEST(CheckedFormat, UsesOnlyConversionsThatFitTheirArguments)
{
    EXPECT_EQ(spFormat("Call %s for %d min", wxString("123"), 5), "Call 123 for 5 min");
    EXPECT_EQ(spFormat("%05.2f|%-4d|%x|%X|%u", 3.14159, 7, 255, 255, 42u), "03.14|7   |ff|FF|42");
    EXPECT_EQ(spFormat("%3s|%-3s|%.2s", wxString("a"), wxString("b"), wxString("xyz")),
              "  a|b  |xy");
    EXPECT_EQ(spFormat("100%% sure"), "100% sure");
    EXPECT_EQ(spFormat("%ld and %lld", 1L, 2LL), "1 and 2");
    EXPECT_EQ(spFormat("%c", int('Z')), "Z");
    EXPECT_EQ(spFormat("%.1f", 2), "2.0");
}

TEST(CheckedFormat, UnfittingOrMissingConversionsStayLiteral)
{
    // A text where a number is expected, and the other way round.
    EXPECT_EQ(spFormat("%d calls", wxString("x")), "%d calls");
    EXPECT_EQ(spFormat("%s left", 3), "%s left");
    // More conversions than arguments.
    EXPECT_EQ(spFormat("%s and %s", wxString("one")), "one and %s");
    // Dangerous or unsupported conversions.
    EXPECT_EQ(spFormat("%n%p", 1, 2), "%n%p");
    EXPECT_EQ(spFormat("%*d", 5, 3), "%*d");
    // A lone percent at the end.
    EXPECT_EQ(spFormat("50%"), "50%");
    // A conversion that stays literal still stands for its argument's place.
    EXPECT_EQ(spFormat("%d %s", wxString("a"), wxString("b")), "%d b");
    // Widths are capped, not taken from the resource without bound.
    EXPECT_LE(spFormat("%99999999d", 1).length(), 1000u);
}
