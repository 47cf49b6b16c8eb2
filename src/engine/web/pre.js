// The page's half of the browser platform layer, run before main: the saved-data folder /data
// lives in IndexedDB. It is loaded before the game starts, and every change to it (the game
// writes a temporary file and renames it over the old one) is written back at the end of the
// frame that made it. Module.akshar.idle() resolves once nothing is waiting to be stored.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var ak = (Module.akshar = Module.akshar || {});
  ak.dirty = false;
  ak.syncing = false;
  ak.syncs = 0;
  ak.syncErrors = 0;
  ak.waiters = [];
  ak.busy = function () { return ak.dirty || ak.syncing; };
  ak.idle = function () {
    return ak.busy() ? new Promise(function (done) { ak.waiters.push(done); }) : Promise.resolve();
  };
  function settle() {
    var w = ak.waiters;
    ak.waiters = [];
    w.forEach(function (f) { f(); });
  }
  ak.sync = function () {
    if (ak.syncing || !ak.dirty) {
      if (!ak.busy()) settle();
      return;
    }
    ak.dirty = false;
    ak.syncing = true;
    ak.syncStarted = performance.now();
    FS.syncfs(false, function (err) {
      ak.syncing = false;
      if (err) {
        ak.syncErrors++;
        console.error("Saving to IndexedDB failed: " + err);
      } else {
        ak.syncs++;
      }
      if (ak.dirty) ak.sync();
      else settle();
    });
  };
  function inData(p) { return typeof p === "string" && (p === "/data" || p.indexOf("/data/") === 0); }
  function changed() {
    if (ak.dirty) return;
    ak.dirty = true;
    Promise.resolve().then(ak.sync);  // after the frame: one write-back for all of its changes
  }
  function watch() {
    var rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir, close = FS.close;
    FS.rename = function (from, to) {
      var r = rename.apply(FS, arguments);
      if (inData(from) || inData(to)) changed();
      return r;
    };
    FS.unlink = function (p) {
      var r = unlink.apply(FS, arguments);
      if (inData(p)) changed();
      return r;
    };
    FS.rmdir = function (p) {
      var r = rmdir.apply(FS, arguments);
      if (inData(p)) changed();
      return r;
    };
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && inData(stream.path);
      var r = close.apply(FS, arguments);
      if (wrote) changed();
      return r;
    };
  }

  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("akshar-data");
  FS.syncfs(true, function (err) {
    if (err) console.error("Saved data could not be read from IndexedDB: " + err);
    ak.loaded = !err;
    watch();
    removeRunDependency("akshar-data");
  });
  // A tab going to the background may never come back: nothing may be left unwritten.
  addEventListener("visibilitychange", function () { if (document.visibilityState === "hidden") ak.sync(); });
  addEventListener("pagehide", function () { ak.sync(); });
});
