// Files only their owner may read: the engine log and the SIP captures (mode 0600).
#pragma once

#include <string>

// The default limit of each engine log and capture file.
constexpr long long SP_ENGINE_FILE_LIMIT = 10LL << 20;

// Opens `path` for writing, created with mode 0600 (an existing file is set to 0600 too),
// emptied when `truncate`, else appended to. Refuses a symbolic link. -1 on failure.
int spOpenPrivateFile(const std::string& path, bool truncate);

// Writes every byte, retrying short writes; false on an error.
bool spWriteAll(int fd, const void* data, size_t size);
