/*
 * Packs a list of instance names into a versioned byte stream and moves it into or out of a
 * QMimeData object. The writer and the reader each spell out the field order by hand, so a change
 * to one needs the same change in the other. Reading is all or nothing: a stream that fails a
 * check yields an empty list, which a caller cannot tell from a list that was sent empty.
 */
#include "afcq_data_transfer.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

constexpr quint32 FORMAT_VERSION = 1;
// Guards against a damaged count asking for a huge list.
constexpr quint32 MAX_RECORDS = 1u << 20;

}  // namespace

AFCQ_DATA_TRANSFER_MANAGER* AFCQ_DATA_TRANSFER_MANAGER::get_instance()
{
    static AFCQ_DATA_TRANSFER_MANAGER s_manager;
    return &s_manager;
}

QByteArray AFCQ_DATA_TRANSFER_MANAGER::encode_instance_name_list(const AFCQ_INSTANCE_NAME_LIST& list) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins how Qt lays out values such as QString; the reader sets the same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << FORMAT_VERSION << quint32(list.size());
    for (const AFCQ_INSTANCE_NAME& n : list) {
        int f1 = 0, f2 = 0, s1 = 0, s2 = 0;
        n.get_first_dimension(&f1, &f2);
        n.get_second_dimension(&s1, &s2);
        out << n.get_full_name() << qint32(n.get_kind()) << quint32(n.get_flags()) << qint32(f1) << qint32(f2)
            << qint32(s1) << qint32(s2);
    }
    return bytes;
}

AFCQ_INSTANCE_NAME_LIST AFCQ_DATA_TRANSFER_MANAGER::decode_instance_name_list(const QByteArray& bytes) const
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    quint32 count = 0;
    in >> version >> count;
    // The count is checked before the loop starts; exactly 1048576 records still pass.
    if (in.status() != QDataStream::Ok || version != FORMAT_VERSION || count > MAX_RECORDS)
        return {};
    AFCQ_INSTANCE_NAME_LIST list;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        qint32 kind = 0, f1 = 0, f2 = 0, s1 = 0, s2 = 0;
        quint32 flags = 0;
        in >> name >> kind >> flags >> f1 >> f2 >> s1 >> s2;
        if (in.status() != QDataStream::Ok)
            return {};
        list.append(AFCQ_INSTANCE_NAME(name, kind, flags, f1, f2, s1, s2));
    }
    // Leftover bytes mean that count and data disagree, so the records already read are dropped.
    if (!in.atEnd())
        return {};
    return list;
}

void AFCQ_DATA_TRANSFER_MANAGER::set_instance_name_list_transfer_data(QMimeData* data,
                                                                      const AFCQ_INSTANCE_NAME_LIST& list) const
{
    if (data != nullptr)
        data->setData(QStringLiteral(AFCQ_INSTANCE_NAME_LIST_MIME_TYPE), encode_instance_name_list(list));
}

bool AFCQ_DATA_TRANSFER_MANAGER::has_instance_name_list_transfer_data(const QMimeData* data) const
{
    return data != nullptr && data->hasFormat(QStringLiteral(AFCQ_INSTANCE_NAME_LIST_MIME_TYPE));
}

AFCQ_INSTANCE_NAME_LIST AFCQ_DATA_TRANSFER_MANAGER::get_instance_name_list_transfer_data(const QMimeData* data) const
{
    // Also covers a null pointer, which the last line would dereference.
    if (!has_instance_name_list_transfer_data(data))
        return {};
    return decode_instance_name_list(data->data(QStringLiteral(AFCQ_INSTANCE_NAME_LIST_MIME_TYPE)));
}
