/*
 * Runs dataFolderFor() over a table of environment and account values and checks that each row
 * gives the expected folder, or the last resort where the row expects null.
 */
#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace cr {
namespace {

struct FolderCase {
    const char* xdgDataHome;
    const char* home;
    const char* accountHome;
    const char* expected;  // null: the last resort under /tmp
};

TEST(StoreDataFolderTest,
     PrefersAnAbsoluteXdgFolderThenHomeThenTheAccountsHomeNeverTheWorkingFolder) {
    // A relative value is passed over just like an empty or null one. With "relative/data" and
    // HOME "/home/ana", the first value is skipped and .local/share/checkpoint-rush is added under
    // HOME.
    const FolderCase cases[] = {
        {"/data", "/home/ana", "/home/acct", "/data/checkpoint-rush"},
        {"relative/data", "/home/ana", "/home/acct", "/home/ana/.local/share/checkpoint-rush"},
        {"", "/home/ana", nullptr, "/home/ana/.local/share/checkpoint-rush"},
        {nullptr, "/home/ana", nullptr, "/home/ana/.local/share/checkpoint-rush"},
        {nullptr, "", "/home/acct", "/home/acct/.local/share/checkpoint-rush"},
        {nullptr, nullptr, "/home/acct", "/home/acct/.local/share/checkpoint-rush"},
        {nullptr, "relative", "/home/acct", "/home/acct/.local/share/checkpoint-rush"},
        {"relative/data", nullptr, "/home/acct", "/home/acct/.local/share/checkpoint-rush"},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)") +
                     " account=" + (c.accountHome ? c.accountHome : "(none)"));
        const std::filesystem::path got = dataFolderFor(c.xdgDataHome, c.home, c.accountHome);
        EXPECT_EQ(got, c.expected ? std::filesystem::path(c.expected) : lastResortDataFolder());
        // Checked for the last resort as well, so no row may yield a path that depends on the
        // working folder.
        EXPECT_TRUE(got.is_absolute());
    }
    EXPECT_EQ(lastResortDataFolder().parent_path(), std::filesystem::path("/tmp"));
    // Only the start of the name is fixed here; what follows the dash is left open.
    EXPECT_TRUE(lastResortDataFolder().filename().string().starts_with("checkpoint-rush-"));
}

}  // namespace
}  // namespace cr
