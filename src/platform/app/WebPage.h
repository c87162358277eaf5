#pragma once
// The game's loop in the web page: the browser's frame callback steps the run a frame at a
// time. The stored settings live in the page's persistent storage (IndexedDB, mounted on the
// data folder before the game starts): each store commit is copied there, as one
// transaction, before the next is; a copy that fails is said on the page and in the log and
// tried again, and the run ends only once its last commit is there. At the end the page is
// told the exit code and shows its start screen.
#include <memory>

#include "platform/app/GameRunner.h"

namespace cr {

// Runs in the page after the caller returns (declared in GameRunner.h).
int runInPage(std::unique_ptr<GameRun> run, int exitCode);

}  // namespace cr
