/*
 * Defines the game's global variables with their launch values, puts them back on request and
 * reports them by name. Every variable stands in three places here, its definition, resetGameState
 * and visitGameState, so a new one must be added to all three, with the same initial value in the
 * first two.
 */
#include "core/GameState.h"

int whichLevel = 1;
int sound = 1;
bool isIphone5 = false;
int Hair_var = 1;
int Beard_var = 1;
int Glass_var = 1;
int Sticker_var = 1;
int Dress_var = 1;
int Shooes_var = 1;
int BgNo = 1;
bool isGogglesApplied = false;
bool isStickerApplied = false;
bool is_loading = false;
HintHelper* hint = nullptr;
bool progressNoticeDismissed = false;

namespace core {

void resetGameState() {
    whichLevel = 1;
    sound = 1;
    isIphone5 = false;
    Hair_var = 1;
    Beard_var = 1;
    Glass_var = 1;
    Sticker_var = 1;
    Dress_var = 1;
    Shooes_var = 1;
    BgNo = 1;
    isGogglesApplied = false;
    isStickerApplied = false;
    is_loading = false;
    // Only the pointer is dropped; the overlay belongs to someone else.
    hint = nullptr;
    progressNoticeDismissed = false;
}

void visitGameState(const GameStateVisitor& visitor) {
    // A visitor may fill in just one of its two functions; calling an empty std::function would
    // throw.
    if (visitor.integer) {
        visitor.integer("whichLevel", whichLevel);
        visitor.integer("sound", sound);
        visitor.integer("Hair_var", Hair_var);
        visitor.integer("Beard_var", Beard_var);
        visitor.integer("Glass_var", Glass_var);
        visitor.integer("Sticker_var", Sticker_var);
        visitor.integer("Dress_var", Dress_var);
        visitor.integer("Shooes_var", Shooes_var);
        visitor.integer("BgNo", BgNo);
    }
    if (visitor.boolean) {
        visitor.boolean("isIphone5", isIphone5);
        visitor.boolean("isGogglesApplied", isGogglesApplied);
        visitor.boolean("isStickerApplied", isStickerApplied);
        visitor.boolean("is_loading", is_loading);
        visitor.boolean("hint", hint != nullptr);
        visitor.boolean("progressNoticeDismissed", progressNoticeDismissed);
    }
}

}  // namespace core
