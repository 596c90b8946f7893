// The addresses a page's links may open.
#include "controls/link_rules.h"

#include <wx/uri.h>

namespace
{
// The scheme is compared in lower case, and a host must be present and not empty.
bool IsWebAddress(const wxURI& uri)
{
    const wxString scheme = uri.GetScheme().Lower();
    return (scheme == "http" || scheme == "https") && uri.HasServer() && !uri.GetServer().empty();
}
} // namespace

wxString spExternalLinkTarget(const wxString& page_url, const wxString& href)
{
    // An href that has a scheme is taken as it is, so any scheme other than http or https fails
    // the final check.
    wxURI target(href.Strip(wxString::both));
    if (!target.HasScheme())
    {
        wxURI page(page_url);
        if (!IsWebAddress(page))
            return wxString();
        target.Resolve(page);
    }
    return IsWebAddress(target) ? target.BuildURI() : wxString();
}
