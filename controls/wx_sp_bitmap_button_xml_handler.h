// Layout handler of "spBitmapButton" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Reads "up", "down", "style" (common window styles only, default wxBU_AUTODRAW), then
// "hover" (hover mode, when its picture loads) or else "focus", and "disabled".
class wxSpBitmapButtonXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxSpBitmapButtonXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxSpBitmapButtonXmlHandler);
};
