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

class Bot {
public:
    Bot(TestHost& host, const AutoplayOptions& options) : host_(host), options_(options) {}

    AutoplayReport run() {
        AutoplayReport report;
        for (int level = 0; level < screens::LEVEL_COUNT; ++level) {
            level_ = screens::levelClassName(level);
            step_ = "the map";
            toTheMap();
            step("level " + std::to_string(level) + " on the map", [&] {
                tap("levelButtons[" + std::to_string(level) + "]");
                waitFor("the level to start", 3, [&] { return host_.sceneName() == level_; });
                wait(0.5);
            });
            playLevel(level);
            if (int(finished_.size()) <= level) {
                report.level = level_;
                report.step = step_;
                break;
            }
        }
        report.completed = finished_;
        report.endScene = host_.sceneName();
        report.virtualSeconds = host_.time();
        // A pass is every level finished and the run back on the map, judged from where it ended
        // rather than from the failures the steps noticed.
        report.ok = int(finished_.size()) == screens::LEVEL_COUNT && report.endScene == "Level_screen";
        if (!report.ok) {
            if (report.level.empty()) {  // every level finished, yet the run ended off the map
                report.level = level_;
                report.step = step_;
            }
            const std::string why = failed() ? stuck_ : "the run ended on " + report.endScene + ", not on the map";
            report.failure = report.level + ", step '" + report.step + "': " + why;
        }
        return report;
    }

private:
    // --- touches ---

    // The first thing that went wrong; once set, every touch and wait does nothing, so the
    // playbook runs out at once and the report names the step.
    void stuck(const std::string& why) {
        if (stuck_.empty()) stuck_ = why;
    }
    bool failed() const { return !stuck_.empty(); }

    void frame() {
        if (failed()) return;
        if (options_.frame)
            options_.frame();
        else
            host_.frames(1);
        if (host_.ended()) stuck("the game ended");
    }
    void wait(double seconds) {
        for (int i = int(std::llround(seconds * 60)); i > 0; --i) frame();
    }
    void waitFor(const std::string& what, double seconds, const std::function<bool()>& done) {
        for (int i = int(std::llround(seconds * 60)); i > 0 && !failed(); --i) {
            if (done()) return;
            frame();
        }
        if (!failed() && !done()) stuck("waited " + std::to_string(int(seconds)) + " s for " + what);
    }

    SeenNode find(const std::string& name) {
        const std::optional<SeenNode> node = seeNode(name);
        if (!node) {
            stuck("no node named " + name);
            return {};
        }
        return *node;
    }
    // The node is in reach, at full opacity if `opaque`, and the child sees it where the finger
    // goes. (Drawing is dear: the frame is looked at only once the rest holds.)
    bool seenInReach(const std::string& name, bool opaque) {
        const std::optional<SeenNode> node = seeNode(name);
        return node && node->reachable() && (!opaque || node->opacity == 255) && host_.seen(name);
    }
    // Waits until the node is seen in reach, then gives its box.
    SeenNode reach(const std::string& name, double seconds = 5) {
        waitFor(name + " to be seen in reach", seconds, [&] { return seenInReach(name, false); });
        return find(name);
    }
    bool usable(const std::string& name) { return seenInReach(name, true); }

    void tap(const std::string& name) {
        const Vec2 p = reach(name).centre();
        if (failed()) return;
        host_.down(p.x, p.y);
        frame();
        host_.up(p.x, p.y);
        frame();
    }
    void press(Vec2 p) {
        if (failed()) return;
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
        for (int i = 1; i <= steps && !failed(); ++i) {
            const float t = float(i) / float(steps);
            finger_ = Vec2(from.x + dx * t, from.y + dy * t);
            host_.move(finger_.x, finger_.y);
            frame();
        }
    }
    void release() {
        if (failed()) return;
        host_.up(finger_.x, finger_.y);
        frame();
    }
    void drag(const std::string& what, Vec2 to, float speed = 20) {
        const Vec2 from = reach(what).centre();
        if (failed()) return;
        press(from);
        slide(to, speed);
        wait(0.1);
        release();
    }

    // The centres of the drawn nodes named `prefix[...]` whose box meets the picture, except
    // those already done (tag 1 marks a repeated object as done).
    std::vector<Vec2> centresOf(const std::vector<std::string>& prefixes) {
        std::vector<Vec2> points;
        for (const SeenNode& node : seeScene())
            for (const std::string& prefix : prefixes)
                if (node.name.rfind(prefix + "[", 0) == 0 && node.visible && node.tag != 1 && node.box.getMaxX() > 0 &&
                    node.box.getMinX() < PICTURE_WIDTH && node.box.getMaxY() > 0 && node.box.getMinY() < PICTURE_HEIGHT)
                    points.push_back(node.centre());
        return points;
    }

    // A 4 × 3 grid over the part of a node's box given in fractions of it (x0, y0, x1, y1).
    std::function<std::vector<Vec2>()> gridOver(const std::string& name, float x0 = 0.1f, float y0 = 0.1f,
                                                float x1 = 0.9f, float y1 = 0.9f) {
        return [name, x0, y0, x1, y1] {
            std::vector<Vec2> points;
            const std::optional<SeenNode> node = seeNode(name);
            if (!node) return points;
            const engine::Rect& b = node->box;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col) {
                    const int c = row % 2 ? 3 - col : col;  // back and forth, as a hand rubs
                    points.emplace_back(b.getMinX() + b.size.width * (x0 + (x1 - x0) * float(c) / 3.0f),
                                        b.getMinY() + b.size.height * (y0 + (y1 - y0) * float(row) / 2.0f));
                }
            return points;
        };
    }
    std::function<std::vector<Vec2>()> arrays(std::vector<std::string> prefixes) {
        return [this, prefixes] { return centresOf(prefixes); };
    }

    // Picks up `tool` and rubs it over the places `over` gives (nearest first, pass after
    // pass) until `done`, then lets go.
    // `grip`: where the finger holds the tool, from the part that does the work.
    void rub(const std::string& tool, const std::function<std::vector<Vec2>()>& over, const std::function<bool()>& done,
             float speed = 20, double seconds = 40, Vec2 grip = {}) {
        waitFor(tool + " to be usable", 8, [&] { return usable(tool); });
        press(find(tool).centre());
        const uint64_t deadline = host_.frame() + uint64_t(seconds * 60);
        int slides = 0;
        while (!failed() && !done()) {
            std::vector<Vec2> points = over();
            if (points.empty()) {
                // Everything is done; the step's ending may come a moment later.
                frame();
                if (host_.frame() > deadline) stuck("nothing left to rub " + tool + " over, and the step did not end");
                continue;
            }
            while (!failed() && !points.empty() && !done()) {
                const Vec2 head(finger_.x - grip.x, finger_.y - grip.y);
                auto nearest = std::min_element(points.begin(), points.end(), [&](Vec2 a, Vec2 b) {
                    return std::hypot(a.x - head.x, a.y - head.y) < std::hypot(b.x - head.x, b.y - head.y);
                });
                slide(Vec2(nearest->x + grip.x, nearest->y + grip.y), speed);
                points.erase(nearest);
                // A tool that works unseen (under the picture it works on) is no use to a child.
                if (slides++ % HELD_LOOKS == 0 && !failed() && !done() && !host_.seen(held(tool)))
                    stuck(held(tool) + " went out of sight in the finger");
                if (host_.frame() > deadline)
                    stuck("rubbed " + tool + " for " + std::to_string(int(seconds)) + " s without the step ending");
            }
        }
        release();
        wait(0.3);
    }

    // What the finger holds once it has picked `tool` up: the tool itself, or where a level
    // shows the tool in the hand as a picture of its own (the shave and the waxing), that one.
    std::string held(const std::string& tool) {
        for (const SeenNode& node : seeScene())
            if (node.name.rfind("toolInHand[", 0) == 0 && node.visible) return node.name;
        return tool;
    }
    // Looking costs two drawn frames: the held tool is looked at on every few slides, the first included.
    static constexpr int HELD_LOOKS = 8;

    // --- playbooks ---

    void step(const std::string& name, const std::function<void()>& body) {
        if (failed()) return;
        step_ = name;
        body();
        if (failed()) return;
        if (options_.afterStep) options_.afterStep(level_, step_);
    }

    void toTheMap() {
        step_ = "the map";
        waitFor("the title or the map", 5, [&] {
            const std::string scene = host_.sceneName();
            return scene == "Main_screen" || scene == "Level_screen";
        });
        if (host_.sceneName() == "Main_screen") {
            wait(0.5);  // the title takes touches a moment after it shows
            tap("playButton");
            waitFor("the map", 3, [&] { return host_.sceneName() == "Level_screen"; });
        }
        // The loading card covers the map for its first 4 s.
        step("the map", [&] {
            waitFor("the loading card to go", 6, [&] {
                const std::optional<SeenNode> card = seeNode("loadingLayer");
                return !card || !card->visible;
            });
        });
    }

    void finish(const std::string& doneButton = "doneButton") {
        step("done", [&] {
            waitFor("the done button", 10, [&] { return usable(doneButton); });
            wait(0.2);
            tap(doneButton);
            waitFor("the map", 3, [&] { return host_.sceneName() == "Level_screen"; });
            backOnTheMap();
        });
    }

    // The level's last step took the game back to the map: only this counts a level as finished.
    void backOnTheMap() {
        if (!failed() && host_.sceneName() == "Level_screen") finished_.push_back(level_);
    }

    // Drawn in reach and running no action (not growing, sliding or fading).
    bool still(const std::string& name) {
        const std::optional<SeenNode> node = seeNode(name);
        return node && node->reachable() && node->actions == 0 && node->box.size.width > 1;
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
            case 0:
                return morningRoutine();
            case 1:
                return beardCleaning();
            case 2:
                return beardShaving();
            case 3:
                return bodyWaxing();
            case 4:
                return styling("Makeup", {{0, 1, 4}, {1, 0, 2}, {2, 0, 0}, {3, 3, 9}});
            case 5:
                return styling("Dressup", {{0, 0, 2}, {1, 1, 4}, {2, 0, 2}, {3, 0, 1}, {4, 1, 3}, {5, 2, 6}});
            case 6:
                return photo();
        }
    }

    void morningRoutine() {
        step("wake up when the alarm rings", [&] {
            // A child taps the bed until the sleeper wakes (the alarm rings after ten seconds).
            for (int tries = 0; tries < 16 && !failed() && !usable("panelTools[0]"); ++tries) {
                tap("bad1Sprite");
                wait(1.0);
            }
        });
        step("the remote switches off the air conditioner", [&] {
            waitFor("the remote icon", 5, usableNow("panelTools[0]"));
            tap("panelTools[0]");
            waitFor("the remote's button", 5, usableNow("zoomRemote[2]"));
            tap("zoomRemote[2]");
        });
        step("the brushing icon", [&] {
            waitFor("the brushing icon", 5, usableNow("panelTools[1]"));
            tap("panelTools[1]");
        });
        step("paste on the brush", [&] {
            waitFor("the paste", 5, usableNow("pasteSprite"));
            drag("pasteSprite", find("pasteOnBrushSprite").centre());  // where the paste shows on the brush
            waitFor("the paste on the brush", 5, usableNow("pasteOnBrushSprite"));
        });
        step("brushing the teeth", [&] {
            // The brush is held by its handle, half its length right of the head.
            const float handle = find("brushSprite").box.size.width / 2;
            rub(
                "brushSprite", gridOver("dustSprite"), [&] { return opacity("dustSprite", 0); }, 20, 40,
                Vec2(handle, 0));
        });
        step("the tea to the mouth", [&] {
            rub(
                "panelTools[2]", gridOver("characterSprite", 0.3f, 0.4f, 0.7f, 0.55f),
                [&] { return opacity("panelTools[2]", 253); }, 10);
        });
        finish();
    }

    void beardCleaning() {
        step("the leaves", [&] {
            waitFor("the story card to go", 5, [&] {
                const std::optional<SeenNode> card = seeNode("storySprite");
                return !card || !card->reachable();
            });
            wait(0.6);
            for (int i = 0; i < 4; ++i) {
                const std::string leaf = "leafSprites[" + std::to_string(i) + "]";
                tap(leaf);
                wait(0.1);
            }
        });
        step("the brush over the dirt",
             [&] { rub("toolSprites[0]", arrays({"brushTargets"}), usableNow("toolSprites[1]")); });
        step("the soap over the beard",
             [&] { rub("toolSprites[1]", arrays({"soapSpots"}), usableNow("toolSprites[2]")); });
        step("the shower over the foam",
             [&] { rub("toolSprites[2]", arrays({"soapSpots"}), usableNow("doneButton")); });
        finish();
    }

    void beardShaving() {
        step("the cream over the beard",
             [&] { rub("toolSprites[0]", arrays({"foamSpots"}), usableNow("toolSprites[1]")); });
        step("the scissors over the beard", [&] {
            rub("toolSprites[1]", arrays({"foamSpots", "hairParts"}), usableNow("toolSprites[2]"));
        });
        step("the shaver over the stubble",
             [&] { rub("toolSprites[2]", arrays({"shaveTargets"}), usableNow("toolSprites[3]")); });
        step("the plucker under the eyebrows", [&] {
            // The plucker's tips are above the finger: the finger goes just under each hair.
            rub("toolSprites[3]", arrays({"eyebrowHairs"}), usableNow("doneButton"), 10, 40, Vec2(0, -60));
        });
        finish();
    }

    void bodyWaxing() {
        step("the foam over the chest",
             [&] { rub("toolSprites[0]", arrays({"paintTargets"}), usableNow("toolSprites[1]")); });
        step("the shower over the foam",
             [&] { rub("toolSprites[1]", arrays({"soapSpots"}), usableNow("toolSprites[2]")); });
        step("the wax cream over the body",
             [&] { rub("toolSprites[2]", arrays({"paintTargets"}), [&] { return opacity("toolSprites[2]", 150); }); });
        step("the next tools", [&] { tap("nextButton"); });
        step("the wax strips on", [&] {
            for (int i = 0; i < 8 && !failed(); ++i) {
                waitFor("a wax strip", 5, usableNow("toolSprites[4]"));
                drag("toolSprites[4]", find("waxStrips[" + std::to_string(i) + "]").centre());  // its place
                wait(0.3);
            }
        });
        step("the wax strips off", [&] {
            for (int i = 0; i < 8 && !failed(); ++i) {
                // Each strip is pulled where it was laid, once the last rip has played out: the
                // screen takes no new rip while one is running.
                const std::string strip = "waxStrips[" + std::to_string(i) + "]";
                waitFor("the last rip to end", 3, [&] {
                    const std::optional<SeenNode> bg = seeNode("bgSprite");
                    return bg && bg->actions == 0;
                });
                press(find(strip).centre());
                release();
                waitFor(strip + " to come off", 2, [&] {
                    const std::optional<SeenNode> node = seeNode(strip);
                    return node && node->tag == 1;
                });
            }
        });
        step("the razor", [&] { rub("toolSprites[5]", arrays({"paintTargets"}), usableNow("toolSprites[6]")); });
        step("the powder", [&] { rub("toolSprites[6]", arrays({"paintTargets"}), usableNow("doneButton")); });
        finish();
    }

    struct Pick {
        int category, pages, item;
    };
    void styling(const std::string& screen, const std::vector<Pick>& picks) {
        wait(2.0);  // the screen's own touches start after 2 s
        for (const Pick& pick : picks) {
            const std::string c = std::to_string(pick.category);
            step(screen + " category " + c + ", item " + std::to_string(pick.item), [&] {
                tap("categoryButtons[" + c + "]");
                wait(0.6);
                const std::string thumbnail = "thumbnails[" + c + "][" + std::to_string(pick.item) + "]";
                for (int page = 0; page < pick.pages; ++page) {
                    waitFor("the page arrow to settle", 3, [&] { return still("nextPageArrow"); });
                    tap("nextPageArrow");
                    wait(0.3);
                }
                // A thumbnail takes a touch only once it has grown to its size and stands still.
                waitFor(thumbnail + " to grow", 4, [&] { return still(thumbnail); });
                tap(thumbnail);
                waitFor(thumbnail + " to answer the pick", 1, [&] {
                    const std::optional<SeenNode> node = seeNode(thumbnail);
                    return node && node->actions > 0;
                });
                wait(0.8);
            });
        }
        finish();
    }

    void photo() {
        step("a backdrop", [&] {
            tap("galleryButton");
            wait(0.6);
        });
        step("the photo", [&] {
            tap("cameraButton");
            // The photo grows in its frame; the frame's close button puts it away.
            waitFor("the photo in its frame", 3, [&] { return seeNode("photoSprite").has_value(); });
            waitFor("the frame's close button", 3, [&] { return still("frameCloseButton"); });
            wait(0.3);
        });
        step("the frame closed", [&] {
            tap("frameCloseButton");
            waitFor("the frame to close", 3, [&] { return !usable("frameCloseButton"); });
            wait(0.3);
        });
        // The photo screen has no done button: it is left through the pause panel.
        step("back to the map", [&] {
            tap("pauseButton");
            wait(0.3);
            tap("yesButton");
            waitFor("the map", 3, [&] { return host_.sceneName() == "Level_screen"; });
            backOnTheMap();
        });
    }

    TestHost& host_;
    const AutoplayOptions& options_;
    std::string level_, step_, stuck_;
    std::vector<std::string> finished_;  // the levels whose last step ended on the map
    Vec2 finger_;
};

}  // namespace

AutoplayReport autoplay(TestHost& host, const AutoplayOptions& options) {
    return Bot(host, options).run();
}

}  // namespace qa
