/*
 * Builds Qt actions from a compile-time table sorted by id, and adds helpers for file filters,
 * checked string-based connections and a tree of page descriptions. Creating an action goes
 * through afcq_init_action, which finds the table row by binary search, applies it and records the
 * action in a process-wide list. The id is also stored as a property on the action, and
 * actions_with_id searches the list by that property. The list holds guarded pointers, so it
 * neither owns the actions nor keeps them alive.
 */
#include "afcq_action.h"

#include "host_test.h"
#include "ui_internal.h"

#include <QPointer>

#include <QAction>
#include <QMetaObject>

#include <algorithm>
#include <iterator>

namespace {

// A row without a shortcut must hold an empty string, not null, because afcq_init_action reads its
// first character. An icon of 0 means no icon.
struct ACTION_ROW {
    AFCQ_ACTION_ENUM id;
    const char* text;
    AFCQ_ICON_ENUM icon;
    const char* shortcut;
    bool checkable;
};

constexpr ACTION_ROW ACTIONS[] = {
#include "afcq_actions.inc"
};

// Comparing with >= rejects duplicates as well as wrong order; the binary search in find_row
// depends on this.
constexpr bool rows_in_id_order()
{
    for (std::size_t i = 1; i < std::size(ACTIONS); ++i)
        if (ACTIONS[i - 1].id >= ACTIONS[i].id)
            return false;
    return true;
}
static_assert(rows_in_id_order(), "afcq_actions.inc must list each id once, in id order");

const ACTION_ROW* find_row(AFCQ_ACTION_ENUM id)
{
    const ACTION_ROW* end = std::end(ACTIONS);
    const ACTION_ROW* row =
        std::lower_bound(std::begin(ACTIONS), end, id,
                         [](const ACTION_ROW& r, AFCQ_ACTION_ENUM v) { return r.id < v; });
    // The search gives the first row whose id is not below the wanted one. With rows 3 and 7,
    // looking for 5 lands on 7, so equality must still be tested.
    return row != end && row->id == id ? row : nullptr;
}

struct FILTER_ROW {
    int file_type;
    const char* filter;
};

constexpr FILTER_ROW FILTERS[] = {
    {512, "Lumiscope File (*.lmx)"},
};

// The signature inside a SIGNAL()/SLOT() text, and whether it names a signal.
QByteArray method_signature(const char* text, bool* is_signal)
{
    // Returns before is_signal is written, so callers must initialise it.
    if (text == nullptr || text[0] == '\0')
        return QByteArray();
    *is_signal = text[0] == '2';
    // SIGNAL() puts a '2' before the signature and SLOT() a '1'. "2clicked( bool )" gives
    // "clicked(bool)" and is a signal; text without a digit is used whole and counts as a plain
    // method.
    const bool coded = text[0] == '1' || text[0] == '2';
    return QMetaObject::normalizedSignature(coded ? text + 1 : text);
}

}  // namespace

namespace {

// Every action made from the table, for the test commands that choose one by id.
QList<QPointer<QAction>>& made_actions()
{
    static auto* s_actions = new QList<QPointer<QAction>>;
    return *s_actions;
}

}  // namespace

QList<QAction*> host_ui::actions_with_id(int id)
{
    QList<QAction*> found;
    QList<QPointer<QAction>>& actions = made_actions();
    // A guarded pointer turns null when its action is destroyed. Dropping those first lets the
    // loop dereference each remaining entry.
    actions.removeAll(QPointer<QAction>());
    for (const QPointer<QAction>& action : actions)
        if (action->property("afcq_id").toInt() == id)
            found.append(action.data());
    return found;
}

bool afcq_init_action(QAction* action, AFCQ_ACTION_ENUM id)
{
    // The property doubles as the mark that an action is already listed, so this test must come
    // before it is set. Initialising an action again then adds no second entry.
    if (action->property("afcq_id").isNull())
        made_actions().append(QPointer<QAction>(action));
    action->setProperty("afcq_id", int(id));
    const ACTION_ROW* row = find_row(id);
    // An unknown id still leaves the action listed and labelled, for example "Action 42", but the
    // result is false.
    if (row == nullptr) {
        action->setText(QStringLiteral("Action %1").arg(id));
        return false;
    }
    action->setText(QString::fromUtf8(row->text));
    if (row->icon != 0)
        action->setIcon(afcq_get_icon(row->icon));
    if (row->shortcut[0] != '\0')
        action->setShortcut(QKeySequence(QString::fromUtf8(row->shortcut)));
    action->setCheckable(row->checkable);
    action->setEnabled(true);
    return true;
}

QAction* afcq_create_action(AFCQ_ACTION_ENUM id, QObject* parent)
{
    QAction* action = new QAction(parent);
    // An unknown id only raises a warning; the caller still gets an action, owned by parent if one
    // is given.
    if (!afcq_init_action(action, id))
        host_test::contract_warning("afcq_create_action: unknown id " + std::to_string(id));
    return action;
}

QKeySequence afcq_get_custom_shortcut(AFCQ_ACTION_ENUM id)
{
    const ACTION_ROW* row = find_row(id);
    if (row == nullptr)
        return QKeySequence();
    return QKeySequence(QString::fromUtf8(row->shortcut));
}

QString afcq_create_filter(int file_type, const QString& extra, int)
{
    QString filter;
    for (const FILTER_ROW& row : FILTERS)
        if (row.file_type == file_type)
            filter = QString::fromUtf8(row.filter);
    if (filter.isEmpty()) {
        host_test::contract_warning("afcq_create_filter: unknown file type "
                                    + std::to_string(file_type));
        filter = QStringLiteral("All Files (*)");
    }
    // Qt separates filters with two semicolons: type 512 with extra "Text (*.txt)" gives
    // "Lumiscope File (*.lmx);;Text (*.txt)".
    if (!extra.isEmpty())
        filter += QStringLiteral(";;") + extra;
    return filter;
}

bool afcq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver,
                       const char* method, Qt::ConnectionType type)
{
    if (sender == nullptr || receiver == nullptr)
        return false;
    bool signal_is_signal = false;
    bool method_is_signal = false;
    const QByteArray signal_sig = method_signature(signal, &signal_is_signal);
    const QByteArray method_sig = method_signature(method, &method_is_signal);
    if (signal_sig.isEmpty() || method_sig.isEmpty())
        return false;
    const QMetaObject* smeta = sender->metaObject();
    const QMetaObject* rmeta = receiver->metaObject();
    if (smeta->indexOfSignal(signal_sig.constData()) < 0)
        return false;
    // The receiving end may itself be a signal, which chains the two.
    const int method_index = method_is_signal ? rmeta->indexOfSignal(method_sig.constData())
                                              : rmeta->indexOfMethod(method_sig.constData());
    if (method_index < 0)
        return false;
    // The receiver may take fewer arguments than the signal sends, but not more: clicked(bool)
    // fits close(), while clicked() does not fit setChecked(bool).
    if (!QMetaObject::checkConnectArgs(signal_sig.constData(), method_sig.constData()))
        return false;
    // Lookups need the bare signature, but string-based connect expects the leading digit, so it
    // is put back here.
    const QByteArray full_signal = '2' + signal_sig;
    const QByteArray full_method = (method_is_signal ? '2' : '1') + method_sig;
    return bool(
        QObject::connect(sender, full_signal.constData(), receiver, full_method.constData(), type));
}

AFCQ_PAGE_INFO::AFCQ_PAGE_INFO(int page_id) : m_page_id(page_id) {}

// Keeps the caller's pointer without copying the list, and the destructor does not delete it, so
// the list must outlive its use through this page.
AFCQ_PAGE_INFO::AFCQ_PAGE_INFO(int page_id, QList<PRDQ_COLOR>* color_list)
    : m_page_id(page_id), m_color_list(color_list)
{
}

AFCQ_PAGE_INFO::AFCQ_PAGE_INFO(int page_id, QList<PRDQ_FONT>* font_list)
    : m_page_id(page_id), m_font_list(font_list)
{
}

AFCQ_PAGE_INFO::~AFCQ_PAGE_INFO()
{
    // Each child deletes its own children in turn, so removing the root frees the whole tree.
    qDeleteAll(m_children);
}

// The page takes ownership, so a child must come from new and be added once, to one parent. Null
// is ignored.
void AFCQ_PAGE_INFO::add_child(AFCQ_PAGE_INFO* child)
{
    if (child != nullptr)
        m_children.append(child);
}
