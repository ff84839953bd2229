// One reading of flow text: the editor's readers (its lexer, the state split, the diagram's
// arrows, the highlighter) against the host's lexer and checker over the same texts. Every
// text gives the host's tokens; a text the host accepts gives the host's states and gotos,
// and the highlighter never changes colour inside one of the host's tokens.

#include "flow_fixture.h"

#include "ruru_diagram_widget.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TEXT_CASE {
    const char* what;
    const char* text;  // UTF-8
    bool valid;        // what the host's checker says with the fixture's names
};

// Names: condition1 and condition2, the flag f1, the counter c1 of 8 bits.
const TEXT_CASE CASES[] = {
    {"blanks everywhere", "state A:\n  goto B;\n\nstate B:\n  trigger;\n", true},
    {"no blank at all", "state A:goto B;state B:trigger;", true},
    {"a goto right after a condition", "state A:\n  if (condition1)goto B;\n  else goto A;\nstate B: trigger;", true},
    {"nested conditions without blanks", "state A:\tif(!(condition1&&c1>5))goto B;\nstate B:\ttrigger;", true},
    {"a goto right after a colon", "state A:goto B;\nstate B:goto A;", true},
    {"CR LF lines, tab, vertical tab and form feed",
     "state A:\r\n\tgoto B;\r\n\r\n\vstate B:\f\r\n  trigger;", true},
    {"names holding no-break spaces",
     "state A:\n  goto Zustand\xc2\xa0" "B;\nstate Zustand\xc2\xa0" "B:\n  goto A\xc2\xa0;\nstate A\xc2\xa0:\n  trigger;",
     true},
    {"names with letters beyond ASCII", "state \xc3\x84rger:\n  goto \xe7\x8a\xb6\xe6\x85\x8b;\nstate "
                                        "\xe7\x8a\xb6\xe6\x85\x8b:\n  trigger;",
     true},
    {"the letters state inside names", "state my-state:\n  goto wait_state;\nstate wait_state:\n  goto x.state;\n"
                                       "state x.state:\n  trigger;",
     true},
    {"a state named in other letter case", "state State:\n  if (f1) goto State;\n  else goto STATE;\n"
                                           "state STATE:\n  trigger;",
     true},
    {"numbers as names", "state 1:\n  goto 2;\nstate 2:\n  if (c1 != 25) goto 1;\n  else trigger;", true},
    {"every operator", "state A:\n  if (c1<=1 || c1>=2 && c1==3 || c1<4 || c1>5 || !f1 || c1 != 6) goto A;\n  "
                       "else begin increment c1; set f1; goto B; end\nstate B:\n  trigger;",
     true},
    {"a header in capitals", "state A:\n  goto B;\nSTATE B:\n  trigger;", false},
    {"punctuation run together", "a&&&b||||c!==d<==>e;;::!!", false},
    {"goto before punctuation", "state A:\n  goto;B\nstate B:\n  trigger;", false},
    {"separators the host takes for letters", "state A:\xe2\x80\xa8goto\xe2\x80\x83" "B;\xe3\x80\x80", false},
    {"white space only", " \t\r\n\v\f", false},
    {"nothing", "", false},
};

class FlowReadingsTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {8}));
    }
    void TearDown() override
    {
        m_pane.reset();
        m_edit.reset();
        FlowFixture::TearDown();
    }

    static bool host_accepts(const std::string& text)
    {
        std::string message;
        int line = 0;
        return host_test::check_flow(text, {"condition1", "condition2"}, {"f1"}, {{"c1", 8}}, &message, &line);
    }

    // The texts of the editor's tokens and where each stands.
    static std::vector<RURU_FLOW_TOKEN> module_tokens(const QString& text)
    {
        std::vector<RURU_FLOW_TOKEN> tokens;
        qsizetype pos = 0;
        RURU_FLOW_TOKEN token;
        while (ruru_next_flow_token(text, &pos, &token))
            tokens.push_back(token);
        return tokens;
    }

    // A valid text's states, in order, each with the targets of its gotos, as the host's
    // tokens give them.
    static std::vector<std::pair<std::string, std::vector<std::string>>> host_states(
        const std::vector<std::string>& tokens)
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> states;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i] == "state" && i + 2 < tokens.size() && tokens[i + 2] == ":")
                states.push_back({tokens[i + 1], {}});
            else if (tokens[i] == "goto" && i + 1 < tokens.size() && !states.empty())
                states.back().second.push_back(tokens[i + 1]);
        }
        return states;
    }

    std::unique_ptr<RURU_DIAGRAM_WIDGET> m_pane;
    std::unique_ptr<QTextEdit> m_edit;
};

TEST_F(FlowReadingsTest, EveryReaderReadsTheTokensTheHostReads)
{
    m_pane = std::make_unique<RURU_DIAGRAM_WIDGET>(nullptr, 0, m_frame.get());
    m_edit = std::make_unique<QTextEdit>();
    auto* highlighter = new RURU_SYNTAX_HIGHLIGHTER(m_edit.get(), manager(), -1);
    for (const TEXT_CASE& c : CASES) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        const std::vector<std::string> host = host_test::flow_tokens(c.text);

        // The lexer.
        const std::vector<RURU_FLOW_TOKEN> tokens = module_tokens(text);
        std::vector<std::string> ours;
        for (const RURU_FLOW_TOKEN& t : tokens)
            ours.push_back(text.mid(t.start, t.length).toStdString());
        EXPECT_EQ(ours, host);

        ASSERT_EQ(host_accepts(c.text), c.valid);
        if (!c.valid)
            continue;

        // The split: the host's states, in order.
        manager()->set_unified_state_text(text);
        const auto states = host_states(host);
        ASSERT_EQ(manager()->get_state_count(0), int(states.size()));
        for (int i = 0; i < int(states.size()); ++i) {
            QString name;
            manager()->get_state_name(i, &name, 0);
            EXPECT_EQ(name.toStdString(), states[std::size_t(i)].first);
        }

        // The diagram: an arrow for each of the host's gotos, to the state it names.
        m_pane->on_update(nullptr, 0x10000001);
        RURU_STATE_LIST_WIDGET* list = m_pane->get_state_list();
        ASSERT_EQ(list->count(), int(states.size()) + 1);
        for (int i = 0; i < int(states.size()); ++i) {
            std::vector<std::string> targets;
            for (RURU_STATE* successor : list->get_state(i + 1)->m_successors)
                targets.push_back(successor->m_item->text().toStdString());
            EXPECT_EQ(targets, states[std::size_t(i)].second) << "state " << states[std::size_t(i)].first;
        }

        // The highlighter, line by line: one format over each token, keywords blue or in a
        // green header, the state names after goto green.
        m_edit->setPlainText(text);
        highlighter->rehighlight();
        for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
            const QString line = block.text();
            auto format_at = [&](qsizetype at) {
                QTextCharFormat format;
                for (const QTextLayout::FormatRange& range : block.layout()->formats())
                    if (range.start <= at && at < range.start + range.length)
                        format = range.format;
                return format;
            };
            QString previous;
            for (const RURU_FLOW_TOKEN& t : module_tokens(line)) {
                const QString word = line.mid(t.start, t.length);
                const QTextCharFormat first = format_at(t.start);
                for (qsizetype at = t.start + 1; at < t.start + t.length; ++at)
                    EXPECT_EQ(format_at(at), first) << "inside " << word.toStdString() << " at " << at;
                const QColor colour = first.foreground().color();
                if (word == QLatin1String("goto") || word == QLatin1String("trigger") || word == QLatin1String("if"))
                    EXPECT_EQ(colour, QColor(Qt::blue)) << word.toStdString();
                if (word == QLatin1String("state"))
                    EXPECT_EQ(colour, QColor(Qt::darkGreen));
                const bool number = word.toStdString().find_first_not_of("0123456789") == std::string::npos;
                if (previous == QLatin1String("goto") && !number)
                    EXPECT_EQ(colour, QColor(Qt::darkGreen)) << word.toStdString();
                previous = word;
            }
        }
    }
}

}  // namespace
