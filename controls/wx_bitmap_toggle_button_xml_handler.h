// Layout handler of "spBitmapToggleButton" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Reads "unchecked" (the first face), "checked", "value" (default unchecked) and "style"
// (button alignment names and common window styles, default wxBU_AUTODRAW).
class wxBitmapToggleButtonXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxBitmapToggleButtonXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxBitmapToggleButtonXmlHandler);
};
