// The panel of the layout files: a toolkit panel that can draw a background picture.
#pragma once

#include "controls/background_picture.h"

#include <wx/panel.h>

// Draws its picture over its background colour, placed by an alignment where the panel is
// larger than the picture (centred by default), from the top left where it is not. Without a
// picture it is the toolkit's plain panel. The bitmap-drawn controls on it paint the piece of
// the picture under themselves, taken as if the picture lay at the panel's origin.
class spBackgroundPanel : public wxPanel, public spBackgroundPictureSource
{
public:
    spBackgroundPanel() { EraseOnlyWithPicture(); }
    spBackgroundPanel(wxWindow* parent, wxWindowID id = wxID_ANY,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr)
        : wxPanel(parent, id, pos, size, style, name)
    {
        EraseOnlyWithPicture();
    }

    // An invalid bitmap switches the picture off; align is a set of wxALIGN_* flags.
    void SetBackgroundBitmap(const wxBitmap& bitmap, long align = wxALIGN_CENTER);
    const wxBitmap& GetBackgroundBitmap() const override { return m_bg_bitmap; }
    long GetBackgroundAlign() const { return m_bg_align; }

    // Paints the background as the panel shows it (tests draw into a memory context).
    void DrawBackground(wxDC& dc) const;

private:
    // The erase event is asked for only while there is a picture to draw in it.
    void EraseOnlyWithPicture();
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);

    wxBitmap m_bg_bitmap;
    long m_bg_align = wxALIGN_CENTER;

    wxDECLARE_DYNAMIC_CLASS(spBackgroundPanel);
    wxDECLARE_EVENT_TABLE();
};
