// The page around the game: the progress bar while the module and content load, the message where
// WebGL 2 is missing, the browser storage behind the device store, and the test hook.
(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');

  function fail(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Posse needs WebGL 2, which this browser does not offer. Try a current browser, or turn on hardware acceleration.');
    return;
  }

  let syncing = false, again = false;
  window.Module = {
    canvas: canvas,
    // The engine's log lines: errors stay errors in the console, the rest is information.
    print: function (line) { console.log(line); },
    printErr: function (line) {
      if (/^\[(error|fatal)\]/.test(line)) console.error(line);
      else if (/^\[warning\]/.test(line)) console.warn(line);
      else console.log(line);
    },
    // Emscripten reports "Downloading data... (done/total)" while the content loads.
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
    },
    preRun: [function () {
      // The device store lives in /data, kept in the browser's IndexedDB between visits.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('posse-storage');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Posse: saved data could not be read: ' + err);
        Module.removeRunDependency('posse-storage');
      });
    }],
    // Called by the game after each flush of the device store.
    posseSyncStorage: function () {
      if (syncing) { again = true; return; }
      syncing = true;
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) console.warn('Posse: saving failed: ' + err);
        if (again) { again = false; Module.posseSyncStorage(); }
      });
    },
    posseReady: function () {
      loading.hidden = true;
      window.posseReadyAt = performance.now();
    },
    onAbort: function (what) { fail('Posse stopped: ' + what); },
  };

  // Whether a write to the browser's storage is still under way (tests wait for it before a reload).
  window.posseSaving = function () { return syncing || again; };
  // The run report of the game as it is now (tests and tools read the crowd and level here).
  window.posseRunReport = function () {
    return JSON.parse(Module.UTF8ToString(Module._posse_run_report()));
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module._posse_flush) Module._posse_flush();
  });

  const script = document.createElement('script');
  script.src = 'posse.js';
  script.onerror = function () { fail('Posse could not be loaded.'); };
  document.body.appendChild(script);
})();
