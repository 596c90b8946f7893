// The rules of the account page that need no window: what is asked of the vendor's web server
// and how its answer is changed before the browser shows it.
#pragma once

#include <string>
#include <wx/string.h>

// The path the account lookup is posted to.
extern const char* const ACCOUNT_LOOKUP_PATH;

// What the account lookup sends, from the global settings of the same names.
struct spAccountLookup
{
    wxString host;   // ACCOUNT_LOOKUP_HOST: a host name or an IPv4 address, nothing else
    wxString number; // ACCOUNT_LOOKUP_NUMBER: 9 decimal digits
    wxString pin;    // ACCOUNT_LOOKUP_PIN: 4 decimal digits
};

// Why the lookup cannot be sent (a text for the log that never quotes the PIN), or empty when
// it can.
wxString spAccountLookupProblem(const spAccountLookup& lookup);

// True for a bare host name: letters, digits and hyphens in dot-separated labels of 1 to 63
// characters (no hyphen at either end), 253 characters at most; so no scheme, user part, port,
// path or query can come with it.
bool spIsBareHostName(const wxString& host);

// The value as an application/x-www-form-urlencoded field: UTF-8, every byte but letters,
// digits and "-._~" written as %XX.
std::string spFormEncode(const wxString& value);

// The form body of the lookup, its values encoded.
std::string spAccountLookupBody(const spAccountLookup& lookup);

// Every occurrence of from in text replaced by to, left to right; a replacement is never
// searched again, so one that contains from is made once.
std::string spReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// A piece of the answer as it is written for the browser: the page's form posts back to
// https://<host> instead of to a local file, and choosing another time span submits the form.
std::string spRewriteAccountPage(const std::string& piece, const std::string& host);

// True when a piece of the answer is the server's "Bad Request" page (or holds its words).
bool spIsBadRequestPiece(const unsigned char* data, int length);
