// The HTML window whose links open in the browser.
#include "controls/ext_link_html_window.h"

#include "app/url_opener.h"
#include "controls/link_rules.h"

wxIMPLEMENT_DYNAMIC_CLASS(spExtLinkHtmlWindow, wxHtmlWindow);

void spExtLinkHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString target = spExternalLinkTarget(GetOpenedPage(), link.GetHref());
    if (!target.empty())
        OpenUrlInBrowser(nullptr, target);
}
