// What the browser tests share: the site served on loopback, Debian's chromium with WebGL 2 on
// SwiftShader, pages opened on the game with the console watched, and the trace read back.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {decodePng} = require('./png');

const site = path.resolve(process.env.SITE || 'build-web/site');
const W = 1280, H = 720;
const kReadyMs = 30000;  // SwiftShader on a busy machine: generous, still bounded

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json'
};

// A static server for the site on a free loopback port.
function serve() {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache'
    });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--window-size=' + W + ',' + H
    ],
  });
}

// Opens the game in a fresh profile (or `context`) and waits for its first title frame.
// Console errors of the page go to `errors`; `beforeLoad(page)` runs before the page loads.
async function open(
    browser, origin, query, {touch = false, context, errors = [], beforeLoad} = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({width: W, height: H, hasTouch: touch, isMobile: false});
  const messages = [];
  page.on('console', (m) => {
    messages.push(m.type() + ': ' + m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  if (beforeLoad) await beforeLoad(page);
  const started = Date.now();
  await page.goto(origin + '/index.html' + query);
  await waitReady(page);
  return {page, ctx, messages, readyMs: Date.now() - started};
}

const waitReady = (page) =>
    page.waitForFunction(() => window.purrwagon && window.purrwagon.ready, {timeout: kReadyMs});

const lastFrame = (page) => page.evaluate(() => window.purrwagon.lastFrame());

// Waits until `test(arg)` holds in the page; returns the newest trace frame then.
async function waitFrame(page, test, timeout = 20000, arg = null) {
  await page.waitForFunction(test, {timeout, polling: 100}, arg);
  return lastFrame(page);
}

async function screenshot(page) {
  return decodePng(Buffer.from(await page.screenshot({type: 'png'})));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

module.exports = {
  W,
  H,
  kReadyMs,
  serve,
  launch,
  open,
  waitReady,
  lastFrame,
  waitFrame,
  screenshot,
  sleep
};
