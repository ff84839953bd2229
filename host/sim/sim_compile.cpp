// The simulated compile (flow 12): the frame's setup becomes the compiled design. The
// programming file "<setup>.sif" is written next to the setup and becomes the setup's
// programming file, each trigger's current CRC becomes its compiled CRC, the post-fitting
// database and the keypoint files are made; on the next pass of the event loop the flow ends
// and every frame hears of it. A setup it cannot build (sim_compile_checks.h) or a programming
// file that cannot be written fails the compile: the user hears why and nothing of it is
// recorded.

#include "sim_compile_checks.h"
#include "sim_image.h"

#include "fio_safe_write.h"
#include "pgmio_sif.h"
#include "msg_base.h"
#include "ntfq_notify.h"
#include "qui_frame.h"

#include "../design/design_state.h"
#include "../design/design_values.h"
#include "../ui/ui_internal.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

using namespace sdr;

namespace host_sim {

namespace {

constexpr int COMPILE_FLOW = 12;

QString programming_file_of(const QString& setup)
{
    const QFileInfo info(setup);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".sif"));
}

bool write_programming_file(const QString& path, const SDR_SESSION_DATA& session, QString* reason)
{
    QString text;
    QTextStream out(&text);
    out << "brimlow-sif 1\n";
    for (const auto& instance : session.instances()) {
        if (instance->m_active_trigger == nullptr)
            continue;
        const QString key = QStringLiteral("%1,%2")
                                .arg(node_word(*instance), 8, 16, QLatin1Char('0'))
                                .arg(instance->m_active_trigger->get_crc_value(false), 8, 16, QLatin1Char('0'))
                                .toUpper();
        out << "instance " << key << ' ' << QString::fromUtf8(instance->get_name()) << '\n';
    }
    out.flush();
    return fio_safe_write_file(path, text.toUtf8(), reason);
}

// What the programming file holds of each instance it names, for Program Device to load.
void keep_images(const QString& programming_file, const SDR_SESSION_DATA& session)
{
    std::map<unsigned, IMAGE_PTR> images;
    for (const auto& instance : session.instances())
        if (IMAGE_PTR image = make_image(*instance))
            images[node_word(*instance)] = std::move(image);
    keep_compiled_images(programming_file.toStdString(), std::move(images));
}

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The setup programs from the file the compile wrote: a setup saved under another name (or
// copied) still names the file of the one it came from, whose design the device would get.
// A name that finds the written file already stays (the example's "demo.sif"); otherwise the
// file's own name when the project's folder holds it, else its absolute path. A change marks
// the window modified, so that it is saved.
void use_programming_file(QUI_FRAME_WND* frame, SDR_SESSION_DATA* session, const QString& written)
{
    const QString target = canonical(written);
    if (target.isEmpty())
        return;
    if (session->m_sif_file
        && canonical(QString::fromStdString(pgmio_locate_programming_file(*session->m_sif_file))) == target)
        return;
    const QFileInfo info(target);
    QString name = info.absoluteFilePath();
    const QString project = QString::fromStdString(host_design::project_dir());
    if (!project.isEmpty() && QFileInfo(project).canonicalFilePath() == info.absolutePath()
        && canonical(QString::fromStdString(pgmio_locate_programming_file(info.fileName().toStdString()))) == target)
        name = info.fileName();
    session->m_sif_file = name.toStdString();
    session->set_sticky_modified();
    frame->setWindowModified(true);
}

// What the compile did, in the Messages window of the application's main frame, where the
// user who started it looks (a failure is also shown as its own message).
void tell_messages(const QString& text)
{
    QUI_FRAME_WND* main = host_ui::main_frame();
    if (main == nullptr)
        return;
    main->append_message(text);
    if (QDockWidget* dock = main->get_message_window())
        dock->show();
}

bool run_flow(QUI_FRAME_WND* frame, int flow, const QString&)
{
    if (flow != COMPILE_FLOW || frame == nullptr)
        return false;
    const QString path = frame->get_file_path();
    auto* session = static_cast<SDR_SESSION_DATA*>(
        SDR_REPOSITORY::instance().get_session_opened(path.toUtf8().constData()));
    if (session == nullptr)
        return false;
    const QString programming_file = programming_file_of(path);
    QString reason;
    const QStringList faults = compile_faults(*session);
    if (!faults.isEmpty()) {
        // Nothing of the compile is recorded: the setup keeps the programming file it had.
        MSG_E msg(nullptr);
        msg.fill_args("Compilation failed: %1!s!/EHOST_COMPILE_SETUP", faults.join(QStringLiteral("; ")).toStdString());
        tell_messages(QStringLiteral("Error: ") + QString::fromStdString(msg.get_text()));
        msg.show(0);
    } else if (write_programming_file(programming_file, *session, &reason)) {
        keep_images(programming_file, *session);
        for (const auto& instance : session->instances())
            for (const auto& set : instance->sets())
                for (const auto& trigger : set->triggers())
                    trigger->m_compiled_crc = trigger->get_crc_value(false);
        use_programming_file(frame, session, programming_file);
        host_design::create_post_fitting_database();
        QString keypoints;
        QString why;
        if (!host_design::write_keypoints(&keypoints, &why) && !keypoints.isEmpty()) {
            MSG_W msg(nullptr);
            msg.fill_args("Cannot write keypoint file \"%1!s!\": %2!s!/WHOST_COMPILE_KEYPOINTS",
                          QDir::toNativeSeparators(keypoints).toStdString(), why.toStdString());
            tell_messages(QStringLiteral("Warning: ") + QString::fromStdString(msg.get_text()));
            msg.show(0);
        }
        tell_messages(QStringLiteral("Info: Compiled \"%1\" (%2 instances): wrote programming file \"%3\"")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(session->instances().size())
                          .arg(QDir::toNativeSeparators(programming_file)));
    } else {
        MSG_E msg(nullptr);
        msg.fill_args("Compilation failed: cannot write programming file \"%1!s!\": %2!s!/EHOST_COMPILE_SIF",
                      QDir::toNativeSeparators(programming_file).toStdString(), reason.toStdString());
        tell_messages(QStringLiteral("Error: ") + QString::fromStdString(msg.get_text()));
        msg.show(0);
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        QUI_FRAME_WND::end_flow();
        ntfq_broadcast(ntfq_get_message(QUI_NTFQ_POST_NOTIFY_FLOW_FINISH));
    });
    return true;
}

[[maybe_unused]] const bool s_registered = (host_ui::set_flow_runner(&run_flow), true);

}  // namespace

}  // namespace host_sim
