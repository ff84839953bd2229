// The flow language's lexical layer: tokens, the word at the cursor, and lines.

#include "ruru_state_text_edit.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(FlowTokens, PunctuationStandsAloneAndEverythingElseSplitsAtWhiteSpace)
{
    struct CASE {
        const char* typed;
        QStringList tokens;
    };
    const CASE cases[] = {
        {"state ST1:goto ST2;", {"state", "ST1", ":", "goto", "ST2", ";"}},
        // The comparison stays inside its token.
        {"if(!(condition1&&c1>5))", {"if", "(", "!", "(", "condition1", "&&", "c1>5", ")", ")"}},
        {"c1 != 5", {"c1", "!", "=", "5"}},
        {"a&&&b", {"a", "&&", "&b"}},
        {"a||b|c", {"a", "||", "b|c"}},
        {"c1 >= 5", {"c1", ">=", "5"}},
        {"  \t\r\n ", {}},
        {"", {}},
        {"\n  goto\tST2 ;\r\n", {"goto", "ST2", ";"}},
        // The paragraph separator a cursor's selection holds in place of line breaks.
        {"state ST1:\u2029trigger;", {"state", "ST1", ":", "trigger", ";"}},
        {"name\u00a0x", {"name", "x"}},
        {"zustand_\u00e4: set f1;", {"zustand_\u00e4", ":", "set", "f1", ";"}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(ruru_split_tokens(text(c.typed)), c.tokens) << c.typed;
}

// The tokens as fixed replacements and one split at "\s+" give them: the reference the
// tokenizer's single pass is held to.
QStringList reference_tokens(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString copy = text;
    for (const char* p : {"(", ")", "&&", "||", ";", ":", "!"})
        copy.replace(QLatin1String(p), QLatin1Char(' ') + QLatin1String(p) + QLatin1Char(' '));
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return copy.split(space, Qt::SkipEmptyParts);
}

TEST(FlowTokens, OnePassGivesTheTokensOfTheReplacementsAndSplit)
{
    // White space is what "\s" matches with Unicode properties, over the whole basic plane.
    QString plane;
    for (char16_t u = 1; u != 0; ++u)
        plane.append(QChar(QChar(u).isSurrogate() ? u'x' : u));
    static const QRegularExpression space(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    QList<int> matched;
    for (auto it = space.globalMatch(plane); it.hasNext();)
        matched.append(int(it.next().capturedStart()));
    QList<int> spaces;
    for (int i = 0; i < plane.size(); ++i)
        if (ruru_is_token_space(plane.at(i)))
            spaces.append(i);
    EXPECT_EQ(spaces, matched);

    // Between two words, alone and doubled: every ASCII character and every white space.
    QString between;
    for (char16_t u = 1; u < 128; ++u)
        between.append(QChar(u));
    for (int i : spaces)
        between.append(plane.at(i));
    for (QChar c : between) {
        for (const QString& in : {QString(c), QString(c) + c}) {
            const QString text = QStringLiteral("a") + in + QStringLiteral("b&") + in + QStringLiteral("|");
            ASSERT_EQ(ruru_split_tokens(text), reference_tokens(text)) << "U+" << std::hex << unsigned(c.unicode());
        }
    }
    for (const char* typed : {"&&&&&|||||", "a&&&b||||c", "((x))!!;;::", "if(!(c1>5||f1&&!f2)):goto ST2;",
                              "\xe2\x80\xa8state\xe3\x80\x80" "A :\x0b\x0c\xc2\x85x", " & | ! ", "&", "|", "!"})
        EXPECT_EQ(ruru_split_tokens(text(typed)), reference_tokens(text(typed))) << typed;
}

TEST(FlowTokens, TheWordAtTheCursorIsTheWholeTokenOrTheOneAfterIt)
{
    struct CASE {
        const char* before;
        const char* all;
        const char* word;
    };
    const CASE cases[] = {
        {"goto S", "goto ST2;", "ST2"},      // the whole token the cursor is in
        {"goto ", "goto ST2;", "ST2"},       // the token after the cursor
        {"goto ST2;", "goto ST2;", ";"},
        {"goto ST2; ", "goto ST2; ", ""},    // after white space at the end
        {"   ", "   goto", "goto"},
        {"goto", "goto", "goto"},
        {"goto ST2; ", "goto ST2; trigger;", "trigger"},
        {"", "goto", ""},
        {"goto", "", ""},
        {"   ", "   ", ""},
        // A cursor text that is no prefix of the document finds nothing past its end.
        {"a b c d", "a b", ""},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(ruru_get_current_word(text(c.before), text(c.all)), text(c.word))
            << "[" << c.before << "] in [" << c.all << "]";
}

TEST(FlowTokens, LinesAreCountedAndReadByLineFeeds)
{
    EXPECT_EQ(ruru_get_line_count(""), 0);
    EXPECT_EQ(ruru_get_line_count("a"), 1);
    EXPECT_EQ(ruru_get_line_count("a\n"), 2);
    EXPECT_EQ(ruru_get_line_count("a\r\nb"), 2);
    EXPECT_EQ(ruru_get_line_count("\n\n"), 3);

    struct CASE {
        const char* text;
        int line;
        const char* expected;
    };
    const CASE cases[] = {
        {"a\r\nbc", 0, "a"},   {"a\r\nbc", 1, "bc"}, {"a\r\nbc", 5, "a"}, {"a\r\nbc", -1, "a"},
        {"a\n\nb", 1, ""},     {"a\n\nb", 2, "b"},   {"a\r\n", 1, ""},    {"", 0, ""},
        {"\r", 0, ""},         {"x\r\r\n", 0, "x\r"},
    };
    for (const CASE& c : cases) {
        QString line = QStringLiteral("left over");
        ruru_get_line_text(c.line, text(c.text), &line);
        EXPECT_EQ(line, text(c.expected)) << "line " << c.line << " of [" << c.text << "]";
    }
    ruru_get_line_text(0, "a", nullptr);
}

}  // namespace
