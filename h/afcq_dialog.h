#pragma once
// Host dialog services: the dialog and file-dialog bases, the browse control, message boxes,
// the wait cursor, the locate submenu and the application object.

#include "qui_frame.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QStringList>
#include <QWidget>

class QFileSystemModel;
class QLineEdit;
class QToolButton;
class QUI_APP;

// Base of the editor's dialogs: a QDialog whose help_button_clicked() slot takes the
// helpRequested() of the dialog's own button box. The host has no help pages: the Help buttons
// of the dialog's button boxes are not shown.
class AFCQ_DIALOG : public QDialog {
    Q_OBJECT
public:
    explicit AFCQ_DIALOG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AFCQ_DIALOG() override;

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Opens the help on this dialog (the host records the request: its class name).
    virtual void help_button_clicked();
};

// The host's file dialog: always Qt's own (non-native) dialog, so that tests can reach its
// widgets. In test mode exec() takes the next host_test::push_file_dialog_result instead of
// opening (an empty result is Cancel); with none it runs for real only while a command armed
// by qui_prepare_for_modal_dlg_if_in_test waits, and otherwise returns Rejected and records a
// failure.
class AFCQ_FILE_DLG : public QFileDialog {
    Q_OBJECT
public:
    explicit AFCQ_FILE_DLG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AFCQ_FILE_DLG() override;

    int exec() override;
    // The files chosen by the last exec(): in test mode the scripted paths (absolute),
    // otherwise QFileDialog's selection. QFileDialog's own is not virtual: call this one
    // through an AFCQ_FILE_DLG.
    QStringList selectedFiles() const;

private:
    QStringList m_test_files;
    bool m_has_test_result = false;
};

// A line edit with a "..." button that opens an AFCQ_FILE_DLG with the caller's filters.
// browse_editing_finished() follows an edit of the line and an accepted browse.
class AFCQ_LINE_EDIT_BROWSE_BUTTON : public QWidget {
    Q_OBJECT
public:
    // select_directory false: the button picks a file (any name, so that a new file can be
    // named); true: an existing directory.
    AFCQ_LINE_EDIT_BROWSE_BUTTON(QWidget* parent = nullptr,
                                 Qt::WindowFlags flags = Qt::WindowFlags(),
                                 bool select_directory = false);
    ~AFCQ_LINE_EDIT_BROWSE_BUTTON() override;

    QLineEdit* get_line_edit() const { return m_line_edit; }
    QToolButton* get_browse_button() const { return m_browse_button; }
    QString text() const;
    void setText(const QString& text);
    // Name filters of the file dialog ("Lumiscope File (*.lmx)", ...).
    void set_filter_list(const QStringList& filters);
    const QStringList& get_filter_list() const { return m_filter_list; }
    // The directory model behind the line's completion; built on first request.
    QFileSystemModel* get_dir_model();

signals:
    void browse_editing_finished();

public slots:
    void on_browse();

private:
    QLineEdit* m_line_edit;
    QToolButton* m_browse_button;
    QStringList m_filter_list;
    QFileSystemModel* m_dir_model = nullptr;
    bool m_select_directory;
};

// Shows the wait cursor from construction until end() or destruction.
class AFCQ_WAIT_CURSOR {
public:
    explicit AFCQ_WAIT_CURSOR(bool show = true);
    ~AFCQ_WAIT_CURSOR();
    AFCQ_WAIT_CURSOR(const AFCQ_WAIT_CURSOR&) = delete;
    AFCQ_WAIT_CURSOR& operator=(const AFCQ_WAIT_CURSOR&) = delete;
    void end();

private:
    bool m_active;
};

// The locate submenu "Locate" of a frame (QUI_FRAME_WND::get_locate_menu): six actions that
// locate the selection in another tool of the suite and, seventh and last, "Locate in Design
// File". A tool's action emits locate_triggered with the tool's class id; the design-file
// action has no tool: its owner connects its triggered(). Enabling is the owner's, through
// qui_enable_locate_menu_actions and the design-file action.
class AFCQ_LOCATE_MENU : public QMenu {
    Q_OBJECT
public:
    static constexpr int ACTION_COUNT = 7;
    static constexpr int TOOL_COUNT = 6;

    explicit AFCQ_LOCATE_MENU(QWidget* parent = nullptr);
    ~AFCQ_LOCATE_MENU() override;

    // Actions 0..5 are the tools, 6 the design file.
    QAction* get_locate_action(int index) const;
    QAction* get_design_file_action() const { return get_locate_action(TOOL_COUNT); }
    // The class id of tool 0..5 (what locate_triggered carries); a zero id for others.
    static CLSID get_locate_target(int index);

signals:
    void locate_triggered(CLSID target);

private:
    QList<QAction*> m_locate_actions;
};

// Prompt types of afcq_message_box.
enum AFCQ_PROMPT_TYPE {
    AFCQ_PROMPT_INFORMATION = 1,
    AFCQ_PROMPT_WARNING = 2,
    AFCQ_PROMPT_ERROR = 3,
};

// A plain host message box with an OK button; returns 1 (OK). Test mode records it (kind
// "QMessageBox", id "afcq_message_box") instead of showing it.
int afcq_message_box(int prompt_type, const QString& text, QWidget* parent = nullptr);

// The host's application object (the same as qui_get_app()); null before the QApplication.
QUI_APP* afcq_get_app();

// Whether a line edit takes the text as a user's typing could leave it there: no longer than
// the field allows, and a whole value its validator accepts (not one typing could only begin).
// What sets a field's text in a user's stead sets only such a text.
bool afcq_line_edit_takes(const QLineEdit* field, const QString& text);
