// The rules of a login that need no window: what is saved of it and what a failure says.
#pragma once

#include <wx/string.h>

// What a login writes of the saved account ("/Login/..." and "/ComputerShared").
struct spLoginSavePlan
{
    enum Value
    {
        KEEP,  // not written
        CLEAR, // written empty
        STORE, // written with the login's value (the password scrambled)
    };
    bool write_flags = false; // "/Login/SaveUsername" and "/Login/SavePassword" := flags_value
    bool flags_value = false;
    bool clear_shared = false; // "/ComputerShared" := false
    Value username = KEEP;
    Value password = KEEP;
};

// save_login: the user chose to keep the login; the other three are the settings as they
// stand. Nothing is ever kept on a shared computer: a chosen save there clears the saved
// name and password. Without a save and with neither flag set, a login saved earlier is
// cleared too.
spLoginSavePlan spPlanLoginSave(bool save_login, bool computer_shared, bool save_username,
                                bool save_password);

// The string-table key of the reason a login failed with code: 403 the invalid account,
// 408 and 503 the network, anything else the general failure.
const char* spLoginFailureReasonKey(int code);

// The text shown for a failed login: ID_STR_LOGIN_FAILED with the application's name and the
// reason, and, unless the account was refused (403), the technical details with the code and
// the engine's reason when tech_details is on.
wxString spLoginFailureMessage(int code, const wxString& reason, bool tech_details,
                               const wxString& app_name);
