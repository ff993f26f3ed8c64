#include "platform/bridge/DesktopBridge.h"

#include <filesystem>
#include <system_error>

#include "core/Settings.h"
#include "engine/Log.h"
#include "platform/UserFolders.h"
#include "platform/bridge/PhotoName.h"

namespace platform {

namespace {

std::string copyToPictures(const std::string& source) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        engine::log("gallery: no photo to save at \"%s\"", source.c_str());
        return {};
    }
    const fs::path folder = photosFolder(core::settings().photos);
    if (folder.empty()) {
        engine::log("gallery: no home folder to put the photo in; set 'photos' in orvandel.conf");
        return {};
    }
    fs::create_directories(folder, ec);
    if (ec) {
        engine::log("gallery: cannot create \"%s\": %s", folder.c_str(), ec.message().c_str());
        return {};
    }
    const std::string extension = fs::path(source).extension().string();
    // copy_file refuses an existing target, so two photos in the same second get -2, -3, ...
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = folder / (photoName(n) + extension);
        if (fs::exists(target, ec)) continue;
        if (fs::copy_file(source, target, fs::copy_options::none, ec)) return target.string();
        if (ec != std::errc::file_exists) {
            engine::log("gallery: cannot copy \"%s\" to \"%s\": %s", source.c_str(), target.c_str(),
                        ec.message().c_str());
            return {};
        }
    }
    engine::log("gallery: no free name for the photo in \"%s\"", folder.c_str());
    return {};
}

}  // namespace

void DesktopBridge::perform(const std::string& call, const std::string& arg) {
    if (call == "save_to_gallery") {
        const std::string saved = copyToPictures(arg);
        if (!saved.empty()) engine::log("gallery: saved \"%s\"", saved.c_str());
        return;
    }
    // No ads and no network on the desktop. The requests are told only when asked for: a parent
    // reading "show_interstitial" on the terminal would think ads are shown.
    if (core::settings().verbose) engine::log("ads bridge: %s%s%s", call.c_str(), arg.empty() ? "" : " ", arg.c_str());
}

}  // namespace platform
