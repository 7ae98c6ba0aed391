// Replaces the process's allocator entry points (malloc and friends, operator new and
// delete) and its lock entry points with counting ones. Nothing is counted unless the
// calling thread has switched counting on, which the tests do around processBlock only.
#include "AllocationHooks.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
    // Each thread has its own flag, so switching counting on in one thread leaves the others
    // uncounted. It is a plain bool with a constant initialiser, so reading it inside malloc runs
    // no set-up code that could itself allocate.
    thread_local bool countingOnThisThread = false;

    // The totals are shared by the whole process, and only the flag is per thread: two threads
    // counting at once would add to the same three numbers.
    std::atomic<int64_t> allocationCount { 0 };
    std::atomic<int64_t> releaseCount { 0 };
    std::atomic<int64_t> lockCount { 0 };

    inline void noteAllocation() noexcept
    {
        if (countingOnThisThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }

    inline void noteRelease (void* p) noexcept
    {
        // Freeing null releases nothing, so it is left out of the count.
        if (p != nullptr && countingOnThisThread)
            releaseCount.fetch_add (1, std::memory_order_relaxed);
    }

    inline void noteLock() noexcept
    {
        if (countingOnThisThread)
            lockCount.fetch_add (1, std::memory_order_relaxed);
    }

    /** The next definition of a function (libc's), looked up once. */
    template <typename Function>
    Function next (std::atomic<Function>& cache, const char* name) noexcept
    {
        // Threads that race on the first call may each find null and look the name up, which does
        // no harm: they store the same address.
        auto f = cache.load (std::memory_order_acquire);
        if (f == nullptr)
        {
            // RTLD_NEXT skips the definition in this object and finds the one behind it. A plain
            // lookup by name could return the hook itself, which would then call itself without
            // end.
            f = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            cache.store (f, std::memory_order_release);
        }
        return f;
    }
}

namespace hooks
{
    // The flag is set and cleared, not counted or restored. The end of an inner scope therefore
    // switches counting off for an enclosing one too, so scopes on one thread must not nest.
    ScopedCounting::ScopedCounting() noexcept  { countingOnThisThread = true; }
    ScopedCounting::~ScopedCounting()          { countingOnThisThread = false; }

    Counts counts() noexcept
    {
        // Three separate loads, not one snapshot: the numbers belong together only when no
        // counting thread is running.
        return { allocationCount.load(), releaseCount.load(), lockCount.load() };
    }

    void reset() noexcept
    {
        allocationCount = 0;
        releaseCount = 0;
        lockCount = 0;
    }
}

//==============================================================================
extern "C"
{
    // glibc's own names for the allocator. The allocation hooks call these directly instead of
    // going through next(), because dlsym may allocate and would then re-enter malloc before the
    // lookup had finished.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        // Counts as one allocation whether the block grows, shrinks or moves, and never as a
        // release.
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        // Going through memalign means the size need not be a multiple of the alignment, which the
        // aligned operator new below relies on.
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        noteAllocation();
        // The alignment must be a power of two and at least the size of a pointer. With 8-byte
        // pointers, 16 passes (16 & 15 is 0), 24 fails (24 & 23 is 16) and 4 is too small. Errors
        // are returned, and *out is written only on success.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        auto* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }

    void free (void* p)
    {
        noteRelease (p);
        __libc_free (p);
    }

    //==============================================================================
    using MutexFunction = int (*) (pthread_mutex_t*);
    using RwFunction = int (*) (pthread_rwlock_t*);
    using SpinFunction = int (*) (pthread_spinlock_t*);
    using SemFunction = int (*) (sem_t*);
    using CondFunction = int (*) (pthread_cond_t*, pthread_mutex_t*);

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        // A constant-initialised static needs no initialisation guard, so the first call takes no
        // lock of its own here. Each hook has its own cache, since the cached address belongs to
        // one name.
        static std::atomic<MutexFunction> real { nullptr };
        noteLock();
        return next (real, "pthread_mutex_lock") (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        static std::atomic<MutexFunction> real { nullptr };
        // An attempt counts even if it fails to get the mutex.
        noteLock();
        return next (real, "pthread_mutex_trylock") (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        static std::atomic<RwFunction> real { nullptr };
        noteLock();
        return next (real, "pthread_rwlock_rdlock") (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        static std::atomic<RwFunction> real { nullptr };
        noteLock();
        return next (real, "pthread_rwlock_wrlock") (l);
    }

    int pthread_spin_lock (pthread_spinlock_t* l)
    {
        static std::atomic<SpinFunction> real { nullptr };
        noteLock();
        return next (real, "pthread_spin_lock") (l);
    }

    int sem_wait (sem_t* s)
    {
        static std::atomic<SemFunction> real { nullptr };
        noteLock();
        return next (real, "sem_wait") (s);
    }

    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        static std::atomic<CondFunction> real { nullptr };
        noteLock();
        return next (real, "pthread_cond_wait") (c, m);
    }
}

//==============================================================================
// operator new and delete go through the counted malloc and free above.
void* operator new (size_t size)
{
    // malloc (0) may return null, which would look like exhausted memory here, so a request for
    // zero bytes asks for one.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Forwards to the single-object form, so an array counts as one allocation.
void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }

void* operator new (size_t size, std::align_val_t alignment)
{
    if (auto* p = aligned_alloc ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

// Every form of delete ends in free, which also takes blocks from memalign. The size and alignment
// arguments are therefore not needed, and each delete of a non-null pointer counts once.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
