// Asset lookup in the resource directory and the writable directory for saves.
#include "engine/Files.h"

#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace {
std::string withSlash(const std::string& dir) {
    if (dir.empty()) return "./";
    return dir.back() == '/' ? dir : dir + '/';
}
}  // namespace

Files& Files::getInstance() {
    static Files instance;
    return instance;
}

void Files::setResourceDirectory(const std::string& dir) {
    resourceDir_ = withSlash(dir);
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return resourceDir_ + name;
}

bool Files::isFileExist(const std::string& fullPath) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(fullPath, ec);
}

void Files::setWritablePath(const std::string& dir) {
    // Made absolute: saved files are loaded back by their full path, which a relative
    // directory would send to the resource folder instead.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
    writableDir_ = withSlash(ec ? dir : absolute.lexically_normal().string());
    std::filesystem::create_directories(writableDir_, ec);
    if (ec) log("files: cannot create the writable directory %s: %s", writableDir_.c_str(), ec.message().c_str());
}

}  // namespace engine
