#pragma once
// A frame window with its manager and an empty setup, plus a spy on the update hints.

#include "editor_fixture.h"
#include "ruru_layout_widget.h"

#include <QRegularExpression>

#include <string>

class ManagerFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open_frame();
    }

    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }

    // A compiled design with the clock "clk" and the input "go", held at 1: the nodes the
    // finder offers the settings' Browse buttons.
    static void load_clock_and_input_design()
    {
        ASSERT_TRUE(host_test::load_design("brimlow-design 1\n"
                                           "project demo revision=rev1 family=Alpha compiled=yes\n"
                                           "top top src=rtl/top.v:1\n"
                                           "input clk clock\n"
                                           "input go const 1\n"))
            << host_test::design_error();
    }

    // Saves the setup with its first instance's trigger marked as compiled in its present state
    // and opens it again, so that the device could run that instance as it is.
    void save_compiled(const QString& file)
    {
        ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
        // The compiled CRC of an earlier compile goes first.
        std::string lmx = QString::fromStdString(host_test::canonical_text(manager()->get_tx_session()))
                              .remove(QRegularExpression(QStringLiteral(" crc_compiled=\"[0-9A-F]*\"")))
                              .toStdString();
        const std::string tag = "<trigger name=\"trig_1\"";
        const size_t at = lmx.find(tag);
        ASSERT_NE(at, std::string::npos);
        const unsigned crc = manager()->get_tx_session()->get_trigger_at(0)->get_data_trigger()->get_crc_value(false);
        lmx.insert(at + tag.size(),
                   " crc_compiled=\"" + QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper().toStdString() + "\"");
        ASSERT_TRUE(host_test::write_lmx(file.toStdString(), lmx));
        ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
    }

    // Builds the instance tabs as the queued update would.
    void rebuild_tabs()
    {
        layout()->update_instance_tabs();
    }
};
