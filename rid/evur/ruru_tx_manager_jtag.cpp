// JTAG settings of a setup (hardware, device, programming file), attached programming files
// with their analyser identification, and whether a node's data wire is connected.

#include "ruru_tx_manager.h"

#include "fio_file.h"
#include "pgmio_sif.h"
#include "ruru_msgs.h"

namespace {

QString from_host(const char* text)
{
    return text != nullptr ? QString::fromLocal8Bit(text) : QString();
}

// The identification key of an instance: its node word and its trigger's CRC, as the
// programming file lists them ("NODEWORD,CRC", 8 upper-case hexadecimal digits each).
QString instance_key(SDR_TX_INSTANCE* instance, SDR_DATA_INSTANCE* data_instance, SDR_DATA_TRIGGER* data_trigger)
{
    const SDR_DATA_INSTANCE_INFO info = data_instance->get_node_info();
    const unsigned version = unsigned(instance->is_version_not_defined() ? data_instance->get_current_version()
                                                                         : info.version & 0xFF);
    const unsigned word = (unsigned(info.index) & 0xFFu) | (unsigned(info.type) << 8)
                          | ((unsigned(info.reserved) & 0xFFu) << 19) | (version << 27);
    const unsigned crc = data_trigger->get_crc_value(false);
    return QStringLiteral("%1,%2").arg(word, 8, 16, QLatin1Char('0')).arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

bool RURU_TX_MANAGER::set_jtag_hardware(const QString& name, bool notify)
{
    // The chain and the programming file are the setup's, not the current instance's: one left
    // without signal set and trigger (deleted in the Data Log pane) keeps them, so that Run and
    // Program Device can still say what it lacks.
    if (m_tx_session == nullptr || m_tx_session->get_num_instances() == 0)
        return false;
    // An empty name is stored like any other (no hardware chosen); the result says whether
    // one is named. Without notify the pane stores what a scan found: no change of the user's.
    if (name != from_host(m_tx_session->get_jtag_chain_name())) {
        if (notify)
            m_tx_session->set_jtag_chain_name(name.toLocal8Bit().constData());
        else
            m_tx_session->set_found_jtag_chain_name(name.toLocal8Bit().constData());
        if (notify) {
            update_all_views(nullptr, 0x20000004);
            update_modified_flag();
        }
    }
    return !name.isEmpty();
}

bool RURU_TX_MANAGER::set_jtag_device(const QString& name, bool notify)
{
    if (m_tx_session == nullptr || m_tx_session->get_num_instances() == 0)
        return false;
    if (name != from_host(m_tx_session->get_jtag_device_name())) {
        if (notify) {
            m_tx_session->set_jtag_device_name(name.toLocal8Bit().constData());
            update_modified_flag();
        } else {
            m_tx_session->set_found_jtag_device_name(name.toLocal8Bit().constData());
        }
    }
    return !name.isEmpty();
}

bool RURU_TX_MANAGER::set_jtag_chain(const QString& sif_file)
{
    if (m_tx_session == nullptr || m_tx_session->get_data_session() == nullptr)
        return false;
    // An empty name clears the programming file.
    if (sif_file != from_host(m_tx_session->get_sif_file_name()))
        m_tx_session->set_sif_file_name(sif_file.isEmpty() ? nullptr : sif_file.toLocal8Bit().constData());
    update_all_views(nullptr, 0x20000020);
    update_modified_flag();
    return !sif_file.isEmpty();
}

bool RURU_TX_MANAGER::get_jtag_hardware(QString* name)
{
    const QString value = m_tx_session != nullptr ? from_host(m_tx_session->get_jtag_chain_name()) : QString();
    if (name != nullptr)
        *name = value;
    return !value.isEmpty();
}

bool RURU_TX_MANAGER::get_jtag_device(QString* name)
{
    const QString value = m_tx_session != nullptr ? from_host(m_tx_session->get_jtag_device_name()) : QString();
    if (name != nullptr)
        *name = value;
    return !value.isEmpty();
}

bool RURU_TX_MANAGER::get_sif_file_name(QString* name)
{
    const bool open = m_tx_session != nullptr && m_tx_session->get_num_instances() > 0;
    if (name != nullptr)
        *name = open ? from_host(m_tx_session->get_sif_file_name()) : QString();
    return open;
}

void RURU_TX_MANAGER::retrieve_sif_file_info_str(const QString& file, QString* info)
{
    const FIO_PATH path(file.toLocal8Bit().toStdString());
    int count = 0;
    std::string text;
    if (pgmio_export_dbg_data(path, &count, &text) && count != 0 && info != nullptr)
        *info = QString::fromLocal8Bit(text.c_str());
}

bool RURU_TX_MANAGER::embed_sif_file(const QString& path, QString* name)
{
    bool ok = false;
    std::string refusal;
    if (!path.isEmpty() && m_tx_session != nullptr && m_tx_session->get_data_session() != nullptr) {
        // The entry is named after the file: the text after the last backslash, else after the
        // last slash; a bare file name leaves the caller's name (the host then takes the file's).
        const int backslash = path.lastIndexOf(QLatin1Char('\\'));
        const int separator = backslash >= 0 ? backslash : path.lastIndexOf(QLatin1Char('/'));
        QString entry_name = name != nullptr ? *name : QString();
        if (separator >= 0)
            entry_name = path.mid(separator + 1);
        if (name != nullptr)
            *name = entry_name;
        const QByteArray local_name = entry_name.toLocal8Bit();
        ok = m_tx_session->embed_sif_file(path.toLocal8Bit().constData(), local_name.constData(), &refusal);
        if (ok) {
            const int index = m_tx_session->get_embedded_sif_file_count() - 1;
            QString info;
            retrieve_sif_file_info_str(path, &info);
            m_tx_session->set_embedded_sif_inst_id_crc_at(index, info.toLocal8Bit().constData());
        }
    }
    // A file refused for what it is (no regular file, or too large to take whole) is named
    // with the reason; "does not exist or cannot be read" says the rest.
    if (!ok && !refusal.empty())
        ruru_show_msg(MSG_RURU::O::SIF_FILE_NOT_EMBEDDED(path.toLocal8Bit().constData(), refusal.c_str()));
    else if (!ok)
        ruru_show_msg(MSG_RURU::O::INVALID_SIF_FILE_TO_EMBED(path.toLocal8Bit().constData()));
    return ok;
}

const char* RURU_TX_MANAGER::get_sif_compatibility_state(int instance, const char* info)
{
    if (m_tx_session == nullptr || info == nullptr)
        return "";
    const int index = instance == -1 ? m_current_instance : instance;
    if (index < 0 || index >= m_tx_session->get_num_instances())
        return "";
    SDR_TX_INSTANCE* tx_instance = m_tx_session->get_instance_at(index, false);
    SDR_DATA_INSTANCE* data_instance = tx_instance != nullptr ? tx_instance->get_data_instance() : nullptr;
    SDR_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(index, false);
    SDR_DATA_TRIGGER* data_trigger = trigger != nullptr ? trigger->get_data_trigger() : nullptr;
    if (data_instance == nullptr || data_trigger == nullptr)
        return "";
    const QString key = instance_key(tx_instance, data_instance, data_trigger);
    if (!QString::fromLocal8Bit(info).contains(key, Qt::CaseSensitive))
        return "";
    bool compile = false;
    bool reroute = false;
    m_tx_session->check_instance_compilation_type_at(index, &compile, &reroute);
    return !compile && !reroute ? "compatible" : "";
}

bool RURU_TX_MANAGER::get_connection_status(int node)
{
    if (m_tx_log == nullptr || !m_tx_log->is_data_available(false) || m_tx_signals == nullptr)
        return false;
    const int wire = m_tx_signals->get_data_wire_index(node);
    return wire != -1 && m_tx_log->get_connection_status(wire) != 0;
}
