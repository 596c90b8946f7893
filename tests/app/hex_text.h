// Hexadecimal texts of the cipher tests.
#pragma once

#include <string>
#include <vector>

// Reads two digits at a time; a lone last digit is skipped, and std::stoi throws
// std::invalid_argument on a pair that does not start with a hex digit.
inline std::vector<unsigned char> spFromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}
