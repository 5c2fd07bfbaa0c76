// The results kept in the browser: one IndexedDB object store, one
// transaction per change. Keys come from the store's own counter, so presses
// in two tabs at once each add their own row. Each copy of the site has a
// database of its own, named after its folder's path: two builds on one
// server (/a/, /b/) never share or clear each other's results, and a new
// build in the same folder keeps them. Where the browser keeps nothing
// (site data blocked, no IndexedDB) the rows live in the page until it
// closes, and the store says why.
"use strict";

const resultsStore = (() => {
  const STORE = "results";
  const folder = location.pathname.slice(0, location.pathname.lastIndexOf("/") + 1);
  const NAME = `titration ${folder}`;
  // The one database that earlier versions kept for every copy at an origin.
  const SHARED_NAME = "titration";
  const CHUNK = 5000;  // rows a read takes at once, so no read holds the page long

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  function done(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }
  // A UUID made at the press; crypto.randomUUID() where the page is a
  // secure context, the same version 4 form from getRandomValues elsewhere
  // (a plain http intranet server).
  function uuid() {
    if (crypto.randomUUID) return crypto.randomUUID();
    const b = crypto.getRandomValues(new Uint8Array(16));
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    const hex = [...b].map((x) => x.toString(16).padStart(2, "0")).join("");
    return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
  }

  let database = null;
  let failure = null;     // why nothing is kept, once known
  let memory = null;      // the rows, by key, when nothing is kept
  let nextKey = 1;
  let moved = 0;          // rows taken over from the shared database

  // The rows an earlier version kept in the shared database, moved into
  // this copy's own, once: the first copy opened at the origin takes them.
  async function adoptShared(db) {
    if (!indexedDB.databases) return;
    const names = (await indexedDB.databases()).map((d) => d.name);
    if (!names.includes(SHARED_NAME)) return;
    const shared = await request(indexedDB.open(SHARED_NAME));
    let rows = [];
    if (shared.objectStoreNames.contains(STORE)) {
      rows = await request(shared.transaction(STORE, "readonly").objectStore(STORE).getAll());
    }
    shared.close();
    if (rows.length) {
      const t = db.transaction(STORE, "readwrite");
      for (const {id: _, ...row} of rows) t.objectStore(STORE).add({uuid: uuid(), label: "", ...row});
      await done(t);
    }
    await request(indexedDB.deleteDatabase(SHARED_NAME));
    moved = rows.length;
  }

  async function open() {
    if (!self.indexedDB) throw new Error("this browser has no IndexedDB");
    const r = indexedDB.open(NAME, 1);
    let created = false;
    r.onupgradeneeded = () => {
      created = true;
      r.result.createObjectStore(STORE, {keyPath: "id", autoIncrement: true});
    };
    const db = await request(r);
    if (created) await adoptShared(db).catch(() => {});
    return db;
  }

  // Other tabs of the same copy hear of every change as what changed.
  const channel = "BroadcastChannel" in self ? new BroadcastChannel(`titration-results ${folder}`) : null;
  const tell = (change) => channel && channel.postMessage(change);

  function objectStore(mode) {
    const t = database.transaction(STORE, mode, {durability: "relaxed"});
    return [t, t.objectStore(STORE)];
  }

  return {
    // Opens the store: {kept: true}, or {kept: false, reason} when the
    // browser keeps nothing; then {moved} rows from an earlier version.
    async start() {
      try {
        database = await open();
      } catch (error) {
        failure = error && error.message ? error.message : String(error);
        memory = new Map();
      }
      return {kept: !failure, reason: failure, moved};
    },
    // Whether the browser will keep the results when it runs short of room:
    // true, false, or null when it cannot say.
    async persist() {
      if (failure || !navigator.storage || !navigator.storage.persist) return null;
      try {
        return (await navigator.storage.persisted()) || await navigator.storage.persist();
      } catch {
        return null;
      }
    },
    // The latest `count` rows, oldest first, and how many there are.
    async latest(count) {
      if (memory) return {rows: [...memory.values()].slice(-count), total: memory.size};
      const [t, s] = objectStore("readonly");
      const total = request(s.count());
      const rows = [];
      await new Promise((resolve, reject) => {
        const cursor = s.openCursor(null, "prev");
        cursor.onerror = () => reject(cursor.error);
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c || rows.length === count) return resolve();
          rows.push(c.value);
          c.continue();
        };
      });
      await done(t);
      return {rows: rows.reverse(), total: await total};
    },
    // Every row, oldest first, read a chunk at a time.
    async all() {
      if (memory) return [...memory.values()];
      const rows = [];
      let range = null;
      for (;;) {
        const [, s] = objectStore("readonly");
        const chunk = await request(s.getAll(range, CHUNK));
        rows.push(...chunk);
        if (chunk.length < CHUNK) return rows;
        range = IDBKeyRange.lowerBound(chunk[chunk.length - 1].id, true);
      }
    },
    // Keeps a new row; gives it back with its key and UUID.
    async add(fields) {
      const row = {uuid: uuid(), label: "", ...fields};
      if (memory) {
        row.id = nextKey++;
        memory.set(row.id, row);
        return row;
      }
      const [t, s] = objectStore("readwrite");
      const key = request(s.add(row));
      await done(t);
      row.id = await key;
      tell({kind: "add", row});
      return row;
    },
    async update(row) {
      if (memory) {
        memory.set(row.id, row);
        return;
      }
      const [t, s] = objectStore("readwrite");
      s.put(row);
      await done(t);
      tell({kind: "update", row});
    },
    async remove(ids) {
      if (memory) {
        ids.forEach((id) => memory.delete(id));
        return;
      }
      const [t, s] = objectStore("readwrite");
      for (const id of ids) s.delete(id);
      await done(t);
      tell({kind: "remove", ids});
    },
    async clear() {
      if (memory) {
        memory.clear();
        return;
      }
      const [t, s] = objectStore("readwrite");
      s.clear();
      await done(t);
      tell({kind: "clear"});
    },
    onChange(listener) {
      if (channel) channel.onmessage = (event) => listener(event.data);
    },
  };
})();
