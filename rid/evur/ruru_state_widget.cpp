/*
 * Builds a pane that shows a trigger's state machine as editable text, one editor per state or one
 * for the whole flow, with the result of the last check above it. Typed text goes from an editor
 * straight to the manager through signal connections. The manager's update signal comes back
 * queued; depending on its hint the pane rebuilds its editors or refreshes their read-only state,
 * then starts a delayed check. That check shows the error or marks the state machine modified, by
 * comparing the flow with the text remembered from the previous check or rebuild.
 */
#include "ruru_state_widget.h"

#include "ruru_assert.h"
#include "ruru_bool_combo_box.h"
#include "ruru_frame_wnd.h"
#include "ruru_state_text_edit.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_state_widget";

// The labelled editor box of one grid row.
QVBoxLayout* editor_box(const QString& label, RURU_STATE_TEXT_EDIT* edit, const QString& text)
{
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // A long label (the limit of windows, a long state name) wraps rather than being cut by the
    // pane.
    auto* title = new QLabel(label);
    title->setWordWrap(true);
    box->addWidget(title);
    box->addWidget(edit, 1);
    // Loading the stored text is no edit of it.
    QObject::disconnect(edit, &QTextEdit::textChanged, edit, &RURU_STATE_TEXT_EDIT::on_text_changed);
    edit->setPlainText(text);
    // Connected again only after the text is in place, so that on_text_changed runs for later
    // edits alone.
    QObject::connect(edit, &QTextEdit::textChanged, edit, &RURU_STATE_TEXT_EDIT::on_text_changed);
    return box;
}

// The length of the longest line of the text, without its line break.
qsizetype longest_line(const QString& text)
{
    // For "ab\r\nabcd" the first pass finds the break at 3, steps back over the "\r" and measures
    // 2; the second starts at 4, finds no further break, measures 4 and returns it. An empty text
    // gives 0.
    qsizetype longest = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        qsizetype stop = end < 0 ? text.size() : end;
        // The test against start keeps an empty line from reading the character before it, which
        // for an empty text would be index -1.
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        longest = std::max(longest, stop - start);
        if (end < 0)
            return longest;
        start = end + 1;
    }
}

}  // namespace

RURU_STATE_WIDGET::RURU_STATE_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_tx_manager(frame->get_tx_manager()), m_instance(instance), m_frame_wnd(frame),
      m_pane_instance(frame->get_tx_manager(), instance)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("State Machine:"), this);
    title->setFixedHeight(22);
    header->addWidget(title);
    header->addSpacing(6);
    // The verdict wraps onto as many lines as it needs: a fixed single line would cut it.
    m_error_label = new QLabel(this);
    m_error_label->setMinimumHeight(22);
    // Plain text keeps characters such as "<" and "&" in a message from being read as markup.
    m_error_label->setTextFormat(Qt::PlainText);
    m_error_label->setWordWrap(true);
    QPalette palette = m_error_label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red, Qt::SolidPattern));
    m_error_label->setPalette(palette);
    header->addWidget(m_error_label, 1);
    layout->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setLineWidth(0);
    line->setMidLineWidth(1);
    line->setMaximumHeight(1);
    layout->addWidget(line);

    m_scroll_area = new QScrollArea(this);
    m_scroll_area->setFrameShape(QFrame::NoFrame);
    m_scroll_area->setWidgetResizable(true);
    m_scroll_area->setWidget(get_edit_widgets());
    layout->addWidget(m_scroll_area, 1);
    setLayout(layout);

    // The starting point for the first check: without it, a flow that was merely opened would
    // differ from the empty string and be marked modified.
    m_checked_text = flow_text();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RURU_STATE_WIDGET::on_timer);
    // Queued, so a rebuild runs from the event loop and cannot delete an editor or the mode box
    // while a signal of that widget is still being handled.
    RURU_CHECK(connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_STATE_WIDGET::on_update,
                       Qt::QueuedConnection),
               SOURCE);
}

RURU_STATE_WIDGET::~RURU_STATE_WIDGET() = default;

// Returns a new widget without a parent, which the scroll area then owns. Row 0 holds the mode
// box; below it come a note, one editor per state, or a single editor for the whole flow.
QWidget* RURU_STATE_WIDGET::get_edit_widgets()
{
    // A pane whose instance went reads nothing; the layout builds it anew.
    const bool gone = !has_flow();
    const bool unified = m_tx_manager->get_state_display_mode();
    auto* grid = new QGridLayout;

    grid->addWidget(new QLabel(QStringLiteral("Display mode:")), 0, 0);
    auto* mode = new RURU_BOOL_COMBO_BOX;
    mode->addItem(QStringLiteral("One window per state"));
    mode->addItem(QStringLiteral("All states in one window"));
    RURU_CHECK(connect(mode, &QComboBox::currentIndexChanged, mode, &RURU_BOOL_COMBO_BOX::on_current_index_changed),
               SOURCE);
    // Set before the manager is connected, so that showing the current mode is not sent back to it
    // as a user's choice.
    mode->set_current_index(unified);
    RURU_CHECK(connect(mode, &RURU_BOOL_COMBO_BOX::current_index_changed, m_tx_manager,
                       &RURU_TX_MANAGER::set_state_display_mode),
               SOURCE);
    grid->addWidget(mode, 0, 1);

    const int count = gone ? 0 : m_tx_manager->get_state_count(m_instance);
    qsizetype longest = 0;
    if (!gone) {
        QString text;
        // The unified text is measured in both modes, since a flow with too many states falls back
        // to it; the separate state texts count only when that mode is chosen.
        m_tx_manager->get_unified_state_text(&text, m_instance);
        longest = longest_line(text);
        for (int i = 0; i < count && !unified; ++i) {
            m_tx_manager->get_state_text(i, &text, m_instance);
            longest = std::max(longest, longest_line(text));
        }
    }
    // A line of exactly MAX_LINE_LENGTH characters is still shown. One longer line replaces every
    // editor with the note, in either mode.
    if (longest > MAX_LINE_LENGTH) {
        auto* note = new QLabel(QStringLiteral("This flow has a line of %1 characters: the editor shows flows whose "
                                               "lines have at most %2 characters.")
                                    .arg(QString::number(longest), QString::number(MAX_LINE_LENGTH)));
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(note, 1, 0, 1, 3);
        grid->setRowStretch(1, 1);
    } else if (!unified && count <= MAX_STATE_WINDOWS) {
        for (int i = 0; i < count; ++i) {
            QString text;
            m_tx_manager->get_state_text(i, &text, m_instance);
            auto* edit = new RURU_STATE_TEXT_EDIT(m_tx_manager, m_instance, i);
            // Both places take the same 1-based number: index 0 gives "State 1: ST1". The editor
            // itself keeps the 0-based index.
            QVBoxLayout* box = editor_box(QStringLiteral("State %1: ST%1").arg(i + 1), edit, text);
            RURU_CHECK(connect(edit, QOverload<int, const QString&>::of(&RURU_STATE_TEXT_EDIT::text_changed),
                               m_tx_manager, &RURU_TX_MANAGER::set_state_text),
                       SOURCE);
            grid->addLayout(box, i + 1, 0, 1, 3);
            grid->setRowStretch(i + 1, 1);
        }
    } else {
        QString text;
        if (!gone)
            m_tx_manager->get_unified_state_text(&text, m_instance);
        // The index -1 makes this the editor of all states, so its single-argument signal is the
        // one connected to the manager below.
        auto* edit = new RURU_STATE_TEXT_EDIT(m_tx_manager, m_instance, -1);
        const QString label =
            unified ? QStringLiteral("All States:")
                    : QStringLiteral("All States (one window per state shows at most %1 states, this flow has %2):")
                          .arg(QString::number(MAX_STATE_WINDOWS), QString::number(count));
        QVBoxLayout* box = editor_box(label, edit, text);
        RURU_CHECK(connect(edit, QOverload<const QString&>::of(&RURU_STATE_TEXT_EDIT::text_changed), m_tx_manager,
                           &RURU_TX_MANAGER::set_unified_state_text),
                   SOURCE);
        grid->addLayout(box, 1, 0, 1, 3);
        grid->setRowStretch(1, 1);
    }

    grid->setColumnStretch(2, 1);
    auto* widget = new QWidget;
    widget->setLayout(grid);
    ruru_wheel_turns_only_with_focus(widget);
    return widget;
}

// Bit 0x1 is required for anything to happen: 0x10000001 rebuilds the editors, 0x1 alone only
// refreshes their read-only state, and 0x10000000 alone returns early.
void RURU_STATE_WIDGET::on_update(QObject*, int hint)
{
    hint = m_pane_instance.take_hint(this, sender(), hint);
    if ((hint & 0x1) == 0)
        return;
    if ((hint & 0x10000000) != 0) {
        const RURU_BLOCK block;
        // takeWidget hands ownership back to the caller, so the old editors must be deleted here.
        delete m_scroll_area->takeWidget();
        m_scroll_area->setWidget(get_edit_widgets());
        // A rebuild with no check pending (a setup opened, an instance switched) brings in text
        // nobody typed here: that text is what the next check compares against.
        if (!m_timer.isActive())
            m_checked_text = flow_text();
    } else if (QWidget* edits = m_scroll_area->widget()) {
        // The lock mode may have changed.
        for (RURU_STATE_TEXT_EDIT* edit : edits->findChildren<RURU_STATE_TEXT_EDIT*>())
            edit->update_read_only();
    }
    // Starting a running timer restarts it, so a burst of updates leads to one check after the
    // last of them.
    m_timer.start(m_check_delay);
}

void RURU_STATE_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // What the pane missed while its page was not shown.
    if (const int waiting = m_pane_instance.take_waiting())
        on_update(nullptr, waiting);
}

bool RURU_STATE_WIDGET::has_flow() const
{
    return !m_pane_instance.is_gone() && m_tx_manager->get_trigger_nodes(m_instance) != nullptr;
}

// Joins the unified text and every state's text for comparison only. The null character marks the
// boundaries, so moving text from one state to the next changes the result: "ab" and "c" do not
// equal "a" and "bc".
QString RURU_STATE_WIDGET::flow_text() const
{
    if (!has_flow())
        return QString();
    QString text;
    m_tx_manager->get_unified_state_text(&text, m_instance);
    const int count = m_tx_manager->get_state_count(m_instance);
    for (int i = 0; i < count; ++i) {
        QString state;
        m_tx_manager->get_state_text(i, &state, m_instance);
        text += QChar(0) + state;
    }
    return text;
}

void RURU_STATE_WIDGET::on_timer()
{
    // A check queued for an instance that went, or whose trigger went, has nothing to check.
    if (!has_flow())
        return;
    m_tx_manager->check_state_machine(&m_error, m_instance);
    // Only a flow changed since the last check needs recompiling; a check that merely follows
    // a refresh must leave a freshly opened setup unmodified.
    const QString text = flow_text();
    const bool changed = text != m_checked_text;
    // The remembered text moves on even when the check fails. Correcting the flow then makes it
    // differ again, so the corrected flow is still reported as modified.
    m_checked_text = text;
    if (!m_error.m_is_error) {
        m_error_label->setText(QString());
        if (changed)
            m_tx_manager->set_state_machine_modified();
    } else if (m_tx_manager->get_state_display_mode()
               || m_tx_manager->get_state_count(m_instance) > MAX_STATE_WINDOWS) {
        // The condition matches the layout's choice of a single editor, where only a line counted
        // over the whole flow helps the user.
        m_error_label->setText(QStringLiteral("%1 (line %2)").arg(m_error.m_message, QString::number(m_error.m_line)));
    } else {
        m_error_label->setText(QStringLiteral("%1 (State %2, line %3)")
                                   .arg(m_error.m_message, QString::number(m_error.m_state + 1),
                                        QString::number(m_error.m_state_line)));
    }
}
