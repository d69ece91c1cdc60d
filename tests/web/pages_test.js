// The programs on their web pages, in a real browser (Debian's chromium),
// against the headless back-end's frames for the same input.
//
//   node pages_test.js --site DIR --bin DIR --tests-bin DIR --examples DIR --src DIR --out DIR CASE
//   node pages_test.js --site DIR --src DIR --example DIR --out DIR example
//
// CASE is ticker, hotspots, form, paint, index, endings (the status shown
// however a program ends), record (?record), playback (?input=), missing (the
// programs' own messages when the page lacks what they need), or kitcheck
// (the kit's edge cases, every mode and the palette, from
// tests/dos/kitcheck.cpp; its native build is in --tests-bin); example is a
// user's build of examples/hello/ against the installed web kit
// (tests/install/web_test.sh), its site the build's folder and --example the
// example's sources. The site is the built web
// pages (./dev web --no-serve), bin the native programs, examples the native
// paint. Each case runs the
// native program headless on a script, then drives the page with the same
// input and reads the canvas's pixels: every picture must be one the headless
// run presented, at the moment the input says. Ends with 0 when all holds, 1 on a failure,
// 77 (skipped) when the pages are not built.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {PNG} = require('pngjs');
const {serve, launch} = require('./browser');

const args = {};
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a.startsWith('--')) args[a.slice(2)] = process.argv[++i];
  else args.case = a;
}
const MODE_W = 320, MODE_H = 200;
const window_width = 1280;  // the page's width, as browser.js opens it

// --- the headless reference ------------------------------------------------------

// Runs a program headless on `script`; its frames (RGB at mode resolution,
// with their hashes), the trace's events in order, stdout and status.
let runs = 0;
function headless(program, script, env = {}, dir = args.bin) {
  // Each run's files, kept until the case runs again.
  const work = path.resolve(args.out, `${args.case}-${++runs}`);
  fs.rmSync(work, {recursive: true, force: true});
  fs.mkdirSync(work, {recursive: true});
  const frames = path.join(work, 'frames');
  fs.mkdirSync(frames);
  fs.writeFileSync(path.join(work, 'in.txt'), script);
  // The slide viewer reads its sample slides where it runs, as the page has
  // them in its own files.
  if (program === 'slides')
    for (const f of fs.readdirSync(args.examples).filter((f) => /^SLIDE\d\.PCX$/.test(f)))
      fs.copyFileSync(path.join(args.examples, f), path.join(work, f));
  // The examples' programs are built apart from the three programs, which
  // carry the project's name.
  const folder = dir !== args.bin ? dir
      : ({paint: args.examples, tune: args.examples}[program] || args.bin);
  const exe = folder === args.bin ? `pelkit-${program}` : program;
  // In its own folder: kitcheck writes an image file where it runs.
  const run = spawnSync(path.resolve(folder, exe), [], {
    cwd: work,
    env: {...process.env, KIT_VIDEO: 'headless', KIT_INPUT: path.join(work, 'in.txt'),
          KIT_FRAMES: frames, KIT_TRACE: path.join(work, 'trace.txt'), ...env},
    encoding: 'utf8',
  });
  const events = [];  // {frame: n} and {key: 'K A'} / {mouse: 'x y b'} in the order they came
  for (const line of fs.readFileSync(path.join(work, 'trace.txt'), 'utf8').split('\n')) {
    const m = /^[0-9.]+ # (frame|key|mouse) (.*)$/.exec(line);
    if (m) events.push(m[1] === 'frame' ? {frame: Number(m[2])} : {[m[1]]: m[2]});
  }
  const pictures = {};
  for (const e of events)
    if (e.frame) {
      const file = path.join(frames, `frame-${String(e.frame).padStart(5, '0')}.png`);
      pictures[e.frame] = rgbOfPng(fs.readFileSync(file), program === 'kitcheck');
    }
  const trace = fs.readFileSync(path.join(work, 'trace.txt'), 'utf8');
  return {events, pictures, trace, stdout: run.stdout, stderr: run.stderr, status: run.status};
}

// RGB at mode resolution, with the mode's size as .w and .h; any mode's
// size where anyMode says so, else 320 by 200.
function rgbOfPng(buffer, anyMode = false) {
  const png = PNG.sync.read(buffer);
  if (!anyMode) {
    assert.equal(png.width, MODE_W);
    assert.equal(png.height, MODE_H);
  }
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0; i < png.width * png.height; i++) png.data.copy(rgb, i * 3, i * 4, i * 4 + 3);
  rgb.w = png.width;
  rgb.h = png.height;
  return rgb;
}

// The frames presented after the n-th input event and before the next one;
// when the input and what followed changed no pixel (no frame came), the
// frame already on screen.
function framesAfterInput(ref, n) {
  const out = [];
  let seen = 0, shown = 0;
  for (const e of ref.events) {
    if (e.key || e.mouse) seen++;
    else if (e.frame && seen === n) out.push(e.frame);
    else if (e.frame && seen < n) shown = e.frame;
  }
  return out.length || !shown ? out : [shown];
}

// FNV-1a over the bytes, as the page's side computes it.
function hash(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h.toString(16);
}

// The kit's mouse pointer (kit/backend/pointer.h) drawn over a picture at (x, y).
const POINTER = (() => {
  const src = fs.readFileSync(path.join(args.src, 'kit/backend/pointer.h'), 'utf8');
  const body = /kPointerShape\[kPointerHeight\] = \{([\s\S]*?)\};/.exec(src)[1];
  return [...body.matchAll(/"([ BW]*)"/g)].map((m) => m[1]);
})();
function withPointer(rgb, x, y) {
  const out = Buffer.from(rgb);
  POINTER.forEach((row, r) => {
    [...row].forEach((p, c) => {
      const px = x + c, py = y + r;
      if (p === ' ' || px >= MODE_W || py >= MODE_H) return;
      out.fill(p === 'W' ? 255 : 0, (py * MODE_W + px) * 3, (py * MODE_W + px) * 3 + 3);
    });
  });
  return out;
}

// --- the page ---------------------------------------------------------------------

// Runs in the page before its scripts: samples the canvas at the middle of
// every mode pixel (as kit/backend/layout.h's to_drawable places it) each time
// a picture reaches it, and keeps the pictures' hashes in order; with
// mode.sizes, also each picture's hash sampled at each of those mode sizes
// ("WxH:hash"), in kitTest.seen.
function pageWatch(mode) {
  const {w: MW, h: MH} = mode;
  window.kitTest = {hashes: [], times: [], seen: []};
  function middles(span, pixels) {
    const first = (q) => Math.floor((q * span + pixels - 1) / pixels);
    const out = [];
    for (let p = 0; p < pixels; p++) {
      const lo = first(p), hi = Math.max(first(p + 1) - 1, lo);
      out.push((lo + hi) >> 1);
    }
    return out;
  }
  function sample(MW = mode.w, MH = mode.h) {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const xs = middles(c.width, MW), ys = middles(c.height, MH);
    const rgb = new Uint8Array(MW * MH * 3);
    for (let y = 0; y < MH; y++)
      for (let x = 0; x < MW; x++) {
        const i = (ys[y] * c.width + xs[x]) * 4, o = (y * MW + x) * 3;
        rgb[o] = data[i];
        rgb[o + 1] = data[i + 1];
        rgb[o + 2] = data[i + 2];
      }
    return rgb;
  }
  function hash(bytes) {
    let h = 0x811c9dc5;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
    return h.toString(16);
  }
  kitTest.sample = sample;
  kitTest.hash = () => hash(sample());
  kitTest.full = () => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    const r = c.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    return {w: c.width, h: c.height, boxW: Math.round(r.width * dpr), boxH: Math.round(r.height * dpr),
            rgba: btoa(s)};
  };
  window.addEventListener('kitpage', (e) => {
    const page = e.detail;
    const put = page.put;
    page.put = function (...a) {
      put.apply(this, a);
      kitTest.hashes.push(hash(sample()));
      for (const [w, h] of mode.sizes || []) kitTest.seen.push(`${w}x${h}:${hash(sample(w, h))}`);
      kitTest.times.push(performance.now());
    };
  });
}

async function openPage(ctx, server, name, query = '', sizes = undefined) {
  const page = await ctx.context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console: ' + m.text());
  });
  await page.addInitScript(pageWatch, {w: MODE_W, h: MODE_H, sizes});
  await page.goto(server.url + name + '.html' + query);
  page.problems = problems;
  return page;
}

// Waits until the canvas shows one of the frames (by hash); the frame it
// shows. On a timeout, writes what it shows beside the closest expectation.
async function expectCanvas(page, want, what, timeoutMs = 8000) {
  const hashes = new Map(want.map((w) => [hash(w.rgb), w]));
  const end = Date.now() + timeoutMs;
  for (;;) {
    const h = await page.evaluate(() => kitTest.hash());
    if (hashes.has(h)) return hashes.get(h);
    if (Date.now() > end) {
      const got = Buffer.from(Object.values(await page.evaluate(() => Array.from(kitTest.sample()))));
      writePng(path.join(args.out, `${what}-canvas.png`), got);
      writePng(path.join(args.out, `${what}-expected.png`), want[0].rgb);
      let differ = 0;
      for (let i = 0; i < got.length; i += 3) if (got.compare(want[0].rgb, i, i + 3, i, i + 3)) differ++;
      assert.fail(`${what}: the canvas shows none of the ${want.length} expected pictures ` +
                  `(${differ} pixels differ from the first; see ${args.out})`);
    }
    await page.waitForTimeout(25);
  }
}

function writePng(file, rgb) {
  const png = new PNG({width: MODE_W, height: MODE_H});
  for (let i = 0; i < MODE_W * MODE_H; i++) {
    rgb.copy(png.data, i * 4, i * 3, i * 3 + 3);
    png.data[i * 4 + 3] = 255;
  }
  fs.writeFileSync(file, PNG.sync.write(png));
}

// The whole canvas against a mode picture spread by the scaling's rule
// (kit/backend/scale.h). exact: the canvas is the largest whole scale of the
// 4:3 screen, rows by source_row, columns nearest-neighbour, nothing
// blended. sharp and whole: the canvas holds every mode pixel as the same
// whole block, nothing blended; sharp's canvas is shown stretched to the
// 4:3 screen, whole's pixel for pixel.
async function expectLayout(page, rgb, what, scaling = 'sharp') {
  const {w, h, boxW, boxH, rgba} = await page.evaluate(() => kitTest.full());
  const data = Buffer.from(rgba, 'base64');
  assert.equal(w % MODE_W, 0, `${what}: ${w} columns are no whole scale of ${MODE_W}`);
  if (scaling === 'exact') {
    assert.equal(w * 3, h * 4, `${what}: the canvas is ${w}x${h}, not 4:3`);
  } else {
    assert.equal(h % MODE_H, 0, `${what}: ${h} rows are no whole scale of ${MODE_H}`);
    if (scaling === 'sharp') assert.deepEqual([boxW, boxH * 4], [w, w * 3], `${what}: shown ${boxW}x${boxH}, not 4:3`);
    else assert.deepEqual([boxW, boxH], [w, h], `${what}: whole's canvas is not shown pixel for pixel`);
  }
  let bad = 0;
  for (let y = 0; y < h; y++) {
    const sy = Math.floor((y * MODE_H) / h);
    for (let x = 0; x < w; x++) {
      const sx = Math.floor((x * MODE_W) / w);
      const i = (y * w + x) * 4, j = (sy * MODE_W + sx) * 3;
      if (data[i] !== rgb[j] || data[i + 1] !== rgb[j + 1] || data[i + 2] !== rgb[j + 2]) bad++;
    }
  }
  assert.equal(bad, 0, `${what}: ${bad} canvas pixels differ from the layout of the frame`);
}

// What the page shows of sharp's canvas (a screenshot), against the rule's
// last step worked out here: the canvas's rows stretched linearly to the
// 4:3 height, sampled at the rows' middles. The browser's filter rounds in
// its own way, so a pixel may be a level or two off, never a row.
async function expectSharpShown(page, rgb, what) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
  const {w, h} = await page.evaluate(() => kitTest.full());
  const shot = PNG.sync.read(await page.screenshot({clip: box}));
  assert.deepEqual([shot.width, shot.height], [w, (w * 3) / 4], `${what}: the screenshot's size`);
  const n = h / MODE_H;
  let worst = 0;
  for (let y = 0; y < shot.height; y++) {
    const s = Math.max(((y + 0.5) * h) / shot.height - 0.5, 0);
    const j = Math.floor(s), f = s - j;
    const a = Math.floor(j / n), b = Math.floor(Math.min(j + 1, h - 1) / n);
    for (let x = 0; x < shot.width; x++) {
      const sx = Math.floor((x * MODE_W) / shot.width);
      for (let k = 0; k < 3; k++) {
        const want = rgb[(a * MODE_W + sx) * 3 + k] * (1 - f) + rgb[(b * MODE_W + sx) * 3 + k] * f;
        worst = Math.max(worst, Math.abs(shot.data[(y * shot.width + x) * 4 + k] - want));
      }
    }
  }
  assert.ok(worst <= 2, `${what}: a pixel shown is ${worst.toFixed(1)} levels from sharp's rule`);
}

async function status(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}
async function output(page) {
  return page.evaluate(() => document.getElementById('output').textContent);
}
// Every picture that reached the canvas is one of `ref`'s frames, in their
// order (a frame may stay shown, and the page, at most 70 a second, need not
// show each); answers how many pictures reached it. `of` names the frames.
async function expectShownInOrder(page, ref, of) {
  const order = new Map();
  for (const n of Object.keys(ref.pictures).map(Number)) {
    const h = hash(ref.pictures[n]);
    order.set(h, [...(order.get(h) || []), n]);
  }
  const shown = await page.evaluate(() => kitTest.hashes);
  let previous = 0;
  shown.forEach((h, i) => {
    const n = (order.get(h) || []).find((m) => m >= previous);
    assert.ok(n !== undefined,
              `picture ${i + 1} on the page is none of ${of} from frame ${previous} on`);
    previous = n;
  });
  return shown.length;
}

async function expectEnded(page, code, what) {
  await page.waitForFunction((c) => kitPage.ended === c, code, {timeout: 8000})
      .catch(() => {});
  assert.equal(await status(page), `ended with status ${code}`, what);
}

// The canvas's place on the page: the CSS point over mode pixel (x, y).
async function pointOf(page, x, y) {
  return page.evaluate(([x, y, MW, MH]) => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const first = (q, span, pixels) => Math.floor((q * span + pixels - 1) / pixels);
    const mid = (p, span, pixels) => {
      const lo = first(p, span, pixels), hi = Math.max(first(p + 1, span, pixels) - 1, lo);
      return (lo + hi) >> 1;
    };
    // The picture as shown: sharp's canvas is shown larger than it is.
    const w = Math.round(r.width * dpr), h = Math.round(r.height * dpr);
    return {x: r.left + (mid(x, w, MW) + 0.5) / dpr, y: r.top + (mid(y, h, MH) + 0.5) / dpr};
  }, [x, y, MODE_W, MODE_H]);
}

function framesOf(ref, numbers) {
  return numbers.map((n) => ({n, rgb: ref.pictures[n]}));
}

// --- the cases ----------------------------------------------------------------------

const cases = {
  // The layout, the text's motion, the final frame; a key during the motion
  // is swallowed, one after it ends the program.
  async ticker(ctx, server) {
    const ref = headless('ticker', '30 key x\n80 key Enter\n');
    assert.equal(ref.status, 0, ref.stderr);
    const before = framesAfterInput(ref, 0), during = framesAfterInput(ref, 1);
    const layout = before[1], last = during[during.length - 1];

    const page = await openPage(ctx, server, 'ticker');
    await expectCanvas(page, framesOf(ref, [layout]), 'ticker-layout');
    // Some moment of the motion, then a key that must change nothing.
    const motion = await expectCanvas(page, framesOf(ref, before.slice(2, 150)), 'ticker-motion');
    await page.keyboard.press('x');
    await expectCanvas(page, framesOf(ref, [last]), 'ticker-final', 10000);
    await expectLayout(page, ref.pictures[last], 'ticker-final');
    await expectSharpShown(page, ref.pictures[last], 'ticker-final');
    await page.waitForTimeout(300);
    assert.equal(await status(page), 'running', 'the key during the motion ended the ticker');
    // Waiting for its key, the program sleeps until a key comes: it does not
    // wake on a timer meanwhile.
    const sleeps = await page.evaluate(() => kitPage.sleeps);
    await page.waitForTimeout(1000);
    const woke = (await page.evaluate(() => kitPage.sleeps)) - sleeps;
    assert.ok(woke <= 1, `the ticker woke ${woke} times in a second while it waited for its key`);
    await page.keyboard.press('Enter');
    await expectEnded(page, 0, 'ticker after its key');
    assert.equal(await output(page), '');

    // Every picture that reached the canvas is one the headless run
    // presented, in the same order.
    // (The layout and the final frame look alike: the bar is empty in both.)
    const shown = await expectShownInOrder(page, ref, 'the headless frames');
    assert.ok(shown > 50, `only ${shown} pictures reached the canvas`);
    assert.ok(motion.n > layout);
    return page;
  },

  // The strip over each region after the pointer moves there, with the
  // kit's pointer drawn where it is; other keys do nothing, Esc ends it.
  async hotspots(ctx, server) {
    const places = [[250, 150, 'YELLOW'], [50, 100, 'RED'], [150, 60, 'BLUE'], [250, 50, 'GREEN'],
                    [310, 100, 'the black column'], [160, 5, 'the strip'], [120, 180, 'BLUE again']];
    let script = '';
    places.forEach(([x, y], i) => { script += `${i * 10} mouse ${x} ${y}\n`; });
    script += `${places.length * 10} key a\n${places.length * 10 + 5} key Esc\n`;
    const ref = headless('hotspots', script);
    assert.equal(ref.status, 0, ref.stderr);

    const page = await openPage(ctx, server, 'hotspots');
    await page.waitForFunction(() => kitTest.hashes.length > 0);
    for (const [i, [x, y, name]] of places.entries()) {
      const at = await pointOf(page, x, y);
      await page.mouse.move(at.x, at.y);
      const after = framesAfterInput(ref, i + 1);
      const settled = ref.pictures[after[after.length - 1]];
      const want = {rgb: withPointer(settled, x, y)};
      await expectCanvas(page, [want], `hotspots-${name.replace(/ /g, '-')}`);
      if (i === 0) await expectLayout(page, want.rgb, 'hotspots-YELLOW');
    }
    assert.equal(await page.evaluate(() => document.getElementById('screen').style.cursor), 'none',
                 'the system pointer shows over the canvas');

    // Keys the program takes are kept from the browser, its shortcuts are
    // not; none of them but Esc ends hotspots.
    await page.evaluate(() => {
      window.kitKept = [];
      window.addEventListener('keydown', (e) => kitKept.push([e.code, e.defaultPrevented]));
    });
    const kept = [['KeyA', true], ['Space', true], ['ArrowDown', true], ['Tab', true], ['F1', true],
                  ['Control+KeyA', false], ['Alt+KeyB', false], ['F12', false]];
    for (const [key] of kept) await page.keyboard.press(key);
    const seen = (await page.evaluate(() => kitKept)).filter(([code]) => !/^(Control|Alt)/.test(code));
    assert.deepEqual(seen, kept.map(([key, want]) => [key.split('+').pop(), want]),
                     'which keys are kept from the browser');
    await page.waitForTimeout(400);
    assert.equal(await status(page), 'running', 'a key other than Esc ended hotspots');

    // Full screen: the canvas takes the largest whole scale of the 4:3
    // screen that fits the screen (as sharp's blocks, shown 4:3), and shows
    // the same picture.
    const [x, y] = places[places.length - 1];
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    const fit = await page.waitForFunction(() => {
      const c = document.getElementById('screen'), box = c.parentElement;
      const scale = Math.min(Math.floor(box.clientWidth / 320), Math.floor(box.clientHeight / 240));
      const r = c.getBoundingClientRect();
      return c.width === 320 * scale && c.height === 200 * scale && r.height === 240 * scale
        ? [c.width, box.clientWidth] : null;
    }, null, {timeout: 5000}).then((h) => h.jsonValue()).catch(() => null);
    assert.ok(fit, 'in full screen the canvas does not fit the screen by the layout');
    assert.ok(fit[1] >= window_width, `full screen is only ${fit[1]} wide`);
    const at = await pointOf(page, x, y);
    await page.mouse.move(at.x, at.y);
    const last = framesAfterInput(ref, places.length);
    await expectCanvas(page, [{rgb: withPointer(ref.pictures[last[last.length - 1]], x, y)}],
                       'hotspots-fullscreen');
    // Alt+Enter, as in the window, switches back; the program never sees it.
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null, null, {timeout: 5000});
    await page.waitForFunction(() => document.getElementById('screen').width === 960, null, {timeout: 5000});
    await page.keyboard.press('Escape');
    await expectEnded(page, 0, 'hotspots after Esc');
    assert.equal(await output(page), '');
    return page;
  },

  // A name, a field filled in, the help panel and its closing, and Esc.
  async form(ctx, server) {
    const steps = [  // [what, keys (Playwright's names), the script's keys]
      ['name', ['Shift+KeyA', 'KeyN', 'KeyA'], ['A', 'n', 'a']],
      ['fields', ['Enter'], ['Enter']],
      ['city', ['Shift+KeyM', 'KeyA', 'KeyD', 'KeyR', 'KeyI', 'KeyX', 'Backspace', 'KeyD'],
       ['M', 'a', 'd', 'r', 'i', 'x', 'Backspace', 'd']],
      ['phone', ['ArrowDown', 'Digit5', 'Digit5', 'Minus', 'Digit1'], ['Down', '5', '5', '-', '1']],
      ['help', ['F1'], ['F1']],
      ['help-closed', ['Escape'], ['Esc']],
    ];
    let script = '', tick = 2, count = 0;
    const checks = [];
    for (const [what, , keys] of steps) {
      for (const k of keys) script += `${(tick += 0.5)} key ${k}\n`;
      count += keys.length;
      checks.push(count);
      tick += 20;  // long enough for the field's cursor to blink on and off
    }
    script += `${tick} key Esc\n`;
    const ref = headless('form', script);
    assert.equal(ref.status, 0, ref.stderr);

    const page = await openPage(ctx, server, 'form');
    await page.waitForFunction(() => kitTest.hashes.length > 0);
    for (const [i, [what, keys]] of steps.entries()) {
      for (const k of keys) await page.keyboard.press(k);
      await expectCanvas(page, framesOf(ref, framesAfterInput(ref, checks[i])), `form-${what}`);
    }
    // A smaller window: the canvas follows at the largest whole scale that
    // fits, with the same picture.
    await page.setViewportSize({width: 800, height: 700});
    await page.waitForFunction(() => document.getElementById('screen').width === 640, null, {timeout: 5000});
    await expectCanvas(page, framesOf(ref, framesAfterInput(ref, checks[checks.length - 1])), 'form-smaller');
    await page.keyboard.press('Escape');
    await expectEnded(page, 0, 'form after Esc');
    return page;
  },

  // Paint (examples/paint/) on an EGA's 320 by 200 screen: tools by key,
  // shapes by clicks, a colour from the bar, a fill, the help panel and
  // back; after each event the canvas shows the headless run's picture, with
  // the kit's pointer where it is (hidden while the panel is up).
  async paint(ctx, server) {
    const events = [];  // [what, browser action, the script's event, x, y]
    let x = 160, y = 100;  // the pointer starts at the middle
    const key = (name, k) => events.push([`key-${k}`, (p) => p.keyboard.press(name), `key ${k}`]);
    const click = (what, cx, cy) => {
      events.push([`${what}-move`, (p) => pointOf(p, cx, cy).then((at) => p.mouse.move(at.x, at.y)),
                   `mouse ${cx} ${cy}`, cx, cy]);
      events.push([`${what}-down`, (p) => p.mouse.down(), `mouse ${cx} ${cy} 1`, cx, cy]);
      // The program sees a button let go only when it looks, once a tick: two
      // of its waits go by before the next event, which may press it again.
      events.push([`${what}-up`, async (p) => {
        const sleeps = await p.evaluate(() => kitPage.sleeps);
        await p.mouse.up();
        await p.waitForFunction((s) => kitPage.sleeps >= s + 2, sleeps);
      }, `mouse ${cx} ${cy}`, cx, cy]);
    };
    key('KeyL', 'l'); click('line-start', 40, 40); click('line-end', 140, 90);
    key('KeyO', 'o'); click('circle-centre', 220, 70); click('circle-edge', 250, 90);
    key('KeyG', 'g'); click('corner-1', 150, 120); click('corner-2', 200, 120);
    click('corner-3', 150, 160); key('Enter', 'Enter');
    key('KeyF', 'f'); click('yellow', 128 + 12 * 14 + 6, 190); click('fill', 160, 130);
    // A tap: the press and its release come together, and the program, which
    // never sees the button held, draws a point for it all the same.
    key('KeyP', 'p');
    events.push(['tap-move', (p) => pointOf(p, 60, 150).then((at) => p.mouse.move(at.x, at.y)),
                 'mouse 60 150', 60, 150]);
    events.push(['tap', async (p) => {
      const sleeps = await p.evaluate(() => kitPage.sleeps);
      await Promise.all([p.mouse.down(), p.mouse.up()]);
      await p.waitForFunction((s) => kitPage.sleeps >= s + 2, sleeps);
    }, ['mouse 60 150 1', 'mouse 60 150 0'], 60, 150]);
    key('F1', 'F1'); key('Escape', 'Esc');
    let script = '', tick = 2;
    for (const e of events) {
      tick += 2;
      for (const line of [e[2]].flat()) script += `${tick} ${line}\n`;
    }
    script += `${tick + 2} key Esc\n`;
    const ref = headless('paint', script, {KIT_ADAPTER: 'ega'});
    assert.equal(ref.status, 0, ref.stderr);

    const page = await openPage(ctx, server, 'paint', '?adapter=ega');
    await page.waitForFunction(() => kitTest.hashes.length > 0);
    let inputs = 0;  // the script's input events so far
    let before;      // the picture settled after the last event
    for (const [what, act, lines, ex, ey] of events) {
      await act(page);
      inputs += [lines].flat().length;
      if (ex !== undefined) [x, y] = [ex, ey];
      const after = framesAfterInput(ref, inputs);
      const settled = ref.pictures[after[after.length - 1]];
      if (what === 'tap') {
        // The point, in the yellow picked for the fill, on the white canvas.
        const at = (150 * settled.w + 60) * 3;
        assert.deepEqual([before[at], before[at + 1], before[at + 2]], [255, 255, 255]);
        assert.deepEqual([...settled.subarray(at, at + 3)], [255, 255, 85], 'the tap point');
      }
      before = settled;
      const shown = what === 'key-F1' ? settled : withPointer(settled, x, y);
      await expectCanvas(page, [{rgb: shown}], `paint-${what}`);
    }
    await page.keyboard.press('Escape');
    await expectEnded(page, 0, 'paint after Esc');
    assert.equal(await output(page), '');
    return page;
  },

  // The tune's speaker on the page: the headless run's changes, in order,
  // each note's stop on a tick's start and the beep 192 periods of its
  // count long; no audio context before the page is touched, one after.
  async tune(ctx, server) {
    const ref = headless('tune', '');
    assert.equal(ref.status, 0, ref.stderr);
    const want = [...ref.trace.matchAll(/# speaker (off|\d+)/g)]
        .map((m) => (m[1] === 'off' ? 0 : Number(m[1])));
    assert.ok(want.length > 10, 'the headless run sounded no tune');

    const page = await openPage(ctx, server, 'tune');
    await page.waitForFunction(() => kitPage.tones.length >= 2);
    assert.equal(await page.evaluate(() => kitPage.audioMade), false,
                 'an audio context was made before the page was touched');
    const at = await pointOf(page, 160, 100);
    await page.mouse.click(at.x, at.y);
    await expectEnded(page, 0, 'tune at its end');
    assert.equal(await page.evaluate(() => kitPage.audioMade), true,
                 'no audio context after a click on the page');
    const tones = await page.evaluate(() => kitPage.tones);
    assert.deepEqual(tones.map(([d]) => d), want, 'the speaker\'s changes');
    const clocks = (t) => t * 1193182;
    const [beep, beepEnd] = tones.slice(-2);
    tones.slice(0, -2).forEach(([d, t], i) => {
      const ticks = clocks(t) / 65536;
      if (d === 0) assert.ok(Math.abs(ticks - Math.round(ticks)) < 1e-4,
                             `change ${i}, a stop, at tick ${ticks}`);
    });
    assert.equal(beep[0], 1024);
    // Counted from the clock the beep began in: within one clock of it.
    assert.ok(Math.abs(clocks(beepEnd[1] - beep[1]) - 196608) <= 1,
              `the beep lasts ${clocks(beepEnd[1] - beep[1])} clocks`);
    return page;
  },

  // The index links each program's page.
  async index(ctx, server) {
    const page = await openPage(ctx, server, 'index');
    const links = await page.evaluate(() => [...document.querySelectorAll('a')].map((a) => a.getAttribute('href')));
    assert.deepEqual(links, ['ticker.html', 'hotspots.html', 'form.html', 'paint.html',
                             'tune.html', 'slides.html']);
    await page.click('a[href="form.html"]');
    await page.waitForFunction(() => typeof kitPage !== 'undefined' && kitPage.presents.length > 0);
    await page.keyboard.press('Escape');  // leaves the form at its first question
    await expectEnded(page, 0, 'form after Esc at its first question');
    return page;
  },

  // ?scale=: exact spreads the rows over the 4:3 canvas, whole shows whole
  // blocks between bars; the same pictures as the headless run's.
  async scales(ctx, server) {
    const ref = headless('ticker', '80 key Enter\n');
    assert.equal(ref.status, 0, ref.stderr);
    const during = framesAfterInput(ref, 0), last = during[during.length - 1];
    let page = null;
    // The room is 1248x825: whole's 3x4 blocks (800 rows) are nearer 4:3's 720 than 3x3 (600).
    for (const [scaling, width, height] of [['exact', 960, 720], ['whole', 960, 800]]) {
      page = await openPage(ctx, server, 'ticker', `?scale=${scaling}`);
      // The motion's end (tick 79; the layout looks alike).
      await page.waitForFunction(() => kitPage.presents.length > 0 &&
                                 performance.now() - kitPage.presents[0] > 79 * 54.925, null, {timeout: 10000});
      await expectCanvas(page, framesOf(ref, [last]), `ticker-${scaling}`, 10000);
      const size = await page.evaluate(() => [kitTest.full().w, kitTest.full().h]);
      assert.deepEqual(size, [width, height], `${scaling}: the canvas's size`);
      await expectLayout(page, ref.pictures[last], `ticker-${scaling}`, scaling);
      await page.keyboard.press('Enter');
      await expectEnded(page, 0, `ticker?scale=${scaling} after its key`);
      assert.deepEqual(page.problems, [], scaling);
      await page.close();
    }
    return null;
  },

  // Every way a program ends shows its status under the canvas: a return
  // from main, before any wait or after waits, exit() after waits, and the
  // kit's own status for a setting it refuses.
  async endings(ctx, server) {
    const runs = [  // [what, page, address, a key to press once it shows, status, output]
      ['a return from main after waits', 'hello', '', 'Space', 0, ''],
      ['a return from main before any wait', 'hello', '?adapter=cga', null, 1,
       'hello: this display cannot show mode 13.\n'],
      ['exit() after waits', 'form', '', 'Escape', 0, ''],
      ['a setting the kit refuses', 'hello', '?adapter=mda', null, 2,
       'kit: KIT_ADAPTER=mda is not an adapter: use vga, ega or cga\n'],
    ];
    for (const [what, program, query, key, code, text] of runs) {
      const page = await openPage(ctx, server, program, query);
      if (key) {
        // A picture reaches the canvas once the program waits for its key.
        await page.waitForFunction(() => kitTest.hashes.length > 0);
        await page.keyboard.press(key);
      }
      await expectEnded(page, code, what);
      assert.equal(await output(page), text, `${what}: its output`);
      assert.deepEqual(page.problems, [], what);
      await page.close();
    }
    return null;
  },

  // A session recorded with ?record is offered as a download when the
  // program ends, and replays headless to the pictures the page showed, in
  // their order (the page shows at most 70 a second, so not every one).
  async record(ctx, server) {
    const page = await openPage(ctx, server, 'ticker', '?record');
    await page.waitForFunction(() => kitTest.hashes.length > 10);
    await page.keyboard.press('x');
    await page.waitForFunction(() => kitTest.hashes.length > 60);
    await page.keyboard.press('y');
    await page.waitForTimeout(5000);  // the motion is over; the ticker waits for its key
    await page.keyboard.press('Enter');
    await expectEnded(page, 0, 'ticker after its key');
    const script = await page.evaluate(() => kitPage.recorded);
    const lines = script.trim().split('\n');
    assert.match(lines[0], /^# input script recorded from ticker on a web page, /);
    assert.match(lines[lines.length - 1], /^# ended at tick [0-9.]+: the program ended$/);
    assert.equal(await page.evaluate(() => document.getElementById('recorded').download),
                 'ticker-input.txt');
    const ref = headless('ticker', script);
    assert.equal(ref.status, 0, ref.stderr);
    const shown = await expectShownInOrder(page, ref, "the replay's frames");
    assert.ok(shown > 50, `only ${shown} pictures reached the canvas`);
    return page;
  },

  // ?input= plays a script served beside the page; a key of the user's
  // ends the playback, says so, and hands the program back.
  async playback(ctx, server) {
    const places = [[50, 100], [150, 100], [250, 58], [250, 150], [50, 190], [150, 190]];
    let script = '';
    places.forEach(([x, y], i) => { script += `${4 + 20 * i} mouse ${x} ${y}\n`; });
    script += '400 key Esc\n';
    const ref = headless('hotspots', script);
    assert.equal(ref.status, 0, ref.stderr);
    await ctx.context.route('**/tour.txt', (route) => route.fulfill({body: script}));
    const page = await openPage(ctx, server, 'hotspots', '?input=tour.txt');
    for (const [i, [x, y]] of places.slice(0, 3).entries()) {
      const after = framesAfterInput(ref, i + 1);
      const want = {rgb: withPointer(ref.pictures[after[after.length - 1]], x, y)};
      await expectCanvas(page, [want], `playback-${i + 1}`);
    }
    await page.keyboard.press('x');
    await page.waitForFunction(() => /a key was pressed/.test(document.getElementById('output').textContent));
    assert.match(await output(page), /^kit: KIT_INPUT=tour.txt: a key was pressed at tick [0-9.]+; the keyboard and mouse are the user's now\n$/);
    assert.equal(await status(page), 'running', 'the key that took over reached the program');
    await page.keyboard.press('Escape');
    await expectEnded(page, 0, 'hotspots on the user\'s Esc');
    return page;
  },

  // The example built against the installed web kit, in C and in C++: the
  // canvas shows the example's expected picture while it waits for its key,
  // and once it returns from main the page says it ended with status 0.
  async example(ctx, server) {
    const expected = rgbOfPng(fs.readFileSync(path.join(args.example, 'expected.png')));
    for (const program of ['hello', 'hello-cpp']) {
      const page = await openPage(ctx, server, program);
      await page.waitForFunction(() => kitTest.hashes.length > 0);
      await expectCanvas(page, [{rgb: expected}], program);
      await page.keyboard.press('Space');
      await expectEnded(page, 0, `${program} after a key`);
      assert.equal(await output(page), '', `${program}: its output`);
      assert.deepEqual(page.problems, [], program);
      await page.close();
    }
    return null;
  },

  // The kit's edge cases in every graphics mode, the palette changes and
  // the keyboard's peek and shift flags (nothing waits, nothing is held):
  // every headless frame reaches the canvas, in order, sampled at its
  // mode's size, and the program ends by itself.
  // The slide viewer, its slides in the page's own files: each shows as the
  // headless run shows it from the same files, palette and all, under the
  // pointer; Right moves on, and after the last the first comes round again.
  async slides(ctx, server) {
    const script = '4 key Right\n8 key Right\n12 key Right\n16 key Right\n20 key Esc\n';
    const ref = headless('slides', script, {}, args.examples);
    assert.equal(ref.status, 0, ref.stderr);
    const frames = Object.keys(ref.pictures).map(Number).sort((a, b) => a - b);
    assert.equal(frames.length, 5, 'the headless frames: four slides and the first again');
    const page = await openPage(ctx, server, 'slides');
    for (const n of frames) {
      // With the kit's pointer where it starts, at the middle.
      await expectCanvas(page, [{rgb: withPointer(ref.pictures[n], 160, 100)}], `slides-${n}`);
      await page.keyboard.press(n === frames[frames.length - 1] ? 'Escape' : 'ArrowRight');
    }
    await expectEnded(page, 0, 'slides after Esc');
    assert.deepEqual(page.problems, []);
    return page;
  },

  async kitcheck(ctx, server) {
    if (!fs.existsSync(path.join(args['tests-bin'] || '', 'kitcheck'))) {
      console.log('skipped: the native kitcheck is not built');
      process.exit(77);
    }
    const ref = headless('kitcheck', '', {}, args['tests-bin']);
    assert.equal(ref.status, 0, ref.stderr);
    const frames = Object.keys(ref.pictures).map(Number).sort((a, b) => a - b);
    assert.ok(frames.length >= 15, `only ${frames.length} headless frames`);
    const sizes = [[320, 200], [640, 350], [640, 480]];
    const page = await openPage(ctx, server, 'kitcheck', '', sizes);
    await expectEnded(page, 0, 'kitcheck');
    const seen = await page.evaluate(() => kitTest.seen);
    let from = 0;
    for (const n of frames) {
      const rgb = ref.pictures[n];
      const at = seen.indexOf(`${rgb.w}x${rgb.h}:${hash(rgb)}`, from);
      assert.ok(at >= 0, `headless frame ${n} (${rgb.w}x${rgb.h}) never reached the canvas after the frame before it`);
      from = at;
    }
    return page;
  },

  // What the programs say, and their status, where the page lacks what they
  // need: as the headless runs say it.
  async missing(ctx, server) {
    const runs = [['ticker', '?adapter=cga', {KIT_ADAPTER: 'cga'}],
                  ['hotspots', '?adapter=ega', {KIT_ADAPTER: 'ega'}],
                  ['hotspots', '?mouse=none', {KIT_MOUSE: 'none'}]];
    let page = null;
    for (const [program, query, env] of runs) {
      const ref = headless(program, '', env);
      assert.ok(ref.stdout.length > 0 && ref.status === 1, `${program} ${query} headless`);
      page = await openPage(ctx, server, program, query);
      await expectEnded(page, 1, `${program}${query}`);
      assert.equal(await output(page), ref.stdout, `${program}${query}: its output`);
      assert.deepEqual(page.problems, [], `${program}${query}`);
      await page.close();
    }
    return null;
  },
};

async function main() {
  if (!cases[args.case]) {
    console.error(`usage: pages_test.js --site DIR --src DIR [--bin DIR --tests-bin DIR --examples DIR | --example DIR] --out DIR ${Object.keys(cases).join('|')}`);
    return 2;
  }
  const probe = args.case === 'example' ? 'hello.js' : 'ticker.js';
  if (!fs.existsSync(path.join(args.site || '', probe))) {
    console.log(`skipped: the web pages are not built in ${args.site} (./dev web --no-serve)`);
    return 77;
  }
  fs.mkdirSync(args.out, {recursive: true});
  const server = await serve(path.resolve(args.site));
  const ctx = await launch();
  try {
    const page = await cases[args.case](ctx, server);
    if (page) assert.deepEqual(page.problems, [], 'the page reported problems');
    console.log(`ok: ${args.case}`);
    return 0;
  } catch (e) {
    console.log(`FAIL: ${args.case}: ${e.message}`);
    return 1;
  } finally {
    await ctx.close();
    await server.close();
  }
}

main().then((code) => process.exit(code));
