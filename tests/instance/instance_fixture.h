#pragma once
// An editor frame on the example design with its instance manager pane, a spy on the update
// hints, and helpers to select rows, read the table and step the simulated acquisitions.

#include "editor_fixture.h"
#include "chi_control.h"
#include "ruru_control_cmd.h"
#include "ruru_instance_widget.h"
#include "ruru_layout_widget.h"
#include "sdr_session.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

// Readable texts in failure reports.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts)
        *out << " \"" << text.toStdString() << '"';
    *out << " }";
}

class InstanceFixture : public EditorFixture {
protected:
    static constexpr const char* HARDWARE = "SimCable [SIM-1]";
    static constexpr const char* DEVICE = "dev1: SIMDEV";

    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_design_stepped(RURU_DEMO_DESIGN));
        m_saved_show_buttons = RURU_TX_MANAGER::m_cfg_show_duplicate_buttons;
        open_frame();
    }
    void TearDown() override
    {
        EXPECT_EQ(host_test::acq().running(), 0) << "a test left an acquisition running";
        close_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RURU_TX_MANAGER::m_cfg_show_duplicate_buttons = m_saved_show_buttons;
        host_test::unload_design();
        EditorFixture::TearDown();
    }

    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    RURU_INSTANCE_WIDGET* pane() const { return m_frame->get_layout_widget()->get_instance_widget(); }
    QTreeView* table() const { return pane()->get_table(); }
    QStandardItemModel* model() const { return pane()->get_model(); }
    QString status_line() const { return pane()->get_status_line()->text(); }

    // The example setup (two instances), opened from a copy in the test's folder.
    void open_demo()
    {
        const QString copy = path("demo.lmx");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_SETUP), copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(m_frame->open_file(copy));
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        process();
        take_hints();
    }
    // The example is shipped compiled: a change its compile does not hold, a node added to
    // lumi_1's trigger.
    void change_since_compile()
    {
        ASSERT_GE(session()->get_trigger_at(1, false)->insert("dp|acc[1]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS,
                                                              false),
                  0);
    }
    void set_chain(const char* hardware = HARDWARE, const char* device = DEVICE)
    {
        manager()->set_jtag_hardware(QString::fromLatin1(hardware), false);
        manager()->set_jtag_device(QString::fromLatin1(device), false);
    }
    // The simulated compile of the open setup: its triggers become the compiled design.
    void compile()
    {
        ASSERT_TRUE(m_frame->start_flow(12, QString(), false, false, false));
        process();
    }
    void program() { host_test::acq().program(session()); }
    // Compiled, programmed and on the chain: ready to acquire.
    void make_ready()
    {
        set_chain();
        compile();
        program();
        refresh();
    }
    // What the pane does on a hint for itself.
    void refresh()
    {
        manager()->update_all_views(nullptr, 0x10);
        process();
        take_hints();
    }

    // Table access: a top-level row, or its power-up child.
    QModelIndex row_index(int row, bool powerup = false, int column = 0) const
    {
        const QModelIndex top = model()->index(row, powerup ? 0 : column);
        return powerup ? model()->index(0, column, top) : top;
    }
    QString cell(int row, int column) const { return row_index(row, false, column).data().toString(); }
    QStringList names() const
    {
        QStringList list;
        for (int r = 0; r < model()->rowCount(); ++r)
            list << cell(r, 0);
        return list;
    }
    struct SEL {
        int row;
        bool powerup;
    };
    void select(std::initializer_list<SEL> rows)
    {
        QItemSelectionModel* selection = table()->selectionModel();
        selection->clearSelection();
        for (const SEL& s : rows)
            selection->select(row_index(s.row, s.powerup),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    bool enabled(int action) const { return manager()->get_action(AFCQ_ACTION_ENUM(action))->isEnabled(); }
    // The header button that carries an action.
    QToolButton* button(int action) const
    {
        for (QToolButton* b : pane()->findChildren<QToolButton*>())
            if (b->defaultAction() == manager()->get_action(AFCQ_ACTION_ENUM(action)))
                return b;
        return nullptr;
    }
    void trigger(int action) { manager()->get_action(AFCQ_ACTION_ENUM(action))->trigger(); }
    // Runs the instance of a top-level row from its Run button until the capture is complete.
    void acquire_to_end(int row)
    {
        select({{row, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        ASSERT_EQ(host_test::acq().running(), 1);
        while (host_test::acq().step(1) > 0) {
        }
        process();
    }

    bool m_saved_show_buttons = true;
};
