// Layout handler of the bitmap slider and the bitmap volume slider.
#include "controls/wx_bmp_slider_xml_handler.h"

#include "controls/bitmap_volume_slider.h"

#include <wx/artprov.h>
#include <wx/slider.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxBmpSliderXmlHandler, wxXmlResourceHandler);

// Registering these names lets orientation and inversion be written in "style", besides the common
// window styles.
wxBmpSliderXmlHandler::wxBmpSliderXmlHandler()
{
    XRC_ADD_STYLE(wxSL_HORIZONTAL);
    XRC_ADD_STYLE(wxSL_VERTICAL);
    XRC_ADD_STYLE(wxSL_INVERSE);
    AddWindowStyles();
}

bool wxBmpSliderXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spBitmapSlider");
}

wxObject* wxBmpSliderXmlHandler::DoCreateResource()
{
    // The instance is either a plain spBitmapSlider or the subclass named in the element. The cast
    // below picks the volume slider out of these.
    XRC_MAKE_INSTANCE(slider, spBitmapSlider)
    const wxBitmap background = GetBitmap("bgbmp", wxART_OTHER);
    const wxBitmap thumb = GetBitmap("trackbar_bmp", wxART_OTHER);
    const long style = GetStyle("style", 0);
    // A volume slider takes "type" (default 4) and "device_id" (default 0) and ignores "range". A
    // plain slider takes "range" (default 100).
    if (auto volume = dynamic_cast<spBitmapVolumeSlider*>(slider))
        // A volume slider's range is fixed by its creation.
        volume->Create(m_parentAsWindow, GetID(), background, thumb, GetLong("type", 4),
                       GetLong("device_id", 0), GetPosition(), GetSize(), style, wxDefaultValidator,
                       GetName());
    else
        slider->Create(m_parentAsWindow, GetID(), background, thumb, GetLong("range", 100),
                       GetPosition(), GetSize(), style, wxDefaultValidator, GetName());

    // The disabled pictures are optional and set only after creation; without them the slider
    // keeps whatever it uses by default.
    if (HasParam("bgbmp_disabled"))
        slider->SetDisabledBackgroundBitmap(GetBitmap("bgbmp_disabled", wxART_OTHER));
    if (HasParam("trackbar_bmp_disabled"))
        slider->SetDisabledTrackbarBitmap(GetBitmap("trackbar_bmp_disabled", wxART_OTHER));
    if (HasParam("value"))
        slider->SetValue(GetLong("value", 0));
    // These track measures are written straight into the slider's fields. Each value goes through
    // ClampPixels under its parameter name, so a rejected value is reported with that name.
    if (HasParam("track_pos"))
        slider->m_track_pos = ClampPixels("track_pos", GetLong("track_pos", 0));
    if (HasParam("click_zone"))
        slider->m_click_zone = ClampPixels("click_zone", GetLong("click_zone", 0));
    if (HasParam("trackbar_offset_low"))
        slider->m_offset_low =
            ClampPixels("trackbar_offset_low", GetLong("trackbar_offset_low", 0));
    if (HasParam("trackbar_offset_high"))
        slider->m_offset_high =
            ClampPixels("trackbar_offset_high", GetLong("trackbar_offset_high", 0));
    // The common window settings are applied once the slider is complete.
    SetupWindow(slider);
    return slider;
}
