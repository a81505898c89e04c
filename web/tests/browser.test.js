// The browser build played in a real browser: headless chromium, WebGL2 through SwiftShader.
// Run with `node --test web/tests` after building the web preset (and the release preset, for
// the comparisons with the native build); tools/web.sh --test does both.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const {after, before, test} = require('node:test');
const h = require('./harness');

let server;
let browser;

before(async () => {
  assert.ok(fs.existsSync(h.site + '/tessvane.wasm'), `no web build in ${h.site}`);
  server = await h.serve();
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

const inMenu = () => {
  const s = window.tessvane && window.tessvane.status();
  if (s && s.state === 'Loadout') {
    window.menuReachedAt = window.menuReachedAt || performance.now();
    return true;
  }
  return false;
};

// Share of pixels in a box of an RGBA image that are not black.
function litShare(img, box) {
  let lit = 0;
  let all = 0;
  for (let y = box.y; y < box.y + box.height; y += 2) {
    for (let x = box.x; x < box.x + box.width; x += 2) {
      const i = (y * img.width + x) * 4;
      all += 1;
      if (img.data[i] + img.data[i + 1] + img.data[i + 2] > 30) lit += 1;
    }
  }
  return lit / all;
}

function meanDifference(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) +
           Math.abs(a.data[i + 2] - b.data[i + 2]);
  }
  return sum / (a.width * a.height * 3);
}

test('the page loads, reaches the main menu, and a touch slide starts a run on the track',
     async () => {
  const {page, errors} = await h.openPage(browser);
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'),
                             {polling: 'raf', timeout: 60000});
  const firstFrameMs = await page.evaluate(() => performance.now());
  await page.waitForFunction(inMenu, {polling: 'raf', timeout: 120000});
  const menuMs = await page.evaluate(() => window.menuReachedAt);
  h.record('navigation to first frame (ms)', Math.round(firstFrameMs));
  h.record('navigation to first menu frame (ms)', Math.round(menuMs));

  // The page is the phone's: no scrolling, the canvas fills it, the game letterboxed inside.
  const layout = await page.evaluate(() => ({
    scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
    canvas: document.getElementById('canvas').getBoundingClientRect().toJSON(),
  }));
  assert.equal(layout.scrollW, h.phone.width);
  assert.equal(layout.scrollH, h.phone.height);
  assert.equal(layout.canvas.width, h.phone.width);
  assert.equal(layout.canvas.height, h.phone.height);
  const menuPng = await page.screenshot({path: h.outputPath('menu-390x844.png')});
  const menu = await h.decodePng(page, menuPng);
  // 9:16 inside 390 x 844: 390 x 693, bars above and below.
  const game = {x: 0, y: 76, width: 390, height: 692};
  assert.ok(litShare(menu, game) > 0.5, 'the menu is drawn');
  assert.ok(litShare(menu, {x: 0, y: 0, width: 390, height: 70}) < 0.02, 'black bar above');

  // The sound runs on Web Audio (headless chromium lets it start before the gesture a phone
  // waits for: the context resumes itself on the first touch there).
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                               Module.SDL2.audioContext.state);

  // A finger slides across the background below the title.
  await page.touchscreen.touchStart(195, 330);
  for (let i = 1; i <= 12; ++i) {
    await page.touchscreen.touchMove(195 + i * 5, 330);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
  await page.touchscreen.touchEnd();
  const playing = await h.waitForStatus(page, () => {
    const s = window.tessvane.status();
    return s && s.state === 'Game';
  }, 20000);
  assert.equal(playing.scene, 'Main');
  assert.equal(await audioState(), 'running');
  assert.ok(await page.evaluate(() => document.fullscreenElement !== null),
            'fullscreen after the first touch');
  const startFrame = playing.frames;
  // A few frames in, held there (as a hidden page is) while the slow screenshot is taken.
  await page.waitForFunction((f) => {
    if (window.tessvane.status().frames <= f + 5) return false;
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  }, {polling: 'raf', timeout: 30000}, startFrame);
  const runPng = await page.screenshot({path: h.outputPath('run-390x844.png')});
  assert.equal((await h.status(page)).state, 'Game');
  const run = await h.decodePng(page, runPng);
  assert.ok(litShare(run, game) > 0.5, 'the track is drawn');
  // The title and the "Slide to Start" overlay have gone: the top of the picture changed.
  const top = {x: 40, y: 120, width: 310, height: 120};
  assert.ok(litShare(menu, top) - litShare(run, top) > 0.05 ||
            meanDifference(menu, run) > 4, 'the run screen differs from the menu');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a bot game ends with the native build\'s summary, and its progress survives a reload',
     async () => {
  const {page, errors, lines} = await h.openPage(browser);
  const started = Date.now();
  await page.goto(server.url + '?autoplay=1&runs=2&seed=7');
  const web = await h.waitForSummary(lines);
  h.record('bot game, 2 runs, seed 7 (ms)', Date.now() - started);
  const native = h.runNative(['--autoplay', '--runs', '2', '--seed', '7']);
  assert.equal(web.runs.length, 2);
  assert.deepEqual(web, native);

  // The saves reach IndexedDB; a plain reload reads them back.
  await page.waitForFunction(() => !window.tessvane.storage().pending, {timeout: 20000});
  assert.equal((await page.evaluate(() => window.tessvane.storage())).refused, false);
  await page.goto(server.url);
  const again = await h.waitForStatus(page, inMenu);
  assert.deepEqual(again.progress, web.progress);
  assert.ok(again.progress.DeathsCount === 2 && again.progress.AccumulatedScore > 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a run frame with bloom matches the native build under software GL', async () => {
  const frames = 1500;
  const viewport = {width: 540, height: 960, deviceScaleFactor: 1};
  const {page, errors, lines} = await h.openPage(browser, {viewport});
  await page.goto(server.url + `?autoplay=1&seed=7&frames=${frames}`);
  const summary = await h.waitForSummary(lines);
  assert.equal(summary.frames, frames);
  assert.equal(summary.state, 'Game');
  const webPng = await page.screenshot({path: h.outputPath('bloom-web.png')});
  const nativeFile = h.outputPath('bloom-native.png');
  h.runNative(['--autoplay', '--seed', '7', '--frames', String(frames), '--screenshot', nativeFile]);
  const web = await h.decodePng(page, webPng);
  const native = await h.decodePng(page, fs.readFileSync(nativeFile));
  const difference = meanDifference(web, native);
  h.record('bloom frame, mean difference per channel (0-255)', Number(difference.toFixed(2)));
  // Two rasterisers (SwiftShader, llvmpipe) differ at edges; the picture must not.
  assert.ok(difference < 6, `mean difference ${difference}`);

  // Side by side, chromium on the left.
  const pair = await page.evaluate(async (a, b) => {
    const load = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      return img;
    };
    const [left, right] = [await load(a), await load(b)];
    const c = document.createElement('canvas');
    c.width = left.width + right.width + 8;
    c.height = Math.max(left.height, right.height);
    const g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, c.width, c.height);
    g.drawImage(left, 0, 0);
    g.drawImage(right, left.width + 8, 0);
    return c.toDataURL('image/png').split(',')[1];
  }, Buffer.from(webPng).toString('base64'), fs.readFileSync(nativeFile).toString('base64'));
  fs.writeFileSync(h.outputPath('bloom-side-by-side.png'), Buffer.from(pair, 'base64'));
  assert.deepEqual(errors, []);
  await page.close();

  // Without EXT_color_buffer_float there are no HDR targets: the same frame is drawn without
  // HDR (bloom over clamped colours), visibly apart from the HDR one.
  const plain = await h.openPage(browser, {
    viewport,
    beforeLoad: () => {
      const proto = WebGL2RenderingContext.prototype;
      const getExtension = proto.getExtension;
      const supported = proto.getSupportedExtensions;
      proto.getExtension = function(name) {
        return name === 'EXT_color_buffer_float' ? null : getExtension.call(this, name);
      };
      proto.getSupportedExtensions = function() {
        return supported.call(this).filter((n) => n !== 'EXT_color_buffer_float');
      };
    },
  });
  await plain.page.goto(server.url + `?autoplay=1&seed=7&frames=${frames}`);
  assert.equal((await h.waitForSummary(plain.lines)).frames, frames);
  const ldrPng = await plain.page.screenshot({path: h.outputPath('bloom-web-without-hdr.png')});
  const ldr = await h.decodePng(plain.page, ldrPng);
  assert.ok(litShare(ldr, {x: 0, y: 0, width: 540, height: 960}) > 0.5, 'drawn without HDR');
  const ldrDifference = meanDifference(ldr, native);
  h.record('frame without HDR, mean difference per channel from the HDR one',
           Number(ldrDifference.toFixed(2)));
  assert.ok(ldrDifference > difference + 0.1, 'the HDR frame is the one that matches');
  assert.deepEqual(plain.errors, []);
  await plain.page.close();
});

test('a mouse slide starts a run in a desktop browser', async () => {
  const viewport = {width: 1280, height: 800, deviceScaleFactor: 1};
  const {page, errors} = await h.openPage(browser, {viewport});
  await page.goto(server.url);
  await page.waitForFunction(inMenu, {polling: 'raf', timeout: 120000});
  // The game is 450 x 800 in the middle; the background below its title.
  await page.mouse.move(640, 300);
  await page.mouse.down();
  for (let i = 1; i <= 12; ++i) {
    await page.mouse.move(640 + i * 6, 300);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
  await page.mouse.up();
  const playing = await h.waitForStatus(page, () => {
    const s = window.tessvane.status();
    return s && s.state === 'Game';
  }, 20000);
  assert.equal(playing.state, 'Game');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a hidden page stops the game and a shown one goes on', async () => {
  const {page, errors} = await h.openPage(browser);
  await page.goto(server.url);
  await page.waitForFunction(() => window.tessvane.status(), {polling: 'raf', timeout: 60000});
  const setHidden = (hidden) => page.evaluate((hide) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hide});
    Object.defineProperty(document, 'visibilityState', {configurable: true,
                                                         get: () => (hide ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const frames = () => page.evaluate(() => window.tessvane.status().frames);
  const animationFrames = (n) => page.evaluate((count) => new Promise((r) => {
    const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : r());
    next(count);
  }), n);
  await setHidden(true);
  const hiddenAt = await frames();
  await animationFrames(20);
  assert.equal(await frames(), hiddenAt, 'no frames while hidden');
  await setHidden(false);
  await animationFrames(20);
  assert.ok(await frames() > hiddenAt, 'frames again once shown');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a browser that refuses storage gets a folder the game cannot write', async () => {
  const {page, errors, lines} = await h.openPage(browser, {
    beforeLoad: () => Object.defineProperty(window, 'indexedDB',
                                            {configurable: true, get: () => undefined}),
  });
  await page.goto(server.url + '?autoplay=1&runs=1&seed=3');
  const summary = await h.waitForSummary(lines);
  assert.equal(summary.runs.length, 1, 'the game plays on');
  const storage = await page.evaluate(() => window.tessvane.storage());
  assert.equal(storage.refused, true);
  const files = await page.evaluate(() => Module.FS.readdir('/data').filter((f) => f[0] !== '.'));
  assert.deepEqual(files, [], 'nothing was written');
  if ('saved' in summary) assert.equal(summary.saved, false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the download stays under 8 MB compressed, every language and its glyphs included', () => {
  const zlib = require('node:zlib');
  const path = require('node:path');
  const sizes = {};
  let total = 0;
  for (const name of fs.readdirSync(h.site)) {
    const bytes = fs.readFileSync(path.join(h.site, name));
    const gzip = zlib.gzipSync(bytes, {level: 9}).length;
    sizes[name] = {bytes: bytes.length, gzip};
    total += gzip;
  }
  h.record('download sizes (bytes)', sizes);
  h.record('download, gzip total (bytes)', total);
  assert.ok(total < 8 * 1024 * 1024, `${total} bytes compressed`);
});

test('a browser without WebGL2 gets a clear message', async () => {
  const {page} = await h.openPage(browser, {
    beforeLoad: () => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
        return type === 'webgl2' ? null : original.call(this, type, ...rest);
      };
    },
  });
  await page.goto(server.url);
  const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  assert.match(text, /WebGL 2/);
  const scripts = await page.$$eval('script', (s) => s.map((e) => e.src).filter(Boolean));
  assert.ok(!scripts.some((s) => s.endsWith('tessvane.js')), 'the game is not loaded');
  await page.close();
});
