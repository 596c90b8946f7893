// Layout handler of menus with check-item pictures.
#include "controls/menu_xml_handler.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

wxIMPLEMENT_DYNAMIC_CLASS(spMenuXmlHandler, wxMenuXmlHandler);

wxObject* spMenuXmlHandler::DoCreateResource()
{
    // Only items directly inside a menu are built here; every other element goes to the toolkit's
    // handler.
    wxMenu* menu = dynamic_cast<wxMenu*>(m_parent);
    if (m_class == "wxMenuItem" && menu)
    {
        CreateItem(menu);
        // The item is already appended to the menu, so no object is returned for it.
        return nullptr;
    }
    return wxMenuXmlHandler::DoCreateResource();
}

void spMenuXmlHandler::CreateItem(wxMenu* menu)
{
    const int id = GetID();
    const wxItemKind kind = GetItemKind();
    auto item = new wxMenuItem(menu, id, GetItemLabel(id), GetText("help"), kind);
    // On a check item, "bitmap" is reported and ignored. The state pictures are loaded only so
    // that a missing one is reported.
    if (kind == wxITEM_CHECK)
    {
        if (HasParam("bitmap"))
            ReportParamError("bitmap", "a check item shows its state, not this picture");
        CheckStatePicture("checked");
        CheckStatePicture("unchecked");
    }
    else if (HasParam("bitmap"))
    {
        item->SetBitmap(GetBitmap("bitmap", wxART_MENU));
    }
    menu->Append(item);
    item->Enable(GetBool("enabled", true));
    if (kind == wxITEM_CHECK)
        item->Check(GetBool("checked"));
}

wxItemKind spMenuXmlHandler::GetItemKind()
{
    // An item marked both checkable and radio is reported and built as a check item.
    const bool radio = GetBool("radio");
    if (!GetBool("checkable"))
        return radio ? wxITEM_RADIO : wxITEM_NORMAL;
    if (radio)
        ReportParamError("checkable", "an item is either a check or a radio item; check taken");
    return wxITEM_CHECK;
}

wxString spMenuXmlHandler::GetItemLabel(int id)
{
    wxString label = GetText("label");
    // The toolkit fills an empty label from its stock items and asserts for any other item.
    if (label.empty() && !wxIsStockID(id))
    {
        ReportParamError("label", "an item needs a label; a blank one is taken");
        label = " ";
    }
    // The accelerator follows a tab, the toolkit's form for a shortcut in a label.
    const wxString accel = GetText("accel", false);
    if (!accel.empty())
        label << "\t" << accel;
    return label;
}

void spMenuXmlHandler::CheckStatePicture(const wxString& param)
{
    // "0" and "1" in "checked" are the starting state, not a picture.
    const wxString value = GetParamValue(param);
    // An empty value or a bare state reads no picture.
    if (value.empty() || value == "0" || value == "1")
        return;
    GetBitmap(param, wxART_MENU);
}
