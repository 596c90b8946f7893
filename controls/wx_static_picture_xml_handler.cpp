// Layout handler of the picture control.
#include "controls/wx_static_picture_xml_handler.h"

#include "controls/wx_static_picture.h"

#include <wx/artprov.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxStaticPictureXmlHandler, wxXmlResourceHandler);

wxStaticPictureXmlHandler::wxStaticPictureXmlHandler()
{
    // So that "style" can name the common window styles.
    AddWindowStyles();
}

bool wxStaticPictureXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "wxStaticPicture");
}

wxObject* wxStaticPictureXmlHandler::DoCreateResource()
{
    wxStaticPicture* picture = MakeInstance<wxStaticPicture>();
    // "size" is read twice: GetPictureSize scales the picture to it, and GetSize makes it the
    // control's size; when it is absent the control takes the picture's own size.
    picture->Create(m_parentAsWindow, GetID(), GetBitmap("bitmap", wxART_OTHER, GetPictureSize()),
                    GetPosition(), GetSize(), GetStyle("style", wxNO_BORDER), GetName());
    SetupWindow(picture);
    return picture;
}
