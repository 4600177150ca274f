// The game in a real browser: Debian's chromium, headless, WebGL 2 on SwiftShader, driven over
// the DevTools protocol (puppeteer-core), against the site served on loopback by this test.
//   SITE=build-web/site node --test web/test/browser.test.js
'use strict';
const {describe, it, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {W, H, serve, launch, open: openIn, waitReady, lastFrame, waitFrame, screenshot, sleep} =
    require('./site');

const kTestMs = 90000;
let server, browser, origin;
const consoleErrors = [];
const open = (query, options = {}) =>
    openIn(browser, origin, query, Object.assign({errors: consoleErrors}, options));

const luminance = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
const yellow = ([r, g, b]) => r > 200 && g > 170 && b < 90;
const red = ([r, g, b]) => r > 170 && g < 70 && b < 70;

// The centre, in page pixels, of the first GUI item that passes `test`.
function centreOf(frame, test) {
  const item = frame.gui.find(test);
  if (!item) return null;
  const [x, y, w, h] = item.rect;
  const scale = W / frame.screen[0];
  return {x: (x + w / 2) * scale, y: (y + h / 2) * scale};
}

// The fur's name on the title: the label in the fur bar that is not its arrows.
const furLabel = (frame) => frame.gui.find(
    (g) => g.op === 'label' && g.rect[1] > frame.screen[1] * 0.8 &&
        g.rect[1] < frame.screen[1] * 0.9 && !g.text.startsWith('<'));

// Where a click browses to the next fur: the right half of the fur bar as drawn (page pixels).
function nextFurPoint(frame) {
  const bar = frame.gui.find((g) => g.op === 'texture' && g.texture === 'furbar');
  assert.ok(bar, 'the fur bar is on the title');
  const [x, y, w, h] = bar.rect;
  const scale = W / frame.screen[0];
  return {x: (x + w * 0.75) * scale, y: (y + h / 2) * scale};
}

// [SECTION] the cases

describe('the game in headless Chromium', {timeout: 6 * kTestMs}, () => {
  before(async () => {
    server = await serve();
    origin = 'http://127.0.0.1:' + server.address().port;
    browser = await launch();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  it('reaches the title, and its sky is a gradient', {timeout: kTestMs}, async () => {
    const {page, ctx, readyMs} = await open('?trace');
    console.log('# load to the first title frame: ' + readyMs + ' ms');
    const frame = await lastFrame(page);
    assert.equal(frame.scene.index, 1, 'the title scene');
    const shot = await screenshot(page);
    // Down the left of the picture, away from the text and the car: darker at the top,
    // lighter towards the bottom, step by step.
    const column = [];
    for (let y = 8; y < H * 0.75; y += 40) column.push(luminance(shot.at(Math.round(W * 0.15), y)));
    assert.ok(column[column.length - 1] - column[0] > 60, 'a gradient: ' + column.join(' '));
    for (let i = 1; i < column.length; ++i)
      assert.ok(column[i] >= column[i - 1] - 4, 'lighter downwards: ' + column.join(' '));
    await ctx.close();
  });

  it('fills the window at the device pixel ratio, capped, and follows resizes', {timeout: kTestMs},
     async () => {
       const {page, ctx} = await open('?trace');
       const screenAfter = async (viewport) => {
         await page.setViewport(viewport);
         const want = viewport.want;
         return waitFrame(page, (w) => {
           const f = window.purrwagon.lastFrame();
           return f && f.screen[0] === w[0] && f.screen[1] === w[1];
         }, 10000, want);
       };
       // A phone held sideways at 3 device pixels per layout pixel draws at 2.
       await screenAfter({width: 800, height: 400, deviceScaleFactor: 3, want: [1600, 800]});
       await screenAfter({width: 640, height: 480, deviceScaleFactor: 1, want: [640, 480]});
       const canvas = await page.evaluate(() => {
         const c = document.getElementById('canvas');
         return [c.width, c.height, c.clientWidth, c.clientHeight, document.body.scrollHeight];
       });
       assert.deepEqual(canvas, [640, 480, 640, 480, 480]);
       await ctx.close();
     });

  it('reports flags in the address it cannot use and starts as usual', {timeout: kTestMs},
     async () => {
       const {page, ctx, messages} = await open('?seed=three&trace');
       const notice = await page.evaluate(() => document.getElementById('notice').textContent);
       assert.match(notice, /--seed: expected a whole number/);
       assert.ok(
           messages.some((m) => /^warn: .*--seed: expected a whole number/.test(m)),
           messages.join('\n'));
       assert.equal((await lastFrame(page)).scene.index, 1, 'the title, as with no flags');
       await ctx.close();
     });

  let touchGame;
  it('starts a game with a tap and shows the HUD in yellow and red', {timeout: kTestMs},
     async () => {
       touchGame = await open('?trace', {touch: true});
       const {page} = touchGame;
       await page.touchscreen.tap(W / 2, H * 0.4);
       await waitFrame(page, () => {
         const f = window.purrwagon.lastFrame();
         return f && f.scene.index === 2 && f.state['GUI_Countdown.startedCounting'];
       });
       await sleep(1500);
       const shot = await screenshot(page);
       let y = 0, r = 0;
       for (let py = 0; py < H * 0.3; ++py)
         for (let px = 0; px < W; px += 2) {
           const c = shot.at(px, py);
           if (yellow(c)) ++y;
           if (red(c)) ++r;
         }
       assert.ok(y > 400, 'yellow HUD pixels: ' + y);
       assert.ok(r > 200, 'red HUD pixels: ' + r);
     });

  it('drives the car with the on-screen throttle button', {timeout: kTestMs}, async () => {
    assert.ok(touchGame, 'needs the game of the case before');
    const {page} = touchGame;
    const before = await lastFrame(page);
    const button = centreOf(before, (g) => g.op === 'texture' && g.texture === 'arrow_up');
    assert.ok(button, 'the throttle button is on the screen (touch screens get the buttons)');
    await page.touchscreen.touchStart(button.x, button.y);
    await sleep(2500);
    const during = await lastFrame(page);
    await page.touchscreen.touchEnd();
    const [x0, , z0] = before.car.position, [x1, , z1] = during.car.position;
    const moved = Math.hypot(x1 - x0, z1 - z0);
    assert.ok(during.t > before.t + 1, 'game time passed: ' + before.t + ' → ' + during.t);
    assert.ok(moved > 3, 'the car moved ' + moved.toFixed(2) + ' m');
    await touchGame.ctx.close();
  });

  it('keeps the fur chosen on the title after a reload', {timeout: kTestMs}, async () => {
    const {page, ctx} = await open('?trace');
    const title = await lastFrame(page);
    const first = furLabel(title);
    assert.ok(first, 'the fur name is on the title');
    const next = nextFurPoint(title);
    await page.mouse.click(next.x, next.y);
    const changed = await waitFrame(page, (name) => {
      const f = window.purrwagon.lastFrame();
      return f &&
          f.gui.some(
              (g) => g.op === 'label' && g.rect[1] === name.rect[1] && !g.text.startsWith('<') &&
                  g.text !== name.text);
    }, 10000, first);
    const chosen = furLabel(changed).text;
    assert.notEqual(chosen, first.text);
    await sleep(1000);  // IndexedDB writes are asynchronous
    await page.reload();
    await waitReady(page);
    assert.equal(furLabel(await lastFrame(page)).text, chosen);
    await ctx.close();
  });

  it('plays on from memory, with one warning, when the browser refuses storage', {timeout: kTestMs},
     async () => {
       const {page, ctx, messages} = await open('?trace', {
         beforeLoad: (p) => p.evaluateOnNewDocument(() => {
           Object.defineProperty(
               window, 'indexedDB',
               {get() { throw new DOMException('storage is off', 'SecurityError'); }});
         })
       });
       const title = await lastFrame(page);
       const first = furLabel(title);
       const next = nextFurPoint(title);
       await page.mouse.click(next.x, next.y);
       await waitFrame(
           page,
           (name) => window.purrwagon.lastFrame().gui.some(
               (g) => g.op === 'label' && g.rect[1] === name.rect[1] && !g.text.startsWith('<') &&
                   g.text !== name.text),
           10000, first);
       await sleep(500);
       const warnings = messages.filter((m) => /saved data/.test(m));
       assert.equal(warnings.length, 1, messages.join('\n'));
       assert.match(warnings[0], /^warn: .*plays on from memory/);
       await ctx.close();
     });

  // As when the window loses its focus on the desktop: the game stops, and the player comes
  // back to the pause screen and resumes when ready, not to a game already running. The page is
  // hidden for real, by another tab in front: the browser then runs no frames for it at all.
  it('pauses the game while the page is hidden', {timeout: kTestMs}, async () => {
    const {page, ctx} = await open('?scene=2&trace');
    const visibility = () => page.evaluate(() => document.visibilityState);
    await waitFrame(page, () => window.purrwagon.lastFrame().t > 0.3);
    const a = await lastFrame(page);
    const other = await ctx.newPage();
    await other.bringToFront();
    assert.equal(await visibility(), 'hidden');
    await sleep(1000);
    const b = await lastFrame(page);
    assert.ok(b.t - a.t < 0.25, 'no game time passes while hidden: ' + a.t + ' → ' + b.t);
    await page.bringToFront();
    assert.equal(await visibility(), 'visible');
    await sleep(1000);
    const shown = await lastFrame(page);
    assert.ok(shown.frame > b.frame, 'the page draws again');
    assert.equal(shown.state['GUI_Pause.ShowPauseGUI'], true, 'the pause screen is up');
    // A frame's t is the game time it started at: the last one before hiding still adds its dt.
    assert.ok(
        shown.t <= b.t + b.dt + 1e-4,
        'game time stopped where the page was hidden: ' + b.t + ' → ' + shown.t);
    await sleep(500);
    const waiting = await lastFrame(page);
    assert.ok(waiting.frame > shown.frame, 'the pause screen is drawn on');
    assert.equal(waiting.t, shown.t, 'no game time passes before the player resumes');
    const resume = centreOf(shown, (g) => g.op === 'label' && g.text === 'RESUME');
    assert.ok(resume, 'RESUME is on the pause screen');
    await page.mouse.click(resume.x, resume.y);
    await sleep(1000);
    const c = await lastFrame(page);
    assert.equal(c.state['GUI_Pause.ShowPauseGUI'], false, 'the pause screen is gone');
    assert.ok(
        c.t > waiting.t && c.t - waiting.t < 1.5,
        'game time goes on from where it stopped: ' + waiting.t + ' → ' + c.t);
    await ctx.close();
  });

  // Last but one: it stops the server.
  it('starts and plays with the network off after the first load', {timeout: kTestMs}, async () => {
    const {page, ctx} = await open('?trace');
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      return reg.active && names.some((n) => n.startsWith('purrwagon-'));
    }, {timeout: 20000});
    await page.setOfflineMode(true);
    server.close();  // nothing to fall back on
    server = null;
    await page.reload();
    await waitReady(page);
    const a = await lastFrame(page);
    await sleep(1000);
    const b = await lastFrame(page);
    assert.equal(b.scene.index, 1);
    assert.ok(b.frame > a.frame, 'frames go on offline');
    await ctx.close();
  });

  it('writes no error to the console', () => {
    assert.deepEqual(consoleErrors, []);
  });
});
