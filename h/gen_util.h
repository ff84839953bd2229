#pragma once
// Host general utilities.

#include <string>

// True while the host runs its Qt user interface: while its QApplication exists (tests may
// turn it off).
bool gen_get_is_qt();
// Directory the module was loaded from, with '/' separators and a trailing '/'.
std::string gen_get_module_path();
// The project's database directory, "<project>/db/"; empty without a project.
std::string gen_get_db_dir_path_string();
// Reverses a NUL-terminated text in place and returns it.
char* gen_strrev(char* text);

// A set of bits of an unsigned word (find categories and the like).
template <typename T>
class GEN_BITSET {
public:
    GEN_BITSET(T bits = 0) : m_bits(bits) {}
    T get_bits() const { return m_bits; }
    void set_bits(T bits) { m_bits = bits; }
    bool is_empty() const { return m_bits == 0; }
    // True when any bit of the mask is set.
    bool test(T mask) const { return (m_bits & mask) != 0; }
    bool intersects(const GEN_BITSET& other) const { return (m_bits & other.m_bits) != 0; }
    void set(T mask, bool on = true) { m_bits = on ? (m_bits | mask) : (m_bits & ~mask); }
    bool operator==(const GEN_BITSET& other) const { return m_bits == other.m_bits; }
    bool operator!=(const GEN_BITSET& other) const { return m_bits != other.m_bits; }

private:
    T m_bits;
};

// Flags of an enum whose values are single bits, kept in an unsigned word.
template <typename E, typename T>
class GEN_ENUM_FLAG {
public:
    GEN_ENUM_FLAG(T bits = 0) : m_bits(bits) {}
    T get_bits() const { return m_bits; }
    bool is_set(E flag) const { return (m_bits & T(flag)) != 0; }
    void set(E flag, bool on = true) { m_bits = on ? (m_bits | T(flag)) : (m_bits & ~T(flag)); }
    bool operator==(const GEN_ENUM_FLAG& other) const { return m_bits == other.m_bits; }

private:
    T m_bits;
};
