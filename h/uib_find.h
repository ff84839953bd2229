#pragma once
// The host's text find engine and its targets. A tool hands the engine a list of targets (one
// per searchable text), and the engine searches their texts and calls the found target's
// find_action. The engine never wraps around: at the end (or start) of the list it reports no
// hit, and the tool decides whether to go on from the other end.

#include "gen_util.h"
#include "mem_alloc_sys.h"

#include <string>
#include <vector>

// One searchable text. Its category (a bit of the tool's choosing) is set once with set_type;
// the engine searches a target only when the category is among those asked for.
class UIB_FIND_TARGET {
public:
    UIB_FIND_TARGET();
    virtual ~UIB_FIND_TARGET();

    // The text in the local 8-bit encoding (UTF-8); valid until the next call on the target.
    virtual const char* get_text() = 0;
    // get_text() as a string.
    virtual std::string get_string();
    // Called by the engine on a hit; start and end are the hit's byte positions in the text
    // (end one past its last byte).
    virtual void find_action(unsigned long start, unsigned long end) = 0;
    // The text a replacement would write at the position; the host's own answer is the text.
    virtual std::string get_replacement_string(unsigned long position);
    virtual void replace_action(unsigned long start, unsigned long end, const char* text) = 0;

    void set_type(const GEN_BITSET<unsigned int>& type) { m_type = type; }
    const GEN_BITSET<unsigned int>& get_type() const { return m_type; }

private:
    GEN_BITSET<unsigned int> m_type;
};

using UIB_FIND_TARGET_LIST = std::vector<UIB_FIND_TARGET*, MEM_STL_ALLOCATOR<UIB_FIND_TARGET*>>;

class UIB_FIND_ENGINE {
public:
    enum DIRECTION {
        DIRECTION_DOWN = 1,
        DIRECTION_UP = 2,
        DIRECTION_ALL = 3,
    };
    enum OPTIONS {
        OPTION_MATCH_CASE = 1,
        OPTION_WHOLE_WORD = 2,
        OPTION_REGULAR_EXPRESSION = 4,
    };

    // The engine reads the list at each find: the owner may rebuild it between searches.
    explicit UIB_FIND_ENGINE(UIB_FIND_TARGET_LIST* targets);
    ~UIB_FIND_ENGINE();

    // Searches the targets whose category is in the set for the text, with the options:
    // case-insensitive unless match case; whole words only (bounded by anything but a letter,
    // digit or underscore); the text as a regular expression (an invalid one finds nothing).
    // Empty matches do not count.
    //
    // Down and All go forwards: in target *target_index from byte max(*start, *end), then
    // from the beginning of each later target. Up goes backwards: the last match in target
    // *target_index beginning at or before byte *start (any start past the text is its end),
    // then the last match of each earlier target.
    //
    // A hit sets the three words to the hit's target, start and end, calls the target's
    // find_action(start, end) and returns non-zero. No hit (also with no targets, an empty
    // text or a target index past the list) leaves the words and returns 0.
    unsigned long find(const char* text, GEN_BITSET<unsigned int> categories,
                       GEN_ENUM_FLAG<OPTIONS, unsigned int> options, DIRECTION direction,
                       unsigned long* target_index, unsigned long* start, unsigned long* end);

private:
    UIB_FIND_TARGET_LIST* m_targets;
};
