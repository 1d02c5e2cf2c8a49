// The page's side of the game: the loading bar and what failed with a button to try again, where
// the game's output goes, the phone's back button, sound and clock while the page is hidden, a
// lost picture, fullscreen on the first touch, the offline copy (sw.js), and a small window onto
// the running game for tests (window.sudsy). Loaded before sudsypaws.js, which reads Module.
'use strict';
(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var note = document.getElementById('note');
  var retry = document.getElementById('retry');
  var times = { firstFrame: null, runtimeReady: null, failure: null };
  var outbound = { waiting: 0, ran: 0 };

  function progress(fraction, text) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    if (text) note.textContent = text;
  }

  // Says what failed, with a button that loads the page again.
  function fail(text) {
    if (times.failure) return;  // the first reason is the one to show
    times.failure = text;
    loading.classList.remove('done');
    loading.classList.add('failed');
    note.textContent = text;
    retry.hidden = false;
  }
  retry.addEventListener('click', function () { window.location.reload(); });

  // A file that did not arrive: its name and why.
  window.sudsyFailed = function (what, why) {
    fail('Sorry, the game could not be downloaded: ' + what + (why ? ' (' + why + ')' : '') +
         '. Check the connection and try again.');
  };
  // The packed content reports a failed download by throwing from its request's callback.
  window.addEventListener('error', function (e) {
    if (times.firstFrame !== null) return;
    var text = String((e && (e.message || (e.error && e.error.message))) || 'unknown error');
    var m = /NetworkError for: (\S+)/.exec(text) || /: (\S+\.(?:data|wasm|js))\b/.exec(text);
    if (m) window.sudsyFailed(m[1].replace(/^.*\//, ''), /NetworkError/.test(text) ? 'no connection' : text);
    else fail('Sorry, the game could not start here. (' + text + ')');
  });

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
      keepOffline();
    },
    onGameFailure: function (text) { fail('Sorry, the game could not start here. (' + text + ')'); },
    onAbort: function (what) {
      var text = String(what);
      var m = /(?:failed to (?:asynchronously prepare|load) wasm|both async and sync fetching of the wasm failed)/i.exec(text);
      if (m && times.firstFrame === null) window.sudsyFailed('sudsypaws.wasm', text);
      else fail('Sorry, the game stopped. (' + text + ')');
    },
    // Runs `action` within a person's gesture, as browsers require for a new tab or the share
    // sheet: at once while the page has one, else (or when the browser still says no, answered
    // by `action(false)` returning false) at the end of the next touch, click or key, where
    // `action(true)` is its last chance.
    whenGesture: function (action) {
      outbound.ran++;
      if (navigator.userActivation && navigator.userActivation.isActive && action(false) !== false) return;
      outbound.ran--;
      waiting.push(action);
      outbound.waiting = waiting.length;
    },
    onContextLost: function () { lostPicture(true); },
    onContextRestored: function () { lostPicture(false); },
    onContextRefused: function (why) { showLost('The picture could not be brought back (' + why + ').'); },
    spBackPresses: 0,
  };
  var waiting = [];
  ['touchend', 'mouseup', 'keyup', 'click'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (!event.isTrusted || !waiting.length) return;  // a download's own click is no gesture
      var now = waiting;
      waiting = [];
      outbound.waiting = 0;
      now.forEach(function (action) { outbound.ran++; action(true); });
    }, true);
  });
  progress(0.05);

  // A lost WebGL picture usually comes back within moments; when it does not, say so.
  var lost = document.getElementById('lost'), lostTimer = null;
  function showLost(text) {
    document.getElementById('lostNote').textContent = text;
    lost.hidden = false;
  }
  function lostPicture(isLost) {
    clearTimeout(lostTimer);
    if (isLost) lostTimer = setTimeout(function () { showLost('The picture was lost and did not come back.'); }, 4000);
    else lost.hidden = true;
  }
  document.getElementById('reload').addEventListener('click', function () { window.location.reload(); });

  // Sound and the game's clock rest while the page is hidden (the game reads the page's state
  // each frame); sound comes back as it was.
  var suspendedByUs = false;
  document.addEventListener('visibilitychange', function () {
    var audio = Module.spAudioContext;
    if (!audio) return;
    if (document.visibilityState === 'hidden' && audio.state === 'running') {
      suspendedByUs = true;
      audio.suspend();
    } else if (document.visibilityState !== 'hidden' && suspendedByUs) {
      suspendedByUs = false;
      audio.resume();
    }
  });

  // The phone's back button is the game's: the page keeps one history entry of its own above
  // the visit, and each back press comes to the game instead of leaving (made again at once).
  var armed = false;
  function arm() {
    if (armed) return;
    armed = true;
    history.pushState({ sudsyPaws: true }, '', window.location.href);
  }
  window.addEventListener('popstate', function () {
    armed = false;
    Module.spBackPresses++;
    arm();
  });

  // The first touch asks for the whole screen, where the browser allows it (phones and tablets,
  // not an installed app that already has it); the game follows the new size.
  var askedFullscreen = false;
  function firstTouch() {
    arm();
    if (askedFullscreen) return;
    askedFullscreen = true;
    var root = document.documentElement;
    var standalone = window.matchMedia && window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (!standalone && coarse && root.requestFullscreen && document.fullscreenEnabled && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(function () { /* the browser said no: fine */ });
    }
  }
  window.addEventListener('touchend', function (e) { if (e.isTrusted) firstTouch(); }, true);
  window.addEventListener('click', function (e) { if (e.isTrusted) firstTouch(); }, true);

  // After the first visit the page plays offline (sw.js keeps every file of this build). The
  // worker is registered once the game shows, so it does not compete with the first download;
  // each visit then asks whether the build changed (a small request for sw.js), and a new build
  // is fetched in the background and plays from the next visit on.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(window.location.protocol)) return;
    var complain = function (e) { console.warn('offline copy: ' + e.message); };
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration) return navigator.serviceWorker.register('sw.js');
      // Asked twice: Chromium can hold a visit's first check until another one comes.
      setTimeout(function () { registration.update().catch(complain); }, 1500);
      return registration.update();
    }).catch(complain);
  }

  // For tests and curious people: the game's state, one object of the scene, and the timings
  // (milliseconds since the page began loading).
  window.sudsy = {
    times: times,
    outbound: outbound,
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
