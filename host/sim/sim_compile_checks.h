#pragma once
// What keeps the simulated compile from building a setup: a flow that does not parse, a
// condition in error, a node the setup names that the design lacks. The compile refuses such
// a setup and writes nothing, so that the device is never given what the setup does not show.

#include <QStringList>

namespace sdr {
class SDR_SESSION_DATA;
}

namespace host_sim {

// Every fault of the setup's instances, each as `instance "name": what is wrong`, in
// instance order and, within an instance, in the order of the checks; empty when the
// setup can be built.
QStringList compile_faults(const sdr::SDR_SESSION_DATA& session);

}  // namespace host_sim
