// Layout handler of the bitmap-drawn toggle button.
#include "controls/wx_bitmap_toggle_button_xml_handler.h"

#include "controls/bitmap_toggle_button.h"

#include <wx/artprov.h>
#include <wx/button.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxBitmapToggleButtonXmlHandler, wxXmlResourceHandler);

wxBitmapToggleButtonXmlHandler::wxBitmapToggleButtonXmlHandler()
{
    XRC_ADD_STYLE(wxBU_AUTODRAW);
    XRC_ADD_STYLE(wxBU_LEFT);
    XRC_ADD_STYLE(wxBU_RIGHT);
    XRC_ADD_STYLE(wxBU_TOP);
    XRC_ADD_STYLE(wxBU_BOTTOM);
    AddWindowStyles();
}

bool wxBitmapToggleButtonXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spBitmapToggleButton");
}

// The button is first created with the "unchecked" picture and no checked picture. The setters
// below replace a face only when its parameter has text, so "unchecked" can be read twice.
wxObject* wxBitmapToggleButtonXmlHandler::DoCreateResource()
{
    spBitmapToggleButton* button = MakeInstance<spBitmapToggleButton>();
    // The style falls back to wxBU_AUTODRAW when none is written.
    button->Create(m_parentAsWindow, GetID(), GetBitmap("unchecked", wxART_OTHER), wxNullBitmap,
                   GetPosition(), GetSize(), GetStyle("style", wxBU_AUTODRAW), wxDefaultValidator,
                   GetName());
    // The check is on the parameter's text rather than on its presence, so an empty element counts
    // as absent.
    if (!GetParamValue("checked").empty())
        button->SetCheckedBitmap(GetBitmap("checked", wxART_OTHER));
    if (!GetParamValue("unchecked").empty())
        button->SetUncheckedBitmap(GetBitmap("unchecked", wxART_OTHER));
    // SetValue is always called; a missing "value" leaves the button unchecked.
    button->SetValue(GetBool("value", false));
    SetupWindow(button);
    return button;
}
