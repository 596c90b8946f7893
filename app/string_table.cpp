// Texts looked up by key.
#include "app/string_table.h"

const wxString& spStringTable::GetString(const wxString& key) const
{
    static const wxString empty;
    spStringMap::const_iterator it = m_map.find(key);
    return it == m_map.end() ? empty : it->second;
}
