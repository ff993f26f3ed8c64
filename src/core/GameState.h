// The process-wide game variables. Plain globals, not saved; they start from these initial
// values at every launch.
#pragma once
#include <functional>
#include <string>

class HintHelper;

extern int whichLevel;  // the level chosen on the map, 0 to 6
extern int sound;       // background music on (1) or off (0)
extern bool isIphone5;  // tall screen: screens squeeze their layer
extern int Hair_var;
extern int Beard_var;
extern int Glass_var;
extern int Sticker_var;
extern int Dress_var;
extern int Shooes_var;
extern int BgNo;
extern bool isGogglesApplied;
extern bool isStickerApplied;
extern bool is_loading;
extern HintHelper* hint;              // the body-waxing screen's hint overlay; never owned here
extern bool progressNoticeDismissed;  // the notice that progress cannot be kept was put away

namespace core {

// Puts every variable back to its initial value (a new launch, for tests).
void resetGameState();

// Every variable by name, for QA dumps: ints and bools as numbers/bools, `hint` as null or not.
struct GameStateVisitor {
    std::function<void(const char* name, int value)> integer;
    std::function<void(const char* name, bool value)> boolean;
};
void visitGameState(const GameStateVisitor& visitor);

}  // namespace core
