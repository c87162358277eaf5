#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>

namespace cr {
namespace {

struct FolderCase {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

TEST(StoreDataFolderTest, PrefersAnAbsoluteXdgFolderThenHomeThenTheCurrentFolder) {
    const FolderCase cases[] = {
        {"/data", "/home/ana", "/data/checkpoint-rush"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/checkpoint-rush"},
        {"", "/home/ana", "/home/ana/.local/share/checkpoint-rush"},
        {nullptr, "/home/ana", "/home/ana/.local/share/checkpoint-rush"},
        {nullptr, "", "./checkpoint-rush-data"},
        {nullptr, nullptr, "./checkpoint-rush-data"},
        {"relative/data", nullptr, "./checkpoint-rush-data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(dataFolderFor(c.xdgDataHome, c.home), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace cr
