#include "platform/qa/Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <unordered_set>

#include "platform/qa/SceneRegistry.h"
#include "platform/qa/Seen.h"
#include "platform/qa/TestHost.h"
#include "screens/Redirect.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace qa {

namespace {

// Read by the crash report, which may run inside a signal handler.
volatile uint64_t g_event = 0, g_seed = 0, g_events = 0;
volatile bool g_running = false;

// A finger's travel in one frame, at most.
constexpr float MAX_STEP = 40.0f;

void writeNumber(uint64_t n) {
    char text[24];
    int i = sizeof text;
    do {
        text[--i] = char('0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    (void)!write(2, text + i, sizeof text - size_t(i));
}

void writeText(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    (void)!write(2, s, n);
}

void crashReport() {
    if (!g_running) return;
    writeText("\nmonkey: failed at event ");
    writeNumber(g_event);
    writeText(" of seed ");
    writeNumber(g_seed);
    writeText("; replay: orvandel --monkey ");
    writeNumber(g_events);
    writeText(" --seed ");
    writeNumber(g_seed);
    writeText("\n");
}

void onFatalSignal(int signal) {
    crashReport();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class Monkey {
public:
    Monkey(TestHost& host, const MonkeyOptions& options) : host_(host), options_(options), rng_(options.seed) {}

    MonkeyReport run() {
        std::vector<std::string> screens = options_.screens.empty() ? monkeyScreens() : options_.screens;
        const uint64_t total = options_.events;
        g_seed = options_.seed;
        g_events = total;
        g_running = true;
        uint64_t event = 0;
        for (size_t s = 0; s < screens.size() && report_.ok; ++s) {
            const uint64_t end = total * (s + 1) / screens.size();
            target_ = screens[s];
            if (options_.progress) options_.progress("monkey: " + target_ + " from event " + std::to_string(event));
            bringToTarget();
            uint64_t awayEvents = 0;
            while (event < end && report_.ok) {
                g_event = event;
                play();
                ++event;
                ++perScreen_[host_.sceneName()];
                if (options_.reportEvery && event % options_.reportEvery == 0 && options_.progress)
                    options_.progress("monkey: " + std::to_string(event) + " events, " + host_.sceneName());
                if (host_.ended()) {
                    // The exit popup's yes: the process would be gone; start it again as a player would.
                    ++report_.exits;
                    playedBefore_ += host_.time();
                    host_.relaunch();
                    bringToTarget();
                    continue;
                }
                const std::string scene = host_.sceneName();
                if (scene != current_) {
                    ++report_.leaves;
                    startWatching(scene);
                }
                if (!watch(event)) break;
                // Play a little on a screen the monkey found its way to, then back to this turn's.
                if (current_ != targetScene_ && ++awayEvents > 25) {
                    awayEvents = 0;
                    bringToTarget();
                }
            }
        }
        g_running = false;
        report_.events = event;
        report_.virtualSeconds = playedBefore_ + host_.time();
        for (const auto& [name, count] : perScreen_) report_.perScreen.emplace_back(name, count);
        return report_;
    }

private:
    void bringToTarget() {
        if (!(options_.show ? options_.show(host_, target_) : host_.showScene(target_))) {
            fail(0, "cannot start the screen " + target_);
            return;
        }
        targetScene_ = host_.sceneName();
        startWatching(targetScene_);
    }

    void startWatching(const std::string& scene) {
        current_ = scene;
        seen_.clear();
        seen_.insert(sceneFingerprint());
        lastProgress_ = host_.time();
    }

    bool progressed() {
        const bool fresh = seen_.insert(sceneFingerprint()).second;
        if (fresh) lastProgress_ = host_.time();
        return fresh || host_.ended() || host_.sceneName() != current_;
    }

    // A state never seen on this visit is progress. After half the allowed time without any,
    // the monkey stops guessing and looks for a way out on purpose: every thing in reach is
    // tapped, and so is everything that tap brings into reach (a popup's buttons). A screen
    // that still offers nothing new and no way off it is a trap.
    bool watch(uint64_t event) {
        progressed();
        if (host_.time() - lastProgress_ < options_.stuckSeconds / 2) return true;
        if (searchWayOut(host_.time() + options_.stuckSeconds / 2)) return true;
        fail(event, "no way out of " + (current_ == targetScene_ ? target_ : current_) + " for " +
                        std::to_string(int(options_.stuckSeconds)) + " s of touches (nothing changed, nothing left)");
        return false;
    }

    // What is in reach, one of each kind (an array counts once), the topmost first: popups and
    // buttons are drawn over the scene they belong to.
    std::vector<std::string> inReach() {
        std::vector<std::string> names;
        std::set<std::string> kinds;
        std::vector<SeenNode> nodes = seeScene();
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
            if (node->reachable() &&
                node->box.size.width * node->box.size.height < 0.6f * PICTURE_WIDTH * PICTURE_HEIGHT &&
                kinds.insert(node->name.substr(0, node->name.find('['))).second)
                names.push_back(node->name);
        return names;
    }

    bool tapNamed(const std::string& name) {
        const std::optional<SeenNode> node = seeNode(name);
        if (!node || !node->reachable()) return false;
        note("search tap " + name, node->centre());
        host_.tap(node->centre().x, node->centre().y);
        host_.frames(12);  // what a tap starts often lands a moment later
        return progressed();
    }

    // Every kind of thing in reach is tapped once, the list read afresh after each tap, since a
    // tap may close a popup or open one. Then the back key, once (it opens the pause popup where
    // a popup of the screen's own covers the pause button), and the search goes on with what that
    // brought. When nothing untapped is in reach but something seen earlier is hidden again (the
    // popup's other button, say), the things in reach are tapped in turn to bring it back.
    bool searchWayOut(double deadline) {
        std::set<std::string> tapped, seen;
        size_t reopen = 0;
        bool backPressed = false;
        while (host_.time() <= deadline) {
            const std::vector<std::string> reach = inReach();
            seen.insert(reach.begin(), reach.end());
            auto untapped =
                std::find_if(reach.begin(), reach.end(), [&](const std::string& name) { return !tapped.count(name); });
            if (untapped != reach.end()) {
                tapped.insert(*untapped);
                if (tapNamed(*untapped)) return true;
            } else if (!backPressed) {
                backPressed = true;
                note("back", {});
                host_.back();
                host_.frames(12);
                if (progressed()) return true;
            } else if (seen.size() > tapped.size() && !reach.empty()) {
                if (tapNamed(reach[reopen++ % reach.size()])) return true;
            } else {
                break;
            }
        }
        return false;
    }

    void fail(uint64_t event, const std::string& why) {
        report_.ok = false;
        report_.failedEvent = event;
        report_.failure = "monkey: " + why + " at event " + std::to_string(event) + " of seed " +
                          std::to_string(options_.seed) + "; replay: orvandel --monkey " +
                          std::to_string(options_.events) + " --seed " + std::to_string(options_.seed);
        for (const std::string& line : recent_) report_.failure += "\n  " + line;
        report_.state = host_.dump();
    }

    int roll(int n) { return int(rng_() % uint64_t(n)); }
    float uniform(float lo, float hi) { return lo + float(rng_() % 1000001) / 1000000.0f * (hi - lo); }

    engine::Vec2 anywhere() { return {uniform(0, PICTURE_WIDTH), uniform(0, PICTURE_HEIGHT)}; }

    // A point inside something drawn and small enough to be a thing to touch (not a backdrop);
    // anywhere when there is none. Like a child, the monkey goes for what has just appeared
    // (a popup, a tool put in reach) most of the time; otherwise every kind of thing is as likely
    // as any other, so twenty hidden targets of one array weigh as much as one button.
    engine::Vec2 somethingToTouch() {
        std::vector<SeenNode> nodes = seeScene();
        std::map<std::string, std::vector<const SeenNode*>> kinds;
        std::vector<const SeenNode*> fresh;
        std::set<std::string> reachable;
        for (const SeenNode& node : nodes) {
            if (!node.reachable() ||
                node.box.size.width * node.box.size.height >= 0.6f * PICTURE_WIDTH * PICTURE_HEIGHT)
                continue;
            reachable.insert(node.name);
            kinds[node.name.substr(0, node.name.find('['))].push_back(&node);
            if (!lastReachable_.count(node.name)) fresh.push_back(&node);
        }
        if (!fresh.empty()) freshTargets_ = {};
        for (const SeenNode* node : fresh) freshTargets_.push_back(node->name);
        lastReachable_ = std::move(reachable);
        const SeenNode* chosen = nullptr;
        if (!freshTargets_.empty() && roll(10) < 7) {
            const std::string& name = freshTargets_[size_t(roll(int(freshTargets_.size())))];
            for (const auto& [kind, members] : kinds)
                for (const SeenNode* node : members)
                    if (node->name == name) chosen = node;
        }
        if (!chosen && !kinds.empty()) {
            auto kind = kinds.begin();
            std::advance(kind, roll(int(kinds.size())));
            chosen = kind->second[size_t(roll(int(kind->second.size())))];
        }
        if (!chosen) return anywhere();
        const engine::Rect& box = chosen->box;
        const float x0 = std::max(0.0f, box.getMinX()), x1 = std::min(PICTURE_WIDTH, box.getMaxX());
        const float y0 = std::max(0.0f, box.getMinY()), y1 = std::min(PICTURE_HEIGHT, box.getMaxY());
        return {uniform(x0, x1), uniform(y0, y1)};
    }

    engine::Vec2 pick() { return roll(5) < 4 ? somethingToTouch() : anywhere(); }

    // Moves of a finger from `from` to `to`, none longer than `step`, one per frame.
    void slide(engine::Vec2& from, engine::Vec2 to, float step) {
        const float dx = to.x - from.x, dy = to.y - from.y;
        const int steps = std::max(1, int(std::ceil(std::sqrt(dx * dx + dy * dy) / step)));
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            host_.move(from.x + dx * t, from.y + dy * t);
            host_.frames(1);
        }
        from = to;
    }

    void note(const std::string& what, engine::Vec2 p) {
        char line[160];
        std::snprintf(line, sizeof line, "%.1f s %s %.0f %.0f", host_.time(), what.c_str(), p.x, p.y);
        recent_.push_back(line);
        if (recent_.size() > 12) recent_.pop_front();
    }

    void play() {
        const int r = roll(100);
        if (r < 45) {
            const engine::Vec2 p = somethingToTouch();
            note("tap", p);
            host_.tap(p.x, p.y);
        } else if (r < 75) {
            // A drag over one to four places, at a finger's speed, sometimes given up (cancelled).
            engine::Vec2 p = somethingToTouch();
            note("drag from", p);
            host_.down(p.x, p.y);
            host_.frames(1);
            const float step = uniform(4, MAX_STEP);
            for (int legs = 1 + roll(4); legs > 0; --legs) slide(p, pick(), step);
            if (roll(20) == 0)
                host_.cancel(p.x, p.y);
            else
                host_.up(p.x, p.y);
            host_.frames(1);
        } else if (r < 83) {
            const engine::Vec2 p = anywhere();
            note("tap", p);
            host_.tap(p.x, p.y);
        } else if (r < 91) {
            note("back", {});
            host_.back();
        } else if (r < 95) {
            // Holding a finger still.
            const engine::Vec2 p = somethingToTouch();
            note("hold", p);
            host_.down(p.x, p.y);
            host_.frames(6 + roll(84));
            host_.up(p.x, p.y);
            host_.frames(1);
        } else if (r < 98) {
            // Two taps in quick succession on the same spot.
            const engine::Vec2 p = somethingToTouch();
            note("double tap", p);
            host_.tap(p.x, p.y);
            host_.tap(p.x, p.y);
        } else {
            host_.frames(6 + roll(84));  // a pause of 0.1 to 1.5 s
        }
        host_.frames(roll(4));
    }

    TestHost& host_;
    const MonkeyOptions& options_;
    std::mt19937_64 rng_;
    MonkeyReport report_;
    std::string target_, targetScene_, current_;  // the turn's screen, its class as running, the running one
    std::unordered_set<uint64_t> seen_;
    double lastProgress_ = 0;
    double playedBefore_ = 0;  // virtual time of the runs before the last restart
    std::map<std::string, uint64_t> perScreen_;
    std::deque<std::string> recent_;
    std::set<std::string> lastReachable_;  // what was in reach at the last look
    std::vector<std::string>
        freshTargets_;  // what came into reach most recently  // the last events, for a failure's report
};

}  // namespace

std::vector<std::string> monkeyScreens() {
    std::vector<std::string> screens = {"Main_screen", "Level_screen"};
    for (int level = 0; level < screens::LEVEL_COUNT; ++level)
        if (screens::levelFactory(level)) screens.push_back(screens::levelClassName(level));
    return screens;
}

MonkeyReport runMonkey(TestHost& host, const MonkeyOptions& options) {
    return Monkey(host, options).run();
}

void reportMonkeyCrashes() {
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(crashReport);
#endif
}

}  // namespace qa
