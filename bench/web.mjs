// The web page's figures, for bench/run: what a player downloads (compressed, as served), the
// time from opening the page to the menu's first frame, and the frames per second of the test
// level in headless chromium on its software GL against the desktop build in a window on
// llvmpipe, one after the other in this run. Not a test: the numbers belong to this machine.
//   node bench/web.mjs --page build-web/page --native build-bench/checkpoint-rush
//                      [--figures FILE.json] [--seconds S]
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";
import {createRequire} from "node:module";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
// The browser test's own packages (tests/web/package.json).
const require = createRequire(path.join(root, "tests/web/package.json"));
const puppeteer = (await import(require.resolve("puppeteer-core"))).default;
const {startServer} = await import(path.join(root, "tests/web/serve.mjs"));

const options = {page: path.join(root, "build-web/page"), native: null, figures: null, seconds: 10};
for (let i = 2; i < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
}
const seconds = Number(options.seconds);
const size = {width: 1280, height: 720};

function downloadBytes() {
  let total = 0;
  for (const name of ["index.html", "checkpoint-rush.js", "checkpoint-rush.wasm",
                      "checkpoint-rush.data", "files.json"]) {
    const file = path.join(options.page, name);
    total += fs.statSync(fs.existsSync(file + ".gz") ? file + ".gz" : file).size;
  }
  return total;
}

async function inPage(browser, base, query, until) {
  const page = await browser.newPage();
  await page.setViewport(size);
  const lines = [];
  page.on("console", (message) => message.type() === "log" && lines.push(message.text()));
  const opened = Date.now();
  await page.goto(base + query);
  await page.waitForFunction(until, {timeout: 300000, polling: "raf"});
  const took = Date.now() - opened;
  await page.close();
  return {took, lines};
}

function summaryOf(lines) {
  const found = lines.filter((line) => /^\{.*"frames"/.test(line)).at(-1);
  return found ? JSON.parse(found) : null;
}

const {server, url: base} = await startServer(options.page);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "cr-web-bench-"));
const browser = await puppeteer.launch({
  executablePath: process.env.CR_CHROMIUM || "/usr/bin/chromium", headless: true,
  userDataDir: profile,
  args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--no-sandbox", "--mute-audio"],
});
const rows = [];
let failed = false;
try {
  const menu = await inPage(browser, base, "?scene=MainMenu&seconds=600",
                            () => window.Module && window.Module.crControls &&
                                  window.Module.crControls().scene === "MainMenu");
  const level = await inPage(browser, base, `?scene=TestLevel&seconds=${seconds}&size=1280x720`,
                             () => window.crExitCode !== undefined);
  const web = summaryOf(level.lines);
  const webFps = web.frames / web.seconds;
  rows.push(["download, compressed (program, content, page)",
             `${(downloadBytes() / 1048576).toFixed(2)} MiB`]);
  rows.push(["opening the page to the menu's first frame", `${(menu.took / 1000).toFixed(2)} s`]);
  rows.push([`test level, ${size.width}x${size.height}, headless chromium (SwiftShader)`,
             `${webFps.toFixed(1)} fps`]);
  if (options.native) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "cr-web-bench-native-"));
    const out = execFileSync(options.native, ["--scene", "TestLevel", "--seconds", String(seconds),
                                              "--size", `${size.width}x${size.height}`,
                                              "--data-dir", data],
                             {env: {...process.env, SDL_VIDEODRIVER: "offscreen",
                                    SDL_AUDIODRIVER: "dummy"},
                              stdio: ["ignore", "pipe", "ignore"]});
    fs.rmSync(data, {recursive: true, force: true});
    const desktop = JSON.parse(out.toString().trim().split("\n").at(-1));
    const desktopFps = desktop.frames / desktop.seconds;
    rows.push([`test level, ${size.width}x${size.height}, desktop window (llvmpipe)`,
               `${desktopFps.toFixed(1)} fps`]);
    rows.push(["test level, page's frames per desktop frame", (webFps / desktopFps).toFixed(2)]);
  }
} catch (error) {
  console.log(`web: failed: ${error.message}`);
  failed = true;
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
for (const [figure, value] of rows) {
  console.log(`${figure}: ${value}`);
}
const verdict = failed ? "ERROR" : "RAN";
console.log(`verdict web: ${verdict}`);
if (options.figures) {
  fs.writeFileSync(options.figures, JSON.stringify({
    program: "web", verdict, rows: rows.map(([figure, value]) => [figure, value, "", "shown"]),
  }));
}
process.exit(failed ? 1 : 0);
