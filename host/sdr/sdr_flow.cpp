// The flow checker: a lexer and a recursive-descent parser of the state-based flow language,
// with the name, range and once-per-block checks.

#include "sdr_flow.h"

#include "sdr_facades.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace sdr {

namespace {

constexpr int MAX_NESTING = 64;

enum class KIND { WORD, NUMBER, PUNCT, END };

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

bool is_punct(char c)
{
    return c != '\0' && std::strchr("();:!<>=&|", c) != nullptr;
}

// Tokens in text order, then one END token right after the last of them.
std::vector<TOKEN> lex(const std::string& text)
{
    static const char* const PAIRS[] = {"&&", "||", "!=", "<=", ">=", "=="};
    std::vector<TOKEN> tokens;
    int line = 1;
    int column = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Columns count characters: UTF-8 continuation bytes take no column of their own.
    auto advance = [&](std::size_t count) {
        for (std::size_t k = 0; k < count && i < n; ++k, ++i) {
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
        t.line = line;
        t.column = column;
        std::size_t length = 0;
        if (is_punct(text[i])) {
            t.kind = KIND::PUNCT;
            length = 1;
            for (const char* pair : PAIRS)
                if (i + 1 < n && text[i] == pair[0] && text[i + 1] == pair[1])
                    length = 2;
        } else {
            std::size_t j = i;
            bool digits = true;
            while (j < n && !is_space(text[j]) && !is_punct(text[j])) {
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
    tokens.push_back(end);
    return tokens;
}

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

COUNTS plus(const COUNTS& a, const COUNTS& b)
{
    COUNTS c{};
    for (int k = 0; k < ONCE_COUNT; ++k)
        c[std::size_t(k)] = a[std::size_t(k)] + b[std::size_t(k)];
    return c;
}

class PARSER {
public:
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
    const TOKEN& peek() const { return m_tokens[m_pos]; }
    bool at(const char* text) const { return peek().kind != KIND::END && peek().text == text; }
    static bool is_name(const TOKEN& t)
    {
        return (t.kind == KIND::WORD || t.kind == KIND::NUMBER) && !is_keyword(t.text);
    }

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
        if (!m_seen.insert(name.text).second)
            return fail(name, "Error", "a state name not used before", "'" + name.text + "' again");
        ++m_pos;
        if (!expect(":"))
            return false;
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
            if (!had_chain && at("if")) {
                if (!if_chain(plus(before, local), &chain, depth + 1))
                    return false;
                had_chain = true;
                continue;
            }
            COUNTS one{};
            if (!action_statement(plus(plus(before, local), chain), &one,
                                  had_chain ? "an action or 'end'" : "an action, 'if' or 'end'"))
                return false;
            local = plus(local, one);
        }
    }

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
            COUNTS one{};
            const bool else_if = at("if");
            if (else_if)
                ++m_pos;
            if (!(else_if ? branch(before, &one, depth) : statement(before, &one, depth + 1)))
                return false;
            for (std::size_t k = 0; k < one.size(); ++k)
                most[k] = std::max(most[k], one[k]);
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
        static const char* const ONCE_TEXT[] = {"'goto'", "'start_store' or 'stop_store'", "'trigger'",
                                                "'segment_trigger'"};
        const TOKEN& t = peek();
        int once = -1;
        if (!action(&once, expected))
            return false;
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
        const std::uint64_t most = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        std::uint64_t value = 0;
        bool fits = true;
        for (char c : v.text) {
            const unsigned digit = unsigned(c - '0');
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

bool SDR_TX_TRIGGER_IMPL::evaluate_flow_control_description(std::string* message, int* line)
{
    FLOW_NAMES names;
    const TRIGGER_STATE& s = st();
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
