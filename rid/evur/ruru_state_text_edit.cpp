/*
 * Splits trigger flow text into tokens, works out from the tokens before the cursor what may come
 * next, and runs an editor that offers those proposals, colours the text and lets a click change
 * an underlined token. Keys and clicks lead to show_tooltips, which fills a completer from
 * ruru_get_tooltip and opens it at once or after a timer. The choice arrives in on_replace_text,
 * where m_completer_type decides between inserting and replacing. The highlighter's underlines are
 * also the editor's test for what can be clicked. Proposals and colouring use different
 * tokenizers, which treat comparison operators and blanks differently.
 */
#include "ruru_state_text_edit.h"

#include "ruru_assert.h"
#include "ruru_number.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include "afcq_action.h"

#include <QRegularExpression>
#include <QSet>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
const char* const SOURCE = "rid/evur/ruru_state_text_edit";

// Walks of the engine look back from the cursor: every one of them is one linear pass.
const QString STATE = QStringLiteral("state");
const QString BEGIN = QStringLiteral("begin");
const QString END = QStringLiteral("end");
const QString IF = QStringLiteral("if");
const QString ELSE = QStringLiteral("else");
const QString OPEN = QStringLiteral("(");
const QString CLOSE = QStringLiteral(")");
const QString SEMICOLON = QStringLiteral(";");
const QString COLON = QStringLiteral(":");
const QString NOT = QStringLiteral("!");

// The trailing blank or semicolon belongs to each entry. A blank means that a name still has to
// follow, a semicolon that the statement is complete, which makes on_replace_text add a line end.
// filtered_action_list compares with these exact strings, so both must change together.
const QStringList& action_list()
{
    static const QStringList list = {
        QStringLiteral("goto "),       QStringLiteral("start_store;"), QStringLiteral("stop_store;"),
        QStringLiteral("trigger;"),    QStringLiteral("segment_trigger;"), QStringLiteral("increment "),
        QStringLiteral("decrement "), QStringLiteral("clear "),       QStringLiteral("set "),
        QStringLiteral("reset "),
    };
    return list;
}

QStringList statement_list()
{
    return QStringList{BEGIN, QStringLiteral("if (")} + action_list();
}

// What may follow a finished term of a condition: another term joined on, or the closing bracket.
const QStringList& condition_list()
{
    static const QStringList list = {QStringLiteral("&&"), QStringLiteral("||"), CLOSE};
    return list;
}

const QStringList& operator_list()
{
    // "!=" is not offered: typed, it becomes the tokens "!" and "=".
    static const QStringList list = {QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("=="),
                                     QStringLiteral(">="), QStringLiteral(">")};
    return list;
}

// The action list without the actions the current block already has.
QStringList filtered_action_list(const QStringList& tokens)
{
    // The keywords are given as bare tokens, because splitting takes the semicolon and the blank
    // off: the entry "goto " is looked for as "goto".
    const bool has_goto = ruru_is_keyword_already_in_begin_end_block(tokens, "goto");
    // The two store actions share one flag, so either of them in the block takes both off the
    // list.
    const bool has_store = ruru_is_keyword_already_in_begin_end_block(tokens, "start_store")
                           || ruru_is_keyword_already_in_begin_end_block(tokens, "stop_store");
    const bool has_trigger = ruru_is_keyword_already_in_begin_end_block(tokens, "trigger");
    const bool has_segment = ruru_is_keyword_already_in_begin_end_block(tokens, "segment_trigger");
    QStringList list;
    for (const QString& action : action_list()) {
        if ((has_goto && action == QLatin1String("goto "))
            || (has_store && (action == QLatin1String("start_store;") || action == QLatin1String("stop_store;")))
            || (has_trigger && action == QLatin1String("trigger;"))
            || (has_segment && action == QLatin1String("segment_trigger;")))
            continue;
        list.append(action);
    }
    return list;
}

// Whether an "if" stands between the cursor and the current state's header (anywhere when
// there is no header).
bool has_if_in_state(const QStringList& tokens)
{
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        if (tokens.at(i) == STATE)
            return false;
        if (tokens.at(i) == IF)
            return true;
    }
    return false;
}

// Whether the last "if" at the cursor's block level may still take an "else".
bool is_if_open(const QStringList& tokens)
{
    // Read backwards, a complete block adds up to zero. For "if ( a ) begin trigger ; end" the
    // "end" gives -1 and the "begin" brings it back to 0, so the "if" is open for an "else".
    // Without the final "end" the depth is 1 at the "if": the cursor is still inside the branch.
    // In "else if ( b ) begin end" the walk meets the "if" before the "else", so a further "else"
    // is possible.
    int depth = 0;
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const QString& t = tokens.at(i);
        if (t == END)
            --depth;
        else if (t == BEGIN)
            ++depth;
        else if (t == ELSE || t == STATE)
            return false;
        else if (t == IF)
            return depth == 0;
    }
    return false;
}

// Whether the condition of the last "if" is still open after a ")".
bool is_condition_open(const QStringList& tokens)
{
    // Counts the brackets back to the nearest "if". "if ( ( a )" leaves 1, so the condition goes
    // on; "if ( a )" leaves 0, so it is complete and a branch follows.
    int sum = 0;
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const QString& t = tokens.at(i);
        if (t == IF)
            break;
        if (t == OPEN)
            ++sum;
        else if (t == CLOSE)
            --sum;
    }
    return sum > 0;
}

// The search finds a pattern anywhere in the token, so a pattern meant for the whole token has to
// bring its own "^" and "$".
bool matches(const QString& token, const QRegularExpression& pattern)
{
    return pattern.match(token).hasMatch();
}

// For names that end a statement, as after "goto" or "increment": picking one finishes the
// statement, and on_replace_text then starts a new line.
QStringList with_semicolons(const QStringList& names)
{
    QStringList list;
    list.reserve(names.size());
    for (const QString& name : names)
        list.append(name + SEMICOLON);
    return list;
}

// The names a condition term may start with, in the form the resource type asks for.
void append_names(QStringList* proposals, RURU_TX_MANAGER* manager, int instance, RURU_RESOURCE_TYPE resource)
{
    // Without a manager there are no names to offer, while the caller's fixed proposals still
    // stand.
    if (manager == nullptr)
        return;
    // The full names serve to complete a word being typed. The collapsed form below serves for the
    // next token and keeps the list short.
    if (resource == RURU_RESOURCE_TYPE_ALL) {
        *proposals += manager->get_condition_names(instance);
        *proposals += manager->get_counter_names(instance);
        *proposals += manager->get_flag_names(instance);
        return;
    }
    if (resource != RURU_RESOURCE_TYPE_COLLAPSED)
        RURU_REPORT("resource_type == RURU_RESOURCE_TYPE_COLLAPSED", SOURCE);
    // Each kind gives its own name when it has one member, a kind word when it has several and
    // nothing when it has none. With one condition, three counters and no flags the list gains the
    // condition's name and "counter". Picking the kind word opens the list of its names in
    // on_replace_text.
    int conditions = 0;
    manager->get_trigger_level(&conditions, instance);
    if (conditions == 1)
        proposals->append(QString::fromUtf8(manager->get_trigger_level_name(0, instance)));
    else if (conditions > 1)
        proposals->append(QStringLiteral("condition"));
    const int counters = manager->get_counter_count(instance);
    if (counters == 1)
        proposals->append(QString::fromUtf8(manager->get_counter_name(0, instance, nullptr, nullptr)));
    else if (counters > 1)
        proposals->append(QStringLiteral("counter"));
    const int flags = manager->get_flag_count(instance);
    if (flags == 1)
        proposals->append(QString::fromUtf8(manager->get_flag_name(0, instance, nullptr)));
    else if (flags > 1)
        proposals->append(QStringLiteral("flag"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tokens and lines

bool ruru_is_flow_space(QChar c)
{
    // Just these six characters are blanks here. A no-break space is therefore part of a word for
    // the highlighter and for select_word, although ruru_is_token_space counts it as a blank.
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f';
}

// Whatever is neither a blank nor one of the listed signs belongs to a word, so "my-state" and
// "a.b" are one word each, and letters outside ASCII are allowed.
bool ruru_is_flow_word_char(QChar c)
{
    static const QLatin1String PUNCTUATION("();:!<>=&|");
    return !ruru_is_flow_space(c) && !PUNCTUATION.contains(c);
}

// Reads the token at or after *pos and moves *pos behind it, so a caller can loop until false. At
// the end of the text *pos is set to the text's size and the token is left as it was.
bool ruru_next_flow_token(QStringView text, qsizetype* pos, RURU_FLOW_TOKEN* token)
{
    const qsizetype n = text.size();
    qsizetype i = *pos;
    while (i < n && ruru_is_flow_space(text.at(i)))
        ++i;
    if (i >= n) {
        *pos = n;
        return false;
    }
    token->start = i;
    token->is_word = ruru_is_flow_word_char(text.at(i));
    if (token->is_word) {
        while (i < n && ruru_is_flow_word_char(text.at(i)))
            ++i;
    } else {
        // Two signs that form a pair make one token. "<=5" gives "<=" and then the word "5", while
        // "!a" gives "!" and then "a". A sign without its partner is a token of length 1.
        static const char PAIRS[][2] = {{'&', '&'}, {'|', '|'}, {'!', '='}, {'<', '='}, {'>', '='}, {'=', '='}};
        const QChar c = text.at(i);
        ++i;
        if (i < n)
            for (const auto& pair : PAIRS)
                if (c == QLatin1Char(pair[0]) && text.at(i) == QLatin1Char(pair[1])) {
                    ++i;
                    break;
                }
    }
    token->length = i - token->start;
    *pos = i;
    return true;
}

// The result is a view into the caller's text and must not outlive it. A text of blanks alone
// gives an empty view.
QStringView ruru_flow_trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && ruru_is_flow_space(text.at(start)))
        ++start;
    while (end > start && ruru_is_flow_space(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool ruru_is_token_space(QChar c)
{
    // The separators and the controls tab to carriage return and NEL, as QChar has them, and
    // the Mongolian vowel separator, which Unicode once counted among the blanks.
    return c.isSpace() || c.unicode() == 0x180E;
}

namespace {

// Calls f(start, length) for each token of the text, in one pass without allocating, as it
// runs on the whole text at every key press.
template <typename F>
void for_each_token(const QString& text, F f)
{
    // Brackets, ";", ":", "!", "&&" and "||" are tokens of their own even without blanks around
    // them. The comparison signs are not: "c1<=5" comes out as one token, "c1 <= 5" as three. The
    // proposals recognise a comparison operator only as a separate token, so they depend on those
    // blanks.
    const qsizetype n = text.size();
    qsizetype word = -1;  // where the word being read started
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        qsizetype punctuation = 0;
        switch (c.unicode()) {
        case u'(':
        case u')':
        case u';':
        case u':':
        case u'!':
            punctuation = 1;
            break;
        case u'&':
        case u'|':
            // A single "&" or "|" is an ordinary word character: "a&&b" gives three tokens, "a&b"
            // gives one.
            punctuation = i + 1 < n && text.at(i + 1) == c ? 2 : 0;
            break;
        default:
            break;
        }
        if (punctuation == 0 && !ruru_is_token_space(c)) {
            if (word < 0)
                word = i;
            ++i;
            continue;
        }
        // A sign or a blank ends the word being read, and the word is handed over first so that
        // the tokens arrive in text order.
        if (word >= 0)
            f(word, i - word);
        word = -1;
        if (punctuation > 0)
            f(i, punctuation);
        // A blank has a length of 0 in punctuation, so the step is at least 1 or the loop would
        // stand still.
        i += qMax<qsizetype>(punctuation, 1);
    }
    // The last word may run up to the end of the text with no separator to end it.
    if (word >= 0)
        f(word, n - word);
}

}  // namespace

QStringList ruru_split_tokens(const QString& text)
{
    QStringList tokens;
    for_each_token(text, [&](qsizetype start, qsizetype length) { tokens.append(text.mid(start, length)); });
    return tokens;
}

// Returns the whole token the cursor touches, also the part of it behind the cursor: with "trig"
// before the cursor in the text "trigger ;" the result is "trigger". With a blank before the
// cursor the result is the following token, or nothing at the end of the text.
QString ruru_get_current_word(const QString& before_cursor, const QString& all_text)
{
    if (before_cursor.isEmpty() || all_text.isEmpty())
        return {};
    // Counted rather than listed: only the last token before the cursor and two tokens of the
    // whole text are needed.
    qsizetype a_count = 0;
    QStringView a_last;
    for_each_token(before_cursor, [&](qsizetype start, qsizetype length) {
        ++a_count;
        a_last = QStringView(before_cursor).mid(start, length);
    });
    qsizetype b_count = 0;
    QStringView b_first;
    QStringView b_last;
    QStringView b_at_last_a;  // B's token at index count(A) - 1
    QStringView b_after_a;    // B's token at index count(A)
    for_each_token(all_text, [&](qsizetype start, qsizetype length) {
        const QStringView token = QStringView(all_text).mid(start, length);
        if (b_count == 0)
            b_first = token;
        if (b_count == a_count - 1)
            b_at_last_a = token;
        if (b_count == a_count)
            b_after_a = token;
        b_last = token;
        ++b_count;
    });
    if (b_count == 0)
        return {};
    // Tokens hold no blanks, so the text before the cursor ends with its last token exactly when
    // no blank stands between that token and the cursor.
    const bool touches = a_count > 0 && before_cursor.endsWith(a_last);
    // The cursor is behind the last token of the whole text, so there is no following token to
    // fall back on. The last tokens are compared too because equal counts do not prove it: "go"
    // before the cursor in "goto" has one token on each side.
    if (a_count > 0 && b_count <= a_count && a_last == b_last)
        return touches ? a_last.toString() : QString();
    if (a_count == 0)
        return b_first.toString();
    return touches ? b_at_last_a.toString() : b_after_a.toString();
}

int ruru_get_line_count(const QString& text)
{
    // A text that ends in a line break has one more, empty line: "a\n" counts as 2.
    return text.isEmpty() ? 0 : 1 + int(text.count(QLatin1Char('\n')));
}

void ruru_get_line_text(int line, const QString& text, QString* line_text)
{
    if (line_text == nullptr)
        return;
    line_text->clear();
    qsizetype start = 0;
    if (line > 0) {
        int breaks = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\n') && ++breaks == line) {
                start = i + 1;
                break;
            }
        }
    }
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    // Drops the carriage return of a "\r\n" line end, which the search for "\n" leaves on the
    // line.
    if (end > start && text.at(end - 1) == QLatin1Char('\r'))
        --end;
    if (end > start)
        *line_text = text.mid(start, end - start);
}

// ---------------------------------------------------------------------------------------------
// Block tests

bool ruru_is_in_begin_end_block(const QStringList& tokens)
{
    // More "begin" than "end" since the last state header means that a block is open. "state ST1 :
    // begin if ( a ) begin end" adds up to 1, the state's own block. The walk stops at "state", so
    // earlier states do not count.
    int sum = 0;
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const QString& t = tokens.at(i);
        if (t == END)
            --sum;
        else if (t == BEGIN)
            ++sum;
        else if (t == STATE)
            break;
    }
    return sum > 0;
}

bool ruru_is_in_logic_block(const QStringList& tokens)
{
    if (tokens.isEmpty())
        return false;
    // Straight after "else" or ")" the branch is about to start, with or without a "begin".
    if (tokens.last() == ELSE || tokens.last() == CLOSE)
        return true;
    qsizetype i = tokens.lastIndexOf(CLOSE);
    if (i < 0)
        i = tokens.lastIndexOf(ELSE);
    if (i < 0)
        return false;
    // The branch counts as open while its "begin" has no "end" behind it. When "begin" is the last
    // token, the search starts past the end of the list and finds nothing, which gives true as
    // well. "if ( a ) begin trigger ;" is inside; once "end" follows, it is not.
    return i + 1 < tokens.size() && tokens.at(i + 1) == BEGIN && tokens.indexOf(END, i + 2) < 0;
}

bool ruru_is_keyword_already_in_begin_end_block(const QStringList& tokens, const char* keyword)
{
    const QString word = QString::fromLatin1(keyword);
    if (ruru_is_in_logic_block(tokens)) {
        // Back to the state's header, leaving out the branches of an "if" that a later
        // "else" stands beside. Earlier states are blocks of their own.
        bool skipping = false;
        // For "if ( a ) begin trigger ; end else" the "else" starts the skipping and the "if" ends
        // it, so the "trigger" of the first branch is passed over and can be offered again in the
        // second. An action that stands before the "if" is still found.
        for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
            const QString& t = tokens.at(i);
            if (t == STATE)
                return false;
            if (skipping) {
                if (t == IF)
                    skipping = false;
                continue;
            }
            if (t == ELSE)
                skipping = true;
            else if (t == word)
                return true;
        }
        return false;
    }
    // Outside a branch the question only makes sense within a block. A breach is reported, and the
    // search goes on all the same.
    if (!ruru_is_in_begin_end_block(tokens))
        RURU_REPORT("::ruru_is_in_begin_end_block(tokens)", SOURCE);
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        if (tokens.at(i) == STATE)
            return false;
        if (tokens.at(i) == word)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Engine and front

void ruru_get_tooltip(QStringList* proposals, const QStringList& tokens, RURU_TX_MANAGER* tx_manager,
                      int instance, RURU_DISPLAY_TYPE display, RURU_RESOURCE_TYPE resource)
{
    // The tests below run in a fixed order and the first that fits decides, since one token can
    // fit several of them. If none fits, nothing is proposed.
    if (proposals == nullptr)
        return;
    static const QRegularExpression NAME_START(QStringLiteral("^(!|\\(|&&|\\|\\|)$"));
    static const QRegularExpression COUNTER_ACTION(QStringLiteral("^(increment|decrement|clear)$"));
    static const QRegularExpression FLAG_ACTION(QStringLiteral("^(set|reset)$"));
    // These four patterns know names by the form letters plus number. A counter, flag, condition
    // or state named otherwise fits none of them.
    static const QRegularExpression COUNTER(QStringLiteral("^c\\d+$"));
    static const QRegularExpression FLAG(QStringLiteral("^f\\d+$"));
    static const QRegularExpression CONDITION(QStringLiteral("^condition\\d+$"));
    static const QRegularExpression RELOP(QStringLiteral("^(<|<=|==|!=|>=|>)$"));
    static const QRegularExpression STATE_NAME(QStringLiteral("^ST\\d+$"));
    static const QRegularExpression PLAIN_ACTION(QStringLiteral("^(start_store|stop_store|trigger|segment_trigger|)$"));
    static const QRegularExpression NUMBER(QStringLiteral("^\\d+$"));

    // In the view of all states a text has to begin with a state header. In a window for one state
    // the text is the body alone, so it begins with a statement.
    if (tokens.isEmpty()) {
        if (display == RURU_DISPLAY_TYPE_ALL_STATES) {
            proposals->append(QStringLiteral("state "));
            return;
        }
        if (display != RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE)
            RURU_REPORT("display_type == RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE", SOURCE);
        *proposals += statement_list();
        return;
    }
    const QString& first = tokens.first();
    const QString& last = tokens.last();
    const QString prev = tokens.size() > 1 ? tokens.at(tokens.size() - 2) : QString();

    if (last == COLON) {
        *proposals += statement_list();
        return;
    }
    // Must come before the STATE_NAME test further down: in "state ST1" the name is followed by
    // ":", whereas in "goto ST1" it is followed by ";".
    if (prev == STATE) {
        proposals->append(COLON);
        return;
    }
    if (last == SEMICOLON || last == END) {
        // Within a block, "if (" is offered while the state has none yet, and "else" once a
        // complete branch stands right there. After "state ST1 : begin if ( a ) begin trigger ;
        // end" the list is "else if (", "else", the actions other than "trigger;", and "end".
        if (ruru_is_in_begin_end_block(tokens)) {
            if (!has_if_in_state(tokens)) {
                proposals->append(QStringLiteral("if ("));
            } else if (!ruru_is_in_logic_block(tokens) && is_if_open(tokens)) {
                proposals->append(QStringLiteral("else if ("));
                proposals->append(ELSE);
            }
            *proposals += filtered_action_list(tokens);
            proposals->append(END);
        } else {
            if (is_if_open(tokens)) {
                proposals->append(ELSE);
                proposals->append(QStringLiteral("else if ("));
            }
            // A further state is offered only when the text itself starts with a header, which the
            // body in a one-state window does not.
            if (first == STATE)
                proposals->append(QStringLiteral("state "));
        }
        return;
    }
    if (last == BEGIN) {
        // "if (" belongs to the block that opens a state, either the first token or right after
        // ":". The "begin" of a branch gets actions only, and the whole list of them, as the block
        // is still empty.
        if (tokens.size() == 1 || prev == COLON)
            proposals->append(QStringLiteral("if ("));
        *proposals += action_list();
        return;
    }
    // Has to be tested before the next case, which also takes ")". Here the bracket closes only an
    // inner group, so the condition continues; there it closes the condition, so a branch begins.
    if (last == CLOSE && is_condition_open(tokens)) {
        *proposals += condition_list();
        return;
    }
    if (last == CLOSE || last == ELSE) {
        if (last == ELSE)
            proposals->append(QStringLiteral("if ("));
        proposals->append(BEGIN);
        *proposals += filtered_action_list(tokens);
        return;
    }
    if (matches(last, NAME_START)) {
        // After "!" a second "!" is not offered, but a bracket or a name is.
        if (last != NOT)
            proposals->append(NOT);
        proposals->append(OPEN);
        append_names(proposals, tx_manager, instance, resource);
        return;
    }
    if (matches(last, COUNTER_ACTION)) {
        if (tx_manager != nullptr)
            *proposals += with_semicolons(tx_manager->get_counter_names(instance));
        return;
    }
    if (matches(last, FLAG_ACTION)) {
        if (tx_manager != nullptr)
            *proposals += with_semicolons(tx_manager->get_flag_names(instance));
        return;
    }
    if (last == QLatin1String("goto")) {
        if (tx_manager != nullptr)
            *proposals += with_semicolons(tx_manager->get_state_names(instance));
        return;
    }
    if (last == IF) {
        proposals->append(OPEN);
        return;
    }
    // A counter is the object of an action or the left side of a comparison, and the token before
    // it tells which: "increment c1" needs ";", while "( c1" needs an operator.
    if (matches(last, COUNTER)) {
        if (matches(prev, COUNTER_ACTION))
            proposals->append(SEMICOLON);
        else
            *proposals += operator_list();
        return;
    }
    // A flag is a condition by itself, so within a condition it is followed by "&&", "||" or ")"
    // and not by a comparison.
    if (matches(last, FLAG)) {
        if (matches(prev, FLAG_ACTION))
            proposals->append(SEMICOLON);
        else
            *proposals += condition_list();
        return;
    }
    if (matches(last, CONDITION)) {
        *proposals += condition_list();
        return;
    }
    if (matches(last, RELOP)) {
        // Stands for the number the user has to supply; picked from the list, it is inserted as
        // this word.
        proposals->append(QStringLiteral("value"));
        return;
    }
    if (matches(last, STATE_NAME) || matches(last, PLAIN_ACTION)) {
        proposals->append(SEMICOLON);
        return;
    }
    if (matches(last, NUMBER))
        *proposals += condition_list();
}

QStringList ruru_get_tooltip(const QString& before_cursor, const QString& all_text, RURU_TX_MANAGER* tx_manager,
                             int instance, RURU_DISPLAY_TYPE display, RURU_TOOLTIPS_TYPE type)
{
    // Two lists can be joined here. The first holds what may stand in place of the current word,
    // found by leaving that word out and keeping the entries that begin with it; the second holds
    // what may follow it. With "begin tri" the first gives "trigger;".
    QStringList result;
    const QString word = ruru_get_current_word(before_cursor, all_text);
    // The tokens split at white space already, so they are those of the simplified text.
    QStringList tokens = ruru_split_tokens(before_cursor);
    if ((type & RURU_TOOLTIPS_TYPE_COMPLETE_WORD) != 0) {
        if (!word.isEmpty() && !tokens.isEmpty()) {
            // Without the word being typed; taken off and put back rather than copying a list
            // of the whole text at every key press.
            QString last = tokens.takeLast();
            ruru_get_tooltip(&result, tokens, tx_manager, instance, display, RURU_RESOURCE_TYPE_ALL);
            tokens.append(std::move(last));
        }
        if (!result.isEmpty()) {
            // The word is matched literally: "(" or "." in it are no pattern syntax.
            const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(word)
                                             + QStringLiteral("(?! )"));
            // The look-ahead drops entries in which the typed word is already complete and only a
            // blank follows: "goto" no longer offers "goto ", nor "else" the entry "else if (".
            // "trigger" still offers "trigger;", since the semicolon is missing.
            QStringList kept;
            for (const QString& entry : result)
                if (pattern.match(entry).hasMatch() && entry != word)
                    kept.append(entry);
            result = kept;
        }
    }
    // Needs the full token list, which is why the word taken off above has been put back.
    if ((type & RURU_TOOLTIPS_TYPE_NEXT_TOKEN) != 0)
        ruru_get_tooltip(&result, tokens, tx_manager, instance, display, RURU_RESOURCE_TYPE_COLLAPSED);
    return result;
}

// --- the highlighter ------------------------------------------------------------------------

namespace {

// One word of a line as the host's lexer reads it.
struct FLOW_WORD {
    // Both are offsets within one line, as setFormat takes them.
    int start;
    int length;
};

QList<FLOW_WORD> flow_words(const QString& text)
{
    QList<FLOW_WORD> words;
    qsizetype pos = 0;
    RURU_FLOW_TOKEN token;
    while (ruru_next_flow_token(text, &pos, &token))
        if (token.is_word)
            words.append({int(token.start), int(token.length)});
    return words;
}

// Plain ASCII digits only; digits of other scripts do not make a number here, and neither does an
// empty word.
bool is_flow_number(QStringView word)
{
    for (QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !word.isEmpty();
}

QSet<QString> name_set(const QStringList& names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

// The names of one manager's instance as a highlighting pass reads them.
struct FLOW_NAMES {
    // Serves to tell whether the cached names belong to the manager asked about.
    RURU_TX_MANAGER* manager = nullptr;
    int instance = 0;
    QSet<QString> conditions;
    QSet<QString> flags;
    QSet<QString> counters;
    QSet<QString> states;
    // Kept so that forget_flow_names can undo both connections. The names can outlive the cache in
    // the rules of a highlighter, so destroying them is no moment to rely on.
    QMetaObject::Connection on_update;
    QMetaObject::Connection on_destroyed;
};

// Shared by the highlighters of all the editors of one flow (one window per state makes one
// editor per state, each of which would otherwise read every name again), until the manager
// reports a change, goes, or the next event comes.
std::shared_ptr<FLOW_NAMES> s_flow_names;
// The names read last. When the names read again are the same, the highlighters go on with
// this one: they compare their rules by it, which costs nothing per editor, where comparing
// the names themselves made a pass over every editor's names take the square of their number.
std::weak_ptr<FLOW_NAMES> s_last_flow_names;

void forget_flow_names()
{
    // Reached from a signal, a timer or get_flow_names, so the cache may already be empty. Without
    // the two disconnects each new reading would add another pair of connections to the manager.
    if (!s_flow_names)
        return;
    QObject::disconnect(s_flow_names->on_update);
    QObject::disconnect(s_flow_names->on_destroyed);
    s_flow_names.reset();
}

std::shared_ptr<const FLOW_NAMES> get_flow_names(RURU_TX_MANAGER* manager, int instance)
{
    // -1 means the current instance. The cache stores the resolved number, so a change of the
    // current instance is not answered with the names of the former one.
    const int key = instance == -1 ? manager->get_current_instance() : instance;
    if (s_flow_names && s_flow_names->manager == manager && s_flow_names->instance == key)
        return s_flow_names;
    forget_flow_names();
    auto names = std::make_shared<FLOW_NAMES>();
    names->manager = manager;
    names->instance = key;
    // An instance whose only trigger was deleted names nothing.
    if (manager->get_trigger_nodes(instance) != nullptr) {
        int levels = 0;
        manager->get_trigger_level(&levels, instance);
        if (levels > 0)
            names->conditions = name_set(manager->get_condition_names(instance));
        if (manager->get_flag_count(instance) > 0)
            names->flags = name_set(manager->get_flag_names(instance));
        if (manager->get_counter_count(instance) > 0)
            names->counters = name_set(manager->get_counter_names(instance));
        names->states = name_set(manager->get_state_names(instance));
    }
    // The names kept from last time are taken over when nothing differs, so that rules built
    // before and after share one object and compare equal by pointer.
    if (const std::shared_ptr<FLOW_NAMES> last = s_last_flow_names.lock())
        if (last->manager == manager && last->instance == key && last->conditions == names->conditions
            && last->flags == names->flags && last->counters == names->counters && last->states == names->states)
            names = last;
    s_last_flow_names = names;
    names->on_update = QObject::connect(manager, &RURU_TX_MANAGER::updated, manager, forget_flow_names);
    names->on_destroyed = QObject::connect(manager, &QObject::destroyed, forget_flow_names);
    // Limits the cache to the event in hand. Control returning to the event loop runs the timer,
    // and the manager as context cancels it if the manager goes first. A timer left from an
    // earlier reading may clear a newer one, which merely costs one more reading.
    QTimer::singleShot(0, manager, forget_flow_names);
    s_flow_names = names;
    return names;
}

QTextCharFormat char_format(Qt::GlobalColor color, QTextCharFormat::UnderlineStyle underline)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    format.setUnderlineStyle(underline);
    return format;
}

}  // namespace

// All that colouring a line needs, gathered once so that a pass over many lines does not ask the
// manager for each of them.
struct RURU_SYNTAX_HIGHLIGHTER::RULES {
    std::shared_ptr<const FLOW_NAMES> names;
    QTextCharFormat keyword;
    QTextCharFormat store;
    QTextCharFormat name;
    QTextCharFormat state;
    QTextCharFormat header;
    QTextCharFormat comparison;
    QTextCharFormat logical;
    QTextCharFormat number;

    // Whether both colour every text alike.
    bool operator==(const RULES& other) const
    {
        // keyword, store and header are left out because get_rules builds them from constants, so
        // they cannot differ. The pointer test comes first and spares comparing the sets when the
        // names are shared.
        const FLOW_NAMES& a = *names;
        const FLOW_NAMES& b = *other.names;
        return (names == other.names
                || (a.conditions == b.conditions && a.flags == b.flags && a.counters == b.counters
                    && a.states == b.states))
               && name == other.name && state == other.state && comparison == other.comparison
               && logical == other.logical && number == other.number;
    }
};

RURU_SYNTAX_HIGHLIGHTER::RURU_SYNTAX_HIGHLIGHTER(QTextEdit* edit, RURU_TX_MANAGER* tx_manager, int instance)
    : QSyntaxHighlighter(edit->document()), m_tx_manager(tx_manager), m_instance(instance)
{
    // Any change the manager reports may rename, add or remove names or change the options.
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_SYNTAX_HIGHLIGHTER::forget_rules);
}

RURU_SYNTAX_HIGHLIGHTER::~RURU_SYNTAX_HIGHLIGHTER() = default;

// m_previous_rules keeps the old rules alive, so get_rules can still tell whether the next ones
// differ.
void RURU_SYNTAX_HIGHLIGHTER::forget_rules()
{
    m_rules.reset();
}

QTextCharFormat::UnderlineStyle RURU_SYNTAX_HIGHLIGHTER::get_option_underline(
    SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool locked, bool powerup)
{
    // The underline marks what a click may change. An open setup allows everything and a locked
    // power-up trigger nothing. With just one of the two, the option decides: in a locked setup
    // the state after "goto" stays underlined if that option is runtime configurable for the
    // instance.
    if (!locked && !powerup)
        return QTextCharFormat::SingleUnderline;
    if (locked && powerup)
        return QTextCharFormat::NoUnderline;
    return m_tx_manager->is_configurable(option, m_instance) ? QTextCharFormat::SingleUnderline
                                                              : QTextCharFormat::NoUnderline;
}

const RURU_SYNTAX_HIGHLIGHTER::RULES& RURU_SYNTAX_HIGHLIGHTER::get_rules()
{
    // The reference stays valid until forget_rules runs, which within one pass of colouring it
    // does not, as the timer below waits for the event loop.
    if (m_rules)
        return *m_rules;
    auto rules = std::make_unique<RULES>();
    const bool locked = m_tx_manager->get_lock_mode(false) != RURU_LOCK_MODE_ALLOW_ALL;
    const bool powerup = m_tx_manager->is_powerup_trigger(-1);
    // Names of conditions, flags and counters have no runtime option behind them, so either
    // restriction alone takes their underline away.
    const QTextCharFormat::UnderlineStyle names_underline =
        !locked && !powerup ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
    rules->names = get_flow_names(m_tx_manager, m_instance);
    rules->keyword = char_format(Qt::blue, QTextCharFormat::NoUnderline);
    rules->store = char_format(Qt::lightGray, QTextCharFormat::NoUnderline);
    rules->name = char_format(Qt::magenta, names_underline);
    rules->state =
        char_format(Qt::darkGreen, get_option_underline(SCI_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_STATE, locked, powerup));
    rules->header = char_format(Qt::darkGreen, QTextCharFormat::NoUnderline);
    rules->comparison =
        char_format(Qt::black, get_option_underline(SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR, locked, powerup));
    rules->logical =
        char_format(Qt::black, get_option_underline(SCI_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR, locked, powerup));
    rules->number =
        char_format(Qt::black, get_option_underline(SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE, locked, powerup));
    // Blocks coloured with other rules are out of date until the next whole pass.
    if (m_previous_rules && !(*rules == *m_previous_rules))
        m_out_of_date = true;
    // Both members now share one object; forget_rules lets go of the first only.
    m_rules = std::move(rules);
    m_previous_rules = m_rules;
    // What the next event changes is read again; within this one nothing changes.
    QTimer::singleShot(0, this, &RURU_SYNTAX_HIGHLIGHTER::forget_rules);
    return *m_rules;
}

void RURU_SYNTAX_HIGHLIGHTER::refresh()
{
    // Rules cached earlier in the same event could be stale, so they are dropped first. Getting
    // them again is what sets m_out_of_date when they differ from the former ones, and without a
    // difference the costly pass below is skipped.
    forget_rules();
    get_rules();
    if (!m_out_of_date)
        return;
    // Every block the highlighter formats has a laid-out document lay itself out again from
    // there, which makes a pass over a long text take time with the square of its length. The
    // layout waits for the pass (a document without a page size lays nothing out) and then
    // lays the whole text out once.
    QTextDocument* doc = document();
    const QSizeF page = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    rehighlight();
    doc->setPageSize(page);
    m_out_of_date = false;
}

void RURU_SYNTAX_HIGHLIGHTER::highlightBlock(const QString& text)
{
    static const QSet<QString> KEYWORDS = {
        QStringLiteral("state"),     QStringLiteral("if"),       QStringLiteral("else"),
        QStringLiteral("increment"), QStringLiteral("decrement"), QStringLiteral("reset"),
        QStringLiteral("set"),       QStringLiteral("clear"),    QStringLiteral("goto"),
        QStringLiteral("trigger"),   QStringLiteral("segment_trigger"), QStringLiteral("begin"),
        QStringLiteral("end"),
    };
    static const QSet<QString> STORE = {QStringLiteral("start_store"), QStringLiteral("stop_store")};

    // The passes below overwrite each other, so their order decides: words, then headers, then
    // operators, then numbers. A state name in a header loses its underline this way, and a name
    // made of digits alone ends up coloured as a number.
    const RULES& rules = get_rules();
    const FLOW_NAMES& names = *rules.names;
    const QList<FLOW_WORD> words = flow_words(text);
    const QStringView line(text);

    // Keywords, then the names of conditions, flags, counters and states: a word that is
    // of several kinds takes the colour of the last.
    for (const FLOW_WORD& w : words) {
        // The string borrows the characters of the line without copying them, which is fine for a
        // lookup during this call but must not be stored.
        const QString word = QString::fromRawData(text.constData() + w.start, w.length);
        const QTextCharFormat* format = nullptr;
        if (names.states.contains(word))
            format = &rules.state;
        else if (names.counters.contains(word) || names.flags.contains(word) || names.conditions.contains(word))
            format = &rules.name;
        else if (STORE.contains(word))
            format = &rules.store;
        else if (KEYWORDS.contains(word))
            format = &rules.keyword;
        if (format != nullptr)
            setFormat(w.start, w.length, *format);
    }
    // A header, from its keyword to its name, is dark green and not clickable.
    for (int i = 0; i + 1 < words.size(); ++i) {
        const FLOW_WORD& keyword = words.at(i);
        const FLOW_WORD& name = words.at(i + 1);
        const int gap = keyword.start + keyword.length;
        if (name.start == gap || line.mid(keyword.start, keyword.length) != QLatin1String("state")
            || !names.states.contains(QString::fromRawData(text.constData() + name.start, name.length)))
            continue;
        // The word list leaves out punctuation, so in "state ; ST1" the two words are neighbours
        // too. Only blanks between them make a header.
        bool blank = true;
        for (int k = gap; k < name.start && blank; ++k)
            blank = ruru_is_flow_space(text.at(k));
        if (blank)
            setFormat(keyword.start, name.start + name.length - keyword.start, rules.header);
    }
    // The comparison operators, a two-character one as one token (not "<" and a plain "="),
    // then the logical ones: what the patterns "(<=|==|!=|>=|<|>)" and "(&&|\|\|)" match.
    const int n = int(text.size());
    // A lone "=" or "!" keeps its colour. In "a <= b" the "<" sees the "=" behind it, both are
    // formatted together and the scan continues after them.
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        int length = 0;
        if (next == QLatin1Char('=') && (c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('!')
                                         || c == QLatin1Char('>')))
            length = 2;
        else if (c == QLatin1Char('<') || c == QLatin1Char('>'))
            length = 1;
        if (length > 0)
            setFormat(i, length, rules.comparison);
        i += qMax(length, 1);
    }
    for (int i = 0; i + 1 < n;) {
        const QChar c = text.at(i);
        if ((c == QLatin1Char('&') || c == QLatin1Char('|')) && text.at(i + 1) == c) {
            setFormat(i, 2, rules.logical);
            i += 2;
        } else {
            ++i;
        }
    }
    // The whole word must consist of digits, so the 1 in "c1" is not coloured as a number.
    for (const FLOW_WORD& w : words)
        if (is_flow_number(line.mid(w.start, w.length)))
            setFormat(w.start, w.length, rules.number);
}

void RURU_SYNTAX_HIGHLIGHTER::highlight(const QString& text, const QString& pattern, Qt::GlobalColor color,
                                        QTextCharFormat::UnderlineStyle underline)
{
    // The caller's underline is dropped only when both restrictions hold, the locked setup and the
    // power-up trigger.
    if (m_tx_manager->get_lock_mode(false) != RURU_LOCK_MODE_ALLOW_ALL && m_tx_manager->is_powerup_trigger(-1))
        underline = QTextCharFormat::NoUnderline;
    const QTextCharFormat format = char_format(color, underline);
    const QRegularExpression expression(pattern);
    // A pattern that does not compile leaves the text as it is.
    if (!expression.isValid())
        return;
    int from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch match = expression.match(text, from);
        if (!match.hasMatch())
            break;
        const int at = int(match.capturedStart());
        const int length = int(match.capturedLength());
        if (length > 0)
            setFormat(at, length, format);
        // An empty match must not search again from the same place.
        from = at + qMax(length, 1);
    }
}

// --- the editor -----------------------------------------------------------------------------

namespace {

// Words that stand for a list of names and are not inserted themselves. The proposal "state " for
// a new header ends in a blank and therefore is not one of them, so it is inserted as text.
bool is_kind_word(const QString& text)
{
    return text == QLatin1String("state") || text == QLatin1String("condition") || text == QLatin1String("counter")
           || text == QLatin1String("flag");
}

// Selects the word at the cursor: the name, keyword or number as the host's lexer reads it
// (so "my-state" whole) when the cursor stands in one or right after one, else the editor's own
// word (an operator).
void select_word(QTextCursor* cursor)
{
    const QTextBlock block = cursor->block();
    const QString text = block.text();
    const int at = cursor->positionInBlock();
    // A cursor stands between two characters, so both neighbours are checked. In "trigger;" a
    // cursor right before the semicolon still selects "trigger".
    const bool in_word = at < text.size() && ruru_is_flow_word_char(text.at(at));
    const bool after_word = at > 0 && ruru_is_flow_word_char(text.at(at - 1));
    if (!in_word && !after_word) {
        cursor->movePosition(QTextCursor::StartOfWord);
        cursor->movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        return;
    }
    int start = at;
    while (start > 0 && ruru_is_flow_word_char(text.at(start - 1)))
        --start;
    int end = at;
    while (end < text.size() && ruru_is_flow_word_char(text.at(end)))
        ++end;
    // The offsets count within the line, while setPosition wants the position in the document. The
    // first call sets the anchor and the second stretches the selection to the end of the word.
    cursor->setPosition(block.position() + start);
    cursor->setPosition(block.position() + end, QTextCursor::KeepAnchor);
}

// The counter a flow text that ends in "counter <operator>" compares; empty when it ends in no
// comparison.
QString compared_name(const QString& before)
{
    // Tied to the end of the text, so only the comparison right before that point counts: "if (c1
    // >= " gives "c1". The name may not contain brackets or operator signs, which keeps the "("
    // out of it.
    static const QRegularExpression s_comparison(
        QStringLiteral(R"(([^\s;:()!&|<>=]+)\s*(?:<=|==|!=|>=|<|>)\s*$)"));
    const QRegularExpressionMatch match = s_comparison.match(before);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A number as the host reads one: decimal digits only, and within the range of the widest
// counter (32 bits), which is all a click may change.
bool read_flow_number(const QString& word, quint32* value)
{
    if (word.isEmpty())
        return false;
    // Checked before converting, so that a sign or anything else the conversion might accept is
    // refused.
    for (QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qulonglong number = word.toULongLong(&ok);
    // 4294967295 is accepted and 4294967296 is not. Numbers too long for 64 bits fail the
    // conversion itself. *value is written on success only.
    if (!ok || number > 0xFFFFFFFFull)
        return false;
    *value = quint32(number);
    return true;
}

}  // namespace

RURU_COMPLETER_ITEM_DELEGATE::RURU_COMPLETER_ITEM_DELEGATE(QObject* parent)
    : QItemDelegate(parent), m_style(QApplication::style())
{
}

QSize RURU_COMPLETER_ITEM_DELEGATE::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // get_popup_rect asks the view for its column width, which comes from here, so kind words also
    // widen the list that shows them.
    QSize size = QItemDelegate::sizeHint(option, index);
    if (is_kind_word(index.data(Qt::DisplayRole).toString()))
        size.setWidth(size.width() + 10);
    return size;
}

void RURU_COMPLETER_ITEM_DELEGATE::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QItemDelegate::paint(painter, option, index);
}

RURU_STATE_TEXT_EDIT::RURU_STATE_TEXT_EDIT(RURU_TX_MANAGER* tx_manager, int instance, int state)
    : QTextEdit(nullptr), m_tx_manager(tx_manager), m_instance(instance), m_state_index(state)
{
    // Half a second. show_tooltips stops and restarts the timer, so a quick run of keys opens one
    // list after the last of them.
    m_timer.setInterval(500);
    // Without tracking, move events arrive only while a button is held, and the pointing hand over
    // clickable tokens would not appear.
    setMouseTracking(true);
    // The setup's one undo history holds every change of the text (Edit > Undo and Redo, and
    // their keys here): the box keeps none of its own.
    setUndoRedoEnabled(false);

    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    setFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QStringLiteral("    ")));

    m_highlighter = new RURU_SYNTAX_HIGHLIGHTER(this, tx_manager, instance);

    // This one shows the proposals; the second shows the names of a kind word beside it. Choices
    // from both arrive in on_replace_text, which can tell them apart by m_completer_type.
    m_completer = new QCompleter(this);
    m_completer->setModel(new QStringListModel(m_completer));
    m_completer->setWidget(this);
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            &RURU_STATE_TEXT_EDIT::on_replace_text);

    m_check_completer = new QCompleter(this);
    m_check_completer->setModel(new QStringListModel(m_check_completer));
    m_check_completer->setWidget(this);
    connect(m_check_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            &RURU_STATE_TEXT_EDIT::on_replace_text);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RURU_STATE_TEXT_EDIT::on_timer);
    connect(this, &QTextEdit::textChanged, this, &RURU_STATE_TEXT_EDIT::on_text_changed);
    update_read_only();
}

void RURU_STATE_TEXT_EDIT::update_read_only()
{
    const bool read_only = !is_editable();
    // Called at creation and at each show. Between these the setup can become locked, which is why
    // typing is checked again for every key in key_to_editor.
    if (isReadOnly() != read_only)
        setReadOnly(read_only);
}

void RURU_STATE_TEXT_EDIT::ensure_popups() const
{
    // A completer builds its list window on the first call of popup(), so an editor that nobody
    // works in goes without. Methods that use a popup call this first; eventFilter looks at the
    // flag instead.
    if (m_popups_ready)
        return;
    m_popups_ready = true;
    QAbstractItemView* popup = m_completer->popup();
    // A kind word keeps the list open while its names open beside it.
    QObject::disconnect(m_completer, SIGNAL(activated(QModelIndex)), popup, SLOT(hide()));
    // The cast is needed because const methods such as get_popup_rect come through here, while
    // installing an event filter takes a non-const object.
    popup->installEventFilter(const_cast<RURU_STATE_TEXT_EDIT*>(this));
    popup->setItemDelegate(new RURU_COMPLETER_ITEM_DELEGATE(popup));
    m_check_completer->popup()->installEventFilter(const_cast<RURU_STATE_TEXT_EDIT*>(this));
}

RURU_STATE_TEXT_EDIT::~RURU_STATE_TEXT_EDIT()
{
    // Taking the highlighter off changes the document's formats, which may be reported as a change
    // of text. Disconnecting first keeps an editor in destruction from sending text_changed.
    disconnect(this, &QTextEdit::textChanged, this, &RURU_STATE_TEXT_EDIT::on_text_changed);
    delete m_highlighter;
    m_highlighter = nullptr;
}

bool RURU_STATE_TEXT_EDIT::is_editable()
{
    return m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP);
}

RURU_DISPLAY_TYPE RURU_STATE_TEXT_EDIT::get_display_type() const
{
    // A state index of -1 means that the editor holds the whole flow; other values name the state
    // whose body it shows. on_text_changed uses the same test to choose which signal it sends.
    return m_state_index != -1 ? RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE : RURU_DISPLAY_TYPE_ALL_STATES;
}

QString RURU_STATE_TEXT_EDIT::get_before_cursor() const
{
    // A copy, so extending it to the start does not move the visible cursor. selectedText
    // separates lines with U+2029 instead of "\n". ruru_is_token_space counts that as a blank, so
    // the tokens match those of toPlainText; ruru_is_flow_space would not.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

QRect RURU_STATE_TEXT_EDIT::get_popup_rect(QCompleter* completer) const
{
    ensure_popups();
    QRect rect = cursorRect();
    QAbstractItemView* popup = completer->popup();
    // The width depends on the entries in the list at this moment, so callers fill the model
    // before they ask for the rectangle.
    rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width());
    return rect;
}

void RURU_STATE_TEXT_EDIT::on_text_changed()
{
    if (m_state_index != -1)
        emit text_changed(m_state_index, toPlainText());
    else
        emit text_changed(toPlainText());
}

void RURU_STATE_TEXT_EDIT::show_tooltips(RURU_TOOLTIPS_DELAY delay)
{
    ensure_popups();
    // This return comes before the timer is stopped, so pressing Shift leaves proposals that are
    // already pending to open in their time.
    if (delay == RURU_TOOLTIPS_DELAY_NONE || !is_editable())
        return;
    m_timer.stop();
    const QString before = get_before_cursor();
    const QString all = toPlainText();
    QStringList list = ruru_get_tooltip(before, all, m_tx_manager, m_instance, get_display_type(),
                                        RURU_TOOLTIPS_TYPE_COMPLETE_WORD);
    auto* model = static_cast<QStringListModel*>(m_completer->model());
    // With AUTO, completions of the word being typed open at once. If there are none, or with
    // LATER, the full list is put into the model now but shown only when the timer fires.
    if (delay == RURU_TOOLTIPS_DELAY_AUTO && !list.isEmpty()) {
        model->setStringList(list);
        const QRect rect = get_popup_rect(m_completer);
        // Only on_replace_text can tell whether the choice completes a word or adds a token, and
        // this value asks it to find out.
        m_completer_type = RURU_COMPLETER_TYPE_CHECK;
        m_completer->complete(rect);
        return;
    }
    list = ruru_get_tooltip(before, all, m_tx_manager, m_instance, get_display_type(), RURU_TOOLTIPS_TYPE_ALL);
    model->setStringList(list);
    m_completer->popup()->hide();
    m_timer.start();
}

void RURU_STATE_TEXT_EDIT::on_timer()
{
    ensure_popups();
    // Worked out when the timer fires, as the cursor may have moved since it was started. The
    // focus may have moved too, and then the lists are closed instead of opening over another
    // widget.
    const QRect rect = get_popup_rect(m_completer);
    m_completer_type = RURU_COMPLETER_TYPE_CHECK;
    if (hasFocus()) {
        m_completer->complete(rect);
    } else {
        m_completer->popup()->hide();
        m_check_completer->popup()->hide();
    }
}

void RURU_STATE_TEXT_EDIT::on_replace_text(const QString& text)
{
    ensure_popups();
    if (is_kind_word(text)) {
        QAbstractItemView* popup = m_completer->popup();
        // The list of names is placed by the width of the first list, so that one has to be open
        // again if the choice closed it.
        if (!popup->isVisible())
            m_completer->complete(get_popup_rect(m_completer));
        QStringList names;
        if (text == QLatin1String("state"))
            names = m_tx_manager->get_state_names(m_instance);
        else if (text == QLatin1String("condition"))
            names = m_tx_manager->get_condition_names(m_instance);
        else if (text == QLatin1String("counter"))
            names = m_tx_manager->get_counter_names(m_instance);
        else
            names = m_tx_manager->get_flag_names(m_instance);
        static_cast<QStringListModel*>(m_check_completer->model())->setStringList(names);
        QRect rect = get_popup_rect(m_check_completer);
        rect.translate(popup->width(), 0);
        // The next choice is one of these names and is inserted at the cursor without further
        // checks.
        m_completer_type = RURU_COMPLETER_TYPE_NAMES;
        m_check_completer->complete(rect);
        return;
    }

    // A token the user clicked is replaced and a picked name is inserted. Otherwise the text is
    // inserted if it is among the tokens that may come next, and replaces the word at the cursor
    // if not. After "begin " the choice "trigger;" is inserted; after "begin tri" it is no next
    // token, so it replaces "tri".
    bool insert = false;
    switch (m_completer_type) {
    case RURU_COMPLETER_TYPE_CHANGE:
        insert = false;
        break;
    case RURU_COMPLETER_TYPE_NAMES:
        insert = true;
        break;
    default:
        RURU_REPORT("this->m_completer_type == RURU_COMPLETER_TYPE_CHECK", SOURCE);
        [[fallthrough]];
    case RURU_COMPLETER_TYPE_CHECK:
        insert = ruru_get_tooltip(get_before_cursor(), toPlainText(), m_tx_manager, m_instance, get_display_type(),
                                  RURU_TOOLTIPS_TYPE_NEXT_TOKEN)
                     .contains(text);
        break;
    }

    QString value = text;
    // Matches "begin" and "end" as whole texts and whatever ends in a semicolon. "goto " stays on
    // its line for the name, and so does a name that replaces a clicked one, as it comes without a
    // semicolon.
    static const QRegularExpression line_end(QStringLiteral("(^begin|^end|;)$"));
    if (line_end.match(text).hasMatch())
        value += QLatin1Char('\n');
    QTextCursor cursor = textCursor();
    // insertText replaces a selection, so selecting the word first is all that turns inserting
    // into replacing.
    if (!insert)
        select_word(&cursor);
    cursor.insertText(value);
    setTextCursor(cursor);

    // A changed token sits in finished text, where no continuation is wanted. In the other cases
    // the proposals for the new cursor position follow after the delay.
    if (m_completer_type != RURU_COMPLETER_TYPE_CHANGE)
        show_tooltips(RURU_TOOLTIPS_DELAY_LATER);
    // The popup's own hiding on a choice was disconnected in ensure_popups, so both lists have to
    // be closed here.
    m_completer->popup()->hide();
    m_check_completer->popup()->hide();
}

void RURU_STATE_TEXT_EDIT::key_to_editor(QKeyEvent* event)
{
    // A locked setup or a power-up trigger takes no typing and no cursor movement.
    if (is_editable())
        QTextEdit::keyPressEvent(event);
}

QAction* RURU_STATE_TEXT_EDIT::edit_action_for(const QKeyEvent* event) const
{
    const QKeySequence key(event->keyCombination());
    // 585 is the action for undo and 396 the one for redo. Both the platform's standard key and
    // the user's own shortcut lead to them, and other keys give null.
    if (event->matches(QKeySequence::Undo) || key == afcq_get_custom_shortcut(585))
        return m_tx_manager->get_action(585);
    if (event->matches(QKeySequence::Redo) || key == afcq_get_custom_shortcut(396))
        return m_tx_manager->get_action(396);
    return nullptr;
}

bool RURU_STATE_TEXT_EDIT::event(QEvent* event)
{
    // Undo and Redo keys come here rather than to the window: keyPressEvent gives them to
    // Edit > Undo and Redo, also the ones the window has no shortcut for.
    if (event->type() == QEvent::ShortcutOverride && edit_action_for(static_cast<QKeyEvent*>(event)) != nullptr) {
        // An accepted override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void RURU_STATE_TEXT_EDIT::keyPressEvent(QKeyEvent* event)
{
    ensure_popups();
    if (QAction* action = edit_action_for(event)) {
        // While the action is disabled the key is still taken, so it reaches neither the text nor
        // the completer.
        if (action->isEnabled())
            action->trigger();
        event->accept();
        return;
    }
    const int key = event->key();
    // Qt's codes from Home to Page Down are consecutive and cover End, the four arrows and Page Up
    // as well.
    const bool navigation = key >= Qt::Key_Home && key <= Qt::Key_PageDown;
    if (!m_completer->popup()->isVisible()) {
        // The key goes into the text first, since the proposals are worked out from the text
        // before the cursor and must include it.
        key_to_editor(event);
        if (navigation)
            show_tooltips(RURU_TOOLTIPS_DELAY_LATER);
        else if (key == Qt::Key_Shift)
            show_tooltips(RURU_TOOLTIPS_DELAY_NONE);
        else
            show_tooltips(RURU_TOOLTIPS_DELAY_AUTO);
        return;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Shift) {
        // While the list is open the completer passes its keys to this widget and handles those
        // left unaccepted itself. Ignoring Escape therefore lets it close the list.
        event->ignore();
        return;
    }
    if (navigation) {
        event->accept();
        show_tooltips(RURU_TOOLTIPS_DELAY_LATER);
    }
    // With an entry chosen, Return is left to the completer, which picks that entry. Without one
    // it goes on to the editor as a line break.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_completer->popup()->currentIndex().isValid()) {
        event->ignore();
        return;
    }
    key_to_editor(event);
    show_tooltips(RURU_TOOLTIPS_DELAY_AUTO);
}

bool RURU_STATE_TEXT_EDIT::eventFilter(QObject* object, QEvent* event)
{
    // Asking for the popup would create it, so the flag is checked first.
    QAbstractItemView* popup = m_popups_ready ? m_completer->popup() : nullptr;
    if (popup != nullptr && object == popup && event->type() == QEvent::KeyPress && popup->isVisible()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && !popup->currentIndex().isValid()) {
        // With no entry chosen, the completer would take Up as a step into the list from its end.
        // This filter was installed later and so runs before the completer's own, which lets Up
        // move the cursor in the text.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QTextEdit::eventFilter(object, event);
}

QString RURU_STATE_TEXT_EDIT::compared_counter(const QString& before, int* width)
{
    const QString name = compared_name(before);
    if (name.isEmpty())
        return QString();
    const int count = m_tx_manager->get_counter_count(m_instance);
    // Width is written only when a counter of exactly this name exists; otherwise the result is
    // empty and the caller's default stays.
    for (int i = 0; i < count; ++i) {
        int counter_width = 0;
        unsigned initial = 0;
        const char* counter = m_tx_manager->get_counter_name(i, m_instance, &counter_width, &initial);
        if (counter != nullptr && name == QString::fromUtf8(counter)) {
            *width = counter_width;
            return name;
        }
    }
    return QString();
}

bool RURU_STATE_TEXT_EDIT::is_underlined(QPoint pos, QString* word)
{
    const QTextCursor cursor = cursorForPosition(pos);
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    // The highlighter stores its formats in the layout of the line and not in the text's own
    // character formats, so they have to be read from here.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        const int start = block.position() + range.start;
        // The end is exclusive: a position right behind a token no longer belongs to it.
        if (start <= position && position < start + range.length) {
            // NoUnderline is 0 and SingleUnderline is 1, so the lowest bit tells the two styles of
            // the highlighter apart.
            const bool underlined = (int(range.format.underlineStyle()) & 1) != 0;
            if (word != nullptr) {
                QTextCursor at = cursor;
                select_word(&at);
                *word = at.selectedText();
            }
            return underlined;
        }
    }
    return false;
}

void RURU_STATE_TEXT_EDIT::mouseReleaseEvent(QMouseEvent* event)
{
    ensure_popups();
    QTextEdit::mouseReleaseEvent(event);
    // A release that ends a drag leaves a selection and is not a click on a token.
    if (textCursor().hasSelection())
        return;
    QString word;
    if (!is_underlined(event->position().toPoint(), &word)) {
        show_tooltips(RURU_TOOLTIPS_DELAY_LATER);
        return;
    }
    // A runtime-configurable token is a trigger condition: not while the instance acquires,
    // which the user is told as for every other refused edit.
    if (!m_tx_manager->check_edit_allowed(RURU_EDIT_RUNTIME))
        return;
    // Proposals still pending from the last key would replace or hide what the click opens.
    m_timer.stop();
    quint32 number = 0;
    if (read_flow_number(word, &number)) {
        // A number is the value a counter is compared with: the dialog takes only what that
        // counter holds, as the flow's check at Run does.
        QTextCursor at = cursorForPosition(event->position().toPoint());
        select_word(&at);
        // The width of the widest counter, kept when the text before the number names no known
        // counter.
        int width = 32;
        const QString counter = compared_counter(toPlainText().left(at.selectionStart()), &width);
        // The dialog gets the number as binary digits, so 5 is passed as "101". The result is read
        // back through RURU_NUMBER and written into the flow in decimal.
        RURU_TRIGGER_VALUE_DLG dialog(QString::number(number, 2), width, this, SDR_GTYPE_UNSIGNED);
        if (!counter.isEmpty())
            dialog.set_counter(counter);
        if (dialog.exec() == QDialog::Accepted) {
            // Must be set before the call, or on_replace_text would judge the number as a proposal
            // and might insert it beside the old one. The click has already placed the cursor in
            // the number to replace.
            m_completer_type = RURU_COMPLETER_TYPE_CHANGE;
            const QString pattern = dialog.get_value_edit()->text();
            const RURU_NUMBER value(pattern);
            on_replace_text(QString::number(value.get_unsigned_value()));
        }
        return;
    }
    QStringList list;
    static const QRegularExpression logical(QStringLiteral("(&&|\\|\\|)"));
    static const QRegularExpression comparison(QStringLiteral("(<=|==|!=|>=|<|>)"));
    // A word that names things of several kinds is treated as the first that fits, with states
    // ahead of conditions, flags and counters. Names are tested before operators.
    if (m_tx_manager->is_state_name(word, m_instance))
        list = m_tx_manager->get_state_names(m_instance);
    else if (m_tx_manager->is_condition_name(word, m_instance))
        list = m_tx_manager->get_condition_names(m_instance);
    else if (m_tx_manager->is_flag_name(word, m_instance))
        list = m_tx_manager->get_flag_names(m_instance);
    else if (m_tx_manager->is_counter_name(word, m_instance))
        list = m_tx_manager->get_counter_names(m_instance);
    else if (logical.match(word).hasMatch())
        list = QStringList{QStringLiteral("&&"), QStringLiteral("||")};
    else if (comparison.match(word).hasMatch())
        list = QStringList{QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral("=="),
                           QStringLiteral("!="), QStringLiteral(">="), QStringLiteral(">")};
    auto* model = static_cast<QStringListModel*>(m_completer->model());
    model->setStringList(list);
    QAbstractItemView* popup = m_completer->popup();
    const int row = int(list.indexOf(word));
    if (row >= 0)
        popup->setCurrentIndex(model->index(row, 0));
    else
        popup->clearSelection();
    const QRect rect = get_popup_rect(m_completer);
    m_completer_type = RURU_COMPLETER_TYPE_CHANGE;
    m_completer->complete(rect);
    // Opening the list can reset its current entry, so the clicked word is marked again, this time
    // by its index in the model that the popup displays.
    if (row >= 0)
        popup->setCurrentIndex(m_completer->completionModel()->index(row, 0));
}

void RURU_STATE_TEXT_EDIT::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    // The same test as for a click, so the hand appears just where mouseReleaseEvent finds an
    // underlined token.
    viewport()->setCursor(is_underlined(event->position().toPoint(), nullptr) ? Qt::PointingHandCursor
                                                                             : Qt::IBeamCursor);
}

void RURU_STATE_TEXT_EDIT::paintEvent(QPaintEvent* event)
{
    const bool powerup_editable =
        m_tx_manager->is_powerup_trigger(-1) && m_tx_manager->get_lock_mode(false) == RURU_LOCK_MODE_ALLOW_ALL;
    if (!powerup_editable && !is_editable()) {
        // The background goes under the text and so is filled before the base class draws. Each
        // painter ends with its block, because the base class opens one on the same viewport and a
        // device takes only one at a time. An editable setup without a power-up trigger keeps the
        // normal background.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), AFCQ_BRUSH(22));
    } else if (powerup_editable) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), RURU_POWERUP_BRUSH);
    }
    QTextEdit::paintEvent(event);
}

void RURU_STATE_TEXT_EDIT::showEvent(QShowEvent* event)
{
    update_read_only();
    // Colouring the text again can be reported as a change of the text. Without the disconnect,
    // merely showing the editor could send text_changed.
    disconnect(this, &QTextEdit::textChanged, this, &RURU_STATE_TEXT_EDIT::on_text_changed);
    m_highlighter->refresh();
    connect(this, &QTextEdit::textChanged, this, &RURU_STATE_TEXT_EDIT::on_text_changed);
    QTextEdit::showEvent(event);
}

void RURU_STATE_TEXT_EDIT::contextMenuEvent(QContextMenuEvent* event)
{
    if (!is_editable())
        return;
    // The menu's Undo and Redo are the Edit menu's, as their keys are.
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* entry : menu->actions()) {
        // The standard menu marks its entries by object name, which unlike the shown text does not
        // depend on the language.
        const QString name = entry->objectName();
        QAction* edit = name == QLatin1String("edit-undo")   ? m_tx_manager->get_action(585)
                        : name == QLatin1String("edit-redo") ? m_tx_manager->get_action(396)
                                                             : nullptr;
        if (edit == nullptr)
            continue;
        // The entry's own connection leads to the editor's history, which the constructor switched
        // off. Its enabled state is copied once, when the menu opens.
        disconnect(entry, &QAction::triggered, nullptr, nullptr);
        entry->setEnabled(edit->isEnabled());
        connect(entry, &QAction::triggered, edit, &QAction::trigger);
    }
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
