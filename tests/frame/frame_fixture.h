#pragma once
// An editor frame (the process's main window, so stand-alone) with a spy on its manager's
// update hints, and setups written from small XML pieces.

#include "host_fixture.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class FrameFixture : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_spy = std::make_unique<QSignalSpy>(manager(), &RURU_TX_MANAGER::updated);
    }
    void TearDown() override
    {
        m_spy.reset();
        m_frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host_test::set_regtest(false);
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
    bool has_hint(const std::vector<unsigned>& hints, unsigned hint) const
    {
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
    }

    // Lets the queued hints reach the panes.
    static void process()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // One instance entry: its signal set holds the node "a" and the group "bus" of two bits.
    static std::string instance(const std::string& name, const std::string& trigger_attrs = "",
                                const std::string& trigger_body = "",
                                const std::string& instance_body = "",
                                const std::string& instance_attrs = "")
    {
        const std::string rows =
            "<row name=\"a\" type=\"16\"/>"
            "<row name=\"bus\" kind=\"1\" gtype=\"5\"/>"
            "<row name=\"bus[1]\" kind=\"3\" type=\"16\"/><row name=\"bus[0]\" kind=\"4\" type=\"16\"/>";
        return "<instance name=\"" + name + "\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\" "
               + instance_attrs + ">" + instance_body
               + "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">" + rows
               + "<trigger name=\"trig_1\" position=\"1\" "
               + (trigger_attrs.empty() ? "levels=\"1\" sq=\"0\" flow=\"0\"" : trigger_attrs) + ">"
               + rows + trigger_body + "</trigger></signal_set></instance>";
    }
    static std::string value(const std::string& name, const std::string& values)
    {
        return "<value name=\"" + name + "\">" + values + "</value>";
    }
    // Writes a setup of the given session values and instances; returns its path.
    QString write_setup(const char* name, const std::string& instances,
                        const std::string& session_values = "")
    {
        const QString file = path(name);
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<lumiscope_setup format=\"1\"><session>"
                                 + session_values + instances + "</session></lumiscope_setup>\n";
        EXPECT_TRUE(host_test::write_lmx(file.toStdString(), text));
        return file;
    }
    // Opens the setup in the frame as the host would, and lets the panes catch up.
    void open(const QString& file)
    {
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        take_hints();
    }
    QTabWidget* tabs(int instance = -1) const { return layout()->get_data_setup_tab_widget(instance); }
    static QStringList tab_texts(QTabWidget* tabs)
    {
        QStringList texts;
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    std::unique_ptr<QSignalSpy> m_spy;
};
