/*
 * Builds setup files that hold mnemonic tables, opens them in a frame and drives the mnemonic
 * dialogs with the clicks and keys of a user. Tables go in as XML text and come back as plain text
 * from the session's collection, from the dialog's working copy and from the grid, so a test
 * compares strings instead of walking lists. The collection and the working copy share one format,
 * and an edit that has not been stored yet shows as a difference between the two. Helpers that
 * click a button or finish a cell edit also run the pending events; choosing a combo entry or
 * selecting a cell does not.
 */
#pragma once
// A frame on a setup with mnemonic tables, and the moves a user makes in Mnemonic Table Setup
// and the dialogs it opens.

#include "dialogs_fixture.h"
#include "modal_dialog.h"

#include "msg_base.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_mnemonic_new_table_dlg.h"
#include "ruru_mnemonic_table_view.h"
#include "ruru_trigger_value_dlg.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class MnemonicFixture : public FrameFixture {
protected:
    using ENTRIES = std::vector<std::pair<const char*, const char*>>;  // symbol, pattern

    // Names, symbols and patterns are pasted in without escaping, so callers pass text that is
    // valid inside an XML attribute. For example, table("t", 2, {{"A", "01"}}) gives a table
    // element of width 2 with one entry, A for 01.
    static std::string table(const char* name, int width, const ENTRIES& entries)
    {
        std::string text = std::string("<table name=\"") + name + "\" width=\"" + std::to_string(width) + "\">";
        for (const auto& e : entries)
            text += std::string("<entry symbol=\"") + e.first + "\" pattern=\"" + e.second + "\"/>";
        return text + "</table>";
    }
    static std::string mnemonics(const std::string& tables)
    {
        // Without tables the whole section is left out, rather than written as an element with
        // nothing in it.
        return tables.empty() ? std::string() : "<mnemonics>" + tables + "</mnemonics>";
    }
    // A setup file of one instance and these tables, written in the test's folder.
    QString write_tables(const char* name, const std::string& tables)
    {
        return write_setup(name, instance("lumi_0"), mnemonics(tables));
    }
    void open_tables(const std::string& tables) { open(write_tables("tables.lmx", tables)); }

    // Looked up again on each call, so the result follows a setup that a test opens later.
    SDR_DATA_SESSION* data_session() const { return manager()->get_tx_session()->get_data_session(); }
    SDR_DATA_MNEMONICS* stored() const { return data_session()->get_mnemonics(); }
    std::string canonical() const { return host_test::canonical_text(manager()->get_tx_session()); }

    // The tables of a collection, one line each: "name/width:" and " symbol=pattern" per entry.
    static std::string tables_text(SDR_DATA_MNEMONICS* mnemonics)
    {
        std::string text;
        // A null collection and one without tables both give an empty text, so a comparison cannot
        // tell them apart.
        for (int i = 0; mnemonics != nullptr && i < mnemonics->get_num_tables(); ++i) {
            SDR_DATA_MNEMONICS_TABLE* t = mnemonics->get_table_at(i);
            // A table t of width 2 with A for 01 becomes the line "t/2: A=01".
            text += std::string(t->get_name()) + "/" + std::to_string(t->get_width()) + ":";
            for (int j = 0; j < t->get_num_entries(); ++j)
                text += std::string(" ") + t->get_symbol_at(j) + "=" + t->get_value_at(j);
            text += "\n";
        }
        return text;
    }
    std::string stored_text() const { return tables_text(stored()); }
    // The working copy in the same form.
    static std::string working(const RURU_MNEMONIC_DLG& dialog)
    {
        std::string text;
        for (const mySET* set = dialog.get_first_set(); set != nullptr; set = set->next) {
            text += set->name.toStdString() + "/" + std::to_string(set->width) + ":";
            for (const myENTRY* e = set->first_entry; e != nullptr; e = e->next)
                text += " " + e->symbol.toStdString() + "=" + e->pattern.toStdString();
            text += "\n";
        }
        return text;
    }
    // The grid's rows, "pattern=mnemonic" each.
    static std::string rows(const RURU_MNEMONIC_DLG& dialog)
    {
        // The grid has the pattern in column 0 and the mnemonic in column 1, so the pairs read the
        // other way round than in the table texts. Both cells of each row must hold an item.
        QStringList list;
        QStandardItemModel* model = dialog.get_view()->get_model();
        for (int r = 0; r < model->rowCount(); ++r)
            list << model->item(r, 0)->text() + "=" + model->item(r, 1)->text();
        return list.join(' ').toStdString();
    }
    // The current table of the working copy as the grid should show it.
    static std::string working_rows(const RURU_MNEMONIC_DLG& dialog)
    {
        QStringList list;
        const mySET* set = dialog.get_current_set();
        for (const myENTRY* e = set != nullptr ? set->first_entry : nullptr; e != nullptr; e = e->next)
            list << e->pattern + "=" + e->symbol;
        // The grid ends with a row for adding an entry, so a table without entries still counts
        // one row; without a current table there is none.
        if (set != nullptr)
            list << "<<new>>=<<new>>";
        return list.join(' ').toStdString();
    }
    static QStringList combo_items(const RURU_MNEMONIC_DLG& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.get_table_combo()->count(); ++i)
            items << dialog.get_table_combo()->itemText(i);
        return items;
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        // QAbstractButton::click() does nothing on a disabled button, so the check turns a silent
        // no-op into a failure. A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        button->click();
        process();
    }
    static void choose(QComboBox* combo, const QString& text)
    {
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        // findText gives -1 for an unknown text. Choosing the entry that is already current
        // passes, but emits no index change.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    static void select_cell(RURU_MNEMONIC_DLG& dialog, int row, int column)
    {
        RURU_MNEMONIC_TABLE_VIEW* view = dialog.get_view();
        view->setCurrentIndex(view->get_model()->index(row, column));
    }
    // Opens the cell's editor as a click on the selected cell does, types (null: types nothing,
    // "": clears the cell) and leaves the editor with the key.
    static void edit_cell(RURU_MNEMONIC_DLG& dialog, int row, int column, const char* typed,
                          Qt::Key key = Qt::Key_Return)
    {
        RURU_MNEMONIC_TABLE_VIEW* view = dialog.get_view();
        const QModelIndex index = view->get_model()->index(row, column);
        ASSERT_TRUE(index.isValid());
        view->setFocus();
        view->setCurrentIndex(index);
        view->edit(index);
        // indexWidget also returns the editor open on a cell, which is how the line edit is
        // reached here and how open_editors finds the ones left open.
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
        ASSERT_NE(editor, nullptr);
        // Delete on the selected text empties the editor first, so typing "01" replaces the old
        // content instead of adding to it, and "" leaves the cell cleared.
        if (typed != nullptr) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, QString::fromLatin1(typed));
        }
        QTest::keyClick(editor, key);
        process();
        // Views usually free a closed editor with deleteLater. Sending the deferred deletions by
        // hand destroys it now, before the next step looks at the grid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Editors still open in the grid.
    static std::vector<QModelIndex> open_editors(const RURU_MNEMONIC_DLG& dialog)
    {
        std::vector<QModelIndex> open;
        QStandardItemModel* model = dialog.get_view()->get_model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (dialog.get_view()->indexWidget(model->index(r, c)) != nullptr)
                    open.push_back(model->index(r, c));
        return open;
    }
};
