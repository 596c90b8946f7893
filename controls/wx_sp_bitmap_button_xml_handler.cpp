// Layout handler of the bitmap-drawn push button.
#include "controls/wx_sp_bitmap_button_xml_handler.h"

#include "controls/bitmap_button.h"
#include "controls/picture_cache.h"

#include <memory>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

// Gives the handler the run-time type record that the header's wxDECLARE_DYNAMIC_CLASS declares.
wxIMPLEMENT_DYNAMIC_CLASS(wxSpBitmapButtonXmlHandler, wxXmlResourceHandler);

wxSpBitmapButtonXmlHandler::wxSpBitmapButtonXmlHandler()
{
    // Lets GetStyle in DoCreateResource read the common window style names from "style".
    AddWindowStyles();
}

bool wxSpBitmapButtonXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spBitmapButton");
}

wxString wxSpBitmapButtonXmlHandler::PictureFile(const wxString& param)
{
    const wxXmlNode* node = GetParamNode(param);
    // A stock_id or stock_client attribute names the toolkit's art, so such a param is left to
    // GetBitmap.
    if (!node || node->HasAttribute("stock_id") || node->HasAttribute("stock_client"))
        return wxString();
    const wxString name = GetFilePath(node);
    // A ';' separates several files, one per scale; that form and an empty path are also left to
    // GetBitmap.
    if (name.empty() || name.Contains(";"))
        return wxString();
    // Opened seekable so that CanRead can read the header and step back; the unique_ptr closes the
    // file on every return.
    std::unique_ptr<wxFSFile> file(GetCurFileSystem().OpenFile(name, wxFS_READ | wxFS_SEEKABLE));
    if (!file || !wxImage::CanRead(*file->GetStream()))
        return wxString();
    return file->GetLocation();
}

wxBitmap wxSpBitmapButtonXmlHandler::Face(const wxString& param, const wxArtClient& client)
{
    const wxString file = PictureFile(param);
    // "up" is shown from the start, so its picture is decoded at once rather than deferred.
    return file.empty() ? GetBitmap(param, client) : spPictureCache::Picture(file);
}

void wxSpBitmapButtonXmlHandler::SetFace(spButtonFace& face, const wxString& param,
                                         const wxArtClient& client)
{
    const wxString file = PictureFile(param);
    if (file.empty())
        face = GetBitmap(param, client);
    else
        face.Defer(file);
}

wxObject* wxSpBitmapButtonXmlHandler::DoCreateResource()
{
    spBitmapButton* button = MakeInstance<spBitmapButton>();
    button->Create(m_parentAsWindow, GetID(), Face("up", wxART_BUTTON), wxNullBitmap, GetPosition(),
                   GetSize(), GetStyle("style", wxBU_AUTODRAW), wxDefaultValidator, GetName());
    // The faces other than the one shown at first are decoded when the button first shows them.
    if (!GetParamValue("down").empty())
        SetFace(button->m_bmp_down, "down", wxART_BUTTON);
    SetupWindow(button);

    if (!GetParamValue("hover").empty())
    {
        // A hover picture that does not load leaves the button as it is.
        spButtonFace hover;
        SetFace(hover, "hover", wxART_OTHER);
        if (hover.IsOk())
        {
            button->m_bmp_highlight = hover;
            button->m_hover_mode = true;
            // OnSetBitmap follows each direct change of a face field.
            button->OnSetBitmap();
        }
    }
    else if (!GetParamValue("focus").empty())
    {
        // Hover and focus both fill m_bmp_highlight, so focus is read only without a hover param;
        // a hover picture that fails to load does not fall back to focus.
        SetFace(button->m_bmp_highlight, "focus", wxART_OTHER);
        button->OnSetBitmap();
    }

    if (!GetParamValue("disabled").empty())
    {
        SetFace(button->m_bmp_disabled, "disabled", wxART_OTHER);
        button->OnSetBitmap();
    }
    return button;
}
