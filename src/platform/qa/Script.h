// The QA script language: one command per line, `#` comments, coordinates in design points.
//
//   wait SECONDS | tap X Y | down X Y | move X Y | up X Y | cancel X Y | drag X1 Y1 X2 Y2 [STEPS]
//   back | background | foreground | callback NAME [ARG] | scene CLASS | shot FILE.png | windowshot FILE.png
//   dump FILE.json
#pragma once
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

// Runs the commands on a booted host. Stops early, successfully, once the game ends the director.
ScriptResult runCommands(TestHost& host, const std::string& source, const std::vector<ScriptCommand>& commands);

// Reads, checks and runs the script file at `path`.
ScriptResult runScriptFile(TestHost& host, const std::string& path);

}  // namespace qa
