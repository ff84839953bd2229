#pragma once
// Host drag data of design nodes, and the node finder that produces it.

#include <QList>
#include <QString>

class QMimeData;
class QWidget;

// One node-finder result. Kind 0 a single node, 1 a bus, 2 a two-dimensional bus. The flag
// word is the design database's (0x2000 post-fitting, 0x8 usable as trigger out). A bus
// count[7:0] has the first dimension 7..0; the second dimension is 0..0 when there is none.
class AFCQ_INSTANCE_NAME {
public:
    AFCQ_INSTANCE_NAME() = default;
    AFCQ_INSTANCE_NAME(const QString& full_name, int kind, unsigned flags, int first_from = 0,
                       int first_to = 0, int second_from = 0, int second_to = 0)
        : m_full_name(full_name), m_kind(kind), m_flags(flags), m_first_from(first_from),
          m_first_to(first_to), m_second_from(second_from), m_second_to(second_to)
    {
    }

    // The hierarchy path with the top name in front ("top|ctrl|count").
    const QString& get_full_name() const { return m_full_name; }
    int get_kind() const { return m_kind; }
    unsigned get_flags() const { return m_flags; }
    void get_first_dimension(int* from, int* to) const
    {
        *from = m_first_from;
        *to = m_first_to;
    }
    void get_second_dimension(int* from, int* to) const
    {
        *from = m_second_from;
        *to = m_second_to;
    }
    bool operator==(const AFCQ_INSTANCE_NAME& o) const
    {
        return m_full_name == o.m_full_name && m_kind == o.m_kind && m_flags == o.m_flags
               && m_first_from == o.m_first_from && m_first_to == o.m_first_to
               && m_second_from == o.m_second_from && m_second_to == o.m_second_to;
    }
    bool operator!=(const AFCQ_INSTANCE_NAME& o) const { return !(*this == o); }

private:
    QString m_full_name;
    int m_kind = 0;
    unsigned m_flags = 0;
    int m_first_from = 0;
    int m_first_to = 0;
    int m_second_from = 0;
    int m_second_to = 0;
};

typedef QList<AFCQ_INSTANCE_NAME> AFCQ_INSTANCE_NAME_LIST;

// Encodes and decodes node lists as drag data: a QDataStream, format version 1, under
// AFCQ_INSTANCE_NAME_LIST_MIME_TYPE.
class AFCQ_DATA_TRANSFER_MANAGER {
public:
    static AFCQ_DATA_TRANSFER_MANAGER* get_instance();

    QByteArray encode_instance_name_list(const AFCQ_INSTANCE_NAME_LIST& list) const;
    // An empty list for data of another version or a damaged stream.
    AFCQ_INSTANCE_NAME_LIST decode_instance_name_list(const QByteArray& bytes) const;

    // Puts the list into the mime data under the node-list type.
    void set_instance_name_list_transfer_data(QMimeData* data, const AFCQ_INSTANCE_NAME_LIST& list) const;
    bool has_instance_name_list_transfer_data(const QMimeData* data) const;
    // The list the mime data carries; empty when it holds another type (or nothing).
    AFCQ_INSTANCE_NAME_LIST get_instance_name_list_transfer_data(const QMimeData* data) const;

private:
    AFCQ_DATA_TRANSFER_MANAGER() = default;
};

#define AFCQ_INSTANCE_NAME_LIST_MIME_TYPE "application/x-brimlow_instance_name_list_data"

// The node finder: entry point AFCQ_NODE_FINDER_ENTRY of the host library
// AFCQ_NODE_FINDER_LIBRARY (loaded with thr_drl_load). It fills the list with the user's
// choice (an empty list is Cancel) and returns the number of nodes chosen.
#define AFCQ_NODE_FINDER_LIBRARY "afcq_node_finder"
#define AFCQ_NODE_FINDER_ENTRY "afcq_node_finder_exec"
typedef int (*AFCQ_NODE_FINDER_EXEC_FN)(QWidget* parent, QList<AFCQ_INSTANCE_NAME>* nodes,
                                        const QString& title);
