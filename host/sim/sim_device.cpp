// The simulated JTAG chain and device: what is on the chain, what the device holds, device
// programming from a programming file, and the chain as the JTAG widget sees it.

#include "sim_image.h"

#include "../core/host_internal.h"
#include "../ui/dbgq_chain.h"
#include "pgmio_sif.h"

#include <QFile>
#include <QTextStream>

using namespace sdr;

namespace host_sim {

namespace {

// Builds the chain afresh from the device state on each call. No hardware gives an empty chain,
// while hardware without a device gives one entry with an empty device list. A JTAG error is
// reported beside the hardware and does not hide it.
DBGQ_CHAIN scan_chain()
{
    const DEVICE_STATE& d = device();
    DBGQ_CHAIN chain;
    chain.communication_error = d.jtag_error;
    if (!d.hardware.empty()) {
        DBGQ_CHAIN_HARDWARE hardware{d.hardware, {}};
        if (!d.device.empty())
            hardware.devices.push_back(d.device);
        chain.hardware.push_back(hardware);
    }
    return chain;
}

// Reads "instance <NODEWORD>,<CRC> <name>" lines after the "brimlow-sif 1" header, bounded
// as every programming-file reader; false with the reason.
bool read_programming_file(const std::string& path, std::map<unsigned, unsigned>* pairs, std::string* reason)
{
    QFile file(QString::fromStdString(path));
    if (pgmio_open_programming_file(&file, reason) != PGMIO_REFUSAL::NONE)
        return false;
    QByteArray line;
    // A reason the reader gave is kept; the general one fills in when there is none, as for a
    // first line that differs from the header.
    if (!pgmio_read_line(&file, &line, reason) || line.trimmed() != "brimlow-sif 1") {
        if (reason->empty())
            *reason = "it is not a programming file";
        return false;
    }
    // "instance 00000102,1A2B top" gives the pair 0x102 -> 0x1A2B; the name is not read. Other
    // lines and malformed keys are skipped without failing the file, and a repeated node word
    // keeps its last CRC.
    while (pgmio_read_line(&file, &line, reason)) {
        const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2 || words[0] != QLatin1String("instance"))
            continue;
        const QStringList key = words[1].split(QLatin1Char(','));
        bool ok_word = false;
        bool ok_crc = false;
        // value() gives an empty string for a missing field, which toUInt turns down, so a key
        // without a comma ends with ok_crc false.
        const unsigned word = key.value(0).toUInt(&ok_word, 16);
        const unsigned crc = key.value(1).toUInt(&ok_crc, 16);
        if (key.size() == 2 && ok_word && ok_crc)
            (*pairs)[word] = crc;
    }
    // The loop ends the same way at the end of the file and on a failed read; the reason tells
    // them apart. After a failure pairs may hold the lines read so far, and both callers drop
    // them.
    return reason->empty();
}

// The device keeps what it held when the programming fails.
bool program_device(const std::string& hardware, const std::string& device_name, const std::string& sif_file,
                    std::string* reason)
{
    // The chain and the file are checked before load_device, the first step that changes the
    // device, so a refusal here leaves its contents alone.
    if (!chain_has(hardware, device_name)) {
        *reason = "the device is not on the JTAG chain";
        return false;
    }
    std::map<unsigned, unsigned> pairs;
    if (!read_programming_file(sif_file, &pairs, reason))
        return false;
    // compiled_image gives null when it has no image of that word and CRC for the file. The null
    // is stored as it is: load_device treats it as absent and turns to the setups.
    std::map<unsigned, IMAGE_PTR> images;
    for (const auto& [word, crc] : pairs)
        images[word] = compiled_image(sif_file, word, crc);
    load_device(pairs, images, setups_of(sif_file));
    return true;
}

// What the compile made of an instance beside the setup: the programming file the setup
// names, and the device on the chain (it holds only what a programming file held).
std::vector<unsigned> compiled_crcs(const SDR_INSTANCE_DATA& instance)
{
    // Ends with at most two CRCs, the file's before the device's; the same value may stand twice.
    std::vector<unsigned> crcs;
    const SDR_SESSION_DATA* session = instance.session();
    if (session == nullptr)
        return crcs;
    const unsigned word = node_word(instance);
    std::map<unsigned, unsigned> pairs;
    std::string reason;
    // A file that cannot be read just adds no CRC; its reason goes no further.
    if (session->m_sif_file && read_programming_file(*session->m_sif_file, &pairs, &reason)) {
        const auto it = pairs.find(word);
        if (it != pairs.end())
            crcs.push_back(it->second);
    }
    const auto& programmed = device().programmed;
    const auto it = programmed.find(word);
    // What the device holds counts only while the hardware and device the setup asks for are on
    // the chain.
    if (it != programmed.end() && chain_available(session))
        crcs.push_back(it->second);
    return crcs;
}

void reset_all()
{
    // The compiled images live outside DEVICE_STATE, so reset_device alone would leave them to be
    // found by a later programming from the same file.
    reset_acquisitions();
    reset_device();
    forget_compiled_images();
}

// The flag exists for its initializer, which hooks the functions above into the host during static
// initialization. Nothing calls them by name from outside, so this object file has to be linked in
// for the hooks to be set.
[[maybe_unused]] const bool s_registered = [] {
    dbgq_set_chain_provider(&scan_chain);
    dbgq_set_programmer(&program_device);
    set_compiled_crc_reader(&compiled_crcs);
    host_internal::add_reset_hook(&reset_all);
    return true;
}();

}  // namespace

DEVICE_STATE& device()
{
    // Made on first use, so static initializers may call this, and not destroyed, so code running
    // at exit still finds it.
    static DEVICE_STATE* s_device = new DEVICE_STATE;
    return *s_device;
}

void reset_device()
{
    // Assigns into the same object: references from device() stay valid, but iterators and
    // references into its maps do not.
    device() = DEVICE_STATE();
}

unsigned node_word(const SDR_DATA_INSTANCE_INFO& info, int version)
{
    // Bits 0-7 hold the index, the type starts at bit 8, reserved at 19 and the version at 27.
    // Index 2, type 1, reserved 3, version 1 give 0x08180102. The type is not masked, so it must
    // stay below 2048 to keep clear of reserved; of the version, the low five bits fit a 32-bit
    // word.
    return (unsigned(info.index) & 0xFFu) | (unsigned(info.type) << 8) | ((unsigned(info.reserved) & 0xFFu) << 19)
           | ((unsigned(version) & 0xFFu) << 27);
}

unsigned node_word(const SDR_INSTANCE_DATA& instance)
{
    const SDR_DATA_INSTANCE_INFO info = instance.get_node_info();
    // An instance whose version is not defined takes the current one, so its word changes when the
    // current version does.
    return node_word(info, instance.is_version_not_defined() ? instance.get_current_version() : info.version);
}

bool chain_has(const std::string& hardware, const std::string& device_name)
{
    const DEVICE_STATE& d = device();
    // Empty names are ruled out first; otherwise an empty chain would match a request with empty
    // names.
    return !d.jtag_error && !d.hardware.empty() && !d.device.empty() && hardware == d.hardware
           && device_name == d.device;
}

bool chain_available(const SDR_SESSION_DATA* session)
{
    const DEVICE_STATE& d = device();
    if (session == nullptr)
        return false;
    // A name the setup leaves unset falls back to the chain's own, so a setup that names neither
    // is available whenever the chain has hardware and a device without an error.
    return chain_has(session->m_jtag_hardware.value_or(d.hardware), session->m_jtag_device.value_or(d.device));
}

}  // namespace host_sim

namespace host_test {

ACQ_SIMULATOR& acq()
{
    static ACQ_SIMULATOR s_simulator;
    return s_simulator;
}

void ACQ_SIMULATOR::set_manual(bool manual)
{
    host_sim::set_manual(manual);
}

bool ACQ_SIMULATOR::is_manual() const
{
    return host_sim::is_manual();
}

void ACQ_SIMULATOR::set_waiting(bool waiting)
{
    host_sim::set_waiting(waiting);
}

void ACQ_SIMULATOR::hold(ACQ_STAGE stage)
{
    // The stage passes as a plain number, so the values of ACQ_STAGE must agree with those
    // host_sim::hold expects.
    host_sim::hold(int(stage));
}

int ACQ_SIMULATOR::step(int rounds)
{
    int reports = 0;
    // Runs the full number of rounds even if one reports nothing; zero or less runs none.
    for (int i = 0; i < rounds; ++i)
        reports += host_sim::step_round();
    return reports;
}

int ACQ_SIMULATOR::run_until_idle()
{
    int reports = 0;
    // Idle means a round that made no report, not that running() is 0. The loop does not return
    // while rounds keep reporting.
    for (int made = host_sim::step_round(); made > 0; made = host_sim::step_round())
        reports += made;
    return reports;
}

int ACQ_SIMULATOR::running() const
{
    return host_sim::running_count();
}

int ACQ_SIMULATOR::captures() const
{
    return host_sim::captures_delivered();
}

void ACQ_SIMULATOR::script(SDR_TX_INSTANCE* instance, const std::vector<ACQ_REPORT>& reports)
{
    std::vector<host_sim::REPORT> list;
    for (const ACQ_REPORT& r : reports)
        list.push_back({r.status, r.code});
    host_sim::set_script(static_cast<SDR_INSTANCE_DATA*>(instance), std::move(list));
}

void ACQ_SIMULATOR::set_flow_stop(SDR_TX_INSTANCE* instance, int state, const std::vector<int>& flags,
                                  const std::vector<unsigned>& counters)
{
    host_sim::set_flow_stop(static_cast<SDR_INSTANCE_DATA*>(instance), {state, flags, counters});
}

bool ACQ_SIMULATOR::deliver(SDR_TX_INSTANCE* instance, int status, int code, SDR_DATA_LOG* log)
{
    return host_sim::deliver(static_cast<SDR_INSTANCE_DATA*>(instance), status, code, log);
}

void ACQ_SIMULATOR::set_chain(const std::string& hardware, const std::string& device)
{
    host_sim::device().hardware = hardware;
    host_sim::device().device = device;
}

void ACQ_SIMULATOR::set_jtag_error(bool error)
{
    host_sim::device().jtag_error = error;
}

void ACQ_SIMULATOR::program(SDR_TX_SESSION* session)
{
    // The device gets the setup as it stands, as from a compile of it.
    std::map<unsigned, unsigned> pairs;
    std::map<unsigned, host_sim::IMAGE_PTR> images;
    std::map<unsigned, const SDR_INSTANCE_DATA*> setups;
    auto* data = session != nullptr ? static_cast<SDR_SESSION_DATA*>(session->get_data_session()) : nullptr;
    // Without a session the loop is skipped and the maps stay empty, so the load below clears the
    // device. Neither the chain nor a programming file is consulted here.
    for (std::size_t i = 0; data != nullptr && i < data->instances().size(); ++i) {
        const SDR_INSTANCE_DATA* instance = data->instances()[i].get();
        host_sim::IMAGE_PTR image = host_sim::make_image(*instance);
        if (image == nullptr)
            continue;
        const unsigned word = host_sim::node_word(*instance);
        // The CRC is read before the image is moved away. If two instances share a node word, the
        // later one replaces the earlier in all three maps alike.
        pairs[word] = image->crc;
        images[word] = std::move(image);
        setups[word] = instance;
    }
    host_sim::load_device(pairs, images, setups);
}

unsigned ACQ_SIMULATOR::programmed_crc(SDR_TX_INSTANCE* instance) const
{
    if (instance == nullptr)
        return 0;
    // Looks up by node word alone: the CRC is what was programmed, even if the setup has changed
    // since. 0 stands for an instance that is null or not programmed.
    const auto& programmed = host_sim::device().programmed;
    auto it = programmed.find(host_sim::node_word(*static_cast<SDR_INSTANCE_DATA*>(instance)));
    return it == programmed.end() ? 0 : it->second;
}

bool ACQ_SIMULATOR::capture_as_programmed(SDR_TX_INSTANCE* instance, SDR_DATA_LOG* log)
{
    if (instance == nullptr || log == nullptr)
        return false;
    auto* setup = static_cast<SDR_INSTANCE_DATA*>(instance);
    // Reads the image directly instead of through device_image, which gives null once the setup's
    // CRC differs. A changed setup can thus still be captured, with the image's compile-bound
    // settings.
    const auto& images = host_sim::device().images;
    const auto image = images.find(host_sim::node_word(*setup));
    // A slot can hold null: device_image creates it before make_image, which fails without an
    // active signal set.
    if (image == images.end() || image->second == nullptr)
        return false;
    const host_sim::CAPTURE_PLAN plan = host_sim::plan_capture(host_sim::make_device_job(*image->second, setup, false));
    if (plan.capture == nullptr)
        return false;
    // The caller's log is written only here, so it is left as it was when false is returned.
    static_cast<SDR_LOG_DATA*>(log)->copy_contents(*plan.capture);
    return true;
}

int ACQ_SIMULATOR::trigger_out_level(SDR_TX_INSTANCE* instance) const
{
    if (instance == nullptr)
        return -1;
    // -1 means no level is recorded for the instance, as right after load_device, which clears the
    // levels.
    const auto& levels = host_sim::device().trigger_out;
    auto it = levels.find(host_sim::node_word(*static_cast<SDR_INSTANCE_DATA*>(instance)));
    return it == levels.end() ? -1 : it->second;
}

}  // namespace host_test
