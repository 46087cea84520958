// The page's side of the game (linked in with --pre-js): the command line from the
// address, the data folder kept in IndexedDB, and the moments a test waits for. (Audio:
// SDL's audio context starts suspended, as browsers want, and emscripten's
// autoResumeAudioContext resumes it on the first touch, click or key.)

// ?run=tests/scenarios/x.scn&window=640x360&fresh=1 -> --run ... --window ... --fresh
Module['arguments'] = (function () {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  if (params.has('run')) args.push('--run', '/' + params.get('run').replace(/^\/+/, ''));
  if (params.has('window')) args.push('--window', params.get('window'));
  if (params.get('fresh') === '1') args.push('--fresh');
  return args;
})();

// What the game prints goes to the console, and is kept for a test to read.
Module['hgOutput'] = [];
Module['print'] = function (text) {
  Module['hgOutput'].push(text);
  console.log(text);
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The data folder is read from IndexedDB before main runs.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('hg-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('the stored data could not be read: ' + error);
    Module['hgDataReadMs'] = performance.now();
    removeRunDependency('hg-data');
  });
});

// Each write copies the data folder to IndexedDB; writes during a copy are taken by one
// more copy after it, so the last write always lands. A copy fails when a file goes away
// while it runs (SQLite's short-lived journal); it is tried again from the start.
(function () {
  var copying = false;
  var again = false;
  var failures = 0;
  function copied(error) {
    if (error) {
      failures += 1;
      if (failures < 5) again = true;
      else console.warn('the data folder could not be kept: ' + error);
    } else {
      failures = 0;
    }
    if (again) {
      again = false;
      FS.syncfs(false, copied);
    } else {
      copying = false;
    }
  }
  Module['hgKeepDataFolder'] = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, copied);
  };
  Module['hgDataKept'] = function () { return !copying; };
})();

Module['hgStarted'] = function () {
  window.requestAnimationFrame(function () {
    Module['hgFirstFrameMs'] = performance.now();
    console.log('first frame after ' + Math.round(Module['hgFirstFrameMs']) + ' ms (the files loaded and ' +
                'the stored data read after ' + Math.round(Module['hgDataReadMs']) + ' ms)');
  });
};

Module['hgFinished'] = function (code) {
  Module['hgExitCode'] = code;
};
