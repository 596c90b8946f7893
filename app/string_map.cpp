// Loader of the XML key/value files (global settings, string table).
#include "app/string_map.h"

#include "app/xml_limits.h"

#include <wx/mstream.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

bool LoadStringTable(const wxString& file_name, spStringMap& map, bool translate)
{
    // The file is read once: the limits are checked on the bytes that are then parsed.
    std::string text;
    if (file_name.empty() || !spReadXmlWithinLimits(std::string(file_name.fn_str()), &text))
        return false;

    wxXmlDocument doc;
    {
        // A broken document is a failed load, not a message box.
        wxLogNull no_log;
        wxMemoryInputStream bytes(text.data(), text.size());
        if (!doc.Load(bytes) || !doc.GetRoot())
            return false;
    }

    // Wide literals: a narrow one is converted through the locale on every compare.
    for (wxXmlNode* child = doc.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxS("object"))
            continue;
        wxString cls, name;
        if (!child->GetAttribute(wxS("class"), &cls) || cls != wxS("wxString"))
            continue;
        if (!child->GetAttribute(wxS("name"), &name) || name.empty())
            continue;
        for (wxXmlNode* value = child->GetChildren(); value; value = value->GetNext())
        {
            if (value->GetType() == wxXML_TEXT_NODE || value->GetType() == wxXML_CDATA_SECTION_NODE)
            {
                const wxString& text = value->GetContent();
                map[name] = translate ? wxString(wxGetTranslation(text)) : text;
                break;
            }
        }
    }
    return true;
}
