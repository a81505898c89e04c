// A static server for the built site, on the loopback address only: `node web/serve.js
// [port] [folder]` (tools/web.sh runs it); the browser tests start one on a free port.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves files under `site` only: every path is resolved and must stay inside it.
function serve(site, port = 0) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    let file;
    try {
      file = path.resolve(root, '.' + decodeURIComponent(new URL(req.url, 'http://x').pathname));
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (statErr, st) => {
      if (!statErr && st.isDirectory()) file = path.join(file, 'index.html');
      fs.readFile(file, (err, data) => {
        if (err) {
          res.writeHead(404).end();
          return;
        }
        res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Cache-Control': 'no-store'});
        res.end(data);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((r) => server.close(r)),
    }));
  });
}

module.exports = {serve};

if (require.main === module) {
  const port = Number(process.argv[2] || 8080);
  const site = process.argv[3] || path.join(__dirname, '..', 'build', 'web', 'site');
  serve(site, port).then((s) => console.log(`Tessvane in the browser: ${s.url}`),
                         (e) => { console.error(`Cannot serve on port ${port}: ${e.message}`);
                                  process.exit(1); });
}
