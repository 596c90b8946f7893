// Every user-visible text, by its ID_STR_ key, from the edition's string file.
#pragma once

#include "app/singleton.h"
#include "app/string_map.h"

class spStringTable : public spSingleton<spStringTable>
{
public:
    bool Load(const wxString& file_name) { return LoadStringTable(file_name, m_map); }
    // The stored text, or a shared empty text for a missing key; never adds keys.
    const wxString& GetString(const wxString& key) const;

private:
    friend class spSingleton<spStringTable>;
    spStringTable() = default;
    spStringMap m_map;
};

// Shorthand for the common lookup.
inline const wxString& spGetString(const wxString& key)
{
    return spStringTable::GetInstance()->GetString(key);
}
