// Log lines and printf-style formatting.
#pragma once
#include <functional>
#include <string>

namespace engine {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes one line to stderr (and to the log sink, if one is installed).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tests and the QA host can capture log lines.
void setLogSink(std::function<void(const std::string&)> sink);

// Standard error goes to /dev/null for the object's life: for system libraries that print
// screens of their own errors while probing for a device that is not there. Our own log lines
// are written after it ends.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace engine
