// The QA script language: one command per line, `#` comments, coordinates in design points.
//
//   wait SECONDS | tap X Y | down X Y | move X Y | up X Y | cancel X Y | drag X1 Y1 X2 Y2 [STEPS]
//   back | background | foreground | callback NAME [ARG] | scene CLASS | shot FILE.png | windowshot FILE.png
//   dump FILE.json
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qa {

class TestHost;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;  // as written
    std::vector<double> numbers;    // the numeric arguments, parsed
};

struct ScriptResult {
    bool ok = true;
    std::string error;  // "FILE:LINE: reason" (or "FILE: reason" when the file cannot be read)
};

// Checks every line (command, argument count, numbers, scene class) before anything runs,
// so a typo near the end of a long script fails at once. `source` names the script in errors.
ScriptResult parseScript(const std::string& source, const std::string& text, std::vector<ScriptCommand>& commands);

// Plays commands on a booted host one frame at a time, so that a host that must hand control
// back between frames (the browser's event loop) plays a script exactly as one that runs it
// through. Stops early, successfully, once the game ends the director.
class ScriptPlayer {
public:
    ScriptPlayer(TestHost& host, std::string source, std::vector<ScriptCommand> commands);
    // Does what comes before the next frame, then that frame; false once the script is over.
    bool step();
    bool finished() const { return finished_; }
    const ScriptResult& result() const { return result_; }
    // The files the script's shots and dumps wrote, as the script names them, in order.
    const std::vector<std::string>& writtenFiles() const { return written_; }
    // Times each frame from now on (off unless asked: a day-long wait is five million frames).
    void timeFrames() { timingFrames_ = true; }
    // How long each frame took to run and draw, in milliseconds of wall time, by the screen
    // that was running when it started; empty unless timeFrames() was called.
    const std::map<std::string, std::vector<double>>& frameTimes() const { return frameTimes_; }

private:
    // Something done (empty: nothing; it returns an error, or "") and then `frames` frames.
    struct Move {
        std::function<std::string()> act;
        long long frames = 0;
        bool acted = false;
    };
    // Queues the moves that play one command.
    void expand(const ScriptCommand& command);
    void finish(ScriptResult result);

    TestHost& host_;
    std::string source_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    std::deque<Move> moves_;
    std::vector<std::string> written_;
    std::map<std::string, std::vector<double>> frameTimes_;
    bool timingFrames_ = false;
    ScriptResult result_;
    bool finished_ = false;
};

// The median and the 99th percentile of one screen's frame times.
struct FrameTimeStats {
    std::string screen;
    size_t frames = 0;
    double medianMs = 0, p99Ms = 0;
};
std::vector<FrameTimeStats> frameTimeStats(const std::map<std::string, std::vector<double>>& frameTimes);

// Runs the commands on a booted host to the end (a ScriptPlayer stepped through).
ScriptResult runCommands(TestHost& host, const std::string& source, const std::vector<ScriptCommand>& commands);

// Reads, checks and runs the script file at `path`; with `frameTimes`, fills it in as
// ScriptPlayer::frameTimes.
ScriptResult runScriptFile(TestHost& host, const std::string& path,
                           std::map<std::string, std::vector<double>>* frameTimes = nullptr);

}  // namespace qa
