// The dial character of a key, without a window.
#include "mainframe/key_rules.h"

#include <gtest/gtest.h>

TEST(DialCharOfKey, DigitsShiftedDigitsLettersAndTheNumericKeypad)
{
    // The old telephone pads had neither Q nor Z.
    const wxString mapping = "abc:2def:3ghi:4jkl:5mno:6prs:7tuv:8wxy:9";
    struct Case
    {
        int key;
        bool shift, keypad;
        char expected;
    } cases[] = {
        {'5', false, true, '5'},
        {'0', false, false, '0'},
        {'3', true, true, '#'},
        {'8', true, false, '*'},
        {'5', true, true, ' '},
        {'*', false, true, '*'},
        {'#', false, true, '#'},
        {'#', true, true, ' '},
        // Letters: their pad key with a keypad, themselves without one; Shift changes nothing.
        {'J', false, true, '5'},
        {'J', true, true, '5'},
        {'j', false, true, '5'},
        {'Q', false, true, ' '},
        {'Q', false, false, 'Q'},
        {'J', false, false, 'J'},
        {WXK_NUMPAD0, false, true, '0'},
        {WXK_NUMPAD7, false, false, '7'},
        {WXK_NUMPAD9, true, true, '9'},
        {WXK_NUMPAD_MULTIPLY, false, true, '*'},
        {WXK_NUMPAD_ADD, false, true, ' '},
        {WXK_NUMPAD_HOME, false, true, ' '},
        {WXK_RETURN, false, true, ' '},
        {WXK_SHIFT, true, true, ' '},
        {'+', false, true, ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spDialCharOfKey(c.key, c.shift, c.keypad, mapping), c.expected)
            << "key " << c.key << " shift " << c.shift << " keypad " << c.keypad;
}
