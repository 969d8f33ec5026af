// The game's offline copy. The build writes its version and files in (a version is a hash of
// the game's files): a new version is a new service worker, which copies the new files, takes
// over and drops the old copy, so the next start runs the new game, online or not.
'use strict';
const version = '/*BEDLAM_VERSION*/';
const files = /*BEDLAM_FILES*/[];
const cacheName = 'bedlam-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('bedlam-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the copy (the page's parameters do not make another file); the
// rest, and a file the copy lacks, from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'bedlam.html';
  if (!files.includes(name)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(name))
    .then((cached) => cached || fetch(event.request)));
});
