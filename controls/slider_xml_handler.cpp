// Layout handler of the slider.
#include "controls/slider_xml_handler.h"

#include "controls/volume_slider.h"

#include <utility>
#include <wx/slider.h>

wxIMPLEMENT_DYNAMIC_CLASS(spSliderXmlHandler, wxSliderXmlHandler);

// Any slider object made before this handler ran in m_instance is used; otherwise a plain wxSlider
// is made. The volume slider is built from "type" and "device_id", any other slider through
// CreatePlain. The options are read only after creation, then SetupWindow runs last.
wxObject* spSliderXmlHandler::DoCreateResource()
{
    // Any slider made beforehand is used; the volume slider is one of them.
    wxSlider* slider = dynamic_cast<wxSlider*>(m_instance);
    if (!slider)
        slider = MakeInstance<wxSlider>();
    if (auto volume = dynamic_cast<spVolumeSlider*>(slider))
        // The volume slider's range is fixed by its creation: "value", "min" and "max" are
        // not read.
        volume->Create(m_parentAsWindow, GetID(), static_cast<int>(GetLong("type", 4)),
                       static_cast<int>(GetLong("device_id", 0)), GetPosition(), GetSize(),
                       GetStyle("style", 0), wxDefaultValidator, GetName());
    else
        CreatePlain(slider);
    // This must follow creation, because the tick frequency is checked against the range the
    // created slider reports.
    ReadOptions(slider);
    SetupWindow(slider);
    return slider;
}

void spSliderXmlHandler::CreatePlain(wxSlider* slider)
{
    // For example, "min" 50 and "max" 10 are reported, then swapped, so the slider spans 10..50.
    long min = GetEnd("min", 0);
    long max = GetEnd("max", 100);
    if (min > max)
    {
        ReportParamError("max", "below \"min\"; the two are swapped");
        std::swap(min, max);
    }
    // "value" goes through the same end check, so a rejected value falls back to 0.
    slider->Create(m_parentAsWindow, GetID(), GetEnd("value", 0), min, max, GetPosition(),
                   GetSize(), GetStyle("style", 0), wxDefaultValidator, GetName());
}

// The caller always gets either the written number or its default. Anything spIsUsableSliderEnd
// rejects is reported and replaced by the fallback.
long spSliderXmlHandler::GetEnd(const wxString& param, long fallback)
{
    long value = GetLong(param, fallback);
    if (spIsUsableSliderEnd(value))
        return value;
    ReportParamError(param, "out of a slider's range; the default is taken");
    return fallback;
}

void spSliderXmlHandler::ReadOptions(wxSlider* slider)
{
    // A rejected tick frequency is reported and not applied, so the toolkit's own setting stays.
    if (HasParam("tickfreq"))
    {
        long frequency = GetLong("tickfreq");
        if (spIsUsableTickFrequency(frequency, slider->GetMin(), slider->GetMax()))
            slider->SetTickFreq(frequency);
        else
            ReportParamError("tickfreq", "no usable tick frequency for the range; left out");
    }
    // The page size, line size, thumb length and single tick are passed on as written, with no
    // check.
    if (HasParam("pagesize"))
        slider->SetPageSize(GetLong("pagesize"));
    if (HasParam("linesize"))
        slider->SetLineSize(GetLong("linesize"));
    if (HasParam("thumb"))
        slider->SetThumbLength(GetLong("thumb"));
    if (HasParam("tick"))
        slider->SetTick(GetLong("tick"));
    // The selection is set only when both ends are given; one end alone is ignored without a
    // report.
    if (HasParam("selmin") && HasParam("selmax"))
        slider->SetSelection(GetLong("selmin"), GetLong("selmax"));
}
