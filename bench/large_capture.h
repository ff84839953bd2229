/*
 * Describes one synthetic capture as a recipe: make_capture() queues buses, bits, invalid
 * stretches and segments on a builder and returns it by value, and the caller then builds it into
 * a session.
 */
#pragma once
// The large capture both benchmarks measure: 2048 wires x 131072 samples.

#include "host_test.h"

#include <cstdint>
#include <string>

namespace bench_capture {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

constexpr int NODES = 2048;
constexpr int DEPTH = 131072;

// 2048 wires: per 64 wires one 32-bit bus, two 8-bit buses and 16 single bits of every kind.
inline CAPTURE_BUILDER make_capture()
{
    CAPTURE_BUILDER capture(DEPTH);
    int wires = 0;
    // Each pass adds 48 bus wires and 16 bits, so 2048 wires take 32 passes, block 0 to 31. The
    // buses go in unchecked: with NODES at 2000, block 31 would start at 1984 and end at 2032.
    for (int block = 0; wires < NODES; ++block) {
        const std::string prefix = "top|core" + std::to_string(block) + "|";
        capture.bus(prefix + "addr", 32, CAPTURE_PATTERN::counter(std::uint64_t(block) << 20, 4, 3));
        capture.bus(prefix + "data", 8, CAPTURE_PATTERN::random(std::uint64_t(block), 5));
        capture.bus(prefix + "state", 8, CAPTURE_PATTERN::sequence({0x01, 0x02, 0x04, 0x80}, 97), SDR_GTYPE_BINARY);
        wires += 48;
        for (int b = 0; b < 16 && wires < NODES; ++b, ++wires) {
            const std::string name = prefix + "sig" + std::to_string(b);
            switch (b % 4) {
            case 0:
                // Here b is 0, 4, 8 or 12, so the first argument is 1, 5, 9 or 13, never zero.
                capture.bit(name, CAPTURE_PATTERN::clock(1 + b, b));
                break;
            case 1:
                capture.bit(name, CAPTURE_PATTERN::counter(std::uint64_t(b), 1, 1000 + block));
                break;
            case 2:
                capture.bit(name, CAPTURE_PATTERN::sequence({0, 1, 1, 0, 1}, 7));
                break;
            default:
                // The argument differs for every such wire, up to 31 * 16 + 15 = 511.
                capture.bit(name, CAPTURE_PATTERN::random(std::uint64_t(block * 16 + b)));
                break;
            }
        }
    }
    // These literals don't follow DEPTH; 16384 divides it exactly, 8 times.
    capture.invalid(1000, 200).invalid(70000, 3000).segments(16384, 2048);
    return capture;
}

} // namespace bench_capture
