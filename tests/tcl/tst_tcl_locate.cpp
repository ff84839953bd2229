// ruru_do_locate and ruru_add_node: nodes go to the open editor that shows the file (the
// untitled name meaning the editor opened last), the first of two on one file; a location the
// host cannot read, or a file no editor shows, is an error that says so and adds nothing.

#include "tcl_fixture.h"

#include "msg_location.h"
#include "sdr_session.h"

#include <QFile>

namespace {

class TclLocateTest : public TclFixture {
protected:
    void SetUp() override
    {
        TclFixture::SetUp();
        ASSERT_EQ(eval("package require ruru"), "1.0");
    }
    void TearDown() override
    {
        m_frames.clear();
        TclFixture::TearDown();
    }

    // A new editor on a new setup (untitled) or on a copy of a setup saved under the name.
    RURU_FRAME_WND* open_editor(const char* file = nullptr)
    {
        auto frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        EXPECT_TRUE(frame->new_file());
        if (file != nullptr) {
            if (!QFile::exists(path(file)))
                EXPECT_TRUE(frame->save_file(path(file)));
            EXPECT_TRUE(frame->open_file(path(file)));
        }
        // The first window is the main one, which starts locked: the nodes go to setups open to
        // all changes.
        frame->get_tx_manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        m_frames.push_back(std::move(frame));
        return m_frames.back().get();
    }

    static std::vector<std::string> nodes(RURU_FRAME_WND* frame)
    {
        std::vector<std::string> names;
        SDR_TX_SIGNAL_NODES* list = frame->get_tx_manager()->get_nodes(-1);
        for (int i = 0; list != nullptr && i < list->get_node_count(); ++i)
            names.push_back(list->get_node_name(i));
        return names;
    }

    std::vector<std::unique_ptr<RURU_FRAME_WND>> m_frames;
};

using Names = std::vector<std::string>;

TEST_F(TclLocateTest, TheHostReadsALocationTextIntoANamedSchema)
{
    struct Case {
        const char* text;
        int answer;
        const char* result;  // the schema's name, or the parser's message
    };
    const Case cases[] = {
        {"func -file /d/a.lmx -nodes {top|a {top|b c}}", 0, "loc_schema_"},
        {"func -file /d/a.lmx", 0, "loc_schema_"},
        {"func -nodes a", 1, "location: missing the source file (-file)"},
        {"func -file", 1, "location: option -file needs a value"},
        {"func -file a -where x", 1, "location: unknown option \"-where\"; valid options are -file or -nodes"},
        {"node -file a", 1, "location: expected \"func\" and its options"},
        {"func -file a -nodes \\{x", 1, "location: -nodes is not a list: unmatched open brace in list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int argc = 0;
        const char** argv = nullptr;
        ASSERT_EQ(Tcl_SplitList(m_interp, c.text, &argc, &argv), TCL_OK);
        EXPECT_EQ(MSG_LOCATION_SCHEMA::from_tcl_string(nullptr, m_interp, argc, argv), c.answer);
        Tcl_Free(reinterpret_cast<char*>(argv));
        const std::string result = Tcl_GetStringResult(m_interp);
        EXPECT_EQ(result.rfind(c.result, 0), 0u) << result;
        long object = 0;
        EXPECT_EQ(atcl_get_ptr(m_interp, result.c_str(), &object), c.answer == 0);
        EXPECT_EQ(object != 0, c.answer == 0);
    }
    // The first case's schema, as the module reads it.
    MSG_GEN_LOCATION_SCHEMA* schema = ruru_get_schema_from_tcl_string("-file /d/a.lmx -nodes {top|a {top|b c}}");
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->get_kind(), 11);
    EXPECT_EQ(schema->get_source().get_string(), "/d/a.lmx");
    ASSERT_EQ(schema->get_object_count(), 2);
    EXPECT_EQ(dynamic_cast<const MSG_GEN_LOC_NODE*>(schema->get_object(1))->get_name(), "top|b c");
    EXPECT_EQ(ruru_get_schema_from_tcl_string("-file {a"), nullptr);
}

TEST_F(TclLocateTest, NodesGoToTheEditorThatShowsTheFile)
{
    RURU_FRAME_WND* a = open_editor("a.lmx");
    RURU_FRAME_WND* b = open_editor("b.lmx");
    RURU_FRAME_WND* a2 = open_editor("a.lmx");
    const std::string a_path = path("a.lmx").toStdString();
    const std::string b_path = path("b.lmx").toStdString();

    Tcl_SetVar(m_interp, "a", a_path.c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(m_interp, "b", b_path.c_str(), TCL_GLOBAL_ONLY);
    EXPECT_EQ(eval("ruru_do_locate -schema [list -file $b -nodes {top|x top|y}]"), "");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(nodes(b), (Names{"top|x", "top|y"}));
    // Two editors on one file: the first in opening order.
    EXPECT_EQ(eval("ruru_add_node -filename $a -nodename top|z"), "");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(eval("ruru_do_locate -schema [list -file $a -nodes top|w]"), "");
    EXPECT_EQ(nodes(a), (Names{"top|z", "top|w"}));
    EXPECT_EQ(nodes(a2), Names{});
    // No nodes: nothing to add, and no error.
    EXPECT_EQ(eval("ruru_do_locate -schema [list -file $b]"), "");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(nodes(b), (Names{"top|x", "top|y"}));
    // Each node is one undo step.
    EXPECT_EQ(host_test::undo_depth(b->get_tx_manager()->get_tx_instance()), 2);
}

TEST_F(TclLocateTest, TheUntitledNameMeansTheEditorOpenedLast)
{
    RURU_FRAME_WND* first = open_editor();
    RURU_FRAME_WND* second = open_editor();
    RURU_FRAME_WND* third = open_editor();
    EXPECT_EQ(eval("ruru_do_locate -schema {-file {New Lumiscope File} -nodes {n1 n2}}"), "");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(nodes(first), Names{});
    EXPECT_EQ(nodes(second), Names{});
    EXPECT_EQ(nodes(third), (Names{"n1", "n2"}));
}

TEST_F(TclLocateTest, AFileNoEditorShowsIsAnErrorThatNamesIt)
{
    RURU_FRAME_WND* a = open_editor("a.lmx");
    open_editor("b.lmx");
    m_frames.pop_back();  // b.lmx closed again
    const QString upper = path("a.lmx").replace(QStringLiteral("a.lmx"), QStringLiteral("A.lmx"));
    Tcl_SetVar(m_interp, "upper", upper.toUtf8().constData(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(m_interp, "closed", path("b.lmx").toUtf8().constData(), TCL_GLOBAL_ONLY);
    struct Case {
        const char* line;
        QString file;
    };
    const Case cases[] = {
        {"ruru_do_locate -schema [list -file $upper -nodes n]", upper},
        {"ruru_add_node -filename $upper -nodename n", upper},
        {"ruru_do_locate -schema [list -file $closed -nodes n]", path("b.lmx")},
        {"ruru_add_node -filename $closed -nodename n", path("b.lmx")},
        {"ruru_add_node -filename {} -nodename n", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string command = QString::fromLatin1(c.line).section(QLatin1Char(' '), 0, 0).toStdString();
        EXPECT_EQ(eval(c.line), command + ": no open editor shows \"" + c.file.toStdString() + "\"");
        EXPECT_EQ(m_code, TCL_ERROR);
    }
    EXPECT_EQ(nodes(a), Names{});
    // Without any editor the untitled name finds none either, and no file is shown.
    m_frames.clear();
    EXPECT_EQ(eval("ruru_do_locate -schema {-file {New Lumiscope File} -nodes n}"),
              "ruru_do_locate: no editor window is open");
    EXPECT_EQ(m_code, TCL_ERROR);
    EXPECT_EQ(eval("ruru_add_node -filename $closed -nodename n"), "ruru_add_node: no editor window is open");
    EXPECT_EQ(m_code, TCL_ERROR);
}

// A bad argument is a Tcl error only: no internal error.
TEST_F(TclLocateTest, ALocationTheHostCannotReadIsAnErrorWithItsMessage)
{
    RURU_FRAME_WND* a = open_editor("a.lmx");
    const std::string mega(1 << 20, 'x');
    const std::string lines[][2] = {
        {"ruru_do_locate -schema {-nodes n}", "ruru_do_locate: not a location: location: missing the source file (-file)"},
        {"ruru_do_locate -schema \"-file a.lmx -nodes \\{n\"", "ruru_do_locate: not a location: unmatched open brace in list"},
        {"ruru_do_locate -schema {-file a.lmx -to x}",
         "ruru_do_locate: not a location: location: unknown option \"-to\"; valid options are -file or -nodes"},
        {"ruru_do_locate -schema x", "ruru_do_locate: not a location: location: option x needs a value"},
        {"ruru_do_locate -schema {}", "ruru_do_locate: not a location: location: missing the source file (-file)"},
        {"ruru_do_locate -schema {-file}", "ruru_do_locate: not a location: location: option -file needs a value"},
        {"ruru_do_locate -schema \\{", "ruru_do_locate: not a location: unmatched open brace in list"},
        {"ruru_do_locate -schema " + mega, "ruru_do_locate: not a location: location: option " + mega + " needs a value"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line[0].substr(0, 60));
        EXPECT_EQ(eval(line[0]), line[1]);
        EXPECT_EQ(m_code, TCL_ERROR);
    }
    EXPECT_EQ(nodes(a), Names{});
}

}  // namespace
