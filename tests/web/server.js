// A static server for the built site on 127.0.0.1 (a free port), plus the content addresses the
// tests download from: /remote/<name> serves what the test put there with remote.set().
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const crypto = require("crypto");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".txt": "text/plain",
};

// quality: brotli's; 11 is what a host precompresses with, the tests take a quick 5.
function start(root, quality = 5) {
  const remote = new Map();
  const packed = new Map();  // file + encoding -> compressed body (compressed once, like a host's)
  const log = [];  // every request path, for the transfer figures
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname.startsWith("/remote/")) {
      // Downloads may come from another name for this server (CORS, as a content host allows).
      const cors = { "access-control-allow-origin": "*", "access-control-allow-headers": "*" };
      if (req.method === "OPTIONS") { res.writeHead(204, cors); res.end(); return; }
      const r = remote.get(url.pathname.slice(8));
      if (!r) { res.writeHead(404, cors); res.end(); return; }
      if (r.location) { res.writeHead(302, { ...cors, location: r.location, "cache-control": "no-store" }); res.end(); return; }
      res.writeHead(200, { ...cors, "content-type": r.type, "cache-control": "no-store" });
      res.end(r.body);
      return;
    }
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(root, rel);
    if (!path.resolve(file).startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    const raw = fs.readFileSync(file);
    let body = raw;
    // Revalidated on every use, as a static host serves files without hashed names.
    const etag = '"' + crypto.createHash("sha1").update(raw).digest("hex").slice(0, 20) + '"';
    const headers = { "content-type": TYPES[path.extname(file)] || "application/octet-stream", "cache-control": "no-cache", etag };
    if (req.headers["if-none-match"] === etag) {
      log.push({ path: rel, bytes: 0, raw: raw.length, encoding: "304" });
      res.writeHead(304, headers);
      res.end();
      return;
    }
    // Compressed as a static host would serve it.
    const accept = String(req.headers["accept-encoding"] || "");
    const enc = /\bbr\b/.test(accept) ? "br" : /\bgzip\b/.test(accept) ? "gzip" : "";
    if (enc) {
      const k = file + "|" + enc + "|" + fs.statSync(file).mtimeMs;
      if (!packed.has(k))
        packed.set(k, enc === "br" ? zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: quality } })
                                   : zlib.gzipSync(raw, { level: 9 }));
      body = packed.get(k);
      headers["content-encoding"] = enc;
    }
    headers["content-length"] = body.length;
    log.push({ path: rel, bytes: body.length, raw: raw.length, encoding: enc });
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const port = server.address().port;
      resolve({
        url: `http://127.0.0.1:${port}/`,
        log,
        port,
        remote: {
          set: (name, body, type = "application/json") => remote.set(name, { body, type }),
          redirect: (name, location) => remote.set(name, { location }),
        },
        setRoot: (dir) => { root = dir; },  // a new version of the site, same address
        close: () => new Promise((done) => { server.closeAllConnections && server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

module.exports = { start };
