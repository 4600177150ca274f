// The service worker: keeps the whole site in the browser's cache from the first visit on, so
// the game starts and plays with the network off. The build fills in the version (a hash of
// the site's files) and the file list; a new version replaces the old cache.
'use strict';
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'purrwagon-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
      caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then(
              (names) => Promise.all(names.filter((n) => n.startsWith('purrwagon-') && n !== CACHE)
                                         .map((n) => caches.delete(n))))
          .then(() => self.clients.claim()));
});

// The site's own files come from the cache (the query string carries the game's flags, not a
// different file); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(
      (cache) => cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});
