// A settings file of any bytes: read-only it is read or refused and left exactly as it was;
// opened for writing it is used, or moved aside when its content is bad, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path made = fs::temp_directory_path() / ("cr-store-fuzz-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return path;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = folder() / "settings.db";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& item : fs::directory_iterator(folder())) {
        fs::remove(item.path());
    }
    std::ofstream(file, std::ios::binary) << bytes;
    cr::Log log(false);
    {
        cr::SettingsStore reader(log);
        reader.setLockWait(std::chrono::milliseconds(0));
        reader.open(file, cr::SettingsStore::Access::ReadOnly);
        for (const auto& entry : reader.entries()) {
            (void)entry;
        }
    }
    if (bytesOf(file) != bytes) {
        __builtin_trap();  // a read-only open changed the file
    }
    cr::SettingsStore writer(log);
    writer.setLockWait(std::chrono::milliseconds(0));
    writer.open(file);
    writer.setInt("fuzz", 1);
    writer.save();
    return 0;
}
