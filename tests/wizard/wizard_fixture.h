/*
 * Tests reach the wizard through wizard(), usually by way of open() for the document and
 * open_frame() for the widgets, and TearDown() undoes these steps in reverse.
 */
#pragma once
// A wizard with its private session made on first use, and the parent widget of its frame;
// everything is taken down again after each test.

#include "host_fixture.h"
#include "ruru_wizard.h"

#include "sdr_data.h"
#include "sdr_session.h"

#include <QApplication>
#include <QWidget>

#include <memory>

class WizardTest : public HostFixture {
protected:
    void TearDown() override
    {
        // Tests the pointer directly, since calling wizard() here would create a session just to
        // destroy it.
        if (m_wizard) {
            m_wizard->destroy_triggers();
            m_wizard->destroy_frame();
            m_wizard->destroy_document();
        }
        m_parent.reset();
        m_wizard.reset();
        // A null receiver covers all objects, so pending deleteLater() calls run now instead of
        // leaking into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostFixture::TearDown();
    }

    RURU_WIZARD& wizard()
    {
        if (!m_wizard) {
            m_wizard = std::make_unique<RURU_WIZARD>();
            // EXPECT, because ASSERT needs a void function; a failed session is reported but the
            // test runs on.
            EXPECT_NE(m_wizard->create_session(), nullptr);
        }
        return *m_wizard;
    }
    SDR_TX_TRIGGER* tx_trigger() { return wizard().get_data_trigger()->get_tx_trigger(); }
    SDR_TX_SIGNAL_SET* tx_set() { return wizard().get_data_signal_set()->get_tx_signal_set(); }

    void open(int levels = 1)
    {
        // A failed ASSERT leaves only open(), not the calling test.
        ASSERT_TRUE(wizard().initialize_trigger_level(levels));
        ASSERT_TRUE(wizard().create_document());
    }
    void open_frame(int width = 800, int height = 600)
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(width, height);
        wizard().create_frame(m_parent.get());
        m_parent->show();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<RURU_WIZARD> m_wizard;
    std::unique_ptr<QWidget> m_parent;
};
