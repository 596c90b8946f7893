// Layout handler of "spClickableText" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Reads "label", "style" (wxST_NO_AUTORESIZE, the alignment names and the common window
// styles, default 0) and "hover_color".
class wxClickableTextXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxClickableTextXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxClickableTextXmlHandler);
};
