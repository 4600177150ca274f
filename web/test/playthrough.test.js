// A whole visit on a touch screen, as a player makes it: the title, a tap, a game played to its
// end (the car left standing, so the clock runs out), the game-over screen, and a tap into a
// second game. Its own file, so that it runs beside the other browser cases.
'use strict';
const {it} = require('node:test');
const assert = require('node:assert/strict');
const {W, H, serve, launch, open, lastFrame, waitFrame} = require('./site');

it('plays from the title through a game into a second one with touch input', {timeout: 180000},
   async () => {
     const server = await serve();
     const browser = await launch();
     const errors = [];
     try {
       const origin = 'http://127.0.0.1:' + server.address().port;
       const {page} = await open(browser, origin, '?trace&ads=finish', {touch: true, errors});
       await page.touchscreen.tap(W / 2, H * 0.4);
       await waitFrame(page, () => window.purrwagon.lastFrame().scene.index === 2);
       const over = await waitFrame(
           page, () => window.purrwagon.lastFrame().gui.some((g) => g.text === 'TAP TO PLAY AGAIN'),
           120000);
       assert.equal(over.state['GUI_Countdown.GameOver'], true);
       await page.touchscreen.tap(W / 2, H * 0.4);
       const second = await waitFrame(page, () => {
         const f = window.purrwagon.lastFrame();
         return !f.state['GUI_Countdown.GameOver'] && f.state['GUI_Countdown.startedCounting'] &&
             f.state['GUI_Countdown.timeLeft'] > 50;
       }, 20000);
       assert.equal(second.scene.index, 2);
       assert.ok(second.frame > over.frame);
       assert.deepEqual(errors, []);
     } finally {
       await browser.close();
       server.close();
     }
   });
