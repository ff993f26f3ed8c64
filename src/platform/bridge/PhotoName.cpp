/*
 * Builds a name from the clock and `n` alone, without checking whether it is already taken.
 */
#include "platform/bridge/PhotoName.h"

#include <ctime>

namespace platform {

std::string photoName(int n) {
    // Stays "photo" when localtime_r fails, which gives "Orvandel-photo".
    char stamp[32] = "photo";
    const std::time_t now = std::time(nullptr);
    if (std::tm local{}; localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = "Orvandel-" + std::string(stamp);
    if (n > 1) name += "-" + std::to_string(n);
    return name;
}

}  // namespace platform
