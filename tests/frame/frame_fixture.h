#pragma once
// An editor frame (the process's main window, so stand-alone) with a spy on its manager's
// update hints, and setups written from small XML pieces.

#include "editor_fixture.h"
#include "ruru_layout_widget.h"

#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

class FrameFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open_frame();
    }
    void TearDown() override
    {
        close_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host_test::set_regtest(false);
        EditorFixture::TearDown();
    }

    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }

    bool has_hint(const std::vector<unsigned>& hints, unsigned hint) const
    {
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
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
};
