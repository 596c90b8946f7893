// Layout handler of the level meter.
#include "controls/wx_audio_meter_xml_handler.h"

#include "controls/audio_meter.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxAudioMeterXmlHandler, wxXmlResourceHandler);

// Registering these names lets the "style" text be translated into flags. AddWindowStyles adds the
// common window ones.
wxAudioMeterXmlHandler::wxAudioMeterXmlHandler()
{
    XRC_ADD_STYLE(wxHORIZONTAL);
    XRC_ADD_STYLE(wxVERTICAL);
    XRC_ADD_STYLE(wxALIGN_LEFT);
    XRC_ADD_STYLE(wxALIGN_TOP);
    XRC_ADD_STYLE(wxALIGN_RIGHT);
    XRC_ADD_STYLE(wxALIGN_BOTTOM);
    AddWindowStyles();
}

bool wxAudioMeterXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spAudioMeter");
}

// "range" defaults to 10. Each optional setting is applied after Create, to the existing meter. An
// absent setting leaves the meter's own default.
wxObject* wxAudioMeterXmlHandler::DoCreateResource()
{
    XRC_MAKE_INSTANCE(meter, spAudioMeter)
    meter->Create(m_parentAsWindow, GetID(), GetLong("range", 10), GetPosition(), GetSize(),
                  GetStyle("style", 0), wxDefaultValidator, GetName());
    if (HasParam("value"))
        meter->SetValue(GetLong("value", 0));
    // The two gaps and "line" are read through GetControlPixels rather than as raw numbers.
    if (HasParam("bar_gap"))
        meter->SetBarGap(GetControlPixels("bar_gap"));
    if (HasParam("line_gap"))
        meter->SetLineGap(GetControlPixels("line_gap"));
    if (HasParam("line"))
        meter->SetLine(GetControlPixels("line"));
    // The common window settings come last, after every meter setter.
    SetupWindow(meter);
    return meter;
}
