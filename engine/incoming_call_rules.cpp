// The rules for a call offered to us that need no engine.
#include "engine/incoming_call_rules.h"

#include "engine/engine_contract.h"

// Traces: name "unknown" with id "5551234" sets unknown_text, then clears the name so only the
// number is shown. Name "Anonymous" drops the id and shows anonymous_text. Id "sip:x" is dropped
// as non-digit, and an empty name then becomes unknown_text.
spShownCaller spShowCaller(const wxString& caller_id, const wxString& caller_name,
                           const wxString& anonymous_text, const wxString& unknown_text)
{
    spShownCaller caller{caller_id, caller_name};
    bool unknown = false;
    if (caller.name.IsSameAs("Anonymous", false))
    {
        caller.name = anonymous_text;
        caller.id.clear();
    }
    else if (caller.name.IsSameAs("Unknown", false))
    {
        caller.name = unknown_text;
        unknown = true;
    }
    if (!caller.id.empty())
    {
        bool digits = true;
        for (wxUniChar c : caller.id)
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            caller.id.clear();
        else if (unknown)
            caller.name.clear(); // the number is shown instead
    }
    if (caller.id.empty() && caller.name.empty())
        caller.name = unknown_text;
    return caller;
}

// States below ANSWERED (including 0-5 and every negative code) and above 18 count as true. Within
// 6-18 only 11, 12, 13, 14 and 17 do: RINGING (5) gives true, CONNECTED (7) gives false.
bool spIsLocalSetupState(int state)
{
    if (state < QVE_CALL_STAT_ANSWERED || state > QVE_CALL_STAT_TRANSFER_CANCELED)
        return true;
    return state == QVE_REGISTERED || state == QVE_UNREGISTERED ||
           state == QVE_REGISTRATION_FAILED || state == QVE_CALL_STAT_TRANSFERRING ||
           state == QVE_CALL_STAT_SUCEEDED;
}
