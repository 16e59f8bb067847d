// The page the web view shows: Ruffle on a transparent stage, driven by the player widget.
#pragma once

namespace platform::flash {

// The player page is served by the view's own scheme with a strict Content-Security-Policy: scripts
// only from that scheme (no inline script, no eval or new Function, so ExternalInterface.call
// and javascript: addresses of a movie evaluate nothing), WebAssembly compiled for Ruffle, no
// frames, and connections to the scheme only. Requests to anything but our own scheme are
// refused by the view as well, so fetch() (which the web engine refuses on custom schemes) is
// served through XMLHttpRequest. Messages to the widget go through the console as
// "\x01qbkflash [kind, a, b]".
inline constexpr char kPlayerPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' data:; frame-src 'none'; child-src 'none'; worker-src 'none'; object-src 'none'; manifest-src 'none'; base-uri 'none'; form-action 'none'">
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: transparent; }
#stage, ruffle-player { display: block; width: 100%; height: 100%; }
</style>
<script src="guard.js"></script>
<script src="ruffle/ruffle.js"></script>
</head>
<body><div id="stage"></div>
<script src="player.js"></script>
</body></html>
)HTML";

// Runs before Ruffle: the page's only way out is our scheme. Nothing of WebRTC, WebSockets or
// beacons is left for anything that might run later.
inline constexpr char kGuardScript[] = R"JS('use strict';
(function () {
  function viaXhr(url, init) {
    var started = performance.now();
    return new Promise(function (resolve, reject) {
      var xhr = new XMLHttpRequest();
      xhr.open((init && init.method) || 'GET', url, true);
      xhr.responseType = 'arraybuffer';
      xhr.onload = function () {
        var type = xhr.getResponseHeader('Content-Type') || 'application/octet-stream';
        var status = (xhr.status >= 200 && xhr.status < 600) ? xhr.status : 200;
        var response = new Response(xhr.response, { status: status, headers: { 'Content-Type': type } });
        // Ruffle takes the movie's own address from the response.
        Object.defineProperty(response, 'url', { value: url });
        console.log('timing fetched ' + url.replace(/^.*\//, '') + ' from ' + Math.round(started) + ' to ' + Math.round(performance.now()) + ' ms');
        resolve(response);
      };
      xhr.onerror = function () { reject(new TypeError('could not load ' + url)); };
      xhr.send();
    });
  }
  window.fetch = function (input, init) {
    var href = typeof input === 'string' ? input : (input && input.url) || String(input);
    var url = new URL(href, location.href);
    if (url.protocol === 'qbkflash:') return viaXhr(url.href, init);
    return Promise.reject(new TypeError('refused: ' + url.href));
  };
  window.open = function () { return null; };
  ['compile', 'instantiate', 'compileStreaming', 'instantiateStreaming'].forEach(function (name) {
    var original = WebAssembly[name];
    WebAssembly[name] = function () {
      var started = performance.now();
      var result = original.apply(WebAssembly, arguments);
      result.then(function () { console.log('timing WebAssembly.' + name + ' from ' + Math.round(started) + ' to ' + Math.round(performance.now()) + ' ms'); }, function () {});
      return result;
    };
  });
  ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCSessionDescription',
   'RTCIceCandidate', 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'WebSocket',
   'WebTransport', 'EventSource'].forEach(function (name) {
    try {
      Object.defineProperty(window, name, { value: undefined, writable: false, configurable: false });
    } catch (e) {}
  });
  try {
    Object.defineProperty(Navigator.prototype, 'sendBeacon', { value: function () { return false; }, writable: false, configurable: false });
  } catch (e) {}
})();
)JS";

// Drives Ruffle for the widget.
inline constexpr char kPlayerScript[] = R"JS(var MAX_SCRIPT_SECONDS = 5;
var player = null;
var generation = 0;
// Milestones of the page's start, shown on the console (QBK_FLASH_DEBUG=1 prints them).
function mark(what) {
  console.log('timing ' + what + ' at ' + Math.round(performance.now()) + ' ms');
}
function report(kind, a, b) {
  console.log('\u0001qbkflash ' + JSON.stringify([kind, a === undefined ? '' : String(a),
                                                   b === undefined ? '' : String(b)]));
}
function setPlaying(play) {
  if (!player) return;
  var api = player.ruffle ? player.ruffle() : player;
  if (play) api.resume(); else api.suspend();
}
function drawn() {
  var canvas = player && player.shadowRoot && player.shadowRoot.querySelector('canvas');
  if (!canvas || !canvas.width || !canvas.height) return false;
  try {
    var context = canvas.getContext('2d');
    if (!context) return true;
    var data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    for (var i = 3; i < data.length; i += 4 * 61) if (data[i] !== 0) return true;
    return false;
  } catch (e) {
    return true;
  }
}
// The canvas as a PNG data address; empty when it cannot be read (a GPU canvas).
function snapshot() {
  var canvas = player && player.shadowRoot && player.shadowRoot.querySelector('canvas');
  if (!canvas || !canvas.width || !canvas.height) return '';
  try { return canvas.getContext('2d') ? canvas.toDataURL('image/png') : ''; } catch (e) { return ''; }
}
function load(url, play, stopAfterMs, renderer) {
  var mine = ++generation;
  var stage = document.getElementById('stage');
  stage.textContent = '';
  player = null;
  if (!url) return;
  var ruffle = window.RufflePlayer.newest();
  player = ruffle.createPlayer();
  stage.appendChild(player);
  if (player.shadowRoot) {
    // A stopped movie keeps its frame without Ruffle's play button over it.
    var style = document.createElement('style');
    style.textContent = '#play-button { display: none !important; }';
    player.shadowRoot.appendChild(style);
  }
  var api = player.ruffle ? player.ruffle() : player;
  api.addFSCommandHandler(function (command, args) { report('fscommand', command, args); });
  mark('movie sent');
  player.addEventListener('loadeddata', function () {
    mark('movie loaded');
    // The first frame is on the canvas once a pixel of it is painted (a GPU canvas cannot be
    // read back: then the next animation frames are taken as drawn).
    var waited = 0;
    function check() {
      if (mine !== generation) return;
      if (!drawn() && waited < 15000) { waited += 40; setTimeout(check, 40); return; }
      if (!play) {
        setTimeout(function () {
          if (mine !== generation) return;
          setPlaying(false);
          requestAnimationFrame(function () { requestAnimationFrame(function () { report('shown'); }); });
        }, Math.max(stopAfterMs, 0));
      } else {
        if (stopAfterMs >= 0) setTimeout(function () { if (mine === generation) setPlaying(false); }, stopAfterMs);
        report('shown');
      }
    }
    requestAnimationFrame(function () { requestAnimationFrame(check); });
  });
  var config = {
    url: url,
    autoplay: 'on',
    unmuteOverlay: 'hidden',
    splashScreen: false,
    contextMenu: 'off',
    // Ruffle hands fscommand to the page only with script access and full networking; the
    // page's policy lets ExternalInterface and javascript: addresses evaluate nothing, the view
    // refuses every address but the movie's own, and no socket has a proxy to go through.
    allowScriptAccess: true,
    openUrlMode: 'deny',
    allowNetworking: 'all',
    socketProxy: [],
    credentialAllowList: [],
    // A script running longer than this is stopped (the movie's scripts end).
    maxExecutionDuration: MAX_SCRIPT_SECONDS,
    letterbox: 'on',
    warnOnUnsupportedContent: false,
    showSwfDownload: false,
    allowFullscreen: false,
    publicPath: 'ruffle/',
    polyfills: false,
    logLevel: 'warn',
    quality: 'high'
  };
  if (renderer) config.preferredRenderer = renderer;
  var loading = api.load(config);
  if (loading && loading.catch) loading.catch(function (e) { report('failed', String(e)); });
}
window.addEventListener('error', function (e) { report('error', e.message); });
// Ruffle fetches and compiles its code (some 14 MB of WebAssembly) once per page, when its first
// player loads a movie: a blank movie off the stage starts that at once, so the movie the widget
// sends finds it under way or done.
(function warm() {
  try {
    var blank = new Uint8Array([0x46, 0x57, 0x53, 10, 17, 0, 0, 0, 0, 0, 12, 1, 0, 0x40, 0, 0, 0]);
    var holder = document.createElement('div');
    holder.style.cssText = 'position:absolute;left:-64px;top:-64px;width:8px;height:8px;overflow:hidden';
    document.body.appendChild(holder);
    var warmer = window.RufflePlayer.newest().createPlayer();
    holder.appendChild(warmer);
    var done = function () { if (holder.parentNode) holder.parentNode.removeChild(holder); };
    warmer.addEventListener('loadeddata', function () { mark('Ruffle ready'); setTimeout(done, 0); });
    setTimeout(done, 120000);
    var api = warmer.ruffle ? warmer.ruffle() : warmer;
    var loading = api.load({ data: blank, autoplay: 'off', splashScreen: false, unmuteOverlay: 'hidden',
                             contextMenu: 'off', polyfills: false, logLevel: 'error',
                             allowNetworking: 'none', preferredRenderer: 'canvas' });
    if (loading && loading.catch) loading.catch(done);
  } catch (e) {}
})();
mark('page scripts run');
report('page');
)JS";

}  // namespace platform::flash
