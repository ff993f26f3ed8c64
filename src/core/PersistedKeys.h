// The keys of the persisted store and the first-run seeding of the item locks.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Store;
}

namespace core::keys {

inline constexpr const char* IS_FIRST_RUN = "isfirstrun";
inline constexpr const char* IS_REQUESTED_HINT = "isRequestedHint";
inline constexpr const char* TOTAL_HINT = "totalHint";
inline constexpr const char* AD_SCALE_RATIO = "adScaleRatio";

// "isLevel<n>Locked", n = 0..6 as in whichLevel.
std::string levelLockedKey(int n);

// Every item lock key the first run stores as true: 50 "MV" keys (even n) and 60 "DV" keys.
const std::vector<std::string>& itemLockKeys();

// Seeds the item locks once per installation. The seeding and "isfirstrun" go into one flush,
// so an interrupted first run leaves nothing behind and simply seeds again next time.
// Returns whether it seeded.
bool seedFirstRun(engine::Store& store);

// Runs just before the seeding's flush (tests use it to kill the process mid-seeding).
void setBeforeSeedFlushHook(std::function<void()> hook);

}  // namespace core::keys
