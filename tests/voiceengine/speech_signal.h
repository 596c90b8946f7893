// A signal that sounds enough like speech for the engine's tests and benchmark: voiced
// syllables (a gliding fundamental with its harmonics) of 200 ms between pauses of 150 ms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// `count` samples at 8 kHz peaking near `level`; `seed` shifts the pitch (two talkers).
std::vector<int16_t> spSpeechLike(size_t count, double level, int seed = 0);
