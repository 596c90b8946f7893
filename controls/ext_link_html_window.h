// An HTML window whose links open in the user's browser instead of inside the window.
#pragma once

#include <wx/html/htmlwin.h>

// Only http and https links open; a relative link is taken relative to the page shown. The
// window itself never follows a link.
class spExtLinkHtmlWindow : public wxHtmlWindow
{
public:
    spExtLinkHtmlWindow() = default;

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    wxDECLARE_DYNAMIC_CLASS(spExtLinkHtmlWindow);
};
