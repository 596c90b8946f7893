// Layout handler of "wxPanel" elements: the toolkit's panel with a background picture.
#pragma once

#include "controls/xml_handler_base.h"

#include <wx/xrc/xh_panel.h>

// Builds the toolkit's panel as the toolkit does, as an spBackgroundPanel, then reads the
// optional "bgimg" element: its "bitmap", scaled to its "size" when given, and its "flag"
// (alignment names joined by "|", default centred). The alignment names share the handler's
// style names with the panel's own.
class spPanelXmlHandler : public spXmlHandler<wxPanelXmlHandler>
{
public:
    spPanelXmlHandler();
    wxObject* DoCreateResource() override;

private:
    void ReadBackground(wxPanel* panel);

    wxDECLARE_DYNAMIC_CLASS(spPanelXmlHandler);
};
