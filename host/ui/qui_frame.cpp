#include "qui_frame.h"

#include "afcq_action.h"
#include "afcq_dialog.h"
#include "fio_file.h"
#include "fio_safe_write.h"
#include "host_test.h"
#include "msg_base.h"
#include "ntfq_notify.h"
#include "qui_edit_action.h"
#include "ui_internal.h"

#include "../core/host_internal.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

namespace {

bool s_flow_running = false;
int s_untitled_count = 0;
// Where a document title shows the window's modified mark.
constexpr char PLACEHOLDER[] = "[*]";

QString canonical_path(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

// Receives the host's notifications for its frame and hands them to the frame's virtuals.
// A member rather than a base: the notification table holds member pointers of the target
// class, which must be the object's own class.
class QUI_FRAME_NOTIFY_TARGET : public NTFQ_NOTIFY_TARGET {
public:
    explicit QUI_FRAME_NOTIFY_TARGET(QUI_FRAME_WND* frame) : m_frame(frame) {}

    const NTFQ_NOTIFY_MAP* get_notify_map() const override
    {
        static NTFQ_NOTIFY_MAP_ENTRY s_entries[] = {
            {0, static_cast<NTFQ_NOTIFY_FUNC>(&QUI_FRAME_NOTIFY_TARGET::on_prdq_updated)},
            {0, static_cast<NTFQ_NOTIFY_FUNC>(&QUI_FRAME_NOTIFY_TARGET::on_flow_finish)},
            {0, nullptr},
        };
        static const NTFQ_NOTIFY_MAP s_map = {nullptr, s_entries};
        // Ids are handed out on first request; ask for them only once a broadcast needs them.
        if (s_entries[0].msg == 0) {
            s_entries[0].msg = ntfq_get_message(QUI_NTFQ_PRDQ_UPDATED);
            s_entries[1].msg = ntfq_get_message(QUI_NTFQ_POST_NOTIFY_FLOW_FINISH);
        }
        return &s_map;
    }

private:
    bool on_prdq_updated(unsigned long param, bool flag)
    {
        return m_frame->ntfq_msg_prdq_updated(param, flag);
    }
    bool on_flow_finish(unsigned long param, bool flag)
    {
        return m_frame->ntfq_msg_post_notify_flow_finish(param, flag);
    }

    QUI_FRAME_WND* m_frame;
};

QUI_FRAME_WND::QUI_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent,
                             Qt::WindowFlags flags)
    : QMainWindow(parent, flags),
      m_frame_info(info),
      m_state(state),
      m_clsid(info != nullptr ? info->get_clsid() : CLSID{})
{
    QUI_FRAME_MGR::get_frame_wnd_mgr()->m_frames.append(this);
    host_ui::note_frame_activated(this);
    m_notify_target = std::make_unique<QUI_FRAME_NOTIFY_TARGET>(this);
    build_message_window();
    build_menus();
    build_toolbars();
    m_enabler_timer = new QTimer(this);
    m_enabler_timer->setSingleShot(true);
    m_enabler_timer->setInterval(0);
    connect(m_enabler_timer, &QTimer::timeout, this, [this] {
        for (QUI_QMENU* menu : {m_menus.file_menu, m_menus.view_menu})
            if (menu != nullptr)
                emit menu->aboutToShow();
    });
    host_ui::watch_enabler_state();
    if (state == QUI_FW_MAXIMIZED)
        setWindowState(Qt::WindowMaximized);
    else if (state == QUI_FW_MINIMIZED)
        setWindowState(Qt::WindowMinimized);

    // With an MDI main frame, later frames open inside it; the main frame's keys then serve
    // them, so theirs would only be ambiguous.
    QUI_FRAME_WND* main = host_ui::main_frame();
    if (parent == nullptr && main != this && main->m_mdi_area != nullptr) {
        main->m_mdi_area->addSubWindow(this);
        for (QAction* action : m_file_actions + m_edit_actions)
            action->setShortcut(QKeySequence());
        // The main window's Edit entries, Print Preview and Print stand for this frame's while
        // it is the current document, so its menus, toolbars and keys show this frame's state.
        QList<QAction*> shown = m_edit_actions;
        shown << m_file_actions.value(21) << m_file_actions.value(22);
        for (QAction* action : shown)
            connect(action, &QAction::changed, this, [this] {
                if (QUI_FRAME_WND* host = host_ui::main_frame(); host != nullptr && host != this)
                    host->show_document_state_of(this);
            });
        main->show_document_state_of(this);
    }
    // The enablers run once the frame is built, so that its toolbars show the true state of
    // their commands before anything else asks for them.
    schedule_enablers();
}

QUI_FRAME_WND::~QUI_FRAME_WND()
{
    QUI_FRAME_MGR::get_frame_wnd_mgr()->m_frames.removeAll(this);
    host_ui::forget_frame(this);
    // No notification may reach a frame that is half destroyed.
    m_notify_target.reset();
    qDeleteAll(m_options_page_list);
    m_options_page_list.clear();
    // An emptied sub-window would stay in the MDI area.
    if (QMdiSubWindow* sub = get_sub_window())
        sub->deleteLater();
}

void QUI_FRAME_WND::schedule_enablers()
{
    if (!m_enabler_timer->isActive())
        m_enabler_timer->start();
}

bool QUI_FRAME_WND::is_main_window() const
{
    return host_ui::main_frame() == this;
}

void QUI_FRAME_WND::build_message_window()
{
    m_message_window = new QDockWidget(QStringLiteral("Messages"), this);
    m_message_window->setObjectName(QStringLiteral("messages"));
    m_message_list = new QListWidget(m_message_window);
    m_message_window->setWidget(m_message_list);
    addDockWidget(Qt::BottomDockWidgetArea, m_message_window);
    // Three lines of messages: the document keeps the room.
    resizeDocks({m_message_window}, {3 * m_message_list->fontMetrics().lineSpacing() + 24}, Qt::Vertical);
    m_message_window->hide();
}

void QUI_FRAME_WND::append_message(const QString& text)
{
    m_message_list->addItem(text);
}

void QUI_FRAME_WND::on_message_window_action()
{
    m_message_window->toggleViewAction()->trigger();
}

// ---- Documents ----

void QUI_FRAME_WND::set_document(const QString& path, const QString& title)
{
    m_file_path = path;
    if (path.isEmpty())
        m_state_flags &= ~unsigned(QUI_FW_HAS_FILE);
    else
        m_state_flags |= QUI_FW_HAS_FILE;
    // A "[*]" of the name itself is doubled, which Qt shows as text rather than as the mark.
    QString shown = title;
    shown.replace(QLatin1String(PLACEHOLDER), QStringLiteral("[*][*]"));
    setWindowTitle(shown + QLatin1String(PLACEHOLDER));
}

QString QUI_FRAME_WND::get_document_title() const
{
    // Qt's reading of a title: in a run of placeholders an odd one is the mark, each pair one
    // "[*]" of the text.
    const QString title = windowTitle();
    const QLatin1String placeholder(PLACEHOLDER);
    QString name;
    qsizetype from = 0;
    for (qsizetype at = title.indexOf(placeholder); at != -1; at = title.indexOf(placeholder, from)) {
        name += QStringView(title).mid(from, at - from);
        int run = 0;
        for (from = at; QStringView(title).mid(from).startsWith(placeholder); from += placeholder.size())
            ++run;
        name += QString(placeholder).repeated(run / 2);
    }
    name += QStringView(title).mid(from);
    return name;
}

bool QUI_FRAME_WND::new_file()
{
    host_test::record_trace("qui_frame new_file");
    const QString untitled =
        m_frame_info != nullptr ? m_frame_info->get_untitled() : QStringLiteral("Untitled");
    const int number =
        m_frame_info != nullptr ? m_frame_info->next_untitled_number() : ++s_untitled_count;
    set_document(QString(), QStringLiteral("%1 %2").arg(untitled).arg(number));
    // A document starts unchanged; whatever its editor does to it afterwards marks it again.
    setWindowModified(false);
    return true;
}

bool QUI_FRAME_WND::open_file(const QString& path)
{
    host_test::record_trace("qui_frame open_file");
    const QFileInfo info(path);
    // Only a regular file is read: a FIFO or a device could block the read or never end it.
    if (path.isEmpty() || !info.isFile()) {
        const char* text = "Cannot find file \"%1!s!\"/EHOST_FILE_NOT_FOUND";
        if (!path.isEmpty() && info.isDir())
            text = "\"%1!s!\" is a directory/EHOST_FILE_IS_DIRECTORY";
        else if (!path.isEmpty() && info.exists())
            text = "\"%1!s!\" is not a regular file/EHOST_FILE_NOT_REGULAR";
        MSG_E msg(nullptr);
        msg.fill_args(text, path.toStdString());
        msg.show(0);
        return false;
    }
    set_document(QDir::cleanPath(info.absoluteFilePath()), info.fileName());
    setWindowModified(false);
    return true;
}

bool QUI_FRAME_WND::open_file(const QString& path, bool in_new_window, bool, bool)
{
    if (in_new_window)
        return QUI_FRAME_MGR::get_frame_wnd_mgr()->open_file(path, true, true);
    return open_file(path);
}

bool QUI_FRAME_WND::save_file(const QString& path)
{
    host_test::record_trace("qui_frame save_file");
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    set_document(QDir::cleanPath(info.absoluteFilePath()), info.fileName());
    return true;
}

bool QUI_FRAME_WND::save_modified(bool ask)
{
    host_test::record_trace("qui_frame save_modified");
    // The documents of an MDI main window are its children, which answer for themselves; its
    // mark only mirrors that of a maximized child.
    if (!isWindowModified() || m_mdi_area != nullptr)
        return true;
    if (ask) {
        const QString name = m_file_path.isEmpty() ? get_document_title() : m_file_path;
        MSG_YNC msg(nullptr);
        msg.fill_args("Save changes to \"%1!s!\"?/QHOST_SAVE_CHANGES", name.toStdString());
        const int unanswered = host_internal::unanswered_questions();
        const int answer = msg.show(0);
        if (answer == MSG_BASE::MSG_CANCEL) {
            // An unanswered question gets Cancel, which nobody answered; so does one whose wait
            // a signal's end cut short.
            const std::optional<int> refused = host_internal::last_refused_answer();
            if (!host_ui::ending_signal().empty())
                host_internal::last_save_failure() =
                    "the run was ended by " + host_ui::ending_signal() + " before the question about saving it was answered";
            else
                host_internal::last_save_failure() =
                    host_internal::unanswered_questions() == unanswered ? "Cancel was answered to saving it"
                    : !refused ? "no answer was queued for saving it"
                               : "the answer queued for saving it (" + std::to_string(*refused)
                                        + ") is none of its buttons: 6 Yes, 7 No, 2 Cancel";
            return false;
        }
        if (answer != MSG_BASE::MSG_YES)
            return true;
    }
    const int unanswered = host_internal::unanswered_questions();
    const size_t asked = host_internal::state().messages.size();
    const bool saved = (m_state_flags & QUI_FW_HAS_FILE) ? save_file(m_file_path) : save_as(FIO_PATH(std::string()));
    // A question of the save's own (whether the project takes the setup) left unanswered
    // cancelled it: nobody did. That question is the reason.
    if (!saved && host_internal::unanswered_questions() > unanswered && host_internal::last_save_failure().empty()) {
        const auto& messages = host_internal::state().messages;
        std::string question;
        for (size_t i = asked; i < messages.size(); ++i)
            if (messages[i].kind == "YN" || messages[i].kind == "YNC" || messages[i].kind == "OC"
                || messages[i].kind == "QMessageBox")
                question = messages[i].text;
        const std::optional<int> refused = host_internal::last_refused_answer();
        host_internal::last_save_failure() =
            "its save asked \"" + question + "\" and "
            + (refused ? "the answer queued for it (" + std::to_string(*refused) + ") is none of its buttons"
                       : std::string("no answer was queued for it"));
    }
    return saved;
}

bool QUI_FRAME_WND::save_as(const FIO_PATH& path)
{
    host_test::record_trace("qui_frame save_as");
    QString proposed = QString::fromStdString(path.str());
    if (proposed.isEmpty())
        proposed = m_file_path;
    if (proposed.isEmpty() && m_frame_info != nullptr)
        proposed = m_frame_info->get_untitled();

    AFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (m_frame_info != nullptr)
        dialog.setNameFilter(m_frame_info->get_filter());
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    return !files.isEmpty() && save_file(files.first());
}

void QUI_FRAME_WND::on_save_action()
{
    if (m_state_flags & QUI_FW_HAS_FILE)
        save_file(m_file_path);
    else
        save_as(FIO_PATH(std::string()));
}

void QUI_FRAME_WND::on_save_as_action()
{
    save_as(FIO_PATH(m_file_path.toStdString()));
}

void QUI_FRAME_WND::on_open_action()
{
    AFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Open File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (m_frame_info != nullptr)
        dialog.setNameFilter(m_frame_info->get_filter());
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& file : dialog.selectedFiles()) {
        AFCQ_WAIT_CURSOR wait(true);
        if (!find_open_file(file, true) && save_modified(true))
            open_file(file, false, false, false);
    }
}

bool QUI_FRAME_WND::find_open_file(const QString& path, bool activate) const
{
    const QString wanted = canonical_path(path);
    for (QUI_FRAME_WND* frame : QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list()) {
        if (frame->m_file_path.isEmpty() || canonical_path(frame->m_file_path) != wanted)
            continue;
        if (activate) {
            if (QMdiSubWindow* sub = frame->get_sub_window())
                sub->mdiArea()->setActiveSubWindow(sub);
            frame->raise();
            frame->activateWindow();
        }
        return true;
    }
    return false;
}

void QUI_FRAME_WND::closeEvent(QCloseEvent* event)
{
    bool keep = !save_modified(true);
    // The host's main window takes its documents with it: each answers for its changes first.
    if (m_mdi_area != nullptr)
        for (QMdiSubWindow* sub : m_mdi_area->subWindowList())
            if (auto* document = qobject_cast<QUI_FRAME_WND*>(sub->widget()); !keep && document != nullptr)
                keep = !document->isHidden() && !document->save_modified(true);
    if (keep) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void QUI_FRAME_WND::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        host_ui::note_frame_activated(this);
    QMainWindow::changeEvent(event);
}

// ---- MDI ----

QMdiArea* QUI_FRAME_WND::create_mdi_area()
{
    if (m_mdi_area == nullptr) {
        m_mdi_area = new QMdiArea(this);
        setCentralWidget(m_mdi_area);
        connect(m_mdi_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (auto* frame = sub != nullptr ? qobject_cast<QUI_FRAME_WND*>(sub->widget()) : nullptr) {
                host_ui::note_frame_activated(frame);
                show_document_state_of(frame);
            }
        });
        // Every frame's Window menu can arrange the area's documents from now on.
        for (QUI_FRAME_WND* frame : QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list())
            for (const char* name : {"AFCQ_CASCADE_WINDOWS_ACTION", "AFCQ_TILE_WINDOWS_ACTION"})
                if (QAction* action = frame->get_named_action(QString::fromLatin1(name)))
                    action->setVisible(true);
    }
    return m_mdi_area;
}

bool QUI_FRAME_WND::main_wnd_has_mdi_area() const
{
    const QUI_FRAME_WND* main = host_ui::main_frame();
    return main != nullptr && main->m_mdi_area != nullptr;
}

QMdiSubWindow* QUI_FRAME_WND::get_sub_window() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool QUI_FRAME_WND::is_attached() const
{
    return get_sub_window() != nullptr;
}

void QUI_FRAME_WND::detach_window()
{
    QMdiSubWindow* sub = get_sub_window();
    if (sub == nullptr)
        return;
    QMdiArea* area = sub->mdiArea();
    sub->setWidget(nullptr);  // leaves this frame without a parent: a window of its own
    if (area != nullptr)
        area->removeSubWindow(sub);
    sub->deleteLater();
    show();
    enable_window_entries();
}

void QUI_FRAME_WND::attach_window()
{
    QUI_FRAME_WND* main = host_ui::main_frame();
    if (is_attached() || main == nullptr || main == this || main->m_mdi_area == nullptr)
        return;
    QMdiSubWindow* sub = main->m_mdi_area->addSubWindow(this);
    sub->show();
    enable_window_entries();
}

void QUI_FRAME_WND::enable_window_entries()
{
    const bool attached = is_attached();
    if (QAction* detach = m_menus.window_menu->get_entry(QUI_WINDOW_DETACH))
        detach->setEnabled(attached);
    if (QAction* attach = m_menus.window_menu->get_entry(QUI_WINDOW_ATTACH))
        attach->setEnabled(!attached && !is_main_window() && main_wnd_has_mdi_area());
}

// ---- Services ----

AFCQ_LOCATE_MENU* QUI_FRAME_WND::get_locate_menu()
{
    if (m_locate_menu == nullptr)
        m_locate_menu = new AFCQ_LOCATE_MENU(this);
    return m_locate_menu;
}

QPrinter* QUI_FRAME_WND::get_printer()
{
    // A printer left in its error state would fail (or print nothing) from then on: a new one
    // takes over what the user chose.
    if (m_printer != nullptr && m_printer->printerState() == QPrinter::Error) {
        auto fresh = std::make_unique<QPrinter>();
        QPrinter& old = *m_printer;
        if (!old.printerName().isEmpty())
            fresh->setPrinterName(old.printerName());
        fresh->setOutputFormat(old.outputFormat());
        fresh->setOutputFileName(old.outputFileName());
        fresh->setPageLayout(old.pageLayout());
        fresh->setFromTo(old.fromPage(), old.toPage());
        fresh->setPrintRange(old.printRange());
        fresh->setCopyCount(old.copyCount());
        fresh->setCollateCopies(old.collateCopies());
        fresh->setColorMode(old.colorMode());
        fresh->setDuplex(old.duplex());
        fresh->setPageOrder(old.pageOrder());
        fresh->setDocName(old.docName());
        m_printer = std::move(fresh);
    }
    if (m_printer == nullptr) {
        m_printer = std::make_unique<QPrinter>();
        if (host_test::is_enabled()) {
            m_print_dir = std::make_unique<QTemporaryDir>();
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setOutputFileName(m_print_dir->filePath(QStringLiteral("print.pdf")));
        }
    }
    return m_printer.get();
}

bool QUI_FRAME_WND::print_file()
{
    QPrinter* printer = get_printer();
    if (printer == nullptr) {
        on_print_file();
        return false;
    }
    const QString target = printer->outputFileName();
    QString reason;
    if (target.isEmpty()) {
        on_print_file();
        if (printer->printerState() != QPrinter::Error)
            return true;
        reason = QStringLiteral("the printer reported an error");
    } else {
        // A full disk or a dead folder must not cost the file that is there: the pages are
        // printed beside it only in a scratch folder, and copied over whole.
        QTemporaryDir scratch;
        if (!scratch.isValid()) {
            reason = scratch.errorString();
        } else {
            const QString draft = QDir(scratch.path()).filePath(QStringLiteral("print.pdf"));
            printer->setOutputFileName(draft);
            on_print_file();
            const bool failed = printer->printerState() == QPrinter::Error;
            printer->setOutputFileName(target);
            QByteArray bytes;
            std::string error;
            const FIO_READ_REFUSAL read =
                failed ? FIO_READ_REFUSAL::NONE : fio_read_regular_file(draft, &bytes, -1, &error);
            // A document cut short (the scratch disk full) lacks its end-of-file mark.
            if (failed)
                reason = QStringLiteral("the printer reported an error");
            else if (read != FIO_READ_REFUSAL::NONE)
                reason = QString::fromStdString(error.empty() ? std::string("it is not a regular file") : error);
            else if (printer->outputFormat() == QPrinter::PdfFormat && !bytes.trimmed().endsWith("%%EOF"))
                reason = QStringLiteral("the printed document is incomplete");
            else
                fio_safe_write_file(target, bytes, &reason);
        }
    }
    if (reason.isEmpty())
        return true;
    MSG_E msg(nullptr);
    msg.fill_args("Cannot print to \"%1!s!\": %2!s!/EHOST_PRINT_FAILED",
                  (target.isEmpty() ? printer->printerName() : target).toStdString(), reason.toStdString());
    msg.show(0);
    return false;
}

bool QUI_FRAME_WND::can_start_flow() const
{
    return host_ui::is_project_open() && !s_flow_running;
}

bool QUI_FRAME_WND::start_flow(int flow, const QString& argument, bool, bool, bool)
{
    host_test::record_trace("start_flow " + std::to_string(flow) + " " + argument.toStdString());
    host_ui::FLOW_RUNNER runner = host_ui::get_flow_runner();
    if (!can_start_flow() || runner == nullptr)
        return false;
    s_flow_running = true;
    if (!runner(this, flow, argument))
        s_flow_running = false;
    return s_flow_running;
}

void QUI_FRAME_WND::end_flow()
{
    s_flow_running = false;
}

// ---- Notifications ----

bool QUI_FRAME_WND::ntfq_msg_post_notify_flow_finish(unsigned long, bool)
{
    return false;
}

bool QUI_FRAME_WND::ntfq_msg_prdq_updated(unsigned long, bool)
{
    return false;
}

// ---- Commands ----

void QUI_FRAME_WND::show_document_state_of(QUI_FRAME_WND* document)
{
    if (document == this || get_command_frame() != document)
        return;
    for (int i = 0; i < m_edit_actions.size() && i < document->m_edit_actions.size(); ++i) {
        m_edit_actions[i]->setVisible(document->m_edit_actions[i]->isVisible());
        m_edit_actions[i]->setEnabled(document->m_edit_actions[i]->isEnabled());
    }
    // What Print and Print Preview would print is the document's: with nothing to print they
    // print nothing.
    for (int index : {21, 22})
        if (QAction* own = m_file_actions.value(index); own != nullptr && document->m_file_actions.value(index) != nullptr)
            own->setEnabled(document->m_file_actions.value(index)->isEnabled());
}

QUI_FRAME_WND* QUI_FRAME_WND::get_command_frame() const
{
    QMdiSubWindow* sub = nullptr;
    if (m_mdi_area != nullptr) {
        sub = m_mdi_area->currentSubWindow();
        // While the application is not active the area names none: the one used last.
        const QList<QMdiSubWindow*> subs = m_mdi_area->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (sub == nullptr && !subs.isEmpty())
            sub = subs.last();
    }
    auto* frame = sub != nullptr ? qobject_cast<QUI_FRAME_WND*>(sub->widget()) : nullptr;
    return frame != nullptr ? frame : const_cast<QUI_FRAME_WND*>(this);
}

void QUI_FRAME_WND::on_edit_action_triggered()
{
    auto* action = dynamic_cast<QUI_EDIT_ACTION*>(sender());
    if (action == nullptr)
        return;
    // The main window's keys and menu serve the current document frame: its own action
    // decides, so that its focused view or canvas still runs the command once.
    QUI_FRAME_WND* frame = get_command_frame();
    if (frame != this) {
        if (QAction* own = frame->m_edit_actions.value(m_edit_actions.indexOf(action)))
            own->trigger();
        return;
    }
    // A focused view or canvas connected to the action runs the command itself.
    if (action->get_receiver_count() > 1)
        return;
    switch (action->get_id()) {
        case 585: on_undo_action(); break;
        case 396: on_redo_action(); break;
        case 106: on_cut_action(); break;
        case 69: on_copy_action(); break;
        case 351: on_paste_action(); break;
        case 113: on_delete_action(); break;
        case 442: on_select_all_action(); break;
        case 167: on_find_action(); break;
        case 168: on_find_next_action(); break;
        default: break;  // Replace and Go To: the host has nothing to do
    }
}

void QUI_FRAME_WND::export_action() {}
bool QUI_FRAME_WND::enable_export_action()
{
    return false;
}
void QUI_FRAME_WND::on_print_file() {}
void QUI_FRAME_WND::on_undo_action() {}
void QUI_FRAME_WND::on_redo_action() {}
void QUI_FRAME_WND::on_cut_action() {}
void QUI_FRAME_WND::on_copy_action() {}
void QUI_FRAME_WND::on_paste_action() {}
void QUI_FRAME_WND::on_delete_action() {}
void QUI_FRAME_WND::on_select_all_action() {}
void QUI_FRAME_WND::on_find_action() {}
void QUI_FRAME_WND::on_find_next_action() {}
