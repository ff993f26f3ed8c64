// Runs the `orvandel` binary as a child process and collects its exit status and output.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1;  // exit status; -1 when the child did not exit normally
    std::string out, err;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The text of the level QA script tests/qa/NAME.script, kept in the repo.
inline std::string qaScript(const std::string& name) {
    return readFile(std::filesystem::path(ORVANDEL_SOURCE_DIR) / "tests/qa" / (name + ".script"));
}

// A fresh directory for one test, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvandel-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs the binary with `args` in the working directory `cwd`; `inChild`, if given, runs in the
// child just before the binary starts (to drop privileges, say).
inline RunResult runOrvandel(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                             const std::function<void()>& inChild = {}) {
    const std::filesystem::path outPath = cwd / ".stdout", errPath = cwd / ".stderr";
    RunResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string binary = ORVANDEL_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The settings files of whoever runs the tests stay out of them; a test puts its own
        // in cwd/.config/orvandel/orvandel.conf.
        setenv("XDG_CONFIG_HOME", (cwd / ".config").c_str(), 1);
        if (inChild) inChild();
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

// Headless run of `script` (written to "test.script" in `dir`) with a data directory inside `dir`.
inline RunResult runScript(const TempDir& dir, const std::string& script, const std::string& dataName = "data") {
    writeFile(dir.path() / "test.script", script);
    return runOrvandel({"--headless", "--data-dir", dir / dataName, "--script", "test.script"}, dir.path());
}

}  // namespace e2e
