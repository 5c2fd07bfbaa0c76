// The results kept in the browser: one IndexedDB object store, one
// transaction per change. Keys come from the store's own counter, so presses
// in two tabs at once each add their own row.
"use strict";

const resultsStore = (() => {
  const NAME = "titration", STORE = "results";

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  function open() {
    const r = indexedDB.open(NAME, 1);
    r.onupgradeneeded = () => r.result.createObjectStore(STORE, {keyPath: "id", autoIncrement: true});
    return request(r);
  }
  let database = null;
  async function store(mode) {
    database = database || await open();
    return database.transaction(STORE, mode).objectStore(STORE);
  }
  function done(objectStore) {
    return new Promise((resolve, reject) => {
      objectStore.transaction.oncomplete = () => resolve();
      objectStore.transaction.onerror = () => reject(objectStore.transaction.error);
      objectStore.transaction.onabort = () => reject(objectStore.transaction.error);
    });
  }
  // Other tabs of the page hear of every change and read the rows again.
  const channel = "BroadcastChannel" in self ? new BroadcastChannel("titration-results") : null;
  const tell = () => channel && channel.postMessage("changed");

  return {
    async all() {
      return request((await store("readonly")).getAll());
    },
    async add(row) {
      const s = await store("readwrite");
      s.add(row);
      await done(s);
      tell();
    },
    async remove(ids) {
      const s = await store("readwrite");
      for (const id of ids) s.delete(id);
      await done(s);
      tell();
    },
    async clear() {
      const s = await store("readwrite");
      s.clear();
      await done(s);
      tell();
    },
    onChange(listener) {
      if (channel) channel.onmessage = listener;
    },
  };
})();
