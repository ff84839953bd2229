#pragma once
// Heap bytes in use and their peak, for benchmarks that report memory. Include in exactly one
// source of a benchmark executable: it replaces malloc and its family (operator new, Qt's
// containers and every library the executable loads allocate through them) with glibc's own
// allocator plus a count of live bytes and of the highest count since reset_peak().
//
// The resident-set peak (VmHWM after a clear_refs reset) cannot measure this: memory freed
// earlier in the run stays resident inside the allocator, so a step that reuses it adds
// nothing to the resident set however much it allocates, and reads as a few kB.
//
// Under AddressSanitizer the sanitizer owns malloc; the counters then stay 0 (benchmarks are
// only run from the Release tree).

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define BENCH_MEMORY_COUNTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_MEMORY_COUNTS 0
#endif
#endif
#ifndef BENCH_MEMORY_COUNTS
#define BENCH_MEMORY_COUNTS 1
#endif

#if BENCH_MEMORY_COUNTS
#include <atomic>
#include <cerrno>
#include <malloc.h>
#endif

namespace bench_memory {

#if BENCH_MEMORY_COUNTS
namespace detail {

inline std::atomic<std::int64_t> s_live{0};
inline std::atomic<std::int64_t> s_peak{0};

inline void added(void* p)
{
    if (p == nullptr)
        return;
    const std::int64_t size = std::int64_t(malloc_usable_size(p));
    const std::int64_t now = s_live.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = s_peak.load(std::memory_order_relaxed);
    while (now > peak && !s_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void removed(void* p)
{
    if (p != nullptr)
        s_live.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace detail
#endif

// True when this build counts (not under a sanitizer).
constexpr bool counting() { return BENCH_MEMORY_COUNTS != 0; }

// Heap bytes allocated and not yet freed.
inline std::int64_t live_bytes()
{
#if BENCH_MEMORY_COUNTS
    return detail::s_live.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

// The highest live_bytes() since the last reset_peak() (or the start).
inline std::int64_t peak_bytes()
{
#if BENCH_MEMORY_COUNTS
    return detail::s_peak.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

// Starts a new peak at what is live now.
inline void reset_peak()
{
#if BENCH_MEMORY_COUNTS
    detail::s_peak.store(detail::s_live.load(std::memory_order_relaxed), std::memory_order_relaxed);
#endif
}

// The peak a piece of work adds to what was live when it began:
//     bench_memory::PEAK peak;  ...work...  peak.bytes()
class PEAK {
public:
    PEAK() : m_base(live_bytes()) { reset_peak(); }
    std::int64_t bytes() const { return peak_bytes() - m_base; }

private:
    std::int64_t m_base;
};

}  // namespace bench_memory

#if BENCH_MEMORY_COUNTS
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept
{
    void* p = __libc_malloc(size);
    bench_memory::detail::added(p);
    return p;
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    void* p = __libc_calloc(count, size);
    bench_memory::detail::added(p);
    return p;
}

void* realloc(void* old, std::size_t size) noexcept
{
    const std::int64_t before = old != nullptr ? std::int64_t(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, size);
    if (p == nullptr && size != 0)
        return nullptr;  // the old block stays
    bench_memory::detail::s_live.fetch_sub(before, std::memory_order_relaxed);
    bench_memory::detail::added(p);
    return p;
}

void free(void* p) noexcept
{
    bench_memory::detail::removed(p);
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    void* p = __libc_memalign(alignment, size);
    bench_memory::detail::added(p);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, size);
    if (p == nullptr && size != 0)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) noexcept
{
    void* p = __libc_valloc(size);
    bench_memory::detail::added(p);
    return p;
}

void* pvalloc(std::size_t size) noexcept
{
    void* p = __libc_pvalloc(size);
    bench_memory::detail::added(p);
    return p;
}
}
#endif
