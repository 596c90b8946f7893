// Where the bitmap slider's thumb stands for a value, and which value a press picks.
#pragma once

// One slider's track. Along is the direction the thumb moves (x of a horizontal slider, y of a
// vertical one), across the other. Value 0 lies at the low end (left or top) of the track, or
// at the high end (right or bottom) when the slider is inverse. The thumb's centre never enters
// offset_low pixels at the value-0 end nor offset_high pixels at the other.
struct spSliderTrack
{
    int length = 0; // client size along the track
    int across = 0; // client size across the track
    int offset_low = 0;
    int offset_high = 0;
    int range = 0; // the largest value
    bool inverse = false;
};

// The pixels the thumb's centre runs over, less one: from the first usable pixel to the last.
// Zero or less when the offsets leave no room.
int spUsableLength(const spSliderTrack& track);

// The thumb centre's along coordinate for value. A track without usable length or range keeps
// the thumb at its value-0 end.
int spThumbCentre(const spSliderTrack& track, int value);

// The value a press at the along coordinate picks (the press clamped to the usable part of the
// track); -1 when the track has no usable length or no range, where no press picks a value.
int spValueAtPress(const spSliderTrack& track, int along);

// The across coordinate of the track's centre line: track_pos, or the middle when it is -1.
int spTrackCentreLine(const spSliderTrack& track, int track_pos);

// The across coordinate of a thumb `thumb_across` pixels thick: centred on the centre line.
int spThumbAcrossOrigin(const spSliderTrack& track, int track_pos, int thumb_across);

// Whether a press at the across coordinate lies within click_zone pixels of the centre line.
bool spInClickZone(const spSliderTrack& track, int track_pos, int click_zone, int across);

// Nearest integer of num / den for num >= 0 and den > 0, halves up.
long long spRoundDiv(long long num, long long den);
