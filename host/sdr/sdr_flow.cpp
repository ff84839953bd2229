// The flow checker: a lexer and a recursive-descent parser of the state-based flow language,
// with the name, range and once-per-block checks.

#include "sdr_flow.h"

#include "sdr_facades.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace sdr {

namespace {

// Checks text in a small state-machine language and can also run it. lex() cuts the text into
// tokens, and PARSER walks them by recursive descent, stopping at the first error. BUILDER walks
// the tokens of an accepted text again and turns them into a tree of STMT and COND nodes, with
// names resolved to indices. FLOW_MACHINE::load() therefore has to check before it builds; step()
// then runs the current state's statement once per call and carries flags, counters, state and
// storing over to the next. flow_tokens() and flow_structure() use the lexer alone and check
// nothing.
constexpr int MAX_NESTING = 64;

enum class KIND { WORD, NUMBER, PUNCT, END };

// Line and column count from 1 and mark the token's first character. They serve error messages
// only; the grammar ignores layout.
struct TOKEN {
    KIND kind = KIND::END;
    std::string text;
    int line = 1;
    int column = 1;
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// strchr also matches the terminating NUL of its string, so without the first test a NUL byte in
// the text would count as punctuation. As it is, such a byte becomes part of a word.
bool is_punct(char c)
{
    return c != '\0' && std::strchr("();:!<>=&|", c) != nullptr;
}

// Tokens in text order, then one END token right after the last of them.
std::vector<TOKEN> lex(const std::string& text)
{
    // Only these pairs join into one token. A lone '&', '|' or '=' still becomes a PUNCT token,
    // which no grammar rule accepts, so the parser reports it at its own position.
    static const char* const PAIRS[] = {"&&", "||", "!=", "<=", ">=", "=="};
    std::vector<TOKEN> tokens;
    int line = 1;
    int column = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Columns count characters: UTF-8 continuation bytes take no column of their own.
    auto advance = [&](std::size_t count) {
        for (std::size_t k = 0; k < count && i < n; ++k, ++i) {
            // A continuation byte has the bits 10xxxxxx, hence the mask 0xC0 and the value 0x80.
            // The two bytes C3 A9 move the column by one, since only C3 counts. The cast keeps the
            // tests independent of whether char is signed.
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
    };
    while (i < n) {
        if (is_space(text[i])) {
            advance(1);
            continue;
        }
        TOKEN t;
        // The position is taken before advance() moves past the token, so errors point at its
        // start.
        t.line = line;
        t.column = column;
        std::size_t length = 0;
        if (is_punct(text[i])) {
            t.kind = KIND::PUNCT;
            length = 1;
            // The longer match wins: "<=" is one token, never "<" followed by "=". The text "!=="
            // gives "!=" and then "=".
            for (const char* pair : PAIRS)
                if (i + 1 < n && text[i] == pair[0] && text[i + 1] == pair[1])
                    length = 2;
        } else {
            // At least one character is consumed here, because text[i] is neither space nor
            // punctuation; the outer loop thus always moves on.
            std::size_t j = i;
            bool digits = true;
            while (j < n && !is_space(text[j]) && !is_punct(text[j])) {
                // One non-digit makes the whole run a WORD: "12" is a NUMBER, but "12a" and "-5"
                // are words, so neither can stand as a comparison value.
                digits = digits && text[j] >= '0' && text[j] <= '9';
                ++j;
            }
            length = j - i;
            t.kind = digits ? KIND::NUMBER : KIND::WORD;
        }
        t.text = text.substr(i, length);
        advance(length);
        tokens.push_back(std::move(t));
    }
    TOKEN end;
    if (!tokens.empty()) {
        const TOKEN& last = tokens.back();
        end.line = last.line;
        end.column = last.column;
        for (char c : last.text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++end.column;
    }
    // The parsers rely on this closing token: peek() has something to return even after the last
    // real one.
    tokens.push_back(end);
    return tokens;
}

// Matching is case-sensitive, so "State" is an ordinary name. A flag or counter that shares its
// name with a keyword cannot be referred to in a flow, since is_name() refuses it.
bool is_keyword(const std::string& word)
{
    static const std::unordered_set<std::string> KEYWORDS = {
        "state", "begin",   "end",       "if",    "else",  "goto",  "trigger",       "segment_trigger",
        "start_store", "stop_store", "increment", "decrement", "clear", "set", "reset",
    };
    return KEYWORDS.count(word) != 0;
}

bool is_relop(const TOKEN& t)
{
    return t.kind == KIND::PUNCT
           && (t.text == "<" || t.text == "<=" || t.text == "==" || t.text == "!=" || t.text == ">="
               || t.text == ">");
}

// Actions that may stand once along a path through a state.
enum ONCE { ONCE_GOTO, ONCE_STORE, ONCE_TRIGGER, ONCE_SEGMENT, ONCE_COUNT };
using COUNTS = std::array<int, ONCE_COUNT>;

// Adds up actions that follow one another on the same path. Alternatives, of which one runs, are
// merged by maximum in if_chain() instead.
COUNTS plus(const COUNTS& a, const COUNTS& b)
{
    COUNTS c{};
    for (int k = 0; k < ONCE_COUNT; ++k)
        c[std::size_t(k)] = a[std::size_t(k)] + b[std::size_t(k)];
    return c;
}

// Each parse method returns true with m_pos just past what it accepted, or false after fail() has
// stored the message. Callers must return at once on false, or a later error would overwrite the
// first.
class PARSER {
public:
    // Copies the names into sets for lookup. If a counter name is given twice, emplace keeps the
    // first width, which agrees with index_of() picking the first match when the flow is built.
    PARSER(std::vector<TOKEN> tokens, const FLOW_NAMES& names) : m_tokens(std::move(tokens))
    {
        m_conditions.insert(names.conditions.begin(), names.conditions.end());
        m_flags.insert(names.flags.begin(), names.flags.end());
        for (const auto& c : names.counters)
            m_counters.emplace(c.first, c.second);
        // A goto may name a state whose header comes later.
        for (std::size_t i = 0; i + 2 < m_tokens.size(); ++i)
            if (m_tokens[i].kind == KIND::WORD && m_tokens[i].text == "state" && is_name(m_tokens[i + 1])
                && m_tokens[i + 2].kind == KIND::PUNCT && m_tokens[i + 2].text == ":")
                m_states.insert(m_tokens[i + 1].text);
    }

    bool program()
    {
        // A flow needs at least one state; without this test the loop below would accept empty
        // text.
        if (peek().kind == KIND::END)
            return syntax("'state'");
        while (peek().kind != KIND::END)
            if (!state())
                return false;
        return true;
    }

    std::string m_message;
    int m_line = 0;

private:
    // m_pos stays within the vector because the parse methods step only over a token they have
    // matched, and END is never matched.
    const TOKEN& peek() const { return m_tokens[m_pos]; }
    bool at(const char* text) const { return peek().kind != KIND::END && peek().text == text; }
    // Digits alone are a valid name, so a state may be called "2". Whether such a token is a name
    // or a value depends on where it stands.
    static bool is_name(const TOKEN& t)
    {
        return (t.kind == KIND::WORD || t.kind == KIND::NUMBER) && !is_keyword(t.text);
    }

    // Always returns false, so a caller can report and leave in one statement. "Syntax error"
    // marks a token that does not fit the grammar, "Error" one that breaks a rule on names,
    // ranges, repeats or nesting. The line goes to m_line and is not in the message, which reads
    // for example: Syntax error at column 9: expected ';', found 'end'.
    bool fail(const TOKEN& t, const char* kind, const std::string& expected, const std::string& found = {})
    {
        m_message = std::string(kind) + " at column " + std::to_string(t.column) + ": expected " + expected
                    + ", found "
                    + (!found.empty() ? found : t.kind == KIND::END ? std::string("end of text") : "'" + t.text + "'");
        m_line = t.line;
        return false;
    }
    bool syntax(const std::string& expected) { return fail(peek(), "Syntax error", expected); }
    bool expect(const char* text)
    {
        if (!at(text))
            return syntax(std::string("'") + text + "'");
        ++m_pos;
        return true;
    }
    // Nesting is bounded, so that no text can exhaust the stack.
    bool too_deep(int depth)
    {
        // Depth 64 still passes and 65 fails. Statements, if chains and condition terms share one
        // depth count, so nesting in a condition adds to that of the statements around it.
        if (depth <= MAX_NESTING)
            return false;
        fail(peek(), "Error", "at most " + std::to_string(MAX_NESTING) + " nested levels");
        return true;
    }

    bool state()
    {
        if (!expect("state"))
            return false;
        const TOKEN& name = peek();
        if (!is_name(name))
            return syntax("a state name");
        // insert() reports whether the name was new. The check needs m_seen, as m_states already
        // holds every header from the constructor's scan and would call each name a repeat.
        if (!m_seen.insert(name.text).second)
            return fail(name, "Error", "a state name not used before", "'" + name.text + "' again");
        ++m_pos;
        if (!expect(":"))
            return false;
        // Counting starts from zero for each state, so two states may each have their own goto.
        // The totals in `used` are not needed at this level.
        COUNTS used{};
        return statement(COUNTS{}, &used, 0);
    }

    // `before`: the once-actions along the path up to here; `used`: the most of each kind
    // that one path through this statement adds.
    bool statement(const COUNTS& before, COUNTS* used, int depth)
    {
        if (too_deep(depth))
            return false;
        if (at("begin"))
            return block(before, used, depth);
        if (at("if"))
            return if_chain(before, used, depth);
        *used = COUNTS{};
        return action_statement(before, used, "'begin', 'if' or an action");
    }

    // Accepts any number of actions and at most one if chain, which may stand before, between or
    // after them. `local` sums the block's own actions and `chain` holds the chain's worst case.
    bool block(const COUNTS& before, COUNTS* used, int depth)
    {
        ++m_pos;
        COUNTS local{};
        COUNTS chain{};
        bool had_chain = false;
        for (;;) {
            if (at("end")) {
                ++m_pos;
                *used = plus(local, chain);
                return true;
            }
            // Once a chain has been read, a second "if" falls through to action_statement(), which
            // rejects it; the expected text there changes to match.
            if (!had_chain && at("if")) {
                // The chain sees the actions already passed in this block, so a trigger before the
                // "if" rules out a trigger inside any of its branches.
                if (!if_chain(plus(before, local), &chain, depth + 1))
                    return false;
                had_chain = true;
                continue;
            }
            COUNTS one{};
            // Actions after the chain are checked against its largest counts. In "begin if (a)
            // goto X; else trigger; goto Y; end" the chain counts one goto and one trigger, so
            // "goto Y" is refused, since the path through the first branch would then hold two.
            if (!action_statement(plus(plus(before, local), chain), &one,
                                  had_chain ? "an action or 'end'" : "an action, 'if' or 'end'"))
                return false;
            local = plus(local, one);
        }
    }

    // An "else" belongs to the nearest open "if", because the innermost call looks for it first.
    bool if_chain(const COUNTS& before, COUNTS* used, int depth)
    {
        if (too_deep(depth))
            return false;
        ++m_pos;
        COUNTS most{};
        if (!branch(before, &most, depth))
            return false;
        while (at("else")) {
            ++m_pos;
            // Every branch starts from the same `before`, as only one of them runs: a goto in each
            // branch is allowed.
            COUNTS one{};
            const bool else_if = at("if");
            if (else_if)
                ++m_pos;
            // An "else if" keeps the depth of the chain, so a long row of them does not use up the
            // nesting limit; the statement of a plain "else" goes one level deeper.
            if (!(else_if ? branch(before, &one, depth) : statement(before, &one, depth + 1)))
                return false;
            // The maximum is taken for each kind on its own. Branches with one goto and with one
            // trigger together give one of both.
            for (std::size_t k = 0; k < one.size(); ++k)
                most[k] = std::max(most[k], one[k]);
            // A plain "else" closes the chain; another "else" after it is left for the caller,
            // which rejects it.
            if (!else_if)
                break;
        }
        *used = most;
        return true;
    }

    bool branch(const COUNTS& before, COUNTS* used, int depth)
    {
        return expect("(") && condition(depth + 1) && expect(")") && statement(before, used, depth + 1);
    }

    bool action_statement(const COUNTS& before, COUNTS* used, const char* expected)
    {
        // Indexed by ONCE, so the order here must follow that enum.
        static const char* const ONCE_TEXT[] = {"'goto'", "'start_store' or 'stop_store'", "'trigger'",
                                                "'segment_trigger'"};
        // Keeps hold of the action word, since action() moves m_pos on. The reference stays valid
        // because m_tokens is not changed after construction.
        const TOKEN& t = peek();
        int once = -1;
        if (!action(&once, expected))
            return false;
        // -1 means the action may be repeated: counter and flag actions can occur many times on
        // one path.
        if (once >= 0) {
            if (before[std::size_t(once)] > 0)
                return fail(t, "Error", std::string("at most one ") + ONCE_TEXT[once] + " in a block",
                            "another '" + t.text + "'");
            (*used)[std::size_t(once)] += 1;
        }
        return expect(";");
    }

    bool action(int* once, const char* expected)
    {
        const TOKEN& t = peek();
        if (t.kind != KIND::WORD)
            return syntax(expected);
        const std::string& w = t.text;
        // Start and stop share ONCE_STORE, so a start_store and a stop_store on the same path
        // already count as two and are refused.
        if (w == "trigger" || w == "segment_trigger" || w == "start_store" || w == "stop_store") {
            *once = w == "trigger" ? ONCE_TRIGGER : w == "segment_trigger" ? ONCE_SEGMENT : ONCE_STORE;
            ++m_pos;
            return true;
        }
        if (w == "goto") {
            *once = ONCE_GOTO;
            ++m_pos;
            return known_name(m_states, "a state name");
        }
        if (w == "increment" || w == "decrement" || w == "clear") {
            ++m_pos;
            // A counter lookup goes to the map that holds the widths, so known_name(), which takes
            // a set, cannot serve here.
            const TOKEN& name = peek();
            if (!is_name(name))
                return syntax("a counter name");
            if (m_counters.count(name.text) == 0)
                return fail(name, "Error", "a counter name");
            ++m_pos;
            return true;
        }
        if (w == "set" || w == "reset") {
            ++m_pos;
            return known_name(m_flags, "a flag name");
        }
        return syntax(expected);
    }

    // Separates two failures: a token that cannot be a name at all is a syntax error, a
    // well-formed but undeclared name is an "Error".
    bool known_name(const std::unordered_set<std::string>& names, const char* expected)
    {
        const TOKEN& name = peek();
        if (!is_name(name))
            return syntax(expected);
        if (names.count(name.text) == 0)
            return fail(name, "Error", expected);
        ++m_pos;
        return true;
    }

    // Reads && and || as one flat row, because precedence does not affect whether a text is valid.
    // BUILDER gives && the tighter binding.
    bool condition(int depth)
    {
        if (!term(depth))
            return false;
        while (at("&&") || at("||")) {
            ++m_pos;
            if (!term(depth))
                return false;
        }
        return true;
    }

    bool term(int depth)
    {
        if (too_deep(depth))
            return false;
        if (at("!")) {
            ++m_pos;
            // Each "!" costs a level as well, so a long run of them hits the nesting limit instead
            // of recursing without end.
            return term(depth + 1);
        }
        if (at("(")) {
            ++m_pos;
            return condition(depth + 1) && expect(")");
        }
        const TOKEN& t = peek();
        if (!is_name(t))
            return syntax("a condition, flag, counter, '!' or '('");
        const auto counter = m_counters.find(t.text);
        // A counter may share its name with a condition or flag, and the next token decides. With
        // both a counter and a flag "n", "n > 3" compares the counter, while "n" alone tests the
        // flag. BUILDER::term() makes the same choice and must be changed along with this one.
        const bool compared = m_pos + 1 < m_tokens.size() && is_relop(m_tokens[m_pos + 1]);
        if (counter != m_counters.end() && (compared || (m_conditions.count(t.text) == 0 && m_flags.count(t.text) == 0))) {
            ++m_pos;
            if (!is_relop(peek()))
                return syntax("a comparison operator");
            ++m_pos;
            return number(counter->first, counter->second);
        }
        if (m_conditions.count(t.text) == 0 && m_flags.count(t.text) == 0)
            return fail(t, "Error", "a condition, flag or counter");
        ++m_pos;
        return true;
    }

    bool number(const std::string& counter, int width)
    {
        const TOKEN& v = peek();
        if (v.kind != KIND::NUMBER)
            return syntax("a number");
        // Shifting a 64-bit value by 64 is undefined, so full width gets its mask directly. A
        // width of 4 gives 15.
        const std::uint64_t most = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        std::uint64_t value = 0;
        bool fits = true;
        for (char c : v.text) {
            const unsigned digit = unsigned(c - '0');
            // Tests before multiplying, so value never overflows. With most = 15, "15" passes: at
            // the 5, value 1 is not above (15 - 5) / 10 = 1. "16" fails, as 1 is above (15 - 6) /
            // 10 = 0. The first test keeps most - digit from wrapping for narrow counters, such as
            // digit 8 with most = 7.
            if (digit > most || value > (most - digit) / 10) {
                fits = false;
                break;
            }
            value = value * 10 + digit;
        }
        if (!fits)
            return fail(v, "Error", "a value from 0 to " + std::to_string(most) + " for counter '" + counter + "'");
        ++m_pos;
        return true;
    }

    std::vector<TOKEN> m_tokens;
    std::size_t m_pos = 0;
    std::unordered_set<std::string> m_conditions;
    std::unordered_set<std::string> m_flags;
    std::unordered_map<std::string, int> m_counters;
    std::unordered_set<std::string> m_states;  // declared by a header anywhere
    std::unordered_set<std::string> m_seen;    // headers passed so far
};

}  // namespace

// message and line may each be null, and both are left untouched when the text is valid. Only the
// first error is reported.
bool check_flow(const std::string& text, const FLOW_NAMES& names, std::string* message, int* line)
{
    PARSER parser(lex(text), names);
    const bool valid = parser.program();
    if (!valid) {
        if (message != nullptr)
            *message = parser.m_message;
        if (line != nullptr)
            *line = parser.m_line;
    }
    return valid;
}

// Spaces and line breaks leave no trace in the result, so texts that differ only in layout give
// equal lists. Text the checker would refuse is split all the same.
std::vector<std::string> flow_tokens(const std::string& text)
{
    std::vector<std::string> texts;
    for (TOKEN& t : lex(text))
        if (t.kind != KIND::END)
            texts.push_back(std::move(t.text));
    return texts;
}

// Joins the tokens with spaces, replacing those picked by the option bits with fixed marks. With
// options 11 (1 + 2 + 8), "if (c >= 10) goto S2;" becomes "if ( c #compare #value ) goto #goto ;
// ". Flows that differ only in replaced tokens give the same string.
std::string flow_structure(const std::string& text, int runtime_options)
{
    std::string structure;
    const std::vector<TOKEN> tokens = lex(text);
    for (std::size_t i = 0; i < tokens.size() && tokens[i].kind != KIND::END; ++i) {
        const TOKEN& t = tokens[i];
        std::string mark = t.text;
        // Tested before the number rule, so a state named "2" after goto becomes "#goto" if bit 1
        // is set. With only bit 2 set it becomes "#value", like any other token made of digits.
        if ((runtime_options & 1) != 0 && i > 0 && tokens[i - 1].kind == KIND::WORD && tokens[i - 1].text == "goto")
            mark = "#goto";
        else if ((runtime_options & 2) != 0 && t.kind == KIND::NUMBER)
            mark = "#value";
        else if ((runtime_options & 4) != 0 && t.kind == KIND::PUNCT && (t.text == "&&" || t.text == "||"))
            mark = "#logical";
        else if ((runtime_options & 8) != 0 && is_relop(t))
            mark = "#compare";
        structure += mark;
        structure += ' ';
    }
    return structure;
}

// ---- The machine the simulated target runs ----

namespace {

enum ACTION { A_GOTO, A_TRIGGER, A_SEGMENT, A_START, A_STOP, A_INCREMENT, A_DECREMENT, A_CLEAR, A_SET, A_RESET };

// A node of a condition tree. NOT has one child, AND and OR have two, the other kinds none. index
// points into the conditions, flags or counters according to kind; op and value count for COMPARE
// only.
struct COND {
    enum KIND { NOT, AND, OR, CONDITION, FLAG, COMPARE } kind = CONDITION;
    int index = 0;
    std::string op;
    std::uint64_t value = 0;
    std::vector<std::unique_ptr<COND>> children;
};

// BLOCK uses body, IF uses branches and otherwise, DO uses action and index. The index is that of
// a state, counter or flag, and stays 0 for actions without an argument.
struct STMT {
    enum KIND { BLOCK, IF, DO } kind = DO;
    std::vector<std::unique_ptr<STMT>> body;
    std::vector<std::pair<std::unique_ptr<COND>, std::unique_ptr<STMT>>> branches;
    std::unique_ptr<STMT> otherwise;
    ACTION action = A_TRIGGER;
    int index = 0;
};

// Returns the first match, or -1 if there is none, so a repeated name always means its earliest
// entry.
template <typename T>
int index_of(const std::vector<T>& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return int(i);
    return -1;
}

// Builds the statements of a text the checker accepted; null on anything else.
class BUILDER {
public:
    // m_names is kept by reference, so the names must outlive the builder. Counter names are
    // copied out to have a plain list for index_of().
    BUILDER(std::vector<TOKEN> tokens, const FLOW_NAMES& names) : m_tokens(std::move(tokens)), m_names(names)
    {
        for (const auto& c : names.counters)
            m_counters.push_back(c.first);
    }

    // Needs text that check_flow() accepted with the same names: action() and term() step over a
    // token without testing for END first.
    bool program(std::vector<std::string>* states, std::vector<std::unique_ptr<STMT>>* bodies, bool* has_start)
    {
        // State names are gathered before any body is built, so that a goto can resolve a later
        // state. They stand in header order, which makes a name's index also the index of its
        // body.
        for (std::size_t i = 0; i + 2 < m_tokens.size(); ++i)
            if (m_tokens[i].text == "state" && m_tokens[i + 2].text == ":")
                m_states.push_back(m_tokens[i + 1].text);
        while (peek().kind != KIND::END) {
            if (!take("state") || peek().kind == KIND::END)
                return false;
            ++m_pos;
            if (!take(":"))
                return false;
            std::unique_ptr<STMT> body = statement();
            if (!body)
                return false;
            bodies->push_back(std::move(body));
        }
        *states = m_states;
        *has_start = m_has_start;
        // One body for each header keeps goto indices and bodies in step.
        return !bodies->empty() && bodies->size() == m_states.size();
    }

private:
    const TOKEN& peek() const { return m_tokens[m_pos]; }
    bool at(const char* text) const { return peek().kind != KIND::END && peek().text == text; }
    bool take(const char* text)
    {
        if (!at(text))
            return false;
        ++m_pos;
        return true;
    }

    // Returns null on failure, and each caller passes the null up, which frees the partly built
    // tree.
    std::unique_ptr<STMT> statement()
    {
        if (take("begin")) {
            auto block = std::make_unique<STMT>();
            block->kind = STMT::BLOCK;
            while (!take("end")) {
                if (peek().kind == KIND::END)
                    return nullptr;
                std::unique_ptr<STMT> one = at("if") ? if_chain() : action();
                if (!one)
                    return nullptr;
                block->body.push_back(std::move(one));
            }
            return block;
        }
        if (at("if"))
            return if_chain();
        return action();
    }

    // Folds "else if" into further entries of the same node instead of nesting, so the branches
    // stand in the order in which they are to be tested.
    std::unique_ptr<STMT> if_chain()
    {
        auto chain = std::make_unique<STMT>();
        chain->kind = STMT::IF;
        do {
            ++m_pos;  // "if"
            if (!take("("))
                return nullptr;
            std::unique_ptr<COND> cond = condition();
            if (!cond || !take(")"))
                return nullptr;
            std::unique_ptr<STMT> then = statement();
            if (!then)
                return nullptr;
            chain->branches.emplace_back(std::move(cond), std::move(then));
            if (!take("else"))
                return chain;
        } while (at("if"));
        chain->otherwise = statement();
        return chain->otherwise ? std::move(chain) : nullptr;
    }

    std::unique_ptr<STMT> action()
    {
        auto act = std::make_unique<STMT>();
        const std::string word = peek().text;
        ++m_pos;
        const std::string argument = peek().kind != KIND::END ? peek().text : std::string();
        // Takes the action's argument: steps past it and fails if the name lookup gave -1. Actions
        // without an argument must not call this, or the ";" would be skipped.
        auto with = [&](ACTION a, int index) {
            act->action = a;
            act->index = index;
            ++m_pos;
            return index >= 0;
        };
        bool ok = true;
        if (word == "trigger")
            act->action = A_TRIGGER;
        else if (word == "segment_trigger")
            act->action = A_SEGMENT;
        else if (word == "start_store") {
            act->action = A_START;
            // Set by a start_store in any state, reached or not; load() derives the initial
            // storing from it.
            m_has_start = true;
        }
        else if (word == "stop_store")
            act->action = A_STOP;
        else if (word == "goto")
            ok = with(A_GOTO, index_of(m_states, argument));
        else if (word == "increment" || word == "decrement" || word == "clear")
            ok = with(word == "increment" ? A_INCREMENT : word == "decrement" ? A_DECREMENT : A_CLEAR,
                      index_of(m_counters, argument));
        else if (word == "set" || word == "reset")
            ok = with(word == "set" ? A_SET : A_RESET, index_of(m_names.flags, argument));
        else
            ok = false;
        return ok && take(";") ? std::move(act) : nullptr;
    }

    // Lowest level of precedence: "a || b && c" becomes OR(a, AND(b, c)), because each side of ||
    // is read by conjunction(). Equal operators group to the left.
    std::unique_ptr<COND> condition()
    {
        std::unique_ptr<COND> left = conjunction();
        while (left && take("||"))
            left = pair(COND::OR, std::move(left), conjunction());
        return left;
    }

    std::unique_ptr<COND> conjunction()
    {
        std::unique_ptr<COND> left = term();
        while (left && take("&&"))
            left = pair(COND::AND, std::move(left), term());
        return left;
    }

    // Takes ownership of both sides. The loops calling it have already made sure left is not null;
    // a failed right side makes the result null, which ends them.
    static std::unique_ptr<COND> pair(COND::KIND kind, std::unique_ptr<COND> left, std::unique_ptr<COND> right)
    {
        if (!right)
            return nullptr;
        auto both = std::make_unique<COND>();
        both->kind = kind;
        both->children.push_back(std::move(left));
        both->children.push_back(std::move(right));
        return both;
    }

    std::unique_ptr<COND> term()
    {
        if (take("!")) {
            std::unique_ptr<COND> inner = term();
            if (!inner)
                return nullptr;
            auto negation = std::make_unique<COND>();
            negation->kind = COND::NOT;
            negation->children.push_back(std::move(inner));
            return negation;
        }
        if (take("(")) {
            std::unique_ptr<COND> inner = condition();
            return inner && take(")") ? std::move(inner) : nullptr;
        }
        const std::string name = peek().text;
        ++m_pos;
        auto leaf = std::make_unique<COND>();
        const int counter = index_of(m_counters, name);
        const int condition = index_of(m_names.conditions, name);
        const int flag = index_of(m_names.flags, name);
        // The same choice between counter and condition or flag as in PARSER::term(); if the two
        // differed, an accepted text could be built into something else.
        if (counter >= 0 && (is_relop(peek()) || (condition < 0 && flag < 0))) {
            if (!is_relop(peek()))
                return nullptr;
            leaf->kind = COND::COMPARE;
            leaf->index = counter;
            leaf->op = peek().text;
            ++m_pos;
            if (peek().kind != KIND::NUMBER)
                return nullptr;
            // stoull throws when a value does not fit, but PARSER::number() has already limited it
            // to the counter's width, at most 64 bits.
            leaf->value = std::stoull(peek().text);
            ++m_pos;
            return leaf;
        }
        // A name that is both a condition and a flag is taken as the condition.
        leaf->kind = condition >= 0 ? COND::CONDITION : COND::FLAG;
        leaf->index = condition >= 0 ? condition : flag;
        return leaf->index >= 0 ? std::move(leaf) : nullptr;
    }

    std::vector<TOKEN> m_tokens;
    const FLOW_NAMES& m_names;
    std::vector<std::string> m_counters;
    std::vector<std::string> m_states;
    std::size_t m_pos = 0;
    bool m_has_start = false;
};

}  // namespace

// A loaded flow: one body per state in text order, and one width per counter in the order of
// FLOW_NAMES::counters.
struct FLOW_MACHINE::PROGRAM {
    std::vector<std::unique_ptr<STMT>> states;
    std::vector<int> widths;
    bool has_start = false;
};

// Defined after PROGRAM, so that the code destroying m_program sees the complete type.
FLOW_MACHINE::FLOW_MACHINE() = default;
FLOW_MACHINE::~FLOW_MACHINE() = default;

bool FLOW_MACHINE::load(const std::string& text, const FLOW_NAMES& names, const std::vector<int>& flag_initial,
                        const std::vector<std::uint64_t>& counter_initial, std::string* message)
{
    // Dropped first, so a failed load leaves no program behind, not even the previous one; step()
    // then runs no actions.
    m_program.reset();
    if (!check_flow(text, names, message, nullptr))
        return false;
    auto program = std::make_unique<PROGRAM>();
    std::vector<std::string> states;
    if (!BUILDER(lex(text), names).program(&states, &program->states, &program->has_start))
        return false;
    for (const auto& c : names.counters)
        program->widths.push_back(c.second);
    m_flags.assign(names.flags.size(), 0);
    // Initial values are matched by position. Missing ones stay 0, surplus ones are ignored, and
    // any nonzero value is stored as 1.
    for (std::size_t i = 0; i < m_flags.size() && i < flag_initial.size(); ++i)
        m_flags[i] = flag_initial[i] != 0 ? 1 : 0;
    m_counters.assign(names.counters.size(), 0);
    for (std::size_t i = 0; i < m_counters.size() && i < counter_initial.size(); ++i) {
        // For width 4 the mask is 15, so a start value of 20 becomes 15, where cutting to the low
        // bits would give 4.
        const int width = program->widths[i];
        const std::uint64_t mask = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        // A start value the width cannot hold is taken as the largest it can, as the setter and
        // the reader take it, not cut to its low bits.
        m_counters[i] = std::min(counter_initial[i], mask);
    }
    // The first state in the text is the start state.
    m_state = 0;
    // A flow with a start_store waits for it; one without stores from the first step.
    m_storing = !program->has_start;
    m_program = std::move(program);
    return true;
}

namespace {

// Refers to the machine's own vectors without copying, so it is meant to live only for the call
// that walks the tree.
struct MACHINE_VIEW {
    const std::vector<int>& flags;
    const std::vector<std::uint64_t>& counters;
    const std::function<bool(int)>& condition;
};

// && and || stop early, so the condition callback is not called for a right-hand side that cannot
// change the result.
bool holds(const COND& c, const MACHINE_VIEW& v)
{
    switch (c.kind) {
    case COND::NOT: return !holds(*c.children[0], v);
    case COND::AND: return holds(*c.children[0], v) && holds(*c.children[1], v);
    case COND::OR: return holds(*c.children[0], v) || holds(*c.children[1], v);
    case COND::CONDITION: return v.condition(c.index);
    case COND::FLAG: return std::size_t(c.index) < v.flags.size() && v.flags[std::size_t(c.index)] != 0;
    case COND::COMPARE: {
        const std::uint64_t x = std::size_t(c.index) < v.counters.size() ? v.counters[std::size_t(c.index)] : 0;
        if (c.op == "<")
            return x < c.value;
        if (c.op == "<=")
            return x <= c.value;
        if (c.op == "==")
            return x == c.value;
        if (c.op == "!=")
            return x != c.value;
        if (c.op == ">=")
            return x >= c.value;
        // The parser lets through six operators, so ">" is the one left here.
        return x > c.value;
    }
    }
    return false;
}

// Collects the actions on the path taken, in text order, without running them. Conditions
// therefore all see the values from before the step.
void reach(const STMT& s, const MACHINE_VIEW& v, std::vector<const STMT*>* actions)
{
    switch (s.kind) {
    case STMT::DO: actions->push_back(&s); return;
    case STMT::BLOCK:
        for (const auto& one : s.body)
            reach(*one, v, actions);
        return;
    case STMT::IF:
        // The first branch that holds wins; later conditions are not evaluated.
        for (const auto& branch : s.branches)
            if (holds(*branch.first, v)) {
                reach(*branch.second, v, actions);
                return;
            }
        if (s.otherwise)
            reach(*s.otherwise, v, actions);
        return;
    }
}

}  // namespace

FLOW_MACHINE::STEP FLOW_MACHINE::step(const std::function<bool(int)>& condition)
{
    STEP result;
    // Read before the actions run, so a start_store or stop_store shows in the next step's result,
    // not in this one.
    result.stored = m_storing;
    if (!m_program || std::size_t(m_state) >= m_program->states.size())
        return result;
    std::vector<const STMT*> actions;
    // Collecting comes before executing. With counter c at 0, "begin increment c; if (c == 1)
    // trigger; end" does not trigger in this step, because the comparison still sees 0; the next
    // step finds 1 and triggers.
    reach(*m_program->states[std::size_t(m_state)], MACHINE_VIEW{m_flags, m_counters, condition}, &actions);
    for (const STMT* a : actions) {
        const std::size_t i = std::size_t(a->index);
        // The index means a counter only for the counter actions. For the others the width and
        // mask computed here go unused, and the bounds test keeps the lookup valid.
        const int width = i < m_program->widths.size() ? m_program->widths[i] : 64;
        const std::uint64_t mask = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        switch (a->action) {
        // Takes effect with the next call; actions listed after the goto still run in this step.
        case A_GOTO: m_state = a->index; break;
        case A_TRIGGER: result.trigger = true; break;
        case A_SEGMENT: result.segment_trigger = true; break;
        case A_START: m_storing = true; break;
        case A_STOP: m_storing = false; break;
        // Counters wrap at their width: with width 4, 15 goes to 0 here, and the decrement below
        // takes 0 to 15.
        case A_INCREMENT: m_counters[i] = (m_counters[i] + 1) & mask; break;
        case A_DECREMENT: m_counters[i] = (m_counters[i] - 1) & mask; break;
        case A_CLEAR: m_counters[i] = 0; break;
        case A_SET: m_flags[i] = 1; break;
        case A_RESET: m_flags[i] = 0; break;
        }
    }
    return result;
}

// Gathers the names from the trigger state and checks the flow expression against them. Returns
// and reports as check_flow() does; nothing is loaded or run.
bool SDR_TX_TRIGGER_IMPL::evaluate_flow_control_description(std::string* message, int* line)
{
    FLOW_NAMES names;
    const TRIGGER_STATE& s = st();
    // Limited by the configured levels and by the maximum, whichever is smaller. Level order fixes
    // the order of the condition names.
    for (int i = 0; i < s.levels && i < SDR_MAX_TRIGGER_LEVELS; ++i)
        names.conditions.push_back(s.level[std::size_t(i)].name);
    for (const FLOW_ITEM& f : s.flags)
        names.flags.push_back(f.name);
    for (const FLOW_ITEM& c : s.counters)
        names.counters.emplace_back(c.name, c.width);
    std::string text;
    for (const auto& a : m_trigger->flow_attributes())
        if (a.first == "state_machine_flow_expression")
            text = a.second;
    return check_flow(text, names, message, line);
}

}  // namespace sdr
