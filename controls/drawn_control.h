// What the bitmap-drawn controls share: their size when none is given and what lies behind them.
#pragma once

#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

// The size a drawn control takes where its layout gives none: the toolkit's generic control size.
wxSize spGenericControlSize();

// Paints what lies behind control into dc at the control's client origin: the patch of its
// parent panel's background picture under the control when the picture covers the control
// wholly, else the control's background colour.
void spDrawBackgroundBehind(const wxWindow& control, wxDC& dc);

// A control's new largest value: ignored when negative or unchanged, else taken, the value cut
// down to it. True when the control must be repainted.
bool spTakeRange(int range, int& m_range, int& m_value);
