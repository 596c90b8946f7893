// Layout handler of fonts.
#include "controls/wx_font_xml_handler.h"

#include "controls/layout_font.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxFontXmlHandler, wxXmlResourceHandler);

bool wxFontXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "wxFont");
}

// spReadLayoutFont collects its problems instead of failing. Each problem is reported, yet a font
// is returned in every case.
wxObject* wxFontXmlHandler::DoCreateResource()
{
    wxArrayString problems;
    auto font = new wxFont(spReadLayoutFont(m_node, problems));
    for (const wxString& problem : problems)
        ReportError(problem);
    return font;
}
