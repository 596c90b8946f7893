// Layout handler of the image list.
#include "controls/wx_image_list_box_xml_handler.h"

#include "controls/image_list_box.h"

#include <wx/artprov.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxImageListBoxXmlHandler, wxXmlResourceHandler);

wxImageListBoxXmlHandler::wxImageListBoxXmlHandler()
{
    XRC_ADD_STYLE(wxHORIZONTAL);
    XRC_ADD_STYLE(wxVERTICAL);
    AddWindowStyles();
}

// "item" is claimed only while a list is being filled, so items elsewhere are left to other
// handlers.
bool wxImageListBoxXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "spImageListBox") || (m_inside_list && node->GetName() == "item");
}

// An item is appended to the current list rather than made as an object of its own, so nothing is
// returned for it.
wxObject* wxImageListBoxXmlHandler::DoCreateResource()
{
    if (m_class == "spImageListBox")
        return CreateListBox();
    AppendItem();
    return nullptr;
}

wxObject* wxImageListBoxXmlHandler::CreateListBox()
{
    // A list among the items of another list would have no window to live in.
    if (!HasParentWindow())
        return nullptr;
    spImageListBox* list = MakeInstance<spImageListBox>();
    list->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle("style", 0),
                 wxDefaultValidator, GetName());

    // The flag and the pointer are set only around the reading of the children, so items reach
    // this list. Clearing them afterwards stops later items from being claimed. Children are
    // created with no parent window, so a list nested inside the content fails the parent check
    // above.
    m_inside_list = true;
    m_list = list;
    CreateChildrenPrivately(nullptr, GetParamNode("content"));
    m_inside_list = false;
    m_list = nullptr;

    // The gaps are applied after the items have been appended.
    if (HasParam("text_gap"))
        list->SetTextGap(GetControlPixels("text_gap"));
    if (HasParam("cell_gap"))
        list->SetCellGap(GetControlPixels("cell_gap"));
    // -1 means no selection was written. For example, "selection" 2 selects the third item.
    long selection = GetLong("selection", -1);
    if (selection != -1)
        list->SetSelection(static_cast<int>(selection));
    SetupWindow(list);
    return list;
}

void wxImageListBoxXmlHandler::AppendItem()
{
    // An item is appended only when its picture loaded and its label is non-empty, and only while
    // a list is open. Any other item is reported and left out.
    wxBitmap bitmap = GetBitmap("bitmap", wxART_OTHER);
    // Translated, but shown as written: a list item has no access key.
    wxString label = GetNodeText(GetParamNode("label"), wxXRC_TEXT_NO_ESCAPE);
    if (m_list && bitmap.IsOk() && !label.empty())
        m_list->Append(bitmap, label);
    else
        ReportError("an item needs a picture and a label; left out");
}
