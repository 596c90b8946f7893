// Layout handler of "spAudioScale" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Reads "range" (default 10), "style" (common window styles only), then "value" (without
// telling anyone), "bar_gap", "steps", "bar_color" and "shadow_color" where present; the gap
// and the steps are pulled into the pixels a control can have (spClampControlPixels).
class wxAudioScaleXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxAudioScaleXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxAudioScaleXmlHandler);
};
