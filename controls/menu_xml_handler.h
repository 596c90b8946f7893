// Layout handler of "wxMenu" elements and their items: check items read state pictures.
#pragma once

#include "controls/xml_handler_base.h"

#include <wx/xrc/xh_menu.h>

class wxMenuItem;

// Builds menus, separators, breaks and items as the toolkit does, with two differences. Check
// items read a picture for each state from "checked" and "unchecked" (the "checked" element
// also gives the starting state: "1" checks the item, a file name leaves it unchecked) and
// never read "bitmap"; GTK draws its own check marks, so the state pictures are loaded, and a
// missing one reported, but not put on the item. An item without a label that is no stock
// item gets a blank one instead of an assert.
class spMenuXmlHandler : public spXmlHandler<wxMenuXmlHandler>
{
public:
    wxObject* DoCreateResource() override;

private:
    void CreateItem(wxMenu* menu);
    wxItemKind GetItemKind();
    wxString GetItemLabel(int id);
    void CheckStatePicture(const wxString& param);

    wxDECLARE_DYNAMIC_CLASS(spMenuXmlHandler);
};
