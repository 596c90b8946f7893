// The SIP extension a request requires ("/Network/RequiredExtension"), in the engine's form.
#pragma once

#include "app/settings_table.h"

#include <string>

// One name and a closing null, or no list at all when the setting is empty.
class spRequiredExtension
{
public:
    spRequiredExtension(const spRequiredExtension&) = delete;
    spRequiredExtension()
    {
        wxString name;
        spTheSettingsTable.ReadString(SETTING_REQUIRED_EXTENSION, &name, true);
        m_name = name.utf8_str().data();
        m_list[0] = m_name.c_str();
    }
    const char* Name() const { return m_name.c_str(); }
    const char* const* List() const { return m_name.empty() ? nullptr : m_list; }

private:
    std::string m_name;
    const char* m_list[2] = {nullptr, nullptr};
};
