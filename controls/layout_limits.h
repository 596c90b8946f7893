// What the layout handlers accept of sizes and counts that would otherwise break a control.
#pragma once

#include <wx/gdicmn.h>

// A size to scale a picture to: both sides positive and no larger than a screen could show.
bool spIsUsablePictureSize(const wxSize& size);

// A slider's range: both ends within int. The ends are put in order (a reversed range would
// leave the toolkit's slider without one).
bool spIsUsableSliderEnd(long value);

// A tick frequency for a slider from min to max: positive and giving at most a thousand ticks
// (the toolkit adds one mark per tick, and loops for ever on a frequency of 0).
bool spIsUsableTickFrequency(long frequency, long min, long max);

// A number of pixels inside a control that a layout gives (a bitmap slider's track position,
// click zone and offsets; a level control's steps and gaps): within 8192 either way, the
// largest side of a picture, so that the sums and products the control draws with stay within
// int.
bool spIsUsableControlPixels(long value);
// The value pulled into that range.
int spClampControlPixels(long value);
