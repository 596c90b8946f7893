// Layout handler of "spBitmapSlider" elements, plain or of the subclass "spBitmapVolumeSlider".
#pragma once

#include "controls/xml_handler_base.h"

// Reads "bgbmp" and "trackbar_bmp" (the pictures), "style" (wxSL_HORIZONTAL, wxSL_VERTICAL,
// wxSL_INVERSE and the common window styles), "range" (default 100; a volume slider reads
// "type", default the speaker volume, and "device_id", default 0, instead), the disabled
// pictures "bgbmp_disabled" and "trackbar_bmp_disabled", "value", and the track's "track_pos",
// "click_zone", "trackbar_offset_low" and "trackbar_offset_high" (each pulled into the pixels a
// control can have, spClampControlPixels).
class wxBmpSliderXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxBmpSliderXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxBmpSliderXmlHandler);
};
