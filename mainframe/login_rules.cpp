// Login rules.
#include "mainframe/login_rules.h"

#include "app/checked_format.h"
#include "app/string_table.h"

spLoginSavePlan spPlanLoginSave(bool save_login, bool computer_shared, bool save_username,
                                bool save_password)
{
    spLoginSavePlan plan;
    if (save_login)
    {
        // On a shared computer the save clears the name and password but writes neither the flags
        // nor "/ComputerShared".
        if (computer_shared)
        {
            plan.username = spLoginSavePlan::CLEAR;
            plan.password = spLoginSavePlan::CLEAR;
            return plan;
        }
        // Otherwise the save turns "/ComputerShared" off and sets both keep flags true before the
        // name and password are stored.
        plan.clear_shared = true;
        plan.write_flags = true;
        plan.flags_value = true;
        plan.username = spLoginSavePlan::STORE;
        plan.password = spLoginSavePlan::STORE;
        return plan;
    }
    // Both flags still set but no save chosen now: the flags are written false and both values are
    // cleared.
    if (save_username && save_password)
    {
        plan.write_flags = true;
        plan.flags_value = false;
        plan.username = spLoginSavePlan::CLEAR;
        plan.password = spLoginSavePlan::CLEAR;
    }
    else if (save_username)
    {
        // With only the name flag set, the name is stored and the saved password is left as it is
        // (KEEP).
        plan.username = spLoginSavePlan::STORE;
    }
    else
    {
        // Keeping was switched off since the login was saved: what was kept goes now.
        plan.username = spLoginSavePlan::CLEAR;
        plan.password = spLoginSavePlan::CLEAR;
    }
    return plan;
}

const char* spLoginFailureReasonKey(int code)
{
    // For example, 408 and 503 share the network reason, and 500 falls to the general failure.
    switch (code)
    {
    case 403:
        return "ID_STR_LOGIN_FAILED_INVALID_ACCOUNT";
    case 408:
    case 503:
        return "ID_STR_LOGIN_FAILED_NETWORK_ERROR";
    default:
        return "ID_STR_LOGIN_FAILED_GENERAL_FAILURE";
    }
}

wxString spLoginFailureMessage(int code, const wxString& reason, bool tech_details,
                               const wxString& app_name)
{
    wxString message = spFormat(spGetString("ID_STR_LOGIN_FAILED"), app_name,
                                spGetString(spLoginFailureReasonKey(code)));
    // A 403 never gets the details, even with tech_details on. A 503 with tech_details gives the
    // reason, a blank line, and the details text with 503 and the engine's reason.
    if (code != 403 && tech_details)
        message +=
            "\n\n" + spFormat(spGetString("ID_STR_CALL_TERM_TECHNICAL_DETAILS"), code, reason);
    return message;
}
