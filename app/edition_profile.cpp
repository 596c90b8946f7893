/*
 * Turns the loaded settings map into an spEditionProfile. Each switch is true only when its key is
 * present and its value equals one fixed word, ignoring case. The exception is tech_details, which
 * is true unless its value is "false".
 */
#include "app/edition_profile.h"

namespace
{
bool Is(const spStringMap& settings, const char* key, const char* value)
{
    auto found = settings.find(key);
    // A missing key counts as no match, so tech_details stays true and every other switch stays
    // false when its key is absent.
    return found != settings.end() && found->second.IsSameAs(value, false);
}
} // namespace

spEditionProfile spReadEditionProfile(const spStringMap& settings)
{
    spEditionProfile profile;
    profile.minimal = Is(settings, "DIALER_TYPE", "minimal");
    profile.keypad = Is(settings, "KEYPAD", "true");
    profile.format_call = Is(settings, "FORMAT_CALL", "true");
    profile.hide_call_buttons = Is(settings, "HIDECALLBUTTONS", "true");
    profile.history = Is(settings, "HISTORY", "true");
    profile.tech_details = !Is(settings, "TECH_DETAILS", "false");
    profile.reverse_mute = Is(settings, "REVERSE_MUTE", "true");
    // Because the comparison ignores case, "TRUE" here matches "true" just as the other switches
    // do.
    profile.local_call_history = Is(settings, "DISPLAY_LOCAL_CALL_HISTORY", "TRUE");
    profile.last_call_info = Is(settings, "DISPLAY_LAST_CALL_INFO", "TRUE");
    profile.account_page_by_get = Is(settings, "HTTP_TYPE", "GET");
    return profile;
}
