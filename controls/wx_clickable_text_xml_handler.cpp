// Layout handler of the clickable text.
#include "controls/wx_clickable_text_xml_handler.h"

#include "controls/clickable_text.h"

#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxClickableTextXmlHandler, wxXmlResourceHandler);

wxClickableTextXmlHandler::wxClickableTextXmlHandler()
{
    XRC_ADD_STYLE(wxST_NO_AUTORESIZE);
    XRC_ADD_STYLE(wxALIGN_LEFT);
    XRC_ADD_STYLE(wxALIGN_RIGHT);
    XRC_ADD_STYLE(wxALIGN_CENTRE);
    AddWindowStyles();
}

bool wxClickableTextXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spClickableText");
}

// The label comes through GetText, and the style defaults to 0. No validator is passed.
wxObject* wxClickableTextXmlHandler::DoCreateResource()
{
    spClickableText* text = MakeInstance<spClickableText>();
    text->Create(m_parentAsWindow, GetID(), GetText("label"), GetPosition(), GetSize(),
                 GetStyle("style", 0), GetName());
    // The hover colour is set only when given; otherwise the control keeps its own.
    if (HasParam("hover_color"))
        text->SetHoverColour(GetColour("hover_color"));
    SetupWindow(text);
    return text;
}
