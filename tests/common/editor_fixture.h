#pragma once
// An editor frame with a spy on its manager's update hints, a private folder for the test's
// files, and a way to let queued hints reach the panes. Each area's fixture opens the frame
// when its own set-up is ready for it.

#include "host_fixture.h"
#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class EditorFixture : public HostFixture {
protected:
    void TearDown() override
    {
        close_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostFixture::TearDown();
    }

    // A new frame in place of the one open (if any); its hints are spied on from now on.
    void open_frame()
    {
        m_spy.reset();
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_spy = std::make_unique<QSignalSpy>(manager(), &RURU_TX_MANAGER::updated);
    }
    // The first frame of the process is the host's main window: for a frame under test that
    // is not, the main window opens first.
    void open_frame_beside_main()
    {
        m_main = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        open_frame();
    }
    void close_frame()
    {
        m_spy.reset();
        m_frame.reset();
        m_main.reset();
    }

    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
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

    // A design for the test whose acquisitions the test steps by hand.
    static void load_design_stepped(const char* file)
    {
        ASSERT_TRUE(host_test::load_design_file(file)) << host_test::design_error();
        host_test::acq().set_manual(true);
    }

    // Lets queued hints and zero timers run.
    static void process()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_main;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    std::unique_ptr<QSignalSpy> m_spy;
};
