#pragma once

#include <atomic>
#include <cstdint>

/** Counting of allocations, releases and lock calls, per thread and only while switched on. */
namespace hooks
{
    struct Counts
    {
        int64_t allocations = 0;
        int64_t releases = 0;
        int64_t locks = 0;
    };

    /** Counts the calling thread's allocations and locks while it lives. */
    struct ScopedCounting
    {
        ScopedCounting() noexcept;
        ~ScopedCounting();
        ScopedCounting (const ScopedCounting&) = delete;
        ScopedCounting& operator= (const ScopedCounting&) = delete;
    };

    Counts counts() noexcept;
    void reset() noexcept;
}
