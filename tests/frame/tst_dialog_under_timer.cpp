// Tcl's events wait while a modal window of the application is open: an `after` timer that
// opens another setup, closes the window, deletes the instance, a data log or all nodes, runs,
// programs, saves or exits fires only once the dialog under it has closed, so that the dialog
// works on what it holds (dialog_under_timer.tcl, a brimlow run per row). Every place the
// sources open a modal window is listed with the row or the kind of window that covers it.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ROW {
    const char* dialog;  // as dialog_under_timer.tcl names it
    const char* timer;
    const char* answer;  // OK or Cancel
    int code;            // of the run
    bool from_menu = false;  // the timer armed by a script run from Tools > Tcl Scripts...
};

// Every dialog with the timers that free the most under it (another setup, the instance);
// File > Export, whose OK crashed on a freed capture, with every timer and with Cancel; a few
// other crosses. Add State Machine Nodes keeps OK disabled on the example: Cancel.
const ROW ROWS[] = {
    {"export", "open_file", "OK", 0},
    {"export", "open_file", "OK", 0, true},
    {"export", "delete_instance", "OK", 0},
    {"export", "delete_instance", "OK", 0, true},
    {"export", "close_window", "OK", 0},
    {"export", "delete_log", "OK", 0},
    {"export", "delete_nodes", "OK", 0},
    {"export", "run", "OK", 0},
    {"export", "program", "OK", 0},
    {"export", "save", "OK", 0},
    {"export", "exit", "OK", 7},
    {"export", "open_file", "Cancel", 0},
    {"export", "delete_instance", "Cancel", 0},
    {"time_units", "open_file", "OK", 0},
    {"time_units", "delete_instance", "OK", 0},
    {"time_units", "run", "OK", 0},
    {"insert_time_bar", "open_file", "OK", 0},
    {"insert_time_bar", "delete_instance", "OK", 0},
    {"insert_time_bar", "delete_log", "Cancel", 0},
    {"find_bus_value", "open_file", "OK", 0},
    {"find_bus_value", "delete_instance", "OK", 0},
    {"find_bus_value", "delete_log", "OK", 0},
    {"mnemonic_table_setup", "open_file", "OK", 0},
    {"mnemonic_table_setup", "delete_instance", "OK", 0},
    {"mnemonic_table_setup", "delete_nodes", "OK", 0},
    {"state_machine_nodes", "open_file", "Cancel", 0},
    {"state_machine_nodes", "delete_instance", "Cancel", 0},
    {"find", "open_file", "OK", 0},
    {"find", "delete_instance", "OK", 0},
    {"canvas_find", "open_file", "OK", 0},
    {"canvas_find", "delete_instance", "OK", 0},
    {"canvas_properties", "open_file", "OK", 0},
    {"canvas_properties", "delete_instance", "OK", 0},
    {"canvas_properties", "delete_log", "Cancel", 0},
    {"canvas_properties", "close_window", "OK", 0},
    {"open_dialog", "open_file", "OK", 0},
    {"open_dialog", "delete_instance", "OK", 0},
    {"tcl_scripts", "open_file", "OK", 0},
    {"tcl_scripts", "delete_instance", "OK", 0},
    {"tcl_scripts", "exit", "Cancel", 7},
};

// The places that open a modal window, file by file (relative to the checkout), with the
// count of `exec()` calls of dialogs and message boxes there and what covers them: the rows of
// ROWS by dialog, or the kind of window tst_host's ModalWindowsHoldTclEvents opens (windows
// the regression-test mode never shows: questions, Save As, Print, plug-in dialogs).
struct OPENER {
    const char* file;
    int execs;
    const char* covered_by;
};

const OPENER OPENERS[] = {
    {"host/core/msg.cpp", 1, "QMessageBox"},
    {"host/design/node_finder.cpp", 1, "QDialog"},
    {"host/ui/afcq_dialog.cpp", 1, "QMessageBox"},
    {"host/ui/afcq_line_edit_browse_button.cpp", 1, "QFileDialog"},
    {"host/ui/dbgq_jtag_widget.cpp", 1, "QFileDialog"},
    {"host/ui/qui_frame.cpp", 2, "QFileDialog open_dialog"},
    {"host/ui/qui_frame_commands.cpp", 1, "tcl_scripts"},
    {"host/ui/qui_frame_menus.cpp", 2, "QDialog QPrintDialog"},
    {"rid/evur/ruru_frame_wnd.cpp", 3, "QFileDialog export open_dialog"},
    {"rid/evur/ruru_jtag_widget.cpp", 2, "QFileDialog"},
    {"rid/evur/ruru_mnemonic_dlg.cpp", 4, "mnemonic_table_setup QDialog QFileDialog"},
    {"rid/evur/ruru_object_widget_commands.cpp", 1, "canvas_properties"},
    {"rid/evur/ruru_object_widget_find.cpp", 1, "canvas_find"},
    {"rid/evur/ruru_plugin.cpp", 1, "QMessageBox"},
    {"rid/evur/ruru_plugin_option_dlg.cpp", 1, "QFileDialog"},
    {"rid/evur/ruru_state_text_edit.cpp", 1, "find_bus_value"},
    {"rid/evur/ruru_tx_manager_acquisition.cpp", 1, "QMessageBox"},
    {"rid/evur/ruru_tx_manager_plugin_nodes.cpp", 2, "QDialog"},
    {"rid/evur/ruru_view_commands.cpp", 1, "find_bus_value"},
    {"rid/evur/ruru_view_export.cpp", 1, "QDialog"},
    {"rid/evur/ruru_view_format.cpp", 1, "mnemonic_table_setup"},
    {"rid/evur/ruru_view_navigation.cpp", 2, "find_bus_value time_units"},
    {"rid/evur/ruru_view_nodes.cpp", 2, "state_machine_nodes"},
    {"rid/evur/ruru_view_selection.cpp", 1, "find"},
    {"rid/evur/ruru_view_timebars.cpp", 2, "insert_time_bar time_units"},
};

// The kinds of window ModalWindowsHoldTclEvents opens.
const char* const WINDOW_KINDS[] = {"QDialog", "QMessageBox", "QFileDialog", "QPrintDialog"};

QString source_dir()
{
    return QStringLiteral(RURU_SOURCE_DIR);
}

}  // namespace

TEST(DialogUnderTimer, ATimerWaitsForEveryDialogAndTheDialogWorksOnWhatItHolds)
{
    const QString brimlow = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
    const QString script = QDir(source_dir()).filePath(QStringLiteral("tests/frame/dialog_under_timer.tcl"));
    // A few runs at once: each waits mostly for its timer.
    constexpr size_t AT_ONCE = 4;
    struct RUN {
        const ROW* row;
        std::unique_ptr<QProcess> process;
    };
    auto start = [&](const ROW& row) {
        RUN run{&row, std::make_unique<QProcess>()};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("RURU_DEMO_SETUP"), QDir(source_dir()).filePath(QStringLiteral("examples/demo.lmx")));
        env.insert(QStringLiteral("DIALOG"), QString::fromLatin1(row.dialog));
        env.insert(QStringLiteral("TIMER"), QString::fromLatin1(row.timer));
        env.insert(QStringLiteral("ANSWER"), QString::fromLatin1(row.answer));
        if (row.from_menu)
            env.insert(QStringLiteral("TIMER_FROM_MENU"), QStringLiteral("1"));
        run.process->setProcessEnvironment(env);
        run.process->setProcessChannelMode(QProcess::MergedChannels);
        run.process->start(brimlow, {QStringLiteral("--regtest"), QStringLiteral("--design"),
                                     QDir(source_dir()).filePath(QStringLiteral("examples/demo.bdsn")),
                                     QStringLiteral("--script"), script, QStringLiteral("--exit-after-script")});
        return run;
    };
    auto finish = [](RUN& run) {
        const ROW& row = *run.row;
        SCOPED_TRACE(std::string(row.dialog) + " open, timer " + row.timer + (row.from_menu ? " from the menu" : "")
                     + ", " + row.answer);
        const bool finished = run.process->waitForFinished(600000);
        if (!finished) {
            run.process->kill();
            run.process->waitForFinished();
        }
        const std::string output = QString::fromLocal8Bit(run.process->readAll()).toStdString();
        ASSERT_TRUE(finished) << output;
        EXPECT_EQ(run.process->exitCode(), row.code) << output;
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    };
    std::vector<RUN> running;
    for (const ROW& row : ROWS) {
        if (running.size() == AT_ONCE) {
            finish(running.front());
            running.erase(running.begin());
        }
        running.push_back(start(row));
    }
    for (RUN& run : running)
        finish(run);
}

// A new place that opens a modal window is listed here with what covers it: a row of the
// table, or a kind of window the host's test opens. Every row's dialog covers a place.
TEST(DialogUnderTimer, EveryPlaceThatOpensAModalWindowIsCovered)
{
    // A dialog's or a box's exec(); the event loops of the application and of the waits are none.
    const QRegularExpression exec(QStringLiteral(R"((\w+)(\.|->)exec\(\))"));
    const QStringList loops{QStringLiteral("app"), QStringLiteral("wait")};
    QMap<QString, int> found;
    for (const QString& top : {QStringLiteral("host"), QStringLiteral("rid"), QStringLiteral("plugins")}) {
        QDirIterator it(QDir(source_dir()).filePath(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            int count = 0;
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                if (line.trimmed().startsWith(QLatin1String("//")))
                    continue;
                auto matches = exec.globalMatch(line);
                while (matches.hasNext())
                    if (!loops.contains(matches.next().captured(1)))
                        ++count;
            }
            if (count > 0)
                found.insert(QDir(source_dir()).relativeFilePath(path), count);
        }
    }
    QMap<QString, int> listed;
    QStringList covers;
    for (const OPENER& o : OPENERS) {
        listed.insert(QString::fromLatin1(o.file), o.execs);
        covers << QString::fromLatin1(o.covered_by).split(QLatin1Char(' '));
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        EXPECT_EQ(listed.value(it.key(), 0), it.value())
            << it.key().toStdString() << " opens modal windows: list each in OPENERS with its row of the table";
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        EXPECT_TRUE(found.contains(it.key())) << it.key().toStdString() << " opens no modal window any more";
    QStringList known;
    for (const ROW& row : ROWS)
        known << QString::fromLatin1(row.dialog);
    for (const char* kind : WINDOW_KINDS)
        known << QString::fromLatin1(kind);
    for (const QString& cover : covers)
        EXPECT_TRUE(known.contains(cover)) << cover.toStdString() << " is neither a row nor a kind of window tested";
    for (const ROW& row : ROWS)
        EXPECT_TRUE(covers.contains(QString::fromLatin1(row.dialog))) << row.dialog << " covers no place";
}
