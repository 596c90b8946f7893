// The bitmap-drawn toggle button.
#include "controls/bitmap_toggle_button.h"

wxIMPLEMENT_DYNAMIC_CLASS(spBitmapToggleButton, spBitmapButton);

void spBitmapToggleButton::SetValue(bool value)
{
    // The state is stored even when it has no picture; the face then stays as it was.
    m_value = value;
    const wxBitmap& face = value ? m_bmp_checked : m_bmp_unchecked;
    if (face.IsOk())
        SetFace(face);
}

void spBitmapToggleButton::SetCheckedBitmap(const wxBitmap& bitmap)
{
    m_bmp_checked = bitmap;
    // A picture for the other state waits until SetValue switches to it.
    if (m_value)
        SetFace(bitmap);
}

void spBitmapToggleButton::SetUncheckedBitmap(const wxBitmap& bitmap)
{
    m_bmp_unchecked = bitmap;
    if (!m_value)
        SetFace(bitmap);
}

void spBitmapToggleButton::SetFace(const wxBitmap& bitmap)
{
    // OnSetBitmap runs after every assignment of m_bmp_up, even when the face is unchanged.
    if (!m_bmp_up.IsSameAs(bitmap))
        m_bmp_up = bitmap;
    OnSetBitmap();
    Refresh();
}

void spBitmapToggleButton::OnButtonClicked(wxCommandEvent& event)
{
    // Only this button's own click flips it. The event gets 1 or 0 for the new state and, skipped,
    // goes on to the parents.
    if (event.GetEventObject() == this)
    {
        SetValue(!m_value);
        event.SetInt(GetValue() ? 1 : 0);
    }
    event.Skip();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spBitmapToggleButton, spBitmapButton)
    EVT_BUTTON(wxID_ANY, spBitmapToggleButton::OnButtonClicked)
wxEND_EVENT_TABLE()
