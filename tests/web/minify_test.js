// kit/web/minify.js on a small script shaped as Emscripten's runtime is:
// which of the runtime objects' methods it takes out and which it keeps,
// that the shrunk script still does what it did, and that the page's own
// names (Module, kitPage) stay defined under their names. Skipped (77)
// without Debian's node-terser and node-acorn.
//
// Usage: node minify_test.js SOURCE-DIR
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const vm = require('vm');

for (const m of ['terser', 'acorn', 'acorn-walk']) {
  try {
    require.resolve(m);
  } catch (e) {
    console.log(`minify_test: skipped: no ${m} for Node.js (NODE_PATH=/usr/share/nodejs)`);
    process.exit(77);
  }
}
const script = path.resolve(process.argv[2], 'kit/web/minify.js');
const {pruneUnnamed, shrink} = require(script);

// FS: one method called, one read by string, one named on another object
// only, one never named. SYSCALLS is handed around as a value and JSEvents
// read with a computed key: who reads their methods cannot be seen, so all
// of theirs stay. PATH is only asked `typeof`, which reads none. A method
// of an object that is not the runtime's stays though nothing names it.
const runtime = `
var Module = typeof Module != 'undefined' ? Module : {};
var kitPage = {sleeps: 3};
var FS = {
  calledMethod() { return 'called'; },
  stringMethod() { return 'by string'; },
  elsewhereMethod() { return 'elsewhere'; },
  unnamedMethod() { return 'never named'; },
};
var PATH = {pathUnnamed() { return 1; }};
var SYSCALLS = {passedUnnamed() { return 2; }};
var JSEvents = {computedUnnamed() { return 3; }};
var Other = {otherUnnamed() { return 4; }, elsewhereMethod() { return 5; }};
function keep(o) { return o; }
var which = 'computedUnnamed'.slice(0);
Module.result = [FS.calledMethod(), FS['stringMethod'](), Other.elsewhereMethod(),
                 typeof PATH, typeof keep(SYSCALLS), typeof JSEvents[which]].join();
`;

const pruned = pruneUnnamed(runtime);
for (const [name, kept] of [
  ['calledMethod', true],
  ['stringMethod', true],
  ['unnamedMethod', false],
  ['pathUnnamed', false],
  ['passedUnnamed', true],
  ['computedUnnamed', true],
  ['otherUnnamed', true],
])
  assert.equal(pruned.includes(name), kept, `${name} ${kept ? 'taken out' : 'kept'}:\n${pruned}`);
assert.ok(pruned.includes("elsewhereMethod() { return 'elsewhere'; }"),
          `FS lost the method named on Other:\n${pruned}`);

(async () => {
  // Shrunk, the script gives the same result, and the page's names are
  // there to be read though nothing in the script reads kitPage.
  const out = await shrink(runtime);
  assert.ok(out.length < runtime.length / 2, `hardly smaller:\n${out}`);
  const context = {Module: {}};
  vm.runInNewContext(out, context);
  assert.equal(context.Module.result, 'called,by string,5,object,object,function');
  assert.equal(context.kitPage && context.kitPage.sleeps, 3, `kitPage lost:\n${out}`);

  // Run on a file, it rewrites it; a script it cannot read is an error,
  // and the file is left as it was.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'minify_test-'));
  try {
    const file = path.join(dir, 'page.js');
    fs.writeFileSync(file, runtime);
    execFileSync(process.execPath, [script, file]);
    assert.equal(fs.readFileSync(file, 'utf8'), out);
    fs.writeFileSync(file, 'var = ;');
    assert.throws(() => execFileSync(process.execPath, [script, file], {stdio: 'pipe'}));
    assert.equal(fs.readFileSync(file, 'utf8'), 'var = ;');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
  console.log('ok: minify');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
