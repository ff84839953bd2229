// The flow highlighter: colours and the single underline that marks a clickable token, read
// back from the block layouts as the editor reads them.
#include "flow_fixture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cstring>
#include <memory>

namespace {

struct FORMAT {
    QColor color;  // invalid: no format range covers the character
    bool underlined = false;
};

class FlowHighlighterTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {8}));
        manager()->set_unified_state_text(QStringLiteral("state A:\n\nstate B:\n"));
        ASSERT_NO_FATAL_FAILURE(set_lock(2));
    }

    // Lock mode 0 needs allocated data and trigger nodes.
    void set_lock(int lock)
    {
        ASSERT_TRUE(manager()->set_data_nodes_allocated(2, -1));
        ASSERT_TRUE(manager()->set_trigger_nodes_allocated(2, -1));
        manager()->set_lock_mode(RURU_LOCK_MODE(lock), false);
        ASSERT_EQ(manager()->get_lock_mode(false), lock);
    }

    // Makes the current instance a power-up trigger with the same flow and resources.
    void to_powerup()
    {
        ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
        manager()->set_instance(1);
        ASSERT_TRUE(manager()->is_powerup_trigger(-1));
        trigger()->set_state_machine_flow_control(true);
        ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {8}));
        manager()->set_unified_state_text(QStringLiteral("state A:\n\nstate B:\n"));
    }

    void highlight(const QString& text)
    {
        m_edit = std::make_unique<QTextEdit>();
        m_highlighter = new RURU_SYNTAX_HIGHLIGHTER(m_edit.get(), manager(), -1);
        m_edit->setPlainText(text);
        m_highlighter->rehighlight();
    }

    // The format of the character at `at` of the whole text, as the last range covering it.
    FORMAT format_at(int at) const
    {
        const QTextBlock block = m_edit->document()->findBlock(at);
        FORMAT result;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const int start = block.position() + range.start;
            if (start <= at && at < start + range.length) {
                result.color = range.format.foreground().color();
                result.underlined = range.format.underlineStyle() == QTextCharFormat::SingleUnderline;
            }
        }
        return result;
    }

    // The format of the first character of the n-th occurrence of `word` in the text.
    FORMAT format_of(const QString& word, int occurrence = 0) const
    {
        const QString text = m_edit->toPlainText();
        int at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = int(text.indexOf(word, at + 1));
        EXPECT_GE(at, 0) << word.toStdString();
        return format_at(at);
    }

    std::unique_ptr<QTextEdit> m_edit;
    RURU_SYNTAX_HIGHLIGHTER* m_highlighter = nullptr;  // owned by the document
};

TEST_F(FlowHighlighterTest, ColoursByKindAndAHeaderIsWhollyGreen)
{
    highlight(QStringLiteral("state A:\n  if (condition1 && c1 <= 5 || f1 == 2) goto B;\n  else start_store;"));
    EXPECT_EQ(format_of("if").color, QColor(Qt::blue));
    EXPECT_EQ(format_of("goto").color, QColor(Qt::blue));
    EXPECT_EQ(format_of("else").color, QColor(Qt::blue));
    EXPECT_EQ(format_of("start_store").color, QColor(Qt::lightGray));
    EXPECT_EQ(format_of("condition1").color, QColor(Qt::magenta));
    EXPECT_EQ(format_of("c1").color, QColor(Qt::magenta));
    EXPECT_EQ(format_of("f1").color, QColor(Qt::magenta));
    EXPECT_EQ(format_of("B").color, QColor(Qt::darkGreen));
    // The header: keyword, blank and name all dark green, nothing of it clickable.
    for (int at = 0; at < 7; ++at) {
        EXPECT_EQ(format_at(at).color, QColor(Qt::darkGreen)) << at;
        EXPECT_FALSE(format_at(at).underlined) << at;
    }
    EXPECT_TRUE(format_of("B").underlined);  // the same kind of name after goto is
    EXPECT_EQ(format_of("5").color, QColor(Qt::black));
}

TEST_F(FlowHighlighterTest, TwoCharacterOperatorsAreOneToken)
{
    highlight(QStringLiteral("if (c1 <= 5 && c1 >= 2 && c1 != 3) goto A;"));
    const QString text = m_edit->toPlainText();
    for (const char* op : {"<=", ">=", "!="}) {
        const int at = int(text.indexOf(QLatin1String(op)));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(format_at(at + i).color, QColor(Qt::black)) << op;
            EXPECT_TRUE(format_at(at + i).underlined) << op << " " << i;
        }
    }
}

TEST_F(FlowHighlighterTest, WithoutFlagsAFlagWordStaysPlain)
{
    ASSERT_NO_FATAL_FAILURE(set_resources(2, 0, {8}));
    highlight(QStringLiteral("if (f1) goto A;"));
    EXPECT_FALSE(format_of("f1").color.isValid());
    EXPECT_FALSE(format_of("f1").underlined);
}

TEST_F(FlowHighlighterTest, NamesWithPatternCharactersHighlightAtOnce)
{
    for (const char* name : {"x*", "a(", "b|", "(", "."}) {
        SCOPED_TRACE(name);
        manager()->set_unified_state_text(QStringLiteral("state %1:\n\nstate B:\n").arg(QLatin1String(name)));
        ASSERT_TRUE(manager()->is_state_name(QLatin1String(name), -1));
        highlight(QStringLiteral("if (c1 == 1) goto B;\nstate %1:\n  goto A;").arg(QLatin1String(name)));
        EXPECT_EQ(format_of("B").color, QColor(Qt::darkGreen));
        // Only the name itself: the other words of the line keep their own colours.
        EXPECT_EQ(format_of("if").color, QColor(Qt::blue));
        EXPECT_FALSE(format_of("A").color.isValid());
    }
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(FlowHighlighterTest, StateNamesAreMatchedAsTheHostReadsNames)
{
    // Names that begin or end with a character that is no word character of a regular
    // expression, and names with such characters inside.
    for (const char* name : {"-x", "x.", "#1", "my-state", "a+b", "$", "st'", "[0]"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromUtf8(name);
        manager()->set_unified_state_text("state " + n + ":\n\nstate B:\n");
        ASSERT_TRUE(manager()->is_state_name(n, -1));
        highlight("state " + n + ":\n  if (c1 == 1) goto " + n + "; else goto B;");
        const QString text = m_edit->toPlainText();
        const int header = 0;
        const int target = int(text.indexOf("goto " + n)) + 5;
        for (int i = 0; i < n.size(); ++i) {
            // In its header: dark green and not clickable, as the keyword before it.
            EXPECT_EQ(format_at(header + 6 + i).color, QColor(Qt::darkGreen)) << i;
            EXPECT_FALSE(format_at(header + 6 + i).underlined) << i;
            // After goto: dark green and clickable, every character of it.
            EXPECT_EQ(format_at(target + i).color, QColor(Qt::darkGreen)) << i;
            EXPECT_TRUE(format_at(target + i).underlined) << i;
        }
        EXPECT_EQ(format_at(0).color, QColor(Qt::darkGreen));
        EXPECT_EQ(format_of("B").color, QColor(Qt::darkGreen));
    }
}

TEST_F(FlowHighlighterTest, APartOfAWordTheHostReadsWholeIsNoNameKeywordOrNumber)
{
    // The host reads "A.B", "goto-2" and "c1-5" as one word each, none of them a name it knows.
    manager()->set_unified_state_text(QStringLiteral("state A:\n\nstate B:\n"));
    highlight(QStringLiteral("if (c1-5 > 3) goto A.B;\nset goto-2;"));
    const QString text = m_edit->toPlainText();
    for (const char* word : {"A.B", "c1-5", "goto-2"}) {
        const int at = int(text.indexOf(QLatin1String(word)));
        for (int i = 0; i < int(std::strlen(word)); ++i) {
            EXPECT_FALSE(format_at(at + i).color.isValid()) << word << " " << i;
            EXPECT_FALSE(format_at(at + i).underlined) << word << " " << i;
        }
    }
    // The words the host reads as such keep their colours.
    EXPECT_EQ(format_of("3").color, QColor(Qt::black));
    EXPECT_EQ(format_of("goto").color, QColor(Qt::blue));
    EXPECT_EQ(format_of("set").color, QColor(Qt::blue));
    EXPECT_EQ(format_of(">").color, QColor(Qt::black));
}

// Lock mode × power-up × runtime options → the kinds that are underlined.
TEST_F(FlowHighlighterTest, UnderlinesFollowLockModePowerUpAndRuntimeOptions)
{
    const QString line = QStringLiteral("if (condition1 && c1 < 5 || f1) goto B;");
    for (bool powerup : {false, true}) {
        if (powerup)
            ASSERT_NO_FATAL_FAILURE(to_powerup());
        for (int lock : {0, 1, 2}) {
            for (int options : {0, 1, 2, 4, 8, 15}) {
                SCOPED_TRACE(testing::Message() << "powerup " << powerup << " lock " << lock << " options " << options);
                ASSERT_NO_FATAL_FAILURE(set_lock(lock));
                for (int option : {1, 2, 4, 8})
                    manager()->set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION(option), (options & option) != 0);
                highlight(line);
                const bool open = lock == 2 && !powerup;
                const bool closed = lock != 2 && powerup;
                auto option_on = [&](int option) { return open || (!closed && (options & option) != 0); };
                EXPECT_EQ(format_of("condition1").underlined, open);
                EXPECT_EQ(format_of("c1").underlined, open);
                EXPECT_EQ(format_of("f1").underlined, open);
                EXPECT_EQ(format_of("B").underlined, option_on(1));
                EXPECT_EQ(format_of("5").underlined, option_on(2));
                EXPECT_EQ(format_of("&&").underlined, option_on(4));
                EXPECT_EQ(format_of("||").underlined, option_on(4));
                EXPECT_EQ(format_of("<").underlined, option_on(8));
                EXPECT_FALSE(format_of("if").underlined);
                EXPECT_FALSE(format_of("goto").underlined);
            }
        }
    }
}

}  // namespace
