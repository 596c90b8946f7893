// Parameters as the program sent them.
#include "voiceengine/engine_parameters.h"

#include "engine/engine_contract.h"

#include <cstdint>
#include <cstring>

bool spEngineParameters::Set(int id, const void* value, int length)
{
    // A null value with length 0 is kept as an empty value. A negative length, or bytes without a
    // pointer, is refused and nothing changes.
    if (length < 0 || (length > 0 && !value))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Setting an id again replaces its bytes. Each accepted call raises the change count, even
    // when the bytes are the same.
    m_values[id].assign(static_cast<const char*>(value), static_cast<size_t>(length));
    ++m_changes;
    return true;
}

int spEngineParameters::GetInt(int id, int fallback) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_values.find(id);
    if (it == m_values.end())
        return fallback;
    // Only 4 bytes read as a 32-bit integer in host byte order, and 1 byte as 0 to 255; a 2-byte
    // value gives the fallback.
    if (it->second.size() == 4)
    {
        int32_t value;
        std::memcpy(&value, it->second.data(), 4);
        return value;
    }
    if (it->second.size() == 1)
        return static_cast<unsigned char>(it->second[0]);
    return fallback;
}

std::string spEngineParameters::GetText(int id, const std::string& fallback) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_values.find(id);
    return it == m_values.end() ? fallback : it->second;
}

std::string spEngineParameters::ReadBack(int id) const
{
    const std::string value = GetText(id, "");
    const bool text = id == ENGINE_PARAM_CODECS || id == ENGINE_PARAM_USER_AGENT ||
                      id == ENGINE_PARAM_LANGUAGE || id == ENGINE_PARAM_LOG_FILE ||
                      id == ENGINE_PARAM_CAPTURE_FILE;
    // Text ids come back as stored. A non-text id stored as 4 bytes holding 5 comes back as "5"; a
    // 3-byte value comes back as its raw bytes.
    if (text || (value.size() != 4 && value.size() != 1))
        return value;
    return std::to_string(GetInt(id, 0));
}
