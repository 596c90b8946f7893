// The rules of the keyboard that need no window: which dial character a key gives, which
// shortcut a key is on a screen, and which dial-pad button shows a dial character.
#pragma once

#include <wx/string.h>

// The dial character of a key-down or key-up with key_code, or ' ' when it gives none.
// Letters (key codes are upper-case) become their dial-pad key with a keypad (through
// mapping, the global DIAL_PAD_LETTER_MAPPING when empty) and stay themselves without one.
// Digits, '*' and '#' are themselves; with Shift held only '3' ('#') and '8' ('*') give one.
// The numeric keypad's digits and its multiply key give their characters.
char spDialCharOfKey(int key_code, bool shift, bool keypad, const wxString& mapping = wxString());

// What an Alt shortcut of the minimal dialer does.
enum class spShortcut
{
    NONE,
    LOGIN_ENTER,     // toggles the login-enter pair: Alt+L on "LoginScreen"
    LOGIN_KEY,       // toggles the login-key pair: Alt+O, Alt+C on "LoginScreen", Alt+K on
                     // "LoginScreenError"
    DIAL,            // Alt+D on "DialScreen"
    ACCOUNT_HISTORY, // Alt+C on "DialScreen"
    CALL_DETAILS,    // Alt+E on "CallDetailsScreen"
    CLOSE_SCREEN,    // Alt+K on the about, popup and call-history screens
};

// The shortcut of key_code (either case of a letter) on the screen of that name (case ignored).
spShortcut spFindShortcut(const wxString& screen, int key_code);

// The shortcut dials or hangs up: it acts once per key press.
bool spShortcutDialsOrHangsUp(spShortcut shortcut);

// "LoginScreen" or "LoginScreenError", case ignored.
bool spIsLoginScreen(const wxString& screen);
// A screen that Enter, Escape and Alt+K close: "AboutScreen", "PopupWindowScreen",
// "CallHistoryScreen", case ignored.
bool spIsClosingScreen(const wxString& screen);

// A dial-pad button: its layout id and the dial character it types.
struct spDialPadKey
{
    const char* id;
    char character;
};
// The twelve dial-pad buttons in the pad's order: 1 to 9, 0, "*", "#".
extern const spDialPadKey DIAL_PAD_KEYS[12];

// The layout id of the dial-pad button of c ("ID_BITMAPBUTTON_5", "ID_BITMAPBUTTON_STAR",
// "ID_BITMAPBUTTON_POUND"); null for a character without a button.
const char* spDialPadButtonId(char c);
