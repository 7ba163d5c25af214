// The page of a game packaged for the web (ornpack web). Plain HTML and
// script, no outside resources. It fetches the player and the game's files
// with one loading bar, puts the files in the game's folder, loads the files the game
// saved on earlier visits from the browser's store (IndexedDB), and starts
// the player there. Files the game writes go back to the store a moment
// later, and when the page is hidden or left.
//
// @CAPTION@ is the game's caption (HTML-escaped) and @MANIFEST@ the JSON
// manifest: {"image": name, "files": [{"name", "size", "hash"}], "player":
// {"js", "wasm" sizes}, "env": {name: value}}.
#include "web_commands.h"

namespace ornpack {

// Returns one constant string, the whole page, whose script runs in a fixed order. The player and
// the game's files are downloaded into memory first, so a failed fetch ends in a message before
// the player starts. window.Module is then set before the player's script is added, as that script
// reads its settings there. preRun mounts the store on the game's folder and holds the start with
// the "store" dependency until syncfs(true) has read the saved files and placeFiles has laid the
// shipped ones around them; placed earlier, they would be mixed up with that read. Then keepStore
// begins its syncs and callMain runs the game.
const char* web_page_template() {
  // The raw literal ends at the first )html" and passes backslashes through unchanged, so the
  // regular expressions stand as the browser reads them. @CAPTION@ occurs twice, in the title and
  // the heading, and both need filling. The manifest's hashes must match the script's hash(): no
  // bytes give 811c9dc5. placeFiles compares a stored file with the hash noted on the last visit:
  // noted a1, stored b2, so the game's version stays, while the new shipped hash is noted for next
  // time. A file with no noted hash is overwritten. A page at /games/tale/index.html gets the
  // folder /ornqx/games/tale.
  return R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>@CAPTION@</title>
<style>
  html, body { margin: 0; height: 100%; background: #111; color: #ddd; font: 15px/1.4 sans-serif; }
  body { display: flex; flex-direction: column; }
  header, footer { display: flex; align-items: center; gap: 1em; padding: 0.4em 1em; }
  h1 { font-size: 1.1em; margin: 0; flex: 1; }
  button { font: inherit; padding: 0.2em 0.8em; }
  #stage { flex: 1; position: relative; min-height: 200px; background: #000; }
  #stage:fullscreen { width: 100%; height: 100%; }
  #canvas { position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block; outline: none; }
  #overlay { position: absolute; inset: 0; display: flex; flex-direction: column; align-items: center;
             justify-content: center; gap: 0.6em; text-align: center; padding: 1em; }
  #overlay[hidden] { display: none; }
  #bar { width: min(60%, 400px); height: 10px; border: 1px solid #888; }
  #fill { width: 0; height: 100%; background: #8ac; }
  #message { max-width: 40em; white-space: pre-wrap; }
  #message.error { color: #f88; }
  footer { color: #999; font-size: 0.9em; }
</style>
</head>
<body>
<header>
  <h1 id="caption">@CAPTION@</h1>
  <button id="fullscreen" type="button">Full screen</button>
</header>
<div id="stage">
  <canvas id="canvas" tabindex="-1" oncontextmenu="event.preventDefault()"></canvas>
  <div id="overlay"><div id="message">Loading…</div><div id="bar"><div id="fill"></div></div></div>
</div>
<footer>
  <span id="quit">Alt+X ends the game. Sound starts at the first click or key press. Saved games stay in this browser.</span>
</footer>
<script id="manifest" type="application/json">@MANIFEST@</script>
<script>
"use strict";
(function () {
  const manifest = JSON.parse(document.getElementById("manifest").textContent);
  const overlay = document.getElementById("overlay");
  const message = document.getElementById("message");
  const fill = document.getElementById("fill");
  const canvas = document.getElementById("canvas");
  const stderr = [];
  // The game's folder, named after the page's address: the browser keeps
  // each folder's saved files apart, so every game on a site has its own.
  const GAME_DIR = "/ornqx" + location.pathname.replace(/\/[^\/]*$/, "").replace(/[^A-Za-z0-9_\/-]/g, "_");
  const SHIPPED = GAME_DIR + "/.shipped.json";  // hashes of the files as last shipped
  const page = { state: "loading", exitStatus: null, stderr };
  page.gameDir = GAME_DIR;
  window.ornqxPage = page;

  function show(text, isError) {
    overlay.hidden = false;
    message.textContent = text;
    message.className = isError ? "error" : "";
    document.getElementById("bar").hidden = true;
    page.message = text;
  }
  function fail(text) { page.state = "failed"; show(text, true); }

  // FNV-1a, to tell a file the game wrote from the copy that was shipped.
  function hash(bytes) {
    let h = 0x811c9dc5;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
    return h.toString(16);
  }

  // Fetches every file with one bar for the whole download.
  const total = manifest.files.reduce((n, f) => n + f.size, manifest.player.wasm + manifest.player.js) || 1;
  let received = 0;
  async function download(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error("cannot load " + url + " (" + response.status + " " + response.statusText + ")");
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      received += value.length;
      fill.style.width = Math.min(100, 100 * received / total) + "%";
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes;
  }

  // The URL's #env=NAME=VALUE;NAME=VALUE sets player settings (for tests).
  function settings() {
    const env = Object.assign({}, manifest.env || {});
    const m = /[#&]env=([^&]*)/.exec(location.hash);
    if (m) for (const pair of decodeURIComponent(m[1]).split(";")) {
      const eq = pair.indexOf("=");
      if (eq > 0) env[pair.slice(0, eq)] = pair.slice(eq + 1);
    }
    return env;
  }

  function syncStore(FS) {
    return new Promise(resolve => FS.syncfs(false, err => resolve(err)));
  }

  async function start() {
    let player, wasm;
    const data = {};
    try {
      [player, wasm] = await Promise.all([download("ornqx.js"), download("ornqx.wasm")]);
      for (const f of manifest.files) data[f.name] = await download("game/" + f.name);
    } catch (e) {
      fail("The game could not be loaded: " + e.message);
      return;
    }
    message.textContent = "Starting…";
    window.Module = {
      canvas,
      wasmBinary: wasm,
      print: text => console.log(text),
      printErr: text => { stderr.push(text); console.warn(text); },
      onAbort: what => fail("The player stopped unexpectedly: " + what),
      preRun: [() => {
        const FS = Module.FS, ENV = Module.ENV;
        Object.assign(ENV, settings());
        FS.createPath("/", GAME_DIR.slice(1), true, true);
        FS.mount(Module.IDBFS, {}, GAME_DIR);
        Module.addRunDependency("store");
        FS.syncfs(true, err => {
          if (err) console.warn("saved files could not be read: " + err);
          placeFiles(FS, data);
          FS.chdir(GAME_DIR);
          Module.removeRunDependency("store");
        });
      }],
      onRuntimeInitialized: () => {
        overlay.hidden = true;
        page.state = "running";
        canvas.focus();
        keepStore(Module.FS);
        try {
          Module.callMain([manifest.image]);
        } catch (e) {
          if (e !== "unwind" && !(e && e.name === "ExitStatus")) fail("The player stopped unexpectedly: " + e);
        }
      },
      onGameEnded: status => {
        page.exitStatus = status;
        syncStore(Module.FS);
        const errors = stderr.filter(line => line.startsWith("ornqx:"));
        if (errors.length) fail("The game stopped:\n" + errors.join("\n"));
        else { page.state = "ended"; show("The game has ended. Reload the page to play again."); }
      },
    };
    const script = document.createElement("script");
    script.src = URL.createObjectURL(new Blob([player], { type: "text/javascript" }));
    document.body.appendChild(script);
  }

  // The shipped files go into /game, except where the game has changed a
  // file since it was shipped (a saved game with a shipped name): the
  // game's version is kept.
  function placeFiles(FS, data) {
    let before = {};
    try { before = JSON.parse(FS.readFile(SHIPPED, { encoding: "utf8" })); } catch (e) { /* first visit */ }
    const now = {};
    for (const f of manifest.files) {
      const path = GAME_DIR + "/" + f.name;
      let stored = null;
      try { stored = FS.readFile(path); } catch (e) { /* not there yet */ }
      const changedByGame = stored && before[f.name] && hash(stored) !== before[f.name];
      if (!changedByGame) {
        const parts = f.name.split("/");
        for (let i = 1; i < parts.length; i++) {
          try { FS.mkdir(GAME_DIR + "/" + parts.slice(0, i).join("/")); } catch (e) { /* exists */ }
        }
        FS.writeFile(path, data[f.name]);
      }
      now[f.name] = f.hash;
    }
    FS.writeFile(SHIPPED, JSON.stringify(now));
  }

  // Files the game writes reach the store within a second, and at once
  // when the page is hidden or closed.
  function keepStore(FS) {
    let busy = false;
    const sync = () => {
      if (busy) return;
      busy = true;
      syncStore(FS).then(() => { busy = false; page.synced = (page.synced || 0) + 1; });
    };
    setInterval(sync, 1000);
    document.addEventListener("visibilitychange", sync);
    window.addEventListener("pagehide", sync);
  }

  // Browsers keep sound off until the page is clicked or a key is pressed.
  // The player's own hook for this listens once, and a first key that the
  // browser does not count as a gesture (Shift, Alt) would use it up: this
  // one tries at every click and key until the sound runs.
  const gestures = ["keydown", "keyup", "mousedown", "pointerup", "touchend"];
  function resumeSound() {
    const sdl = window.Module && Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (!ctx) return;
    if (ctx.state === "suspended") ctx.resume().catch(() => {});
    else if (ctx.state === "running") for (const type of gestures) document.removeEventListener(type, resumeSound, true);
  }
  for (const type of gestures) document.addEventListener(type, resumeSound, true);

  document.getElementById("fullscreen").addEventListener("click", () => {
    const stage = document.getElementById("stage");
    if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    canvas.focus();
  });

  start();
})();
</script>
</body>
</html>
)html";
}

}  // namespace ornpack
