// Layout handler of "spBitmapToggleButton" elements.
#pragma once

#include <wx/xrc/xmlres.h>

// Reads "unchecked" (the first face), "checked", "value" (default unchecked) and "style"
// (button alignment names and common window styles, default wxBU_AUTODRAW).
class wxBitmapToggleButtonXmlHandler : public wxXmlResourceHandler
{
public:
    wxBitmapToggleButtonXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxBitmapToggleButtonXmlHandler);
};
