// Compiler keypoints of the loaded project: the manager of loaded keypoint databases, the
// reader of the keypoint files, and the writer that a compile (or a test) uses to make them
// from the design description.

#include "kpt_keypoints.h"

#include "design_state.h"
#include "fio_file.h"
#include "fio_safe_write.h"
#include "gen_util.h"
#include "hdb_design.h"
#include "host_test.h"
#include "msg_base.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <sstream>

namespace {

// The kinds are separate bits, so a filter can pick one or both: 0x300 passes machines and renames
// alike. A new kind needs a bit of its own for the mask test in the register iterator.
constexpr unsigned KIND_STATE_MACHINE = 0x200;
constexpr unsigned KIND_RENAME = 0x100;

struct KPT_PARSE_ERROR {
    int line;
    std::string reason;
};

// Never returns, so the code after a failed check in parse() may rely on the condition that was
// tested.
[[noreturn]] void fail(int line, const std::string& reason)
{
    throw KPT_PARSE_ERROR{line, reason};
}

// A '#' ends the line even in the middle of a word: "reg 1 a#b" gives the tokens reg, 1 and a.
// Without a '#', find() gives npos and the whole line is kept. A carriage return counts as white
// space, so files with CRLF line ends split the same way.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

// Shared by both size checks of load_keypoints_db, before and after the read, so that they report
// the same text.
std::string too_large_reason()
{
    return "it is larger than " + std::to_string(KPT_MAX_FILE_BYTES / (1024 * 1024)) + " MB";
}

// Shows the user an error, leaves the same reason in the trace, and returns null so that a caller
// can refuse and return in one statement.
KPT_KEYPOINTS_DB* refuse(const char* path, const std::string& reason)
{
    auto* msg = new MSG_E(nullptr);
    msg->fill_args("Cannot read keypoint file \"%1!s!\": %2!s!/EHOST_KPT_READ", path, reason);
    msg->show(0);
    delete msg;
    host_test::record_trace(std::string("kpt refused ") + path + ": " + reason);
    return nullptr;
}

// Accepts plain digits, no sign. The limit of six digits keeps std::stoi within int and bounds how
// far a single 'reg' line can grow the bit table, to 999999. "0" is converted but refused, because
// bits count from 1.
bool parse_bit(const std::string& text, int* bit)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *bit = std::stoi(text);
    return *bit >= 1;
}

}  // namespace

// ---- state tables, transformations, iteration ------------------------------------------------

std::string KPT_STATE_TABLE::get_state_name(int state) const
{
    // States are numbered from 1 in file order, so state 1 is element 0; a number out of range
    // gives an empty name.
    if (state < 1 || state > int(m_states.size()))
        return std::string();
    return m_states[std::size_t(state - 1)].name;
}

// State and bit both count from 1. After the row "state s 0 1", bit 2 of that state gives 1. A
// state or bit outside the table gives -1.
int KPT_STATE_TABLE::get_transformed_entry(int state, int bit) const
{
    if (state < 1 || state > int(m_states.size()))
        return -1;
    const std::vector<int>& entries = m_states[std::size_t(state - 1)].entries;
    if (bit < 1 || bit > int(entries.size()))
        return -1;
    return entries[std::size_t(bit - 1)];
}

// Finds bit N at index N - 1, which holds because parse() sorts the registers by bit when a
// machine ends. For a rename, bit 1 is the new name. The transformation keeps ownership of the
// keypoint.
KPT_REGISTER_KEYPOINT* KPT_REGISTER_TRANSFORMATION::get_transformed(int bit) const
{
    if (bit < 1 || bit > int(m_transformed.size()))
        return nullptr;
    return m_transformed[std::size_t(bit - 1)].get();
}

KPT_TRANSFORMATION_SET_REGISTER_ITERATOR::KPT_TRANSFORMATION_SET_REGISTER_ITERATOR(const KPT_TRANSFORMATION_SET* set,
                                                                                   unsigned filter)
    : m_set(set), m_filter(filter)
{
    // Moves to the first match at once, so item() can be read before next() is called.
    first();
}

void KPT_TRANSFORMATION_SET_REGISTER_ITERATOR::first()
{
    m_index = 0;
    skip();
}

bool KPT_TRANSFORMATION_SET_REGISTER_ITERATOR::done() const
{
    // The null test must come first: skip(), next() and item() ask done() before they touch m_set,
    // so a null set acts as an empty one.
    return m_set == nullptr || m_index >= m_set->m_transformations.size();
}

void KPT_TRANSFORMATION_SET_REGISTER_ITERATOR::next()
{
    // At the end the index stays where it is, and further calls change nothing.
    if (done())
        return;
    ++m_index;
    skip();
}

KPT_REGISTER_TRANSFORMATION* KPT_TRANSFORMATION_SET_REGISTER_ITERATOR::item() const
{
    return done() ? nullptr : m_set->m_transformations[m_index].get();
}

// Stops at the first transformation that shares a bit with the filter, starting with the current
// one, which is why next() steps forward before calling it. A filter of 0 matches nothing, so the
// iteration is done from the start.
void KPT_TRANSFORMATION_SET_REGISTER_ITERATOR::skip()
{
    while (!done() && (m_set->m_transformations[m_index]->get_kind() & m_filter) == 0)
        ++m_index;
}

// Applies the renames of the other database to the registers of the machines in this one, in
// place; the other database is only read. The name must be the empty string, and a null or wrong
// argument changes nothing and returns false. A rename that matches no register is passed over and
// does not affect the result.
bool KPT_KEYPOINTS_DB::compose_on_transformed(const KPT_KEYPOINTS_DB* other, const char* name)
{
    if (other == nullptr || name == nullptr || *name != '\0') {
        host_test::contract_warning("KPT_KEYPOINTS_DB::compose_on_transformed: needs a database and the name \"\"");
        return false;
    }
    for (const auto& rename : other->m_set.m_transformations) {
        // The empty test guards the front() call further down.
        if (rename->get_kind() != KIND_RENAME || rename->m_transformed.empty())
            continue;
        for (const auto& t : m_set.m_transformations) {
            if (t->get_kind() == KIND_RENAME)
                continue;
            for (const auto& keypoint : t->m_transformed) {
                // Renames apply in the order of the other database and compare with the current
                // name, so they chain: with a to b followed by b to c, a register a ends as c. In
                // the opposite order it ends as b.
                if (keypoint->get_name() == rename->m_original)
                    keypoint->set_name(rename->m_transformed.front()->get_name());
            }
        }
    }
    return true;
}

// ---- the manager -------------------------------------------------------------------------------

KPT_KEYPOINTS_MANAGER* KPT_KEYPOINTS_MANAGER::get_instance()
{
    // Made on first use and never deleted, so the loaded databases are not destroyed while the
    // program's static objects are torn down.
    static KPT_KEYPOINTS_MANAGER* s_manager = new KPT_KEYPOINTS_MANAGER;
    return s_manager;
}

// Reads one statement per line. A machine is 'fsm', then its 'reg' lines, then its 'state' lines,
// then 'end'; 'rename' stands between machines. The first error discards the whole database and
// returns null, with the line and reason in *error; success clears *error. The error pointer may
// be null.
std::unique_ptr<KPT_KEYPOINTS_DB> KPT_KEYPOINTS_MANAGER::parse(const std::string& text, std::string* error)
{
    auto db = std::make_unique<KPT_KEYPOINTS_DB>();
    try {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        // The machine being read, null between machines. The database owns it through a
        // unique_ptr, so this pointer stays good when the vector of transformations grows.
        KPT_REGISTER_TRANSFORMATION* open = nullptr;
        int open_line = 0;
        std::vector<KPT_REGISTER_KEYPOINT*> bits;  // of the open machine, by bit - 1
        std::vector<std::size_t> bit_owner;        // by bit - 1: its index in m_transformed
        for (; std::getline(in, line); ) {
            ++number;
            const std::vector<std::string> t = split(line);
            // Blank and comment lines are skipped after they were counted, so reported numbers
            // match the file.
            if (t.empty())
                continue;
            const std::string& keyword = t[0];
            if (keyword == "fsm") {
                if (open != nullptr)
                    fail(number, "'fsm' inside the machine of line " + std::to_string(open_line));
                if (t.size() != 2)
                    fail(number, "expected 'fsm NAME'");
                auto transformation = std::make_unique<KPT_REGISTER_TRANSFORMATION>();
                transformation->m_kind = KIND_STATE_MACHINE;
                transformation->m_state_table = std::make_unique<KPT_STATE_TABLE>();
                transformation->m_state_table->m_fsm_name = t[1];
                // Taken before the unique_ptr is moved into the set; the move changes the owner,
                // not the address.
                open = transformation.get();
                open_line = number;
                // Without this the bits of the previous machine would count as given for this one.
                bits.clear();
                bit_owner.clear();
                db->m_set.m_transformations.push_back(std::move(transformation));
            } else if (keyword == "reg") {
                int bit = 0;
                if (open == nullptr)
                    fail(number, "'reg' outside a machine");
                if (t.size() != 3 || !parse_bit(t[1], &bit))
                    fail(number, "expected 'reg BIT NAME' with a bit from 1");
                // Each state row was checked against the number of bits known at that point, so
                // the registers are fixed once the first state is stored.
                if (!open->m_state_table->m_states.empty())
                    fail(number, "'reg' after the states");
                // Bits may come in any order. A first line "reg 3 x" makes three slots and leaves
                // 1 and 2 null; a filled slot reveals a duplicate, and a null one left at 'state'
                // or 'end' reveals a gap.
                if (bit > int(bits.size()))
                    bits.resize(std::size_t(bit), nullptr);
                if (bits[std::size_t(bit - 1)] != nullptr)
                    fail(number, "bit " + t[1] + " given twice");
                open->m_transformed.push_back(std::make_unique<KPT_REGISTER_KEYPOINT>(t[2]));
                bits[std::size_t(bit - 1)] = open->m_transformed.back().get();
                // The 0 put in for a bit not yet given is only a filler: 'end' refuses a machine
                // with gaps before bit_owner is read.
                bit_owner.resize(bits.size(), 0);
                bit_owner[std::size_t(bit - 1)] = open->m_transformed.size() - 1;
            } else if (keyword == "state") {
                if (open == nullptr)
                    fail(number, "'state' outside a machine");
                if (bits.empty() || std::find(bits.begin(), bits.end(), nullptr) != bits.end())
                    fail(number, "the register bits are not 1 .. " + std::to_string(bits.size()));
                // The two extra tokens are the keyword and the state name, so a machine of 3 bits
                // needs 5 tokens.
                if (t.size() != bits.size() + 2)
                    fail(number, "expected 'state NAME' and " + std::to_string(bits.size()) + " entries");
                KPT_STATE_TABLE::STATE state;
                state.name = t[1];
                // Token 2 belongs to bit 1, token 3 to bit 2 and so on. A token other than 0 or 1
                // is not an error but is stored as an open entry.
                for (std::size_t i = 2; i < t.size(); ++i)
                    state.entries.push_back(t[i] == "0" ? 0 : t[i] == "1" ? 1 : KPT_STATE_TABLE::ENTRY_OPEN);
                open->m_state_table->m_states.push_back(std::move(state));
            } else if (keyword == "end") {
                if (open == nullptr || t.size() != 1)
                    fail(number, "'end' outside a machine");
                // Checked here too because a machine without states never reached the check under
                // 'state'.
                if (bits.empty() || std::find(bits.begin(), bits.end(), nullptr) != bits.end())
                    fail(number, "the register bits are not 1 .. " + std::to_string(bits.size()));
                // Bits in number order, whatever order the file gave them in.
                std::vector<std::unique_ptr<KPT_REGISTER_KEYPOINT>> ordered;
                ordered.reserve(bits.size());
                // With "reg 2 a" before "reg 1 b", bit_owner is {1, 0} and the result is b, a.
                // Each bit has its own index, so no keypoint is moved twice.
                for (std::size_t owner : bit_owner)
                    ordered.push_back(std::move(open->m_transformed[owner]));
                open->m_transformed = std::move(ordered);
                open = nullptr;
            } else if (keyword == "rename") {
                if (open != nullptr)
                    fail(number, "'rename' inside a machine");
                if (t.size() != 3)
                    fail(number, "expected 'rename OLD NEW'");
                auto transformation = std::make_unique<KPT_REGISTER_TRANSFORMATION>();
                transformation->m_kind = KIND_RENAME;
                transformation->m_original = t[1];
                transformation->m_transformed.push_back(std::make_unique<KPT_REGISTER_KEYPOINT>(t[2]));
                db->m_set.m_transformations.push_back(std::move(transformation));
            } else {
                fail(number, "unknown statement '" + keyword + "'");
            }
        }
        // Names the line of the 'fsm' rather than the last line of the file, to point at the
        // machine left open.
        if (open != nullptr)
            fail(open_line, "machine without 'end'");
    } catch (const KPT_PARSE_ERROR& e) {
        if (error != nullptr)
            *error = "line " + std::to_string(e.line) + ": " + e.reason;
        return nullptr;
    }
    if (error != nullptr)
        error->clear();
    return db;
}

// The manager owns the result, and the pointer holds until that database is destroyed or the
// manager is cleared. A non-empty name can be loaded once at a time; the empty name can be loaded
// repeatedly, each time as a further database. Null means failure: a missing file is silent, a
// refused one shows a message.
KPT_KEYPOINTS_DB* KPT_KEYPOINTS_MANAGER::load_keypoints_db(const char* path, const char* name)
{
    if (path == nullptr || name == nullptr) {
        host_test::contract_warning("KPT_KEYPOINTS_MANAGER::load_keypoints_db: null argument");
        return nullptr;
    }
    // Storing under a name in use would destroy the database that earlier callers still point to.
    if (*name != '\0' && m_named.count(name) != 0) {
        host_test::contract_warning(std::string("KPT_KEYPOINTS_MANAGER::load_keypoints_db: ") + name
                                    + " is loaded already");
        return nullptr;
    }
    QFile file;
    std::string error;
    // Only a regular file is read: a FIFO could block for ever, a device never end.
    switch (fio_open_regular_file(QString::fromLocal8Bit(path), &file, KPT_MAX_FILE_BYTES, &error)) {
    case FIO_READ_REFUSAL::NONE:
        break;
    case FIO_READ_REFUSAL::MISSING:
        // A project that was never compiled has no keypoint files: nothing to say then.
        return nullptr;
    case FIO_READ_REFUSAL::DIRECTORY:
        return refuse(path, "it is a directory");
    case FIO_READ_REFUSAL::NOT_REGULAR:
        return refuse(path, "it is not a regular file");
    case FIO_READ_REFUSAL::TOO_LARGE:
        return refuse(path, too_large_reason());
    case FIO_READ_REFUSAL::UNREADABLE:
        return refuse(path, "the file cannot be read: " + error);
    }
    // The file may grow after the size was read: read one byte past the limit to tell.
    const QByteArray bytes = file.read(KPT_MAX_FILE_BYTES + 1);
    // A file of exactly the limit passes; the extra byte shows that it is longer.
    if (bytes.size() > KPT_MAX_FILE_BYTES)
        return refuse(path, too_large_reason());
    std::string reason;
    std::unique_ptr<KPT_KEYPOINTS_DB> db = parse(bytes.toStdString(), &reason);
    // A syntax error goes to the trace alone, without the message that refuse() shows.
    if (!db) {
        host_test::record_trace(std::string("kpt unreadable ") + path + ": " + reason);
        return nullptr;
    }
    db->m_name = name;
    // Taken before ownership moves into one of the containers below.
    KPT_KEYPOINTS_DB* loaded = db.get();
    if (*name == '\0')
        m_unnamed.push_back(std::move(db));
    else
        m_named[name] = std::move(db);
    host_test::record_trace(std::string("kpt load ") + name);
    return loaded;
}

// Ends the life of a named database, and pointers to it with it. Databases loaded under the empty
// name are kept apart in m_unnamed, so "" finds nothing here and returns false.
bool KPT_KEYPOINTS_MANAGER::destroy_keypoints_db(const char* name)
{
    if (name == nullptr)
        return false;
    auto it = m_named.find(name);
    if (it == m_named.end())
        return false;
    m_named.erase(it);
    host_test::record_trace(std::string("kpt destroy ") + name);
    return true;
}

// Reaches into the manager's containers for kpt_loaded() and kpt_unload_all() below.
struct KPT_MANAGER_ACCESS {
    static std::vector<std::string> loaded()
    {
        std::vector<std::string> names;
        KPT_KEYPOINTS_MANAGER* m = KPT_KEYPOINTS_MANAGER::get_instance();
        for (const auto& kv : m->m_named)
            names.push_back(kv.first);
        // Each unnamed database appears as an empty string, so the length of the list is the
        // number of databases loaded.
        for (std::size_t i = 0; i < m->m_unnamed.size(); ++i)
            names.emplace_back();
        return names;
    }
    static void clear()
    {
        KPT_KEYPOINTS_MANAGER* m = KPT_KEYPOINTS_MANAGER::get_instance();
        m->m_named.clear();
        m->m_unnamed.clear();
    }
};

// ---- writing the files of a compile ----------------------------------------------------------

namespace host_design {

namespace {

// Turns a design path into the form used in the keypoint files: "top|u1|q" becomes "top/u1/q". It
// works on its own copy of the path.
std::string slashed(std::string path)
{
    for (char& c : path) {
        if (c == '|')
            c = '/';
    }
    return path;
}

}  // namespace

// Writes the format that parse() reads: the map text gets one block per state machine, the cmp
// text one 'rename' line per rename edit. A design without either gives empty text, which parses
// to an empty database. Both output pointers must be non-null.
void keypoint_texts(const DESIGN_MODEL& model, std::string* map_text, std::string* cmp_text)
{
    std::ostringstream map;
    for (const FSM& f : model.fsms) {
        const std::vector<std::string> bits = fsm_register_bits(f);
        map << "fsm " << slashed(f.path) << "\n";
        // The place in bits sets both the register number, k + 1, and the column in each state
        // row, so the two loops must use the same order.
        for (std::size_t k = 0; k < bits.size(); ++k)
            map << "  reg " << k + 1 << ' ' << slashed(bits[k]) << "\n";
        for (std::size_t s = 0; s < f.states.size(); ++s) {
            // The prefix is part of the stored name: a state idle of two bits gives a row such as
            // "state state.idle 0 1".
            map << "  state state." << f.states[s];
            for (std::size_t k = 0; k < bits.size(); ++k)
                map << ' ' << fsm_register_bit(f, int(s), int(k));
            map << "\n";
        }
        map << "end\n";
    }
    std::ostringstream cmp;
    for (const POSTFIT_EDIT& e : model.postfit) {
        if (e.op != POSTFIT_EDIT::RENAME)
            continue;
        // The new name replaces the last part of the path alone. For "top|u1|q" and the new name r
        // the last bar is at 6, the parent is "top|u1|", and the line reads "rename top/u1/q
        // top/u1/r". Without a bar the new name stands by itself.
        const std::size_t bar = e.name.rfind('|');
        const std::string parent = bar == std::string::npos ? "" : e.name.substr(0, bar + 1);
        cmp << "rename " << slashed(e.name) << ' ' << slashed(parent + e.new_name) << "\n";
    }
    *map_text = map.str();
    *cmp_text = cmp.str();
}

// Returns false with file and reason untouched when there is no design or no database folder; on a
// failed write it fills in whichever of the two is not null.
bool write_keypoints(QString* file, QString* reason)
{
    const DESIGN_MODEL* m = model();
    const std::string dir = db_dir();
    if (m == nullptr || dir.empty())
        return false;
    std::string map_text;
    std::string cmp_text;
    keypoint_texts(*m, &map_text, &cmp_text);
    const QString base = QString::fromStdString(dir + m->revision);
    QString failed;
    QString why;
    // mkpath also succeeds when the folder exists already, so a repeated compile passes.
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        failed = QString::fromStdString(dir);
        why = QStringLiteral("the folder cannot be made");
    } else {
        const std::pair<QString, const std::string*> files[] = {{base + QStringLiteral(".map.kpt"), &map_text},
                                                                 {base + QStringLiteral(".cmp.kpt"), &cmp_text}};
        // The map file goes first, and the first failure ends the loop. If the cmp file fails, the
        // new map file is on disk already.
        for (const auto& [name, text] : files) {
            if (!fio_safe_write_file(name, QByteArray::fromStdString(*text), &why)) {
                failed = name;
                break;
            }
        }
    }
    // An empty name is the sign of success, so each failing branch has to set it.
    if (failed.isEmpty())
        return true;
    if (file != nullptr)
        *file = failed;
    if (reason != nullptr)
        *reason = why;
    return false;
}

}  // namespace host_design

namespace host_test {

bool write_keypoints()
{
    return host_design::write_keypoints();
}

std::vector<std::string> kpt_loaded()
{
    return KPT_MANAGER_ACCESS::loaded();
}

void kpt_unload_all()
{
    KPT_MANAGER_ACCESS::clear();
}

}  // namespace host_test
