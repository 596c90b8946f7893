// Which address a link of a page may open in the user's browser.
#pragma once

#include <wx/string.h>

// The absolute http or https address that href names on the page at page_url (a relative
// href is resolved against it), or empty when it names anything else: another scheme, a
// relative href on a page without an http or https address, an address without a host.
wxString spExternalLinkTarget(const wxString& page_url, const wxString& href);
