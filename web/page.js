// The page around the game: checks for WebGL2, turns the address's query into the game's
// command line, shows the download, keeps the saved files in IndexedDB, goes fullscreen on
// the first touch and answers the tests' questions (window.tessvane).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progressBar = document.getElementById('progress');
  const statusText = document.getElementById('status');
  const message = document.getElementById('message');

  // Where the game keeps its files; the page mounts the browser's storage there.
  const DATA_DIR = '/data';

  function showMessage(text) {
    loading.classList.add('done');
    message.textContent = text;
    message.hidden = false;
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    showMessage('Tessvane needs WebGL 2, which this browser does not offer or has switched ' +
                'off. Try a current Chrome, Firefox, Safari or Edge, with hardware ' +
                'acceleration on.');
    return;
  }

  // The query is outside input: only known keys, only values of the expected shape, each
  // passed as its own argument (the game checks the numbers' ranges again).
  function commandLine(search) {
    const query = new URLSearchParams(search);
    const args = ['--data-dir', DATA_DIR];
    const number = /^[0-9]{1,10}$/;
    if (query.get('autoplay') === '1') args.push('--autoplay');
    for (const key of ['runs', 'seed', 'frames']) {
      const value = query.get(key);
      if (value !== null && number.test(value)) args.push('--' + key, value);
    }
    const lang = query.get('lang');
    if (lang !== null && /^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})?$/.test(lang)) {
      args.push('--lang', lang);
    }
    const ads = query.get('ads');
    if (['finished', 'skipped', 'failed', 'unavailable'].includes(ads)) args.push('--ads', ads);
    return args;
  }

  // Download progress over the program and the packed content together.
  const sizes = {wasm: {loaded: 0, total: 0}, data: {loaded: 0, total: 0}};
  function showProgress() {
    const loaded = sizes.wasm.loaded + sizes.data.loaded;
    const total = sizes.wasm.total + sizes.data.total;
    if (total > 0) {
      const share = Math.min(1, loaded / total);
      progressBar.style.width = (share * 100).toFixed(1) + '%';
      statusText.textContent = 'Loading… ' + Math.round(share * 100) + '%';
    }
  }

  function streamWithProgress(response, entry) {
    const length = Number(response.headers.get('Content-Length')) || 0;
    entry.total = Math.max(entry.total, length);
    if (!response.body) return response;
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) {
          entry.loaded = entry.total = Math.max(entry.loaded, entry.total);
          showProgress();
          controller.close();
          return;
        }
        entry.loaded += value.byteLength;
        // A compressed answer's length is the compressed one: never past the end.
        entry.total = Math.max(entry.total, entry.loaded);
        showProgress();
        controller.enqueue(value);
      },
    });
    return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
  }

  // Saved files: IndexedDB through emscripten's IDBFS, read in before the game starts and
  // written out after every change. A browser that refuses storage gets a folder the game
  // cannot write, so the game reports it as it reports any unwritable folder.
  const storage = {refused: false, reason: '', syncing: false, again: false};
  function refuseStorage(why) {
    storage.refused = true;
    storage.reason = String(why && why.message ? why.message : why);
    try {
      Module.FS.chmod(DATA_DIR, 0o555);
    } catch (e) {
      // Already gone read-only or never made: nothing more to shut.
    }
  }
  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir(DATA_DIR);
    let usable = typeof indexedDB !== 'undefined' && indexedDB !== null;
    if (usable) {
      try {
        FS.mount(Module.IDBFS, {}, DATA_DIR);
      } catch (e) {
        usable = false;
      }
    }
    if (!usable) {
      refuseStorage('no IndexedDB');
      return;
    }
    Module.addRunDependency('storage');
    FS.syncfs(true, (err) => {
      if (err) refuseStorage(err);
      Module.removeRunDependency('storage');
    });
  }
  function persist() {
    if (storage.refused) return;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    Module.FS.syncfs(false, (err) => {
      storage.syncing = false;
      if (err) {
        // Quota or a revoked permission: later saves fail and say so.
        refuseStorage(err);
        storage.again = false;
        return;
      }
      if (storage.again) {
        storage.again = false;
        persist();
      }
    });
  }

  // Fullscreen on the first touch, where the browser allows it (the sound starts on the same
  // gesture: the game's audio context resumes itself then).
  function goFullscreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || !document.fullscreenEnabled || !root.requestFullscreen) {
      return;
    }
    root.requestFullscreen({navigationUI: 'hide'})
      .then(() => screen.orientation && screen.orientation.lock &&
            screen.orientation.lock('portrait').catch(() => {}))
      .catch(() => {});
  }
  window.addEventListener('pointerdown', goFullscreen, {once: true, capture: true});
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // No page scrolling or pinch zoom behind the game.
  document.addEventListener('touchmove', (e) => e.preventDefault(), {passive: false});
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  let firstFrameShown = false;
  window.Module = {
    canvas,
    arguments: commandLine(window.location.search),
    preRun: [mountStorage],
    postRun: [() => requestAnimationFrame(() => {
      firstFrameShown = true;
      loading.classList.add('done');
    })],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onFilesChanged: persist,
    instantiateWasm(imports, receive) {
      fetch('tessvane.wasm', {credentials: 'same-origin'})
        .then((response) => {
          if (!response.ok) throw new Error('tessvane.wasm: ' + response.status);
          return WebAssembly.instantiateStreaming(streamWithProgress(response, sizes.wasm),
                                                  imports);
        })
        .then((result) => receive(result.instance, result.module))
        .catch((e) => showMessage('The game could not be loaded: ' + e.message));
      return {};
    },
    setStatus(text) {
      // The content loader reports "Downloading data... (loaded/total)".
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) {
        sizes.data.loaded = Number(m[1]);
        sizes.data.total = Number(m[2]);
        showProgress();
      }
    },
    onAbort(what) {
      showMessage('The game stopped: ' + what);
    },
  };

  // What the tests (and a curious reader) may ask.
  window.tessvane = {
    status() {
      if (!firstFrameShown || !Module.ccall) return null;
      const text = Module.ccall('engine_status', 'string', [], []);
      return text ? JSON.parse(text) : null;
    },
    storage() {
      return {refused: storage.refused, reason: storage.reason,
              pending: storage.syncing || storage.again};
    },
  };

  const script = document.createElement('script');
  script.src = 'tessvane.js';
  script.onerror = () => showMessage('The game could not be loaded: tessvane.js is missing.');
  document.body.appendChild(script);
})();
