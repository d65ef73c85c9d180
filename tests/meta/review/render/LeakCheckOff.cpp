// The OpenGL driver leaves allocations behind when the window tests end; they
// are the driver's, so this executable runs without the leak check (the
// address and undefined-behaviour checks stay on). Leak detection is on by
// default everywhere else.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
