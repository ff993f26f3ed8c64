/*
 * Turns script text into checked commands, then plays them on a TestHost frame by frame. The
 * parser tests each line against a syntax table and fills a command list; the player expands one
 * command at a time into a queue of small moves, and each step drains that queue until one frame
 * has run. Expansion indexes arguments and numbers without checking them, so the player relies on
 * commands the parser accepted. An error is a string that starts with the script's name, and the
 * first one ends the script.
 */
#include "platform/qa/Script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/BridgeCallbacks.h"
#include "engine/Numbers.h"
#include "platform/qa/SceneRegistry.h"
#include "platform/qa/TestHost.h"

namespace qa {

namespace {

// The shape of one command. `numeric` covers all arguments or none: when set, numbers[i] is the
// value of args[i], otherwise numbers stays empty. So `coordinates` has to be 0 for a non-numeric
// command and at most minArgs for the others, because parseScript indexes numbers by it without a
// size check.
struct Syntax {
    size_t minArgs, maxArgs;
    bool numeric;        // every argument is a number
    size_t coordinates;  // how many of the leading numbers are design points
    const char* usage;
};

const std::map<std::string, Syntax>& syntaxTable() {
    // Built once and returned by reference, so the find() and end() that parseScript takes from
    // separate calls belong to the same map.
    static const std::map<std::string, Syntax> table = {
        {"wait", {1, 1, true, 0, "wait SECONDS"}},
        {"tap", {2, 2, true, 2, "tap X Y"}},
        {"down", {2, 2, true, 2, "down X Y"}},
        {"move", {2, 2, true, 2, "move X Y"}},
        {"up", {2, 2, true, 2, "up X Y"}},
        {"cancel", {2, 2, true, 2, "cancel X Y"}},
        {"drag", {4, 5, true, 4, "drag X1 Y1 X2 Y2 [STEPS]"}},
        {"back", {0, 0, false, 0, "back"}},
        {"background", {0, 0, false, 0, "background"}},
        {"foreground", {0, 0, false, 0, "foreground"}},
        {"callback", {1, 2, false, 0, "callback NAME [ARG]"}},
        {"scene", {1, 1, false, 0, "scene CLASS"}},
        {"shot", {1, 1, false, 0, "shot FILE.png"}},
        {"windowshot", {1, 1, false, 0, "windowshot FILE.png"}},
        {"dump", {1, 1, false, 0, "dump FILE.json"}},
    };
    return table;
}

// An infinity fails the size test and a NaN compares false with everything, so both are refused.
// The plus is stripped before parsing: "+5" is read as "5".
bool parseNumber(const std::string& text, double& value) {
    // A script may write a leading plus.
    const std::string_view number = text.starts_with('+') ? std::string_view(text).substr(1) : std::string_view(text);
    // Every number ends up a float somewhere (a touch, a drag step, a clock): one that would be
    // infinite there, or NaN, turns into NaN geometry further on, so it is refused here.
    return engine::parseDecimal(number, value) && std::abs(value) <= std::numeric_limits<float>::max();
}

std::string where(const std::string& source, int line) {
    return source + ":" + std::to_string(line) + ": ";
}

// The comparison is exact: "out/a.png" passes, "a.PNG" does not, and neither does a bare ".png",
// which the filesystem library treats as a name without an extension.
bool hasExtension(const std::string& path, const char* extension) {
    return std::filesystem::path(path).extension() == extension;
}

// The longest wait a script may ask for: a day of virtual time.
constexpr double MAX_WAIT_SECONDS = 86400;

// Far off the picture, yet a wide margin below the float range: points near that limit overflow
// on the way to view pixels and back, and the NaN that follows reaches the renderer.
constexpr double MAX_COORDINATE = 1e6;

// A word of the script as quoted in an error: cut short, so a huge word stays a short line.
std::string cutQuote(const std::string& word) {
    constexpr size_t LIMIT = 40;
    return "'" + (word.size() <= LIMIT ? word : word.substr(0, LIMIT) + "...") + "'";
}

ScriptResult fail(const std::string& message) {
    return {false, message};
}

}  // namespace

// Stops at the first bad line and leaves the commands before it in `commands`, so a caller must
// look at `ok` before using the list. The argument count is checked first because the later checks
// index args and numbers directly.
ScriptResult parseScript(const std::string& source, const std::string& text, std::vector<ScriptCommand>& commands) {
    commands.clear();
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first word.
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    std::istringstream lines(text.starts_with(BOM) ? text.substr(BOM.size()) : text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // A `#` starts a comment even inside a word: `shot a#1.png` becomes `shot a`, which then
        // fails the extension check.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        // Words are split at whitespace with no quoting, so a file name cannot contain a space.
        // The carriage return of a Windows line ending counts as whitespace and disappears too.
        std::istringstream words(raw);
        ScriptCommand command;
        command.line = lineNumber;
        if (!(words >> command.name)) continue;  // blank or comment only
        for (std::string word; words >> word;) command.args.push_back(word);

        const std::string at = where(source, lineNumber);
        auto syntax = syntaxTable().find(command.name);
        if (syntax == syntaxTable().end()) return fail(at + "unknown command " + cutQuote(command.name));
        const Syntax& s = syntax->second;
        if (command.args.size() < s.minArgs || command.args.size() > s.maxArgs)
            return fail(at + "wrong number of arguments for " + cutQuote(command.name) + " (" +
                        std::to_string(command.args.size()) + " given; usage: " + s.usage + ")");
        if (s.numeric) {
            for (const std::string& arg : command.args) {
                double value = 0;
                if (!parseNumber(arg, value)) return fail(at + "bad number " + cutQuote(arg));
                command.numbers.push_back(value);
            }
        }
        for (size_t i = 0; i < s.coordinates; ++i) {
            if (std::abs(command.numbers[i]) > MAX_COORDINATE)
                return fail(at + "bad number " + cutQuote(command.args[i]) +
                            " (a coordinate is at most 1000000 points from the origin)");
        }
        if (command.name == "wait" && command.numbers[0] < 0)
            return fail(at + "bad number " + cutQuote(command.args[0]) + " (a wait cannot be negative)");
        if (command.name == "wait" && command.numbers[0] > MAX_WAIT_SECONDS)
            return fail(at + "bad number " + cutQuote(command.args[0]) + " (a wait is at most a day, 86400 seconds)");
        // STEPS is optional, hence the size test. A value such as 2.5 differs from its floor and
        // is refused; the upper bound keeps the later conversion to int exact and limits how many
        // moves one drag queues.
        if (command.name == "drag" && command.numbers.size() == 5) {
            const double steps = command.numbers[4];
            if (steps < 1 || steps != std::floor(steps) || steps > 100000)
                return fail(at + "bad number " + cutQuote(command.args[4]) + " (STEPS is a whole number from 1)");
        }
        // A missing ARG is checked as an empty string, the same value expand() later hands to the
        // host.
        if (command.name == "callback") {
            std::string why;
            if (!app::checkCallback(command.args[0], command.args.size() > 1 ? command.args[1] : "", why))
                return fail(at + "callback " + cutQuote(command.args[0]) + ": " + why);
        }
        if (command.name == "scene" && !findScene(command.args[0]))
            return fail(at + "unknown scene class " + cutQuote(command.args[0]));
        if ((command.name == "shot" || command.name == "windowshot") && !hasExtension(command.args[0], ".png"))
            return fail(at + command.name + " writes a .png file, not " + cutQuote(command.args[0]));
        if (command.name == "dump" && !hasExtension(command.args[0], ".json"))
            return fail(at + "dump writes a .json file, not " + cutQuote(command.args[0]));
        commands.push_back(std::move(command));
    }
    return {};
}

ScriptPlayer::ScriptPlayer(TestHost& host, std::string source, std::vector<ScriptCommand> commands)
    : host_(host), source_(std::move(source)), commands_(std::move(commands)) {}

// Clearing the queue destroys the move that step() may still hold by reference, so step() must
// leave its loop at once after calling this.
void ScriptPlayer::finish(ScriptResult result) {
    result_ = std::move(result);
    finished_ = true;
    moves_.clear();
}

// Queues moves without running them. The actions capture the host by reference and some capture
// the player itself, so the host must outlive the player and the player must stay at one address
// while moves are queued. Names and coordinates are captured by copy.
void ScriptPlayer::expand(const ScriptCommand& c) {
    const std::string at = where(source_, c.line);
    const auto& n = c.numbers;
    const auto f = [&n](size_t i) { return float(n[i]); };
    TestHost& host = host_;
    const auto then = [this](std::function<std::string()> act, long long frames) {
        moves_.push_back({std::move(act), frames});
    };
    // One touch event followed by one frame, so a tap takes two frames: down in the first, up in
    // the second.
    const auto touch = [&](void (TestHost::*queue)(float, float), float x, float y) {
        then(
            [&host, queue, x, y] {
                (host.*queue)(x, y);
                return std::string();
            },
            1);
    };
    if (c.name == "wait") {
        // Time is counted at 60 frames a second and rounded to the nearest frame: 0.5 gives 30
        // frames, while 0.008 gives 0.48 and so none.
        then(nullptr, std::llround(n[0] * 60.0));
    } else if (c.name == "tap") {
        touch(&TestHost::down, f(0), f(1));
        touch(&TestHost::up, f(0), f(1));
    } else if (c.name == "down" || c.name == "move" || c.name == "up" || c.name == "cancel") {
        // As the host's own calls: queued, played by the next frame of the script.
        const auto queue = c.name == "down"   ? &TestHost::down
                           : c.name == "move" ? &TestHost::move
                           : c.name == "up"   ? &TestHost::up
                                              : &TestHost::cancel;
        then(
            [&host, queue, x = f(0), y = f(1)] {
                (host.*queue)(x, y);
                return std::string();
            },
            0);
    } else if (c.name == "drag") {
        // A drag takes steps + 2 frames, 12 by default. From x 0 to 100 in 4 steps, the moves land
        // on 25, 50, 75 and 100, and the finger then lifts at the exact end point.
        const int steps = n.size() == 5 ? int(n[4]) : 10;
        const float x1 = f(0), y1 = f(1), x2 = f(2), y2 = f(3);
        touch(&TestHost::down, x1, y1);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            touch(&TestHost::move, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        }
        touch(&TestHost::up, x2, y2);
    } else if (c.name == "back") {
        then(
            [&host] {
                host.queueBack();
                return std::string();
            },
            1);
    } else if (c.name == "background" || c.name == "foreground") {
        const bool background = c.name == "background";
        then(
            [&host, background] {
                background ? host.background() : host.foreground();
                return std::string();
            },
            0);
    } else if (c.name == "callback") {
        const std::string name = c.args[0], arg = c.args.size() > 1 ? c.args[1] : std::string();
        then(
            [&host, at, name, arg] {
                if (host.callback(name, arg)) return std::string();
                return at + "unknown callback or bad argument '" + name + (arg.empty() ? "" : " " + arg) + "'";
            },
            0);
    } else if (c.name == "scene") {
        const std::string className = c.args[0];
        // The switch is queued, one frame runs, and only then is afterSceneSwitch() called; being
        // a move without frames, it comes before the next command of the script.
        then(
            [&host, at, className] {
                if (host.queueScene(className)) return std::string();
                return at + "unknown scene class '" + className + "'";
            },
            1);
        then(
            [&host] {
                host.afterSceneSwitch();
                return std::string();
            },
            0);
    } else if (c.name == "shot" || c.name == "windowshot") {
        const std::string file = c.args[0];
        const bool window = c.name == "windowshot";
        then(
            [this, &host, at, file, window] {
                if (!(window ? host.windowShot(file) : host.shot(file))) return at + "cannot write '" + file + "'";
                written_.push_back(file);
                return std::string();
            },
            0);
    } else if (c.name == "dump") {
        const std::string file = c.args[0];
        then(
            [this, &host, at, file] {
                const std::filesystem::path path = file;
                std::error_code ec;
                // The error code only keeps this from throwing. If the directory could not be
                // made, the stream below fails to open and that is what gets reported.
                if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
                std::ofstream out(path);
                out << host.dump().dump(2) << '\n';
                // Closing flushes the buffer, so a write that fails late, as on a full disk, is
                // seen by the test that follows.
                out.close();
                if (!out) return at + "cannot write '" + file + "'";
                written_.push_back(file);
                return std::string();
            },
            0);
    }
}

// Moves without frames are run through in a row, and the call returns true right after one frame.
// A lone `tap` therefore gives true twice, then false when the next call finds the queue and the
// command list empty.
bool ScriptPlayer::step() {
    while (!finished_) {
        // Once the game has ended the director, the process would be gone: nothing more runs.
        if (host_.ended()) {
            finish({});
            break;
        }
        if (moves_.empty()) {
            if (next_ == commands_.size()) {
                finish({});
                break;
            }
            expand(commands_[next_++]);
            continue;
        }
        Move& move = moves_.front();
        if (!move.acted) {
            // A move of many frames stays at the front over several calls; the flag makes its
            // action run only before the first of them.
            move.acted = true;
            if (move.act) {
                if (std::string error = move.act(); !error.empty()) {
                    finish(fail(error));
                    break;
                }
            }
        }
        if (move.frames == 0) {
            moves_.pop_front();
            continue;
        }
        if (timingFrames_) {
            // Read before the frame, since the frame itself may switch scenes.
            const std::string screen = host_.sceneName();
            const auto start = std::chrono::steady_clock::now();
            host_.frames(1);
            frameTimes_[screen].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        } else {
            host_.frames(1);
        }
        if (--move.frames == 0) moves_.pop_front();
        return true;
    }
    return false;
}

std::vector<FrameTimeStats> frameTimeStats(const std::map<std::string, std::vector<double>>& frameTimes) {
    std::vector<FrameTimeStats> stats;
    for (const auto& [screen, times] : frameTimes) {
        // An empty list would make size() - 1 wrap around in the index below.
        if (times.empty()) continue;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        // Picks the nearest actual sample without interpolating. With 4 samples the median index
        // is 0.5 * 3 + 0.5 = 2, the upper of the middle two, and the 99th percentile is 3.47 cut
        // to 3, the slowest frame.
        const auto at = [&sorted](double share) { return sorted[size_t(share * double(sorted.size() - 1) + 0.5)]; };
        stats.push_back({screen.empty() ? "(none)" : screen, sorted.size(), at(0.5), at(0.99)});
    }
    return stats;
}

ScriptResult runCommands(TestHost& host, const std::string& source, const std::vector<ScriptCommand>& commands) {
    ScriptPlayer player(host, source, commands);
    while (player.step()) {
    }
    return player.result();
}

ScriptResult runScriptFile(TestHost& host, const std::string& path,
                           std::map<std::string, std::vector<double>>* frameTimes) {
    std::error_code ec;
    std::ifstream in(path);
    // A directory can open as a stream on some platforms, so it is ruled out separately; the error
    // code keeps that query from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) return fail(path + ": cannot read the script file");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> commands;
    ScriptResult parsed = parseScript(path, text.str(), commands);
    // A script with a bad line returns here, before the host is touched and with `frameTimes` left
    // as it was.
    if (!parsed.ok) return parsed;
    ScriptPlayer player(host, path, std::move(commands));
    if (frameTimes) player.timeFrames();
    while (player.step()) {
    }
    // Copied whether or not the script succeeded, so a run that failed midway still yields the
    // times of the frames it played.
    if (frameTimes) *frameTimes = player.frameTimes();
    return player.result();
}

}  // namespace qa
