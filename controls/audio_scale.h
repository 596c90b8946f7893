// A volume wedge: a row of bars of rising height showing a value, set by a click.
#pragma once

#include "controls/audio_level_control.h"

// A click picks the value under the pointer and reports it as a slider-updated command event
// (the value as its integer, the range as its extra long). While the pointer is over the scale
// it shows the value as a percentage of half the range.
class spAudioScale : public spAudioLevelControl
{
public:
    spAudioScale() = default;

    // A negative range leaves the range as it was (0 for a new scale).
    bool Create(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "spAudioScale");

    // Ignored outside 0..range and for the current value; with notify the parents hear of it.
    void SetValue(int value, bool notify);
    // Pixels between bars; a negative gap is ignored.
    void SetBarGap(int gap) { ChangeSetting(m_bar_gap, gap, gap >= 0); }
    // Number of bars; none or fewer is ignored.
    void SetSteps(int steps) { ChangeSetting(m_steps, steps, steps > 0); }
    // Colour of the bars up to the value, and of the others.
    void SetBarColour(const wxColour& colour) { ChangeSetting(m_bar_colour, colour); }
    void SetShadowColour(const wxColour& colour) { ChangeSetting(m_shadow_colour, colour); }
    int GetBarGap() const { return m_bar_gap; }
    int GetSteps() const { return m_steps; }
    const wxColour& GetBarColour() const { return m_bar_colour; }
    const wxColour& GetShadowColour() const { return m_shadow_colour; }

    void Draw(wxDC& dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);

    int m_steps = 10;
    int m_bar_gap = 1;
    wxColour m_bar_colour = *wxGREEN;
    wxColour m_shadow_colour = *wxLIGHT_GREY;
    bool m_hovered = false;

    wxDECLARE_DYNAMIC_CLASS(spAudioScale);
    wxDECLARE_EVENT_TABLE();
};
