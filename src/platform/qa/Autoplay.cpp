#include "platform/qa/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qa/Seen.h"
#include "platform/qa/TestHost.h"
#include "screens/Redirect.h"

namespace qa {

namespace {

using engine::Vec2;

// A step that could not be finished: the bot stops the level there.
struct Stuck {
    std::string why;
};

class Bot {
public:
    Bot(TestHost& host, const AutoplayOptions& options) : host_(host), options_(options) {}

    AutoplayReport run() {
        AutoplayReport report;
        for (int level = 0; level < screens::LEVEL_COUNT; ++level) {
            level_ = screens::levelClassName(level);
            step_ = "the map";
            try {
                toTheMap();
                step("level " + std::to_string(level) + " on the map", [&] {
                    tap("levelButtons[" + std::to_string(level) + "]");
                    waitFor("the level to start", 3, [&] { return host_.sceneName() == level_; });
                    wait(0.5);
                });
                playLevel(level);
                report.completed.push_back(level_);
            } catch (const Stuck& stuck) {
                report.ok = false;
                report.level = level_;
                report.step = step_;
                report.failure = level_ + ", step '" + step_ + "': " + stuck.why;
                break;
            }
        }
        report.virtualSeconds = host_.time();
        return report;
    }

private:
    // --- touches ---

    void frame() {
        if (options_.frame)
            options_.frame();
        else
            host_.frames(1);
        if (host_.ended()) throw Stuck{"the game ended"};
    }
    void wait(double seconds) {
        for (int i = int(std::llround(seconds * 60)); i > 0; --i) frame();
    }
    void waitFor(const std::string& what, double seconds, const std::function<bool()>& done) {
        for (int i = int(std::llround(seconds * 60)); i > 0; --i) {
            if (done()) return;
            frame();
        }
        if (!done()) throw Stuck{"waited " + std::to_string(int(seconds)) + " s for " + what};
    }

    SeenNode find(const std::string& name) {
        const std::optional<SeenNode> node = seeNode(name);
        if (!node) throw Stuck{"no node named " + name};
        return *node;
    }
    // Waits until the node is drawn in reach, then gives its box.
    SeenNode reach(const std::string& name, double seconds = 5) {
        waitFor(name + " to be in reach", seconds, [&] {
            const std::optional<SeenNode> node = seeNode(name);
            return node && node->reachable();
        });
        return find(name);
    }
    bool usable(const std::string& name) {
        const std::optional<SeenNode> node = seeNode(name);
        return node && node->reachable() && node->opacity == 255;
    }

    void tap(const std::string& name) {
        const Vec2 p = reach(name).centre();
        host_.down(p.x, p.y);
        frame();
        host_.up(p.x, p.y);
        frame();
    }
    void press(Vec2 p) {
        finger_ = p;
        host_.down(p.x, p.y);
        frame();
    }
    // A finger's slide to `to`, one move per frame, none longer than `speed`.
    void slide(Vec2 to, float speed = 20) {
        speed = std::min(speed, FINGER_STEP);
        const float dx = to.x - finger_.x, dy = to.y - finger_.y;
        const int steps = std::max(1, int(std::ceil(std::hypot(dx, dy) / speed)));
        const Vec2 from = finger_;
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            finger_ = Vec2(from.x + dx * t, from.y + dy * t);
            host_.move(finger_.x, finger_.y);
            frame();
        }
    }
    void release() {
        host_.up(finger_.x, finger_.y);
        frame();
    }
    void drag(const std::string& what, Vec2 to, float speed = 20) {
        press(reach(what).centre());
        slide(to, speed);
        wait(0.1);
        release();
    }

    // The centres of the reachable nodes named `prefix[...]`, in drawing order.
    std::vector<Vec2> centresOf(const std::vector<std::string>& prefixes) {
        std::vector<Vec2> points;
        for (const SeenNode& node : seeScene())
            for (const std::string& prefix : prefixes)
                if (node.name.rfind(prefix + "[", 0) == 0 && node.visible && node.box.getMaxX() > 0 &&
                    node.box.getMinX() < PICTURE_WIDTH && node.box.getMaxY() > 0 && node.box.getMinY() < PICTURE_HEIGHT)
                    points.push_back(node.centre());
        return points;
    }

    // Picks up `tool` and rubs it over every place in `over` (nearest first, pass after pass)
    // until `done`, then lets go.
    void rub(const std::string& tool, const std::vector<std::string>& over, const std::function<bool()>& done,
             float speed = 20, double seconds = 30) {
        waitFor(tool + " to be usable", 5, [&] { return usable(tool); });
        press(find(tool).centre());
        const uint64_t deadline = host_.frame() + uint64_t(seconds * 60);
        while (!done()) {
            std::vector<Vec2> points = centresOf(over);
            if (points.empty()) throw Stuck{"nothing to rub " + tool + " over"};
            while (!points.empty() && !done()) {
                auto nearest = std::min_element(points.begin(), points.end(), [&](Vec2 a, Vec2 b) {
                    return std::hypot(a.x - finger_.x, a.y - finger_.y) < std::hypot(b.x - finger_.x, b.y - finger_.y);
                });
                slide(*nearest, speed);
                points.erase(nearest);
                if (host_.frame() > deadline) throw Stuck{"rubbed " + tool + " for " + std::to_string(int(seconds)) + " s"};
            }
        }
        release();
        wait(0.3);
    }

    // --- playbooks ---

    void step(const std::string& name, const std::function<void()>& body) {
        step_ = name;
        body();
        if (options_.afterStep) options_.afterStep(level_, step_);
    }

    void toTheMap() {
        step_ = "the map";
        if (host_.sceneName() == "Level_screen" && !usable("levelButtons[0]")) return;
        waitFor("the title or the map", 5, [&] {
            const std::string scene = host_.sceneName();
            return scene == "Main_screen" || scene == "Level_screen";
        });
        if (host_.sceneName() == "Main_screen") {
            tap("playButton");
            waitFor("the map", 3, [&] { return host_.sceneName() == "Level_screen"; });
        }
        // The loading card covers the map for its first 4 s.
        waitFor("the loading card to go", 6, [&] {
            const std::optional<SeenNode> card = seeNode("loadingLayer");
            return !card || !card->visible;
        });
    }

    void finish(const std::string& doneButton = "doneButton") {
        step("done", [&] {
            waitFor("the done button", 10, [&] { return usable(doneButton); });
            wait(0.2);
            tap(doneButton);
            waitFor("the map", 3, [&] { return host_.sceneName() == "Level_screen"; });
        });
    }

    bool opacity(const std::string& name, int value) {
        const std::optional<SeenNode> node = seeNode(name);
        return node && node->opacity == value;
    }
    std::function<bool()> usableNow(const std::string& name) {
        return [this, name] { return usable(name); };
    }

    void playLevel(int level) {
        switch (level) {
            case 0: return morningRoutine();
            case 1: return beardCleaning();
            case 2: return beardShaving();
            case 3: return bodyWaxing();
            case 4: return styling("Makeup", {{0, 1, 4}, {1, 0, 2}, {2, 0, 0}, {3, 3, 9}});
            case 5: return styling("Dressup", {{0, 0, 2}, {1, 1, 4}, {2, 0, 2}, {3, 0, 1}, {4, 1, 3}, {5, 2, 6}});
            case 6: return photo();
        }
    }

    void morningRoutine() {}
    void beardCleaning() {}
    void beardShaving() {}
    void bodyWaxing() {}
    struct Pick {
        int category, pages, item;
    };
    void styling(const std::string&, const std::vector<Pick>&) {}
    void photo() {}

    TestHost& host_;
    const AutoplayOptions& options_;
    std::string level_, step_;
    Vec2 finger_;
};

}  // namespace

AutoplayReport autoplay(TestHost& host, const AutoplayOptions& options) {
    return Bot(host, options).run();
}

}  // namespace qa
