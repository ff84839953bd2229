#pragma once
// The entries grid of "Mnemonic Table Setup": one row per entry of the dialog's current table
// (Pattern, Mnemonic) and a last "<<new>>" row to type a new entry into. Edits go straight
// into the dialog's working copy.

#include <QAbstractItemDelegate>
#include <QStandardItemModel>
#include <QTableView>

class RURU_MNEMONIC_DLG;

class RURU_MNEMONIC_TABLE_VIEW : public QTableView {
    Q_OBJECT
public:
    static constexpr int COLUMN_WIDTH = 140;
    static const QString NEW_ROW_TEXT;      // "<<new>>"
    static const QString ENTER_SYMBOL_TEXT;  // "<enter symbol>"
    // The characters a typed pattern keeps, after upper-casing.
    static const QString PATTERN_CHARACTERS;

    explicit RURU_MNEMONIC_TABLE_VIEW(RURU_MNEMONIC_DLG* dialog);
    ~RURU_MNEMONIC_TABLE_VIEW() override;

    QStandardItemModel* get_model() { return &m_model; }
    // Empties the model down to its two headed columns.
    void reset_model();
    // A typed pattern for a table of the width: upper-cased, the pattern characters kept,
    // padded with leading zeroes; one too long for the width is all "X".
    static QString normalise_pattern(const QString& text, int width);
    // Applies an edit still open to the working copy and closes its editor (the dialog is
    // about to write the working copy).
    void commit_open_editor();
    using QTableView::edit;

protected:
    // Remembers the cell an editor opens on.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Applies the edit of the cell the editor was opened on to the working copy, then closes
    // the editor.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QStandardItemModel m_model;
    RURU_MNEMONIC_DLG* m_dialog;
    // The cell of the open editor. The current cell is no guide: a click elsewhere makes
    // the clicked cell current before the editor closes.
    QPersistentModelIndex m_edited;
};
