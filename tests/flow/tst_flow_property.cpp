// Round trips of random flows: valid programs split, build and split again to the same names
// and bodies, come back from the file as typed and pass the host's check; random mutations of
// them pass or fail with a line inside the text, and the text stays as typed.
// RURU_FLOW_SEED in the environment replays another run.

#include "flow_fixture.h"

#include <QRegularExpression>

#include <array>
#include <cstdlib>
#include <random>

namespace {

// The mutation test makes 150 * 4 = 600 mutations and needs more than 300 of them rejected, so
// changing either constant also moves that threshold.
constexpr int PROGRAMS = 150;
constexpr int MUTATIONS = 4;

// A value that is not a number becomes 0, because strtoul returns 0 when it finds no digits.
// Without the variable the seed is fixed, so ordinary runs repeat the same programs.
unsigned seed()
{
    const char* text = std::getenv("RURU_FLOW_SEED");
    return text != nullptr ? unsigned(std::strtoul(text, nullptr, 10)) : 20250125u;
}

// A random valid flow over the trigger's names.
class FLOW_GENERATOR {
public:
    // The engine is held by reference and must outlive the generator. Resources, generator and
    // mutations all draw from that one engine, so an added or removed draw changes every later
    // program of the same seed.
    FLOW_GENERATOR(std::mt19937& random, QStringList conditions, QStringList flags, QList<QPair<QString, int>> counters)
        : m_random(random), m_conditions(std::move(conditions)), m_flags(std::move(flags)), m_counters(std::move(counters))
    {
    }

    // n must be above zero, since it is the divisor. Callers that pick from a list therefore check
    // that it is not empty or rely on it having entries.
    int below(int n) { return int(m_random() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // Unique names, several with "state" inside a word.
    QStringList state_names(int count)
    {
        static const char* const STEMS[] = {"ST", "wait_state", "state_", "mystate", "STATE_x", "idle", "Zustand_\u00e4",
                                            "run", "stateful", "s"};
        QStringList names;
        // Duplicates are dropped and drawn again, so the loop ends only while enough different
        // names exist. The ten stems with numbers 0 to 39 leave ample room for the 20 names the
        // tests ask for at most.
        while (names.size() < count) {
            QString name = QString::fromUtf8(STEMS[below(10)]);
            // Only "ST" can stay without a number; the other stems always get one, as in
            // "wait_state7".
            if (name != QLatin1String("ST") || chance(50))
                name += QString::number(below(40));
            if (!names.contains(name) && name != QLatin1String("state_"))
                names.append(name);
        }
        return names;
    }

    QString body(const QStringList& states)
    {
        // Stored before anything is generated, because action() picks its goto targets from this
        // list. Every target is thus a state of the same program.
        m_states = states;
        std::array<bool, 4> used{};
        switch (below(3)) {
        case 0: return action(used) + ";";
        case 1: return block(used, 1);
        default: return if_chain(used, 1);
        }
    }

private:
    // A blank in 70 of 100 cases, otherwise a line break or a tab with equal chance, so that
    // statements of an if chain also start on new lines.
    QString space() { return chance(70) ? QStringLiteral(" ") : chance(50) ? QStringLiteral("\n    ") : QStringLiteral("\t"); }

    // An action; one of goto, store, trigger and segment_trigger at most once along a path.
    QString action(std::array<bool, 4>& used)
    {
        // The caller must make sure room() holds. With no counters, no flags and all four kinds
        // used, no draw could return and the loop would not end. Kinds 4 and 5 both mean a counter
        // action, kind 6 a flag action.
        for (;;) {
            const int kind = below(7);
            if (kind < 4 && used[std::size_t(kind)])
                continue;
            switch (kind) {
            case 0: used[0] = true; return "goto " + m_states[below(int(m_states.size()))];
            case 1: used[1] = true; return chance(50) ? QStringLiteral("start_store") : QStringLiteral("stop_store");
            case 2: used[2] = true; return QStringLiteral("trigger");
            case 3: used[3] = true; return QStringLiteral("segment_trigger");
            case 4:
            case 5:
                if (!m_counters.isEmpty()) {
                    static const char* const VERBS[] = {"increment ", "decrement ", "clear "};
                    return VERBS[below(3)] + m_counters[below(int(m_counters.size()))].first;
                }
                break;
            default:
                if (!m_flags.isEmpty())
                    return (chance(50) ? "set " : "reset ") + m_flags[below(int(m_flags.size()))];
                break;
            }
            // No flags or counters: every path has room for one more plain action.
            if (!used[2]) {
                used[2] = true;
                return QStringLiteral("trigger");
            }
            if (!used[3]) {
                used[3] = true;
                return QStringLiteral("segment_trigger");
            }
        }
    }

    // True when action() can still return something. One counter or flag is enough for that, since
    // their actions may repeat on a path.
    bool room(const std::array<bool, 4>& used) const
    {
        return !m_counters.isEmpty() || !m_flags.isEmpty() || !used[0] || !used[1] || !used[2] || !used[3];
    }

    QString actions(std::array<bool, 4>& used, int most)
    {
        QString text;
        // The number of actions is drawn once, from 0 to most, but room() is asked before each one
        // because the action just written may have used up the last free kind.
        for (int n = below(most + 1); n > 0 && room(used); --n)
            text += "\n  " + action(used) + (chance(80) ? ";" : " ;");
        return text;
    }

    QString block(std::array<bool, 4>& used, int depth)
    {
        QString text = QStringLiteral("begin") + actions(used, 3);
        // The depth limit ends the mutual recursion: a block at depth 1 may hold a chain at depth
        // 2, whose statement may be a block at depth 3, and that one holds no further chain.
        if (depth < 3 && chance(50)) {
            std::array<bool, 4> after = used;
            text += "\n  " + if_chain(after, depth + 1);
            // Actions after the chain share each of its paths.
            used = after;
            text += actions(used, 2);
        }
        return text + "\nend";
    }

    QString statement(std::array<bool, 4>& used, int depth)
    {
        if (depth < 3 && chance(25))
            return block(used, depth + 1);
        // An empty block stands in where action() would have nothing left to choose and would loop
        // forever.
        if (!room(used))
            return QStringLiteral("begin end");
        return action(used) + ";";
    }

    // The used kinds come back as the union over the branches, so that what follows the
    // chain in its block stays valid on every path.
    QString if_chain(std::array<bool, 4>& used, int depth)
    {
        std::array<bool, 4> all = used;
        QString text;
        const int branches = 1 + below(3);
        for (int b = 0; b < branches; ++b) {
            // Each branch starts from the kinds used before the chain, not from those of its
            // sibling. Two branches may therefore both contain a goto, while a goto already
            // written ahead of the chain rules it out in all of them.
            std::array<bool, 4> path = used;
            text += (b == 0 ? QStringLiteral("if") : QStringLiteral(" else if")) + (chance(50) ? " (" : "(")
                    + condition(0) + ")" + space() + statement(path, depth);
            for (std::size_t k = 0; k < all.size(); ++k)
                all[k] = all[k] || path[k];
        }
        if (chance(50)) {
            std::array<bool, 4> path = used;
            text += space() + "else" + space() + statement(path, depth);
            for (std::size_t k = 0; k < all.size(); ++k)
                all[k] = all[k] || path[k];
        }
        // If one branch used goto and another trigger, both now count as used, and actions after
        // the chain can pick only a store or segment_trigger besides counters and flags.
        used = all;
        return text;
    }

    QString condition(int depth)
    {
        QString text = term(depth);
        // Operands are joined without parentheses, so && and || get mixed in one condition and the
        // host's parser has to handle both together.
        while (depth < 3 && chance(30))
            text += (chance(50) ? " && " : chance(50) ? "||" : " || ") + term(depth + 1);
        return text;
    }

    QString term(int depth)
    {
        // At depth 3 the draw drops to 0 to 3, which leaves out negation and parentheses and so
        // ends the recursion.
        const int pick = below(depth < 3 ? 6 : 4);
        if (pick == 4)
            return "!" + term(depth + 1);
        if (pick == 5)
            return "(" + condition(depth + 1) + ")";
        if (pick == 2 && !m_counters.isEmpty()) {
            static const char* const RELOPS[] = {"<", "<=", "==", "!=", ">=", ">"};
            const auto& counter = m_counters[below(int(m_counters.size()))];
            // The largest value a counter of that width holds: 3 bits give 7, 32 bits give
            // 4294967295. The 64-bit type keeps both the shift and most + 1 from overflowing at 32
            // bits. One value in five is this limit itself.
            const quint64 most = (quint64(1) << counter.second) - 1;
            const quint64 value = chance(20) ? most : quint64(m_random()) % (most + 1);
            const QString op = QString::fromLatin1(RELOPS[below(6)]);
            return chance(50) ? counter.first + " " + op + " " + QString::number(value)
                              : counter.first + op + QString::number(value);
        }
        if (pick == 3 && !m_flags.isEmpty())
            return m_flags[below(int(m_flags.size()))];
        // Also reached when a counter or flag was drawn but the trigger has none, so the list of
        // conditions must not be empty.
        return m_conditions[below(int(m_conditions.size()))];
    }

    std::mt19937& m_random;
    QStringList m_conditions;
    QStringList m_flags;
    QList<QPair<QString, int>> m_counters;
    QStringList m_states;
};

class FlowPropertyTest : public FlowFixture {
protected:
    // New resources for the trigger; the generator over them.
    FLOW_GENERATOR resources(std::mt19937& random)
    {
        // One to four levels, up to three flags and up to three counters of 1 to 32 bits. Zero
        // flags and counters are wanted too: they exercise the fallbacks in action() and term().
        const int levels = 1 + int(random() % 4);
        const int flags = int(random() % 4);
        std::vector<int> widths;
        for (int n = int(random() % 4); n > 0; --n)
            widths.push_back(1 + int(random() % 32));
        set_resources(levels, flags, widths);
        QList<QPair<QString, int>> counters;
        // Counter names are formed here rather than read from the manager, so they must agree with
        // the names set_resources() gives, in the order of the widths.
        for (int i = 0; i < int(widths.size()); ++i)
            counters.append({QStringLiteral("c%1").arg(i + 1), widths[std::size_t(i)]});
        return FLOW_GENERATOR(random, manager()->get_condition_names(-1), manager()->get_flag_names(-1), counters);
    }
    RURU_STATE_MACHINE_ERROR check()
    {
        RURU_STATE_MACHINE_ERROR error;
        manager()->check_state_machine(&error, -1);
        return error;
    }
    // A failed ASSERT leaves only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void save_and_open()
    {
        const QByteArray file = path("flow.lmx").toUtf8();
        ASSERT_TRUE(manager()->save_document(file.constData()));
        ASSERT_TRUE(manager()->open_document(file.constData()));
        ASSERT_NE(object(), nullptr);
    }
};

// Token spans as the host's lexer cuts them.
QList<QPair<qsizetype, qsizetype>> token_spans(const QString& text)
{
    // Two-character operators come before single characters, so "<=" is one span and not two. The
    // last alternative takes a whole name or number: "goto A;" gives the spans (0,4), (5,1) and
    // (6,1).
    static const QRegularExpression TOKEN(QStringLiteral("&&|\\|\\||!=|<=|>=|==|[();:!<>=&|]|[^\\s();:!<>=&|]+"));
    QList<QPair<qsizetype, qsizetype>> spans;
    for (auto it = TOKEN.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        spans.append({m.capturedStart(), m.capturedLength()});
    }
    return spans;
}

QString mutate(const QString& text, std::mt19937& random)
{
    // The modulus 26 below is the number of entries and must change with them. 9999999999 is more
    // than even a 32-bit counter can hold.
    static const char* const REPLACEMENTS[] = {"state", "begin", "end", "if", "else", "goto", ";", ":", "(", ")",
                                               "!", "&&", "||", "<=", "trigger", "c1", "f1", "condition1", "ST1",
                                               "9999999999", "0", "x", "&", "=", "wait_state", "\u00e4"};
    const auto spans = token_spans(text);
    // The text needs at least one token, or the modulus would be zero; the test's programs begin
    // with a "state" header.
    const auto span = spans[int(random() % unsigned(spans.size()))];
    QString mutated = text;
    switch (random() % 3) {
    case 0: return mutated.remove(span.first, span.second);
    // The token is doubled with a blank between, so "goto A;" may become "goto goto A;".
    case 1: return mutated.insert(span.first + span.second, " " + text.mid(span.first, span.second));
    default:
        return mutated.replace(span.first, span.second, QString::fromUtf8(REPLACEMENTS[random() % 26]));
    }
}

TEST_F(FlowPropertyTest, ValidProgramsSplitBuildAndSplitAgainAndComeBackFromTheFile)
{
    const unsigned s = seed();
    SCOPED_TRACE("RURU_FLOW_SEED=" + std::to_string(s));
    std::mt19937 random(s);
    for (int n = 0; n < PROGRAMS; ++n) {
        SCOPED_TRACE("program " + std::to_string(n));
        FLOW_GENERATOR generate = resources(random);
        const int count = 1 + generate.below(20);
        const QStringList names = generate.state_names(count);
        QStringList bodies;
        for (int i = 0; i < count; ++i)
            bodies.append(generate.body(names));

        // Names and bodies as the per-state editors hold them, blank lines typed around.
        RURU_STATE_MACHINE_OBJECT built;
        built.m_state_count = count;
        built.m_state_names = names;
        // The padding goes only into the stored bodies. The split below is compared with the
        // unpadded ones, which shows that building trims them.
        for (const QString& body : bodies)
            built.m_state_texts.append((generate.chance(30) ? "\n\n  " : "") + body + (generate.chance(30) ? "\n \n" : ""));
        QString text;
        built.get_unified_state_text(&text);

        RURU_STATE_MACHINE_OBJECT split;
        split.set_unified_state_text(text);
        ASSERT_EQ(split.m_state_count, count) << text.toStdString();
        ASSERT_EQ(split.m_state_names, names) << text.toStdString();
        ASSERT_EQ(split.m_state_texts, bodies) << text.toStdString();
        // Without clearing, the stored text would be returned as it is and the comparison would
        // prove nothing about building from names and bodies.
        split.m_unified_text.clear();
        QString again;
        split.get_unified_state_text(&again);
        ASSERT_EQ(again, text);

        // Through the manager, the host's check and the file.
        manager()->set_unified_state_text(text);
        RURU_STATE_MACHINE_ERROR error = check();
        ASSERT_FALSE(error.m_is_error) << error.m_message.toStdString() << " line " << error.m_line << "\n"
                                       << text.toStdString();
        ASSERT_NO_FATAL_FAILURE(save_and_open());
        // Building puts \r\n after headers and between states, while the text read from the file
        // has plain \n, so the carriage returns are removed before comparing.
        EXPECT_EQ(unified_text(), QString(text).remove(QLatin1Char('\r')));
        EXPECT_EQ(manager()->get_state_names(-1), names);
        EXPECT_EQ(object()->m_state_texts, bodies);
        error = check();
        EXPECT_FALSE(error.m_is_error) << error.m_message.toStdString();
    }
}

TEST_F(FlowPropertyTest, MutatedProgramsPassOrFailWithALineInsideTheTextAndStayAsTyped)
{
    const unsigned s = seed() + 1;
    // The trace shows the value before the 1 was added, so setting the variable to the printed
    // number replays this test.
    SCOPED_TRACE("RURU_FLOW_SEED=" + std::to_string(s - 1));
    std::mt19937 random(s);
    int rejected = 0;
    for (int n = 0; n < PROGRAMS; ++n) {
        FLOW_GENERATOR generate = resources(random);
        const int count = 1 + generate.below(20);
        const QStringList names = generate.state_names(count);
        QString text;
        // Joined with plain \n instead of being built by the object, so the text can be compared
        // unchanged after the file round trip.
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? "\n\n" : "") + QStringLiteral("state ") + names[i] + ":\n  " + generate.body(names);
        for (int m = 0; m < MUTATIONS; ++m) {
            // Each mutation starts from the valid text, so changes do not pile up. A token may be
            // replaced by itself, which is one reason a mutated program can still pass.
            const QString mutated = mutate(text, random);
            SCOPED_TRACE("program " + std::to_string(n) + " mutation " + std::to_string(m) + ":\n" + mutated.toStdString());
            manager()->set_unified_state_text(mutated);
            ASSERT_EQ(unified_text(), mutated);
            const RURU_STATE_MACHINE_ERROR error = check();
            if (error.m_is_error) {
                ++rejected;
                EXPECT_GE(error.m_line, 1);
                // m_line counts from 1 over the whole text, whereas m_state and m_state_line count
                // from 0.
                EXPECT_LE(error.m_line, ruru_get_line_count(mutated));
                EXPECT_GE(error.m_state, 0);
                EXPECT_LT(error.m_state, manager()->get_state_count(-1));
                EXPECT_GE(error.m_state_line, 0);
                EXPECT_FALSE(error.m_message.isEmpty());
            }
            // Only the first mutation of each program goes through the file, which makes 150 round
            // trips instead of 600.
            if (m == 0) {
                ASSERT_NO_FATAL_FAILURE(save_and_open());
                EXPECT_EQ(unified_text(), mutated);
            }
        }
    }
    // Most mutations break the program: the check is no rubber stamp.
    EXPECT_GT(rejected, PROGRAMS * MUTATIONS / 2);
}

}  // namespace
