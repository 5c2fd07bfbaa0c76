// Cache-first for the site's own files. The cache is named after this
// copy's scope and the page's build: a new build replaces its own scope's
// old cache whole, and builds at other paths of the server keep theirs.
// The files are fetched past the browser's HTTP cache, so that a new
// build's cache never holds an old page the server sent long ago.
const PREFIX = `titration ${self.registration.scope} `;
const CACHE = PREFIX + "@VERSION@";
const FILES = ["./", "./index.html", "./manifest.webmanifest", "./icon-192.png", "./icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: "reload"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
