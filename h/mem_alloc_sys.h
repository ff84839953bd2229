#pragma once
// Host memory: the tracked allocator. Every allocation made through it is counted
// per module tag, so a leak shows as a live count that does not return to zero.

#include <cstddef>
#include <memory>
#include <utility>

// Registers the module tag for the lifetime of the object; a module builds one at load.
class MEM_INITIALIZER {
public:
    explicit MEM_INITIALIZER(const char* tag);
    ~MEM_INITIALIZER();
    MEM_INITIALIZER(const MEM_INITIALIZER&) = delete;
    MEM_INITIALIZER& operator=(const MEM_INITIALIZER&) = delete;
    const char* get_tag() const { return m_tag; }

private:
    const char* m_tag;
};

// Bookkeeping behind the wrappers; an untracked pointer given to mem_track_free is ignored,
// so objects that untrack themselves in their destructor may also be deleted plainly.
void mem_track_alloc(const char* tag, const char* source, const void* p, std::size_t size);
void mem_track_free(const void* p);

template <class T, class... A>
T* mem_new_wrapper(const char* tag, const char* source, A&&... args)
{
    T* p = new T(std::forward<A>(args)...);
    mem_track_alloc(tag, source, p, sizeof(T));
    return p;
}

template <class T>
void mem_delete_wrapper(T* p)
{
    if (p == nullptr)
        return;
    mem_track_free(p);
    delete p;
}

template <class T>
using MEM_STL_ALLOCATOR = std::allocator<T>;

struct MEM_MANAGER {
    // Number of live tracked allocations under the tag.
    static long live(const char* tag);
    // Checks the guard words around tracked blocks; true when intact.
    static bool check_memory_guards();
};
