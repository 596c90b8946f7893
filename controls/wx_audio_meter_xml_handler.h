// Layout handler of "spAudioMeter" elements.
#pragma once

#include <wx/xrc/xmlres.h>

// Reads "range" (default 10), "style" (wxHORIZONTAL, wxVERTICAL, the wxALIGN_ names of the four
// edges and the common window styles), then "value", "bar_gap", "line_gap" and "line" where
// present.
class wxAudioMeterXmlHandler : public wxXmlResourceHandler
{
public:
    wxAudioMeterXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxAudioMeterXmlHandler);
};
