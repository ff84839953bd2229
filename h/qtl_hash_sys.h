#pragma once
// The host's hash map. Only what modules use of it: insert-or-find, find, exists and sizing
// ahead of the inserts. C-string keys are compared and hashed by their characters through
// QTL_CSTR_OPS; the map never copies or owns the texts its keys point at.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>

struct QTL_CSTR_OPS {
    std::size_t operator()(const char* text) const
    {
        return std::hash<std::string_view>()(text != nullptr ? std::string_view(text) : std::string_view());
    }
    bool operator()(const char* a, const char* b) const
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return std::strcmp(a, b) == 0;
    }
};

template <class K, class V, class OPS>
class QTL_HASH {
    typedef std::unordered_map<K, V, OPS, OPS> MAP;

public:
    typedef typename MAP::iterator iterator;
    typedef typename MAP::const_iterator const_iterator;

    V& operator[](const K& key) { return m_map[key]; }
    iterator find(const K& key) { return m_map.find(key); }
    const_iterator find(const K& key) const { return m_map.find(key); }
    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    bool exists(const K& key) const { return m_map.find(key) != m_map.end(); }
    // Sizes the table for n entries, so that n inserts do not rehash.
    void resize(std::size_t n) { m_map.reserve(n); }
    std::size_t size() const { return m_map.size(); }

private:
    MAP m_map;
};
