/*
 * Builds the module's host messages and settles who owns each one afterwards. The generated
 * factories and DEBUG_MSG return a new message to the caller; showing it, asking with it or
 * registering its text hands it over, and that function or the text map then deletes it. A
 * registered text can later be turned back into its message. Long lists of nodes are gathered
 * under one root message that is posted as a whole.
 */
#include "ruru_msgs.h"

#include "mem_alloc_sys.h"
#include "ruru_assert.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

const char* const SOURCE = "rid/evur/ruru_msgs";

template <class T, class... A>
T* make(const char* format, const A&... args)
{
    T* msg = mem_new_wrapper<T>("RURU", SOURCE, nullptr);
    msg->fill_args(format, args...);
    return msg;
}

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // Measuring consumes the argument list, so it works on a copy and args stays unread for the
    // real formatting. For "%d" with 42 the result is 2; the buffer gets 3 characters to fit the
    // terminator and is then cut back to 2.
    const int n = std::vsnprintf(nullptr, 0, format ? format : "", copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::string text(std::size_t(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(std::size_t(n));
    return text;
}

MSG_D* make_debug(MSG_D_LEVEL level, const char* format, va_list args)
{
    MSG_D* msg = mem_new_wrapper<MSG_D>("RURU", SOURCE, level, "RURU");
    msg->set_text(vformat(format, args));
    return msg;
}

}  // namespace

namespace MSG_RURU {

#define ID(K, N, T) T "/" #K "RURU_" #N
#define M0(K, N, T) \
    MSG_##K* K::N() { return make<MSG_##K>(ID(K, N, T)); }
#define MS(K, N, T) \
    MSG_##K* K::N(const char* text1) { return make<MSG_##K>(ID(K, N, T), text1); }
#define MD(K, N, T) \
    MSG_##K* K::N(int number1) { return make<MSG_##K>(ID(K, N, T), number1); }
#define MDS(K, N, T) \
    MSG_##K* K::N(int number1, const char* text2) \
    { return make<MSG_##K>(ID(K, N, T), number1, text2); }
#define MSS(K, N, T) \
    MSG_##K* K::N(const char* text1, const char* text2) \
    { return make<MSG_##K>(ID(K, N, T), text1, text2); }
#define MSSS(K, N, T) \
    MSG_##K* K::N(const char* text1, const char* text2, const char* text3) \
    { return make<MSG_##K>(ID(K, N, T), text1, text2, text3); }
#include "ruru_msgs.inc"
#undef M0
#undef MS
#undef MD
#undef MDS
#undef MSS
#undef MSSS
#undef ID

MSG_D* DEBUG_MSG(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MSG_D* msg = make_debug(2, format, args);
    va_end(args);
    return msg;
}

MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MSG_D* msg = make_debug(level, format, args);
    va_end(args);
    return msg;
}

}  // namespace MSG_RURU

void ruru_show_msg(MSG_BASE* msg)
{
    msg->show(0);
    delete msg;
}

int ruru_ask_msg(MSG_BASE* msg)
{
    const int answer = msg->show(0);
    delete msg;
    return answer;
}

QString ruru_msg_to_text(MSG_BASE* msg)
{
    const QString return_value =
        msg != nullptr ? QString::fromStdString(msg->get_text()) : QString();
    if (return_value.isEmpty()) {
        RURU_REPORT("return_value != \"\"", "rid/evur/ruru_instance_widget");
        delete msg;  // handed over like a registered one; nothing would own it otherwise
        return return_value;
    }
    // The map owns what it holds: a message that an equal text displaces is deleted.
    MSG_BASE*& slot = RURU_TEXT_TO_MSG_MAP[return_value];
    // Registering the same message again must not delete it, since the slot would then keep a
    // dangling pointer.
    if (slot != msg)
        delete slot;
    slot = msg;
    return return_value;
}

MSG_BASE* ruru_text_to_msg(const QString& text)
{
    if (!RURU_TEXT_TO_MSG_MAP.contains(text))
        RURU_REPORT("RURU_TEXT_TO_MSG_MAP.contains(text)", "rid/evur/ruru_instance_widget");
    // Like the map's operator[], an unknown text leaves an empty entry behind.
    return RURU_TEXT_TO_MSG_MAP[text];
}

int ruru_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = msg_local_vdebug("RURU", 2, format, args);
    va_end(args);
    return n;
}

RURU_MSG_LIST::~RURU_MSG_LIST()
{
    post_and_delete();
}

bool RURU_MSG_LIST::add(const char* node)
{
    const bool created = m_root == nullptr;
    if (created)
        m_root = m_root_factory();
    // With 150 nodes, the first 100 become items, the next one adds "etc." and the other 49 only
    // raise the count, which keeps "etc." from being added twice.
    if (m_count < MAX_ITEMS)
        m_root->add_sub_msg(m_item_factory(node));
    else if (m_count == MAX_ITEMS)
        m_root->add_sub_msg(m_item_factory("etc."));
    ++m_count;
    return created;
}

void RURU_MSG_LIST::post_and_delete()
{
    // After the reset below, a second call finds no root and does nothing, so the destructor may
    // follow an explicit post.
    if (m_root == nullptr)
        return;
    m_root->post(0);
    delete m_root;
    m_root = nullptr;
    m_count = 0;
}
