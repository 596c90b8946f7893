// The string table singleton.
#include "app/string_table.h"

spStringTable* spStringTable::ms_instance = nullptr;

spStringTable* spStringTable::GetInstance()
{
    if (!ms_instance)
        ms_instance = new spStringTable;
    return ms_instance;
}

void spStringTable::DestroyInstance()
{
    delete ms_instance;
    ms_instance = nullptr;
}

const wxString& spStringTable::GetString(const wxString& key) const
{
    static const wxString empty;
    spStringMap::const_iterator it = m_map.find(key);
    return it == m_map.end() ? empty : it->second;
}
