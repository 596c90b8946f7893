// Main window (placeholder: shows the layout's frame).
#include "mainframe/main_frame.h"

#include <wx/xrc/xmlres.h>

spMainFrame::spMainFrame()
{
    m_built = wxXmlResource::Get()->LoadFrame(this, nullptr, "ID_MAIN_FRAME");
}

void spMainFrame::StartUp()
{
    Show(true);
}
