// The page's half of the browser platform layer, run before main: the saved-data folder /data
// lives in IndexedDB. It is loaded before the game starts; every change to it (the game writes
// a temporary file and renames it over the old one) is copied at once into a small journal in
// localStorage, whose writes are synchronous, and written back to IndexedDB at the end of the
// frame that made it. A tab closed before IndexedDB finished finds the change in the journal
// at the next start. Module.akshar.idle() resolves once IndexedDB has everything.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var ak = (Module.akshar = Module.akshar || {});
  var JOURNAL = "akshar-journal";
  ak.dirty = false;
  ak.syncing = false;
  ak.syncs = 0;
  ak.syncErrors = 0;
  ak.waiters = [];
  ak.touched = {};  // path -> change count, for the journal
  ak.changes = 0;
  ak.busy = function () { return ak.dirty || ak.syncing; };
  ak.idle = function () {
    return ak.busy() ? new Promise(function (done) { ak.waiters.push(done); }) : Promise.resolve();
  };
  function settle() {
    var w = ak.waiters;
    ak.waiters = [];
    w.forEach(function (f) { f(); });
  }

  function readJournal() {
    try { return JSON.parse(localStorage.getItem(JOURNAL) || "{}") || {}; } catch (e) { return {}; }
  }
  function writeJournal(j) {
    try {
      if (Object.keys(j).length) localStorage.setItem(JOURNAL, JSON.stringify(j));
      else localStorage.removeItem(JOURNAL);
    } catch (e) {
      console.error("The save journal could not be written: " + e);
    }
  }
  function toBase64(bytes) {
    var s = "";
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function fromBase64(text) {
    var s = atob(text), out = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
    return out;
  }
  // Copies the files changed since the last call into the journal (null: the file is gone).
  ak.journalNow = function () {
    var paths = Object.keys(ak.pending || {});
    if (!paths.length) return;
    var j = readJournal();
    paths.forEach(function (p) {
      var entry = { n: ak.touched[p] };
      try {
        var st = FS.stat(p);
        if (!FS.isFile(st.mode)) return;
        entry.data = toBase64(FS.readFile(p));
      } catch (e) {
        entry.data = null;
      }
      j[p] = entry;
    });
    ak.pending = {};
    writeJournal(j);
  };
  // Drops journal entries that IndexedDB now holds (unless the file changed again meanwhile).
  function forget(counts) {
    var j = readJournal(), changed = false;
    Object.keys(counts).forEach(function (p) {
      if (j[p] && j[p].n <= counts[p]) { delete j[p]; changed = true; }
    });
    if (changed) writeJournal(j);
  }

  ak.sync = function () {
    if (ak.syncing || !ak.dirty) {
      if (!ak.busy()) settle();
      return;
    }
    ak.journalNow();
    ak.dirty = false;
    ak.syncing = true;
    ak.syncStarted = performance.now();
    var counts = Object.assign({}, ak.touched);
    FS.syncfs(false, function (err) {
      ak.syncing = false;
      if (err) {
        ak.syncErrors++;
        console.error("Saving to IndexedDB failed: " + err);
      } else {
        ak.syncs++;
        forget(counts);
      }
      if (ak.dirty) ak.sync();
      else settle();
    });
  };
  function inData(p) { return typeof p === "string" && p.indexOf("/data/") === 0; }
  function changed(p) {
    if (!inData(p)) return;
    ak.touched[p] = ++ak.changes;
    (ak.pending = ak.pending || {})[p] = true;
    if (ak.dirty) return;
    ak.dirty = true;
    Promise.resolve().then(ak.sync);  // after the frame: one write-back for all of its changes
  }
  function watch() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) {
      var r = rename.apply(FS, arguments);
      changed(from);
      changed(to);
      return r;
    };
    FS.unlink = function (p) {
      var r = unlink.apply(FS, arguments);
      changed(p);
      return r;
    };
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 ? stream.path : null;
      var r = close.apply(FS, arguments);
      if (wrote) changed(wrote);
      return r;
    };
  }
  // Changes a closed tab left only in the journal go into the folder (and IndexedDB) first.
  function replay() {
    var j = readJournal(), paths = Object.keys(j);
    paths.forEach(function (p) {
      try {
        if (j[p].data === null) {
          if (FS.analyzePath(p).exists) FS.unlink(p);
        } else {
          FS.mkdirTree(p.slice(0, p.lastIndexOf("/")));
          FS.writeFile(p, fromBase64(j[p].data));
        }
      } catch (e) {
        console.error("The save journal entry for " + p + " could not be applied: " + e);
      }
    });
    return paths.length;
  }

  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("akshar-data");
  FS.syncfs(true, function (err) {
    if (err) console.error("Saved data could not be read from IndexedDB: " + err);
    ak.loaded = !err;
    var replayed = replay();
    function ready() {
      watch();
      removeRunDependency("akshar-data");
    }
    if (!replayed) return ready();
    console.log("Restored " + replayed + " saved file(s) from the journal");
    FS.syncfs(false, function (e2) {
      if (!e2) writeJournal({});
      ready();
    });
  });
});
