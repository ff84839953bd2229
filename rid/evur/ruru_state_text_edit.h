#pragma once
// The lexical layer and the next-token completion engine of the state-based trigger flow
// language: free functions, stateless, case-sensitive. The flow's parser is the host's; the
// editor only needs tokens, the word at the cursor, lines, and what may come next.

#include "sci_advanced_trigger.h"

#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QItemDelegate>
#include <QTextEdit>
#include <QTimer>

#include <memory>

class QAction;
class QCompleter;
class RURU_TX_MANAGER;

// --- tokens and lines ---------------------------------------------------------------------

// The character classes of the host's lexer, which reads a name, keyword or number as one run of
// characters that are neither its white space (blank, tab, "\n", "\r", vertical tab, form feed)
// nor one of its punctuation characters "();:!<>=&|". So "my-state", "x." and "[0]" are names.
bool ruru_is_flow_space(QChar c);
bool ruru_is_flow_word_char(QChar c);

// One token of a flow text as the host's lexer reads it: `length` characters from `start`, a
// word (a name, keyword or number) or punctuation, where "&&", "||", "!=", "<=", ">=" and "=="
// stand as one token. The readers of flow text (the state split, the diagram's arrows, the
// highlighter) read words through it, so that they see the names the host sees.
struct RURU_FLOW_TOKEN {
    qsizetype start = 0;
    qsizetype length = 0;
    bool is_word = false;
};
// The first token at or after `*pos`, which moves past it; false when only white space is left.
bool ruru_next_flow_token(QStringView text, qsizetype* pos, RURU_FLOW_TOKEN* token);
// The text without the host's white space at either end.
QStringView ruru_flow_trimmed(QStringView text);

// The tokens of a flow text: "(", ")", "&&", "||", ";", ":" and "!" always stand alone,
// everything else is split at white space only (so "c1>=5" stays one token).
QStringList ruru_split_tokens(const QString& text);

// The white space that separates tokens: any Unicode white space, the paragraph separator
// that a text cursor's selection holds in place of line breaks among them.
bool ruru_is_token_space(QChar c);

// The whole token at the cursor, or the one right after it when the cursor stands after
// white space; `before_cursor` is the document up to the cursor, `all_text` all of it.
QString ruru_get_current_word(const QString& before_cursor, const QString& all_text);

// Lines are separated by "\n": 0 for the empty text, else 1 + the number of "\n".
int ruru_get_line_count(const QString& text);

// The 0-based line `line` without its line break (a trailing "\r" dropped); the first line
// when the text has fewer lines.
void ruru_get_line_text(int line, const QString& text, QString* line_text);

// --- completion ---------------------------------------------------------------------------

enum RURU_DISPLAY_TYPE {
    RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE = 1,  // one state's body, without its header
    RURU_DISPLAY_TYPE_ALL_STATES = 16,           // all states, each with its header
};

enum RURU_RESOURCE_TYPE {
    RURU_RESOURCE_TYPE_ALL = 1,         // every name of every kind
    RURU_RESOURCE_TYPE_COLLAPSED = 16,  // per kind the one name, else the kind word
};

// Bit set: 1 completes the word at the cursor, 16 proposes the next token.
enum RURU_TOOLTIPS_TYPE {
    RURU_TOOLTIPS_TYPE_COMPLETE_WORD = 1,
    RURU_TOOLTIPS_TYPE_NEXT_TOKEN = 16,
    RURU_TOOLTIPS_TYPE_ALL = 17,
};

// The engine: appends to `proposals` (never clears it) what may follow `tokens`.
void ruru_get_tooltip(QStringList* proposals, const QStringList& tokens, RURU_TX_MANAGER* tx_manager,
                      int instance, RURU_DISPLAY_TYPE display, RURU_RESOURCE_TYPE resource);

// The front the text editor calls with the raw texts: word completions first (bit 1), then
// next-token proposals (bit 16); neither sorted nor de-duplicated.
QStringList ruru_get_tooltip(const QString& before_cursor, const QString& all_text, RURU_TX_MANAGER* tx_manager,
                             int instance, RURU_DISPLAY_TYPE display, RURU_TOOLTIPS_TYPE type);

// The tokens end inside an open "begin" of the current state.
bool ruru_is_in_begin_end_block(const QStringList& tokens);

// The tokens end in the condition, the "else", or the open "begin" block of the last "if"
// or "else".
bool ruru_is_in_logic_block(const QStringList& tokens);

// `keyword` was already used in the block the tokens end in (within the current state).
bool ruru_is_keyword_already_in_begin_end_block(const QStringList& tokens, const char* keyword);

// --- the highlighter ------------------------------------------------------------------------



// Colours a flow editor line by line and gives a single underline to the tokens a click may
// change; the editor reads that underline back as "clickable". Words are taken as the host's
// lexer reads them, so a name matches only as a whole word of the flow.
class RURU_SYNTAX_HIGHLIGHTER : public QSyntaxHighlighter {
    Q_OBJECT
public:
    RURU_SYNTAX_HIGHLIGHTER(QTextEdit* edit, RURU_TX_MANAGER* tx_manager, int instance);
    ~RURU_SYNTAX_HIGHLIGHTER() override;

    // Applies one pattern to a block; the passes themselves scan the words and operators
    // of a block once rather than run one pattern after another.
    void highlight(const QString& text, const QString& pattern, Qt::GlobalColor color,
                   QTextCharFormat::UnderlineStyle underline);

    // Highlights the whole text again, the names and options read anew, unless every block
    // already has the colours they give (so showing a long text costs one pass, not two).
    void refresh();

public slots:
    // The names and options are read from the manager again at the next block.
    void forget_rules();

protected:
    void highlightBlock(const QString& text) override;

private:
    struct RULES;
    // The names and underlines of the current pass: read once for all the blocks Qt highlights
    // in one go (a whole text when it is loaded or shown), and again after any change.
    const RULES& get_rules();
    QTextCharFormat::UnderlineStyle get_option_underline(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool locked,
                                                         bool powerup);

    RURU_TX_MANAGER* m_tx_manager;
    int m_instance;
    std::shared_ptr<const RULES> m_rules;           // of this event, null until read
    std::shared_ptr<const RULES> m_previous_rules;  // the last read
    bool m_out_of_date = false;  // some block was coloured with rules other than the last
};

// --- the editor -----------------------------------------------------------------------------

// The argument of show_tooltips: 1 no popup, 16 at once when the word being typed has
// proposals (else after the delay), 17 after the delay.
enum RURU_TOOLTIPS_DELAY {
    RURU_TOOLTIPS_DELAY_NONE = 1,
    RURU_TOOLTIPS_DELAY_AUTO = 16,
    RURU_TOOLTIPS_DELAY_LATER = 17,
};

// What the first popup offers, which decides how a choice is applied.
enum RURU_COMPLETER_TYPE {
    RURU_COMPLETER_TYPE_CHANGE = 1,  // click-to-change: replaces the word at the cursor
    RURU_COMPLETER_TYPE_NAMES = 16,  // the names of one kind: inserted
    RURU_COMPLETER_TYPE_CHECK = 17,  // typing completion
};

// The rows of the completion popup; the kind words that open a second list are a little wider.
class RURU_COMPLETER_ITEM_DELEGATE : public QItemDelegate {
    Q_OBJECT
public:
    explicit RURU_COMPLETER_ITEM_DELEGATE(QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QStyle* m_style;  // the application's, not owned
};

// The text editor of one state (state index) or of all states (-1): typing completion, the
// names of one kind beside it, and click-to-change on the underlined tokens.
class RURU_STATE_TEXT_EDIT : public QTextEdit {
    Q_OBJECT
public:
    RURU_STATE_TEXT_EDIT(RURU_TX_MANAGER* tx_manager, int instance, int state);
    ~RURU_STATE_TEXT_EDIT() override;

    void show_tooltips(RURU_TOOLTIPS_DELAY delay);
    bool is_underlined(QPoint pos, QString* word);
    // The counter of this flow that the text before a number compares, with its width; empty
    // (width untouched) when that text compares none.
    QString compared_counter(const QString& before, int* width);

    int get_state_index() const { return m_state_index; }
    QCompleter* get_completer() const
    {
        ensure_popups();
        return m_completer;
    }
    QCompleter* get_check_completer() const
    {
        ensure_popups();
        return m_check_completer;
    }
    RURU_COMPLETER_TYPE get_completer_type() const { return m_completer_type; }
    RURU_SYNTAX_HIGHLIGHTER* get_highlighter() const { return m_highlighter; }
    QTimer* get_timer() { return &m_timer; }
    // The popup delay; tests shorten it.
    void set_delay(int msec) { m_timer.setInterval(msec); }
    // Read-only, and so without a text cursor, while the lock mode or a power-up trigger lets
    // no typing in: the user sees that keys will not edit it. Click-to-change still works.
    void update_read_only();

signals:
    void text_changed(const QString& text);
    void text_changed(int index, const QString& text);

public slots:
    void on_text_changed();
    void on_timer();
    void on_replace_text(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool is_editable();
    RURU_DISPLAY_TYPE get_display_type() const;
    QString get_before_cursor() const;
    // The cursor rectangle as wide as the popup's rows and its scroll bar.
    QRect get_popup_rect(QCompleter* completer) const;
    // The popups are set up when first needed: one window per state makes an editor for each
    // state, and most of them never open a list.
    void ensure_popups() const;
    void key_to_editor(QKeyEvent* event);
    // Edit > Undo or Redo when the key is one of theirs, else null.
    QAction* edit_action_for(const QKeyEvent* event) const;

    RURU_TX_MANAGER* m_tx_manager;
    int m_instance;
    int m_state_index;
    RURU_SYNTAX_HIGHLIGHTER* m_highlighter = nullptr;
    QTimer m_timer;
    QCompleter* m_completer = nullptr;
    QCompleter* m_check_completer = nullptr;
    mutable bool m_popups_ready = false;
    RURU_COMPLETER_TYPE m_completer_type = RURU_COMPLETER_TYPE_CHECK;
};
