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

}  // namespace engine
