'use strict';
// The offline cache: every file of the build is kept on the first visit, so the game starts
// again with no network. Online, a file is asked of the network first and the cached copy
// refreshed, so a new build reaches the player on the next start.
const CACHE = 'tank-web-1';
const FILES = ['./', 'index.html', 'tankgame.js', 'tankgame.wasm', 'tankgame.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // A page with flags in its query is the same page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(key, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      return hit || Response.error();
    });
  }));
});
