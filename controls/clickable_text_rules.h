// How a clickable text's label fits its control: shortening with "..." and placement.
#pragma once

#include <functional>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Measures a text in the font it will be drawn in.
using spTextMeasure = std::function<wxSize(const wxString& text)>;

struct spFittedLabel
{
    wxString text; // what is drawn
    wxSize extent; // its size
    bool fits;     // the whole label fits the width
    bool cut;      // the label was shortened
};

// The label as drawn in a control width pixels wide. Too wide, a label of four or more
// characters becomes its longest beginning followed by "..." that fits, down to one
// character and "..." (used even when that does not fit); a label of two or three
// characters becomes its first character and "..." without measuring; one character stays.
spFittedLabel spFitLabel(const wxString& label, int width, const spTextMeasure& measure);

// Where the fitted text starts in a control of size: at the right edge with wxALIGN_RIGHT,
// centred with either centring flag, else at the left, but always at the left when the whole
// label does not fit; centred vertically when the control is taller than the text, else at the
// top. Halves round toward zero.
wxPoint spLabelOrigin(const spFittedLabel& fitted, const wxSize& size, long style);
