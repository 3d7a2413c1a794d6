// The sanitizers' options, compiled into every program and test of the
// sanitized build (cmake/Sanitize.cmake links this file into each executable
// there, and nowhere else). The runtimes ask for these functions when the
// process starts, so bin/vendbase started by hand runs with the same checks
// and suppressions as the tests, with no variable to set. ASAN_OPTIONS,
// LSAN_OPTIONS and UBSAN_OPTIONS are read after them and still override them.
//
// The strings themselves, and why each option is there, are in
// cmake/Sanitize.cmake.

extern "C" {

__attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return VB_ASAN_OPTIONS;
}

__attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return VB_LSAN_OPTIONS;
}

__attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return VB_UBSAN_OPTIONS;
}

} // extern "C"
