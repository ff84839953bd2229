// The session's JTAG settings and its store of attached programming files (SRAM Image Files).

#include "sdr_model.h"

#include "fio_safe_write.h"
#include "pgmio_sif.h"

#include <QFile>
#include <QFileInfo>

using namespace sdr;

namespace {

// Serves the session's text settings and attached files straight from the data session, keeping no
// state of its own. Settings are written through assign_setting, which reports whether the value
// changed and marks the setup modified for the user's changes only. Attached files are reached by
// index through entry, which turns a bad index into a contract report and null. Attaching copies a
// file's bytes into the setup and extracting writes them out again, so the source file is not
// needed afterwards. Returned text points into the stored strings, so a caller must copy it before
// changing the setting or the list.
SDR_SESSION_DATA* data_of(const SDR_TX_SESSION* session)
{
    return static_cast<SDR_SESSION_DATA*>(session->get_data_session());
}

// Keeps an unset field (null) apart from one that is set but empty ("").
const char* text_or_null(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// Stores a text setting; null clears it. Marks the setup modified when it changed, unless it
// is no change of the user's.
bool assign_setting(SDR_SESSION_DATA* data, std::optional<std::string>& field, const char* value,
                    bool user_change = true)
{
    if (data == nullptr)
        return false;
    std::optional<std::string> next;
    if (value != nullptr)
        next = std::string(value);
    // Compares the optionals, not just their text: null over "" is a change, null over an unset
    // field is not.
    if (field == next)
        return false;
    field = std::move(next);
    if (user_change)
        data->set_sticky_modified();
    return true;
}

// The pointer goes into a vector, so it must not be used after a push_back or erase. With two
// files attached, 0 and 1 are valid and 2 gives null.
EMBEDDED_SIF* entry(const SDR_TX_SESSION* session, int index, const char* what)
{
    SDR_SESSION_DATA* data = data_of(session);
    if (data == nullptr || index < 0 || index >= int(data->m_embedded_sifs.size())) {
        contract(std::string(what) + ": bad embedded SIF index " + std::to_string(index));
        return nullptr;
    }
    return &data->m_embedded_sifs[std::size_t(index)];
}

}  // namespace

const char* SDR_TX_SESSION::get_jtag_chain_name() const
{
    SDR_SESSION_DATA* data = data_of(this);
    return data ? text_or_null(data->m_jtag_hardware) : nullptr;
}

bool SDR_TX_SESSION::set_jtag_chain_name(const char* name)
{
    SDR_SESSION_DATA* data = data_of(this);
    return data != nullptr && assign_setting(data, data->m_jtag_hardware, name);
}

const char* SDR_TX_SESSION::get_jtag_device_name() const
{
    SDR_SESSION_DATA* data = data_of(this);
    return data ? text_or_null(data->m_jtag_device) : nullptr;
}

bool SDR_TX_SESSION::set_jtag_device_name(const char* name)
{
    SDR_SESSION_DATA* data = data_of(this);
    return data != nullptr && assign_setting(data, data->m_jtag_device, name);
}

// Writes the same field as set_jtag_chain_name, so it replaces the user's choice too; true means
// the value changed, though the setup is not marked modified.
bool SDR_TX_SESSION::set_found_jtag_chain_name(const char* name)
{
    SDR_SESSION_DATA* data = data_of(this);
    return data != nullptr && assign_setting(data, data->m_jtag_hardware, name, false);
}

bool SDR_TX_SESSION::set_found_jtag_device_name(const char* name)
{
    SDR_SESSION_DATA* data = data_of(this);
    return data != nullptr && assign_setting(data, data->m_jtag_device, name, false);
}

const char* SDR_TX_SESSION::get_sif_file_name() const
{
    SDR_SESSION_DATA* data = data_of(this);
    return data ? text_or_null(data->m_sif_file) : nullptr;
}

bool SDR_TX_SESSION::set_sif_file_name(const char* name)
{
    SDR_SESSION_DATA* data = data_of(this);
    return data != nullptr && assign_setting(data, data->m_sif_file, name);
}

// A false result may come with an empty refusal: text is given only for a file that is not regular
// or too large. Names are not checked for duplicates, so the index alone identifies an entry.
bool SDR_TX_SESSION::embed_sif_file(const char* path, const char* name, std::string* refusal)
{
    if (refusal != nullptr)
        refusal->clear();
    SDR_SESSION_DATA* data = data_of(this);
    if (data == nullptr || path == nullptr || *path == '\0')
        return false;
    const QString file_name = QString::fromUtf8(path);
    QFile file(file_name);
    std::string reason;
    const PGMIO_REFUSAL refused = pgmio_open_programming_file(&file, &reason);
    if (refused == PGMIO_REFUSAL::NOT_REGULAR || refused == PGMIO_REFUSAL::TOO_LARGE) {
        if (refusal != nullptr)
            *refusal = reason;
        return false;
    }
    if (refused != PGMIO_REFUSAL::NONE)
        return false;
    // The file may grow after its size was read: one byte past the bound tells.
    const QByteArray bytes = file.read(PGMIO_MAX_FILE_BYTES + 1);
    // A failed read can leave short or empty data, which the size alone would not show; without
    // this check a cut file would be attached.
    if (file.error() != QFileDevice::NoError)
        return false;
    if (bytes.size() > PGMIO_MAX_FILE_BYTES) {
        if (refusal != nullptr)
            *refusal = "it is larger than " + std::to_string(PGMIO_MAX_FILE_BYTES / (1024 * 1024)) + " MB";
        return false;
    }
    EMBEDDED_SIF sif;
    // Without a given name the last part of the path serves: "out/top.sif" is stored as "top.sif".
    sif.name = name != nullptr && *name != '\0' ? std::string(name) : QFileInfo(file_name).fileName().toStdString();
    // The length is passed explicitly because the data is binary: a zero byte would otherwise end
    // the copy.
    sif.bytes.assign(bytes.constData(), std::size_t(bytes.size()));
    data->m_embedded_sifs.push_back(std::move(sif));
    data->set_sticky_modified();
    return true;
}

int SDR_TX_SESSION::get_embedded_sif_file_count() const
{
    SDR_SESSION_DATA* data = data_of(this);
    return data ? int(data->m_embedded_sifs.size()) : 0;
}

const char* SDR_TX_SESSION::get_embedded_sif_filename_at(int index) const
{
    const EMBEDDED_SIF* sif = entry(this, index, "get_embedded_sif_filename_at");
    return sif ? sif->name.c_str() : "";
}

bool SDR_TX_SESSION::rename_embedded_sif_filename_at(int index, const char* name)
{
    EMBEDDED_SIF* sif = entry(this, index, "rename_embedded_sif_filename_at");
    // An unchanged name also gives false, so false does not by itself mean failure.
    if (sif == nullptr || name == nullptr || *name == '\0' || sif->name == name)
        return false;
    sif->name = name;
    data_of(this)->set_sticky_modified();
    return true;
}

const char* SDR_TX_SESSION::get_embedded_sif_inst_id_crc_at(int index) const
{
    const EMBEDDED_SIF* sif = entry(this, index, "get_embedded_sif_inst_id_crc_at");
    return sif ? sif->id.c_str() : "";
}

bool SDR_TX_SESSION::set_embedded_sif_inst_id_crc_at(int index, const char* info)
{
    EMBEDDED_SIF* sif = entry(this, index, "set_embedded_sif_inst_id_crc_at");
    if (sif == nullptr)
        return false;
    // Here null and "" mean the same, unlike in the text settings: both clear the value.
    const std::string value = info != nullptr ? info : "";
    if (sif->id == value)
        return false;
    sif->id = value;
    data_of(this)->set_sticky_modified();
    return true;
}

bool SDR_TX_SESSION::remove_embedded_sif_at(int index)
{
    if (entry(this, index, "remove_embedded_sif_at") == nullptr)
        return false;
    SDR_SESSION_DATA* data = data_of(this);
    // Later entries move down by one: after removing 1 of 0, 1, 2, the old 2 is at 1. A loop that
    // removes several must go from the highest index down.
    data->m_embedded_sifs.erase(data->m_embedded_sifs.begin() + index);
    data->set_sticky_modified();
    return true;
}

bool SDR_TX_SESSION::extract_sif_file(int index, const char* path, std::string* reason)
{
    const EMBEDDED_SIF* sif = entry(this, index, "extract_sif_file");
    if (sif == nullptr || path == nullptr || *path == '\0') {
        if (reason != nullptr)
            *reason = sif == nullptr ? "no such attached file" : "no file name";
        return false;
    }
    QString why;
    // fromRawData does not copy, so the entry's bytes must stay in place until the write returns.
    const bool written = fio_safe_write_file(QString::fromUtf8(path),
                                             QByteArray::fromRawData(sif->bytes.data(), qsizetype(sif->bytes.size())),
                                             &why);
    // Set on failure only; after a success the caller's text is left as it was.
    if (!written && reason != nullptr)
        *reason = why.toStdString();
    return written;
}
