// docs/web.png: the ticker's page in headless chromium, the text half way
// through its bar, as the README shows it.
//
//   node tests/web/page_picture.js SITE OUT.png
'use strict';
const {serve, launch} = require('./browser');

(async () => {
  const [site, out] = process.argv.slice(2);
  const server = await serve(require('path').resolve(site));
  const ctx = await launch({width: 800, height: 640});
  try {
    const page = await ctx.context.newPage();
    await page.goto(server.url + 'ticker.html');
    // Half way: the kit's own clock on the page says 40 ticks.
    await page.waitForFunction(() => kitPage.presents.length > 0 &&
                               performance.now() - kitPage.presents[0] > 40 * 54.925);
    await page.screenshot({path: out});
    await page.keyboard.press('Enter');
  } finally {
    await ctx.close();
    await server.close();
  }
})();
