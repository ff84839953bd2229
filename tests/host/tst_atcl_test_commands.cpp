// The host's test commands, brimlow::test::*, on their own. Those that act on the editor window
// beneath a modal window (its input, its menus, the file and the project it shows) are refused
// while one is open, naming it, before they look at their arguments or the window; the others
// (reading, serving events, filling the dialog) go on. The module's commands keep the same rule
// on their own (tst_tcl), and brimlow runs both under each of the editor's dialogs (tst_frame's
// dialog_under_command). Queued answers are numbers a question could be given.

#include "atcl_glue.h"
#include "host_fixture.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <tcl.h>

#include <map>
#include <set>
#include <string>

namespace {

class HostTestCommandsTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_interp = Tcl_CreateInterp();
        ASSERT_EQ(atcl_register_host_test_commands(m_interp), TCL_OK);
    }
    void TearDown() override
    {
        Tcl_DeleteInterp(m_interp);
        HostFixture::TearDown();
    }
    // {code result} of the script, run inside a modal dialog titled "Export" when inside.
    std::pair<int, std::string> run(const std::string& script, bool inside)
    {
        std::pair<int, std::string> got;
        auto eval = [&] {
            got.first = Tcl_Eval(m_interp, script.c_str());
            got.second = Tcl_GetStringResult(m_interp);
        };
        if (!inside) {
            eval();
            return got;
        }
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Export"));
        QTimer::singleShot(0, &dialog, [&] {
            eval();
            dialog.reject();
        });
        dialog.exec();
        return got;
    }
    Tcl_Interp* m_interp = nullptr;
};

// Each command with a line it would otherwise take: the refusal comes first.
constexpr const char* BENEATH[] = {
    "brimlow::test::open other.lmx",      "brimlow::test::close",        "brimlow::test::action 233",
    "brimlow::test::open_project d.bdsn", "brimlow::test::close_project",
};

}  // namespace

TEST_F(HostTestCommandsTest, CommandsOnTheWindowBeneathAreRefusedNamingTheModalWindow)
{
    for (const char* line : BENEATH) {
        SCOPED_TRACE(line);
        const std::string name = std::string(line).substr(0, std::string(line).find(' '));
        const auto inside = run(line, true);
        EXPECT_EQ(inside.first, TCL_ERROR);
        EXPECT_EQ(inside.second, name + ": refused while the modal window \"Export\" is open: it acts on the window "
                                        "beneath, whose contents the open window works on; run it once the window "
                                        "has closed");
        // Outside a modal window the command runs, and finds no editor window (or no project) here.
        EXPECT_EQ(run(line, false).second.find("refused while the modal window"), std::string::npos);
    }
}

// A user's input reaches the modal window alone: the input commands act on it.
TEST_F(HostTestCommandsTest, InputGoesToTheModalWindow)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export"));
    auto* button = new QPushButton(QStringLiteral("Apply"), &dialog);
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
    std::pair<int, std::string> got;
    QTimer::singleShot(0, &dialog, [&] {
        got.first = Tcl_Eval(m_interp, "list [brimlow::test::click Apply] [brimlow::test::click Undo]");
        got.second = Tcl_GetStringResult(m_interp);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(got.first, TCL_OK);
    EXPECT_EQ(got.second, "1 0");
    EXPECT_TRUE(clicked);
    // Without one, the editor window, which this test has not.
    EXPECT_EQ(run("brimlow::test::click Apply", false).second, "no editor window is open");
}

TEST_F(HostTestCommandsTest, ReadingAndFillingCommandsGoOnInsideAModalWindow)
{
    const auto seen = run("brimlow::test::modal_dialogs", true);
    EXPECT_EQ(seen.first, TCL_OK);
    EXPECT_EQ(seen.second, "Export");
    EXPECT_EQ(run("brimlow::test::failures", true).first, TCL_OK);
    EXPECT_EQ(run("brimlow::test::process_events", true).first, TCL_OK);
    // fill works on the dialog itself: its own errors, not a refusal.
    EXPECT_EQ(run("brimlow::test::fill", true).second,
              "the dialog \"Export\" has no OK: no default button for Enter to press");
}

// Tcl reads an int by its low 32 bits: -4294967290 would be queued as 6, Yes.
TEST_F(HostTestCommandsTest, AnswersOutOfRangeOrNoNumberQueueNothing)
{
    struct CASE {
        const char* line;
        const char* error;
    };
    const CASE cases[] = {
        {"brimlow::test::answers 7 -4294967290", "\"-4294967290\" is out of range"},
        {"brimlow::test::answers 4294967302", "\"4294967302\" is out of range"},
        {"brimlow::test::answers 99999999999999999999999", "\"99999999999999999999999\" is out of range"},
        {"brimlow::test::answers 2147483648", "\"2147483648\" is out of range"},
        {"brimlow::test::answers 6 x", "\"x\" is no number"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.line);
        const auto got = run(c.line, false);
        EXPECT_EQ(got.first, TCL_ERROR);
        EXPECT_EQ(got.second, std::string("brimlow::test::answers takes numbers (6 Yes, 7 No, 1 OK, 2 Cancel): ")
                                  + c.error);
        EXPECT_EQ(run("brimlow::test::answers", false).second, "0");
    }
    EXPECT_EQ(run("brimlow::test::answers -2147483648 2147483647 0x6", false).second, "3");
}

// Tcl holds a NUL character as the bytes C0 80: a file name with one would reach the file
// system as it is. Every command that takes a file name refuses it before anything else; a new
// command whose usage names a file is listed here.
TEST_F(HostTestCommandsTest, AFileNameWithANulCharacterIsRefused)
{
    const std::map<std::string, std::string> lines = {
        {"brimlow::test::open", "brimlow::test::open a\\0b"},
        {"brimlow::test::save", "brimlow::test::save a\\0b.lmx"},
        {"brimlow::test::grab", "brimlow::test::grab a\\0b.png"},
        {"brimlow::test::print", "brimlow::test::print a\\0b.pdf"},
        {"brimlow::test::open_project", "brimlow::test::open_project a\\0b.bdsn"},
        {"brimlow::test::hold_save", "brimlow::test::hold_save a\\0b.lmx"},
    };
    std::set<std::string> naming_files;
    const auto commands = run("info commands ::brimlow::test::*", false);
    for (const QString& command : QString::fromStdString(commands.second).split(QLatin1Char(' '))) {
        const std::string name = command.toStdString();
        // A wrong call gives the usage.
        std::string usage = run(name + " 1 2 3 4 5 6 7 8 9", false).second;
        const size_t named = usage.find(name.substr(2));
        if (named != std::string::npos)
            usage.erase(named, name.size() - 2);
        if (usage.find("file") != std::string::npos)
            naming_files.insert(name.substr(2));
    }
    std::set<std::string> listed;
    for (const auto& entry : lines)
        listed.insert(entry.first);
    EXPECT_EQ(naming_files, listed) << "a command that takes a file name needs its line here";
    for (const auto& entry : lines) {
        SCOPED_TRACE(entry.second);
        const auto got = run(entry.second, false);
        EXPECT_EQ(got.first, TCL_ERROR);
        const std::string suffix = entry.second.substr(entry.second.find("a\\0b"));
        EXPECT_EQ(got.second, "the file name \"" + suffix + "\" holds a NUL character, which no file name can hold");
    }
}
