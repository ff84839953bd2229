#pragma once
// The module's message catalogue: one factory per message, by kind. Each factory returns a
// new host message that the caller shows or posts and then deletes.

#include "msg_base.h"

#include <QMap>
#include <QString>

#include <functional>

namespace MSG_RURU {

#define M0(K, N, T) namespace K { MSG_##K* N(); }
#define MS(K, N, T) namespace K { MSG_##K* N(const char* text1); }
#define MD(K, N, T) namespace K { MSG_##K* N(int number1); }
#define MDS(K, N, T) namespace K { MSG_##K* N(int number1, const char* text2); }
#define MSS(K, N, T) namespace K { MSG_##K* N(const char* text1, const char* text2); }
#define MSSS(K, N, T) \
    namespace K { MSG_##K* N(const char* text1, const char* text2, const char* text3); }
#include "ruru_msgs.inc"
#undef M0
#undef MS
#undef MD
#undef MDS
#undef MSS
#undef MSSS

// Debug messages tagged with the module name; level 2 unless given.
MSG_D* DEBUG_MSG(const char* format, ...);
MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);

}  // namespace MSG_RURU

// Displayed status text -> the message it came from; owns the messages registered in it.
extern QMap<QString, MSG_BASE*> RURU_TEXT_TO_MSG_MAP;

// Shows a message of the catalogue modally and deletes it; ruru_ask_msg returns the answer.
void ruru_show_msg(MSG_BASE* msg);
int ruru_ask_msg(MSG_BASE* msg);

// The message's text, registering the message under it (a later equal text takes the entry).
QString ruru_msg_to_text(MSG_BASE* msg);
// The message registered for a displayed text, or null.
MSG_BASE* ruru_text_to_msg(const QString& text);

// Developer output through the host's debug printer, module "RURU", level 2.
int ruru_msg_debug(const char* format, ...);

// A list message of nodes, built as the first node is added: one item per node up to 100,
// then a single "etc." item. Posted and deleted when the list goes.
class RURU_MSG_LIST {
public:
    static constexpr int MAX_ITEMS = 100;
    typedef std::function<MSG_BASE*()> ROOT_FACTORY;
    typedef std::function<MSG_BASE*(const char*)> ITEM_FACTORY;

    RURU_MSG_LIST(ROOT_FACTORY root, ITEM_FACTORY item) : m_root_factory(root), m_item_factory(item) {}
    ~RURU_MSG_LIST();
    RURU_MSG_LIST(const RURU_MSG_LIST&) = delete;
    RURU_MSG_LIST& operator=(const RURU_MSG_LIST&) = delete;

    // Adds a node; true when this call created the list's root.
    bool add(const char* node);
    bool is_empty() const { return m_root == nullptr; }
    // Posts the list (if any) and deletes it.
    void post_and_delete();

private:
    ROOT_FACTORY m_root_factory;
    ITEM_FACTORY m_item_factory;
    MSG_BASE* m_root = nullptr;
    int m_count = 0;
};
