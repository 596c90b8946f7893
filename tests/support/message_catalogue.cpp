// Language catalogue files made by the tests.
#include "tests/support/message_catalogue.h"

#include <cstdint>

namespace
{
// Writes value as four bytes at at, most significant first when big; at + 4 must lie inside bytes.
void Put32(std::string& bytes, size_t at, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (big ? 24 - 8 * i : 8 * i));
}
} // namespace

std::string spMessageCatalogue(const spCataloguePairs& pairs, bool big)
{
    const uint32_t count = static_cast<uint32_t>(pairs.size());
    // A 28-byte header, then 8-byte (length, offset) entries for the originals and for the
    // translations, then one 4-byte hash slot: with 2 pairs, originals sit at 28, translations at
    // 44, the hash at 60, and strings start at 64.
    const uint32_t originals = 28, translations = originals + 8 * count;
    const uint32_t hash = translations + 8 * count;
    std::string bytes(hash + 4, '\0');
    Put32(bytes, 0, 0x950412de, big);
    Put32(bytes, 8, count, big);
    Put32(bytes, 12, originals, big);
    Put32(bytes, 16, translations, big);
    Put32(bytes, 20, 1, big);
    Put32(bytes, 24, hash, big);
    for (int side = 0; side < 2; ++side)
        for (uint32_t i = 0; i < count; ++i)
        {
            const std::string& text = side == 0 ? pairs[i].first : pairs[i].second;
            const uint32_t entry = (side == 0 ? originals : translations) + 8 * i;
            Put32(bytes, entry, static_cast<uint32_t>(text.size()), big);
            // The offset is the string's size at that moment, so it points where the text is
            // appended next; the trailing NUL is not counted in the length.
            Put32(bytes, entry + 4, static_cast<uint32_t>(bytes.size()), big);
            bytes += text;
            bytes += '\0';
        }
    return bytes;
}

std::pair<std::string, std::string> spNestedPluralRuleHeader(int depth)
{
    return {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=" +
                    std::string(depth, '(') + "n" + std::string(depth, ')') + ";\n"};
}
