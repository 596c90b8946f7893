// Layout handler of "spAudioScale" elements.
#pragma once

#include <wx/xrc/xmlres.h>

// Reads "range" (default 10), "style" (common window styles only), then "value" (without
// telling anyone), "bar_gap", "steps", "bar_color" and "shadow_color" where present.
class wxAudioScaleXmlHandler : public wxXmlResourceHandler
{
public:
    wxAudioScaleXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxAudioScaleXmlHandler);
};
