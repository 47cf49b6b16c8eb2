// The page's half of the browser platform layer, run before main: the saved-data folder /data
// lives in IndexedDB. It is loaded before the game starts; every change to it (the game writes
// a temporary file and renames it over the old one) is copied at once into a small journal in
// localStorage, whose writes are synchronous, and written back to IndexedDB at the end of the
// frame that made it. A tab closed before IndexedDB finished finds the change in the journal
// at the next start. Module.akshar.idle() resolves once IndexedDB has everything.
// A change is lost only when neither takes it (storage full): the game is told then, and again
// once a change is kept; every later change tries both again.
// The page writes only what it has read: a read that still fails after retries, a browser that
// does not allow site data, or another tab that took the saves over (Web Locks: one tab owns
// them) turns saving off for this page's life, and the page says why (Module.onSavingOff).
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
  ak.pending = {};  // path -> change count of the changes the journal does not hold yet
  ak.kept = true;   // as the game was last told
  ak.saving = true; // false: this page never writes the saved data again
  ak.savingOff = "";  // why not: "unread", "blocked", "elsewhere"
  var failing = {};  // "journal", "indexeddb": failing now, logged once per streak
  ak.busy = function () { return ak.dirty || ak.syncing; };
  ak.idle = function () {
    return ak.busy() ? new Promise(function (done) { ak.waiters.push(done); }) : Promise.resolve();
  };
  function settle() {
    var w = ak.waiters;
    ak.waiters = [];
    w.forEach(function (f) { f(); });
  }

  function streak(what, error) {
    if (error && !failing[what]) console.error(error);
    failing[what] = !!error;
  }
  function tell(kept) {
    if (kept === ak.kept) return;
    ak.kept = kept;
    try {
      Module.ccall("akshar_data_kept", null, ["number"], [kept ? 1 : 0]);
    } catch (e) {
      console.error("The game could not be told whether saved data is kept: " + e);
    }
  }

  function stopSaving(why) {
    if (!ak.saving) return;
    ak.saving = false;
    ak.savingOff = why;
    ak.dirty = false;
    ak.pending = {};
    console.warn("Saving is off in this page (" + why + ")");
    if (Module.onSavingOff) Module.onSavingOff(why);
    if (!ak.syncing) settle();
  }

  // Only well-formed entries for files in /data: anything else in the journal (another
  // version's format, a cut write, a hand edit) is dropped, never applied and never a crash.
  function validEntry(p, e) {
    return inData(p) && p.split("/").indexOf("..") < 0 && e !== null && typeof e === "object" &&
           typeof e.n === "number" && isFinite(e.n) && (e.data === null || typeof e.data === "string");
  }
  function readJournal() {
    var j;
    try { j = JSON.parse(localStorage.getItem(JOURNAL) || "{}"); } catch (e) { return {}; }
    var out = {};
    if (j === null || typeof j !== "object" || Array.isArray(j)) return out;
    Object.keys(j).forEach(function (p) {
      if (validEntry(p, j[p])) out[p] = j[p];
      else console.error("The save journal entry for " + p + " is damaged; dropped");
    });
    return out;
  }
  function writeJournal(j) {
    try {
      if (Object.keys(j).length) localStorage.setItem(JOURNAL, JSON.stringify(j));
      else localStorage.removeItem(JOURNAL);
    } catch (e) {
      streak("journal", "The save journal could not be written: " + e);
      return false;
    }
    streak("journal", null);
    return true;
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
  // False when the journal is full: the changes stay pending for the next call.
  ak.journalNow = function () {
    if (!ak.saving) return true;
    var paths = Object.keys(ak.pending);
    if (!paths.length) return true;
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
    if (!writeJournal(j)) return false;
    ak.pending = {};
    return true;
  };
  // Drops journal entries and pending changes that IndexedDB now holds (unless the file changed
  // again meanwhile).
  function forget(counts) {
    Object.keys(ak.pending).forEach(function (p) {
      if (ak.pending[p] <= (counts[p] || 0)) delete ak.pending[p];
    });
    var j = readJournal(), changed = false;
    Object.keys(counts).forEach(function (p) {
      if (j[p] && j[p].n <= counts[p]) { delete j[p]; changed = true; }
    });
    if (!changed || writeJournal(j)) return;
    // A journal that cannot even shrink would bring older copies back at the next start: it
    // goes, and what only it held (changed during the write-back) waits for the next journal.
    try { localStorage.removeItem(JOURNAL); } catch (e) {}
    Object.keys(j).forEach(function (p) {
      if (ak.touched[p] > (counts[p] || 0)) ak.pending[p] = ak.touched[p];
    });
  }

  // IDBFS misses two ways a write-back fails: a transaction that aborts as it commits (a full
  // disk) never calls back, and a failed request is reported as success. So each write-back
  // also watches its own transaction; the first word on it counts.
  var writing = null, reading = null;
  function writeBack(done) {
    var w = (writing = { error: null, over: false });
    w.finish = function (err) {
      if (w.over) return;
      w.over = true;
      if (writing === w) writing = null;
      done(err);
    };
    // Only /data, and past FS.syncfs, which would count a write-back that never called back
    // as still running.
    var mount = FS.lookupPath("/data").node.mount;
    try {
      IDBFS.syncfs(mount, false, function (err) { w.finish(err || w.error); });
    } catch (e) {
      w.finish(e);
    }
  }
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
    getDB(name, function (err, db) {
      // A failed open comes back without an error from IDBFS (it reads this.error of the wrong this).
      if (!err && !db) err = "IndexedDB could not be opened";
      if (db && !db.akshar) {
        db.akshar = true;
        var transaction = db.transaction;
        db.transaction = function () {
          var tx = transaction.apply(db, arguments), w = writing, r = reading;
          // A failed read transaction is reported as success with what it had read so far.
          if (r) {
            var failed = function (e) { r.error = r.error || tx.error || (e.target && e.target.error) || "a read failed"; };
            tx.addEventListener("error", failed);
            tx.addEventListener("abort", failed);
          }
          if (w) {
            tx.addEventListener("error", function (e) {
              w.error = w.error || (e.target && e.target.error) || "a write failed";
            });
            tx.addEventListener("abort", function () {
              w.finish(tx.error || w.error || "the write was aborted");
            });
          }
          return tx;
        };
      }
      callback(err, db);
    });
  };

  ak.sync = function () {
    if (!ak.saving) ak.dirty = false;
    if (ak.syncing || !ak.dirty) {
      if (!ak.busy()) settle();
      return;
    }
    if (ak.journalNow()) tell(true);
    ak.dirty = false;
    ak.syncing = true;
    ak.syncStarted = performance.now();
    var counts = Object.assign({}, ak.touched);
    writeBack(function (err) {
      ak.syncing = false;
      // Taken over meanwhile: the journal stays as it is for the tab that owns the saves now.
      if (!ak.saving) return settle();
      if (err) {
        ak.syncErrors++;
        streak("indexeddb", "Saving to IndexedDB failed: " + err);
      } else {
        ak.syncs++;
        streak("indexeddb", null);
        forget(counts);
      }
      // Lost at the next start: a change of this write-back that the journal did not take
      // either. A failed write-back alone loses nothing (the next start replays the journal).
      tell(!Object.keys(ak.pending).some(function (p) { return ak.pending[p] <= (counts[p] || 0); }));
      if (ak.dirty) ak.sync();
      else settle();
    });
  };
  function inData(p) { return typeof p === "string" && p.indexOf("/data/") === 0; }
  // A share picture the game writes goes to the page (the phone's share sheet, else a
  // download) and out of the saved folder: kept, each was half a megabyte every start read back.
  var rawUnlink = null;
  function handOver(p) {
    var bytes;
    try {
      bytes = FS.readFile(p);
      (rawUnlink || FS.unlink).call(FS, p);
    } catch (e) {
      return;  // already handed over
    }
    if (Module.onSharePicture) Module.onSharePicture(bytes, p.slice(p.lastIndexOf("/") + 1));
  }
  function changed(p) {
    if (typeof p === "string" && p.indexOf("/data/shares/") === 0) {
      if (/^\/data\/shares\/[^/]+\.png$/.test(p)) Promise.resolve().then(function () { handOver(p); });
      return;  // its temporary file neither
    }
    if (!inData(p) || !ak.saving) return;
    ak.touched[p] = ++ak.changes;
    ak.pending[p] = ak.changes;
    if (ak.dirty) return;
    ak.dirty = true;
    Promise.resolve().then(ak.sync);  // after the frame: one write-back for all of its changes
  }
  function watch() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    rawUnlink = unlink;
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
        // This run's changes count on from the journal's, so none of them is mistaken for older.
        ak.changes = Math.max(ak.changes, j[p].n);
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

  // Chromium can fail an IndexedDB open once ("Internal error opening backing store") and
  // succeed on the next try.
  function readSaved(attempt, done) {
    reading = { error: null };
    FS.syncfs(true, function (err) {
      var e = err || reading.error;
      reading = null;
      if (!e) return done(null);
      console.error("Saved data could not be read from IndexedDB (try " + attempt + "): " + e);
      if (attempt >= 3) return done(e);
      setTimeout(function () { readSaved(attempt + 1, done); }, 250 * attempt);
    });
  }
  // Site data blocked (cookies off, some private modes): localStorage refuses to open at all.
  function blocked(e) {
    try { void window.localStorage.length; } catch (x) { return true; }
    return /denied|SecurityError|InvalidStateError/i.test(String(e && (e.name + " " + e.message) || e));
  }

  // One tab owns the saves. Without Web Locks (old browsers) every tab does, as before.
  var LOCK = "akshar-saves";
  function own(then) {
    var granted = false;
    function held(lock) {
      if (!lock) return waitForTakeOver();
      granted = true;
      then();
      return new Promise(function () {});  // held while the page lives, or until taken over
    }
    function lost(e) {
      if (granted) return stopSaving("elsewhere");
      console.error("The save lock could not be taken: " + e);
      then();
    }
    function waitForTakeOver() {
      console.warn("The game is open in another tab");
      var take = function () { navigator.locks.request(LOCK, { steal: true }, held).catch(lost); };
      if (Module.onOtherTab) Module.onOtherTab(take);
      else take();
    }
    if (!navigator.locks) return then();
    var steal = false;
    try {
      steal = sessionStorage.getItem("akshar-take-over") === "1";
      sessionStorage.removeItem("akshar-take-over");
    } catch (e) {}
    navigator.locks.request(LOCK, steal ? { steal: true } : { ifAvailable: true }, held).catch(lost);
  }

  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("akshar-data");
  function ready() {
    watch();
    removeRunDependency("akshar-data");
  }
  own(function () {
    readSaved(1, function (err) {
      ak.loaded = !err;
      if (err) {
        // Whatever the game writes now would go over the player's real data: nothing is written,
        // and the journal stays for the next start.
        stopSaving(blocked(err) ? "blocked" : "unread");
        return ready();
      }
      var replayed = replay();
      if (!replayed) return ready();
      console.log("Restored " + replayed + " saved file(s) from the journal");
      writeBack(function (e2) {
        if (e2) console.error("Saving to IndexedDB failed: " + e2 + " (the journal is kept)");
        else if (ak.saving) writeJournal({});
        ready();
      });
    });
  });
});
