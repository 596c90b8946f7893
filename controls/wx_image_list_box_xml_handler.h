// Layout handler of "spImageListBox" elements and of the "item" elements inside them.
#pragma once

#include "controls/xml_handler_base.h"

class spImageListBox;

// Reads "style" (wxHORIZONTAL, wxVERTICAL and the common window styles, default 0), the "item"
// elements of the first "content" element (each "bitmap" and untranslated "label"; an item
// without either is left out), then "text_gap", "cell_gap" (clamped as a control's pixels are)
// and "selection" (which sends the selection event while the layout loads).
class wxImageListBoxXmlHandler : public spXmlHandler<wxXmlResourceHandler>
{
public:
    wxImageListBoxXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxObject* CreateListBox();
    void AppendItem();

    // Set only while the items of one list are read.
    bool m_inside_list = false;
    spImageListBox* m_list = nullptr;

    wxDECLARE_DYNAMIC_CLASS(wxImageListBoxXmlHandler);
};
