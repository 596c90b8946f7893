// The settings dialog's rules that need no window: port fields, port ranges, the saved-login
// choice, the language list and the page sizes.
#pragma once

#include "app/catalogue_loader.h"

#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

// ----- ports ---------------------------------------------------------------------------------

// A port field read as a base-10 number: its leading digits after blanks and an optional sign,
// 0 when there are none; the rest of the text is ignored. Far outside the port range the value
// stops growing (at 18 digits), so no text can wrap round into a valid port.
long long spReadPortNumber(const wxString& text);
// Whether nothing but blanks follows a port field's number: "5,060", "5060x" and "50 60" hold
// more than a port. A text without digits holds no number at all and passes here (it reads as
// 0, and the range decides).
bool spPortTextIsWhole(const wxString& text);
// 1 to 65535, or 0 to 65535 when zero is allowed.
bool spIsValidPort(long long number, bool zero_refused);

// What the typing rules put into the end field once the start field reads start while the end
// reads end; -1 when the end stays. The SIP port end is raised to the start; the voice port
// end to one above the start's even number.
long long spControlEndAfterStart(long long start, long long end);
long long spVoiceEndAfterStart(long long start, long long end);

// The four manual port numbers, each already a valid port.
struct spUdpPorts
{
    int control_start = 0;
    int control_end = 0;
    int voice_start = 0;
    int voice_end = 0;
};

// The first thing wrong with a set of manual ports, in the order the dialog checks them.
enum spPortRangeProblem
{
    PORT_RANGE_OK,
    PORT_RANGE_CONTROL,     // the SIP port end below its start
    PORT_RANGE_VOICE_START, // the first voice port below 1024
    PORT_RANGE_VOICE_ODD,   // the first voice port odd
    PORT_RANGE_VOICE,       // the voice port end not above its start
};
spPortRangeProblem spCheckPortRanges(const spUdpPorts& ports);

// Whether storing manual ports asks to restart: it has asked before in this run, or the ports
// were automatic, or the new SIP port range does not lie within the old one.
bool spPortChangeNeedsRestart(bool asked_before, bool was_automatic, const spUdpPorts& before,
                              const spUdpPorts& after);

// ----- the saved login -----------------------------------------------------------------------

// What is kept of the login, from the dialog's choices: nothing on a shared computer; else the
// account name for "both" and "name only", and the password for "both".
struct spSaveLogin
{
    bool username = false;
    bool password = false;
};
spSaveLogin spSaveLoginChoice(bool shared, bool save_both, bool save_username);

// ----- the language list ---------------------------------------------------------------------

// The name the dialog shows for a language description: the edition's own texts for
// "English" and "Spanish", any other description as it stands.
wxString spLanguageDisplayName(const wxString& description, const wxString& english_text,
                               const wxString& spanish_text);
// The entry of codes at index, or the empty text when index is outside the list.
wxString spLanguageCodeAt(const std::vector<wxString>& codes, int index);

// ----- pages ---------------------------------------------------------------------------------

// The page to show first: the stored page, or 0 when it is not a page of the list.
int spFirstSettingsPage(int stored, int count);
// The room the page panel keeps: the largest page; in the compact layout the options panel
// instead, at least 350 by 300, each side the larger of the pages' and the options panel's
// once the options panel reaches that minimum.
wxSize spSettingsPanelSize(const wxSize& largest_page, const wxSize& options, bool minimal);
