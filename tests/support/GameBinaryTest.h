#pragma once
// A test that runs the built game: a scratch folder of its own with a data folder inside, and
// skipped where the build has no game binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameBinary.h"

namespace cr::testing {

class GameBinaryTest : public ::testing::Test {
protected:
    explicit GameBinaryTest(const std::string& stem) : folder_(stem) {}

    void SetUp() override {
        ASSERT_FALSE(scratch_.empty()) << "cannot create a temporary folder";
        if (builtGameBinary().empty()) {
            GTEST_SKIP() << "the game binary is not part of this build";
        }
    }

    ScratchFolder folder_;
    const std::filesystem::path scratch_ = folder_.path();
    const std::filesystem::path data_ = scratch_ / "data";
};

}  // namespace cr::testing
