// The web build in a real browser: the system's chromium, headless on its software GL, driven
// through the DevTools protocol. Each case opens the page as a player's browser would, on one
// browser profile, so the stored settings carry over from case to case as they would for a
// player, and are checked after the browser itself was closed and started again.
//   node --test tests/web/web_test.mjs      (after scripts/web --build-only)
// CR_WEB_PAGE names the page's folder (default build-web/page); CR_WEB_NATIVE the desktop
// build's binary, whose headless replay the page's is held to.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, it} from "node:test";
import {fileURLToPath} from "node:url";

import puppeteer from "puppeteer-core";

import {startServer} from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const pageDir = process.env.CR_WEB_PAGE || path.join(root, "build-web/page");
const chromium = process.env.CR_CHROMIUM || "/usr/bin/chromium";
const screen = {width: 1280, height: 720};
const runTimeout = 240000;

let server;
let base;
let browser;
let profile;
let downloads;

async function launch() {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
}

// Opens the page at `query` and waits for its run to end: the console's lines, the summary
// (the last JSON line with a frame count) and the exit code. `drive(page)` runs alongside.
async function runPage(query, {scale = 1, drive = null, mobile = false} = {}) {
  const page = await browser.newPage();
  const lines = [];
  const problems = [];
  // What the program prints (stdout) comes as plain logs; the browser's own notes do not.
  page.on("console", (message) => {
    if (message.type() === "log") {
      lines.push(message.text());
    }
  });
  page.on("pageerror", (error) => problems.push(error.message));
  await page.setViewport({...screen, deviceScaleFactor: scale, isMobile: mobile, hasTouch: mobile});
  const client = await page.createCDPSession();
  await client.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
  await page.goto(base + query);
  const driving = drive ? drive(page, client) : Promise.resolve();
  await page.waitForFunction(() => window.crExitCode !== undefined,
                             {timeout: runTimeout, polling: 200});
  await driving;
  const code = await page.evaluate(() => window.crExitCode);
  await page.close();
  assert.deepEqual(problems, [], "no script errors in the page");
  const summaries = lines.filter((line) => /^\{.*"frames"/.test(line));
  return {lines, code, summary: summaries.length ? JSON.parse(summaries.at(-1)) : null};
}

// The stored settings as the settings tool lists them in the page.
async function storedSettings() {
  const {lines, code} = await runPage("?settings=list");
  assert.equal(code, 0, lines.join("\n"));
  return lines.filter((line) => !line.startsWith("checkpoint-rush:"));
}

function readPng(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.subarray(1, 4).toString(), "PNG", `${file} is a PNG`);
  return {width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20)};
}

// Waits for the first pressable button named, or whose click passes, one of `names` (and below
// an object named `parent`, when given); its place in CSS pixels from the top left.
async function waitForButton(page, names, parent = null) {
  const found = await page.waitForFunction(
    (wanted, under) => {
      const shown = window.Module && window.Module.crControls ? window.Module.crControls() : null;
      return (shown && shown.buttons.find((button) =>
        (under === null || button.parent === under) &&
        (wanted.includes(button.name) || button.texts.some((text) => wanted.includes(text))))) ||
        null;
    },
    {timeout: 60000, polling: 100}, names, parent).catch(async (error) => {
    const shown = await page.evaluate(() => window.Module?.crControls?.());
    throw new Error(`no ${names.join(" or ")} button: ${error.message}; shown: ` +
                    JSON.stringify(shown && {scene: shown.scene,
                                             buttons: shown.buttons.map((b) => b.name)}));
  });
  const button = await found.jsonValue();
  return {name: button.name, x: button.x + button.width / 2, y: button.y + button.height / 2};
}

// A finger down and up again on the button's middle, as the browser gets it from a screen.
async function tap(client, point) {
  const touch = {x: point.x, y: point.y, id: 1};
  await client.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [touch]});
  await new Promise((resolve) => setTimeout(resolve, 120));
  await client.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
}

async function waitForScene(page, name) {
  await page.waitForFunction((wanted) => window.Module && window.Module.crControls &&
                                         window.Module.crControls().scene === wanted,
                             {timeout: 120000, polling: 200}, name);
}

// A page on a browser profile of its own, as a first visit is.
async function freshPage({mobile}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Keys go to the page in front, as they do to the tab a player looks at.
  await page.bringToFront();
  await page.setViewport({...screen, isMobile: mobile, hasTouch: mobile});
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  return {context, page, problems};
}

before(async () => {
  assert.ok(fs.existsSync(path.join(pageDir, "checkpoint-rush.wasm")),
            `no web build in ${pageDir}: run scripts/web --build-only`);
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "cr-web-profile-"));
  downloads = fs.mkdtempSync(path.join(os.tmpdir(), "cr-web-downloads-"));
  ({server, url: base} = await startServer(pageDir,
                                           {mounts: {"/fixtures": path.join(root, "tests/fixtures")}}));
  await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  for (const folder of [profile, downloads]) {
    if (folder) {
      fs.rmSync(folder, {recursive: true, force: true});
    }
  }
});

describe("the page loads", () => {
  it("sends the program and the content compressed", async () => {
    for (const name of ["checkpoint-rush.wasm", "checkpoint-rush.data"]) {
      const response = await fetch(base + name, {headers: {"Accept-Encoding": "gzip"}});
      assert.equal(response.headers.get("content-encoding"), "gzip", name);
      await response.arrayBuffer();
    }
  });

  // What the page says instead of starting: the address, and what the browser lacks (taken
  // away before the page's own script runs).
  const refusals = [
    {what: "a recording from another site",
     query: "?input=" + encodeURIComponent("http://example.invalid/drive.json"),
     says: "input=http://example.invalid/drive.json: only a recording from this site can be " +
           "replayed"},
    {what: "a screenshot name with a folder", query: "?screenshot=../shot.png",
     says: "screenshot=../shot.png: a file name ending in .png, of letters, digits, '.', '_' " +
           "and '-'"},
    {what: "no WebGL 2", query: "",
     before: () => {
       const real = HTMLCanvasElement.prototype.getContext;
       HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
         return kind === "webgl2" ? null : real.call(this, kind, ...rest);
       };
     },
     says: "This game draws with WebGL 2, which this browser does not offer here. Try a " +
           "current browser, or turn on graphics acceleration in its settings."},
    {what: "no storage for the page", query: "",
     before: () => Object.defineProperty(window, "indexedDB", {value: undefined}),
     says: "This browser keeps no storage for this page (private browsing may turn it off), " +
           "so progress could not be kept. Open the page in a normal window to play."},
  ];
  for (const refusal of refusals) {
    it(`says so in words for ${refusal.what}`, async () => {
      const page = await browser.newPage();
      if (refusal.before) {
        await page.evaluateOnNewDocument(refusal.before);
      }
      await page.goto(base + refusal.query);
      const text = await page.$eval("#message", (element) => element.textContent);
      const started = await page.evaluate(() => typeof window.Module?.wasmBinary);
      await page.close();
      assert.equal(text, refusal.says);
      assert.equal(started, "undefined", "nothing fetched or started");
    });
  }
});

// The recorded drive on a fresh profile: the page's replay is the desktop's, and what it
// stored is there after a reload and after the browser was closed. The second case reads what
// the first stored.
describe("a recorded drive in the page", () => {
  const stored = ["Camera\tint\t1", "TestLevel\tint\t1", "TestLevel_BestTime\tfloat\t29.666668",
                  "TotalCoins\tint\t159", "Unlock\tint\t16"];

  it("replays to the finish as the desktop build does", async () => {
    // A quarter of the pixels: the software GL keeps up with the display's 60 frames.
    const {lines, code, summary} = await runPage(
      "?scene=TestLevel&input=/fixtures/drive_to_finish.json&stop-after-input&size=1280x720",
      {scale: 0.25});
    assert.equal(code, 0, lines.join("\n"));
    assert.deepEqual(summary, {Unlock: 16, coinsPickedUp: 5, finished: true, frames: 2001,
                               raceTime: 29.666667938232422, scene: "TestLevel", seconds: 33.35,
                               wallet: 159});
    const native = process.env.CR_WEB_NATIVE;
    if (native) {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), "cr-web-native-"));
      const out = execFileSync(native, ["--headless", "--scene", "TestLevel", "--input",
                                        path.join(root, "tests/fixtures/drive_to_finish.json"),
                                        "--stop-after-input", "--data-dir", data],
                               {env: {...process.env, CHECKPOINT_RUSH_CONTENT: path.join(root, "content")},
                                stdio: ["ignore", "pipe", "ignore"]});
      fs.rmSync(data, {recursive: true, force: true});
      assert.deepEqual(summary, JSON.parse(out.toString().trim().split("\n").at(-1)));
    }
  });

  it("leaves every key stored through a reload and a closed browser", async () => {
    assert.deepEqual(await storedSettings(), stored, "after the run");
    assert.deepEqual(await storedSettings(), stored, "after a reload");
    await browser.close();
    await launch();
    assert.deepEqual(await storedSettings(), stored, "after the browser was closed");
  });
});

// A browser whose storage refuses writes (a full disk, a quota): the page says so, the run
// ends with code 1 after its tries, and what was stored before is all still there, whole.
describe("a browser storage that refuses writes", () => {
  // Each write's transaction is abandoned, as the browser abandons one that finds the disk
  // full when it commits.
  const refuse = () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(...args) {
      const request = put.apply(this, args);
      this.transaction.abort();
      return request;
    };
  };

  it("is said on the page, fails the run and keeps the stored settings as they were", async () => {
    const before = await storedSettings();
    const page = await browser.newPage();
    const lines = [];
    const errors = [];
    page.on("console", (message) => (message.type() === "log" ? lines : errors).push(message.text()));
    await page.evaluateOnNewDocument(refuse);
    await page.goto(base + "?settings=" + encodeURIComponent("set TotalCoins int 7"));
    await page.waitForFunction(() => window.crExitCode !== undefined,
                               {timeout: 60000, polling: 200});
    const code = await page.evaluate(() => window.crExitCode);
    const banner = await page.$eval("#banner", (element) =>
      element.style.display === "block" ? element.textContent : "");
    await page.close();
    assert.equal(code, 1, lines.join("\n"));
    assert.equal(banner, "Progress could not be saved in this browser; trying again…");
    assert.ok(errors.some((text) => text.startsWith(
      "checkpoint-rush: the progress could not be saved in this browser (")),
              errors.join("\n"));
    assert.deepEqual(await storedSettings(), before);
  });

  it("saves the change once the storage takes writes again", async () => {
    const {lines, code} = await runPage("?settings=" + encodeURIComponent("set TotalCoins int 7"));
    assert.equal(code, 0, lines.join("\n"));
    const after = await storedSettings();
    assert.ok(after.includes("TotalCoins\tint\t7"), after.join("\n"));
  });
});

describe("the runner in the page", () => {
  it("writes the level's screenshot as a PNG download of the page's size", async () => {
    const {lines, code} = await runPage(
      "?scene=TestLevel&seconds=3&size=1280x720&screenshot=level.png");
    assert.equal(code, 0, lines.join("\n"));
    const file = path.join(downloads, "level.png");
    for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 100) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(readPng(file), screen);
    assert.ok(lines.includes("screenshot: /screenshots/level.png"), lines.join("\n"));
  });
});

describe("touch and mouse", () => {
  it("take a phone's fingers from the splash through the menus to the first level", async () => {
    const {context, page, problems} = await freshPage({mobile: true});
    await page.goto(base + "?seconds=600");
    const client = await page.createCDPSession();
    const pressed = [];
    // Consent, the daily reward, Play, the vehicle, the first level's button, the controls.
    for (const [names, parent] of [[["OK"]], [["day1"]], [["Play"]], [["Select"]],
                                   [["Button"], "2"], [["ButtonMode"]]]) {
      const button = await waitForButton(page, names, parent || null);
      pressed.push(button.name);
      await tap(client, button);
    }
    await waitForScene(page, "Meadow Lane");
    await context.close();
    assert.deepEqual(pressed, ["OK", "day1", "Play", "Select", "Button", "ButtonMode"]);
    assert.deepEqual(problems, []);
  });

  // A desktop's mouse through the menus, then a way back from the vehicle choice to the menu:
  // the Escape key, and the browser's back button, which the page tells the game as Escape.
  const backs = [
    {what: "the Escape key", back: async (page) => {
      await page.focus("#canvas");
      await page.keyboard.down("Escape");
      await new Promise((resolve) => setTimeout(resolve, 150));
      await page.keyboard.up("Escape");
    }},
    {what: "the browser's back button", back: (page) => page.goBack()},
  ];
  for (const {what, back} of backs) {
    it(`take a desktop's mouse clicks, and ${what} back to the menu`, async () => {
      const {context, page, problems} = await freshPage({mobile: false});
      await page.goto(base + "?seconds=600");
      const click = async (names) => {
        const button = await waitForButton(page, names);
        await page.mouse.click(button.x, button.y, {delay: 80});
      };
      await click(["OK"]);
      await click(["day1"]);
      await click(["Play"]);
      await waitForButton(page, ["Select"]);
      await back(page);
      const play = await waitForButton(page, ["Play"]);
      const scene = await page.evaluate(() => window.Module.crControls().scene);
      await context.close();
      assert.equal(play.name, "Play");
      assert.equal(scene, "MainMenu");
      assert.deepEqual(problems, []);
    });
  }
});
