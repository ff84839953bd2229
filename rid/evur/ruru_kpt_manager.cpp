/*
 * Loads two keypoint databases for the project's current revision, composes the second onto the
 * first, and answers queries about state machines from the result. The constructor does the
 * loading, and if it stops early the map database stays null, which the queries take as nothing to
 * report. Lookups by name go through an index built once from the composed map, while the full
 * list and the dump walk the transformations directly. The index holds plain pointers into the map
 * database, so they are good only until the destructor releases it.
 */
#include "ruru_kpt_manager.h"

#include "afcq_dialog.h"
#include "gen_util.h"
#include "hdb_design.h"
#include "kpt_keypoints.h"
#include "ruru_assert.h"

#include <string>

namespace {

const char* const SOURCE = "rid/evur/ruru_kpt_manager";
const char* const MAP_DB_NAME = "my_lumiscope_db";
// The compile database needs a name of its own: one loaded under "" cannot be released.
const char* const CMP_DB_NAME = "my_lumiscope_cmp_db";
// The register transformations that carry a state machine's state table.
const unsigned STATE_MACHINE_FILTER = 0x200;

QString to_qstring(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// Keypoint names separate hierarchy levels with '/', the node list with '|'.
QString hierarchy_name(const std::string& text)
{
    // For example, "top/ctrl/state" becomes "top|ctrl|state", so names can be matched against the
    // node list.
    return to_qstring(text).replace(QLatin1Char('/'), QLatin1Char('|'));
}

// A transformation without a state table yields an empty name instead of being skipped, so callers
// that list or index by name still count it.
QString fsm_name_of(const KPT_REGISTER_TRANSFORMATION* transformation)
{
    const KPT_STATE_TABLE* table = transformation->get_state_table();
    return table != nullptr ? hierarchy_name(table->get_fsm_name()) : QString();
}

// The text after the first '.', or the whole text when it has none.
QString state_name_of(const std::string& text)
{
    // "fsm.idle" has its dot at 3 and gives "idle"; "a.b.c" gives "b.c", because only the first
    // dot splits.
    const QString name = to_qstring(text);
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

QString keypoint_name(const KPT_REGISTER_TRANSFORMATION* transformation, int bit)
{
    const KPT_REGISTER_KEYPOINT* keypoint = transformation->get_transformed(bit);
    return keypoint != nullptr ? hierarchy_name(keypoint->get_name()) : QString();
}

// Accepts a null database, since either load may have failed or never been reached. The name is
// copied before the destroy call, so the argument does not depend on the object being destroyed.
void release(KPT_KEYPOINTS_MANAGER* manager, KPT_KEYPOINTS_DB* db)
{
    if (db == nullptr || manager == nullptr)
        return;
    const std::string name = db->get_name();
    if (!RURU_CHECK(!name.empty(), SOURCE))
        return;
    if (!manager->destroy_keypoints_db(name.c_str()))
        RURU_REPORT("this->m_kpt_keypoints_manager->destroy_keypoints_db(name)", SOURCE);
}

}  // namespace

RURU_KPT_MANAGER::RURU_KPT_MANAGER()
{
    // Each failed check below returns with both database pointers still null, so the object
    // remains usable: is_database_loaded() gives false and the lists come back empty.
    m_kpt_keypoints_manager = KPT_KEYPOINTS_MANAGER::get_instance();
    if (!RURU_CHECK(this->m_kpt_keypoints_manager != NULL, SOURCE))
        return;
    DBMUI_MANAGER* dbmui_manager = DBMUI_MANAGER::get_dbmui_manager(0);
    if (!RURU_CHECK(dbmui_manager != NULL, SOURCE))
        return;
    const char* project_revision_name = dbmui_manager->get_project_revision_name();
    if (!RURU_CHECK(project_revision_name != NULL, SOURCE))
        return;
    // The two strings are joined without a separator, so the directory path has to end with one
    // already.
    const std::string base = gen_get_db_dir_path_string() + project_revision_name;
    m_map_db = m_kpt_keypoints_manager->load_keypoints_db((base + ".map.kpt").c_str(), MAP_DB_NAME);
    m_cmp_db = m_kpt_keypoints_manager->load_keypoints_db((base + ".cmp.kpt").c_str(), CMP_DB_NAME);
    // Later compiler stages renamed some registers; every query reads the composed map.
    if (m_map_db != nullptr && m_cmp_db != nullptr)
        m_map_db->compose_on_transformed(m_cmp_db, "");
}

RURU_KPT_MANAGER::~RURU_KPT_MANAGER()
{
    if (!RURU_CHECK(this->m_kpt_keypoints_manager != NULL, SOURCE))
        return;
    release(m_kpt_keypoints_manager, m_map_db);
    release(m_kpt_keypoints_manager, m_cmp_db);
    m_map_db = nullptr;
    m_cmp_db = nullptr;
}

bool RURU_KPT_MANAGER::is_database_loaded()
{
    // Only the map database counts; without the compile database the queries still work, on the
    // map as loaded.
    return m_map_db != nullptr;
}

void RURU_KPT_MANAGER::get_state_machine_list(QStringList* state_machines)
{
    if (state_machines == nullptr)
        return;
    // Cleared before the database check, so a caller never keeps names from an earlier query.
    // Machines that share a name are each listed.
    state_machines->clear();
    if (m_map_db == nullptr)
        return;
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR it(m_map_db->get_transformation_set(), STATE_MACHINE_FILTER);
    for (it.first(); !it.done(); it.next())
        state_machines->append(fsm_name_of(it.item()));
}

// Returns a reference, hence the static empty vector for a missing database or an unknown name.
// The index is never rebuilt, which holds because the databases are loaded and composed only in
// the constructor.
const QVector<KPT_REGISTER_TRANSFORMATION*>& RURU_KPT_MANAGER::machines_named(const QString& state_machine)
{
    static const QVector<KPT_REGISTER_TRANSFORMATION*> s_none;
    if (m_map_db == nullptr)
        return s_none;
    if (!m_indexed) {
        KPT_TRANSFORMATION_SET_REGISTER_ITERATOR it(m_map_db->get_transformation_set(), STATE_MACHINE_FILTER);
        for (it.first(); !it.done(); it.next())
            m_machines_by_name[fsm_name_of(it.item())].append(it.item());
        m_indexed = true;
    }
    // constFind() leaves the hash unchanged for an unknown name, where operator[] would insert an
    // empty entry.
    const auto found = m_machines_by_name.constFind(state_machine);
    return found != m_machines_by_name.constEnd() ? *found : s_none;
}

void RURU_KPT_MANAGER::get_node_list(const QString& state_machine, QStringList* nodes)
{
    if (nodes == nullptr)
        return;
    nodes->clear();
    const QVector<KPT_REGISTER_TRANSFORMATION*>& machines = machines_named(state_machine);
    if (machines.isEmpty())
        return;
    // Where several machines share the name, the nodes come from the first one only, while
    // get_mnemonic_list() goes through them all.
    const KPT_REGISTER_TRANSFORMATION* transformation = machines.front();
    // Bits count from 1 up to and including the size. The first node is therefore bit 1, which is
    // the rightmost character of the patterns from get_mnemonic_list().
    for (int bit = 1; bit <= transformation->get_state_transformed_size(); ++bit)
        nodes->append(keypoint_name(transformation, bit));
}

void RURU_KPT_MANAGER::get_mnemonic_list(const QString& state_machine, QStringList* state_names,
                                         QStringList* patterns)
{
    if (state_names == nullptr || patterns == nullptr)
        return;
    state_names->clear();
    patterns->clear();
    for (const KPT_REGISTER_TRANSFORMATION* transformation : machines_named(state_machine)) {
        const KPT_STATE_TABLE* table = transformation->get_state_table();
        if (table == nullptr)
            continue;
        const int size = transformation->get_state_transformed_size();
        for (int state = 1; state <= table->get_number_of_states(); ++state) {
            // The leftmost character is the last bit. A bit the compiler left open is 'X', so
            // every pattern stays as wide as the register.
            QString pattern;
            // With size 3 and entries 1 for bit 1, 0 for bit 2 and neither value for bit 3, the
            // loop starts at bit 3 and builds "X01".
            for (int bit = size; bit >= 1; --bit) {
                const int entry = table->get_transformed_entry(state, bit);
                pattern += entry == 0 ? QLatin1Char('0') : entry == 1 ? QLatin1Char('1') : QLatin1Char('X');
            }
            // Both lists grow together, so a state's name and its pattern share the same index.
            state_names->append(state_name_of(table->get_state_name(state)));
            patterns->append(pattern);
        }
    }
}

void RURU_KPT_MANAGER::dump()
{
    if (m_map_db == nullptr)
        return;
    QString text;
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR it(m_map_db->get_transformation_set(), STATE_MACHINE_FILTER);
    for (it.first(); !it.done(); it.next()) {
        const KPT_REGISTER_TRANSFORMATION* transformation = it.item();
        const KPT_STATE_TABLE* table = transformation->get_state_table();
        if (table == nullptr)
            continue;
        const int size = transformation->get_state_transformed_size();
        text += QStringLiteral("fsm name: %1\n").arg(fsm_name_of(transformation));
        text += QStringLiteral("state transformed size: %1\n").arg(size);
        text += QStringLiteral("number of states: %1\n").arg(table->get_number_of_states());
        for (int bit = 1; bit <= size; ++bit)
            text += QStringLiteral("register: %1\n").arg(keypoint_name(transformation, bit));
        for (int state = 1; state <= table->get_number_of_states(); ++state) {
            text += QStringLiteral("state_name: %1").arg(state_name_of(table->get_state_name(state)));
            // Bits run upwards here, so bit 1 is printed first, the reverse of the order in
            // get_mnemonic_list().
            for (int bit = 1; bit <= size; ++bit) {
                const int entry = table->get_transformed_entry(state, bit);
                text += entry == 0 ? QLatin1Char('0') : entry == 1 ? QLatin1Char('1') : QLatin1Char('X');
            }
            text += QLatin1Char('\n');
        }
    }
    // Trimming drops the line break after the last state. The box appears even when no machine had
    // a state table, with empty text.
    afcq_message_box(1, text.trimmed());
}
