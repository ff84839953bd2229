#include "ruru_splitter.h"

RURU_SPLITTER::RURU_SPLITTER(QWidget* parent) : QSplitter(parent) {}

RURU_SPLITTER::RURU_SPLITTER(Qt::Orientation orientation, QWidget* parent, int group,
                             QMap<int, RURU_SPLITTER*>* splitter_map)
    : QSplitter(orientation, parent), m_group(group), m_splitter_map(splitter_map)
{
    connect(this, qOverload<int, int>(&QSplitter::splitterMoved), this,
            &RURU_SPLITTER::onSplitterMoved);
    connect(get_master(), qOverload<RURU_SPLITTER*, int, int>(&RURU_SPLITTER::splitterMoved),
            this, &RURU_SPLITTER::moveSplitter);
}

RURU_SPLITTER::~RURU_SPLITTER() = default;

RURU_SPLITTER* RURU_SPLITTER::get_master()
{
    RURU_SPLITTER* master = m_splitter_map->value(m_group, nullptr);
    if (master == nullptr) {
        master = new RURU_SPLITTER(nullptr);
        m_splitter_map->insert(m_group, master);
    }
    return master;
}

void RURU_SPLITTER::moveSplitter(RURU_SPLITTER* sender, int pos, int index)
{
    // An instance page not shown yet has no panes, so no handle to move.
    if (sender == this || index < 0 || index >= count())
        return;
    // Blocked, so that the move is not echoed back into the group.
    const QSignalBlocker blocker(this);
    QSplitter::moveSplitter(pos, index);
}

void RURU_SPLITTER::onSplitterMoved(int pos, int index)
{
    if (m_splitter_map == nullptr)
        return;
    emit get_master()->splitterMoved(this, pos, index);
}
