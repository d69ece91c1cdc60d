// Shrinks a program's script once it is linked. Emscripten takes out the
// runtime's unused functions and its white space, but it keeps every name as
// written and whole objects of the runtime (the file system's, the event
// handlers') with all their methods, used or not. Two steps, then:
//
// 1. A method of one of those objects goes when no code in the script names
//    it: neither as obj.name nor obj['name'] on any object. An object that
//    is handed around as a value (more than `typeof` asks of it), or read
//    with a computed key, keeps all its methods: who reads them cannot be
//    seen.
// 2. Terser (Debian's node-terser) gives the script's own names short ones,
//    top-level names included, since the page's one script holds all the
//    code that uses them. Kept, and kept defined, are the names the page's
//    HTML and whoever watches the page use: Module, and kitPage (page.js).
//    Properties keep their names: the runtime and page.js reach many of
//    them by string.
//
// Usage: node minify.js SCRIPT   (SCRIPT is rewritten in place)
'use strict';
const fs = require('fs');
const acorn = require('acorn');
const walk = require('acorn-walk');
const {minify} = require('terser');

// The names the page's HTML and its watchers use, which stay as they are.
const kPageNames = ['Module', 'kitPage'];
// The runtime's objects whose methods the first step may take out.
const kRuntimeObjects = new Set(['FS', 'MEMFS', 'TTY', 'PATH', 'PATH_FS', 'SYSCALLS', 'JSEvents']);

// The script without the runtime objects' methods that nothing names.
function pruneUnnamed(src) {
  const ast = acorn.parse(src, {ecmaVersion: 2020});
  const named = new Set();  // every property name the code reads or writes
  const opaque = new Set();  // runtime objects used otherwise than obj.name
  const declared = new Map();  // runtime object -> its object literal
  walk.fullAncestor(ast, (node, ancestors) => {
    if (node.type === 'MemberExpression') {
      if (!node.computed) named.add(node.property.name);
      else if (node.property.type === 'Literal') named.add(String(node.property.value));
      else if (node.object.type === 'Identifier') opaque.add(node.object.name);
      return;
    }
    if (node.type !== 'Identifier' || !kRuntimeObjects.has(node.name)) return;
    const parent = ancestors[ancestors.length - 2];
    if (parent.type === 'MemberExpression' && parent.object === node) return;
    if (parent.type === 'MemberExpression' && parent.property === node && !parent.computed) return;
    if (parent.type === 'Property' && parent.key === node && !parent.computed) return;
    if (parent.type === 'UnaryExpression' && parent.operator === 'typeof') return;
    if (parent.type === 'VariableDeclarator' && parent.id === node &&
        parent.init && parent.init.type === 'ObjectExpression' && ancestors.length === 4) {
      declared.set(node.name, parent.init);
      return;
    }
    opaque.add(node.name);
  });
  const cuts = [];
  for (const [name, literal] of declared) {
    if (opaque.has(name)) continue;
    for (const property of literal.properties) {
      if (property.type !== 'Property' || property.computed) continue;
      const key = property.key.type === 'Identifier' ? property.key.name
                                                     : String(property.key.value);
      if (!named.has(key)) cuts.push(property);
    }
  }
  // From the end, so that the earlier positions hold; each with its comma.
  cuts.sort((a, b) => b.start - a.start);
  let out = src;
  for (const property of cuts) {
    const end = out[property.end] === ',' ? property.end + 1 : property.end;
    out = out.slice(0, property.start) + out.slice(end);
  }
  return out;
}

// The whole script shrunk: its text in, the shrunk text out (a promise).
async function shrink(src) {
  const result = await minify(pruneUnnamed(src), {
    ecma: 2020,
    toplevel: true,
    compress: {passes: 2, top_retain: kPageNames},
    mangle: {reserved: kPageNames},
  });
  return result.code;
}

if (require.main === module) {
  const file = process.argv[2];
  shrink(fs.readFileSync(file, 'utf8')).then((code) => fs.writeFileSync(file, code), (e) => {
    console.error(`minify.js: ${file}: ${e.message}`);
    process.exit(1);
  });
} else {
  module.exports = {pruneUnnamed, shrink};
}
