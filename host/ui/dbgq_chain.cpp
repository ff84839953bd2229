/*
 * Forwards chain scans and programming to replaceable function pointers, with built-in results
 * while they are null.
 */
#include "dbgq_chain.h"

namespace {

DBGQ_CHAIN_PROVIDER s_provider = nullptr;
DBGQ_PROGRAMMER s_programmer = nullptr;

}  // namespace

DBGQ_CHAIN dbgq_scan_chain()
{
    if (s_provider != nullptr)
        return s_provider();
    DBGQ_CHAIN chain;
    chain.hardware.push_back({"SimCable [SIM-1]", {"dev1: SIMDEV"}});
    return chain;
}

void dbgq_set_chain_provider(DBGQ_CHAIN_PROVIDER provider)
{
    s_provider = provider;
}

bool dbgq_program_device(const std::string& hardware, const std::string& device,
                         const std::string& sif_file, std::string* reason)
{
    // Cleared first, so that success leaves no old text behind; reason must not be null, even when
    // no programmer is set.
    reason->clear();
    return s_programmer == nullptr || s_programmer(hardware, device, sif_file, reason);
}

void dbgq_set_programmer(DBGQ_PROGRAMMER programmer)
{
    s_programmer = programmer;
}
