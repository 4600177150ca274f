// The browser build run headless under node: the very purrwagon.js and .wasm of the site.
//   SITE=build-web/site node --test web/test/node.test.js
'use strict';
const {it} = require('node:test');
const assert = require('node:assert/strict');
const {spawnSync} = require('child_process');
const path = require('path');

const game = path.resolve(process.env.SITE || 'build-web/site', 'purrwagon.js');

function play(flags) {
  const run = spawnSync(
      process.execPath,
      [game, '--headless', '--scene', '2', '--seconds', '62', '--trace', '-', ...flags],
      {encoding: 'utf8', maxBuffer: 1 << 30, timeout: 120000});
  assert.equal(run.status, 0, 'exit status; stderr: ' + run.stderr);
  const frames = run.stdout.trim().split('\n').map((l) => JSON.parse(l));
  return {frames, last: frames[frames.length - 1]};
}

it('plays a whole 62 s game with the autopilot', {timeout: 120000}, () => {
  const {frames, last} = play(['--demo']);
  assert.equal(frames.length, 62 * 60);
  assert.ok(last.t > 61.9, 'game time at the end: ' + last.t);
  assert.equal(last.scene.index, 2);
  assert.ok(last.state['GUI_Score.Score'] > 0, 'the autopilot caught balls');
});

it('finishes the game when the clock runs out', {timeout: 120000}, () => {
  const {frames, last} = play([]);
  assert.equal(last.state['GUI_Countdown.GameOver'], true);
  assert.equal(last.state['GUI_Countdown.ShowGameOverGUI'], true);
  // Nothing was touched, so the call to play again speaks of the keyboard.
  assert.ok(
      frames.some((f) => f.gui.some((g) => g.text === 'GAME OVER')) &&
          last.gui.some((g) => g.text === 'PRESS SPACE TO PLAY AGAIN'),
      'the game-over screen');
});
