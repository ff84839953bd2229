// RURU_NUMBER formatting and parsing in every radix, for 64-bit and 1024-bit values, with
// GMP's mpz_get_str / mpz_set_str on the same values beside them. Counters: values/s (ours),
// gmp_values/s, and x_gmp = our time per value over GMP's (no GMP counterpart for ASCII).
// BM_format reads each value from the bus rows (a byte per member); BM_format_packed from
// the same bits packed into words, as the painter hands them over.

#include "ruru_number.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

// Every benchmark below walks its inputs from sample 0 and wraps at this count, and the GMP loops
// index by i % SAMPLES, so both sides convert the same values in the same order.
constexpr int SAMPLES = 64;  // distinct values per width, used in turn

// The enumerators index RADIXES and the per-radix arrays of VALUES, and arrive as each benchmark's
// second argument, so their order must match the rows of RADIXES and RADIX_COUNT must stay last.
enum RADIX { BIN, HEX, OCT, ASCII, UINT, SIGN_MAG, TWOS, RADIX_COUNT };

struct RADIX_INFO {
    const char* name;
    SDR_DATA_GROUP_DISPLAY_TYPE type;
    int gmp_base;  // 0: no counterpart
};
constexpr RADIX_INFO RADIXES[RADIX_COUNT] = {
    {"binary", SDR_GTYPE_BINARY, 2},
    {"hexadecimal", SDR_GTYPE_HEXADECIMAL, 16},
    {"octal", SDR_GTYPE_OCTAL, 8},
    {"ascii", SDR_GTYPE_ASCII, 0},
    {"unsigned", SDR_GTYPE_UNSIGNED, 10},
    {"sign-magnitude", SDR_GTYPE_SIGN_MAGNITUDE, 10},
    {"twos-complement", SDR_GTYPE_TWOS_COMPLEMENT, 10},
};

// One width's values: the bus rows, the values as GMP integers (signed as the radix reads
// them) and their texts in every radix.
class VALUES {
public:
    explicit VALUES(int width) : m_width(width)
    {
        // The seed depends on the width alone, so every run measures the same values.
        std::mt19937_64 random(std::uint64_t(width) * 7919u);
        m_rows.assign(std::size_t(width), std::vector<unsigned char>(SAMPLES));
        // The rows have their final size before their addresses are taken, and m_bus gets the
        // pointer array only after its last push_back; a later resize of either would leave the
        // bus dangling.
        for (auto& row : m_rows) {
            for (auto& bit : row)
                bit = static_cast<unsigned char>(random() & 1);
            m_pointers.push_back(row.data());
        }
        m_bus.m_items = m_pointers.data();
        m_bus.m_nitems = width;
        // The same samples packed: members eight samples a byte, then words per sample.
        std::vector<std::vector<unsigned char>> packed_rows(std::size_t(width),
                                                            std::vector<unsigned char>((SAMPLES + 7) / 8));
        std::vector<const unsigned char*> packed_pointers;
        // Sample s of member i goes to bit s % 8 of byte s / 8: sample 13 is bit 5 of byte 1. The
        // OR relies on the bytes starting at zero.
        for (int i = 0; i < width; ++i) {
            for (int s = 0; s < SAMPLES; ++s)
                packed_rows[std::size_t(i)][std::size_t(s / 8)] |=
                    static_cast<unsigned char>(m_rows[std::size_t(i)][std::size_t(s)] << (s % 8));
            packed_pointers.push_back(packed_rows[std::size_t(i)].data());
        }
        m_packed.resize(std::size_t(SAMPLES * RURU_NUMBER::get_packed_words(width)));
        RURU_NUMBER::pack_samples(packed_pointers.data(), width, 0, SAMPLES, m_packed.data());
        for (int r = 0; r < RADIX_COUNT; ++r) {
            m_mpz[r].resize(SAMPLES);
            m_texts[r].resize(SAMPLES);
            m_c_texts[r].resize(SAMPLES);
        }
        for (int s = 0; s < SAMPLES; ++s) {
            RURU_NUMBER number(m_bus, s);
            const std::string bits = number.bin_to_string(false, -1);
            for (int r = 0; r < RADIX_COUNT; ++r) {
                // Each radix gets its own initialised integer, ASCII included although GMP never
                // converts it, so the destructor can clear them all without a check.
                mpz_ptr value = &m_mpz[r][std::size_t(s)];
                mpz_init_set_str(value, bits.c_str(), 2);
                // GMP reads the text most significant digit first, so bits[0] is the sign bit. For
                // width 4 and bits 1010, the unsigned value is 10: two's complement subtracts 2^4
                // and gives -6, while sign-magnitude clears bit 3, leaving 2, and negates it to
                // -2. Sign-magnitude 1000 becomes plain 0, as GMP has no negative zero.
                if (bits[0] == '1' && r == TWOS) {
                    mpz_t power;
                    mpz_init(power);
                    mpz_ui_pow_ui(power, 2, unsigned(width));
                    mpz_sub(value, value, power);
                    mpz_clear(power);
                } else if (bits[0] == '1' && r == SIGN_MAG) {
                    mpz_clrbit(value, mp_bitcnt_t(width - 1));
                    mpz_neg(value, value);
                }
                number.set_lsb_to_msb(false);
                const std::string text = number.get_display_string(RADIXES[r].type, width, false);
                // The text is kept in both string types so that neither parser's timed loop
                // includes a conversion between them.
                m_texts[r][std::size_t(s)] = QString::fromStdString(text);
                m_c_texts[r][std::size_t(s)] = text;
            }
        }
    }
    ~VALUES()
    {
        // The vectors release only the plain structs; the limbs GMP allocated for each value have
        // to be cleared here.
        for (auto& values : m_mpz)
            for (auto& value : values)
                mpz_clear(&value);
    }
    // A copy's m_bus would still point into the source's rows, and both destructors would clear
    // the same GMP limbs.
    VALUES(const VALUES&) = delete;
    VALUES& operator=(const VALUES&) = delete;

    int m_width;
    std::vector<std::vector<unsigned char>> m_rows;
    std::vector<unsigned char*> m_pointers;
    RURU_BUS m_bus;
    std::vector<std::uint64_t> m_packed;  // SAMPLES x get_packed_words(m_width)
    std::vector<__mpz_struct> m_mpz[RADIX_COUNT];
    std::vector<QString> m_texts[RADIX_COUNT];
    std::vector<std::string> m_c_texts[RADIX_COUNT];
};

// The first call builds both sets, whichever width is asked for; later calls reuse them. The
// benchmarks call this before starting their clock, so building is not timed. Any width other than
// 64 gets the 1024-bit set.
VALUES& values(int width)
{
    static VALUES narrow(64);
    static VALUES wide(1024);
    return width == 64 ? narrow : wide;
}

using CLOCK = std::chrono::steady_clock;

double seconds_since(CLOCK::time_point start)
{
    return std::chrono::duration<double>(CLOCK::now() - start).count();
}

// Both times are totals in seconds over the same number of iterations, so the count cancels in
// x_gmp: 2 s against 0.5 s gives 4, meaning ours takes four times as long. A gmp of 0 means
// nothing was measured and leaves both GMP counters out.
void set_counters(benchmark::State& state, double ours, double gmp)
{
    const double n = double(state.iterations());
    state.counters["values/s"] = benchmark::Counter(n / ours);
    if (gmp > 0) {
        state.counters["gmp_values/s"] = benchmark::Counter(n / gmp);
        state.counters["x_gmp"] = benchmark::Counter(ours / gmp);
    }
}

// GMP's time for as many conversions of the radix's values.
double gmp_format_seconds(VALUES& v, int r, benchmark::IterationCount iterations)
{
    const RADIX_INFO& radix = RADIXES[r];
    if (radix.gmp_base == 0)
        return 0;
    std::vector<__mpz_struct>& mpz = v.m_mpz[r];
    // The longest text is a 1024-bit value in base 2: 1024 digits and the terminator, with a minus
    // sign allowed for. Wider values would need a larger buffer.
    char buffer[1100];
    const CLOCK::time_point gmp_start = CLOCK::now();
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        mpz_srcptr value = &mpz[std::size_t(i % SAMPLES)];
        benchmark::DoNotOptimize(mpz_get_str(buffer, radix.gmp_base, value));
        // Makes the compiler treat the buffer as read, so the digits must really be written in
        // each pass.
        benchmark::ClobberMemory();
    }
    return seconds_since(gmp_start);
}

void BM_format_packed(benchmark::State& state)
{
    VALUES& v = values(int(state.range(0)));
    const RADIX_INFO& radix = RADIXES[state.range(1)];
    state.SetLabel(radix.name);
    const int words = RURU_NUMBER::get_packed_words(v.m_width);
    int s = 0;
    const CLOCK::time_point start = CLOCK::now();
    for (auto _ : state) {
        // Samples lie one after another, each taking the same number of words, so sample s starts
        // at s * words. Constructing the number is part of the measured time.
        RURU_NUMBER number(v.m_packed.data() + std::size_t(s * words), v.m_width);
        benchmark::DoNotOptimize(number.get_display_string(radix.type, v.m_width, false));
        s = (s + 1) % SAMPLES;
    }
    const double ours = seconds_since(start);
    // GMP runs after the state loop, which keeps it out of the library's own timing and lets it
    // repeat the final iteration count.
    set_counters(state, ours, gmp_format_seconds(v, int(state.range(1)), state.iterations()));
}

void BM_format(benchmark::State& state)
{
    VALUES& v = values(int(state.range(0)));
    const RADIX_INFO& radix = RADIXES[state.range(1)];
    state.SetLabel(radix.name);
    int s = 0;
    const CLOCK::time_point start = CLOCK::now();
    for (auto _ : state) {
        RURU_NUMBER number(v.m_bus, s);
        benchmark::DoNotOptimize(number.get_display_string(radix.type, v.m_width, false));
        s = (s + 1) % SAMPLES;
    }
    const double ours = seconds_since(start);
    // Stays 0 for ASCII, which set_counters takes as no counterpart.
    double gmp = 0;
    if (radix.gmp_base != 0) {
        std::vector<__mpz_struct>& mpz = v.m_mpz[state.range(1)];
        char buffer[1100];
        const CLOCK::time_point gmp_start = CLOCK::now();
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            mpz_srcptr value = &mpz[std::size_t(i % SAMPLES)];
            benchmark::DoNotOptimize(mpz_get_str(buffer, radix.gmp_base, value));
            benchmark::ClobberMemory();
        }
        gmp = seconds_since(gmp_start);
    }
    set_counters(state, ours, gmp);
}

void BM_parse(benchmark::State& state)
{
    VALUES& v = values(int(state.range(0)));
    const int r = int(state.range(1));
    const RADIX_INFO& radix = RADIXES[r];
    state.SetLabel(radix.name);
    int s = 0;
    const CLOCK::time_point start = CLOCK::now();
    for (auto _ : state) {
        // The measured time covers building the number from its text and writing it out again as a
        // trigger string, whereas the GMP loop below only parses.
        RURU_NUMBER number(v.m_texts[r][std::size_t(s)]);
        benchmark::DoNotOptimize(number.get_trigger_string(radix.type, v.m_width, false));
        s = (s + 1) % SAMPLES;
    }
    const double ours = seconds_since(start);
    double gmp = 0;
    if (radix.gmp_base != 0) {
        mpz_t value;
        // Room for a 1024-bit value is reserved before the GMP clock starts.
        mpz_init2(value, 1100);
        const CLOCK::time_point gmp_start = CLOCK::now();
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            mpz_set_str(value, v.m_c_texts[r][std::size_t(i % SAMPLES)].c_str(), radix.gmp_base);
            benchmark::DoNotOptimize(value);
            benchmark::ClobberMemory();
        }
        gmp = seconds_since(gmp_start);
        mpz_clear(value);
    }
    set_counters(state, ours, gmp);
}

}  // namespace

// The first argument is the width, the second the RADIX. CreateDenseRange includes its upper end,
// hence the - 1: radices 0 to 6 with two widths make 14 runs, and a 7 would index past RADIXES.
BENCHMARK(BM_format)->ArgsProduct({{64, 1024}, benchmark::CreateDenseRange(0, RADIX_COUNT - 1, 1)});
BENCHMARK(BM_format_packed)->ArgsProduct({{64, 1024}, benchmark::CreateDenseRange(0, RADIX_COUNT - 1, 1)});
BENCHMARK(BM_parse)->ArgsProduct({{64, 1024}, benchmark::CreateDenseRange(0, RADIX_COUNT - 1, 1)});

BENCHMARK_MAIN();
