#pragma once
// What the simulated device is programmed with: per instance, the image the compile made of
// every setting that needs a compile. A run builds its capture from the device's image and the
// runtime settings the setup has at that moment; it never reads a compile-bound setting from
// the setup. Host-internal: only host/sim includes it.

#include "sim_internal.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host_sim {

// An instance as a compile builds it into the device: its active signal set and trigger whole
// (rows, clock, depth, RAM, segments, storage qualifier type and port, levels, flow and its
// resources, trigger in and out), the texts of its conditions and flow, and its CRC. Of the
// runtime settings it holds only what they were at the compile; a run takes the setup's.
struct INSTANCE_IMAGE {
    unsigned crc = 0;
    bool power_up = false;  // the instance had a power-up trigger
    unsigned power_up_crc = 0;  // of its power-up conditions (0 for none)
    sdr::SIGNAL_SET_STATE set;
    sdr::TRIGGER_STATE trigger;
    std::vector<std::string> expressions;           // each level's advanced condition
    std::vector<std::string> power_up_expressions;  // the same in the power-up copy
    std::array<std::string, SDR_NUM_SQ_CONDITIONS> sq_expressions;  // the storage qualifier's
    std::array<std::string, SDR_NUM_SQ_CONDITIONS> power_up_sq_expressions;
    std::string flow_text;                          // the state-based flow
};
using IMAGE_PTR = std::shared_ptr<const INSTANCE_IMAGE>;

// The image of the instance's active signal set and trigger as they stand; null without them.
IMAGE_PTR make_image(const sdr::SDR_INSTANCE_DATA& instance);

// The images a compile made, by the programming file it wrote, each under its node word.
void keep_compiled_images(const std::string& programming_file, std::map<unsigned, IMAGE_PTR> images);
// The image of the node word that the compile which wrote the programming file made, when the
// file still names it with that CRC; else null.
IMAGE_PTR compiled_image(const std::string& programming_file, unsigned word, unsigned crc);
void forget_compiled_images();

// The instances whose setup names the programming file, by node word (the first setup that
// names it wins).
std::map<unsigned, const sdr::SDR_INSTANCE_DATA*> setups_of(const std::string& programming_file);

// Loads the device with the images of the programmed pairs (node word -> CRC) and makes the
// power-up captures from them, each with the power-up settings its setup has now (setups by
// node word; without one, those of the compile).
void load_device(const std::map<unsigned, unsigned>& pairs, const std::map<unsigned, IMAGE_PTR>& images,
                 const std::map<unsigned, const sdr::SDR_INSTANCE_DATA*>& setups);

// The image the device holds for the instance. A device programmed from a file no compile of
// this process wrote holds only its CRC: a setup with that CRC has the same compile-bound
// settings, so its image becomes the device's. Null when the device does not hold the instance
// as it stands.
IMAGE_PTR device_image(const sdr::SDR_INSTANCE_DATA& instance);

// The job of one pass on the device: the image, with the runtime settings the setup has now
// (the conditions, the runtime values of advanced conditions and of the flow, the trigger
// position, the trigger-in and trigger-out conditions, the storage qualifier's disabling). A
// setup whose compile-bound settings differ gives the image's own for them.
CAPTURE_JOB make_device_job(const INSTANCE_IMAGE& image, const sdr::SDR_INSTANCE_DATA* setup, bool power_up);

}  // namespace host_sim
