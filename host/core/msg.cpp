/*
 * Builds messages from a format and its arguments, then shows or posts them. In test mode show()
 * and post() only record the message, and a question takes its answer from the scripted queue;
 * otherwise a message box, the main frame's Messages window or stderr carries it. Both first hand
 * the text to the watches of the calling thread. Internal errors and debug lines split in the same
 * way between test mode and a live run.
 */
#include "msg_base.h"
#include "msg_watch.h"
#include "tst_unattended.h"

#include "host_internal.h"
#include "mem_alloc_sys.h"
#include "qui_frame.h"
#include "../ui/ui_internal.h"

#include <QApplication>
#include <QDockWidget>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

using host_internal::state;

namespace {

const char* kind_name(MSG_BASE::MSG_KIND kind)
{
    // The kind itself is the index, so the names must stand in the order of the enum's values.
    static const char* const NAMES[] = {"O", "W", "I", "E", "YN", "YNC", "OC", "D"};
    return NAMES[kind];
}

// The answer a question gets when nobody answers it: the one that changes nothing.
int safe_answer(MSG_BASE::MSG_KIND kind)
{
    return kind == MSG_BASE::KIND_YN ? MSG_BASE::MSG_NO : MSG_BASE::MSG_CANCEL;
}

// The buttons a question shows, with the answers that pick them.
std::vector<host_internal::OFFERED_ANSWER> offered_answers(MSG_BASE::MSG_KIND kind)
{
    switch (kind) {
    case MSG_BASE::KIND_YN: return {{MSG_BASE::MSG_YES, "Yes"}, {MSG_BASE::MSG_NO, "No"}};
    case MSG_BASE::KIND_YNC:
        return {{MSG_BASE::MSG_YES, "Yes"}, {MSG_BASE::MSG_NO, "No"}, {MSG_BASE::MSG_CANCEL, "Cancel"}};
    case MSG_BASE::KIND_OC: return {{MSG_BASE::MSG_OK, "OK"}, {MSG_BASE::MSG_CANCEL, "Cancel"}};
    default: return {};
    }
}

host_test::MESSAGE_RECORD make_record(const MSG_BASE& msg)
{
    host_test::MESSAGE_RECORD r;
    r.kind = kind_name(msg.get_kind());
    r.id = msg.get_help_key();
    r.text = msg.get_text();
    // Only the direct sub-messages are recorded, and of each only its text.
    for (const MSG_BASE* sub : msg.get_sub_msgs())
        r.items.push_back(sub->get_text());
    return r;
}

const char* kind_word(MSG_BASE::MSG_KIND kind)
{
    switch (kind) {
    case MSG_BASE::KIND_W: return "Warning";
    case MSG_BASE::KIND_E: return "Error";
    case MSG_BASE::KIND_D: return "Debug";
    default: return "Info";
    }
}

// The Messages window of the main frame; without a frame (no GUI yet, or gone) stderr.
void post_interactive(const std::string& head, const std::vector<std::string>& items)
{
    QUI_FRAME_WND* frame = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                               ? host_ui::main_frame()
                               : nullptr;
    if (frame == nullptr) {
        std::cerr << head << std::endl;
        for (const std::string& item : items)
            std::cerr << "    " << item << std::endl;
        return;
    }
    frame->append_message(QString::fromStdString(head));
    for (const std::string& item : items)
        frame->append_message(QStringLiteral("    ") + QString::fromStdString(item));
    // The dock may have been closed; without this the new lines would go unseen.
    if (QDockWidget* dock = frame->get_message_window())
        dock->show();
}

int show_interactive(const MSG_BASE& msg)
{
    // A message box needs a QApplication. Without one the text goes to stderr and a question gets
    // its harmless answer at once: No for yes/no, Cancel for the other kinds.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << "Brimlow: " << msg.get_text() << std::endl;
        return msg.is_question() ? safe_answer(msg.get_kind()) : MSG_BASE::MSG_OK;
    }
    std::string what = std::string(msg.is_question() ? "the question \"" : "the message \"") + msg.get_text() + "\"";
    if (!msg.get_help_key().empty())
        what += " (" + msg.get_help_key() + ")";
    // Must come before the box: in an unattended run this call ends the process, where exec()
    // would wait for a click that never comes.
    host_internal::end_if_unattended(what, msg.is_question()
                                               ? "queue its answer with --answers or brimlow::test::answers"
                                               : "it records the message");
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Brimlow"));
    box.setText(QString::fromStdString(msg.get_text()));
    switch (msg.get_kind()) {
    case MSG_BASE::KIND_W: box.setIcon(QMessageBox::Warning); break;
    case MSG_BASE::KIND_E: box.setIcon(QMessageBox::Critical); break;
    case MSG_BASE::KIND_YN:
    case MSG_BASE::KIND_YNC:
    case MSG_BASE::KIND_OC: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::Information); break;
    }
    switch (msg.get_kind()) {
    case MSG_BASE::KIND_YN: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MSG_BASE::KIND_YNC:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MSG_BASE::KIND_OC: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MSG_BASE::MSG_YES;
    case QMessageBox::No: return MSG_BASE::MSG_NO;
    case QMessageBox::Cancel: return MSG_BASE::MSG_CANCEL;
    case QMessageBox::Ok: return MSG_BASE::MSG_OK;
    default: return safe_answer(msg.get_kind());
    }
}

// The watches alive, oldest first; a message may come from any thread.
std::mutex s_watch_mutex;
// The pointers are not owned: a watch adds itself when made and takes itself out when destroyed,
// both under s_watch_mutex.
std::vector<MSG_WATCH*> s_watches;

}  // namespace

MSG_WATCH::MSG_WATCH() : m_thread(std::this_thread::get_id())
{
    const std::lock_guard<std::mutex> lock(s_watch_mutex);
    s_watches.push_back(this);
}

MSG_WATCH::~MSG_WATCH()
{
    const std::lock_guard<std::mutex> lock(s_watch_mutex);
    s_watches.erase(std::find(s_watches.begin(), s_watches.end(), this));
}

// Joins the collected texts with line breaks, none at the end. It takes no lock: texts are added
// only on the thread that made the watch, so a call from that thread cannot meet an append.
std::string MSG_WATCH::get_text() const
{
    std::string text;
    for (const std::string& line : m_texts) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

// Questions and debug messages are not collected. A watch hears only messages raised on its own
// thread, so work on another thread does not mix into its text.
void host_internal::tell_msg_watches(const MSG_BASE& msg)
{
    if (msg.is_question() || msg.get_kind() == MSG_BASE::KIND_D)
        return;
    const std::lock_guard<std::mutex> lock(s_watch_mutex);
    for (MSG_WATCH* watch : s_watches)
        if (watch->m_thread == std::this_thread::get_id())
            watch->m_texts.push_back(msg.get_text());
}

MSG_BASE::MSG_BASE(MSG_REPORT*, MSG_KIND kind) : m_kind(kind) {}

MSG_BASE::~MSG_BASE()
{
    // A message owns its sub-messages, so each must come from new and belong to one parent only.
    for (MSG_BASE* sub : m_sub_msgs)
        delete sub;
    host_test::record_trace("msg_delete " + m_help_key);
    // Messages made through the tracked allocator may also be deleted plainly.
    mem_track_free(this);
}

std::map<std::string, std::string>& host_internal::help_topics()
{
    static std::map<std::string, std::string> s_topics;
    return s_topics;
}

// Splits the format into text and help key, then fills the numbered placeholders. For example
// "Cannot open %1!s!/EOPEN" with "a/b" gives the text "Cannot open a/b" and the key "EOPEN".
// Inserted arguments are not scanned again, so a slash or percent sign in them stays as it is.
void MSG_BASE::fill_args_list(const char* format, const std::vector<MSG_ARG>& args)
{
    std::string fmt = format ? format : "";
    // Only the last slash splits: "Read/write failed/EIO" keeps its first one. A null format
    // counts as an empty one.
    std::string::size_type slash = fmt.rfind('/');
    if (slash != std::string::npos) {
        m_help_key = fmt.substr(slash + 1);
        fmt.erase(slash);
    } else {
        // Drops the key of an earlier fill, which would otherwise stay with the new text.
        m_help_key.clear();
    }

    std::string out;
    out.reserve(fmt.size() + 32);
    // The largest placeholder number met, to find arguments that nothing uses.
    std::size_t highest = 0;
    for (std::size_t i = 0; i < fmt.size();) {
        // %<n>!s! or %<n>!d!
        if (fmt[i] == '%' && i + 1 < fmt.size() && fmt[i + 1] >= '1' && fmt[i + 1] <= '9') {
            std::size_t j = i + 1;
            std::size_t n = 0;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9')
                n = n * 10 + std::size_t(fmt[j++] - '0');
            // A percent sign that does not start a whole placeholder falls through and is copied
            // like other text, so "50% done" is unchanged.
            if (j + 2 < fmt.size() && fmt[j] == '!' && (fmt[j + 1] == 's' || fmt[j + 1] == 'd')
                && fmt[j + 2] == '!') {
                const bool wants_int = fmt[j + 1] == 'd';
                highest = std::max(highest, n);
                if (n > args.size()) {
                    host_test::contract_warning("fill_args: missing argument " + std::to_string(n)
                                                + " of " + m_help_key);
                    // Leaves the placeholder itself in the text. For "%3!s!" at i, j stands at i +
                    // 2, so j + 3 - i copies its 5 characters.
                    out.append(fmt, i, j + 3 - i);
                } else {
                    const MSG_ARG& a = args[n - 1];
                    if (a.m_is_int != wants_int)
                        host_test::contract_warning("fill_args: argument " + std::to_string(n)
                                                    + " of " + m_help_key + " has the wrong type");
                    // The argument's own type decides how it is printed; a mismatch with the
                    // placeholder only adds a warning.
                    out += a.m_is_int ? std::to_string(a.m_int) : a.m_text;
                }
                i = j + 3;
                continue;
            }
        }
        out += fmt[i++];
    }
    // Only arguments past the highest number are reported: "%2!s!" alone with two arguments gives
    // no warning for the first.
    if (args.size() > highest)
        host_test::contract_warning("fill_args: extra arguments for " + m_help_key);
    m_text = out;
    // The filled text becomes the help page of its key, replacing that of an earlier message with
    // the same key; the help window in thr_drl.cpp reads it.
    if (!m_help_key.empty())
        host_internal::help_topics()[m_help_key] = m_text;
    host_test::record_trace("msg_new " + m_help_key);
}

void MSG_BASE::add_sub_msg(MSG_BASE* sub)
{
    if (sub != nullptr)
        m_sub_msgs.push_back(sub);
}

// Returns the button picked, and MSG_OK for a recorded message that asks nothing. The watches are
// told before the mode is checked, so they hear it in test mode and in a live run alike.
int MSG_BASE::show(int)
{
    host_internal::tell_msg_watches(*this);
    auto& s = state();
    if (!s.enabled)
        return show_interactive(*this);

    host_test::MESSAGE_RECORD r = make_record(*this);
    r.shown = true;
    if (is_question()) {
        int answer = host_internal::take_answer(m_help_key, offered_answers(m_kind));
        // take_answer has already recorded the failure; the caller still needs a valid button, so
        // the run goes on as if the user had declined.
        if (answer < 0)
            answer = safe_answer(m_kind);
        r.answer = answer;
    } else {
        r.answer = MSG_OK;
    }
    s.messages.push_back(r);
    return r.answer;
}

// Unlike show(), this never waits and gives no answer, so a posted message takes nothing from the
// answer queue.
void MSG_BASE::post(int)
{
    host_internal::tell_msg_watches(*this);
    auto& s = state();
    if (!s.enabled) {
        std::vector<std::string> items;
        for (const MSG_BASE* sub : m_sub_msgs)
            items.push_back(sub->get_text());
        post_interactive(std::string(kind_word(m_kind)) + ": " + m_text, items);
        return;
    }
    host_test::MESSAGE_RECORD r = make_record(*this);
    r.posted = true;
    s.messages.push_back(r);
}

MSG_D::MSG_D(MSG_D_LEVEL level, const char* module)
    : MSG_BASE(nullptr, KIND_D), m_level(level), m_module(module ? module : "")
{
}

void MSG_D::set_text(const std::string& text)
{
    // Passing the text as an argument, not as the format, keeps its slashes and percent signs from
    // being read as a help key or placeholders.
    fill_args("%1!s!", text);
}

// Reports a failed internal check and returns to the caller, so execution goes on after it. Null
// strings are recorded as empty ones.
void MSG_INTERNAL_ERROR(const char* condition, const char* module, const char* source, int line)
{
    auto& s = state();
    host_test::INTERNAL_ERROR_RECORD r;
    r.condition = condition ? condition : "";
    r.module = module ? module : "";
    r.source = source ? source : "";
    r.line = line;
    if (!s.enabled) {
        const std::string text = "Internal Error: " + r.condition + " (" + r.module + ", "
                                 + r.source + ":" + std::to_string(line) + ")";
        // With a frame the text goes to its window, so stderr gets a copy here; without one
        // post_interactive writes to stderr itself, and this would print it twice.
        if (host_ui::main_frame() != nullptr)
            std::cerr << text << std::endl;
        post_interactive(text, {});
        return;
    }
    auto it = std::find(s.expected_errors.begin(), s.expected_errors.end(), r.condition);
    if (it != s.expected_errors.end()) {
        // Each expectation covers one error: a condition raised twice needs two entries, or the
        // second is a failure.
        s.expected_errors.erase(it);
        r.expected = true;
    } else {
        host_internal::record_failure("unexpected internal error: " + r.condition + " (" + r.source
                                      + ":" + std::to_string(line) + ")");
    }
    s.internal_errors.push_back(r);
}

int msg_local_vdebug(const char* module, int level, const char* format, va_list args)
{
    // Longer output is cut to 4095 characters, and the result is the length of the text kept, not
    // the full length vsnprintf reports. A negative result is passed on and nothing is logged.
    char buffer[4096];
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    if (n < 0)
        return n;
    std::string text(buffer);
    // Outside test mode the line is printed only if BRIMLOW_DEBUG is set, whatever its value.
    if (state().enabled)
        state().debug_log.push_back(text);
    else if (std::getenv("BRIMLOW_DEBUG") != nullptr)
        std::cerr << (module ? module : "") << "[" << level << "]: " << text << std::endl;
    return int(text.size());
}
