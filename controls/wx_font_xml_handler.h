// Layout handler of "wxFont" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Answers a new font, described by the element's children as spReadLayoutFont reads them;
// whoever asked the loader for it owns it.
class wxFontXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxFontXmlHandler);
};
