// A control that shows one picture at its top-left corner.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

// Its size is the picture's unless one is given; an empty picture shows nothing. Without a
// border unless the style asks for one.
class wxStaticPicture : public wxControl
{
public:
    wxStaticPicture() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxNO_BORDER, const wxString& name = "wxStaticPicture");

    void SetBitmap(const wxBitmap& bitmap);
    const wxBitmap& GetBitmap() const { return m_bitmap; }

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;

    wxDECLARE_DYNAMIC_CLASS(wxStaticPicture);
    wxDECLARE_EVENT_TABLE();
};
