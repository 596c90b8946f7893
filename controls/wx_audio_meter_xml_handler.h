// Layout handler of "spAudioMeter" elements.
#pragma once

#include "controls/xml_handler_base.h"

// Reads "range" (default 10), "style" (wxHORIZONTAL, wxVERTICAL, the wxALIGN_ names of the four
// edges and the common window styles), then "value", "bar_gap", "line_gap" and "line" where
// present, the last three pulled into the pixels a control can have (spClampControlPixels).
class wxAudioMeterXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxAudioMeterXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxAudioMeterXmlHandler);
};
