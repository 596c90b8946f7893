// The bitmap-drawn slider.
#include "controls/bitmap_slider.h"

#include "controls/drawn_control.h"

#include <wx/dcbuffer.h>

wxIMPLEMENT_DYNAMIC_CLASS(spBitmapSlider, wxControl);

// Takes the pictures before the range and value so the first paint has them. A new slider already
// holds 0, so SetValue(0) sends its event only when taking the range left another value.
bool spBitmapSlider::Create(wxWindow* parent, wxWindowID id, const wxBitmap& background,
                            const wxBitmap& trackbar, int range, const wxPoint& pos,
                            const wxSize& size, long style, const wxValidator& validator,
                            const wxString& name)
{
    // Every pixel is ours: no system background under the slider.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style, validator, name))
        return false;
    m_bmp_background = background;
    m_bmp_trackbar = trackbar;
    // Refreshes only when the helper reports that it took the range; a negative range leaves it as
    // it was.
    if (spTakeRange(range, m_range, m_value))
        Refresh();
    SetValue(0);
    SetInitialSize(size);
    SetCanFocus(false);
    return true;
}

wxSize spBitmapSlider::DoGetBestSize() const
{
    return spGenericControlSize();
}

void spBitmapSlider::SetValue(int value)
{
    // With range 100, the values 0 and 100 are taken while -1 and 101 are ignored. An unchanged
    // value sends nothing, so a drag that stays on one value raises one event.
    if (value < 0 || value > m_range || value == m_value)
        return;
    m_value = value;
    Refresh();
    // Sent after m_value is stored, so handlers that read GetValue see the new value.
    wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, GetId(), value,
                        IsVertical() ? wxVERTICAL : wxHORIZONTAL);
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

void spBitmapSlider::SetDisabledBackgroundBitmap(const wxBitmap& bitmap)
{
    if (!m_bmp_background_disabled.IsSameAs(bitmap))
        m_bmp_background_disabled = bitmap;
    // The enabled look never uses this picture, so only a disabled slider needs repainting.
    if (!m_enabled)
        Refresh();
}

void spBitmapSlider::SetDisabledTrackbarBitmap(const wxBitmap& bitmap)
{
    if (!m_bmp_trackbar_disabled.IsSameAs(bitmap))
        m_bmp_trackbar_disabled = bitmap;
    if (!m_enabled)
        Refresh();
}

wxSize spBitmapSlider::GetBitmapSize() const
{
    return m_bmp_background.IsOk() ? m_bmp_background.GetLogicalSize() : wxSize(0, 0);
}

bool spBitmapSlider::Enable(bool enable)
{
    // Only the flag changes. wxControl::Enable is never called, so the window still gets mouse
    // events.
    if (m_enabled == enable)
        return false;
    m_enabled = enable;
    Refresh();
    return true;
}

bool spBitmapSlider::IsVertical() const
{
    return HasFlag(wxSL_VERTICAL);
}

spSliderTrack spBitmapSlider::Track() const
{
    const wxSize client = GetClientSize();
    spSliderTrack track;
    // For a horizontal 200x20 client area the length along the track is 200 and the size across is
    // 20.
    track.length = IsVertical() ? client.y : client.x;
    track.across = IsVertical() ? client.x : client.y;
    track.offset_low = m_offset_low;
    track.offset_high = m_offset_high;
    track.range = m_range;
    track.inverse = HasFlag(wxSL_INVERSE);
    return track;
}

wxPoint spBitmapSlider::GetThumbOrigin() const
{
    const spSliderTrack track = Track();
    const wxSize thumb = m_bmp_trackbar.IsOk() ? m_bmp_trackbar.GetLogicalSize() : wxSize(0, 0);
    const int thumb_along = IsVertical() ? thumb.y : thumb.x;
    const int thumb_across = IsVertical() ? thumb.x : thumb.y;
    // The thumb's centre sits on the value's position: a 10-pixel thumb centred at 50 starts at
    // 45.
    const int along = spThumbCentre(track, m_value) - thumb_along / 2;
    const int across = spThumbAcrossOrigin(track, m_track_pos, thumb_across);
    // Along and across are swapped back into x and y for a vertical slider.
    return IsVertical() ? wxPoint(across, along) : wxPoint(along, across);
}

void spBitmapSlider::Draw(wxDC& dc)
{
    if (!m_bmp_background.IsOk() || !m_bmp_trackbar.IsOk())
        return;
    // With the paint background style nothing erases the window, so what lies behind is drawn
    // before the masked pictures.
    spDrawBackgroundBehind(*this, dc);
    const bool disabled = !m_enabled;
    // Each disabled picture replaces its enabled one only when it is set.
    const wxBitmap& background =
        disabled && m_bmp_background_disabled.IsOk() ? m_bmp_background_disabled : m_bmp_background;
    const wxBitmap& thumb =
        disabled && m_bmp_trackbar_disabled.IsOk() ? m_bmp_trackbar_disabled : m_bmp_trackbar;
    dc.DrawBitmap(background, 0, 0, true);
    dc.DrawBitmap(thumb, GetThumbOrigin(), true);
}

void spBitmapSlider::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void spBitmapSlider::TrackPointer(const wxPoint& pos)
{
    // A negative result means the position picks no value, and the thumb stays.
    const int value = spValueAtPress(Track(), IsVertical() ? pos.y : pos.x);
    if (value >= 0)
        SetValue(value);
}

void spBitmapSlider::OnLeftDown(wxMouseEvent& event)
{
    // Only the press that starts a drag must land near the track's centre line; while the mouse is
    // captured every press tracks. Capturing keeps the thumb following motion outside the control.
    if (!HasCapture())
    {
        const int across = IsVertical() ? event.GetX() : event.GetY();
        if (!spInClickZone(Track(), m_track_pos, m_click_zone, across))
            return;
        CaptureMouse();
    }
    TrackPointer(event.GetPosition());
}

void spBitmapSlider::OnMotion(wxMouseEvent& event)
{
    // Motion without capture, or with the button up, moves nothing.
    if (HasCapture() && event.LeftIsDown())
        TrackPointer(event.GetPosition());
}

void spBitmapSlider::OnLeftUp(wxMouseEvent&)
{
    // When the capture is lost another way, the empty capture-lost handler takes it, and the next
    // press must again land in the click zone.
    if (HasCapture())
        ReleaseMouse();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spBitmapSlider, wxControl)
    EVT_ERASE_BACKGROUND(spBitmapSlider::OnEraseBackground)
    EVT_PAINT(spBitmapSlider::OnPaint)
    EVT_LEFT_DOWN(spBitmapSlider::OnLeftDown)
    // The second of two quick presses comes as a double click: a press all the same.
    EVT_LEFT_DCLICK(spBitmapSlider::OnLeftDown)
    EVT_MOTION(spBitmapSlider::OnMotion)
    EVT_LEFT_UP(spBitmapSlider::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(spBitmapSlider::OnMouseCaptureLost)
wxEND_EVENT_TABLE()
