// Content files: what a name may reach once links are followed, and the path it resolves to,
// whether the quick check or the full one answers.
#include "platform/core/ContentFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cr {
namespace {

namespace fs = std::filesystem;

// Builds a small content folder on disk for each test, with a sibling folder outside it and links
// that stay inside, lead out or lead nowhere.
class ContentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        // Clearing the folder first removes what an interrupted run with the same id may have
        // left.
        base_ = fs::temp_directory_path() / ("cr-content-file-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "content/prefabs/deep");
        fs::create_directories(base_ / "outside");
        write("content/prefabs/coin.json", "{}");
        write("content/prefabs/deep/gate.json", "[1]");
        // 64 bytes, twice the limit of 32 that the test passes in.
        write("content/big.json", std::string(64, ' '));
        write("outside/secret.json", "\"no\"");
        fs::create_symlink(base_ / "content/prefabs/coin.json", base_ / "content/coin_link.json");
        fs::create_symlink(base_ / "outside/secret.json", base_ / "content/secret.json");
        fs::create_symlink(base_ / "content/prefabs", base_ / "content/linked");
        fs::create_symlink(base_ / "outside", base_ / "content/away");
        // The target is never created; making a symbolic link does not require it to exist.
        fs::create_symlink(base_ / "content/nowhere.json", base_ / "content/dangling.json");
        // The folder itself reached through a link.
        fs::create_symlink(base_ / "content", base_ / "content_link");
    }
    // remove_all deletes the links themselves and does not follow them.
    void TearDown() override { fs::remove_all(base_); }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it. The parent folder must already exist, since a failed open goes
        // unreported here.
        std::ofstream(base_ / name, std::ios::binary) << text;
    }

    fs::path base_;
};

struct Case {
    // The name as asked for, relative to the content folder.
    const char* name;
    std::string error;     // empty: readable
    const char* resolved;  // below content/, when readable
};

TEST_F(ContentFileTest, EveryNameReachesWhatItsResolvedPathIsOrIsRefused) {
    const std::vector<Case> cases = {
        {"prefabs/coin.json", "", "prefabs/coin.json"},
        {"prefabs/deep/gate.json", "", "prefabs/deep/gate.json"},
        {"./prefabs/coin.json", "", "prefabs/coin.json"},
        {"prefabs//coin.json", "", "prefabs/coin.json"},
        {"coin_link.json", "", "prefabs/coin.json"},
        {"linked/deep/gate.json", "", "prefabs/deep/gate.json"},
        {"secret.json", "outside the content folder", nullptr},
        {"away/secret.json", "outside the content folder", nullptr},
        {"dangling.json", "not found", nullptr},
        {"prefabs/missing.json", "not found", nullptr},
        {"prefabs/coin.json/more", "not found", nullptr},
        {"prefabs", "not a regular file", nullptr},
        {"big.json", "larger than 32 bytes", nullptr},
        {"../outside/secret.json", "\"..\" in path", nullptr},
    };
    // Each name must give the same answer whether the folder is reached directly or through a
    // link.
    for (const fs::path& root : {base_ / "content", base_ / "content_link"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(root.string() + " " + c.name);
            ContentFile file = readContentFile(root, c.name, 32);
            EXPECT_EQ(file.error, c.error);
            if (c.error.empty()) {
                // The expected path is always built on the real folder, so neither content_link
                // nor a link inside the folder may remain in the result: coin_link.json comes back
                // as prefabs/coin.json.
                EXPECT_EQ(file.path, fs::canonical(base_ / "content") / c.resolved);
                EXPECT_FALSE(file.bytes.empty());
            } else {
                // A refused file hands over no bytes, not even a part of one that is too large.
                EXPECT_TRUE(file.bytes.empty());
            }
        }
    }
    // A missing root has an error of its own, so it is not mistaken for a missing file.
    EXPECT_EQ(readContentFile(base_ / "missing", "prefabs/coin.json").error,
              "content folder not found");
}

}  // namespace
}  // namespace cr
