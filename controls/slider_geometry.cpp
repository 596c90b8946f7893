// The bitmap slider's geometry: thumb position by value and value by press.
#include "controls/slider_geometry.h"

#include <algorithm>

long long spRoundDiv(long long num, long long den)
{
    // Doubling both sides rounds halves up: 7 / 2 gives 16 / 4 = 4, and 5 / 3 gives 13 / 6 = 2.
    return (2 * num + den) / (2 * den);
}

int spUsableLength(const spSliderTrack& track)
{
    // For example, length 100 with both offsets 5 gives 89, so the centre runs from pixel 5 to
    // pixel 94.
    return track.length - track.offset_high - track.offset_low - 1;
}

int spThumbCentre(const spSliderTrack& track, int value)
{
    const int usable = spUsableLength(track);
    int step = 0;
    if (usable > 0 && track.range > 0)
    {
        const int clamped = std::clamp(value, 0, track.range);
        step = static_cast<int>(spRoundDiv(static_cast<long long>(usable) * clamped, track.range));
    }
    // An inverse slider measures from the far end, so the largest value lands on offset_high: 100
    // - 1 - 5 - 89 = 5.
    return track.inverse ? track.length - 1 - track.offset_low - step : track.offset_low + step;
}

int spValueAtPress(const spSliderTrack& track, int along)
{
    const int usable = spUsableLength(track);
    if (usable <= 0 || track.range <= 0)
        return -1;
    // The usable part runs from the value-0 end's offset to the other end's.
    int distance;
    if (track.inverse)
    {
        // For an inverse slider the value-0 end is the high edge, so the offsets swap ends before
        // the distance is measured from that edge.
        const int pressed =
            std::clamp(along, track.offset_high, track.length - track.offset_low - 1);
        distance = track.length - track.offset_low - pressed - 1;
    }
    else
    {
        const int pressed =
            std::clamp(along, track.offset_low, track.length - track.offset_high - 1);
        distance = pressed - track.offset_low;
    }
    // For example, a press at 50 with offset_low 5, usable 89 and range 10 is 45 pixels along, and
    // 450 / 89 rounds to 5.
    return static_cast<int>(spRoundDiv(static_cast<long long>(distance) * track.range, usable));
}

int spTrackCentreLine(const spSliderTrack& track, int track_pos)
{
    return track_pos == -1 ? track.across / 2 : track_pos;
}

int spThumbAcrossOrigin(const spSliderTrack& track, int track_pos, int thumb_across)
{
    // With -1 the thumb is centred: across 20 and a thumb 8 thick start at 6.
    return track_pos == -1 ? (track.across - thumb_across) / 2 : track_pos - thumb_across / 2;
}

bool spInClickZone(const spSliderTrack& track, int track_pos, int click_zone, int across)
{
    const int distance = across - spTrackCentreLine(track, track_pos);
    return distance >= -click_zone && distance <= click_zone;
}
