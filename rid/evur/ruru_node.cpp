#include "ruru_node.h"

#include "ruru_tx_manager.h"

namespace {

bool is_group_kind(SDR_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED;
}

bool is_member_kind(SDR_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == SDR_NODE_GROUP_MEMBER || kind == SDR_NODE_LAST_GROUP_MEMBER;
}

}  // namespace

RURU_NODE::RURU_NODE(RURU_TX_MANAGER* manager, int node, int instance)
    : m_tx_manager(manager),
      m_nodes(manager != nullptr && !manager->is_empty() ? manager->get_nodes(instance) : nullptr),
      m_node(node),
      m_instance(instance)
{
}

QString RURU_NODE::get_name() const
{
    if (m_nodes == nullptr || m_node < 0 || m_node >= m_nodes->get_node_count())
        return QString();
    return QString::fromUtf8(m_nodes->get_node_name(m_node));
}

bool RURU_NODE::is_group_row() const
{
    return is_group_kind(m_nodes->get_node_display_type(m_node));
}

template <class TEST>
bool RURU_NODE::any_member(bool* partial, TEST test) const
{
    const int count = m_nodes->get_node_count();
    int enabled = 0;
    int members = 0;
    for (int i = m_node + 1; i < count && is_member_kind(m_nodes->get_node_display_type(i)); ++i) {
        ++members;
        if (test(i))
            ++enabled;
    }
    if (partial != nullptr)
        *partial = enabled != 0 && enabled != members;
    return enabled != 0;
}

bool RURU_NODE::is_storage_enabled(bool* partial) const
{
    if (partial != nullptr)
        *partial = false;
    if (m_nodes == nullptr || m_node < 0 || m_node >= m_nodes->get_node_count())
        return false;
    if (!is_group_row())
        return m_nodes->is_storage_qualifier_type(m_node);
    return any_member(partial, [this](int row) { return m_nodes->is_storage_qualifier_type(row); });
}

bool RURU_NODE::is_leaf_trigger_enabled(int row, int level) const
{
    bool enabled;
    if (level >= -3 && level <= -1) {
        enabled = m_nodes->is_storage_qualifier_type(row);
    } else {
        const SDR_DATA_WIRE_CAPTURE_TYPE capture = m_nodes->get_capture_type(row);
        enabled = capture == SDR_CAPTURE_TRIGGER || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
    }
    if (level == -4 || !enabled || !m_tx_manager->is_advanced_trigger(level, m_instance))
        return enabled;
    // An advanced condition taps post-fitting nodes only without incremental compilation.
    if (m_nodes->get_tap_mode(row) == SDR_TAP_PRE_SYNTHESIS)
        return false;
    return !m_tx_manager->is_incremental_compile();
}

bool RURU_NODE::is_trigger_enabled(bool* partial, int level) const
{
    if (partial != nullptr)
        *partial = false;
    if (m_nodes == nullptr || m_node < 0 || m_node >= m_nodes->get_node_count())
        return false;
    if (!is_group_row())
        return is_leaf_trigger_enabled(m_node, level);
    return any_member(partial, [this, level](int row) { return is_leaf_trigger_enabled(row, level); });
}
