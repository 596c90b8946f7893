// Layout handler of the volume wedge.
#include "controls/wx_audio_scale_xml_handler.h"

#include "controls/audio_scale.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxAudioScaleXmlHandler, wxXmlResourceHandler);

// Only the common window styles are registered, so orientation or alignment names in "style" are
// not understood.
wxAudioScaleXmlHandler::wxAudioScaleXmlHandler()
{
    AddWindowStyles();
}

bool wxAudioScaleXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spAudioScale");
}

wxObject* wxAudioScaleXmlHandler::DoCreateResource()
{
    // "range" defaults to 10. Settings that are absent keep the scale's own defaults.
    XRC_MAKE_INSTANCE(scale, spAudioScale)
    scale->Create(m_parentAsWindow, GetID(), GetLong("range", 10), GetPosition(), GetSize(),
                  GetStyle("style", 0), wxDefaultValidator, GetName());
    if (HasParam("value"))
        scale->SetValue(GetLong("value", 0), false);
    if (HasParam("bar_gap"))
        scale->SetBarGap(GetControlPixels("bar_gap"));
    // "steps" is read as a number, then passed through ClampPixels under its own name, so a
    // rejected value can be reported.
    if (HasParam("steps"))
        scale->SetSteps(ClampPixels("steps", GetLong("steps", 0)));
    // The two colours are applied only when given.
    if (HasParam("bar_color"))
        scale->SetBarColour(GetColour("bar_color"));
    if (HasParam("shadow_color"))
        scale->SetShadowColour(GetColour("shadow_color"));
    SetupWindow(scale);
    return scale;
}
