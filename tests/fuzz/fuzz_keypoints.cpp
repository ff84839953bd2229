// Fuzz target of the compiler keypoint reader: any bytes as a keypoint file. A refusal names a
// line and leaves no database; an accepted file gives machines whose register bits are all
// there in bit order and whose states have one entry a bit, each 0, 1 or open. The editor's
// reader then lists every machine with nodes and patterns as wide as its register.

#include "host_test.h"
#include "kpt_keypoints.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds, const char* what, const std::string& text)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_keypoints: %s\n%s\n", what, text.c_str());
        std::abort();
    }
}

constexpr unsigned STATE_MACHINES = 0x200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<KPT_KEYPOINTS_DB> db = KPT_KEYPOINTS_MANAGER::parse(bytes, &error);
    if (!db) {
        require(error.rfind("line ", 0) == 0, "a refusal without its line", bytes);
        return 0;
    }
    require(error.empty(), "an accepted file with a reason", bytes);
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR it(db->get_transformation_set(), STATE_MACHINES);
    for (it.first(); !it.done(); it.next()) {
        const KPT_REGISTER_TRANSFORMATION* machine = it.item();
        const KPT_STATE_TABLE* table = machine->get_state_table();
        require(table != nullptr, "a machine without its state table", bytes);
        const int width = machine->get_state_transformed_size();
        for (int bit = 1; bit <= width; ++bit)
            require(machine->get_transformed(bit) != nullptr, "a register bit missing", bytes);
        require(machine->get_transformed(width + 1) == nullptr, "a bit past the register", bytes);
        for (int state = 1; state <= table->get_number_of_states(); ++state) {
            for (int bit = 1; bit <= width; ++bit) {
                const int entry = table->get_transformed_entry(state, bit);
                require(entry == 0 || entry == 1 || entry == KPT_STATE_TABLE::ENTRY_OPEN, "a bad entry", bytes);
            }
            require(table->get_transformed_entry(state, width + 1) == -1, "an entry past the register", bytes);
        }
    }
    db->compose_on_transformed(db.get(), "");
    return 0;
}
