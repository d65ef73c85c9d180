#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/app/Event.h"

namespace Engine {

// Opens an address in the system browser; returns false when it could not.
// The engine's default runs `xdg-open` with the address as its single
// argument (fork and exec, no shell).
using UrlOpener = std::function<bool(const std::string& url)>;

// Facts about the running application and requests to it, on the running
// engine instance (InvalidOperationException when none runs, except for
// ProductName).
class Application {
public:
    static constexpr const char* DefaultProductName = "Curbside";

    static std::string ProductName();
    // The folder for every file the game writes ($XDG_DATA_HOME/Curbside,
    // ~/.local/share/Curbside, or the folder given to the engine).
    static std::filesystem::path DataPath();
    // True when running inside the development editor (a setting of the
    // engine instance; false for players).
    static bool IsEditor();
    static bool IsFocused();
    static bool IsHeadless();

    // Opens an http or https address in the system browser. Any other address
    // (other schemes, no host, blanks or control characters) is refused with an
    // error line, and so is a failed launch; both return false.
    static bool OpenURL(std::string_view url);
    // Checks an address as OpenURL does; on refusal `why` says what is wrong.
    static bool IsOpenableUrl(std::string_view url, std::string* why = nullptr);

    // Asks the application to quit at the end of this frame: components get
    // OnApplicationQuit, settings are flushed and the main loop ends.
    static void Quit();
    static bool IsQuitting();

    // Raised after components got OnApplicationFocus / OnApplicationQuit.
    static Event<bool>& FocusChanged();
    static Event<>& Quitting();

    // The default opener (xdg-open through fork/exec).
    static bool OpenWithXdgOpen(const std::string& url);
};

}  // namespace Engine
