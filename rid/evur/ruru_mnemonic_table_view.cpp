#include "ruru_mnemonic_table_view.h"

#include "ruru_mnemonic_dlg.h"

#include <QHeaderView>

const QString RURU_MNEMONIC_TABLE_VIEW::NEW_ROW_TEXT = QStringLiteral("<<new>>");
const QString RURU_MNEMONIC_TABLE_VIEW::ENTER_SYMBOL_TEXT = QStringLiteral("<enter symbol>");
// L as well: the dialog's legend offers "L - Low" and the value dialog takes it.
const QString RURU_MNEMONIC_TABLE_VIEW::PATTERN_CHARACTERS = QStringLiteral("01HLFRXE");

RURU_MNEMONIC_TABLE_VIEW::RURU_MNEMONIC_TABLE_VIEW(RURU_MNEMONIC_DLG* dialog) : m_dialog(dialog)
{
    reset_model();
    setModel(&m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click belongs to the dialog, which opens its value dialog on it.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setColumnWidth(0, COLUMN_WIDTH);
    setColumnWidth(1, COLUMN_WIDTH);
}

RURU_MNEMONIC_TABLE_VIEW::~RURU_MNEMONIC_TABLE_VIEW()
{
    // The model is a member and goes before the base class.
    setModel(nullptr);
}

void RURU_MNEMONIC_TABLE_VIEW::reset_model()
{
    m_model.clear();
    m_model.setColumnCount(2);
    m_model.setHorizontalHeaderLabels({QStringLiteral("Pattern"), QStringLiteral("Mnemonic")});
    if (model() == &m_model) {
        setColumnWidth(0, COLUMN_WIDTH);
        setColumnWidth(1, COLUMN_WIDTH);
    }
}

QString RURU_MNEMONIC_TABLE_VIEW::normalise_pattern(const QString& text, int width)
{
    QString kept;
    for (const QChar c : text.toUpper())
        if (PATTERN_CHARACTERS.contains(c))
            kept += c;
    const int w = std::max(width, 0);
    if (kept.size() > w)
        return QString(w, QLatin1Char('X'));
    return QString(w - kept.size(), QLatin1Char('0')) + kept;
}

bool RURU_MNEMONIC_TABLE_VIEW::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing && indexWidget(index) != nullptr)
        m_edited = index;
    return editing;
}

void RURU_MNEMONIC_TABLE_VIEW::commit_open_editor()
{
    QWidget* editor = m_edited.isValid() ? indexWidget(m_edited) : nullptr;
    if (editor == nullptr)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void RURU_MNEMONIC_TABLE_VIEW::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    bool added = false;
    QModelIndex index;
    if (m_edited.isValid() && indexWidget(m_edited) == editor)
        index = m_edited;
    m_edited = QPersistentModelIndex();
    mySET* set = m_dialog != nullptr ? m_dialog->get_current_set() : nullptr;
    QStandardItem* item = index.isValid() ? m_model.item(index.row(), index.column()) : nullptr;
    if (set != nullptr && item != nullptr && item->text() != NEW_ROW_TEXT) {
        const QString text = item->text();
        const int row = index.row();
        const bool pattern_column = index.column() == 0;
        const int width = set->width;
        const QString pattern =
            pattern_column ? normalise_pattern(text, width) : QString(std::max(width, 0), QLatin1Char('X'));
        if (row == set->num_entries) {
            const QString symbol = pattern_column ? ENTER_SYMBOL_TEXT : text;
            added = m_dialog->add_entry(set, &pattern, &symbol, width);
        } else if (row < set->num_entries) {
            myENTRY* entry = set->first_entry;
            for (int i = 0; i < row && entry != nullptr; ++i)
                entry = entry->next;
            if (entry != nullptr) {
                if (pattern_column) {
                    entry->pattern = pattern;
                    item->setText(pattern);
                } else {
                    entry->symbol = text.isEmpty() ? ENTER_SYMBOL_TEXT : text;
                    item->setText(entry->symbol);
                }
            }
        }
    }
    // The rows are rebuilt for a new entry: no editor may go on to a neighbouring cell, and
    // the refill waits for the event loop. A click on another cell closes the editor from
    // inside the view's change of current cell, which goes on with that cell's item.
    QTableView::closeEditor(editor, added ? QAbstractItemDelegate::NoHint : hint);
    if (added)
        QMetaObject::invokeMethod(
            this, [this] { m_dialog->refresh_list(m_dialog->get_current_set()); }, Qt::QueuedConnection);
}
