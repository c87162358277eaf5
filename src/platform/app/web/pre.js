// Runs in the game's module before main: the content package's folder, and the stored
// settings' folder on the browser's persistent storage, read in before the game opens it.
Module.preRun = Module.preRun || [];

// The storage's copy of the folder is written in one transaction, whole or not at all. The
// library's own writer lets one failed file go by while the others are committed, and takes
// an aborted transaction (a full disk is reported that way) for no answer at all; this one
// aborts on any failure and answers every copy exactly once.
const reconcileWhole = (src, dst, callback) => {
  const create = Object.keys(src.entries).filter((key) => !dst.entries[key] ||
      src.entries[key].timestamp.getTime() !== dst.entries[key].timestamp.getTime());
  const remove = Object.keys(dst.entries).filter((key) => !src.entries[key]);
  if (create.length === 0 && remove.length === 0) {
    return callback(null);
  }
  let answered = false;
  const answer = (error) => {
    if (!answered) {
      answered = true;
      callback(error);
    }
  };
  const db = src.type === "remote" ? src.db : dst.db;
  let transaction;
  try {
    transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
  } catch (error) {
    return answer(error);
  }
  const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
  const fail = (error) => {
    try {
      transaction.abort();
    } catch (ignored) {
      // Already finished or aborted: the abort's own answer stands.
    }
    answer(error || new Error("the browser's storage refused a file"));
  };
  transaction.oncomplete = () => answer(null);
  transaction.onabort = () => answer(transaction.error || new Error("the storage's write was abandoned"));
  const request = (make, path) => {
    let req;
    try {
      req = make();
    } catch (error) {
      return fail(error);
    }
    req.onerror = (event) => {
      event.preventDefault();
      fail(req.error);
    };
    return req;
  };
  // Folders before the files in them; files removed before their folders.
  for (const path of create.sort()) {
    if (dst.type === "local") {
      const got = request(() => store.get(path), path);
      if (got) {
        got.onsuccess = () => IDBFS.storeLocalEntry(path, got.result, (error) => error && fail(error));
      }
    } else {
      IDBFS.loadLocalEntry(path, (error, entry) => {
        if (error) {
          return fail(error);
        }
        request(() => store.put(entry, path), path);
      });
    }
  }
  for (const path of remove.sort().reverse()) {
    if (dst.type === "local") {
      IDBFS.removeLocalEntry(path, (error) => error && fail(error));
    } else {
      request(() => store.delete(path), path);
    }
  }
};

Module.preRun.push(() => {
  // Here, once the library is defined.
  IDBFS.reconcile = reconcileWhole;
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
