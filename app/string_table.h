// Every user-visible text, by its ID_STR_ key, from the edition's string file.
#pragma once

#include "app/string_map.h"

class spStringTable
{
public:
    static spStringTable* GetInstance();
    static void DestroyInstance();

    bool Load(const wxString& file_name) { return LoadStringTable(file_name, m_map); }
    // The stored text, or a shared empty text for a missing key; never adds keys.
    const wxString& GetString(const wxString& key) const;

private:
    spStringTable() = default;
    spStringMap m_map;
    static spStringTable* ms_instance;
};

// Shorthand for the common lookup.
inline const wxString& spGetString(const wxString& key)
{
    return spStringTable::GetInstance()->GetString(key);
}
