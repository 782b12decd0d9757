// Plays the browser build in Debian's chromium and compares it with the native game.
// Usage: node browser_test.mjs WEB_DIR NATIVE_BINARY OUT_DIR
// WEB_DIR holds index.html and lodgecraft.{js,wasm,data}; OUT_DIR receives the screenshots.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [webDir, nativeBinary, outDir] = process.argv.slice(2);
if (!webDir || !nativeBinary || !outDir) {
  console.error('usage: node browser_test.mjs WEB_DIR NATIVE_BINARY OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// A static server for the build, on a free loopback port.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(webDir, path.normalize(name));
  if (!file.startsWith(path.resolve(webDir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

function findChromium() {
  if (process.env.LC_CHROMIUM) return process.env.LC_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('chromium is not on PATH: install it (apt-get install chromium) or set LC_CHROMIUM');
}

const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses to start as root otherwise

async function openBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lodgecraft-chromium-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir, headless: true });
  return { browser, userDataDir };
}

async function newPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  // The game ends by unwinding the page's call with an ExitStatus: that one is no error.
  page.on('pageerror', (e) => { if (!String(e.message).includes('ExitStatus')) console.log(`page error: ${e.message}`); });
  return page;
}

// Opens the page with the game's command line as its query and waits for the game to end.
async function play(page, query, timeoutMs) {
  await page.goto(`${base}?${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.exitCode !== undefined, { timeout: timeoutMs, polling: 200 });
  return page.evaluate(() => Module.exitCode);
}

const readText = (page, file) => page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), file);

function nativeReport(extraArgs) {
  const file = path.join(outDir, `native-${process.pid}-${Math.random().toString(36).slice(2)}.json`);
  execFileSync(nativeBinary, [...extraArgs, '--report', file], { stdio: ['ignore', 'ignore', 'ignore'] });
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return text;
}

function distance(a, b) { return Math.hypot(a.x - b.x, a.z - b.z); }

// CDP touches: each finger a list of points; they move together, one step every 16 ms.
async function touchDrag(client, fingers, holdMs) {
  const at = (f, i) => f[Math.min(i, f.length - 1)];
  const points = (i) => fingers.map((f, id) => ({ x: at(f, i).x, y: at(f, i).y, id }));
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0) });
  const steps = Math.max(...fingers.map((f) => f.length));
  for (let i = 1; i < steps; i++) {
    await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(i) });
    await new Promise((r) => setTimeout(r, 16));
  }
  const end = Date.now() + holdMs;
  while (Date.now() < end) {
    await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(steps - 1) });
    await new Promise((r) => setTimeout(r, 50));
  }
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const line = (from, to, n) => Array.from({ length: n }, (_, i) => ({ x: from.x + (to.x - from.x) * i / (n - 1), y: from.y + (to.y - from.y) * i / (n - 1) }));

try {
  // 1. The headless game in the page writes the native report, to the byte.
  {
    const { browser } = await openBrowser();
    const page = await newPage(browser);
    const query = 'headless&autoplay&game-minutes=2&seed=3&save=:memory:&report=/report.json';
    const code = await play(page, query, 180000);
    const web = await readText(page, '/report.json');
    const native = nativeReport(['--headless', '--autoplay', '--game-minutes', '2', '--seed', '3', '--save', ':memory:']);
    check(code === 0, `a headless autoplay run in the page ends with 0 (got ${code})`);
    check(web === native, 'its report equals the native report for the same seed');
    if (web !== native) fs.writeFileSync(path.join(outDir, 'web-report.json'), web);
    await browser.close();
  }

  // 2. A touch drag steers the player; a second finger does not change where the first one steers.
  {
    const { browser } = await openBrowser();
    const start = JSON.parse(nativeReport(['--headless', '--frames', '1', '--save', ':memory:'])).player;
    const moves = [];
    for (const fingers of [1, 2]) {
      const page = await newPage(browser);
      const client = await page.target().createCDPSession();
      const started = Date.now();
      await page.goto(`${base}?game-minutes=0.3&seed=1&save=:memory:&mute&report=/r.json`, { waitUntil: 'load' });
      await page.waitForFunction(() => (Module.lines || []).some((l) => l.includes('Window:')), { timeout: 60000, polling: 50 });
      if (fingers === 1) console.log(`     first frame ${Date.now() - started} ms after the page was asked for`);
      // The introduction's first camera flight holds the player for its first seconds.
      await new Promise((r) => setTimeout(r, 4000));
      // A tap first: a page that started paused plays on with it.
      await touchDrag(client, [[{ x: 270, y: 480 }]], 100);
      await new Promise((r) => setTimeout(r, 300));
      const first = line({ x: 270, y: 700 }, { x: 270, y: 560 }, 10);
      const second = line({ x: 100, y: 300 }, { x: 100, y: 500 }, 10);
      await touchDrag(client, fingers === 1 ? [first] : [first, second], 2500);
      await page.waitForFunction(() => Module.exitCode !== undefined, { timeout: 60000, polling: 200 });
      const player = JSON.parse(await readText(page, '/r.json')).player;
      moves.push({ x: player.x - start.x, z: player.z - start.z });
      check(distance(player, start) > 1.5, `a ${fingers}-finger touch drag moves the player (${distance(player, start).toFixed(2)} m)`);
      await page.close();
    }
    const [a, b] = moves;
    const cos = (a.x * b.x + a.z * b.z) / (Math.hypot(a.x, a.z) * Math.hypot(b.x, b.z) || 1);
    check(cos > 0.9, `with a second finger down the player still goes where the first finger steers (cos ${cos.toFixed(2)})`);
    await browser.close();
  }

  // 3. The save lives in the browser: a reload goes on with the money and the rooms.
  {
    const { browser } = await openBrowser();
    const page = await newPage(browser);
    await play(page, 'headless&autoplay&game-minutes=4&seed=2&report=/r1.json', 240000);
    const before = JSON.parse(await readText(page, '/r1.json'));
    await page.waitForFunction(() => window.lodgecraftSaveSynced && lodgecraftSaveSynced(), { timeout: 30000, polling: 100 });
    await page.reload();
    await play(page, 'headless&frames=120&report=/r2.json', 60000);
    const after = JSON.parse(await readText(page, '/r2.json'));
    check(after.ledger.startMoney === before.money, `a reload keeps the money (${before.money} -> ${after.ledger.startMoney})`);
    check(JSON.stringify(after.roomsUnlocked) === JSON.stringify(before.roomsUnlocked),
      `a reload keeps the rooms (${JSON.stringify(before.roomsUnlocked)} -> ${JSON.stringify(after.roomsUnlocked)})`);
    await browser.close();
  }

  // 4. The page draws what the native window draws.
  {
    const { browser } = await openBrowser();
    const page = await newPage(browser);
    const code = await play(page, 'save=:memory:&seed=1&mute&screenshot=/shot.png', 60000);
    const bytes = await page.evaluate(() => Array.from(FS.readFile('/shot.png')));
    const webShot = path.join(outDir, 'web-first-frame.png');
    fs.writeFileSync(webShot, Buffer.from(bytes));
    const nativeShot = path.join(outDir, 'native-first-frame.png');
    execFileSync(nativeBinary, ['--save', ':memory:', '--seed', '1', '--mute', '--screenshot', nativeShot],
      { stdio: 'ignore', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
    let differing = -1;
    try {
      execFileSync('compare', ['-metric', 'AE', '-fuzz', '12%', webShot, nativeShot, 'null:'], { stdio: ['ignore', 'ignore', 'pipe'] });
      differing = 0;
    } catch (e) {
      differing = Number.parseFloat(String(e.stderr)) || -1;
    }
    const share = differing / (540 * 960);
    check(code === 0 && differing >= 0 && share < 0.03,
      `the page's first frame matches the native one (${(100 * share).toFixed(2)} % of pixels differ)`);
    await browser.close();
  }
} finally {
  server.close();
}
process.exit(failures === 0 ? 0 : 1);
