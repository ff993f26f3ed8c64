// Log lines go to stderr and, when installed, to a sink (tests, the QA host).
#include "engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// The sink is a function-local static, built on first use, so a log call made during another
// file's static initialisation finds it ready. It stays empty until setLogSink fills it.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}

std::string vformat(const char* fmt, va_list args) {
    // Measuring uses up the list it reads, so it runs on a copy and leaves args fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One extra char holds the terminating null: "abc" gives n = 3 and a buffer of 4.
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    return std::string(buf.data(), size_t(n));
}
}  // namespace

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = "[orvandel] " + vformat(fmt, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (sink()) sink()(line);
}

void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Descriptor 2 is redirected only when its original was saved, as the destructor could not
    // restore it otherwise.
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, 2);
    ::close(saved_);
}

}  // namespace engine
