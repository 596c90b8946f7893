// A bitmap-drawn button with a checked state whose picture becomes its face.
#pragma once

#include "controls/bitmap_button.h"

class spBitmapToggleButton : public spBitmapButton
{
public:
    spBitmapToggleButton() = default;

    // Stores the state; shows the state's picture when it has one. Sends no event.
    virtual void SetValue(bool value);
    virtual bool GetValue() const { return m_value; }

    void SetCheckedBitmap(const wxBitmap& bitmap);
    void SetUncheckedBitmap(const wxBitmap& bitmap);

    bool m_value = false;
    wxBitmap m_bmp_checked;
    wxBitmap m_bmp_unchecked;

private:
    void SetFace(const wxBitmap& bitmap);
    // The button's own click flips the state; the parents receive it with the new state.
    void OnButtonClicked(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(spBitmapToggleButton);
    wxDECLARE_EVENT_TABLE();
};
