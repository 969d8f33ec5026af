// The browser build in headless Chromium, as a phone player meets it: the first level played
// by fingers on two phone screens (a notched one with safe-area insets) through the real finish
// gauge, with two fingers on the big button; the page loaded again to show that the save and the
// analytics log survived, the save compared with the one the desktop game writes for the same
// playthrough (in an offscreen window, whose frame rate is printed beside the
// browser's, headless for the save); the sound started by one tap; a loading bar and the first frame on a slow line; a
// browser without WebGL 2; a lost WebGL context; a multisampled frame; an offline start; a phone held sideways; a hidden
// tab pausing the game. Screenshots (the page's and the game's own frames) land in the shots
// folder; the figures (download sizes, the first frame on the slow line, frames a second with and
// without the pixel cap) are printed and written to web-figures.json there.
//
//   node browser_test.mjs --page build-web/page --shots build-test/shots --desktop build-test/bedlam
//
// The page is served by scripts/serve_page.py, precompressed, as scripts/web serves it.
// The playthrough scripts are the game's own script language, passed to the page as a parameter.
// A line "log touch tap NAME", "log touch down" or "log touch up" makes this test touch the screen
// (for the desktop's run of the same script they become "tap NAME", "press" and "release");
// "log touch taps N" taps N times, five a second on the test's clock, none waiting for the page
// to take the one before (the desktop presses for 3 frames of every 12); "log touch two-finger" adds a second finger to the held one,
// lifts the first, lands a third and cancels it (the desktop keeps holding); a line
// "log page-shot NAME" makes it take a screenshot of the page. The page's vibration calls are
// recorded on one phone and missing on the other.
import { spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import readline from 'node:readline';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  if (i >= 0 && i + 1 < process.argv.length) return process.argv[i + 1];
  if (fallback !== undefined) return fallback;
  throw new Error(`${name} is required (see the head of ${path.basename(fileURLToPath(import.meta.url))})`);
}

const pageDir = path.resolve(option('--page'));
const shotsDir = path.resolve(option('--shots'));
const desktop = path.resolve(option('--desktop'));
const playScript = fs.readFileSync(path.join(here, 'web_playthrough.txt'), 'utf8');
const reloadScript = fs.readFileSync(path.join(here, 'web_reload.txt'), 'utf8');
const saveFile = '/bedlam-data/savesData.json';
const analyticsFile = '/bedlam-data/analytics.jsonl';
const runTimeoutMs = 240_000;

// The phones the page is tried on: a small one at device pixel ratio 3 and a tall notched one at
// a fractional ratio, played with its notch and home bar (the safe-area insets) in place.
const screens = [
  { name: '360x640', width: 360, height: 640, scale: 3 },
  { name: '412x915', width: 412, height: 915, scale: 2.625, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
];
// The desktop's run of the same playthrough: a phone-shaped window the software renderer draws quickly.
const desktopSize = '720x1280';
// The most pixels the page draws a frame unless told "?pixels=all".
const pixelCap = 2.0e6;
// The playthroughs draw fewer ("?pixels=N"): swiftshader draws two million pixels at a few frames
// a second on a loaded machine, too few for the finish gauge's timing; and the game's clock runs no
// more fixed steps a frame than it allows, so at half a million the level's game time ran at a
// fraction of the wall clock's and the playthrough outran its time limit.
const playPixels = 150_000;
// The slow line: 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip.
const slowLine = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// --- the page's server: scripts/serve_page.py on a free port of 127.0.0.1 -----------------------
// The page runs a script from its link only with the token its server made for this run, which
// the server answers at "script-token", as scripts/web writes it.
const scriptToken = crypto.randomBytes(16).toString('hex');
async function serve(dir) {
  fs.writeFileSync(path.join(dir, 'script-token'), scriptToken + '\n', { mode: 0o600 });
  const server = spawn('python3', [path.join(root, 'scripts', 'serve_page.py'), dir, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, BEDLAM_SERVE_QUIET: '1' } });
  const lines = readline.createInterface({ input: server.stdout });
  for await (const line of lines) {
    const m = line.match(/^serve_page: (http:\/\/127\.0\.0\.1:(\d+)\/bedlam\.html)/);
    if (m) return { process: server, port: Number(m[2]) };
  }
  throw new Error('scripts/serve_page.py did not start');
}

function findChromium() {
  if (process.env.BEDLAM_CHROMIUM) return process.env.BEDLAM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no Chromium on PATH (scripts/setup --web installs it; BEDLAM_CHROMIUM names another)');
}

// The script as the desktop game plays it: the finger's lines become the script's own input.
function desktopScript(text) {
  return text
    .split('\n')
    .map((line) => {
      const m = line.match(/^\s*log touch (tap (\S+)|down|up|taps (\d+)|two-finger)\s*$/);
      if (!m) return line;
      if (m[2]) return `tap ${m[2]}`;
      if (m[3]) return Array(Number(m[3])).fill('press\nwait 3 frames\nrelease\nwait 9 frames').join('\n');
      if (m[1] === 'two-finger') return 'log (the held button stays held)';
      return m[1] === 'down' ? 'press' : 'release';
    })
    .join('\n');
}

// The saves the desktop game writes for the same two runs, one after the other in one data folder;
// and the frames a second it draws in an offscreen phone-shaped window.
function desktopRuns() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bedlam-desktop-save-'));
  const saves = [];
  const run = (args, text, name) => {
    const script = path.join(dir, `${name}.txt`);
    fs.writeFileSync(script, text);
    return spawnSync(desktop, [...args, '--data-dir', path.join(dir, name === 'walk' ? 'walk-data' : 'data'), '--script', script],
                     { encoding: 'utf8', cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
  };
  // The saves: headless, on the game's simulated clock, so that the finish gauge's taps land the
  // same way on any machine; the screenshots need a window and are left out.
  for (const [name, text] of [['playthrough', playScript], ['reload', reloadScript]]) {
    const played = run(['--headless'], desktopScript(text).replace(/^screenshot .*$/gm, ''), name);
    check(played.status === 0, `the desktop game plays the ${name} script (exit ${played.status}${played.status ? ': ' + played.stderr.trim().split('\n').pop() : ''})`);
    const file = path.join(dir, 'data', 'savesData.json');
    saves.push(fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0));
  }
  // The frame rate: the held walk in an offscreen phone-shaped window.
  const walked = run(['--window-size', desktopSize], desktopScript(walkScript), 'walk');
  const fps = framesPerSecond(walked.stdout.split('\n'));
  const cpu = walked.stdout.match(/\(([0-9.]+) s per second of play\)/)?.[1];
  fs.rmSync(dir, { recursive: true, force: true });
  return { saves, fps, cpu: cpu && Number(cpu) };
}

// --- one page of the game ---------------------------------------------------------------------
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class GamePage {
  constructor(context, page, cdp, screen) {
    Object.assign(this, { context, page, cdp, screen });
    this.lines = [];
    this.errors = [];
    this.queue = Promise.resolve();
    page.on('console', (msg) => {
      const text = msg.text();
      this.lines.push(text);
      // The game's warnings go to stderr too ("warning: SAVE FILE NOT FOUND!" on a first start).
      if (msg.type() === 'error' && !text.startsWith('warning: ')) this.errors.push(text);
      const m = text.match(/script: (?:touch (tap \S+|down|up|taps \d+|two-finger)|page-shot (\S+))\s*$/);
      // Markers are handled one after another, in the order the game wrote them.
      if (m) this.queue = this.queue.then(() => (m[2] ? this.pageShot(m[2]) : this.touch(m[1]))).catch((e) => this.errors.push(String(e)));
    });
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }

  static async open(browser, screen, { touch = true, init } = {}) {
    const context = await browser.newContext({
      viewport: { width: screen.width, height: screen.height },
      deviceScaleFactor: screen.scale,
      isMobile: touch,
      hasTouch: touch,
    });
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    const game = new GamePage(context, page, await context.newCDPSession(page), screen);
    if (screen.insets) await game.setInsets(screen.insets);
    return game;
  }

  // The notch and the home bar: the browser's own safe-area insets where it can emulate them, else
  // the page's variables for them.
  async setInsets(insets) {
    try {
      await this.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      this.insetsBy = 'the browser';
    } catch {
      this.insetsBy = 'the page\'s variables';
      await this.context.addInitScript((i) => {
        document.addEventListener('DOMContentLoaded', () => {
          for (const side of ['top', 'right', 'bottom', 'left']) document.documentElement.style.setProperty(`--safe-${side}`, `${i[side]}px`);
        });
      }, insets);
    }
  }

  // The finger: low on the screen's middle, where the big buttons are and the corner buttons are not.
  point(dx = 0, dy = 0, id = 0) {
    return { x: this.screen.width * 0.5 + dx, y: this.screen.height * 0.6 + dy, id };
  }

  async touch(what) {
    const send = (type, points = []) => this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const fake = (type, at) => this.page.evaluate(([t, { x, y }, id]) => window.bedlamFakeFinger(t, x, y, id), [type, at, at.id]);
    if (what.startsWith('taps')) {
      // Sent on a clock of their own: the page takes each touch when it can.
      const sent = [];
      for (let i = 0; i < Number(what.split(' ')[1]); ++i) {
        sent.push(sleep(200 * i).then(() => send('touchStart', [this.point()])));
        sent.push(sleep(200 * i + 60).then(() => send('touchEnd')));
      }
      await Promise.all(sent);
    } else if (what.startsWith('tap')) {
      await send('touchStart', [this.point()]);
      await sleep(80);
      await send('touchEnd');
    } else if (what === 'two-finger') {
      // The browser's finger holds the button; a second finger (the page's own touch events, so
      // that it can stay while the browser's lifts) joins; the browser's finger lifts; a third
      // lands and its touch is cancelled. The second holds on until "up".
      await this.page.evaluate(() => { window.bedlamTouchLog.length = 0; });
      this.heldFinger = this.point(40, 30, 71);
      await fake('touchstart', this.heldFinger);
      await sleep(150);
      await send('touchEnd');
      this.browserFingerDown = false;
      await sleep(150);
      const third = this.point(-50, 20, 72);
      await fake('touchstart', third);
      await sleep(150);
      await fake('touchcancel', third);
      this.twoFingers = await this.page.evaluate(() => window.bedlamTouchLog.slice());
    } else if (what === 'down') {
      await send('touchStart', [this.point()]);
      this.browserFingerDown = true;
    } else {
      if (this.browserFingerDown) await send('touchEnd');
      if (this.heldFinger) await fake('touchend', this.heldFinger);
      this.browserFingerDown = false;
      this.heldFinger = undefined;
    }
  }

  // A finger dragged up the screen. What keeps the page from scrolling or zooming under it: every
  // touchmove's default is prevented, the canvas takes no touch gestures, the viewport cannot scale.
  async swipe() {
    await this.page.evaluate(() => {
      window.bedlamSwipe = { moves: 0, prevented: 0 };
      window.addEventListener('touchmove', (e) => {
        window.bedlamSwipe.moves++;
        if (e.defaultPrevented) window.bedlamSwipe.prevented++;
      });
    });
    const x = this.screen.width * 0.5;
    const send = (type, y) => this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: y === undefined ? [] : [{ x, y }] });
    await send('touchStart', this.screen.height * 0.8);
    for (let i = 1; i <= 5; ++i) await send('touchMove', this.screen.height * (0.8 - 0.12 * i));
    await send('touchEnd');
    return this.page.evaluate(() => ({
      ...window.bedlamSwipe,
      touchAction: getComputedStyle(Module.canvas).touchAction,
      fixedScale: /user-scalable=no/.test(document.querySelector('meta[name=viewport]').content),
      scroll: [window.scrollX, window.scrollY, window.visualViewport.scale].join(),
    }));
  }

  async pageShot(name) {
    const file = path.join(shotsDir, `web-${this.screen.name}-${name}.png`);
    await this.page.screenshot({ path: file });
    return fs.statSync(file).size;
  }

  // Opens the page with the page parameters `query` and a script when given: with this run's token
  // unless `token` says otherwise (null: none).
  async load(url, script, query = '', token = scriptToken) {
    this.lines.length = 0;
    this.errors.length = 0;
    const started = Date.now();
    const scriptParams = script === undefined ? '' : `${token === null ? '' : `token=${token}&`}script=${encodeURIComponent(script)}`;
    const params = [query, scriptParams].filter(Boolean).join('&');
    await this.page.goto(params ? `${url}?${params}` : url);
    return started;
  }

  async firstFrame(timeout = runTimeoutMs) {
    await this.page.waitForFunction(() => typeof Module !== 'undefined' && Module.bedlamFirstFrameMs !== undefined, null, { timeout });
    return this.page.evaluate(() => Module.bedlamFirstFrameMs);
  }

  // Waits for the scripted run to end; its exit code (0 when every step of the script held).
  async runEnd() {
    await this.page.waitForFunction(() => typeof Module !== 'undefined' && Module.bedlamExitCode !== undefined, null, { timeout: runTimeoutMs });
    await this.queue;
    await this.page.waitForFunction(() => !Module.bedlamPersistPending());
    return this.page.evaluate(() => Module.bedlamExitCode);
  }

  async file(name) {
    const bytes = await this.page.evaluate((f) => (Module.FS.analyzePath(f).exists ? Array.from(Module.FS.readFile(f)) : null), name);
    return bytes && Buffer.from(bytes);
  }

  // The game's own frames, written by the script's "screenshot" lines into the page's memory.
  async keepGameShots() {
    const names = await this.page.evaluate(() => Module.FS.readdir('/').filter((n) => n.endsWith('.png')));
    for (const name of names) fs.writeFileSync(path.join(shotsDir, `web-${this.screen.name}-game-${name}`), await this.file('/' + name));
    return names;
  }

  // The canvas: its box in CSS pixels and its drawing buffer in pixels.
  canvasSize() {
    return this.page.evaluate(() => {
      const box = Module.canvas.getBoundingClientRect();
      return { top: box.top, left: box.left, bottom: box.bottom, right: box.right, width: box.width, height: box.height,
               pixels: [Module.canvas.width, Module.canvas.height] };
    });
  }

  audioState() {
    return this.page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  }

  async setHidden(hidden) {
    await this.page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }
}

// A finger the browser does not know (its touch events made by the page), so that its touch
// can be cancelled alone; and a log of what the page was told. Runs in the page.
function fingerTools() {
  window.bedlamTouchLog = [];
  for (const type of ['touchstart', 'touchend', 'touchcancel'])
    window.addEventListener(type, (e) => window.bedlamTouchLog.push(`${type} ${Array.from(e.changedTouches, (t) => t.identifier).join(',')}`), true);
  window.bedlamFakeFinger = (type, x, y, id) => {
    const canvas = document.getElementById('canvas');
    const touch = new Touch({ identifier: id, target: canvas, clientX: x, clientY: y });
    canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, changedTouches: [touch],
                                                touches: type === 'touchstart' ? [touch] : [], targetTouches: type === 'touchstart' ? [touch] : [] }));
  };
}

// The phone's vibration, recorded: every call of navigator.vibrate (the game's pulses at a gauge
// tap, a car hit, a splash and a win). Runs in the page.
function vibrationRecorder() {
  window.bedlamVibrations = [];
  Navigator.prototype.vibrate = function (pattern) {
    window.bedlamVibrations.push(pattern);
    return true;
  };
}
// A browser without vibration (desktop Safari, Firefox on the desktop). Runs in the page.
function noVibration() {
  delete Navigator.prototype.vibrate;
}

function framesPerSecond(lines) {
  const m = lines.map((l) => l.match(/^window: ran (\d+) frames in ([0-9.]+) s \(([0-9.]+) a second/)).find(Boolean);
  return m ? Number(m[3]) : undefined;
}

// The browser's save against the desktop's for the same script: the same fields and values, but
// for what the throw's landing and the coins on the way decide (played through the real gauge by
// a finger, a browser's throw is not the desktop's to the millimetre). Both are kept in the shots.
const playDecides = ['Currency_Amount', 'Collected_Keys'];
function sameProgress(save, reference, name) {
  if (save) fs.writeFileSync(path.join(shotsDir, `${name}.json`), save);
  fs.writeFileSync(path.join(shotsDir, `${name}-desktop.json`), reference);
  if (!save) return false;
  const a = JSON.parse(save.toString()), b = JSON.parse(reference.toString());
  const keys = Object.keys(b);
  return Object.keys(a).join() === keys.join() && keys.every((k) => playDecides.includes(k) || JSON.stringify(a[k]) === JSON.stringify(b[k]));
}
function differences(save, reference) {
  if (!save) return 'no save';
  const a = JSON.parse(save.toString()), b = JSON.parse(reference.toString());
  const differ = Object.keys({ ...a, ...b }).filter((k) => JSON.stringify(a[k]) !== JSON.stringify(b[k]));
  return differ.length ? differ.map((k) => `${k} ${JSON.stringify(a[k])} here, ${JSON.stringify(b[k])} on the desktop`).join('; ') : 'byte for byte the same';
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A short scripted stretch of play (the walk, held), for the frame rate at one screen and cap.
const walkScript = ['wait-for StartButton 60', 'log touch tap StartButton', 'wait-for BigButton 20', 'log touch down',
                    'wait 4 seconds', 'log touch up', 'wait 10 frames'].join('\n');

// --- the test -----------------------------------------------------------------------------------
fs.mkdirSync(shotsDir, { recursive: true });
const figures = { download: {}, screens: {}, slowLine: {} };
// (The music and the ambience come after the first frame, and the icons with the offline copy,
// but they are downloaded all the same.) The icons are served as they are: a PNG is compressed.
const pageFiles = ['bedlam.html', 'bedlam.js', 'bedlam.wasm', 'bedlam.data', 'music.ogg', 'ambience.ogg', 'service-worker.js', 'manifest.webmanifest'];
const uncompressedFiles = ['icon-192.png', 'icon-512.png'];
for (const name of [...pageFiles, ...uncompressedFiles]) {
  const size = (suffix) => (fs.existsSync(path.join(pageDir, name + suffix)) ? fs.statSync(path.join(pageDir, name + suffix)).size : NaN);
  const served = (suffix) => (uncompressedFiles.includes(name) ? size('') : size(suffix));
  figures.download[name] = { bytes: size(''), gzip: served('.gz'), brotli: served('.br') };
}
figures.download.total = Object.values(figures.download).reduce(
  (a, f) => ({ bytes: a.bytes + f.bytes, gzip: a.gzip + f.gzip, brotli: a.brotli + f.brotli }), { bytes: 0, gzip: 0, brotli: 0 });
const total = figures.download.total;
// The page's budget with brotli.
const budget = 1.0e6;
check(total.brotli <= budget, `the page downloads at most ${(budget / 1e6).toFixed(1)} MB with brotli (${(total.brotli / 1e6).toFixed(3)} MB; gzip ${(total.gzip / 1e6).toFixed(3)} MB)`);

const desktopRun = desktopRuns();
const [reference, referenceAfterReload] = desktopRun.saves;
figures.desktopFramesPerSecond = desktopRun.fps;
figures.desktopCpuSecondsPerSecond = desktopRun.cpu;
check(reference.length > 0 && referenceAfterReload.length > 0, 'the desktop game wrote its saves');
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.port}/bedlam.html`;
// The same server under a name that is not this machine's (the browser maps it to 127.0.0.1).
const foreignUrl = `http://bedlam.example:${server.port}/bedlam.html`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ['--host-resolver-rules=MAP bedlam.example 127.0.0.1', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});
try {
  {
    // On the slow line: a loading bar that fills while the files download, and the first frame,
    // three times on a fresh browser (nothing cached), the middle one counted.
    const times = [];
    for (let i = 0; i < 3; ++i) {
      const game = await GamePage.open(browser, screens[0]);
      await game.cdp.send('Network.enable');
      await game.cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await game.cdp.send('Network.emulateNetworkConditions', slowLine);
      const encodings = [];
      game.page.on('response', (r) => encodings.push(`${path.basename(new URL(r.url()).pathname)}:${r.headers()['content-encoding'] || 'none'}`));
      await game.load(url);
      if (i === 0) {
        const fill = () => game.page.evaluate(() => parseFloat(document.getElementById('loading-fill').style.width) || 0);
        await game.page.waitForFunction(() => parseFloat(document.getElementById('loading-fill').style.width) > 20, null, { timeout: 60_000 });
        const partly = await fill();
        await game.pageShot('loading');
        await game.firstFrame(120_000);
        const hidden = await game.page.evaluate(() => getComputedStyle(document.getElementById('loading')).display === 'none');
        check(partly > 20 && partly < 100 && hidden, `a loading bar fills while the files download (seen at ${partly.toFixed(0)}%), then gives way to the game`);
      }
      times.push(Math.round(await game.firstFrame(120_000)));
      if (i === 0) {
        // What the page asked for before its first frame, by the browser's own timings.
        const before = await game.page.evaluate(() => performance.getEntriesByType('resource')
          .filter((e) => e.startTime < Module.bedlamFirstFrameMs).map((e) => new URL(e.name).pathname));
        const early = before.filter((name) => /\.ogg$/.test(name));
        check(early.length === 0, `the first frame waits for no music or ambience (fetched before it: ${early.join(' ') || 'no sound'} of ${before.length} files)`);
      }
      figures.slowLine.encodings = encodings.filter((e) => /^bedlam\./.test(e));
      await game.context.close();
    }
    figures.slowLine.firstFrameMs = times;
    figures.slowLine.medianMs = median(times);
    console.log(`     the first frame on the slow line: ${times.join(', ')} ms (median ${median(times)} ms; ${figures.slowLine.encodings.join(' ')})`);
  }
  {
    // The sound starts with the first tap, a touch and nothing else, and comes back after the
    // browser suspended it. Headless Chromium lets any page play sound, so the page is given a
    // phone's rule: a sound context starts suspended and resumes only during a user gesture
    // (which a tap is from its touchend on, not at its touchstart).
    const game = await GamePage.open(browser, screens[0], {
      init: () => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          constructor(...args) {
            super(...args);
            super.suspend();
          }
          resume() {
            return navigator.userActivation.isActive ? super.resume() : new Promise(() => {});
          }
        };
      },
    });
    await game.load(url);
    await game.firstFrame();
    await game.page.waitForTimeout(500);
    const before = await game.audioState();
    await game.touch('tap');
    const after = await game.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 }).then(() => 'running', () => 'not running');
    check(before === 'suspended' && after === 'running', `one tap made of touch events starts the sound (${before}, then ${after})`);
    await game.page.evaluate(() => Module.SDL2.audioContext.suspend());
    await game.page.waitForTimeout(300);
    const suspended = await game.audioState();
    await game.touch('tap');
    const again = await game.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 }).then(() => 'running', () => 'not running');
    check(suspended === 'suspended' && again === 'running', `a suspended sound runs again at the next tap (${suspended}, then ${again})`);
    // The music and the ambience, fetched after the first frame, reach their loops.
    const arrived = (name) => game.lines.find((l) => l.includes(`the sound sounds/${name}.ogg arrived`));
    for (let i = 0; i < 100 && !(arrived('music') && arrived('ambience')); ++i) await game.page.waitForTimeout(200);
    check(/looping/.test(arrived('music') || '') && /looping/.test(arrived('ambience') || ''),
          `the music and the ambience arrive after the first frame and loop (${arrived('music') || 'no music'}; ${arrived('ambience') || 'no ambience'})`);

    // A lost WebGL context: the page asks for it back, and the game draws again.
    await game.page.waitForTimeout(1000);
    const drawn = await game.pageShot('before-context-loss');
    await game.page.evaluate(() => { window.bedlamLoseContext = Module.ctx.getExtension('WEBGL_lose_context'); window.bedlamLoseContext.loseContext(); });
    await game.page.waitForTimeout(1000);
    const lost = await game.pageShot('context-lost');
    await game.page.evaluate(() => window.bedlamLoseContext.restoreContext());
    await game.page.waitForFunction(() => true, null, { timeout: 1000 });
    await game.page.waitForTimeout(1500);
    const restored = await game.pageShot('context-restored');
    const rebuilt = game.lines.some((l) => l.includes('the GL objects were made again'));
    check(rebuilt && restored > drawn * 0.6 && lost < drawn * 0.6 && game.errors.length === 0,
          `after a lost WebGL context the game makes its GL objects again and draws (screenshots ${drawn}, lost ${lost}, back ${restored} bytes${game.errors.length ? '; ' + game.errors.join(' | ') : ''})`);
    await game.context.close();
  }
  {
    // A browser without WebGL 2: the page says so in its own words.
    const game = await GamePage.open(browser, screens[0], {
      init: () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === 'webgl2' ? null : getContext.call(this, type, ...rest); };
      },
    });
    await game.load(url);
    await game.page.waitForTimeout(1500);
    const shown = await game.page.evaluate(() => ({ text: document.getElementById('loading-message').textContent,
                                                     visible: getComputedStyle(document.getElementById('loading')).display !== 'none' }));
    await game.pageShot('no-webgl2');
    check(shown.visible && /no WebGL 2/.test(shown.text) && !/headless|--/.test(shown.text), `without WebGL 2 the page says so ("${shown.text}")`);
    await game.context.close();
  }
  {
    // Multisampled, as on a phone's GPU (a software renderer draws without it unless asked): the
    // frame is resolved onto the page's canvas, whose drawing buffer has no alpha channel.
    const game = await GamePage.open(browser, screens[0]);
    await game.load(url, undefined, 'multisample=4&pixels=300000');
    await game.firstFrame();
    await game.page.waitForTimeout(1500);
    const size = await game.pageShot('multisampled');
    const glErrors = game.lines.filter((l) => /GL_INVALID/.test(l));
    check(size > 40_000 && glErrors.length === 0 && game.errors.length === 0,
          `a multisampled frame reaches the page (screenshot ${size} bytes${glErrors.length ? '; ' + glErrors[0] : ''})`);
    await game.context.close();
  }
  {
    // A game that stops (here a script that fails) says so on the page, in the page's words.
    const game = await GamePage.open(browser, screens[0]);
    await game.load(url, 'wait-for StartButton 60\nexpect-level "Nowhere" 9');
    const code = await game.runEnd();
    const shown = await game.page.evaluate(() => ({ text: document.getElementById('loading-message').textContent,
                                                     visible: getComputedStyle(document.getElementById('loading')).display !== 'none' }));
    await game.pageShot('stopped');
    check(code !== 0 && shown.visible && /The game stopped/.test(shown.text), `a game that stops says so on the page ("${shown.text}")`);
    await game.context.close();
  }
  for (const [name, screen, touch] of [['phone', { name: '640x360', width: 640, height: 360, scale: 3 }, true],
                                       ['desktop', { name: '1280x720', width: 1280, height: 720, scale: 1 }, false]]) {
    // Held sideways, a phone asks to be turned upright; a wide desktop window shows a portrait column.
    const game = await GamePage.open(browser, screen, { touch });
    await game.load(url);
    await game.firstFrame();
    await game.page.waitForTimeout(1000);
    await game.pageShot(`landscape-${name}`);
    const hint = await game.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    const box = await game.canvasSize();
    if (name === 'phone') check(hint, 'a phone held sideways is asked to turn upright');
    else check(!hint && Math.abs(box.width - box.height * 9 / 16) < 2, `a wide desktop window shows the game in a portrait column (${box.width}x${box.height})`);
    await game.context.close();
  }
  for (const screen of screens) {
    console.log(`-- ${screen.name} at device pixel ratio ${screen.scale}${screen.insets ? ', with safe-area insets ' + JSON.stringify(screen.insets) : ''}`);
    const game = await GamePage.open(browser, screen);
    await game.context.addInitScript(fingerTools);
    // The first phone vibrates, the second has no vibration at all.
    const vibrates = screen === screens[0];
    await game.context.addInitScript(vibrates ? vibrationRecorder : noVibration);
    const started = await game.load(url, playScript, `pixels=${playPixels}`);
    const code = await game.runEnd();
    check(code === 0, `the first level is played through by touch, the finish gauge tapped full (script exit ${code}${code ? ': ' + game.errors.join(' | ') : ''})`);
    if (vibrates) {
      const pulses = await game.page.evaluate(() => window.bedlamVibrations.slice());
      check(pulses.filter((p) => p === 20).length >= 3 && pulses.includes(220),
            `the gauge's taps and the win vibrate the phone (navigator.vibrate called with ${pulses.join(', ') || 'nothing'} ms)`);
    } else {
      const has = await game.page.evaluate(() => 'vibrate' in navigator);
      check(!has && code === 0 && game.errors.length === 0, `a browser without vibration plays the level through without an error${game.errors.length ? ': ' + game.errors.join(' | ') : ''}`);
    }
    const log = game.twoFingers || [];
    check(log.join() === 'touchstart 71,touchend 0,touchstart 72,touchcancel 72',
          `the walk went on to the finish held by a second finger after the first lifted and a third was cancelled (${log.join('; ')})`);
    const fps = framesPerSecond(game.lines);
    const firstFrame = await game.firstFrame();
    figures.screens[screen.name] = { framesPerSecondPlaythrough: fps, firstFrameMs: Math.round(firstFrame), wallMs: Date.now() - started };
    const box = await game.canvasSize();
    if (screen.insets) {
      const i = screen.insets;
      check(box.top >= i.top && box.bottom <= screen.height - i.bottom && box.left >= i.left && box.right <= screen.width - i.right,
            `the game keeps out of the safe-area insets set by ${game.insetsBy} (canvas ${box.left},${box.top} to ${box.right},${box.bottom})`);
    }
    const shots = await game.keepGameShots();
    check(shots.length >= 3, `the game's own frames were written (${shots.join(', ')})`);
    const save = await game.file(saveFile);
    check(sameProgress(save, reference, `web-${screen.name}-save`), `the browser's save holds the progress the desktop's does (${differences(save, reference)})`);
    const analytics = (await game.file(analyticsFile)) || Buffer.alloc(0);
    const swipe = await game.swipe();
    check(swipe.moves > 0 && swipe.moves === swipe.prevented && swipe.touchAction === 'none' && swipe.fixedScale &&
          swipe.scroll === '0,0,1', `a swipe over the game can neither scroll nor zoom the page (${JSON.stringify(swipe)})`);

    // The page again, as a player who comes back: the save and the log must still be there.
    await game.load(url, reloadScript, `pixels=${playPixels}`);
    const again = await game.runEnd();
    check(again === 0, `after a reload the game goes on at level 2 (script exit ${again}${again ? ': ' + game.errors.join(' | ') : ''})`);
    const saveAgain = await game.file(saveFile);
    // The new page read the save (level 2, the currency) and counted one more level start, as the
    // desktop game does on its second run.
    check(sameProgress(saveAgain, referenceAfterReload, `web-${screen.name}-save-reloaded`),
          `the save survived the reload (the desktop's second save's progress: ${differences(saveAgain, referenceAfterReload)})`);
    const analyticsAgain = (await game.file(analyticsFile)) || Buffer.alloc(0);
    check(analytics.length > 0 && analyticsAgain.subarray(0, analytics.length).equals(analytics) &&
          /"level_finished"/.test(analyticsAgain.toString()), 'the analytics log survived the reload');
    await game.keepGameShots();

    // The frame rate of a held walk with the pixel cap and with every device pixel.
    for (const [key, query] of [['framesPerSecondCapped', ''], ['framesPerSecondAllPixels', 'pixels=all']]) {
      await game.load(url, walkScript, query);
      const code = await game.runEnd();
      figures.screens[screen.name][key] = code === 0 ? framesPerSecond(game.lines) : undefined;
      const drawn = await game.canvasSize();
      const budget = query ? Infinity : pixelCap;
      const ratio = Math.min(screen.scale, Math.sqrt(budget / (drawn.width * drawn.height)));
      const expected = [Math.round(drawn.width * ratio), Math.round(drawn.height * ratio)];
      figures.screens[screen.name][query ? 'pixelsAll' : 'pixels'] = drawn.pixels;
      check(Math.abs(drawn.pixels[0] - expected[0]) <= 1 && Math.abs(drawn.pixels[1] - expected[1]) <= 1 && drawn.pixels[0] * drawn.pixels[1] <= budget * 1.01,
            `the canvas draws ${query ? 'every device pixel when asked' : `at most ${pixelCap / 1e6} million pixels`} (${drawn.pixels.join('x')} for ${drawn.width}x${drawn.height} CSS pixels at ratio ${screen.scale})`);
    }

    if (screen === screens[0]) {
      // Vibration switched off (V, kept in the save as HapticsOff): a won level pulses nothing.
      await game.load(url, ['wait-for StartButton 60', 'key V', 'wait 10 frames', 'log touch tap StartButton', 'wait-for BigButton 20',
                            'finish win', 'wait-for ReloadButton 30', 'wait 20 frames'].join('\n'));
      const quietCode = await game.runEnd();
      const quietPulses = await game.page.evaluate(() => window.bedlamVibrations.slice());
      const quietSave = JSON.parse(((await game.file(saveFile)) || '{}').toString());
      check(quietCode === 0 && quietSave.HapticsOff === true && quietPulses.length === 0,
            `with vibration switched off a won level calls no vibration (exit ${quietCode}, HapticsOff ${quietSave.HapticsOff}, calls: ${quietPulses.join(', ') || 'none'})`);

      // This machine's page runs no script from a link without this run's token (a site that
      // links here cannot read it), or with another token.
      for (const [token, what] of [[null, 'without the token'], ['0'.repeat(32), 'with a wrong token']]) {
        await game.load(url, 'log a script from a link', '', token);
        await game.page.waitForFunction(() => typeof Module !== 'undefined' && Module.bedlamFirstFrameMs !== undefined, null, { timeout: runTimeoutMs });
        await game.page.waitForTimeout(500);
        check(!game.lines.some((l) => l.includes('a script from a link')) && !(await game.file('/page-script.txt')),
              `a link to this machine's page ${what} runs no script`);
      }
      // A page from anywhere but this machine takes no script from its link: the same page under
      // another host name runs unscripted.
      await game.load(foreignUrl, 'log a script from a link');
      await game.firstFrame();
      await game.page.waitForTimeout(500);
      check(!game.lines.some((l) => l.includes('a script from a link')) && !(await game.file('/page-script.txt')),
            'a page served under another host name ignores the script in its link');
      // A hidden tab pauses the game at once.
      await game.page.waitForTimeout(1500);
      await game.touch('tap');
      await game.page.waitForTimeout(1500);
      await game.setHidden(true);
      await game.page.waitForTimeout(300);
      check(game.lines.some((l) => l.includes('the page is hidden: the game is paused')), 'hiding the tab pauses the game');
      await game.setHidden(false);
      await game.page.waitForTimeout(1000);
      await game.pageShot('paused');
      // A page cannot quit: Esc on the paused game resumes it instead of ending the run.
      await game.page.keyboard.press('Escape');
      await game.page.waitForTimeout(500);
      const ended = await game.page.evaluate(() => Module.bedlamExitCode !== undefined);
      check(!ended && !game.lines.some((l) => l.startsWith('window: ran')), 'Esc on the paused page resumes the game and never ends it');
    }
    check(game.errors.length === 0, `no errors on the page${game.errors.length ? ': ' + game.errors.join(' | ') : ''}`);
    await game.context.close();
  }
  {
    // Offline after the first visit: the page's copy of the game starts it with the server gone.
    const game = await GamePage.open(browser, screens[0]);
    await game.load(url);
    await game.firstFrame();
    const copied = await game.page.waitForFunction(async () => {
      const names = await caches.keys();
      if (!names.some((n) => n.startsWith('bedlam-'))) return false;
      const cache = await caches.open(names.find((n) => n.startsWith('bedlam-')));
      return (await cache.keys()).length >= 4 && navigator.serviceWorker.controller !== null;
    }, null, { timeout: 60_000, polling: 250 }).then(() => true, () => false);
    server.process.kill();
    await new Promise((r) => server.process.once('exit', r));
    await game.page.reload();
    const offline = await game.firstFrame(60_000).then(() => true, () => false);
    await game.page.waitForTimeout(1000);
    await game.pageShot('offline');
    check(copied && offline, `with the server gone the page starts the game from its offline copy (copied ${copied}, started ${offline})`);
    await game.context.close();
  }
} finally {
  await browser.close();
  server.process.kill();
}

fs.writeFileSync(path.join(shotsDir, 'web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
const mb = (n) => (n / 1e6).toFixed(3);
for (const [name, f] of Object.entries(figures.download))
  console.log(`${name.padEnd(22)} ${mb(f.bytes)} MB raw, ${mb(f.gzip)} MB gzip, ${mb(f.brotli)} MB brotli`);
console.log(`the first frame on the slow line (1.6 Mbit/s, 150 ms): ${figures.slowLine.firstFrameMs.join(', ')} ms, median ${figures.slowLine.medianMs} ms`);
for (const [name, f] of Object.entries(figures.screens))
  console.log(`${name}: ${f.pixels.join('x')} pixels capped, ${f.framesPerSecondCapped} frames a second; ` +
              `${(f.pixelsAll || []).join('x')} every pixel, ${f.framesPerSecondAllPixels} frames a second; the playthrough ${f.framesPerSecondPlaythrough}`);
console.log(`desktop (${path.basename(path.dirname(desktop))}/${path.basename(desktop)}), offscreen ${desktopSize}, ` +
            `a held walk: ${figures.desktopFramesPerSecond} frames a second (its frame limiter caps it at the display's rate), ` +
            `${figures.desktopCpuSecondsPerSecond} CPU seconds a second`);
if (failures.length) {
  console.log(`browser test: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('browser test: passed');
