// Runs in the game's module before main: the content package's folder, and the stored
// settings' folder on the browser's persistent storage, read in before the game opens it.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
    ENV.CHECKPOINT_RUSH_CONTENT = "/content";
    const data = "/home/web_user/.local/share/checkpoint-rush";
    FS.mkdirTree(data);
    FS.mount(IDBFS, {}, data);
    addRunDependency("stored-settings");
    FS.syncfs(true, (error) => {
        if (error) {
            // The game never starts on a store it cannot keep: the page says why instead.
            if (Module.onStoreUnavailable) {
                Module.onStoreUnavailable(String(error.message || error));
            }
            return;
        }
        removeRunDependency("stored-settings");
    });
});
