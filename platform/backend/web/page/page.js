// The page's side of the game: the loading bar, where the game's output goes, and a small window
// onto the running game for tests (window.sudsy). Loaded before sudsypaws.js, which reads Module.
'use strict';
(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var note = document.getElementById('note');
  var times = { firstFrame: null, runtimeReady: null, failure: null };

  function progress(fraction, text) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    if (text) note.textContent = text;
  }

  function fail(text) {
    times.failure = text;
    loading.classList.remove('done');
    loading.classList.add('failed');
    note.textContent = text;
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // The packed content reports "Downloading data... (LOADED/TOTAL)" while it arrives.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) progress(0.1 + 0.85 * Number(m[1]) / Number(m[2]), 'Loading…');
      else if (text) progress(0.95, 'Starting…');
    },
    onRuntimeInitialized: function () { times.runtimeReady = performance.now(); },
    onFirstFrame: function () {
      times.firstFrame = performance.now();
      progress(1);
      loading.classList.add('done');
    },
    onGameFailure: function (text) { fail('Sorry, the game could not start here. (' + text + ')'); },
    onAbort: function (what) { fail('Sorry, the game stopped. (' + what + ')'); },
  };
  progress(0.05);

  // For tests and curious people: the game's state, one object of the scene, and the timings
  // (milliseconds since the page began loading).
  window.sudsy = {
    times: times,
    status: function () { return JSON.parse(Module.ccall('sp_web_status', 'string', [], [])); },
    object: function (path) { return JSON.parse(Module.ccall('sp_web_object', 'string', ['string'], [path])); },
    activeWith: function (type) { return JSON.parse(Module.ccall('sp_web_active_with', 'string', ['string'], [type])); },
    // Game-screen pixels (as in object().screen) to page coordinates in CSS pixels.
    toPage: function (x, y) {
      var canvas = Module.canvas, box = canvas.getBoundingClientRect();
      return { x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height };
    },
  };
})();
