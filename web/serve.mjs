// A static server for the site: the files of one folder on 127.0.0.1, with
// the types a static host gives them (application/wasm for the engine, which
// the browser then compiles while it streams in).
//
//   node web/serve.mjs SITE-FOLDER [PORT]     (make serve-web)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

/**
 * Serves the files of `root`, and `extra` (a path to [type, body]), on
 * 127.0.0.1 at `port` (0: a free one); resolves with the server and its
 * address.
 */
export async function serve(root, { port = 0, extra = {} } = {}) {
  const folder = path.resolve(root);
  const server = createServer(async (request, response) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (extra[pathname]) {
      const [type, body] = extra[pathname];
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
      response.end(body);
      return;
    }
    const file = path.join(folder, pathname.endsWith('/') ? `${pathname}index.html` : pathname);
    const type = TYPES[path.extname(file)];
    if (!file.startsWith(folder + path.sep) || !type) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node web/serve.mjs SITE-FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(root, { port: Number(port) });
  console.log(`Serving ${root} at ${url} (Ctrl+C stops)`);
}
