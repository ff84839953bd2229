// The frame manager, the application object, the project user interface and the frame kinds.

#include "qui_frame.h"

#include "ui_internal.h"

#include "fio_file.h"
#include "host_test.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <cstring>

const CLSID AFC_CLSID_SED_DEFAULT_DOC = {
    0x5e2d1a40, 0x7c3b, 0x4f1e, {0x9a, 0x61, 0x2b, 0x8d, 0x4c, 0x17, 0xe0, 0x53}};
const CLSID AFC_CLSID_HOST_MAIN_FRAME = {
    0x0b9f6c22, 0x41d8, 0x4a7a, {0x83, 0x2e, 0x6f, 0x15, 0xd9, 0x40, 0xb2, 0x7c}};

bool operator==(const GUID& a, const GUID& b)
{
    // Data4 is a byte array without padding, so memcmp over its full size compares exactly the
    // remaining eight bytes.
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
           && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}

QUI_FRAME_INFO* qui_get_lmx_frame_info()
{
    // Built on the first call and shared by every later one, so callers get the same pointer each
    // time and must not delete it.
    static QUI_FRAME_INFO s_info(QStringLiteral("New Lumiscope File"),
                                 QStringLiteral("Lumiscope File (*.lmx)"),
                                 AFC_CLSID_SED_DEFAULT_DOC);
    return &s_info;
}

QUI_FRAME_INFO* qui_get_host_frame_info()
{
    static QUI_FRAME_INFO s_info(QStringLiteral("Brimlow"), QStringLiteral("All Files (*)"),
                                 AFC_CLSID_HOST_MAIN_FRAME);
    return &s_info;
}

QUI_FRAME_MGR* QUI_FRAME_MGR::get_frame_wnd_mgr()
{
    // Allocated once and never deleted here, so no static destructor removes the manager while
    // frames are still closing at exit.
    static QUI_FRAME_MGR* s_mgr = new QUI_FRAME_MGR;
    return s_mgr;
}

QList<QUI_FRAME_WND*> QUI_FRAME_MGR::get_opened_frame_wnd_list(const CLSID& clsid) const
{
    QList<QUI_FRAME_WND*> frames;
    for (QUI_FRAME_WND* frame : m_frames)
        if (frame->get_clsid() == clsid)
            frames.append(frame);
    return frames;
}

bool QUI_FRAME_MGR::open_file(const QString& path, bool, bool activate)
{
    // The path is recorded before the early return, so a test can check the request although no
    // window opens.
    host_ui::ui_state().frame_mgr_open_calls.push_back(path.toStdString());
    // The cast is null without an application or with a bare QCoreApplication, where widgets
    // cannot be created; the call then reports success without reading the file.
    if (host_test::is_enabled() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return true;
    // Outside tests a file opens read-only in a text window of its own.
    return qui_open_text_window(path, 0, activate, nullptr);
}

bool qui_open_text_window(const QString& path, int line, bool activate, std::string* reason)
{
    QByteArray bytes;
    std::string error;
    switch (fio_read_regular_file(path, &bytes, QUI_MAX_TEXT_WINDOW_BYTES, &error)) {
    // An empty error is the success mark tested below, so text left by the read must not survive
    // here.
    case FIO_READ_REFUSAL::NONE: error.clear(); break;
    case FIO_READ_REFUSAL::MISSING: error = "it does not exist"; break;
    case FIO_READ_REFUSAL::DIRECTORY: error = "it is a directory"; break;
    case FIO_READ_REFUSAL::NOT_REGULAR: error = "it is not a regular file"; break;
    case FIO_READ_REFUSAL::TOO_LARGE: error = fio_larger_than(QUI_MAX_TEXT_WINDOW_BYTES); break;
    case FIO_READ_REFUSAL::UNREADABLE: error = "it cannot be read: " + error; break;
    }
    // Written on success too, as an empty string, so a caller reusing its string does not see an
    // older reason.
    if (reason != nullptr)
        *reason = error;
    if (!error.empty())
        return false;
    auto* window = new QPlainTextEdit;
    // The window has no parent and no pointer to it is kept, so closing it is what frees it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setReadOnly(true);
    window->setLineWrapMode(QPlainTextEdit::NoWrap);
    window->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    window->setPlainText(QString::fromUtf8(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    window->setWindowTitle(line > 0 ? QFileInfo(path).fileName() + QStringLiteral(" - line ") + QString::number(line)
                                    : QFileInfo(path).fileName());
    window->resize(800, 600);
    window->show();
    if (line > 0) {
        QTextCursor cursor(window->document()->findBlockByNumber(line - 1));
        cursor.select(QTextCursor::LineUnderCursor);
        window->setTextCursor(cursor);
        window->centerCursor();
    }
    if (activate)
        window->activateWindow();
    return true;
}

namespace {

// Open frames, the one activated last at the end.
QList<QUI_FRAME_WND*>& activation_order()
{
    static QList<QUI_FRAME_WND*>* s_order = new QList<QUI_FRAME_WND*>;
    return *s_order;
}

}  // namespace

// Takes the first opened frame of any kind, unlike qui_get_main_frame_wnd, which takes the
// document frame activated last.
QUI_FRAME_WND* host_ui::main_frame()
{
    const auto& frames = QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list();
    return frames.isEmpty() ? nullptr : frames.first();
}

void host_ui::note_frame_activated(QUI_FRAME_WND* frame)
{
    // Removing before appending keeps a frame in the list once: with A, B, C open, activating A
    // gives B, C, A.
    activation_order().removeAll(frame);
    activation_order().append(frame);
}

// The list holds plain pointers that qui_get_main_frame_wnd dereferences, so a frame must be taken
// out before it is gone. A frame not listed is ignored.
void host_ui::forget_frame(QUI_FRAME_WND* frame)
{
    activation_order().removeAll(frame);
}

QUI_FRAME_WND* qui_get_main_frame_wnd()
{
    const QList<QUI_FRAME_WND*>& order = activation_order();
    // Walks from the newest activation back and skips frames of other classes, so a host frame
    // activated last does not hide the document frame behind it.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->get_clsid() == AFC_CLSID_SED_DEFAULT_DOC)
            return *it;
    return nullptr;
}

QUI_APP::~QUI_APP() = default;

QWidget* QUI_APP::get_top_widget() const
{
    return host_ui::main_frame();
}

QUI_FRAME_MGR* QUI_APP::get_frame_wnd_mgr() const
{
    return QUI_FRAME_MGR::get_frame_wnd_mgr();
}

QUI_APP* qui_get_app()
{
    static QUI_APP* s_app = new QUI_APP;
    // Null before the Qt application exists and after it is destroyed, although the static object
    // itself remains.
    return QCoreApplication::instance() != nullptr ? s_app : nullptr;
}

QUI_PRJ_UI_MGR* QUI_PRJ_UI_MGR::get_prj_ui_mgr()
{
    static QUI_PRJ_UI_MGR* s_mgr = new QUI_PRJ_UI_MGR;
    // Callers must check for null, since the test state can withhold the manager.
    return host_ui::ui_state().null_prj_ui_mgr ? nullptr : s_mgr;
}

bool QUI_PRJ_UI_MGR::project_is_open() const
{
    return host_ui::is_project_open();
}
