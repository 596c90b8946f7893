// Limits of the XML files the program installs and reads at start (global settings, strings,
// layout): checked in one pass before the toolkit builds its tree, so that a damaged or
// hostile file fails its load instead of exhausting the stack (deep nesting, freed
// recursively) or running for minutes (the toolkit joins a long text piece by piece).
#pragma once

#include <string>

// The bounds every such file keeps.
struct spXmlLimits
{
    long long file_bytes = 4 << 20;
    int depth = 128;              // of nested elements
    size_t text_bytes = 64 << 10; // of one text or CDATA run, entities expanded
    // What joining a text's pieces copies, summed over the file (each piece copies the run so
    // far), and all the text of the file, entities expanded.
    size_t text_copy_bytes = 64 << 20;
    size_t all_text_bytes = 8 << 20;
};

// True when the file can be read and is well-formed XML within `limits`; otherwise false,
// with what was wrong in `fault` when given. The check is the one read of the file that its
// loader then parses: on true, `text` (when given) holds the file's bytes.
bool spReadXmlWithinLimits(const std::string& path, std::string* text, std::string* fault = nullptr,
                           const spXmlLimits& limits = spXmlLimits());
