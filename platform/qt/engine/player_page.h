// The page the web view shows: Ruffle on a transparent stage, driven by the player widget.
#pragma once

namespace platform::flash {

// Requests to anything but our own scheme are refused by the view, so fetch() (which the web
// engine refuses on custom schemes) is served through XMLHttpRequest. Messages to the widget go
// through the console as "\x01qbkflash [kind, a, b]".
inline constexpr char kPlayerPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: transparent; }
#stage, ruffle-player { display: block; width: 100%; height: 100%; }
</style>
<script>
(function () {
  function viaXhr(url, init) {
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
})();
</script>
<script src="ruffle/ruffle.js"></script>
</head>
<body><div id="stage"></div>
<script>
var player = null;
var generation = 0;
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
  player.addEventListener('loadeddata', function () {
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
    allowScriptAccess: true,
    openUrlMode: 'deny',
    // "internal" would also silence fscommand; the view itself refuses the network.
    allowNetworking: 'all',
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
report('page');
</script>
</body></html>
)HTML";

}  // namespace platform::flash
