// The acquisition control of the simulated device: one sequence of status reports per
// started instance, one report per step of the acquisition timer, and the offload of the
// device's last capture. The target's own work, the trigger search and the capture, runs on a
// thread of each run beside the GUI thread; the reports are all made on the GUI thread.

#include "sim_image.h"

#include "host_test.h"

#include "../core/host_internal.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

using namespace sdr;

namespace host_sim {

namespace {

enum STEP_KIND {
    STEP_REPORT,       // a report without a log
    STEP_DATA_READY,   // fill the log from the pass's capture, then report with it
    STEP_NEXT_PASS,    // repeat: a new log and the next pass (no report of its own)
    STEP_SEARCHED,     // the target's search is done: its reports follow (none of its own)
    STEP_CAPTURED,     // the target's capture is done (no report of its own)
};

enum STAGE { STAGE_NONE, STAGE_SEARCH, STAGE_CAPTURE };

// What the target's threads wait on while a test holds them, and the holder's choice.
struct GATE {
    std::mutex mutex;
    std::condition_variable changed;
    int held = STAGE_NONE;
};

GATE& gate()
{
    static GATE* s_gate = new GATE;
    return *s_gate;
}

// Tells the GUI thread that a run's target work has moved on (defined below).
void wake();

// The target's work on one pass, on its own thread: the search, then, when it triggers, the
// capture. The thread reads only its job; what it makes is handed over under the lock, the
// capture only once it is complete (or ended by a stop).
class TARGET_WORK {
public:
    explicit TARGET_WORK(CAPTURE_JOB job) : m_job(std::move(job))
    {
        m_thread = std::thread([this] { work(); });
    }
    ~TARGET_WORK()
    {
        cancel();
        m_thread.join();
    }
    TARGET_WORK(const TARGET_WORK&) = delete;
    TARGET_WORK& operator=(const TARGET_WORK&) = delete;

    // Ends the work at its next look (within a few milliseconds): a search ends untriggered,
    // a capture keeps the samples made so far.
    void cancel()
    {
        std::lock_guard<std::mutex> lock(gate().mutex);
        m_cancel = true;
        gate().changed.notify_all();
    }
    bool searched()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_searched;
    }
    bool captured()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_captured;
    }
    void wait_searched()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_searched; });
    }
    void wait_captured()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_captured; });
    }
    // Once searched: the search, no longer written.
    const TRIGGER_SEARCH& search() const { return m_search; }
    // Once captured: the capture the device keeps and a copy of it for the run's log (both
    // null when the search did not trigger).
    std::shared_ptr<const SDR_LOG_DATA> take_capture(std::unique_ptr<SDR_LOG_DATA>* copy)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *copy = std::move(m_copy);
        return std::move(m_capture);
    }

private:
    void hold(STAGE stage)
    {
        std::unique_lock<std::mutex> lock(gate().mutex);
        gate().changed.wait(lock, [this, stage] { return m_cancel || gate().held != stage; });
    }
    void work()
    {
        hold(STAGE_SEARCH);
        TRIGGER_SEARCH search = search_trigger(m_job, &m_cancel);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_search = std::move(search);
            m_searched = true;
        }
        m_done.notify_all();
        wake();
        std::unique_ptr<SDR_LOG_DATA> capture;
        std::unique_ptr<SDR_LOG_DATA> copy;
        if (m_search.triggered) {
            hold(STAGE_CAPTURE);
            capture = build_capture(m_job, m_search, &m_cancel);
            // The log takes this copy whole: the GUI thread copies nothing.
            copy = std::make_unique<SDR_LOG_DATA>(nullptr, "capture", false);
            copy->copy_contents(*capture);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_capture = std::move(capture);
            m_copy = std::move(copy);
            m_captured = true;
        }
        m_done.notify_all();
        wake();
    }

    const CAPTURE_JOB m_job;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_searched = false;
    bool m_captured = false;
    TRIGGER_SEARCH m_search;
    std::shared_ptr<const SDR_LOG_DATA> m_capture;
    std::unique_ptr<SDR_LOG_DATA> m_copy;
    std::thread m_thread;
};

struct STEP {
    STEP_KIND kind = STEP_REPORT;
    REPORT report;
    bool marks_trigger = false;  // the pass's trigger was found when this report is made
};

struct ACQUISITION {
    unsigned id = 0;
    SDR_SESSION_DATA* session = nullptr;
    SDR_INSTANCE_DATA* instance = nullptr;
    SDR_LOG_DATA* log = nullptr;
    CHI_CONTROL_ELA_INT* receiver = nullptr;
    bool repeat = false;
    bool stop_requested = false;
    bool stopping = false;
    bool triggered = false;       // the current pass found its trigger
    bool data_delivered = false;  // the current pass reported its data
    bool power_up_pass = false;   // the current pass is the power-up capture
    std::deque<STEP> steps;
    std::shared_ptr<const SDR_LOG_DATA> capture;  // of the current pass, as the device keeps it
    std::unique_ptr<SDR_LOG_DATA> copy;            // of it, for the log to take whole
    std::unique_ptr<TARGET_WORK> work;             // of the current pass; joined when it goes
};

struct SIM_RUNS {
    std::vector<std::unique_ptr<ACQUISITION>> runs;
    std::map<const SDR_INSTANCE_DATA*, std::vector<REPORT>> scripts;
    unsigned next_id = 1;
    bool manual = false;
    bool scheduled = false;
    bool waiting = true;  // in test mode, steps wait for the target's work
    bool shutdown_armed = false;
    int captures = 0;  // delivered into runs' logs since the last reset
};

SIM_RUNS& runs()
{
    static SIM_RUNS* s_runs = new SIM_RUNS;
    return *s_runs;
}

bool is_final(int status)
{
    return status == CHI_CONTROL_ELA_INT::ELA_ENDED || status == CHI_CONTROL_ELA_INT::ELA_POWERUP_ENDED
           || status == CHI_CONTROL_ELA_INT::ELA_ERROR;
}

STEP report(int status, int code = 0)
{
    STEP step;
    step.report = {status, code};
    return step;
}

STEP data_ready(int status)
{
    STEP step;
    step.kind = STEP_DATA_READY;
    step.report = {status, 0};
    return step;
}

STEP marker(STEP_KIND kind)
{
    STEP step;
    step.kind = kind;
    return step;
}

// Whether steps wait for the target's work: in test mode (unless a test lets the event loop
// go on meanwhile, as the application does), so that every run reports the same.
bool waits()
{
    return QCoreApplication::instance() == nullptr || (host_test::is_enabled() && runs().waiting);
}

void shutdown();

// The target's work of the run's current pass, begun on its own thread.
void start_work(ACQUISITION& run, CAPTURE_JOB job)
{
    SIM_RUNS& r = runs();
    if (!r.shutdown_armed && QCoreApplication::instance() != nullptr) {
        // No thread outlives the application.
        r.shutdown_armed = true;
        qAddPostRoutine(shutdown);
    }
    run.work.reset();
    run.work = std::make_unique<TARGET_WORK>(std::move(job));
}

ACQUISITION* find(unsigned id)
{
    for (const auto& run : runs().runs)
        if (run->id == id)
            return run.get();
    return nullptr;
}

// Takes the acquisition out of the list; the caller may still read the returned copy.
std::unique_ptr<ACQUISITION> take(unsigned id)
{
    auto& list = runs().runs;
    auto it = std::find_if(list.begin(), list.end(), [id](const auto& run) { return run->id == id; });
    if (it == list.end())
        return nullptr;
    std::unique_ptr<ACQUISITION> run = std::move(*it);
    list.erase(it);
    return run;
}

bool instance_alive(const ACQUISITION& run)
{
    if (!SDR_REPOSITORY::instance().contains(run.session))
        return false;
    for (const auto& instance : run.session->instances())
        if (instance.get() == run.instance)
            return true;
    return false;
}

bool log_alive(SDR_INSTANCE_DATA* instance, const SDR_LOG_DATA* log)
{
    for (const auto& set : instance->sets())
        for (const auto& trigger : set->triggers())
            for (const auto& l : trigger->logs())
                if (l.get() == log)
                    return true;
    return instance->has_temp_log() && instance->temp_log() == log;
}

// A new log for the next pass, as the session makes one: a named log under the active
// trigger with logging on, else the emptied temporary log.
SDR_LOG_DATA* new_log(SDR_INSTANCE_DATA* instance)
{
    if (!instance->session()->m_gui_logging) {
        SDR_LOG_DATA* temp = instance->temp_log();
        temp->clear();
        instance->m_active_log = temp;
        return temp;
    }
    SDR_TRIGGER_DATA* trigger = instance->m_active_trigger;
    if (trigger == nullptr)
        return nullptr;
    instance->m_active_log = trigger->add_log(trigger->free_log_name());
    instance->session()->set_sticky_modified();
    return instance->m_active_log;
}

// The reports of one normal pass: pre-trigger while the target searches, then its trigger
// progress; post-trigger while it captures, offload and data ready; then the next pass
// (repeat) or the end.
void plan_pass(ACQUISITION& run)
{
    const IMAGE_PTR image = device_image(*run.instance);
    if (image == nullptr) {
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_ERROR, 7));
        return;
    }
    CAPTURE_JOB job = make_device_job(*image, run.instance, false);
    const unsigned word = node_word(*run.instance);
    if (job.set.trigger_out)
        device().trigger_out[word] = job.trigger.out_cond[0];
    else
        device().trigger_out.erase(word);
    run.triggered = false;
    run.data_delivered = false;
    run.power_up_pass = false;
    run.capture.reset();
    run.copy.reset();
    if (job.clock_missing) {
        run.work.reset();
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_WAITING_FOR_CLOCK));
        return;  // until stop
    }
    start_work(run, std::move(job));
    run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_PRE_TRIGGER));
    run.steps.push_back(marker(STEP_SEARCHED));
}

// The capture the device made at power-up, as the programming made its job.
void plan_power_up_pass(ACQUISITION& run, CAPTURE_JOB job)
{
    run.power_up_pass = true;
    run.capture.reset();
    run.copy.reset();
    run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_POWERUP_PRE_TRIGGER));
    if (job.clock_missing) {
        run.work.reset();
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_POWERUP_TRIGGER_LEVEL, 0));
        return;
    }
    start_work(run, std::move(job));
    run.steps.push_back(marker(STEP_SEARCHED));
}

// The reports that follow the target's search of the current pass.
void plan_after_search(ACQUISITION& run)
{
    const TRIGGER_SEARCH& search = run.work->search();
    if (run.power_up_pass) {
        const int code = search.progress.empty() ? 0 : search.progress.back().code;
        STEP level = report(CHI_CONTROL_ELA_INT::ELA_POWERUP_TRIGGER_LEVEL, search.triggered ? code : 0);
        run.steps.push_back(level);
        if (!search.triggered)
            return;
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_POWERUP_POST_TRIGGER));
        run.steps.push_back(marker(STEP_CAPTURED));
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_POWERUP_OFFLOADING));
        run.steps.push_back(data_ready(CHI_CONTROL_ELA_INT::ELA_POWERUP_DATA_READY));
        run.steps.push_back(marker(STEP_NEXT_PASS));
        return;
    }
    for (std::size_t i = 0; i < search.progress.size(); ++i) {
        STEP step = report(search.progress[i].status, search.progress[i].code);
        step.marks_trigger = search.triggered && i + 1 == search.progress.size();
        run.steps.push_back(step);
    }
    if (!search.triggered)
        return;  // until stop
    run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_POST_TRIGGER));
    run.steps.push_back(marker(STEP_CAPTURED));
    run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_OFFLOADING));
    run.steps.push_back(data_ready(CHI_CONTROL_ELA_INT::ELA_DATA_READY));
    run.steps.push_back(run.repeat ? marker(STEP_NEXT_PASS) : report(CHI_CONTROL_ELA_INT::ELA_ENDED));
}

void plan_script(ACQUISITION& run, const std::vector<REPORT>& script)
{
    for (const REPORT& r : script) {
        const bool ready = r.status == CHI_CONTROL_ELA_INT::ELA_DATA_READY
                           || r.status == CHI_CONTROL_ELA_INT::ELA_POWERUP_DATA_READY;
        if (ready && !run.capture) {
            // What the device holds, or without it the setup as it stands.
            const bool power_up = r.status == CHI_CONTROL_ELA_INT::ELA_POWERUP_DATA_READY;
            const IMAGE_PTR image = device_image(*run.instance);
            run.capture = plan_capture(image != nullptr ? make_device_job(*image, run.instance, power_up)
                                                        : make_capture_job(*run.instance, power_up))
                              .capture;
        }
        run.steps.push_back(ready ? data_ready(r.status) : report(r.status, r.code));
        if (is_final(r.status))
            break;
    }
}

// Why the device cannot run the instance as its setup stands (5 it does not hold it, 7 it
// holds other compile-bound settings); 0 when it can.
int refusal(const ACQUISITION& run)
{
    const DEVICE_STATE& d = device();
    const auto programmed = d.programmed.find(node_word(*run.instance));
    if (programmed == d.programmed.end())
        return 5;
    if (run.instance->m_active_trigger == nullptr
        || programmed->second != run.instance->m_active_trigger->get_crc_value(false))
        return 7;
    return 0;
}

// What the run reports first: a final error when the device cannot run the instance.
void plan_start(ACQUISITION& run)
{
    DEVICE_STATE& d = device();
    const unsigned word = node_word(*run.instance);
    int error = 0;
    if (d.jtag_error)
        error = 6;
    else if (!chain_available(run.session))
        error = 2;
    else
        error = refusal(run);
    if (error != 0) {
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_ERROR, error));
        return;
    }
    run.log->set_acquiring_data(true);
    run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_STARTED));
    const auto power_up = d.power_up.find(word);
    if (run.instance->m_power_up && power_up != d.power_up.end()) {
        const std::shared_ptr<const CAPTURE_JOB> job = power_up->second;
        d.power_up.erase(power_up);
        plan_power_up_pass(run, *job);
    } else {
        plan_pass(run);
    }
}

// Stop ends the pass at its next step: with the trigger found, the capture so far is
// offloaded first. The target stops its work at once, unless steps wait for it (then the
// capture is made whole, the same every time).
void apply_stop(ACQUISITION& run)
{
    run.stopping = true;
    run.steps.clear();
    // The target keeps its work until the capture is taken.
    if (run.triggered && !run.data_delivered && (run.capture || run.work)) {
        run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_OFFLOADING));
        if (!run.capture) {
            run.steps.push_back(marker(STEP_CAPTURED));
            if (run.work && !waits())
                run.work->cancel();
        }
        run.steps.push_back(data_ready(CHI_CONTROL_ELA_INT::ELA_DATA_READY));
    } else if (run.work) {
        run.work->cancel();
    }
    run.steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_ENDED));
}

// Whether the run's next step needs the target's work, which has not got there yet.
bool awaits_target(const ACQUISITION& run)
{
    if (run.steps.empty() || !run.work)
        return false;
    const STEP_KIND kind = run.steps.front().kind;
    return (kind == STEP_SEARCHED && !run.work->searched()) || (kind == STEP_CAPTURED && !run.work->captured());
}

int step_interval_ms()
{
    if (host_test::is_enabled())
        return 0;
    if (const char* env = std::getenv("BRIMLOW_ACQ_STEP_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && ms >= 0)
            return int(ms);
    }
    return 50;
}

enum WORK { WORK_NONE, WORK_NOW, WORK_LATER };

// What the timer has to do: reports to make now, or only runs waiting for their target. Those
// are looked at now and then all the same, since their setup may go meanwhile.
WORK has_work()
{
    WORK work = WORK_NONE;
    for (const auto& run : runs().runs) {
        if (run->stop_requested && !run->stopping)
            return WORK_NOW;
        if (!run->steps.empty()) {
            if (waits() || !awaits_target(*run))
                return WORK_NOW;
            work = WORK_LATER;
        }
    }
    return work;
}

void schedule();

void wake()
{
    // From the target's thread: the GUI thread steps the runs again (the application outlives
    // every target thread).
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { schedule(); }, Qt::QueuedConnection);
}

// The application goes: every target thread is stopped and joined; the runs end unreported.
void shutdown()
{
    SIM_RUNS& r = runs();
    for (const auto& run : r.runs)
        run->work.reset();
    r.shutdown_armed = false;
}

void schedule()
{
    SIM_RUNS& r = runs();
    const WORK work = has_work();
    if (r.manual || r.scheduled || work == WORK_NONE || QCoreApplication::instance() == nullptr)
        return;
    r.scheduled = true;
    // The target wakes the timer when it gets there; meanwhile a slower look suffices.
    const int interval = work == WORK_NOW ? step_interval_ms() : std::max(step_interval_ms(), 20);
    QTimer::singleShot(interval, QCoreApplication::instance(), [] {
        runs().scheduled = false;
        if (runs().manual)
            return;
        step_round();
        schedule();
    });
}

// The next report of one acquisition; false when it has none now.
bool step_one(unsigned id)
{
    ACQUISITION* run = find(id);
    if (run == nullptr)
        return false;
    if (!instance_alive(*run)) {
        // The setup went away under the run: the analyser is left alone and the run ends
        // there, but its receiver still hears its final status (its owner may be waiting for
        // it, or it may have been left to delete itself then). Nothing of the setup is touched.
        CHI_CONTROL_ELA_INT* receiver = run->receiver;
        take(id);
        receiver->update_acquisition_status(CHI_CONTROL_ELA_INT::ELA_ENDED, 0, nullptr);
        return true;
    }
    if (run->stop_requested && !run->stopping)
        apply_stop(*run);
    for (bool moved = true; moved && !run->steps.empty();) {
        moved = true;
        switch (run->steps.front().kind) {
        case STEP_NEXT_PASS:
            run->steps.pop_front();
            // Each pass runs what the device holds: a setup changed since in what needs a
            // compile ends the run there, no capture made of it.
            if (const int error = refusal(*run)) {
                run->steps.push_front(report(CHI_CONTROL_ELA_INT::ELA_ERROR, error));
                break;
            }
            run->log = new_log(run->instance);
            if (run->log == nullptr) {
                run->steps.push_front(report(CHI_CONTROL_ELA_INT::ELA_ENDED));
                break;
            }
            run->log->set_acquiring_data(true);
            plan_pass(*run);
            break;
        case STEP_SEARCHED:
            if (awaits_target(*run) && !waits())
                return false;  // the target wakes the run when it has searched
            run->work->wait_searched();
            run->steps.pop_front();
            plan_after_search(*run);
            break;
        case STEP_CAPTURED:
            if (awaits_target(*run) && !waits())
                return false;
            run->steps.pop_front();
            if (run->work) {
                run->work->wait_captured();
                run->capture = run->work->take_capture(&run->copy);
                run->work.reset();
            }
            break;
        default:
            moved = false;
            break;
        }
    }
    if (run->steps.empty())
        return false;
    STEP step = run->steps.front();
    run->steps.pop_front();
    SDR_LOG_DATA* log = nullptr;
    if (step.kind == STEP_DATA_READY) {
        if (!log_alive(run->instance, run->log)) {
            step = report(CHI_CONTROL_ELA_INT::ELA_ERROR, 6);
        } else {
            if (run->copy) {
                run->log->move_contents(std::move(*run->copy));
                run->copy.reset();
            } else if (run->capture) {
                run->log->copy_contents(*run->capture);
            }
            if (run->capture) {
                // The device keeps its capture for a later offload (never changed again).
                device().captures[node_word(*run->instance)] = run->capture;
            }
            run->log->set_acquiring_data(false);
            run->data_delivered = true;
            log = run->log;
            ++runs().captures;
        }
    }
    if (step.marks_trigger)
        run->triggered = true;
    CHI_CONTROL_ELA_INT* receiver = run->receiver;
    const auto status = static_cast<CHI_CONTROL_ELA_INT::ELA_STATUS>(step.report.status);
    if (is_final(step.report.status)) {
        // The receiver may go inside its last report: nothing of this run is touched after it.
        std::unique_ptr<ACQUISITION> done = take(id);
        if (done->log != nullptr && log_alive(done->instance, done->log))
            done->log->set_acquiring_data(false);
        done.reset();
    }
    receiver->update_acquisition_status(status, step.report.code, log);
    return true;
}

}  // namespace

void reset_acquisitions()
{
    SIM_RUNS& r = runs();
    hold(STAGE_NONE);
    r.runs.clear();
    r.scripts.clear();
    r.manual = false;
    r.waiting = true;
    r.captures = 0;
    clear_flow_stops();
}

void set_waiting(bool waiting)
{
    runs().waiting = waiting;
    schedule();
}

void hold(int stage)
{
    GATE& g = gate();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        g.held = stage;
    }
    g.changed.notify_all();
}

void set_script(const SDR_INSTANCE_DATA* instance, std::vector<REPORT> reports)
{
    runs().scripts[instance] = std::move(reports);
}

bool deliver(SDR_INSTANCE_DATA* instance, int status, int code, SDR_DATA_LOG* log)
{
    for (const auto& run : runs().runs) {
        if (run->instance != instance)
            continue;
        CHI_CONTROL_ELA_INT* receiver = run->receiver;
        if (is_final(status))
            take(run->id);
        receiver->update_acquisition_status(static_cast<CHI_CONTROL_ELA_INT::ELA_STATUS>(status), code, log);
        return true;
    }
    return false;
}

void set_manual(bool manual)
{
    runs().manual = manual;
    schedule();
}

bool is_manual()
{
    return runs().manual;
}

int step_round()
{
    std::vector<unsigned> ids;
    for (const auto& run : runs().runs)
        ids.push_back(run->id);
    int made = 0;
    for (unsigned id : ids)
        if (step_one(id))
            ++made;
    return made;
}

int running_count()
{
    return int(runs().runs.size());
}

int captures_delivered()
{
    return runs().captures;
}

}  // namespace host_sim

using namespace host_sim;

void CHI_CONTROL_ELA_INT::node_interrupt_handler()
{
}

bool CHI_CONTROL::run(ACQ_PARAMETER_VECTOR* params)
{
    if (params == nullptr || params->empty())
        return false;
    SIM_RUNS& r = runs();
    for (ACQ_PARAMETER& param : *params) {
        if (param.log == nullptr || param.receiver == nullptr) {
            host_test::contract_warning("CHI_CONTROL::run: a record without a log or a receiver");
            continue;
        }
        auto* log = static_cast<SDR_LOG_DATA*>(param.log);
        SDR_INSTANCE_DATA* instance = log->trigger() != nullptr ? log->trigger()->instance() : nullptr;
        if (instance == nullptr) {
            host_test::contract_warning("CHI_CONTROL::run: a log of no instance");
            continue;
        }
        auto run = std::make_unique<ACQUISITION>();
        run->id = r.next_id++;
        run->session = instance->session();
        run->instance = instance;
        run->log = log;
        run->receiver = param.receiver;
        run->repeat = param.repeat;
        const bool busy = std::any_of(r.runs.begin(), r.runs.end(),
                                      [instance](const auto& other) { return other->instance == instance; });
        auto script = r.scripts.find(instance);
        if (busy) {
            run->steps.push_back(report(CHI_CONTROL_ELA_INT::ELA_ERROR, 4));
        } else if (script != r.scripts.end()) {
            plan_script(*run, script->second);
            r.scripts.erase(script);
        } else {
            plan_start(*run);
        }
        r.runs.push_back(std::move(run));
    }
    schedule();
    return true;
}

bool CHI_CONTROL::stop(SDR_DATA_INSTANCE* instance)
{
    bool found = false;
    for (const auto& run : runs().runs) {
        if (static_cast<SDR_DATA_INSTANCE*>(run->instance) == instance) {
            run->stop_requested = true;
            found = true;
            // The target stops at once; the run reports the stop at its next step.
            if (run->work && !waits())
                run->work->cancel();
        }
    }
    schedule();
    return found;
}

bool CHI_CONTROL::offload(SDR_DATA_LOG* log)
{
    auto* data = static_cast<SDR_LOG_DATA*>(log);
    SDR_INSTANCE_DATA* instance = data != nullptr && data->trigger() != nullptr ? data->trigger()->instance() : nullptr;
    if (instance == nullptr || !chain_available(instance->session()))
        return false;
    auto it = device().captures.find(node_word(*instance));
    if (it == device().captures.end())
        return false;
    data->copy_contents(*it->second);
    return true;
}

int host_internal::stop_acquisitions()
{
    std::vector<SDR_DATA_INSTANCE*> instances;
    for (const auto& run : runs().runs)
        if (!run->stop_requested)
            instances.push_back(static_cast<SDR_DATA_INSTANCE*>(run->instance));
    for (SDR_DATA_INSTANCE* instance : instances)
        CHI_CONTROL::stop(instance);
    return running_count();
}

bool CHI_CONTROL::is_receiver_active(const CHI_CONTROL_ELA_INT* receiver)
{
    if (receiver == nullptr)
        return false;
    for (const auto& run : runs().runs)
        if (run->receiver == receiver)
            return true;
    return false;
}

CHI_CONTROL_NODES_SCAN::CHI_CONTROL_NODES_SCAN(const char* hardware, const char* device_name)
    : m_hardware(hardware != nullptr ? hardware : ""), m_device(device_name != nullptr ? device_name : "")
{
}

CHI_CONTROL_NODES_SCAN::~CHI_CONTROL_NODES_SCAN() = default;

void CHI_CONTROL_NODES_SCAN::rescan()
{
    m_scanned = true;
    m_comm_error = device().jtag_error;
    m_available = chain_has(m_hardware, m_device);
}

bool CHI_CONTROL_NODES_SCAN::is_device_available() const
{
    return m_scanned && m_available;
}

bool CHI_CONTROL_NODES_SCAN::is_jtag_comm_error() const
{
    return m_scanned && m_comm_error;
}

unsigned CHI_CONTROL_NODES_SCAN::get_node_crc_value(const SDR_DATA_INSTANCE_INFO& info) const
{
    if (!is_device_available())
        return 0;
    const auto& programmed = device().programmed;
    auto it = programmed.find(node_word(info, info.version));
    return it == programmed.end() ? 0 : it->second;
}

unsigned CHI_CONTROL_NODES_SCAN::get_node_power_up_crc_value(const SDR_DATA_INSTANCE_INFO& info) const
{
    if (!is_device_available())
        return 0;
    const auto& armed = device().power_up_crcs;
    auto it = armed.find(node_word(info, info.version));
    return it == armed.end() ? 0 : it->second;
}

namespace {

// The device holds the instance at the trigger's CRC, its power-up capture armed with the
// trigger's power-up conditions as they are now.
bool device_holds(const SDR_INSTANCE_DATA& instance, const SDR_TRIGGER_DATA& trigger)
{
    const DEVICE_STATE& d = device();
    const unsigned word = node_word(instance);
    const auto programmed = d.programmed.find(word);
    if (programmed == d.programmed.end() || programmed->second != trigger.get_crc_value(false))
        return false;
    const auto armed = d.power_up_crcs.find(word);
    return (armed == d.power_up_crcs.end() ? 0u : armed->second) == trigger.get_power_up_crc_value();
}

}  // namespace

bool ice_lmx_check_compatibility(SDR_DATA_TRIGGER* trigger, bool check_device)
{
    auto* data = static_cast<SDR_TRIGGER_DATA*>(trigger);
    if (data == nullptr) {
        host_test::contract_warning("ice_lmx_check_compatibility: null trigger");
        return false;
    }
    // The compiled design holds the trigger as it stands, or after an incremental reroute of
    // its post-fitting rows (check_instance_compilation_type_at tells the two apart).
    const COMPILED_STATE state = compiled_state(*data);
    const bool compiled = state.current || state.routable;
    if (!check_device || !compiled)
        return compiled;
    SDR_INSTANCE_DATA* instance = data->instance();
    if (instance == nullptr || !chain_available(instance->session()))
        return false;
    return device_holds(*instance, *data);
}

bool ice_lmx_check_compatibility(SDR_DATA_LOG* log, bool check_device)
{
    auto* data = static_cast<SDR_LOG_DATA*>(log);
    SDR_INSTANCE_DATA* instance = data != nullptr && data->trigger() != nullptr ? data->trigger()->instance() : nullptr;
    if (instance == nullptr || instance->m_active_trigger == nullptr) {
        host_test::contract_warning("ice_lmx_check_compatibility: a log of no instance");
        return false;
    }
    SDR_TRIGGER_DATA* trigger = instance->m_active_trigger;
    if (!check_device)
        return ice_lmx_check_compatibility(trigger, false);
    if (!chain_available(instance->session()))
        return false;
    return device_holds(*instance, *trigger);
}
