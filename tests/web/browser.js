// What the browser tests share: a local web server for the built pages, and
// Debian's chromium driven through playwright-core (never a browser of its
// own download).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {chromium} = require('playwright-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves `root` on a free loopback port; resolves to {url, close()}.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`,
               close: () => new Promise((r) => server.close(r))});
    });
  });
}

// The chromium on the PATH.
function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* the next one */ }
  }
  return null;
}

// Starts chromium headless in a new empty profile with a page area of
// `viewport`; resolves to {context, profile, close()}.
async function launch(viewport = {width: 1280, height: 960}) {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on the PATH');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kit-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args,
    viewport, deviceScaleFactor: 1,
  });
  return {
    context,
    profile,
    close: async () => {
      await context.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

module.exports = {serve, launch, chromiumPath};
