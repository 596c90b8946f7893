// The rules of the keyboard that need no window.
#include "mainframe/key_rules.h"

#include "engine/dial_string_rules.h"

namespace
{
// Only ASCII letters count; any other key code goes on to the digit and numeric keypad checks.
bool IsLetter(int key_code)
{
    return (key_code >= 'A' && key_code <= 'Z') || (key_code >= 'a' && key_code <= 'z');
}

// The shortcut rows hold upper-case letters, so 'd' and 'D' both find the Alt+D row.
int UpperCase(int key_code)
{
    return key_code >= 'a' && key_code <= 'z' ? key_code - 'a' + 'A' : key_code;
}

bool Named(const wxString& screen, const char* name)
{
    return screen.IsSameAs(name, false);
}

// The first row whose key and screen both match wins. Because the screen is compared too, 'C' is
// LOGIN_KEY on "LoginScreen" but ACCOUNT_HISTORY on "DialScreen".
const struct
{
    const char* screen;
    char key;
    spShortcut shortcut;
} SHORTCUTS[] = {
    {"LoginScreen", 'L', spShortcut::LOGIN_ENTER},
    {"LoginScreen", 'O', spShortcut::LOGIN_KEY},
    {"LoginScreen", 'C', spShortcut::LOGIN_KEY},
    {"LoginScreenError", 'K', spShortcut::LOGIN_KEY},
    {"DialScreen", 'D', spShortcut::DIAL},
    {"DialScreen", 'C', spShortcut::ACCOUNT_HISTORY},
    {"CallDetailsScreen", 'E', spShortcut::CALL_DETAILS},
};
} // namespace

// spDialPadButtonId and the dial pad's click handler both search this table, so an id or character
// changed here changes both the pressed look and the typed character.
const spDialPadKey DIAL_PAD_KEYS[12] = {
    {"ID_BITMAPBUTTON_1", '1'}, {"ID_BITMAPBUTTON_2", '2'},    {"ID_BITMAPBUTTON_3", '3'},
    {"ID_BITMAPBUTTON_4", '4'}, {"ID_BITMAPBUTTON_5", '5'},    {"ID_BITMAPBUTTON_6", '6'},
    {"ID_BITMAPBUTTON_7", '7'}, {"ID_BITMAPBUTTON_8", '8'},    {"ID_BITMAPBUTTON_9", '9'},
    {"ID_BITMAPBUTTON_0", '0'}, {"ID_BITMAPBUTTON_STAR", '*'}, {"ID_BITMAPBUTTON_POUND", '#'},
};

char spDialCharOfKey(int key_code, bool shift, bool keypad, const wxString& mapping)
{
    // Without a keypad the letter is returned as it came, which may be lower case.
    if (IsLetter(key_code))
        return keypad ? MapLetterToDigit(static_cast<char>(key_code), mapping)
                      : static_cast<char>(key_code);
    if ((key_code >= '0' && key_code <= '9') || key_code == '*' || key_code == '#')
    {
        if (!shift)
            return static_cast<char>(key_code);
        // Shift+3 gives '#', Shift+8 gives '*', and any other digit or '*'/'#' with Shift gives '
        // ', so Shift+5 types nothing.
        return key_code == '3' ? '#' : key_code == '8' ? '*' : ' ';
    }
    // The offset from WXK_NUMPAD0 gives the digit, for example WXK_NUMPAD7 gives '0' + 7, which is
    // '7'.
    if (key_code >= WXK_NUMPAD0 && key_code <= WXK_NUMPAD9)
        return static_cast<char>('0' + key_code - WXK_NUMPAD0);
    if (key_code == WXK_NUMPAD_MULTIPLY)
        return '*';
    return ' ';
}

spShortcut spFindShortcut(const wxString& screen, int key_code)
{
    const int key = UpperCase(key_code);
    // Alt+K on a closing screen is decided before the table is searched, so no row can give such a
    // screen another meaning for K.
    if (key == 'K' && spIsClosingScreen(screen))
        return spShortcut::CLOSE_SCREEN;
    for (const auto& row : SHORTCUTS)
        if (row.key == key && Named(screen, row.screen))
            return row.shortcut;
    return spShortcut::NONE;
}

bool spShortcutDialsOrHangsUp(spShortcut shortcut)
{
    // The key filter lets these two act only on the first key-down of a press and drops their
    // repeats and key-ups.
    return shortcut == spShortcut::DIAL || shortcut == spShortcut::CALL_DETAILS;
}

bool spIsLoginScreen(const wxString& screen)
{
    return Named(screen, "LoginScreen") || Named(screen, "LoginScreenError");
}

bool spIsClosingScreen(const wxString& screen)
{
    return Named(screen, "AboutScreen") || Named(screen, "PopupWindowScreen") ||
           Named(screen, "CallHistoryScreen");
}

// A linear search of the twelve keys; a letter or ' ' has no button and gives null.
const char* spDialPadButtonId(char c)
{
    for (const spDialPadKey& key : DIAL_PAD_KEYS)
        if (key.character == c)
            return key.id;
    return nullptr;
}
