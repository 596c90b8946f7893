// Text rules of the engine's SIP side that need no network: field lists, escaping, redaction,
// dates. Pure functions, so that tests call them directly.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

// Fields of the service's billing texts: "key=value" items separated by `separator`
// (';' in X-Rate-Info and X-Call-Detail headers, '\n' in a balance answer's body).
// Keys are trimmed and lower-cased; a value in double quotes may hold the separator and
// backslash escapes; other values are trimmed. Items without '=' are skipped.
using spFieldMap = std::map<std::string, std::string>;
spFieldMap spParseFields(const std::string& text, char separator);

// The whole decimal number of a field, or `fallback` when it is absent or not a number.
long long spFieldInt(const spFieldMap& fields, const char* key, long long fallback);
// A floating-point field, or `fallback`.
double spFieldDouble(const spFieldMap& fields, const char* key, double fallback);
// A text field, or `fallback`.
std::string spFieldText(const spFieldMap& fields, const char* key, const std::string& fallback);

// The user part of a SIP URI (RFC 3261 section 25.1, "user"): unreserved and user-unreserved
// characters stay, every other byte becomes %XX.
std::string spEscapeUserPart(const std::string& user);

// True for a non-empty RFC 3261 token (the name of an option tag in Require).
bool spIsSipToken(const std::string& text);

// The option tags of Require header values (RFC 3261 section 20.32): comma-separated, white
// space around them dropped, empty items skipped; each value may list several.
std::vector<std::string> spOptionTags(const std::vector<std::string>& values);

// A copy of a SIP message in which the values of Authorization and Proxy-Authorization
// headers are replaced, so that logs and captures never hold credentials.
std::string spRedactCredentials(const std::string& message);

// "Wdy, DD Mon YYYY HH:MM:SS GMT" (RFC 7231 IMF-fixdate) of a time in seconds since 1970.
std::string spHttpDate(std::time_t when);

// The parts of a Warning header value (RFC 3261 section 20.43): code, agent and text.
struct spSipWarning
{
    int code = 0;
    std::string agent;
    std::string text;
};
spSipWarning spParseWarning(const std::string& value);
