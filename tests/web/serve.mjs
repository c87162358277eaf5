// A static server for the web build on 127.0.0.1, with no packages of its own: it sends the
// compressed copy of a file (NAME.gz) to a browser that takes gzip, with the file's own type,
// and never anything outside the folders it was given.
//   node serve.mjs PAGE_FOLDER [--port N] [--mount /PREFIX=FOLDER ...]
// Prints "serving http://127.0.0.1:PORT/" once it listens (port 0: any free one).
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".json": "application/json", ".data": "application/octet-stream", ".png": "image/png",
};

export function startServer(root, {port = 0, mounts = {}} = {}) {
  const folders = [["/", path.resolve(root)],
                   ...Object.entries(mounts).map(([prefix, dir]) => [prefix.replace(/\/?$/, "/"),
                                                                      path.resolve(dir)])];
  // Longest prefix first, so a mount wins over the page's own folder.
  folders.sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer((request, response) => {
    const send = (status, text) => {
      response.writeHead(status, {"Content-Type": "text/plain"});
      response.end(text);
    };
    if (request.method !== "GET" && request.method !== "HEAD") {
      return send(405, "only GET and HEAD");
    }
    let wanted;
    try {
      wanted = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      return send(400, "bad address");
    }
    if (wanted.includes("\0")) {
      return send(400, "bad address");
    }
    if (wanted.endsWith("/")) {
      wanted += "index.html";
    }
    const [prefix, dir] = folders.find(([p]) => wanted.startsWith(p));
    const file = path.resolve(dir, "." + wanted.slice(prefix.length - 1));
    if (file !== dir && !file.startsWith(dir + path.sep)) {
      return send(403, "outside the served folders");
    }
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      return send(404, "not found");
    }
    if (!stat.isFile()) {
      return send(404, "not found");
    }
    const headers = {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                     "Cache-Control": "no-cache", "Vary": "Accept-Encoding"};
    let body = file;
    const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "");
    if (gzip && fs.existsSync(file + ".gz") && fs.statSync(file + ".gz").mtimeMs >= stat.mtimeMs) {
      body = file + ".gz";
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = fs.statSync(body).size;
    response.writeHead(200, headers);
    if (request.method === "HEAD") {
      return response.end();
    }
    fs.createReadStream(body).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  let port = 8080;
  const mounts = {};
  let root = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--port") {
      port = Number(args[++i]);
    } else if (args[i] === "--mount") {
      const [prefix, dir] = args[++i].split("=");
      mounts[prefix] = dir;
    } else {
      root = args[i];
    }
  }
  if (!root || !Number.isInteger(port)) {
    console.error("usage: node serve.mjs PAGE_FOLDER [--port N] [--mount /PREFIX=FOLDER]");
    process.exit(2);
  }
  const {url} = await startServer(root, {port, mounts});
  console.log(`serving ${url}`);
}
