#pragma once
// A node list as one line of text, for comparing whole lists in a test.

#include "sdr_session.h"

#include <string>

// "g{a b} c" for a group g of a and b followed by a standalone c.
inline std::string node_rows(const SDR_TX_SIGNAL_NODES* nodes)
{
    std::string text;
    for (int i = 0; i < nodes->get_node_count(); ++i) {
        const SDR_DATA_NODE_DISPLAY_TYPE kind = nodes->get_node_display_type(i);
        if (!text.empty() && text.back() != '{')
            text += ' ';
        text += nodes->get_node_name(i);
        if (kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED)
            text += '{';
        else if (kind == SDR_NODE_LAST_GROUP_MEMBER)
            text += '}';
    }
    return text;
}
