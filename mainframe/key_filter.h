// The application-wide keyboard filter: keyboard dialing in the main window and the minimal
// dialer's shortcuts, by the name of the screen that has the key.
#pragma once

class wxKeyEvent;

// What the filter keeps between key events, owned by the application object.
struct spKeyFilterState
{
    // The two login shortcuts pair the key-down and the key-up of one press through these.
    bool& login_key_armed;
    bool& login_enter_armed;
    // The key code of the last key-down, 0 after a key-up: a key-down with the same code is
    // the key held down and repeating, not a new press.
    int& last_key_down;
};

// Handles a key-down, key-up or character event that no window took: emits the dial
// characters and shortcut signals on the hub and shows dial-pad keys pressed while they are
// down. The event is left skipped unless the filter used the key.
void spFilterKey(wxKeyEvent& event, spKeyFilterState state);
