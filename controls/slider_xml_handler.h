// Layout handler of "wxSlider" elements: the toolkit's slider, or a volume slider.
#pragma once

#include "controls/xml_handler_base.h"

#include <wx/xrc/xh_slidr.h>

class wxSlider;

// Builds the toolkit's slider from "value", "min", "max" and "style" as the toolkit does; an
// element whose "subclass" names the volume slider builds that one, bound to the mixer line of
// "type" (default 4) on "device_id" (default 0). Either then reads "tickfreq", "pagesize",
// "linesize", "thumb", "tick" and "selmin"/"selmax" when present. Ends beyond int and tick
// frequencies that would hang the toolkit are reported and left out; reversed ends are swapped.
class spSliderXmlHandler : public spXmlHandler<wxSliderXmlHandler>
{
public:
    wxObject* DoCreateResource() override;

private:
    void CreatePlain(wxSlider* slider);
    long GetEnd(const wxString& param, long fallback);
    void ReadOptions(wxSlider* slider);

    wxDECLARE_DYNAMIC_CLASS(spSliderXmlHandler);
};
