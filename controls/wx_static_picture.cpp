// The picture control of the layout files.
#include "controls/wx_static_picture.h"

#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxStaticPicture, wxControl);

bool wxStaticPicture::Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    if (!wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, name))
        return false;
    m_bitmap = bitmap;
    SetInitialSize(size);
    return true;
}

void wxStaticPicture::SetBitmap(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    InvalidateBestSize();
    Refresh();
}

wxSize wxStaticPicture::DoGetBestSize() const
{
    return m_bitmap.IsOk() ? m_bitmap.GetLogicalSize() : wxSize(0, 0);
}

void wxStaticPicture::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0, true);
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(wxStaticPicture, wxControl)
    EVT_PAINT(wxStaticPicture::OnPaint)
wxEND_EVENT_TABLE()
