// The OpenGL driver (Mesa, loaded and unloaded at run time) leaves
// allocations behind at exit; they are the driver's, not ours, and once it
// is unloaded they cannot even be told apart by module. Executables that
// draw (the game, the window, renderer and picture tests) therefore run
// without the leak check in sanitizer builds; the address and
// undefined-behaviour checks stay on, and every other test executable keeps
// the leak check.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
