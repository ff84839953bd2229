// Recursive-descent parser of advanced-trigger expressions (grammar in sci_advanced_trigger.h).

#include "sci_advanced_trigger.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace {

// What the evaluator and the logic generation take: a condition whose delays need more cycles
// than this (one per node along a path, and each node's delay) never holds there and has no
// logic, so the parser refuses it.
constexpr long long MAX_CYCLES = 1 << 16;

// Cycles of input a node's output needs, as the evaluator counts them (capped past the limit).
long long cycles(const SCI_ADVANCED_TRIGGER_BASE* node)
{
    // A plain wire needs 1 cycle, the same wire with a delay of 3 needs 4, and an output node
    // above it makes 5. A negative delay counts as none, and the cap keeps the sum small at every
    // level.
    long long deepest = 0;
    for (int i = 0; i < node->get_input_count(); ++i)
        if (const SCI_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(i))
            deepest = std::max(deepest, cycles(input));
    return std::min(MAX_CYCLES + 1, (long long)std::max(node->get_delay(), 0) + 1 + deepest);
}

// Thrown by fail_at() and turned into the error message by the factory's parse(). The column
// counts from 1; the two strings are phrases that complete "expected ..., found ...".
struct PARSE_ERROR {
    int column;
    std::string expected;
    std::string found;
};

// One use reads one text. Methods advance m_pos past what they consumed and throw on the first
// mismatch, so none of them returns a partial result. Nodes are made through the factory, and the
// parser deletes none.
class PARSER {
public:
    // The text is neither copied nor checked for null: it must be a terminated string that
    // outlives the parser.
    PARSER(SCI_ADVANCED_TRIGGER_FACTORY* factory, const char* text)
        : m_factory(factory), m_text(text), m_size(std::strlen(text))
    {
    }

    void parse()
    {
        // The output node is made before the text is read, and the top expression becomes its
        // input. If reading fails, the factory's clear() drops whatever was built up to then.
        auto* output = m_factory->create<SCI_ADVANCED_TRIGGER_OUTPUT>();
        output->connect_input(expression());
        skip_blanks();
        if (m_pos < m_size)
            fail("the end of the text");
        // The nodes above the last delay add a cycle each.
        if (m_delay_seen && cycles(output) > MAX_CYCLES)
            fail_delay(m_last_delay, m_last_delay_what);
    }

private:
    // Nesting of the calls to expression(); bounded so that deep text cannot exhaust the stack.
    struct DEPTH {
        explicit DEPTH(PARSER* p) : m_parser(p)
        {
            // Throwing from the constructor skips the destructor, which leaves the count raised;
            // the parse ends there, so the count is not read again.
            if (++p->m_depth > SCI_MAX_NESTING)
                p->fail_at(p->m_pos, "at most " + std::to_string(SCI_MAX_NESTING) + " levels of nesting",
                           "deeper nesting");
        }
        ~DEPTH() { --m_parser->m_depth; }
        PARSER* m_parser;
    };

    // Being marked noreturn lets functions such as expression() and call() end in a failure
    // without a return value.
    [[noreturn]] void fail_at(std::size_t pos, const std::string& expected, const std::string& found)
    {
        throw PARSE_ERROR{int(pos) + 1, expected, found};
    }
    [[noreturn]] void fail(const std::string& expected) { fail_at(m_pos, expected, describe_next()); }
    [[noreturn]] void fail_delay(std::size_t pos, const char* what)
    {
        fail_at(pos, std::string(what) + " that keeps the condition within " + std::to_string(MAX_CYCLES) + " cycles",
                "a larger number");
    }

    std::string describe_next() const
    {
        if (m_pos >= m_size)
            return "the end of the text";
        const char c = m_text[m_pos];
        // A run of letters, digits and underscores is quoted whole, as "foo_1" before a
        // parenthesis; another character is quoted alone.
        std::size_t end = m_pos + 1;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            while (end < m_size && (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_'))
                ++end;
        }
        return "\"" + std::string(m_text + m_pos, end - m_pos) + "\"";
    }

    void skip_blanks()
    {
        // Blanks are spaces and tabs. A line break is not skipped and ends up as an unexpected
        // character.
        while (m_pos < m_size && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    char peek()
    {
        skip_blanks();
        // The zero character can stand for the end without ambiguity, because m_size comes from
        // strlen and the text holds no zero inside it.
        return m_pos < m_size ? m_text[m_pos] : '\0';
    }
    bool accept(char c)
    {
        // Blanks are skipped even when the character does not match, so m_pos may move although
        // false is returned.
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void expect(char c)
    {
        if (!accept(c))
            fail(std::string("\"") + c + "\"");
    }
    // Accepts the exact word when it stands next (and is not the start of a longer word).
    bool accept_word(const char* word)
    {
        skip_blanks();
        const std::size_t n = std::strlen(word);
        if (m_size - m_pos < n || std::strncmp(m_text + m_pos, word, n) != 0)
            return false;
        // The boundary matters only for words ending in a letter or digit: "cc" is refused in
        // "ccx" and "1" in "10", while "<" may touch the operand that follows. The word must not
        // be empty.
        const bool alnum_word = std::isalnum(static_cast<unsigned char>(word[n - 1])) != 0;
        if (alnum_word && m_pos + n < m_size
            && (std::isalnum(static_cast<unsigned char>(m_text[m_pos + n])) || m_text[m_pos + n] == '_'))
            return false;
        m_pos += n;
        return true;
    }
    std::string identifier()
    {
        skip_blanks();
        const std::size_t start = m_pos;
        while (m_pos < m_size && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        return std::string(m_text + start, m_pos - start);
    }
    bool at_digit()
    {
        skip_blanks();
        return m_pos < m_size && std::isdigit(static_cast<unsigned char>(m_text[m_pos]));
    }

    // Digits of an unsigned number up to limit.
    unsigned long long digits(unsigned long long limit, const char* what)
    {
        if (!at_digit())
            fail(what);
        const std::size_t start = m_pos;
        unsigned long long value = 0;
        while (m_pos < m_size && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            const unsigned d = unsigned(m_text[m_pos] - '0');
            // Tests for overflow before multiplying. With a limit of 2147483647 and 214748364 read
            // so far, a 7 passes, as 2147483640 / 10 is 214748364, but an 8 gives 214748363 and
            // fails. The limit must be at least 9, or the subtraction would wrap.
            if (value > (limit - d) / 10)
                fail_at(start, std::string(what) + " up to " + std::to_string(limit), "a larger number");
            value = value * 10 + d;
            ++m_pos;
        }
        return value;
    }
    int small_number(const char* what) { return int(digits(INT_MAX, what)); }

    // A decimal constant: -2^63 .. 2^64-1, kept as its 64 bits.
    std::int64_t number()
    {
        if (accept('-')) {
            const unsigned long long magnitude = digits(1ULL << 63, "a number");
            // Negating in unsigned arithmetic wraps cleanly, so a magnitude of 2^63, which has no
            // positive signed form, still gives the lowest 64-bit value.
            return std::int64_t(0ULL - magnitude);
        }
        // Values from 2^63 up turn negative as signed numbers while their bits stay:
        // 18446744073709551615 is kept as -1.
        return std::int64_t(digits(ULLONG_MAX, "a number"));
    }

    std::string quoted()
    {
        expect('\'');
        std::string text;
        // Blanks inside the quotes belong to the text. A backslash is dropped and the quote or
        // backslash after it is taken literally, so an escaped quote does not end the loop.
        for (;;) {
            if (m_pos >= m_size)
                fail("\"'\"");
            const char c = m_text[m_pos];
            if (c == '\'') {
                ++m_pos;
                return text;
            }
            if (c == '\\') {
                ++m_pos;
                if (m_pos >= m_size || (m_text[m_pos] != '\'' && m_text[m_pos] != '\\'))
                    fail("\"'\" or \"\\\" after \"\\\"");
            }
            text += m_text[m_pos++];
        }
    }

    template <class T, class... A>
    T* make(A&&... args)
    {
        return m_factory->create<T>(std::forward<A>(args)...);
    }

    SCI_ADVANCED_TRIGGER_BASE* expression()
    {
        // Groups, elements, operands and arguments all come back through here, which makes this
        // one guard enough to bound the recursion.
        DEPTH depth(this);
        const char c = peek();
        if (c == '\'') {
            const std::size_t start = m_pos;
            const std::string name = quoted();
            // The colon tells the two uses of a quoted name apart: without it the name is a wire,
            // with it the name labels the group that follows. A pipeline length is not read after
            // a named group; that takes a further pair of parentheses around it.
            if (!accept(':')) {
                // A node without a name reads nothing.
                if (name.empty())
                    fail_at(start, "a node name", "\"''\"");
                return make<SCI_ADVANCED_TRIGGER_INPUT_WIRE>(name);
            }
            expect('(');
            SCI_ADVANCED_TRIGGER_BASE* node = body();
            expect(')');
            // A wire keeps its node name.
            if (node->get_kind() != SCI_KIND_INPUT_WIRE)
                node->set_name(name);
            return node;
        }
        // The sign was only peeked at, so number() still finds it.
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
            return make<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT>(number());
        if (accept('(')) {
            SCI_ADVANCED_TRIGGER_BASE* node = body();
            expect(')');
            // Parentheses make no node of their own, so the length goes to the node inside and
            // adds to a delay it already has: ('a'@2)#3 leaves the wire with 5.
            if (accept('#'))
                add_delay(node, "a pipeline length");
            return node;
        }
        if (accept('{')) {
            std::vector<SCI_ADVANCED_TRIGGER_BASE*> elements;
            if (peek() != '}') {
                do
                    elements.push_back(expression());
                while (accept(','));
            }
            expect('}');
            auto* bus = make<SCI_ADVANCED_TRIGGER_CONCATENATE>();
            // Elements are written with the most significant first, while input 0 is the least
            // significant, hence the reverse order: {'a','b'} connects b as input 0 and a as input
            // 1.
            for (auto it = elements.rbegin(); it != elements.rend(); ++it)
                bus->connect_input(*it);
            return bus;
        }
        if (accept('~')) {
            auto* node = make<SCI_ADVANCED_TRIGGER_BITWISE>(SCI_LTYPE_NOT);
            // The operator takes just the next expression, so in (~'a' & 'b') only a is inverted.
            node->connect_input(expression());
            return node;
        }
        if (accept('!')) {
            auto* node = make<SCI_ADVANCED_TRIGGER_LOGICAL>(SCI_LTYPE_NOT);
            node->connect_input(expression());
            return node;
        }
        if (std::isalpha(static_cast<unsigned char>(c)))
            return call();
        fail("an expression");
    }

    // The delay number that follows, added to the node's delay.
    void add_delay(SCI_ADVANCED_TRIGGER_BASE* node, const char* what)
    {
        skip_blanks();
        // Remembered after the blanks, so that an error points at the number itself.
        const std::size_t start = m_pos;
        const int delay = small_number(what);
        const long long total = (long long)node->get_delay() + delay;
        node->set_delay(total > INT_MAX ? INT_MAX : int(total));
        // Catches a delay that is too long by itself. One at the very limit passes here: a wire
        // with 65535 counts 65536 cycles, then the output node adds one and the check at the end
        // of parse() refuses it, using the position kept below.
        if (cycles(node) > MAX_CYCLES)
            fail_delay(start, what);
        m_delay_seen = true;
        m_last_delay = start;
        m_last_delay_what = what;
    }

    static int logic_operation(char c)
    {
        return c == '&' ? SCI_LTYPE_AND : c == '|' ? SCI_LTYPE_OR : SCI_LTYPE_XOR;
    }

    // What stands between the parentheses of a group or of a name.
    SCI_ADVANCED_TRIGGER_BASE* body()
    {
        const char c = peek();
        // An operator in front of the operand reduces one value to a bit; the same character
        // between operands builds a bitwise node further down.
        if (c == '&' || c == '|' || c == '^') {
            ++m_pos;
            auto* node = make<SCI_ADVANCED_TRIGGER_UNARY>(logic_operation(c));
            node->connect_input(expression());
            return node;
        }
        SCI_ADVANCED_TRIGGER_BASE* first = expression();
        // After a data delay the body is over. To combine a delayed value with another, it needs
        // its own parentheses, as in (('a'@3) & 'b').
        if (accept('@')) {
            add_delay(first, "a data delay");
            return first;
        }
        const char op = peek();
        if (op != '&' && op != '|' && op != '^')
            return first;
        auto* node = make<SCI_ADVANCED_TRIGGER_BITWISE>(logic_operation(op));
        node->connect_input(first);
        // Only the same operator continues the chain, and its operands all join one node. In 'a' &
        // 'b' | 'c' the loop stops at the bar, and the caller then fails for want of a closing
        // parenthesis.
        while (accept(op))
            node->connect_input(expression());
        return node;
    }

    int comparison_operation()
    {
        struct OP {
            const char* text;
            int code;
        };
        // Longer texts first, so that "<=" is not read as "<".
        static const OP OPS[] = {
            {"<=", SCI_CTYPE_LESS_THAN_OR_EQUAL_TO}, {">=", SCI_CTYPE_GREATER_THAN_OR_EQUAL_TO},
            {"==", SCI_CTYPE_EQUAL_TO},               {"!=", SCI_CTYPE_NOT_EQUAL_TO},
            {"<", SCI_CTYPE_LESS_THAN},               {">", SCI_CTYPE_GREATER_THAN},
            {"TRUE", SCI_CTYPE_TRUE},                 {"FALSE", SCI_CTYPE_FALSE},
            {"1", SCI_CTYPE_TRUE},                    {"0", SCI_CTYPE_FALSE},
        };
        for (const OP& op : OPS) {
            if (accept_word(op.text))
                return op.code;
        }
        fail("a comparison operator");
    }

    // One of the words; its index.
    int choice(std::initializer_list<const char*> words, const char* what)
    {
        // Callers use the index itself, so the order of the words is part of the meaning.
        int index = 0;
        for (const char* word : words) {
            if (accept_word(word))
                return index;
            ++index;
        }
        fail(what);
    }

    SCI_ADVANCED_TRIGGER_BASE* call()
    {
        const std::size_t start = m_pos;
        const std::string word = identifier();
        if (word == "and" || word == "or" || word == "xor") {
            auto* node = make<SCI_ADVANCED_TRIGGER_LOGICAL>(word == "and"  ? SCI_LTYPE_AND
                                                            : word == "or" ? SCI_LTYPE_OR
                                                                           : SCI_LTYPE_XOR);
            expect('(');
            // An empty list is accepted and makes a node without inputs.
            if (peek() != ')') {
                do
                    node->connect_input(expression());
                while (accept(','));
            }
            expect(')');
            return node;
        }
        if (word == "compare") {
            expect('(');
            SCI_ADVANCED_TRIGGER_BASE* a = expression();
            expect(',');
            const int op = comparison_operation();
            expect(',');
            SCI_ADVANCED_TRIGGER_BASE* b = expression();
            expect(',');
            const bool constant = choice({"cc", "vc"}, "\"cc\" or \"vc\"") == 0;
            expect(',');
            const bool is_signed = choice({"uc", "sc"}, "\"sc\" or \"uc\"") == 1;
            expect(')');
            // Both kinds are handled through the constant comparison's type, to which the variable
            // one converts, so the wiring is written once. The left operand must become input 0,
            // as the operator reads input 0 against input 1.
            SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT* node =
                constant ? make<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT>(op, is_signed)
                         : make<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE>(op, is_signed);
            node->connect_input(a);
            node->connect_input(b);
            return node;
        }
        if (word == "mbpm") {
            expect('(');
            // Pattern and input may both be left out, but the comma may not: mbpm(,) is the
            // shortest form.
            const std::string pattern = peek() == '\'' ? quoted() : std::string();
            expect(',');
            auto* node = make<SCI_ADVANCED_TRIGGER_MBPM>(pattern);
            if (peek() != ')')
                node->connect_input(expression());
            expect(')');
            return node;
        }
        if (word == "imbpm") {
            expect('(');
            std::string pattern;
            std::vector<std::string> nodes;
            // Either nothing stands between the parentheses, or the comma and the braces must both
            // be there, even with no pattern or no names.
            if (peek() != ')') {
                if (peek() == '\'')
                    pattern = quoted();
                expect(',');
                expect('{');
                if (peek() != '}') {
                    do
                        nodes.push_back(quoted());
                    while (accept(','));
                }
                expect('}');
            }
            expect(')');
            return make<SCI_ADVANCED_TRIGGER_IMBPM>(pattern, std::move(nodes));
        }
        if (word == "shift") {
            expect('(');
            // The entries follow the order of the words passed to choice(), whose index selects
            // from them; change both together.
            static const int TYPES[] = {SCI_STYPE_LOGICAL, SCI_STYPE_ROTATE, SCI_STYPE_ARITHMETIC};
            const int type = TYPES[choice({"Logical", "Rotate", "Arithmetic"}, "\"Logical\", \"Rotate\" or \"Arithmetic\"")];
            expect(',');
            bool right = false;
            // Direction and distance may be left empty, but their commas stay:
            // shift(Logical,,,'a') is a left shift by 0.
            if (peek() != ',')
                right = choice({"Left", "Right"}, "\"Left\" or \"Right\"") == 1;
            expect(',');
            const int amount = peek() != ',' ? small_number("a shift distance") : 0;
            expect(',');
            auto* node = make<SCI_ADVANCED_TRIGGER_SHIFT>(type, right, amount);
            node->connect_input(expression());
            expect(')');
            return node;
        }
        if (word == "ec") {
            expect('(');
            const int width = small_number("a counter width");
            expect(',');
            // Empty fields fall back to a value of 1, event mode and hold on, so ec(8,,,,'a') is
            // complete. The width is taken as written here; the logic generation limits it.
            const int value = peek() != ',' ? small_number("a counter value") : 1;
            expect(',');
            int mode = SCI_ETYPE_EVENT;
            // The index is stored as the mode, so these words must stand in the order of the
            // SCI_ETYPE_ codes.
            if (peek() != ',')
                mode = choice({"C", "E", "S"}, "\"C\", \"E\" or \"S\"");
            expect(',');
            bool hold = true;
            if (peek() != ',')
                hold = choice({"0", "1"}, "\"0\" or \"1\"") == 1;
            expect(',');
            auto* node = make<SCI_ADVANCED_TRIGGER_EVENT_COUNTER>(mode, hold, width, value);
            node->connect_input(expression());
            expect(')');
            return node;
        }
        if (word == "variable") {
            expect('(');
            const std::int64_t value = peek() != ')' ? number() : 0;
            expect(')');
            return make<SCI_ADVANCED_TRIGGER_INPUT_VARIABLE>(value);
        }
        // Goes back to the start of the unknown word, so that the message names it and its column
        // instead of what follows.
        m_pos = start;
        fail("an expression");
    }

    SCI_ADVANCED_TRIGGER_FACTORY* m_factory;
    const char* m_text;
    std::size_t m_size;
    std::size_t m_pos = 0;
    int m_depth = 0;
    // These three serve the final check in parse(), which blames the last delay read when the
    // whole tree exceeds the limit.
    bool m_delay_seen = false;
    std::size_t m_last_delay = 0;
    const char* m_last_delay_what = "";
};

}  // namespace

bool SCI_ADVANCED_TRIGGER_FACTORY::parse(const char* text)
{
    clear();
    // Reading takes about a microsecond a character and a setup's expression is read more
    // than once as it opens: a longer text is refused at once, with the limit.
    constexpr std::size_t MAX_LENGTH = std::size_t(1) << 20;
    // A null text is read as an empty one, which fails at column 1 because an expression is
    // expected.
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > MAX_LENGTH) {
        m_error_column = 1;
        m_error = "The expression has " + std::to_string(length) + " characters: at most " + std::to_string(MAX_LENGTH)
                  + " are read";
        return false;
    }
    try {
        PARSER(this, text != nullptr ? text : "").parse();
    } catch (const PARSE_ERROR& e) {
        // The partial tree must go before the message is set, since clear() also wipes the error.
        // Exceptions of other types pass through to the caller.
        clear();
        m_error_column = e.column;
        m_error = "Syntax error at column " + std::to_string(e.column) + ": expected " + e.expected + ", found "
                  + e.found;
        return false;
    }
    return true;
}
