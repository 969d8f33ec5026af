// The browser build in headless Chromium: a new player's first level played by a finger on two
// phone screens, the page loaded again to show that the save and the analytics log survived, the
// save compared byte for byte with the one the desktop game writes for the same playthrough (in an
// offscreen window, whose frame rate is printed beside the browser's), a loading bar on a slow
// line, and a hidden tab pausing the game. Screenshots (the page's and the game's own frames) land in the
// shots folder; the figures (download size, time to the first frame, frames a second) are printed
// and written to web-figures.json there.
//
//   node browser_test.mjs --page build-web/page --shots build-test/shots --desktop build-test/bedlam
//
// The playthrough scripts are the game's own script language, passed to the page as a parameter.
// A line "log touch tap NAME", "log touch down" or "log touch up" makes this test touch the screen
// (for the desktop's run of the same script they become "tap NAME", "press" and "release"); a
// line "log page-shot NAME" makes it take a screenshot of the page.
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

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

// The phones the page is tried on: a small one at device pixel ratio 2 and a tall one.
const screens = [
  { name: '360x640', width: 360, height: 640, scale: 2 },
  { name: '412x915', width: 412, height: 915, scale: 1 },
];

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// --- the page's server: the build folder on 127.0.0.1, nothing outside it ---------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain' };
// The page runs a script from its link only with the token its server made for this run.
const scriptToken = crypto.randomBytes(16).toString('hex');
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name === '/script-token') {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' }).end(scriptToken + '\n');
      return;
    }
    const file = path.resolve(root, '.' + name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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
      const m = line.match(/^\s*log touch (tap (\S+)|down|up)\s*$/);
      return m ? (m[2] ? `tap ${m[2]}` : m[1] === 'down' ? 'press' : 'release') : line;
    })
    .join('\n');
}

// The saves the desktop game writes for the same two runs, one after the other in one data folder,
// in an offscreen window of the first screen's size; and the frames a second it drew.
function desktopRuns() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bedlam-desktop-save-'));
  const saves = [];
  let fps, cpu;
  const size = `${screens[0].width * screens[0].scale}x${screens[0].height * screens[0].scale}`;
  for (const [name, text] of [['playthrough', playScript], ['reload', reloadScript]]) {
    const script = path.join(dir, `${name}.txt`);
    fs.writeFileSync(script, desktopScript(text));
    const run = spawnSync(desktop, ['--window-size', size, '--data-dir', path.join(dir, 'data'), '--script', script],
                          { encoding: 'utf8', cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
    fps ??= framesPerSecond(run.stdout.split('\n'));
    cpu ??= run.stdout.match(/\(([0-9.]+) s per second of play\)/)?.[1];
    check(run.status === 0, `the desktop game plays the ${name} script (exit ${run.status}${run.status ? ': ' + run.stderr.trim().split('\n').pop() : ''})`);
    const file = path.join(dir, 'data', 'savesData.json');
    saves.push(fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return { saves, fps, cpu: cpu && Number(cpu) };
}

// --- one page of the game ---------------------------------------------------------------------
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
      const m = text.match(/script: (?:touch (tap \S+|down|up)|page-shot (\S+))\s*$/);
      // Markers are handled one after another, in the order the game wrote them.
      if (m) this.queue = this.queue.then(() => (m[2] ? this.pageShot(m[2]) : this.touch(m[1]))).catch((e) => this.errors.push(String(e)));
    });
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }

  static async open(browser, screen) {
    const context = await browser.newContext({
      viewport: { width: screen.width, height: screen.height },
      deviceScaleFactor: screen.scale,
      isMobile: true,
      hasTouch: true,
    });
    const page = await context.newPage();
    return new GamePage(context, page, await context.newCDPSession(page), screen);
  }

  // The finger: low on the screen's middle, where the big buttons are and the corner button is not.
  async touch(what) {
    const point = { x: this.screen.width * 0.5, y: this.screen.height * 0.6 };
    const send = (type) => this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [point] });
    if (what.startsWith('tap')) {
      await send('touchStart');
      await new Promise((r) => setTimeout(r, 80));
      await send('touchEnd');
    } else {
      await send(what === 'down' ? 'touchStart' : 'touchEnd');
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
    await this.page.screenshot({ path: path.join(shotsDir, `web-${this.screen.name}-${name}.png`) });
  }

  // Opens the page, with a script when given: with this run's token unless `token` says otherwise.
  async load(url, script, token = scriptToken) {
    this.lines.length = 0;
    this.errors.length = 0;
    const started = Date.now();
    const query = script === undefined ? '' : `?${token === null ? '' : `token=${token}&`}script=${encodeURIComponent(script)}`;
    await this.page.goto(url + query);
    return started;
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

  firstFrameMs() {
    return this.page.evaluate(() => Module.bedlamFirstFrameMs);
  }

  async setHidden(hidden) {
    await this.page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }
}

function framesPerSecond(lines) {
  const m = lines.map((l) => l.match(/^window: ran (\d+) frames in ([0-9.]+) s \(([0-9.]+) a second/)).find(Boolean);
  return m ? Number(m[3]) : undefined;
}

// --- the test -----------------------------------------------------------------------------------
fs.mkdirSync(shotsDir, { recursive: true });
const figures = { download: {}, screens: {} };
for (const name of ['bedlam.html', 'bedlam.js', 'bedlam.wasm', 'bedlam.data']) {
  const bytes = fs.readFileSync(path.join(pageDir, name));
  figures.download[name] = { bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
}
figures.download.total = Object.values(figures.download).reduce((a, f) => ({ bytes: a.bytes + f.bytes, gzipped: a.gzipped + f.gzipped }), { bytes: 0, gzipped: 0 });

const desktopRun = desktopRuns();
const [reference, referenceAfterReload] = desktopRun.saves;
figures.desktopFramesPerSecond = desktopRun.fps;
figures.desktopCpuSecondsPerSecond = desktopRun.cpu;
check(reference.length > 0 && referenceAfterReload.length > 0, 'the desktop game wrote its saves');
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/bedlam.html`;
// The same server under a name that is not this machine's (the browser maps it to 127.0.0.1).
const foreignUrl = `http://bedlam.example:${server.address().port}/bedlam.html`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ['--host-resolver-rules=MAP bedlam.example 127.0.0.1', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});
try {
  {
    // On a slow line the page shows a loading bar that fills while the data downloads.
    const game = await GamePage.open(browser, screens[0]);
    await game.cdp.send('Network.enable');
    await game.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1_000_000, uploadThroughput: 1_000_000 });
    await game.load(url);
    const fill = () => game.page.evaluate(() => parseFloat(document.getElementById('loading-fill').style.width) || 0);
    await game.page.waitForFunction(() => parseFloat(document.getElementById('loading-fill').style.width) > 20, null, { timeout: 60_000 });
    const partly = await fill();
    await game.pageShot('loading');
    await game.page.waitForFunction(() => Module.bedlamFirstFrameMs !== undefined, null, { timeout: 120_000 });
    const hidden = await game.page.evaluate(() => getComputedStyle(document.getElementById('loading')).display === 'none');
    check(partly > 20 && partly < 100 && hidden, `a loading bar fills while the data downloads (seen at ${partly.toFixed(0)}%), then gives way to the game`);
    await game.context.close();
  }
  for (const screen of screens) {
    console.log(`-- ${screen.name} at device pixel ratio ${screen.scale}`);
    const game = await GamePage.open(browser, screen);
    const started = await game.load(url, playScript);
    const code = await game.runEnd();
    check(code === 0, `the first level is played through by touch (script exit ${code}${code ? ': ' + game.errors.join(' | ') : ''})`);
    const fps = framesPerSecond(game.lines);
    const firstFrame = await game.firstFrameMs();
    figures.screens[screen.name] = { framesPerSecond: fps, firstFrameMs: Math.round(firstFrame), wallMs: Date.now() - started };
    const drawn = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(drawn[0] === screen.width * screen.scale && drawn[1] === screen.height * screen.scale,
          `the canvas fills the screen in device pixels (${drawn.join('x')})`);
    const shots = await game.keepGameShots();
    check(shots.length >= 3, `the game's own frames were written (${shots.join(', ')})`);
    const save = await game.file(saveFile);
    check(save !== null && save.equals(reference), `the browser's save is byte for byte the desktop's (${save ? save.length : 'no'} bytes)`);
    const analytics = (await game.file(analyticsFile)) || Buffer.alloc(0);
    const swipe = await game.swipe();
    check(swipe.moves > 0 && swipe.moves === swipe.prevented && swipe.touchAction === 'none' && swipe.fixedScale &&
          swipe.scroll === '0,0,1', `a swipe over the game can neither scroll nor zoom the page (${JSON.stringify(swipe)})`);

    // The page again, as a player who comes back: the save and the log must still be there.
    await game.load(url, reloadScript);
    const again = await game.runEnd();
    check(again === 0, `after a reload the game goes on at level 2 (script exit ${again}${again ? ': ' + game.errors.join(' | ') : ''})`);
    const saveAgain = await game.file(saveFile);
    // The new page read the save (level 2, the currency) and counted one more level start, as the
    // desktop game does on its second run.
    check(saveAgain !== null && saveAgain.equals(referenceAfterReload), 'the save survived the reload (byte for byte the desktop\'s second save)');
    const analyticsAgain = (await game.file(analyticsFile)) || Buffer.alloc(0);
    check(analytics.length > 0 && analyticsAgain.subarray(0, analytics.length).equals(analytics) &&
          /"level_finished"/.test(analyticsAgain.toString()), 'the analytics log survived the reload');
    await game.keepGameShots();

    if (screen === screens[0]) {
      // This machine's page runs no script from a link without this run's token (a site that
      // links here cannot read it), or with another token.
      for (const [token, what] of [[null, 'without the token'], ['0'.repeat(32), 'with a wrong token']]) {
        await game.load(url, 'log a script from a link', token);
        await game.page.waitForFunction(() => typeof Module !== 'undefined' && Module.bedlamFirstFrameMs !== undefined, null, { timeout: runTimeoutMs });
        await game.page.waitForTimeout(500);
        check(!game.lines.some((l) => l.includes('a script from a link')) && !(await game.file('/page-script.txt')),
              `a link to this machine's page ${what} runs no script`);
      }
      // A page from anywhere but this machine takes no script from its link: the same page under
      // another host name runs unscripted.
      await game.load(foreignUrl, 'log a script from a link');
      await game.page.waitForFunction(() => typeof Module !== 'undefined' && Module.bedlamFirstFrameMs !== undefined, null, { timeout: runTimeoutMs });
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
} finally {
  await browser.close();
  server.close();
}

fs.writeFileSync(path.join(shotsDir, 'web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
const total = figures.download.total;
console.log(`download ${(total.bytes / 1e6).toFixed(2)} MB, ${(total.gzipped / 1e6).toFixed(2)} MB gzipped ` +
            `(wasm ${(figures.download['bedlam.wasm'].gzipped / 1e6).toFixed(2)} MB, data ${(figures.download['bedlam.data'].gzipped / 1e6).toFixed(2)} MB)`);
for (const [name, f] of Object.entries(figures.screens))
  console.log(`${name}: first frame ${f.firstFrameMs} ms after the page was opened, ${f.framesPerSecond} frames a second`);
console.log(`desktop (${path.basename(path.dirname(desktop))}/${path.basename(desktop)}), offscreen ${screens[0].width * screens[0].scale}x${screens[0].height * screens[0].scale}, ` +
            `the same playthrough: ${figures.desktopFramesPerSecond} frames a second (its frame limiter caps it at the display's rate), ` +
            `${figures.desktopCpuSecondsPerSecond} CPU seconds a second`);
if (failures.length) {
  console.log(`browser test: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('browser test: passed');
