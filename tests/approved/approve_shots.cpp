// The approve command's worker: scripts/approve-shots plays a level's QA script, then runs this on
// the level's shot folder to write its approved pictures, or with --check to compare with them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/ApprovedShots.h"

namespace {

void printLines(const std::vector<std::string>& lines, FILE* to) {
    for (const std::string& line : lines) std::fprintf(to, "%s\n", line.c_str());
}

}  // namespace

// Exit status: 0 when nothing failed, 1 when a shot failed to match or could not be approved, 2
// when the arguments are wrong.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The flag counts only as the first argument. Erasing it leaves LEVEL, SHOT_DIR and
    // APPROVED_DIR at the same indexes in both modes, so the count check below serves both.
    const bool check = !args.empty() && args.front() == "--check";
    if (check) args.erase(args.begin());
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr,
                     "usage: approve_shots [--check] LEVEL SHOT_DIR [APPROVED_DIR]\n"
                     "  writes the approved pictures of LEVEL's shots (APPROVED_DIR defaults to %s),\n"
                     "  or with --check compares the shots with them and writes nothing\n",
                     e2e::approvedFolder("LEVEL").string().c_str());
        return 2;
    }
    const std::string& level = args[0];
    const std::filesystem::path shotDir = args[1];
    const std::filesystem::path approvedDir =
        args.size() == 3 ? std::filesystem::path(args[2]) : e2e::approvedFolder(level);
    // In check mode the failures are the result and go to stdout; when approving, stdout carries
    // the changes and stderr the failures.
    if (check) {
        const std::vector<std::string> failures = e2e::compareShots(shotDir, approvedDir, level);
        printLines(failures, stdout);
        if (failures.empty()) std::printf("%s: every shot matches its approved picture\n", level.c_str());
        return failures.empty() ? 0 : 1;
    }
    const e2e::Approval approval = e2e::approveShots(shotDir, approvedDir, level);
    printLines(approval.changes, stdout);
    printLines(approval.failures, stderr);
    if (approval.changes.empty() && approval.failures.empty())
        std::printf("%s: no approved picture changed\n", level.c_str());
    // Changes alone still give 0. A status of 1 does not mean nothing was written, since the other
    // shots are approved all the same.
    return approval.failures.empty() ? 0 : 1;
}
