#pragma once
// Choice of the design hierarchy whose nodes a mnemonic-table plug-in adds.

#include "afcq_dialog.h"

#include <QStringList>

class QDialogButtonBox;
class QListWidget;
class QPushButton;

// Lists the given names in order. Each change of the selection writes the first selected name
// into the caller's string at once, so it holds the last selected name even after Cancel: the
// caller reads it only after an accepted exec(). OK needs a selection; a double click accepts.
class RURU_PLUGIN_HIERARCHY_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_PLUGIN_HIERARCHY_DLG(const QStringList& names, QString* result);
    ~RURU_PLUGIN_HIERARCHY_DLG() override;

    QListWidget* get_list() const { return m_list; }
    QPushButton* get_ok_button() const { return m_ok_button; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void on_selection_changed();

private:
    QString* m_result;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
