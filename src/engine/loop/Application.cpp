/*
 * Gives static access to the running engine instance and opens web addresses. Most calls go
 * straight to Runtime::Current(), while ProductName and IsQuitting use TryCurrent() and have an
 * answer when no instance runs. OpenURL first checks the address with IsOpenableUrl, then hands it
 * to the opener set in the options or, if that is empty, to OpenWithXdgOpen. Failures are logged
 * and returned as false.
 */
#include "engine/loop/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/loop/Runtime.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {
namespace {

// The address as it may be shown in a log line (control characters masked).
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (url.size() > 200)
        out += "...";
    return out;
}

// Only `s` is folded to lower case, and only A to Z, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::string Application::ProductName() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->Options().ProductName : std::string(DefaultProductName);
}

std::filesystem::path Application::DataPath() {
    return Runtime::Current().DataPath();
}

bool Application::IsEditor() {
    return Runtime::Current().Options().IsEditor;
}

bool Application::IsFocused() {
    return Runtime::Current().HasFocus();
}

bool Application::IsHeadless() {
    return Runtime::Current().Backend().IsHeadless();
}

bool Application::IsOpenableUrl(std::string_view url, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    std::size_t schemeLength;
    if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return refuse("only http and https links can be opened");
    // Bytes from 0x80 up pass. 0x20 is refused here, though Printable shows it unchanged.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return refuse("the address contains blanks or control characters");
    }
    std::string_view rest = url.substr(schemeLength);
    // The authority ends at the first '/', '?' or '#'; with none of them, `end` is npos and substr
    // takes the whole rest. "h:80/p?q" gives "h:80".
    std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // What stands before the last '@' is user information, not the host. A leading ':' in what
    // remains means a port without a host name.
    std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':')
        return refuse("the address has no host");
    if (url.size() > 8192)
        return refuse("the address is too long");
    return true;
}

bool Application::OpenURL(std::string_view url) {
    std::string why;
    if (!IsOpenableUrl(url, &why)) {
        Tarn::Shared::PlatformLog::Error("OpenURL: refused to open '" + Printable(url) +
                                         "': " + why);
        return false;
    }
    // Asked for only after the check, so a refused address returns false even when no engine
    // instance runs.
    const UrlOpener& opener = Runtime::Current().Options().OpenUrl;
    std::string address(url);
    bool ok = opener ? opener(address) : OpenWithXdgOpen(address);
    if (!ok)
        Tarn::Shared::PlatformLog::Error("OpenURL: could not open '" + Printable(url) +
                                         "' in the system browser");
    return ok;
}

bool Application::OpenWithXdgOpen(const std::string& url) {
    // Double fork so the browser launcher is never left as our zombie; a
    // close-on-exec pipe tells whether exec succeeded. No shell is involved:
    // the address is one argument of xdg-open.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeFds[0]);
        pid_t grandchild = fork();
        // The middle process leaves at once, so the system adopts the grandchild and the parent's
        // wait is short. _exit skips the exit handlers and stream buffers copied from the parent.
        if (grandchild != 0)
            _exit(grandchild < 0 ? 1 : 0);
        int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
        }
        // A session of its own detaches the launcher from the controlling terminal of the game.
        setsid();
        char program[] = "xdg-open";
        char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
        execvp(program, argv);
        // execvp returns only on failure. The write could change errno, so it is saved first.
        int error = errno;
        ssize_t written = write(pipeFds[1], &error, sizeof error);
        (void)written;
        _exit(127);
    }
    // The parent's write end must be closed before the read, or the read would never see the end
    // of the pipe.
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got;
    // Blocks until the grandchild either starts the program, which closes the last write end and
    // gives 0 bytes, or sends its errno.
    do {
        got = read(pipeFds[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(pipeFds[0]);
    // A non-zero status means the second fork failed; the pipe is then empty too, so `got` alone
    // would look like success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return got == 0;  // the pipe closed on a successful exec
}

void Application::Quit() {
    Runtime::Current().RequestQuit();
}

bool Application::IsQuitting() {
    // False when no instance runs, and true from the request on, including after the quit is
    // complete.
    Runtime* runtime = Runtime::TryCurrent();
    return runtime && (runtime->IsQuitRequested() || runtime->HasQuit());
}

Event<bool>& Application::FocusChanged() {
    return Runtime::Current().FocusChanged();
}

Event<>& Application::Quitting() {
    return Runtime::Current().Quitting();
}

}  // namespace Engine
