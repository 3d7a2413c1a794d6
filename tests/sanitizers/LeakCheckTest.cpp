// The leak check of the sanitized build, with the options compiled into its
// programs (cmake/Sanitize.cmake).
//
// Libraries loaded at run time keep their thread-local variables in blocks the
// dynamic linker allocates with malloc, one per thread. The runtime of GCC 12
// takes a block that starts 16 bytes past a 4096-byte boundary for one with a
// header in front, and scans the range that header would give: garbage, and
// the leak check dies ("Tracer caught signal 11"). Where a block lands follows
// from every allocation before it, so a test suite met it by chance, under one
// locale and not another. This test puts a block there on purpose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)

using ::testing::HasSubstr;

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMisreadOffset = 16;
constexpr std::size_t kLeakedBytes = 4321;

// Blocks of one size are handed out by the thread's cache one after another at
// a fixed step. Those taken here to reach the wanted address stay referenced
// from here, so the leak check counts none of them.
void *takenBlocks[8192];

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    _exit(2);
}

// Runs in a child process: a leak check with the loaded library's block at
// the offset the runtime misreads, then one with a block really leaked.
[[noreturn]] void checkLeaksOverMisreadBlock()
{
    void *module = dlopen(VB_THREAD_LOCAL_MODULE, RTLD_NOW);
    if (!module)
        fail(dlerror());
    auto slotAddress = reinterpret_cast<void **(*)()>(dlsym(module, "threadLocalSlotAddress"));
    if (!slotAddress)
        fail(dlerror());

    // The module's block holds one pointer: blocks of that size are taken until
    // the next one would start at the misread offset, which the first touch of
    // the variable then allocates.
    std::size_t taken = 0;
    takenBlocks[taken++] = std::malloc(sizeof(void *));
    takenBlocks[taken++] = std::malloc(sizeof(void *));
    for (;;) {
        const auto last = reinterpret_cast<std::uintptr_t>(takenBlocks[taken - 1]);
        const auto before = reinterpret_cast<std::uintptr_t>(takenBlocks[taken - 2]);
        if ((2 * last - before) % kPage == kMisreadOffset)
            break;
        if (taken == std::size(takenBlocks))
            fail("no block of the module's size came near a page boundary");
        takenBlocks[taken++] = std::malloc(sizeof(void *));
    }
    void **slot = slotAddress();
    if (reinterpret_cast<std::uintptr_t>(slot) % kPage != kMisreadOffset)
        fail("the module's block did not land at the offset meant");
    // The check that died over such a block.
    __lsan_do_recoverable_leak_check();

    // The check still finds a leak: a block whose only pointer was on the
    // stack of a thread that has ended.
    std::thread([] {
        void *volatile leaked = std::malloc(kLeakedBytes);
        static_cast<void>(leaked);
    }).join();
    __lsan_do_recoverable_leak_check();
    _exit(0);
}

#endif

TEST(LeakCheck, ScansThreadLocalBlocksOfLoadedLibrariesWhereverTheyLand)
{
#if defined(__SANITIZE_ADDRESS__)
    // The child starts this program anew rather than forking a process that
    // already runs Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkLeaksOverMisreadBlock(), ::testing::ExitedWithCode(0),
                HasSubstr("Direct leak of " + std::to_string(kLeakedBytes) + " byte(s) in 1 object(s)"));
#else
    GTEST_SKIP() << "only the sanitized build checks for leaks";
#endif
}

} // namespace
