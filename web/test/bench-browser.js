// Browser figures for the benchmark report: load to the first title frame (cold, a fresh
// profile each time) and the play scene's frame rate at 1280×720, in headless Chromium with
// SwiftShader on loopback.  SITE=build-web/site node web/test/bench-browser.js
'use strict';
const puppeteer = require('puppeteer-core');
const {serve} = require('./site');

const runs = +(process.env.RUNS || 5);

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--window-size=1280,720'
    ]
  });
  const load = [];
  for (let i = 0; i < runs; ++i) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({width: 1280, height: 720});
    const t0 = Date.now();
    await page.goto(origin + '/index.html');
    await page.waitForFunction(
        () => window.purrwagon && window.purrwagon.ready, {timeout: 60000, polling: 'raf'});
    load.push(Date.now() - t0);
    await ctx.close();
  }
  console.log(
      'load to the first title frame: median ' + median(load) + ' ms of ' + load.join(', ') +
      ' ms');

  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({width: 1280, height: 720});
  await page.goto(origin + '/index.html?scene=2&demo&trace');
  await page.waitForFunction(() => window.purrwagon && window.purrwagon.ready, {timeout: 60000});
  await new Promise((r) => setTimeout(r, 3000));  // past the first frames and the prebuild
  // The main loop's own time per frame (the game's work, without waiting for the display).
  await page.evaluate(() => {
    const times = window.pwFrameTimes = [];
    const post = Module.postMainLoop;
    let start = 0;
    Module.preMainLoop = () => {
      start = performance.now();
    };
    Module.postMainLoop = () => {
      times.push(performance.now() - start);
      post();
    };
  });
  const a = await page.evaluate(() => [window.purrwagon.lastFrame().frame, performance.now()]);
  await new Promise((r) => setTimeout(r, 10000));
  const b = await page.evaluate(() => [window.purrwagon.lastFrame().frame, performance.now()]);
  const work = await page.evaluate(() => window.pwFrameTimes.slice());
  const fps = (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
  const mean = work.reduce((s, x) => s + x, 0) / work.length;
  console.log(
      'play scene 1280x720: ' + fps.toFixed(1) + ' fps shown (the browser paces at its ' +
      'display rate); main loop ' + mean.toFixed(2) + ' ms a frame (median ' +
      median(work).toFixed(2) + ' ms), i.e. ' + (1000 / mean).toFixed(0) + ' fps of game work');
  await browser.close();
  server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
