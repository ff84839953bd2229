#pragma once
// Messages a caller watches for: why an operation it called failed, in the words the user was
// given.

#include "msg_base.h"

#include <string>
#include <thread>
#include <vector>

namespace host_internal {
void tell_msg_watches(const MSG_BASE& msg);
}

// Keeps the texts of the notices (O, W, I and E messages) shown or posted on its own thread
// while it lives, whether or not anyone sees them. Watches nest: each keeps every such message
// of its lifetime. Questions and debug messages give no reason and are not kept, nor are the
// sub-messages (list items).
class MSG_WATCH {
public:
    MSG_WATCH();
    ~MSG_WATCH();
    MSG_WATCH(const MSG_WATCH&) = delete;
    MSG_WATCH& operator=(const MSG_WATCH&) = delete;

    // In the order they came.
    const std::vector<std::string>& get_texts() const { return m_texts; }
    // The texts, one a line; "" when there was none.
    std::string get_text() const;

private:
    friend void host_internal::tell_msg_watches(const MSG_BASE& msg);
    std::thread::id m_thread;
    std::vector<std::string> m_texts;
};
