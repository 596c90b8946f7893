// Layout handler of "spBitmapButton" elements.
#pragma once

#include "controls/xml_handler_base.h"

class spButtonFace;

// Reads "up", "down", "style" (common window styles only, default wxBU_AUTODRAW), then
// "hover" (hover mode, when its picture loads) or else "focus", and "disabled". A picture
// file counts as loading when its header reads as a picture; every face but "up" is decoded
// when the button first shows it, and buttons with the same picture file share it.
class wxSpBitmapButtonXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxSpBitmapButtonXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    // The location of the picture file param names, when it is one plain picture file whose
    // header reads as a picture; empty otherwise (a picture of the toolkit's art, several files
    // for several scales, a file that is missing or no picture).
    wxString PictureFile(const wxString& param);
    // The picture param names, decoded now (shared with every button that shows it).
    wxBitmap Face(const wxString& param, const wxArtClient& client);
    // face := the picture param names, decoded when first shown where it can be.
    void SetFace(spButtonFace& face, const wxString& param, const wxArtClient& client);

    wxDECLARE_DYNAMIC_CLASS(wxSpBitmapButtonXmlHandler);
};
