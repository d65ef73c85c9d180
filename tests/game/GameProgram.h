#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

// Runs the real game program (CURBSIDE_BINARY) for the tests of what a
// player or a script sees: its output, its error lines and its exit status.
namespace GameProgram {

namespace fs = std::filesystem;

struct Result {
    int ExitCode = -1;   // the exit status, -1 when it did not exit
    int Signal = 0;      // the signal that ended it, 0 when it exited
    std::string Output;  // standard output
    std::string Errors;  // standard error
    // The error lines that came from the game itself ("curbside: ...").
    std::vector<std::string> GameErrors() const {
        std::vector<std::string> lines;
        std::istringstream in(Errors);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("curbside: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
};

// A folder of its own for one test, removed with it.
class TempFolder {
public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        _path = fs::temp_directory_path() / ("curbside-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }
    fs::path operator/(const fs::path& rel) const { return _path / rel; }

private:
    fs::path _path;
};

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A game process started in the background; its output goes to files in
// `folder`.
class Process {
public:
    Process(const std::vector<std::string>& args, const fs::path& folder,
            const std::vector<std::string>& environment = {})
        : _out(folder / "stdout.txt"), _err(folder / "stderr.txt") {
        std::vector<std::string> argv{CURBSIDE_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        // The environment of the test, with the given NAME=VALUE changes
        // (NAME= alone removes NAME).
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const auto& change : environment)
                replaced = replaced || entry.substr(0, entry.find('=') + 1) ==
                                           change.substr(0, change.find('=') + 1);
            if (!replaced)
                env.push_back(entry);
        }
        for (const auto& change : environment)
            if (change.back() != '=')
                env.push_back(change);
        std::vector<char*> cenv;
        for (auto& e : env)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, _out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, _err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&_pid, cargv[0], &files, nullptr, cargv.data(), cenv.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Process() {
        if (_pid > 0 && !_done) {
            ::kill(_pid, SIGKILL);
            Wait();
        }
    }

    bool Started() const { return _pid > 0; }
    void Signal(int signal) const { ::kill(_pid, signal); }
    // True once `done` holds, checked every 20 ms for at most `limit` (a
    // guard against a hang, not a measurement); false when the process
    // ended or the limit passed first.
    template <class F>
    bool WaitFor(F&& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (done())
                return true;
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _done = true;
                _status = status;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits for the end of the process, killing it after `limit`.
    Result Wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
        if (!_done && _pid > 0) {
            if (!WaitFor([] { return false; }, limit) && !_done) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &_status, 0);
                _done = true;
                ADD_FAILURE() << "the game did not end within " << limit.count() << " s";
            }
        }
        Result r;
        if (WIFEXITED(_status))
            r.ExitCode = WEXITSTATUS(_status);
        if (WIFSIGNALED(_status))
            r.Signal = WTERMSIG(_status);
        r.Output = ReadAll(_out);
        r.Errors = ReadAll(_err);
        return r;
    }

private:
    fs::path _out, _err;
    pid_t _pid = -1;
    bool _done = false;
    int _status = 0;
};

// Runs the game to its end.
inline Result Run(const std::vector<std::string>& args, const fs::path& folder,
                  const std::vector<std::string>& environment = {}) {
    Process process(args, folder, environment);
    EXPECT_TRUE(process.Started());
    return process.Wait();
}

}  // namespace GameProgram
