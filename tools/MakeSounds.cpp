// Synthesises the game's sound effects as small WAV files (22 050 Hz, 16-bit,
// mono), so the repository holds the recipe instead of binary files.
//
//   make_sounds <output folder>
//
// Output is deterministic; files whose bytes would not change are left alone,
// so rebuilding does not touch them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// A small deterministic generator, so every build writes the same bytes.
struct Noise {
    uint32_t state;
    // Unsigned arithmetic wraps by definition, so a seed gives the same sequence on every
    // platform.
    explicit Noise(uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
    double Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator like this repeat quickly, so they are dropped. The upper 24
        // bits, divided by 2^23, give 0 to just under 2, shifted down to -1 to just under 1.
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

// Rounds down: 0.13 s is 2866.5 samples and becomes 2866.
size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Only ever grows the buffer, with silence, so a short layer added later cannot cut off a longer
// one and the mixers can use += on every sample they reach.
void Ensure(Buffer& b, size_t n) {
    if (b.size() < n) b.resize(n, 0.0);
}

// Attack then exponential decay; `decay` is the time to fall to about 5 %.
double Envelope(double t, double attack, double decay) {
    // With an attack of 0 this branch is never taken, so there is no division by zero.
    if (t < attack) return t / attack;
    return std::exp(-3.0 * (t - attack) / decay);
}

enum class Wave { Sine, Square, Triangle, Saw };

double Osc(Wave w, double phase) {
    // Keeps only the fraction of the phase, counted in cycles, so callers can let it grow without
    // wrapping it themselves.
    const double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(2 * kPi * p);
        case Wave::Square: return p < 0.5 ? 0.6 : -0.6;  // softened so it sits with the sines
        case Wave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
        case Wave::Saw: return 2 * p - 1;
    }
    return 0;
}

// A note whose pitch glides from f0 to f1, placed at `start` seconds.
void Note(Buffer& b, double start, double length, double f0, double f1, Wave wave, double gain, double attack = 0.005,
          double decay = -1, double vibrato = 0) {
    // A negative decay means the sound fades to about 5 % (e^-3) just as it ends.
    if (decay < 0) decay = length;
    const size_t from = Samples(start), n = Samples(length);
    Ensure(b, from + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double k = static_cast<double>(i) / n;
        // Glides by equal ratios, which the ear hears as an even slide: from 180 to 60 Hz the
        // halfway point is about 104 Hz, not 120. Both frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, k);
        if (vibrato > 0) f *= 1 + vibrato * std::sin(2 * kPi * 6 * t);
        // The phase is summed step by step instead of computed as f * t, since a changing f would
        // otherwise make the wave run at the wrong pitch.
        phase += f / kRate;
        // a short fade at the very end keeps the cut from clicking
        const double tail = std::min(1.0, (n - i) / (0.004 * kRate));
        // Adds to what is there, so notes and bursts can overlap in one buffer in whatever order
        // they are called. The sum may go beyond 1; Normalise scales it back before the file is
        // written.
        b[from + i] += gain * Osc(wave, phase) * Envelope(t, attack, decay) * tail;
    }
}

// Noise through a one-pole low-pass; `brightness` 0..1 sets the cut-off.
void Burst(Buffer& b, double start, double length, double brightness, double gain, uint32_t seed, double decay = -1) {
    if (decay < 0) decay = length;
    // Each burst starts its own generator, so its noise depends on the seed alone and not on what
    // was made before it.
    Noise noise(seed);
    const size_t from = Samples(start), n = Samples(length);
    Ensure(b, from + n);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Moves y a fraction of the way to each new noise value: at 1 the noise passes unchanged,
        // while at 0.15 fast changes are mostly averaged out and a dull rumble is left.
        y += brightness * (noise.Next() - y);
        const double tail = std::min(1.0, (n - i) / (0.004 * kRate));
        b[from + i] += gain * y * Envelope(t, 0.002, decay) * tail;
    }
}

void Normalise(Buffer& b, double peak) {
    // Starts just above zero so that a silent buffer stays silent instead of dividing by zero.
    double most = 1e-9;
    for (double v : b) most = std::max(most, std::fabs(v));
    for (double& v : b) v *= peak / most;
}

// ---- the effects ----

Buffer Win() {
    Buffer b;
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        // Notes start 0.11 s apart but last 0.13 s, so each runs slightly into the next. The last
        // is held and ends at 0.78 s, together with the extra high sine below.
        const double len = i == 3 ? 0.45 : 0.13;
        Note(b, i * 0.11, len, notes[i], notes[i], Wave::Square, 0.5, 0.005, len * 0.9);
        Note(b, i * 0.11, len, notes[i] * 2, notes[i] * 2, Wave::Sine, 0.25, 0.005, len * 0.6);
    }
    Note(b, 0.33, 0.45, 1318.5, 1318.5, Wave::Sine, 0.2, 0.01, 0.4);
    return b;
}

Buffer Lose() {
    Buffer b;
    Note(b, 0.00, 0.22, 392.0, 392.0, Wave::Triangle, 0.6, 0.01, 0.3);
    Note(b, 0.22, 0.22, 349.2, 349.2, Wave::Triangle, 0.6, 0.01, 0.3);
    Note(b, 0.44, 0.22, 329.6, 329.6, Wave::Triangle, 0.6, 0.01, 0.3);
    // The last note slides down with a 2 % vibrato, while the three before it hold their pitch.
    Note(b, 0.66, 0.55, 311.1, 233.1, Wave::Saw, 0.35, 0.01, 0.6, 0.02);
    return b;
}

Buffer Coin() {
    Buffer b;
    Note(b, 0.00, 0.08, 987.8, 987.8, Wave::Square, 0.4, 0.002, 0.1);
    // Starts 0.01 s before the first note ends, so no gap is heard between them.
    Note(b, 0.07, 0.30, 1318.5, 1318.5, Wave::Square, 0.4, 0.002, 0.22);
    Note(b, 0.07, 0.30, 2637.0, 2637.0, Wave::Sine, 0.15, 0.002, 0.15);
    return b;
}

Buffer UpgradeHit() {
    Buffer b;
    Burst(b, 0, 0.05, 0.5, 0.6, 8);
    Note(b, 0, 0.10, 180, 60, Wave::Sine, 0.8, 0.002, 0.1);
    Note(b, 0.02, 0.22, 880, 880, Wave::Sine, 0.35, 0.002, 0.15);
    Note(b, 0.02, 0.22, 1760, 1760, Wave::Sine, 0.12, 0.002, 0.1);
    return b;
}

Buffer Reward() {
    Buffer b;
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i) Note(b, i * 0.07, 0.15, notes[i], notes[i], Wave::Sine, 0.5, 0.003, 0.15);
    // The upper three notes of the run return together as a chord at 0.28 s, one step after the
    // last note of the run began.
    for (int i = 0; i < 3; ++i) Note(b, 0.28, 0.5, notes[i + 1], notes[i + 1], Wave::Triangle, 0.3, 0.01, 0.45, 0.01);
    Burst(b, 0.28, 0.4, 0.9, 0.05, 21, 0.3);
    return b;
}

Buffer Punch(int variant) {
    Buffer b;
    // Variant 1 falls from 128 to about 51 Hz. The brightness of the burst repeats every four
    // variants, but pitch and seed still tell 1 and 5 apart.
    const double pitch = 110 + 18 * variant;
    Note(b, 0, 0.14, pitch, pitch * 0.4, Wave::Sine, 0.9, 0.002, 0.12);
    Burst(b, 0, 0.09, 0.25 + 0.05 * (variant % 4), 0.7, 100 + variant, 0.06);
    return b;
}

Buffer Hurt(int variant) {
    Buffer b;
    const double from = 620 + 70 * variant;
    Note(b, 0, 0.26, from, from * 0.35, Wave::Square, 0.6, 0.005, 0.3, 0.03);
    return b;
}

Buffer Impact(int variant) {
    Buffer b;
    Note(b, 0, 0.25, 90 + 15 * variant, 40, Wave::Sine, 0.9, 0.002, 0.2);
    Burst(b, 0, 0.3, 0.15 + 0.04 * variant, 0.6, 200 + variant, 0.15);
    return b;
}

Buffer Shot(int variant) {
    Buffer b;
    // Variant 0 is the brighter shot (0.8, falling from 140 Hz) and variant 1 the duller (0.6,
    // from 110 Hz). Much higher variants would push brightness to zero or below.
    Burst(b, 0, 0.28, 0.8 - 0.2 * variant, 0.9, 300 + variant, 0.12);
    Note(b, 0, 0.2, 140 - 30 * variant, 45, Wave::Sine, 0.7, 0.001, 0.15);
    return b;
}

// Running water: low-passed noise that loops without a seam. The filter runs
// round the buffer twice so its end flows into its start, and the swell
// completes whole cycles over the loop.
Buffer Water() {
    const size_t n = Samples(2.0);
    Noise noise(77);
    // The noise is stored rather than drawn inside the loop because both filter passes must read
    // the same values; fresh noise in the second pass would bring the seam back.
    Buffer raw(n);
    for (double& v : raw) v = noise.Next();
    Buffer b(n, 0.0);
    double y = 0, z = 0;
    // The first pass only brings y and z to the state they have at the buffer's end; the second
    // overwrites its output.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            y += 0.18 * (raw[i] - y);
            z += 0.5 * (y - z);
            b[i] = z;
        }
    for (size_t i = 0; i < n; ++i) {
        const double k = static_cast<double>(i) / n;
        // The factor stays between 0.5 and 1.1, so the swell never silences or inverts the water.
        b[i] *= 0.8 + 0.2 * std::sin(2 * kPi * 3 * k) + 0.1 * std::sin(2 * kPi * 7 * k);
    }
    return b;
}

std::vector<uint8_t> Wav(const Buffer& samples) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        // WAV numbers are stored lowest byte first; writing them by shifts gives that order
        // whatever the machine's own is.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + bytes);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. The 2 s water
    // loop has 88200 data bytes, so this is 88236.
    u32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must change
    // together if the format does.
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(bytes);
    for (double v : samples) {
        // Clamped because a value beyond 1 would not fit 16 bits and would wrap to the opposite
        // sign, heard as a loud click.
        const double c = std::max(-1.0, std::min(1.0, v));
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
    return out;
}

bool WriteIfChanged(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    // Write beside it and rename, so a reader never sees half a file.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    struct Effect {
        std::string name;
        std::function<Buffer()> make;
    };
    std::vector<Effect> effects = {
        {"win", Win},          {"lose", Lose},          {"collect-04", Coin},
        {"hit-08", UpgradeHit}, {"reward", Reward},     {"water", Water},
        {"impact-6", [] { return Impact(0); }},         {"impact-7", [] { return Impact(1); }},
        {"pistol-shot-1", [] { return Shot(0); }},      {"pistol-shot-2", [] { return Shot(1); }},
    };
    // The variant number is also the number in the file name. It is captured by value because the
    // function runs later, after the loop variable is gone.
    for (int i : {1, 2, 3, 4, 5, 8, 9}) effects.push_back({"punch-" + std::to_string(i), [i] { return Punch(i); }});
    for (int i = 1; i <= 5; ++i) effects.push_back({"hurt-" + std::to_string(i), [i] { return Hurt(i); }});

    int failed = 0;
    for (const Effect& e : effects) {
        Buffer b = e.make();
        // Water is levelled lower than the other effects. Levelling comes before Wav, which would
        // clip whatever is still beyond 1.
        Normalise(b, e.name == "water" ? 0.5 : 0.85);
        if (!WriteIfChanged(dir / (e.name + ".wav"), Wav(b))) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", (dir / (e.name + ".wav")).c_str());
            // A failed file does not stop the rest; it is counted and turns the exit code to 1.
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
