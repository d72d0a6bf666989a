// The page offline: this worker keeps the site's files in a cache named by
// the build's version (a hash of every file, written in when the site is
// built), so that a new build brings a new worker, which fetches the new
// files and removes the old cache. It serves the files from the cache first,
// and the network only for what the cache lacks.
const VERSION = '@SITE_VERSION@';
const CACHE = `floatformats-${VERSION}`;
const FILES = [@SITE_FILES@];

// engine.wasm is kept as application/wasm, whatever type the host gave it,
// so that the browser compiles it while it streams in from the cache too.
async function fetchFresh(file) {
  const response = await fetch(new Request(file, { cache: 'reload' }));
  if (!response.ok) {
    throw new Error(`${file}: ${response.status}`);
  }
  if (file.endsWith('.wasm') && response.headers.get('Content-Type') !== 'application/wasm') {
    return new Response(await response.arrayBuffer(), { headers: { 'Content-Type': 'application/wasm' } });
  }
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (file) => cache.put(file, await fetchFresh(file))));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('floatformats-') && name !== CACHE) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

// The page's address carries the view after '?': any address of the page
// is the page.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;
  }
  const scope = new URL(self.registration.scope);
  const key = request.mode === 'navigate' && url.pathname === scope.pathname ? 'index.html' : request;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(key, { ignoreSearch: request.mode === 'navigate' })) ?? fetch(request);
  })());
});
