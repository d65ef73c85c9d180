#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/time/BootStages.h"
#include "foundation/util/QuotedText.h"
#include "game/CommandLine.h"
#include "game/GameApp.h"

int main(int argc, char** argv) {
    Tarn::Shared::BootStages::Mark("main");
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "curbside: %s\n", e.what());
        return 2;
    }
    if (commandLine.ShowHelp) {
        std::fputs(CommandLine::Help().c_str(), stdout);
        return 0;
    }
    if (commandLine.ShowVersion) {
        std::printf("curbside %s\n", CURBSIDE_VERSION);
        return 0;
    }
    // The game reports the faults it expects itself; anything else that gets
    // this far is printed as one line instead of aborting the process.
    try {
        return GameApp(std::move(commandLine)).Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "curbside: %s\n", Tarn::Shared::Printable(e.what()).c_str());
    } catch (...) {
        std::fprintf(stderr, "curbside: stopped by an unknown error\n");
    }
    return 1;
}
