// A slider drawn wholly from bitmaps: a background picture with the track and a thumb.
#pragma once

#include "controls/slider_geometry.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/slider.h>

class wxDC;

// Horizontal, or vertical with wxSL_VERTICAL; value 0 at the left or top end, or at the right or
// bottom end with wxSL_INVERSE. A press near the track's centre line grabs the thumb, and while
// the button is held the thumb follows the pointer. Every change of the value sends a
// wxEVT_SCROLL_THUMBTRACK event. Disabling changes only the look: the slider still follows the
// mouse, drawn with its disabled pictures.
class spBitmapSlider : public wxControl
{
public:
    spBitmapSlider() = default;

    // The bitmaps do not size the control: size is its minimum and current size. A negative
    // range leaves the range as it was (0 for a new slider).
    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& background,
                const wxBitmap& trackbar, int range, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "spBitmapSlider");

    // Ignored for values outside 0..range and for the current value; otherwise moves the thumb
    // and sends the thumb-track scroll event through the slider's handlers to its parents.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    int GetRange() const { return m_range; }

    // The pictures shown while disabled; the enabled ones stand in for a missing one.
    void SetDisabledBackgroundBitmap(const wxBitmap& bitmap);
    void SetDisabledTrackbarBitmap(const wxBitmap& bitmap);

    // The size of the background picture, (0, 0) without one.
    virtual wxSize GetBitmapSize() const;

    // The slider's own enabled flag; the window itself stays enabled for the mouse. False when
    // the flag already had that value.
    bool Enable(bool enable = true) override;
    bool IsEnabled() const { return m_enabled; }
    bool AcceptsFocus() const override { return false; }
    void Command(wxCommandEvent&) override {}

    // The thumb's top-left corner in client coordinates for the present value.
    wxPoint GetThumbOrigin() const;
    // Paints the slider as it looks now; nothing at all unless it has both pictures.
    void Draw(wxDC& dc);

    // Set by the layout handler after creation. The across coordinate of the track's centre
    // line (-1: the middle of the control); how far across from it a press still grabs the
    // thumb; pixels at the value-0 and at the full end that the thumb's centre never enters.
    int m_track_pos = -1;
    int m_click_zone = 5;
    int m_offset_low = 0;
    int m_offset_high = 0;

protected:
    wxSize DoGetBestSize() const override;
    wxBorder GetDefaultBorder() const override { return wxBORDER_NONE; }

private:
    // Takes the value a press at pos (client coordinates) picks.
    void TrackPointer(const wxPoint& pos);
    spSliderTrack Track() const;
    bool IsVertical() const;

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent&) {}

    int m_range = 0;
    int m_value = 0;
    wxBitmap m_bmp_background;
    wxBitmap m_bmp_background_disabled;
    wxBitmap m_bmp_trackbar;
    wxBitmap m_bmp_trackbar_disabled;
    bool m_enabled = true;

    wxDECLARE_DYNAMIC_CLASS(spBitmapSlider);
    wxDECLARE_EVENT_TABLE();
};
