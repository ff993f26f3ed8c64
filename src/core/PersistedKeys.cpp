/*
 * Builds the names of the stored lock keys and locks the items on a first run. seedFirstRun sets
 * every key from itemLockKeys to true, then the first-run flag, and flushes them together at the
 * end.
 */
#include "core/PersistedKeys.h"

#include "engine/Log.h"
#include "engine/Store.h"

namespace core::keys {

namespace {
// The hook is empty until a test sets one.
std::function<void()>& beforeSeedFlush() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

std::string levelLockedKey(int n) {
    return engine::format("isLevel%dLocked", n);
}

const std::vector<std::string>& itemLockKeys() {
    // Built on the first call and kept for the life of the process, so callers may hold the
    // reference.
    static const std::vector<std::string> keys = [] {
        static const char* const mvFamilies[] = {
            "MVHair%dLocked", "MVEyeball%dLocked", "MVEyeLash%dLocked",   "MVEyeShadow%dLocked", "MVBlush%dLocked",
            "MVLips%dLocked", "MVEaring%dLocked",  "MVNeckalash%dLocked", "MVBindi%dLocked",     "MVNathadi%dLocked"};
        static const char* const dvFamilies[] = {"DVHair%dLocked", "DVNecklash%dLocked", "DVEarring%dLocked",
                                                 "DVSari%dLocked", "DVPurse%dLocked",    "DVShoes%dLocked"};
        std::vector<std::string> all;
        // The number is the outer loop: MVHair2Locked, MVEyeball2Locked and so on, then the same
        // families with 4.
        for (int n = 2; n <= 10; n += 2)
            for (const char* family : mvFamilies) all.push_back(engine::format(family, n));
        for (int n = 1; n <= 10; ++n)
            for (const char* family : dvFamilies) all.push_back(engine::format(family, n));
        return all;
    }();
    return keys;
}

bool seedFirstRun(engine::Store& store) {
    // Only a missing flag means a fresh install: one that is there but unreadable must not
    // re-lock, and so overwrite, the items the player has unlocked.
    if (store.getBoolForKey(IS_FIRST_RUN) || store.hasUnreadableValue(IS_FIRST_RUN)) return false;
    for (const std::string& key : itemLockKeys()) store.setBoolForKey(key, true);
    store.setBoolForKey(IS_FIRST_RUN, true);
    // Runs while the new values are set but not yet flushed.
    if (beforeSeedFlush()) beforeSeedFlush()();
    store.flush();
    return true;
}

void setBeforeSeedFlushHook(std::function<void()> hook) {
    beforeSeedFlush() = std::move(hook);
}

}  // namespace core::keys
