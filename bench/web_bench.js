#!/usr/bin/env node
// What a visitor of the web pages downloads, and how the ticker keeps time
// and how little it costs on its page, in Debian's headless chromium.
//
//   node bench/web_bench.js --site DIR [--runs N] [--scale sharp|exact|whole] [--json 1]
//
// It prints, all measured in this run:
//   bytes          each page's HTML + JS + WASM, raw and gzip-compressed (-9)
//   scroll         the scroll's time over its nominal 64 ticks (384 pauses),
//                  from the kit's trace, on the page's clock (performance.now)
//   pictures       how many pictures reached the canvas while the text moved
//                  (at most 70 a second, as the VGA showed them), and the
//                  longest time between two of them
//   cpu/scroll     the browser's CPU seconds (every process of it) over wall
//                  seconds while the text moves
//   cpu/wait       the same while the ticker waits for its key
//   first frame    from the start of the page's navigation to its first
//                  picture on the canvas (the mode set's black screen) and to
//                  the ticker's layout
//   floor page     beside each run, the same scroll on a bare canvas page
//                  (floor_page.html) in the same browser: its cpu/scroll,
//                  its rows on a canvas of the picture's size that the
//                  browser smooths to the shown size, and again (floor
//                  blocks) with the rows put as the kit's sharp scaling puts
//                  them, 3 x 3 blocks on a 960x600 canvas smoothed to
//                  960x720, the same pixels as the kit's page
// --scale opens the page with ?scale= (the default is the kit's own); --json
// prints the runs' figures alone, one JSON line (bench/table.py reads it).
// It asserts nothing; without chromium or the built pages it says so and stops.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.join(__dirname, '..');
const {serve, launch, chromiumPath} = require(path.join(root, 'tests/web/browser'));

const TICK_MS = (65536 / 1193182) * 1000;
const PAUSES = 384;
const NOMINAL_TICKS = 64;

const args = {runs: 3};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];

function bytes(site) {
  console.log('bytes a visitor downloads (HTML + JS + WASM)');
  for (const p of ['ticker', 'hotspots', 'form']) {
    let raw = 0, gz = 0;
    const parts = [];
    for (const ext of ['html', 'js', 'wasm']) {
      const data = fs.readFileSync(path.join(site, `${p}.${ext}`));
      const z = zlib.gzipSync(data, {level: 9}).length;
      raw += data.length;
      gz += z;
      parts.push(`${ext} ${(data.length / 1024).toFixed(1)}/${(z / 1024).toFixed(1)}`);
    }
    console.log(`  ${p.padEnd(9)} ${(raw / 1024).toFixed(1)} KB raw, ${(gz / 1024).toFixed(1)} KB gzipped` +
                `   (${parts.join(', ')} KB)`);
  }
}

// CPU seconds so far of the browser: the process whose command line names
// our profile, and everything it started.
function cpuSeconds(profile) {
  const procs = [];
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      procs.push({pid: Number(pid), ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]),
                  ours: cmd.includes(profile)});
    } catch (e) { /* gone meanwhile */ }
  }
  const mine = new Set(procs.filter((p) => p.ours).map((p) => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs)
      if (!mine.has(p.pid) && mine.has(p.ppid)) {
        mine.add(p.pid);
        grew = true;
      }
  }
  const hz = 100;  // the kernel's clock ticks for /proc (USER_HZ)
  return procs.filter((p) => mine.has(p.pid)).reduce((s, p) => s + p.cpu, 0) / hz;
}

// Ticks of the scroll from the kit's trace.
function readTrace(text) {
  const t = {stalls: [], frames: [], end: null};
  let sheet = false;
  for (const line of text.split('\n')) {
    const m = /^([0-9.]+) (.*)$/.exec(line);
    if (!m) continue;
    const tick = Number(m[1]), what = m[2];
    if (what.startsWith('fg_stall(')) t.stalls.push(tick);
    else if (what.startsWith('# frame ')) t.frames.push(tick);
    else if (what.startsWith('fg_setpage(1)')) sheet = true;
    else if (what.startsWith('fg_setpage(0)') && sheet && t.end === null) t.end = tick;
  }
  return t;
}

async function oneRun(ctx, server) {
  const page = await ctx.context.newPage();
  await page.goto(server.url + 'ticker.html?trace' + (args.scale ? `&scale=${args.scale}` : ''));
  const sample = async () => ({wall: await page.evaluate(() => performance.now()),
                               cpu: cpuSeconds(ctx.profile)});
  const atTick = async (zero, tick) => {
    const now = await page.evaluate(() => performance.now());
    await page.waitForTimeout(Math.max(0, zero + tick * TICK_MS - now));
    return sample();
  };
  // The kit's clock starts with the program; the layout shows on tick 1.
  await page.waitForFunction(() => kitPage.presents.length >= 2);
  const presents0 = await page.evaluate(() => kitPage.presents.slice());
  const zero = presents0[1] - TICK_MS;
  const s0 = await atTick(zero, 20), s1 = await atTick(zero, 70);
  const w0 = await atTick(zero, 85), w1 = await atTick(zero, 85 + 5000 / TICK_MS);
  const presents = await page.evaluate(() => kitPage.presents.slice());
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => kitPage.ended !== null);
  const t = readTrace(await page.evaluate(() => kitPage.trace()));
  if (t.stalls.length !== PAUSES || t.end === null) throw new Error('the trace does not show the whole scroll');
  // The kit's clock on the page's: the first picture's tick and time.
  const realZero = presents[0] - t.frames[0] * TICK_MS;
  const startMs = realZero + t.stalls[0] * TICK_MS, endMs = realZero + t.end * TICK_MS;
  // Motion pictures: from the first pause to the wait for the key.
  const motion = presents.filter((p) => p >= startMs - 1 && p <= endMs + 1);
  await page.close();
  return {
    scroll: (t.end - t.stalls[0]) / NOMINAL_TICKS,
    gap: Math.max(...motion.slice(1).map((p, i) => p - motion[i])),
    pictures: motion.length,
    cpuScroll: (s1.cpu - s0.cpu) / ((s1.wall - s0.wall) / 1000),
    cpuWait: (w1.cpu - w0.cpu) / ((w1.wall - w0.wall) / 1000),
    firstPut: presents[0],
    layout: presents[1],
    phasesOk: s0.wall >= startMs && s1.wall <= endMs && w0.wall >= endMs,
  };
}

// The page's floor (floor_page.html): the same scroll on a bare canvas page
// in the same browser, its CPU over the same part of the scroll as oneRun's
// (ticks 9 to 59 of its 64).
async function floorRun(ctx, blocks) {
  const page = await ctx.context.newPage();
  const html = fs.readFileSync(path.join(__dirname, 'floor_page.html'), 'utf8');
  await page.setContent(blocks ? html.replace('const BLOCKS = false;', 'const BLOCKS = true;') : html);
  const start = await page.evaluate(() => floor.start);
  const atTick = async (tick) => {
    const now = await page.evaluate(() => performance.now());
    await page.waitForTimeout(Math.max(0, start + tick * TICK_MS - now));
    return {wall: await page.evaluate(() => performance.now()), cpu: cpuSeconds(ctx.profile)};
  };
  const s0 = await atTick(9), s1 = await atTick(59);
  await page.waitForFunction(() => floor.done);
  const puts = await page.evaluate(() => floor.puts);
  await page.close();
  return {cpuScroll: (s1.cpu - s0.cpu) / ((s1.wall - s0.wall) / 1000), puts};
}

async function main() {
  const site = path.resolve(args.site || path.join(root, 'build/web'));
  const json = Boolean(args.json);
  if (!fs.existsSync(path.join(site, 'ticker.wasm'))) {
    console.log(json ? 'null' : `web_bench: not run: no pages in ${site} (./dev web --no-serve)`);
    return;
  }
  if (!chromiumPath()) {
    console.log(json ? 'null' : 'web_bench: not run: no chromium on the PATH');
    return;
  }
  if (!json) bytes(site);
  const server = await serve(site);
  const ctx = await launch();
  const runs = [];
  try {
    // The page and its floor take turns.
    for (let i = 0; i < Number(args.runs); i++) {
      const run = await oneRun(ctx, server);
      const floor = await floorRun(ctx, false);
      run.floorCpuScroll = floor.cpuScroll;
      run.floorPuts = floor.puts;
      run.blocksCpuScroll = (await floorRun(ctx, true)).cpuScroll;
      runs.push(run);
    }
  } finally {
    await ctx.close();
    await server.close();
  }
  if (json) {
    console.log(JSON.stringify(runs));
    return;
  }
  console.log(`ticker on its page in headless chromium (1280x960, the picture 960x720, ` +
              `scale ${args.scale || 'sharp'}), ${runs.length} runs ` +
              `(nominal scroll ${NOMINAL_TICKS} ticks = ${(NOMINAL_TICKS * TICK_MS / 1000).toFixed(3)} s)`);
  runs.forEach((r, i) => {
    console.log(`  run ${i + 1}: scroll ${r.scroll.toFixed(4)}x nominal   pictures ${r.pictures} ` +
                `(longest gap ${r.gap.toFixed(1)} ms)   cpu/scroll ${r.cpuScroll.toFixed(4)}   cpu/wait ${r.cpuWait.toFixed(5)}` +
                `   first picture ${r.firstPut.toFixed(0)} ms, layout ${r.layout.toFixed(0)} ms after navigation` +
                `   floor page cpu/scroll ${r.floorCpuScroll.toFixed(4)} (${r.floorPuts} puts;` +
                ` ratio ${(r.cpuScroll / r.floorCpuScroll).toFixed(2)})` +
                `   floor blocks cpu/scroll ${r.blocksCpuScroll.toFixed(4)}` +
                ` (ratio ${(r.cpuScroll / r.blocksCpuScroll).toFixed(2)})` +
                (r.phasesOk ? '' : '  (a CPU sample fell outside its phase)'));
  });
}

main().catch((e) => {
  console.error('web_bench:', e.message);
  process.exit(1);
});
