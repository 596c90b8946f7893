// Layout handler of the panel with a background picture.
#include "controls/panel_xml_handler.h"

#include "controls/background_panel.h"

#include <wx/artprov.h>

wxIMPLEMENT_DYNAMIC_CLASS(spPanelXmlHandler, wxPanelXmlHandler);

spPanelXmlHandler::spPanelXmlHandler()
{
    AddStyle("wxNO_3D", 0);
    XRC_ADD_STYLE(wxALIGN_CENTER);
    XRC_ADD_STYLE(wxALIGN_CENTRE);
    XRC_ADD_STYLE(wxALIGN_LEFT);
    XRC_ADD_STYLE(wxALIGN_TOP);
    XRC_ADD_STYLE(wxALIGN_RIGHT);
    XRC_ADD_STYLE(wxALIGN_BOTTOM);
    XRC_ADD_STYLE(wxALIGN_CENTER_HORIZONTAL);
    XRC_ADD_STYLE(wxALIGN_CENTRE_HORIZONTAL);
    XRC_ADD_STYLE(wxALIGN_CENTER_VERTICAL);
    XRC_ADD_STYLE(wxALIGN_CENTRE_VERTICAL);
}

wxObject* spPanelXmlHandler::DoCreateResource()
{
    // A panel made beforehand (a "subclass" or the caller's) is any toolkit panel.
    wxPanel* panel = dynamic_cast<wxPanel*>(m_instance);
    if (!panel)
        panel = MakeInstance<spBackgroundPanel>();
    panel->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(),
                  GetStyle("style", wxTAB_TRAVERSAL), GetName());
    SetupWindow(panel);
    CreateChildren(panel);
    if (GetParamNode("bgimg"))
        ReadBackground(panel);
    return panel;
}

void spPanelXmlHandler::ReadBackground(wxPanel* panel)
{
    auto picture_panel = dynamic_cast<spBackgroundPanel*>(panel);
    if (!picture_panel)
    {
        ReportParamError("bgimg", "only the program's own panels draw a background picture");
        return;
    }
    // The picture's elements are read from "bgimg" as if they were the panel's own.
    wxXmlNode* panel_node = m_node;
    m_node = GetParamNode("bgimg");
    wxBitmap bitmap = GetBitmap("bitmap", wxART_OTHER, GetPictureSize());
    long align = GetStyle("flag", wxALIGN_CENTER);
    m_node = panel_node;
    picture_panel->SetBackgroundBitmap(bitmap, align);
}
