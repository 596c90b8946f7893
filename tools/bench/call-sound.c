/* The call benchmark's sound: the test signal said into the microphone, and the comparison of
 * what was said with what the speaker played, frame by frame.
 *   call-sound signal         writes the test signal to stdout for ever, raw 16-bit mono at
 *                             8 kHz: speech-like syllables of 200 ms (a voiced sound of gliding
 *                             pitch with a breath of noise in it, each syllable of its own pitch)
 *                             between pauses of 150-250 ms. Nothing in it repeats, so that every
 *                             20 ms of it is found in one place only.
 *   call-sound compare [-v] FILE...
 *                             reads stereo recordings (16-bit, 8 kHz) whose left channel is what
 *                             the microphone heard and whose right channel is what the speaker
 *                             played, and prints a line for each and one for them all: for every
 *                             20 ms frame of speech said (the syllables without their quiet
 *                             edges), where it was heard (the best match of its waveform within
 *                             0-1000 ms later); the mouth-to-ear delay (median and range), the
 *                             slips (the delay of a frame heard whole differs by 5 ms or more
 *                             from the last one heard whole) and the glitched frames (heard
 *                             nowhere whole: a match below 0.9). The two channels are on one
 *                             clock (the monitor of one sink). With -v it also lists each slip
 *                             and each run of glitched frames.
 * Exit status 1 when a file cannot be read or holds no speech. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    RATE = 8000,
    FRAME = 160,                    /* 20 ms */
    MAX_DELAY = 1000 * RATE / 1000, /* the longest delay looked for */
    SLIP = 5 * RATE / 1000,         /* a jump of the delay that counts as a slip */
    SYLLABLE = 200 * RATE / 1000
};

static const double MATCH = 0.9; /* G.711 alone keeps a frame's match near 0.999 */

/* ------------------------------------------------------------------------------------------ */
/* The signal */

static uint32_t s_seed = 12345;

static double Random(void) /* uniform in [0, 1) */
{
    s_seed = s_seed * 1664525u + 1013904223u;
    return (double)(s_seed >> 8) / 16777216.0;
}

static int Signal(void)
{
    int16_t out[FRAME];
    size_t filled = 0;
    double phase = 0, breath = 0;
    for (;;)
    {
        const double pitch = 110 + 150 * Random();
        const double glide = 0.4 * (Random() - 0.5);
        const int pause = (150 + (int)(100 * Random())) * RATE / 1000;
        for (int i = 0; i < SYLLABLE + pause; ++i)
        {
            double value = 0;
            if (i < SYLLABLE)
            {
                const double t = (double)i / SYLLABLE;
                phase += 2 * M_PI * pitch * (1 + glide * t) / RATE;
                double voiced = 0;
                for (int k = 1; k <= 10; ++k)
                    voiced += sin(k * phase) / k;
                breath = 0.6 * breath + 0.4 * (2 * Random() - 1);
                value = 7000 * sin(M_PI * t) * (0.6 * voiced + 0.9 * breath);
            }
            out[filled] = (int16_t)lrint(value);
            if (++filled == FRAME)
            {
                if (fwrite(out, sizeof(out), 1, stdout) != 1)
                    return 0; /* the reader has gone */
                filled = 0;
            }
        }
    }
}

/* ------------------------------------------------------------------------------------------ */
/* The comparison */

struct Recording
{
    size_t length; /* samples per channel */
    float* said;
    float* heard;
    double* heard_energy; /* heard_energy[i]: the sum of squares of heard[0 .. i) */
};

static int Read(const char* path, struct Recording* r)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0;
    fseek(file, 0, SEEK_END);
    const long bytes = ftell(file);
    fseek(file, 0, SEEK_SET);
    r->length = bytes > 0 ? (size_t)bytes / 4 : 0;
    int16_t* raw = malloc(r->length * 4 + 4);
    r->said = malloc(r->length * sizeof(float) + 4);
    r->heard = malloc(r->length * sizeof(float) + 4);
    r->heard_energy = malloc((r->length + 1) * sizeof(double));
    const size_t got = fread(raw, 4, r->length, file);
    fclose(file);
    r->length = got;
    r->heard_energy[0] = 0;
    for (size_t i = 0; i < r->length; ++i)
    {
        r->said[i] = raw[2 * i];
        r->heard[i] = raw[2 * i + 1];
        r->heard_energy[i + 1] = r->heard_energy[i] + (double)r->heard[i] * r->heard[i];
    }
    free(raw);
    return 1;
}

static double FrameEnergy(const float* x)
{
    double sum = 0;
    for (int i = 0; i < FRAME; ++i)
        sum += (double)x[i] * x[i];
    return sum;
}

/* Where the said frame at `at` is heard best: its delay, and the match (normalized correlation). */
static void Find(const struct Recording* r, size_t at, int* delay, double* match)
{
    const double said_energy = FrameEnergy(r->said + at);
    *delay = 0;
    *match = 0;
    for (int d = 0; d <= MAX_DELAY; ++d)
    {
        const size_t from = at + (size_t)d;
        const float* heard = r->heard + from;
        float dot = 0;
        for (int i = 0; i < FRAME; ++i)
            dot += r->said[at + (size_t)i] * heard[i];
        const double energy = r->heard_energy[from + FRAME] - r->heard_energy[from];
        if (dot <= 0 || energy <= said_energy * 1e-4)
            continue;
        const double m = dot / sqrt(said_energy * energy);
        if (m > *match)
        {
            *match = m;
            *delay = d;
        }
    }
}

/* What the frames of one or more recordings came to. */
struct Tally
{
    int* delays; /* of the frames heard whole */
    size_t whole, speech, glitched, slips, runs, longest;
    double seconds;
};

static void SortInts(int* v, size_t n)
{
    for (size_t i = 1; i < n; ++i) /* insertion sort: a few thousand values, mostly in order */
        for (size_t j = i; j > 0 && v[j - 1] > v[j]; --j)
        {
            const int t = v[j];
            v[j] = v[j - 1];
            v[j - 1] = t;
        }
}

static void Print(const char* name, struct Tally* t)
{
    if (!t->whole)
    {
        printf("%s: nothing heard of %zu speech frames in %.1f s\n", name, t->speech, t->seconds);
        return;
    }
    int* sorted = malloc(t->whole * sizeof(int));
    memcpy(sorted, t->delays, t->whole * sizeof(int));
    SortInts(sorted, t->whole);
    const double median = sorted[t->whole / 2] * 1000.0 / RATE;
    const double low = sorted[0] * 1000.0 / RATE, high = sorted[t->whole - 1] * 1000.0 / RATE;
    printf("%s: mouth-to-ear %.1f ms (%.1f-%.1f)", name, median, low, high);
    printf(", %zu slips (%.1f a minute), %zu of %zu speech frames glitched (%.2f %%, %zu runs, "
           "longest %zu) in %.1f s\n",
           t->slips, t->slips * 60 / t->seconds, t->glitched, t->speech,
           100.0 * t->glitched / t->speech, t->runs, t->longest, t->seconds);
    free(sorted);
}

/* Adds the frames of one recording to `t` (whose delays have room for them). */
static int Compare(const struct Recording* r, const char* path, int verbose, struct Tally* t)
{
    if (r->length < 2 * MAX_DELAY + FRAME)
    {
        fprintf(stderr, "%s: too short\n", path);
        return 0;
    }
    const size_t frames = (r->length - MAX_DELAY - FRAME) / FRAME;
    /* Speech frames: above 0.3 of the loudest frames' level (the syllables without their
       quiet edges, which voice detection may leave out). */
    double* level = malloc(frames * sizeof(double));
    int* sorted = malloc(frames * sizeof(int));
    for (size_t f = 0; f < frames; ++f)
    {
        level[f] = sqrt(FrameEnergy(r->said + f * FRAME) / FRAME);
        sorted[f] = (int)level[f];
    }
    SortInts(sorted, frames);
    const double threshold = 0.3 * sorted[frames * 95 / 100];
    free(sorted);

    size_t run = 0;
    int last = 0, any = 0;
    t->seconds += (double)r->length / RATE;
    for (size_t f = 0; f < frames; ++f)
    {
        if (level[f] < threshold || threshold <= 0)
            continue;
        ++t->speech;
        const double at = (double)f * FRAME / RATE;
        int delay;
        double match;
        Find(r, f * FRAME, &delay, &match);
        if (match < MATCH)
        {
            ++t->glitched;
            if (run++ == 0)
                ++t->runs;
            if (run > t->longest)
                t->longest = run;
            if (verbose && run == 1)
                printf("  %8.2f s: glitched (match %.2f)\n", at, match);
            continue;
        }
        if (verbose && run > 1)
            printf("  %8.2f s: ... %zu glitched frames\n", at, run);
        run = 0;
        if (any && abs(delay - last) >= SLIP)
        {
            ++t->slips;
            if (verbose)
                printf("  %8.2f s: slip %.1f -> %.1f ms\n", at, last * 1000.0 / RATE,
                       delay * 1000.0 / RATE);
        }
        last = delay;
        any = 1;
        t->delays[t->whole++] = delay;
    }
    free(level);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc == 2 && !strcmp(argv[1], "signal"))
        return Signal();
    if (argc < 3 || strcmp(argv[1], "compare"))
    {
        fprintf(stderr, "usage: call-sound signal | call-sound compare [-v] FILE...\n");
        return 2;
    }
    const int verbose = !strcmp(argv[2], "-v");
    const int first = verbose ? 3 : 2;
    struct Tally all = {0};
    size_t room = 0;
    for (int i = first; i < argc; ++i)
    {
        struct Recording r;
        if (!Read(argv[i], &r))
        {
            fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        room += r.length / FRAME;
        all.delays = realloc(all.delays, room * sizeof(int));
        struct Tally one = {0};
        one.delays = all.delays + all.whole;
        if (!Compare(&r, argv[i], verbose, &one))
            return 1;
        if (!one.speech)
        {
            fprintf(stderr, "%s: no speech said\n", argv[i]);
            return 1;
        }
        Print(argv[i], &one);
        all.whole += one.whole;
        all.speech += one.speech;
        all.glitched += one.glitched;
        all.slips += one.slips;
        all.runs += one.runs;
        all.longest = one.longest > all.longest ? one.longest : all.longest;
        all.seconds += one.seconds;
        free(r.said);
        free(r.heard);
        free(r.heard_energy);
    }
    if (argc - first > 1)
        Print("all", &all);
    free(all.delays);
    return 0;
}
