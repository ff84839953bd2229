#pragma once
// The JTAG chain as the JTAG widget sees it. The stand-in chain holds one cable with one
// device; the simulated device replaces it through the provider and does the programming.

#include <string>
#include <vector>

struct DBGQ_CHAIN_HARDWARE {
    std::string name;
    std::vector<std::string> devices;
};

struct DBGQ_CHAIN {
    std::vector<DBGQ_CHAIN_HARDWARE> hardware;
    bool communication_error = false;
};

typedef DBGQ_CHAIN (*DBGQ_CHAIN_PROVIDER)();
// Programs a device with a programming file; false on failure, with the reason.
typedef bool (*DBGQ_PROGRAMMER)(const std::string& hardware, const std::string& device,
                                const std::string& sif_file, std::string* reason);

// The chain now; without a provider: "SimCable [SIM-1]" with "dev1: SIMDEV".
DBGQ_CHAIN dbgq_scan_chain();
void dbgq_set_chain_provider(DBGQ_CHAIN_PROVIDER provider);
// Without a programmer, programming succeeds and changes nothing.
bool dbgq_program_device(const std::string& hardware, const std::string& device,
                         const std::string& sif_file, std::string* reason);
void dbgq_set_programmer(DBGQ_PROGRAMMER programmer);
