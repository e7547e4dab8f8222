#include "support/AllocationCounter.h"

#include <unistd.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#else
// No call stacks in the browser build (the benchmark under node): traces record nothing.
static int backtrace(void**, int) {
    return 0;
}
static void backtrace_symbols_fd(void* const*, int, int) {}
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};

// TANK_ALLOC_TRACE=1 records the call stack of every allocation made between the first and the
// second call of AllocationCount() (a benchmark's measured window) and prints the most frequent
// stacks to stderr when the window closes, as `binary(+offset)` lines for addr2line. Only the
// main thread is traced; the table is fixed so recording never allocates itself.
constexpr int kDepth = 20;
constexpr int kStacks = 4096;
struct Stack {
    void* frames[kDepth];
    int depth;
    uint64_t count;
};
Stack stacks[kStacks];
int stackCount = 0;
uint64_t untraced = 0;
bool traceRequested = false;
bool tracing = false;
thread_local bool inside = false;

// backtrace() may allocate, which would come back here through operator new; the per-thread flag
// makes that nested call return at once, so every exit must clear it.
void Record() {
    if (inside) return;
    inside = true;
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    int i = 0;
    for (; i < stackCount; ++i)
        if (stacks[i].depth == depth &&
            std::memcmp(stacks[i].frames, frames, sizeof(void*) * depth) == 0)
            break;
    if (i == stackCount) {
        // With the table full, a new stack only raises untraced, while stacks already stored keep
        // counting. So untraced is a number of allocations, not of distinct stacks.
        if (stackCount == kStacks) {
            ++untraced;
            inside = false;
            return;
        }
        std::memcpy(stacks[i].frames, frames, sizeof(void*) * depth);
        stacks[i].depth = depth;
        stacks[i].count = 0;
        ++stackCount;
    }
    ++stacks[i].count;
    inside = false;
}

void Print() {
    inside = true;
    std::sort(stacks, stacks + stackCount,
              [](const Stack& a, const Stack& b) { return a.count > b.count; });
    std::fprintf(stderr, "allocation trace: %d distinct stacks, %llu beyond the table\n",
                 stackCount, static_cast<unsigned long long>(untraced));
    for (int i = 0; i < std::min(stackCount, 25); ++i) {
        std::fprintf(stderr, "--- %llu allocations\n",
                     static_cast<unsigned long long>(stacks[i].count));
        std::fflush(stderr);
        backtrace_symbols_fd(stacks[i].frames, stacks[i].depth, STDERR_FILENO);
    }
    stackCount = 0;  // the next window starts afresh
    untraced = 0;
    inside = false;
}

void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing) Record();
}
}  // namespace

namespace bench {
uint64_t AllocationCount() {
    static bool checked = false;
    if (!checked) {
        checked = true;
        const char* env = std::getenv("TANK_ALLOC_TRACE");
        // Unset, empty, or starting with '0' all mean off.
        traceRequested = env && *env && *env != '0';
        if (traceRequested) {
            void* warm[2];
            backtrace(warm, 2);  // loads the unwinder before the window opens
        }
    }
    if (traceRequested) {
        if (tracing) Print();
        tracing = !tracing;
    }
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void* operator new(std::size_t size, std::align_val_t al) {
    Count();
    std::size_t a = static_cast<std::size_t>(al);
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 20 bytes at
    // alignment 16 become 35 / 16 * 16 = 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
