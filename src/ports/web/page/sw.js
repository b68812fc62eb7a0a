// The offline cache of one build. Files named by their content hash are served from the cache first;
// the page and the other unhashed files come from the network when it answers and from the cache
// when it does not. A new build has a new cache name: it installs beside the old one, takes over on
// the next visit, and removes the old cache.
const CACHE = "quibrant-@VERSION@";
const ASSETS = ["./", @ASSETS@];
const HASHED = /\.[0-9a-f]{8,}\.[a-z0-9]+$/;

self.addEventListener("install", (event) => {
    event.waitUntil(
        caches.open(CACHE)
            // Hashed files may come from the HTTP cache (the page has just loaded them); the others
            // are revalidated so the cache holds this build's page.
            .then((cache) => cache.addAll(ASSETS.map((a) => (HASHED.test(a) ? a : new Request(a, { cache: "no-cache" })))))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener("activate", (event) => {
    event.waitUntil(
        caches.keys().then((keys) =>
            Promise.all(keys.filter((k) => k.startsWith("quibrant-") && k !== CACHE).map((k) => caches.delete(k)))),
    );
});

async function cacheFirst(request) {
    const cached = await caches.match(request);
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok) (await caches.open(CACHE)).put(request, response.clone());
    return response;
}

async function networkFirst(request) {
    try {
        const response = await fetch(request);
        if (response.ok) (await caches.open(CACHE)).put(request, response.clone());
        return response;
    } catch (e) {
        const cached = (await caches.match(request, { ignoreSearch: true })) ||
            (request.mode === "navigate" ? await caches.match("./") : undefined);
        if (cached) return cached;
        throw e;
    }
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET") return;
    const url = new URL(request.url);
    if (url.origin !== self.location.origin) return;
    // The server's live answers (configuration, ads, store pages) are never kept: offline means offline.
    if (url.pathname.startsWith("/api/") || url.pathname.startsWith("/store/")) return;
    event.respondWith(HASHED.test(url.pathname) ? cacheFirst(request) : networkFirst(request));
});
