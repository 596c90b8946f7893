// The edition's switches from "Settings.xrc", read once when the file is loaded: which dialer
// the layout is and what the windows show. Windows are handed this value and never look the
// switches up by name.
#pragma once

#include "app/string_map.h"

struct spEditionProfile
{
    bool minimal = false;             // DIALER_TYPE "minimal": the compact dialer
    bool keypad = false;              // KEYPAD "true": the compact dialer has a dial pad
    bool format_call = false;         // FORMAT_CALL "true": dial strings are formatted
    bool hide_call_buttons = false;   // HIDECALLBUTTONS "true"
    bool history = false;             // HISTORY "true": a button for the call history
    bool tech_details = true;         // TECH_DETAILS empty or anything but "false"
    bool reverse_mute = false;        // REVERSE_MUTE "true": the mute button works the other way
    bool local_call_history = false;  // DISPLAY_LOCAL_CALL_HISTORY "TRUE": records kept here
    bool last_call_info = false;      // DISPLAY_LAST_CALL_INFO "TRUE"
    bool account_page_by_get = false; // HTTP_TYPE "GET": the account page is fetched with GET

    // Typed digits and the dial keys reach the number box: the full dialer, or a compact one
    // with a dial pad.
    bool TakesDialKeys() const { return !minimal || keypad; }
    // The compact dialer without a dial pad: the number is typed into a text box.
    bool IsTextBoxMode() const { return minimal && !keypad; }
};

// The profile of the switches in `settings`; values compare without regard to case.
spEditionProfile spReadEditionProfile(const spStringMap& settings);
