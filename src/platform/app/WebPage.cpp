#include "platform/app/WebPage.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "platform/app/WebControls.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace cr {

namespace {

constexpr double kRetryMilliseconds = 1000;
constexpr int kLastSyncTries = 5;

struct PageLoop {
    std::unique_ptr<GameRun> run;
    std::uint64_t committed = 0;  // the store's commits copied to the browser's storage
    std::uint64_t copying = 0;    // the commit count the copy under way will hold
    bool copyInFlight = false;
    bool copyFailed = false;
    double retryAt = 0;
    bool ending = false;  // the run is over; waiting for its last commit to be copied
    int lastTries = 0;
    int exitCode = 0;
    std::string controls;  // the last answer to the page's question, kept for it to read
};

// Lets a test ask which buttons are up and where (WebControls.h).
// clang-format off
EM_JS(void, crWebExposeControls, (void* loop),
      { Module.crControls = () => JSON.parse(UTF8ToString(_crWebControls(loop))); });
// clang-format on

// Copies the in-memory files of the data folder to IndexedDB (one transaction) and calls back
// with whether it was committed.
// clang-format off
EM_JS(void, crWebStoreCopy, (void* loop), {
    FS.syncfs(
        false, (error) => {
            if (error) {
                console.error("checkpoint-rush: the progress could not be saved in this browser (" +
                              (error.message || error) + "); trying again");
            }
            if (Module.crStoreState) {
                Module.crStoreState(!error);
            }
            _crWebStoreCopied(loop, error ? 0 : 1);
        });
});
// clang-format on

// clang-format off
EM_JS(void, crWebHideControls, (), { Module.crControls = () => ({scene: "", buttons: []}); });
// clang-format on

// clang-format off
EM_JS(void, crWebPageEnded, (int code), {
    console.log("checkpoint-rush: exit code " + code);
    if (Module.onGameEnd) {
        Module.onGameEnd(code);
    }
});
// clang-format on

std::uint64_t commitsNow(PageLoop& loop) {
    if (!loop.run) {
        return loop.committed;  // the last copy is forced by the end itself
    }
    auto* store = loop.run->engine().find<SettingsStore>();
    return store != nullptr ? store->commitCount() : 0;
}

void copyIfBehind(PageLoop& loop) {
    if (loop.copyInFlight || (loop.copyFailed && emscripten_get_now() < loop.retryAt)) {
        return;
    }
    const std::uint64_t now = commitsNow(loop);
    if (now == loop.committed && !loop.copyFailed) {
        return;
    }
    loop.copying = now;
    loop.copyInFlight = true;
    crWebStoreCopy(&loop);
}

void endPage(PageLoop* loop) {
    emscripten_cancel_main_loop();
    crWebHideControls();
    const int code = loop->exitCode;
    delete loop;
    crWebPageEnded(code);
}

void step(void* arg) {
    auto& loop = *static_cast<PageLoop*>(arg);
    if (loop.ending) {
        copyIfBehind(loop);
        return;
    }
    if (!loop.run->frame()) {
        // The shutdown commits the store once more; that commit is copied before the page
        // is told the run is over.
        loop.exitCode = loop.run->finish(0);
        loop.run.reset();
        loop.ending = true;
        loop.copyFailed = true;  // forces one more copy whatever the count says
        loop.retryAt = 0;
        copyIfBehind(loop);
        return;
    }
    copyIfBehind(loop);
}

}  // namespace

int runInPage(std::unique_ptr<GameRun> run, int exitCode) {
    auto* loop = new PageLoop;
    loop->run = std::move(run);
    loop->exitCode = exitCode;
    if (!loop->run) {
        // Ended before its first frame: the page still waits for what it wrote.
        loop->ending = true;
        loop->copyFailed = true;
    }
    crWebExposeControls(loop);
    // 0: the browser's own frame rate; the run goes on after main returns.
    emscripten_set_main_loop_arg(step, loop, 0, 0);
    return 0;
}

}  // namespace cr

// The browser's answer to crWebStoreCopy.
extern "C" EMSCRIPTEN_KEEPALIVE void crWebStoreCopied(void* arg, int committed) {
    auto* loop = static_cast<cr::PageLoop*>(arg);
    loop->copyInFlight = false;
    if (committed != 0) {
        loop->committed = loop->copying;
        loop->copyFailed = false;
        if (loop->ending) {
            cr::endPage(loop);
        }
        return;
    }
    loop->copyFailed = true;
    loop->retryAt = emscripten_get_now() + cr::kRetryMilliseconds;
    if (loop->run) {
        loop->run->engine().log().warning(
            "store: the progress could not be copied to the browser's storage; trying again");
    }
    if (loop->ending && ++loop->lastTries >= cr::kLastSyncTries) {
        // Said on the page; the exit code tells a test, as a store that cannot save does.
        loop->exitCode = loop->exitCode == 0 ? 1 : loop->exitCode;
        cr::endPage(loop);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* crWebControls(void* arg) {
    auto* loop = static_cast<cr::PageLoop*>(arg);
    loop->controls = loop->run ? cr::describePressableButtons(loop->run->engine())
                               : R"({"scene": "", "buttons": []})";
    return loop->controls.c_str();
}
