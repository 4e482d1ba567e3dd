// What the tests under node have for the browser's localStorage: the same calls, counting the quota
// in characters of keys and values as browsers do, refusing a write past it with the browser's error.
globalThis.sorelumeStorageShim = function (quota) {
  const items = new Map();
  // Plain loops: the packaged toolchain's optimiser does not take destructuring.
  const used = function () { let n = 0; items.forEach(function (v, k) { n += k.length + v.length; }); return n; };
  return {
    get length() { return items.size; },
    key(i) { const keys = Array.from(items.keys()); return i < keys.length ? keys[i] : null; },
    getItem(k) { k = String(k); return items.has(k) ? items.get(k) : null; },
    setItem(k, v) {
      k = String(k); v = String(v);
      const before = items.has(k) ? k.length + items.get(k).length : 0;
      if (used() - before + k.length + v.length > quota) {
        const e = new Error('The quota has been exceeded.');
        e.name = 'QuotaExceededError';
        e.code = 22;
        throw e;
      }
      items.set(k, v);
    },
    removeItem(k) { items.delete(String(k)); },
    clear() { items.clear(); },
  };
};
