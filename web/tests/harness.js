// What the browser tests share: a static server for the built site on the loopback address,
// headless chromium with WebGL2 through SwiftShader, pages with the console watched, and
// the native build's program for comparisons.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const puppeteer = require('puppeteer-core');
const {serve: serveSite} = require('../serve');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.TV_WEB_SITE || path.join(root, 'build', 'web', 'site');
const output = process.env.TV_WEB_OUTPUT || path.join(root, 'build', 'web', 'test-output');
const chromium = process.env.TV_CHROMIUM || '/usr/bin/chromium';

function serve() {
  return serveSite(site);
}

async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--mute-audio'];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium, headless: true, args});
}

// A phone held upright: 390 x 844 CSS pixels, touch, no mouse.
const phone = {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true};

// A page in a context of its own (its own IndexedDB), its console watched for errors.
async function openPage(browser, {viewport = phone, context = null, beforeLoad = null} = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(viewport);
  const errors = [];
  const lines = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e && e.message ? e.message : e)));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  return {page, context: ctx, errors, lines};
}

// The game's status (its summary so far), once its first frame is up.
function status(page) {
  return page.evaluate(() => window.tessvane && window.tessvane.status());
}

async function waitForStatus(page, predicate, timeout = 120000) {
  await page.waitForFunction(predicate, {polling: 'raf', timeout});
  return status(page);
}

// The summary line the game prints when its run ends.
function waitForSummary(lines, timeout = 240000) {
  const started = Date.now();
  return new Promise((resolve, reject) => {
    const look = () => {
      const line = lines.find((l) => l.startsWith('{"frames"'));
      if (line) return resolve(JSON.parse(line));
      if (Date.now() - started > timeout) return reject(new Error('no summary line in time'));
      setTimeout(look, 50);
    };
    look();
  });
}

// The native build, for the same seed on the same machine.
function nativeProgram() {
  const candidates = [process.env.TV_NATIVE, path.join(root, 'build', 'release', 'app', 'tessvane'),
                      path.join(root, 'build', 'dev', 'app', 'tessvane')];
  const found = candidates.find((c) => c && fs.existsSync(c));
  if (!found) throw new Error('no native tessvane built (build/release or TV_NATIVE)');
  return found;
}

function runNative(args) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessvane-native-'));
  try {
    const out = execFileSync(nativeProgram(), ['--headless', '--data-dir', dataDir, ...args],
                             {encoding: 'utf8',
                              // No shader cache left in the home folder.
                              env: {...process.env, SDL_AUDIODRIVER: 'dummy',
                                    MESA_SHADER_CACHE_DISABLE: 'true'},
                              stdio: ['ignore', 'pipe', 'ignore'], timeout: 300000});
    const lines = out.trim().split('\n');
    return JSON.parse(lines[lines.length - 1]);
  } finally {
    fs.rmSync(dataDir, {recursive: true, force: true});
  }
}

function outputPath(name) {
  fs.mkdirSync(output, {recursive: true});
  return path.join(output, name);
}

// Figures the tests measured, gathered in one file next to the screenshots.
function record(key, value) {
  const file = outputPath('measurements.json');
  const all = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : {};
  all[key] = value;
  fs.writeFileSync(file, JSON.stringify(all, null, 2) + '\n');
  console.log(`# ${key}: ${JSON.stringify(value)}`);
}

// Pixels of a PNG, decoded by the page's own browser: {width, height, data (RGBA)}.
async function decodePng(page, png) {
  const base64 = Buffer.from(png).toString('base64');
  const result = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
    return {width: c.width, height: c.height, data: btoa(s)};
  }, base64);
  return {width: result.width, height: result.height, data: Buffer.from(result.data, 'base64')};
}

module.exports = {site, serve, launch, phone, openPage, status, waitForStatus, waitForSummary,
                  runNative, nativeProgram, outputPath, record, decodePng};
