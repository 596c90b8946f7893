// Language catalogue files (gettext .mo) made by the tests, sound or crafted.
#pragma once

#include <string>
#include <utility>
#include <vector>

using spCataloguePairs = std::vector<std::pair<std::string, std::string>>;

// A catalogue as gettext lays it out: header, the two tables, a hash table of one slot, then
// the strings with their NULs, in the byte order asked for. The first pair is the catalogue's
// own header entry (an empty original).
std::string spMessageCatalogue(const spCataloguePairs& pairs, bool big_endian);

// A header entry whose plural-forms rule nests a bare n in `depth` parentheses.
std::pair<std::string, std::string> spNestedPluralRuleHeader(int depth);
