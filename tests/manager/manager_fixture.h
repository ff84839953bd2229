#pragma once
// A frame window with its manager and an empty setup, plus a spy on the update hints.

#include "host_fixture.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class ManagerFixture : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_frame.reset(new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL));
        m_spy.reset(new QSignalSpy(manager(), &RURU_TX_MANAGER::updated));
    }
    void TearDown() override
    {
        m_spy.reset();
        m_frame.reset();
        HostFixture::TearDown();
    }

    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The hints sent since the last call, in order.
    std::vector<unsigned> take_hints()
    {
        std::vector<unsigned> hints;
        for (const QList<QVariant>& args : *m_spy)
            hints.push_back(unsigned(args.at(1).toInt()));
        m_spy->clear();
        return hints;
    }

    // Builds the instance tabs as the queued update would.
    void rebuild_tabs()
    {
        layout()->update_instance_tabs();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    std::unique_ptr<QSignalSpy> m_spy;
};
