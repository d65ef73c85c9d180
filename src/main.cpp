#include <cstdio>
#include <cstring>

namespace {

void PrintHelp() {
    std::puts(
        "Usage: curbside [options]\n"
        "\n"
        "A 3D car parking game.\n"
        "\n"
        "Options:\n"
        "  --help       show this text and exit\n"
        "  --version    show the version and exit");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("curbside %s\n", CURBSIDE_VERSION);
            return 0;
        }
        std::fprintf(stderr, "curbside: unknown option '%s' (try --help)\n", argv[i]);
        return 2;
    }
    PrintHelp();
    return 0;
}
