// The images the simulated device is programmed with: made by the compile, loaded by Program
// Device (which makes the power-up captures from them), and joined at each run with the
// runtime settings the setup has then.

#include "sim_image.h"

#include "pgmio_sif.h"

#include "../sdr/sdr_flow.h"
#include "../sdr/sdr_setting_uses.h"

#include <QRegularExpression>
#include <QString>

using namespace sdr;

namespace host_sim {

namespace {

constexpr const char* FLOW_KEY = "state_machine_flow_expression";

// Programming file key, then node word, to image. Images are shared and const, so the device may
// go on holding one after its entry here is replaced or cleared.
std::map<std::string, std::map<unsigned, IMAGE_PTR>>& compiled_images()
{
    static auto* s_images = new std::map<std::string, std::map<unsigned, IMAGE_PTR>>;
    return *s_images;
}

// Keeping and looking up both go through this key; a path used raw on one side would miss the
// images.
std::string file_key(const std::string& programming_file)
{
    return SDR_REPOSITORY::path_key(pgmio_locate_programming_file(programming_file));
}

std::string flow_text_of(const SDR_TRIGGER_DATA& trigger)
{
    for (const auto& a : trigger.flow_attributes())
        if (a.first == FLOW_KEY)
            return a.second;
    return std::string();
}

// The texts a run uses: the setup's where it differs from the image's only in runtime values,
// else the image's.
std::string runtime_condition(const std::string& now, const std::string& built)
{
    // The structure decides: equal structure means the texts differ in runtime values alone, so
    // the setup's text is used. A changed structure would need a compile, so the built text stays.
    return now == built || condition_structure(now) == condition_structure(built) ? now : built;
}

}  // namespace

IMAGE_PTR make_image(const SDR_INSTANCE_DATA& instance)
{
    const SDR_SIGNAL_SET_DATA* set = instance.m_active_set;
    const SDR_TRIGGER_DATA* trigger = instance.m_active_trigger;
    if (set == nullptr || trigger == nullptr)
        return nullptr;
    // The states and texts are copied, so later edits of the setup do not reach the image.
    auto image = std::make_shared<INSTANCE_IMAGE>();
    // load_device and device_image compare against get_crc_value(false) too; another argument here
    // could keep the image from matching.
    image->crc = trigger->get_crc_value(false);
    image->power_up = instance.m_power_up;
    image->power_up_crc = trigger->get_power_up_crc_value();
    image->set = set->state();
    image->trigger = trigger->state();
    // The lists get one entry per level in use: a trigger of 3 levels gives 3 texts in each.
    // make_device_job takes its number of levels from them.
    for (int level = 0; level < image->trigger.levels && level < SDR_MAX_TRIGGER_LEVELS; ++level) {
        image->expressions.push_back(trigger->current_expression(level, false));
        image->power_up_expressions.push_back(trigger->current_expression(level, true));
    }
    // Storage qualifier conditions are numbered after the trigger levels, so condition i has index
    // SDR_MAX_TRIGGER_LEVELS + i.
    for (int i = 0; i < SDR_NUM_SQ_CONDITIONS; ++i) {
        image->sq_expressions[std::size_t(i)] = trigger->current_expression(SDR_MAX_TRIGGER_LEVELS + i, false);
        image->power_up_sq_expressions[std::size_t(i)] = trigger->current_expression(SDR_MAX_TRIGGER_LEVELS + i, true);
    }
    image->flow_text = flow_text_of(*trigger);
    return image;
}

void keep_compiled_images(const std::string& programming_file, std::map<unsigned, IMAGE_PTR> images)
{
    // Replaces the file's whole earlier set, so words the new compile no longer has are gone.
    compiled_images()[file_key(programming_file)] = std::move(images);
}

IMAGE_PTR compiled_image(const std::string& programming_file, unsigned word, unsigned crc)
{
    const auto file = compiled_images().find(file_key(programming_file));
    if (file == compiled_images().end())
        return nullptr;
    const auto it = file->second.find(word);
    // The CRC is compared because the file may have been rewritten since these images were kept.
    return it != file->second.end() && it->second != nullptr && it->second->crc == crc ? it->second : nullptr;
}

void forget_compiled_images()
{
    compiled_images().clear();
}

std::map<unsigned, const SDR_INSTANCE_DATA*> setups_of(const std::string& programming_file)
{
    std::map<unsigned, const SDR_INSTANCE_DATA*> setups;
    const std::string key = file_key(programming_file);
    for (const SDR_SESSION_DATA* session : SDR_REPOSITORY::instance().sessions()) {
        if (!session->m_sif_file || file_key(*session->m_sif_file) != key)
            continue;
        // emplace leaves an existing entry alone, which lets the first setup win. The pointers are
        // borrowed from the sessions and must not outlive them.
        for (const auto& instance : session->instances())
            setups.emplace(node_word(*instance), instance.get());
    }
    return setups;
}

void load_device(const std::map<unsigned, unsigned>& pairs, const std::map<unsigned, IMAGE_PTR>& images,
                 const std::map<unsigned, const SDR_INSTANCE_DATA*>& setups)
{
    DEVICE_STATE& d = device();
    d.programmed = pairs;
    // The images passed in must not be the device's own map, which is emptied here before they are
    // read.
    d.images.clear();
    d.power_up.clear();
    d.power_up_crcs.clear();
    d.captures.clear();
    d.trigger_out.clear();
    for (const auto& [word, crc] : pairs) {
        const auto found = setups.find(word);
        const SDR_INSTANCE_DATA* setup = found != setups.end() ? found->second : nullptr;
        const auto kept = images.find(word);
        // An image counts only with the CRC being programmed; a null or differing one is handled
        // as none.
        IMAGE_PTR image = kept != images.end() && kept->second != nullptr && kept->second->crc == crc
                              ? kept->second
                              : nullptr;
        // A file of another compile: a setup of its CRC holds what it was built from.
        if (image == nullptr && setup != nullptr && setup->m_active_trigger != nullptr
            && setup->m_active_trigger->get_crc_value(false) == crc)
            image = make_image(*setup);
        // The word stays in programmed without an image or power-up capture. device_image can
        // still supply the image later, once a setup has that CRC.
        if (image == nullptr)
            continue;
        d.images[word] = image;
        // The power-up capture is made now: later changes of the setup do not reach it.
        d.power_up[word] = std::make_shared<const CAPTURE_JOB>(make_device_job(*image, setup, true));
        // The capture above took its runtime settings from the setup if there was one, so the CRC
        // kept beside it comes from the same source.
        const SDR_TRIGGER_DATA* armed = setup != nullptr ? setup->m_active_trigger : nullptr;
        d.power_up_crcs[word] = armed != nullptr ? armed->get_power_up_crc_value() : image->power_up_crc;
    }
}

IMAGE_PTR device_image(const SDR_INSTANCE_DATA& instance)
{
    DEVICE_STATE& d = device();
    const unsigned word = node_word(instance);
    const auto programmed = d.programmed.find(word);
    // The setup must have the CRC that was programmed; an edit that changes the CRC makes this
    // null until the device is programmed again or the edit is undone.
    if (programmed == d.programmed.end() || instance.m_active_trigger == nullptr
        || instance.m_active_trigger->get_crc_value(false) != programmed->second)
        return nullptr;
    // A reference into the map: the lookup adds an empty slot if there is none, and an image made
    // below is stored there for later runs.
    IMAGE_PTR& image = d.images[word];
    if (image == nullptr)
        image = make_image(instance);
    return image != nullptr && image->crc == programmed->second ? image : nullptr;
}

CAPTURE_JOB make_device_job(const INSTANCE_IMAGE& image, const SDR_INSTANCE_DATA* setup, bool power_up)
{
    CAPTURE_JOB job;
    // Starts from the setup's whole job, then overwrites the compile-bound parts with the image's.
    // Without a setup, only the power-up flag and the current node values are needed first.
    if (setup != nullptr) {
        job = make_capture_job(*setup, power_up);
    } else {
        job.power_up = power_up;
        job.values = host_design::NODE_VALUES::current();
    }
    // A setup without an active set or trigger has no runtime settings to give, so the image's are
    // used as if there were no setup.
    const bool has_setup = setup != nullptr && setup->m_active_set != nullptr && setup->m_active_trigger != nullptr;
    const std::vector<std::string>& built = power_up ? image.power_up_expressions : image.expressions;
    // These are copies on purpose: job.trigger and job.expressions are overwritten below, and
    // references to them would lose the setup's values.
    const TRIGGER_STATE now = has_setup ? job.trigger : image.trigger;
    const std::vector<std::string> now_expressions = has_setup ? job.expressions : built;
    const std::string now_flow = has_setup ? job.flow_text : image.flow_text;

    job.set = image.set;
    job.trigger = image.trigger;
    // Has to follow the assignment of the image's trigger, which would otherwise wipe out the
    // runtime settings.
    take_runtime_settings(now, &job.trigger);
    job.expressions.clear();
    // The image sets the number of levels. With 3 built and 2 in the setup, the first two are
    // compared and the third takes its built text; extra levels of the setup are dropped.
    for (std::size_t level = 0; level < built.size(); ++level)
        job.expressions.push_back(level < now_expressions.size() ? runtime_condition(now_expressions[level], built[level])
                                                                 : built[level]);
    // The storage qualifier's conditions as the device was built with them, with the setup's
    // runtime values.
    const auto& built_sq = power_up ? image.power_up_sq_expressions : image.sq_expressions;
    for (std::size_t i = 0; i < built_sq.size(); ++i)
        job.sq_expressions[i] = has_setup ? runtime_condition(job.sq_expressions[i], built_sq[i]) : built_sq[i];
    // Both flows are reduced with the image's options, so a change of the setup's own configurable
    // options does not affect the comparison.
    const int options = image.trigger.configurable;
    job.flow_text = flow_structure(now_flow, options) == flow_structure(image.flow_text, options) ? now_flow
                                                                                                  : image.flow_text;
    // Worked out last, from the finished job, so that it judges the clock of the image and not the
    // setup's.
    job.clock_missing = is_clock_missing(job);
    return job;
}

}  // namespace host_sim
