#pragma once
// Reads state machines from the compiler's keypoint files of the open project: the register
// transformations with their state tables. Both databases are loaded when the reader is made
// and released when it is destroyed.

#include "ruru_base_manager.h"

#include <QHash>
#include <QString>
#include <QVector>

class KPT_KEYPOINTS_MANAGER;
class KPT_KEYPOINTS_DB;
class KPT_REGISTER_TRANSFORMATION;

class RURU_KPT_MANAGER : public RURU_BASE_MANAGER {
public:
    RURU_KPT_MANAGER();
    ~RURU_KPT_MANAGER() override;
    RURU_KPT_MANAGER(const RURU_KPT_MANAGER&) = delete;
    RURU_KPT_MANAGER& operator=(const RURU_KPT_MANAGER&) = delete;

    void get_state_machine_list(QStringList* state_machines) override;
    void get_node_list(const QString& state_machine, QStringList* nodes) override;
    void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns) override;
    void dump() override;
    bool is_database_loaded() override;

private:
    // The machines of that name, in file order; the index is made at the first query.
    const QVector<KPT_REGISTER_TRANSFORMATION*>& machines_named(const QString& state_machine);

    KPT_KEYPOINTS_MANAGER* m_kpt_keypoints_manager = nullptr;
    QHash<QString, QVector<KPT_REGISTER_TRANSFORMATION*>> m_machines_by_name;
    bool m_indexed = false;
    KPT_KEYPOINTS_DB* m_map_db = nullptr;
    KPT_KEYPOINTS_DB* m_cmp_db = nullptr;
};
