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
  if (play) api.play(); else api.pause();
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
  var api = player.ruffle ? player.ruffle() : player;
  api.addFSCommandHandler(function (command, args) { report('fscommand', command, args); });
  player.addEventListener('loadeddata', function () {
    if (mine !== generation) return;
    // Two animation frames later the first frame has been drawn.
    requestAnimationFrame(function () { requestAnimationFrame(function () {
      if (mine !== generation) return;
      if (!play) {
        setTimeout(function () { if (mine === generation) { setPlaying(false); report('shown'); } },
                   Math.max(stopAfterMs, 0));
      } else {
        if (stopAfterMs >= 0) setTimeout(function () { if (mine === generation) setPlaying(false); }, stopAfterMs);
        report('shown');
      }
    }); });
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
