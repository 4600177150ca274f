// The browser build's own start-up code, placed in purrwagon.js before emscripten's runtime.
//
// In a page: the saved data lives in IndexedDB (loaded before main, written back after every
// frame that changed the database), the URL's query string carries the command-line flags,
// `trace` keeps the per-frame trace for automation (window.purrwagon), and the page hears of
// progress, bad flags, the first game frame and the end through Module.on* callbacks.
// Under node see node.js.

var pwIsNode = typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string';

// [SECTION] storage
// The data directory, $XDG_DATA_HOME/purrwagon, is an IndexedDB-backed folder. A browser that
// refuses IndexedDB (or runs out of room) costs one warning: the game plays on from memory.
var pwStorage = {
  root: '/persistent',
  dir: '/persistent/purrwagon',
  stamp: '',
  busy: false,
  again: false,
  failed: false
};

function pwStorageWarning(what, err) {
  if (pwStorage.failed) return;
  pwStorage.failed = true;
  console.warn(
      'purrwagon: saved data ' + what + ' (' + err + '); this session plays on from ' +
      'memory');
}

function pwMountStorage() {
  ENV.XDG_DATA_HOME = pwStorage.root;
  ENV.SDL_VIDEODRIVER = 'emscripten';  // the display check asks for a named video driver
  FS.mkdir(pwStorage.root);
  try {
    FS.mount(IDBFS, {}, pwStorage.root);
  } catch (e) {
    pwStorageWarning('cannot be opened', e);
    return;
  }
  addRunDependency('purrwagon-storage');
  var loaded = function(err) {
    if (err) pwStorageWarning('cannot be read', err);
    pwStorage.stamp = pwDatabaseStamp();
    removeRunDependency('purrwagon-storage');
  };
  try {
    FS.syncfs(true, loaded);
  } catch (e) {
    loaded(e);
  }
}

// The database files with their sizes and modification times: a change means a commit.
function pwDatabaseStamp() {
  try {
    return FS.readdir(pwStorage.dir)
        .filter(function(n) { return n.indexOf('.db') >= 0; })
        .map(function(n) {
          var st = FS.stat(pwStorage.dir + '/' + n);
          return n + ':' + st.size + ':' + st.mtime.getTime();
        })
        .join('|');
  } catch (e) {
    return '';
  }
}

function pwSaveStorage() {
  if (pwStorage.failed) return;
  if (pwStorage.busy) {
    pwStorage.again = true;
    return;
  }
  pwStorage.busy = true;
  var saved = function(err) {
    pwStorage.busy = false;
    if (err) pwStorageWarning('cannot be written', err);
    if (pwStorage.again) {
      pwStorage.again = false;
      pwSaveStorage();
    }
  };
  try {
    FS.syncfs(false, saved);
  } catch (e) {
    saved(e);
  }
}

// [SECTION] trace
var pwTrace = {path: '/trace.jsonl', offset: 0, lines: [], rest: '', on: false};

function pwReadTrace() {
  if (!pwTrace.on) return;
  var size;
  try {
    size = FS.stat(pwTrace.path).size;
  } catch (e) {
    return;
  }
  if (size <= pwTrace.offset) return;
  var bytes = new Uint8Array(size - pwTrace.offset);
  var stream = FS.open(pwTrace.path, 'r');
  FS.read(stream, bytes, 0, bytes.length, pwTrace.offset);
  FS.close(stream);
  pwTrace.offset = size;
  var text = pwTrace.rest + new TextDecoder().decode(bytes);
  var parts = text.split('\n');
  pwTrace.rest = parts.pop();
  for (var i = 0; i < parts.length; ++i) pwTrace.lines.push(parts[i]);
}

// [SECTION] flags from the URL
// `name=value` is `--name value`, a bare `name` is `--name`; `trace` keeps the trace in the page.
var pwNotInBrowser = ['headless', 'input', 'data-dir', 'help', 'version'];

function pwFlagsFromQuery(search) {
  var flags = {args: [], problems: [], trace: false, touch: false};
  new URLSearchParams(search).forEach(function(value, name) {
    if (name === 'trace') {
      flags.trace = true;
    } else if (pwNotInBrowser.indexOf(name) >= 0) {
      flags.problems.push(name + ': not available in the browser');
    } else {
      if (name === 'touch') flags.touch = true;
      flags.args.push('--' + name);
      if (value !== '') flags.args.push(value);
    }
  });
  return flags;
}

// [SECTION] page
// The canvas draws at the device's pixel ratio, capped so that phones keep their frame rate:
// at most 2 device pixels a layout pixel, and about two million pixels in all (a render scale
// below 1 on larger screens). SDL sizes the canvas by window.devicePixelRatio (at the start and
// on every resize), and the pointer and the drawable size follow from it, so the cap goes there.
var pwMaxPixelRatio = 2, pwMaxPixels = 1920 * 1080;

function pwCapPixelRatio() {
  var owner =
      Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ? window : Window.prototype;
  var real = Object.getOwnPropertyDescriptor(owner, 'devicePixelRatio');
  if (!real || !real.get) return;
  Object.defineProperty(window, 'devicePixelRatio', {
    configurable: true,
    get: function() {
      var ratio = Math.min(real.get.call(window) || 1, pwMaxPixelRatio);
      var pixels = window.innerWidth * window.innerHeight * ratio * ratio;
      return pixels > pwMaxPixels ? ratio * Math.sqrt(pwMaxPixels / pixels) : ratio;
    }
  });
}

if (!pwIsNode) {
  pwCapPixelRatio();
  var pwApi = window.purrwagon = window.purrwagon || {};
  pwApi.ready = false;
  pwApi.traceLines = function() {
    pwReadTrace();
    return pwTrace.lines.slice();
  };
  pwApi.lastFrame = function() {
    pwReadTrace();
    var n = pwTrace.lines.length;
    return n ? JSON.parse(pwTrace.lines[n - 1]) : null;
  };

  // The log's warnings and errors go to the console as such; the rest is information.
  var pwCapture = null;
  Module.printErr = function(text) {
    if (pwCapture) pwCapture.push(text);
    if (/^purrwagon: error:/.test(text))
      console.error(text);
    else if (/^purrwagon: warning:/.test(text))
      console.warn(text);
    else
      console.log(text);
  };

  Module.preRun = (Module.preRun || []).concat([pwMountStorage]);

  var pwFramesSeen = 0;
  Module.postMainLoop = function() {
    if (pwFramesSeen++ === 0 && Module.onFirstFrame) Module.onFirstFrame();
    var stamp = pwDatabaseStamp();
    if (stamp !== pwStorage.stamp) {
      pwStorage.stamp = stamp;
      pwSaveStorage();
    }
  };

  Module.onFirstGameFrame = function() {
    pwApi.ready = true;
    if (Module.onReady) Module.onReady();
  };

  // Runs main with the URL's flags; flags it refuses are reported, and the game starts with
  // the defaults instead.
  Module.onRuntimeInitialized = function() {
    var flags = pwFlagsFromQuery(window.location.search);
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var extra = [];
    if (coarse && !flags.touch) extra.push('--touch');
    if (flags.trace) {
      pwTrace.on = true;
      extra.push('--trace', pwTrace.path);
    }
    var problems = flags.problems;
    var status;
    if (!problems.length) {
      pwCapture = [];
      status = Module.callMain(flags.args.concat(extra));
      if (status === 2) {
        problems = pwCapture.map(function(line) { return line.replace(/^purrwagon: /, ''); });
      }
      pwCapture = null;
    }
    if (problems.length) {
      problems.forEach(function(
          p) { console.warn('purrwagon: ignoring the flags in the address: ' + p); });
      if (Module.onFlagProblems) Module.onFlagProblems(problems);
      Module.callMain(extra);
    }
  };

  // A hidden page is paused by the game (no frames); its sound stops with it.
  document.addEventListener('visibilitychange', function() {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    var p = document.hidden ? audio.suspend() : audio.resume();
    if (p && p.catch) p.catch(function() {});
  });
}
