// Shrinks a program's script once it is linked: Emscripten takes out its
// unused parts and its white space but keeps every name as written, and
// names are a fifth of what the page downloads. Terser (Debian's
// node-terser) gives the script's own names short ones, top-level names
// included, since the page's one script holds all the code that uses them.
// Kept are the names the page's HTML and whoever watches the page use:
// Module, and kitPage (page.js). Properties keep their names: the runtime
// and page.js reach many of them by string.
//
// Usage: node minify.js SCRIPT   (SCRIPT is rewritten in place)
'use strict';
const fs = require('fs');
const {minify} = require('terser');

const file = process.argv[2];
minify(fs.readFileSync(file, 'utf8'), {
  ecma: 2020,
  toplevel: true,
  compress: {passes: 2},
  mangle: {reserved: ['Module', 'kitPage']},
}).then((result) => fs.writeFileSync(file, result.code), (e) => {
  console.error(`minify.js: ${file}: ${e.message}`);
  process.exit(1);
});
