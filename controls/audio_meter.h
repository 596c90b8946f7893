// A level meter: ten blocks from dark green through green and yellow to red.
#pragma once

#include "controls/audio_level_control.h"
#include "controls/level_bars.h"

class wxBrush;

// Fills from the left (horizontal) or, with wxVERTICAL and wxALIGN_BOTTOM, from the bottom; a
// horizontal meter with wxALIGN_RIGHT and a vertical one without wxALIGN_BOTTOM show only their
// background. It only displays the value it is given.
class spAudioMeter : public spAudioLevelControl
{
public:
    spAudioMeter();

    // A negative range leaves the range as it was (0 for a new meter); the value starts at 0.
    bool Create(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "spAudioMeter");

    // Ignored outside 0..range and for the current value.
    void SetValue(int value) { ChangeSetting(m_value, value, value >= 0 && value <= m_range); }
    // Pixels left empty at the end of each block; a negative gap is ignored.
    void SetBarGap(int gap) { ChangeSetting(m_bar_gap, gap, gap >= 0); }
    // Pixels between the strips of a block (0: solid blocks); a negative gap is ignored.
    void SetLineGap(int gap) { ChangeSetting(m_line_gap, gap, gap >= 0); }
    // Thickness of a strip; none or less is ignored.
    void SetLine(int width) { ChangeSetting(m_line_width, width, width > 0); }
    int GetBarGap() const { return m_bar_gap; }
    int GetLineGap() const { return m_line_gap; }
    int GetLine() const { return m_line_width; }

    void Draw(wxDC& dc) override;

private:
    // Whether the style asks for a direction the meter fills in.
    bool FillsInItsDirection() const;

    int m_bar_gap = 1;
    int m_line_gap = 0;
    int m_line_width = 1;
    wxColour m_dark_green;
    // Block 1 to 10; the toolkit's brush list owns them.
    const wxBrush* m_brushes[SP_METER_BLOCKS];

    wxDECLARE_DYNAMIC_CLASS(spAudioMeter);
};
