#!/usr/bin/python3
"""Speed of the web page in headless Chromium, as figures (no pass or fail):

- page ready: from navigation start to "Okey" enabled (the module compiled
  and started), against the load of a plain page of the same size;
- batch: lines per second of the case table through the page's module,
  against the native titration-calc --batch on the same file;
- with 100,000 results kept: the page ready (Okey enabled and the table's
  first screen drawn) from navigation start; a press of Okey to its row on
  the screen (the next frame after the row is in the frame's view); and the
  longest task (Long Tasks API) during the presses.

Usage: page_bench.py --site build-web/site --native build-web/native/app/titration-calc
                     --table build-web/cases/point.txt [--runs 10] [--rows 100000]
"""

import argparse
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
from browser import fill_results, start_browser, stop_browser  # noqa: E402


def load_ms(driver, url, script):
    driver.get("about:blank")
    driver.get(url)
    return driver.execute_async_script(script)


READY = """const done = arguments[0];
(function wait() {
  const mark = performance.getEntriesByName("titration-ready")[0];
  if (mark) done(mark.startTime); else setTimeout(wait, 1);
})();"""
LOADED = """const done = arguments[0];
(function wait() {
  const nav = performance.getEntriesByType("navigation")[0];
  if (nav && nav.loadEventEnd > 0) done(nav.loadEventEnd); else setTimeout(wait, 1);
})();"""
READY_WITH_TABLE = """const done = arguments[0];
(function wait() {
  const marks = ["titration-ready", "titration-table-ready"].map(
    (name) => performance.getEntriesByName(name)[0]);
  if (marks.every(Boolean)) done(Math.max(...marks.map((m) => m.startTime)));
  else setTimeout(wait, 1);
})();"""
# Until every row is read (the presses are timed on a page at rest).
READ = """const done = arguments[0];
(function wait() {
  if (performance.getEntriesByName("titration-table-read").length) setTimeout(done, 500);
  else setTimeout(wait, 10);
})();"""
# One press: from the click to the frame after its row is in view, with
# every long task meanwhile.
PRESS = """const [label, done] = arguments;
const okey = document.getElementById("okey");
const frame = document.getElementById("table-frame");
const body = document.querySelector("#results tbody");
const texts = {element: "Eu", mass: "0.5", edta: "10", vx: label};
for (const id in texts) document.getElementById(id).value = texts[id];
const long = [];
const observer = new PerformanceObserver((list) => long.push(...list.getEntries().map((e) => e.duration)));
observer.observe({type: "longtask"});
const inView = () => [...body.rows].some((tr) => {
  if (!tr.cells[5] || tr.cells[5].textContent !== label) return false;
  const r = tr.getBoundingClientRect(), f = frame.getBoundingClientRect();
  return r.top >= f.top - 1 && r.bottom <= f.bottom + 1;
});
const start = performance.now();
const seen = new MutationObserver(() => {
  if (!inView()) return;
  seen.disconnect();
  requestAnimationFrame(() => setTimeout(() => {
    const ms = performance.now() - start;
    setTimeout(() => { observer.disconnect(); done({ms, long}); }, 100);
  }, 0));
});
seen.observe(body, {childList: true, subtree: true});
okey.click();"""
BATCH = """const [text, done] = arguments;
TitrationModule().then((m) => {
  const calculator = makeCalculator(m);
  const start = performance.now();
  calculator.batch(text, ".");
  done(performance.now() - start);
});"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=pathlib.Path)
    parser.add_argument("--native", required=True, type=pathlib.Path)
    parser.add_argument("--table", required=True, type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--rows", type=int, default=100000)
    args = parser.parse_args()
    page = args.site.resolve() / "index.html"
    size = page.stat().st_size
    with tempfile.TemporaryDirectory() as folder:
        plain = pathlib.Path(folder) / "plain.html"
        head = "<!DOCTYPE html><title>plain</title><p>plain</p><!--"
        plain.write_text(head + "x" * (size - len(head) - 3) + "-->")
        driver = start_browser()
        driver.set_script_timeout(120)
        try:
            # Interleaved, so that a busy machine slows both alike.
            pairs = [(load_ms(driver, page.as_uri(), READY),
                      load_ms(driver, plain.as_uri(), LOADED)) for _ in range(args.runs)]
            ready = statistics.median(p[0] for p in pairs)
            loaded = statistics.median(p[1] for p in pairs)
            table = args.table.read_text(encoding="utf-8")
            lines = table.count("\n")
            driver.get(page.as_uri())
            page_ms = statistics.median(
                driver.execute_async_script(BATCH, table) for _ in range(3))
            # The results kept: the page's own store, filled in one go.
            fill_results(driver, args.rows)
            full_ready = statistics.median(
                load_ms(driver, page.as_uri(), READY_WITH_TABLE) for _ in range(args.runs))
            driver.get(page.as_uri())
            driver.execute_async_script(READY_WITH_TABLE)
            driver.execute_async_script(READ)
            presses = [driver.execute_async_script(PRESS, f"{10 + i}") for i in range(args.runs)]
        finally:
            stop_browser(driver)
    native_s = []
    for _ in range(3):
        start = time.perf_counter()
        subprocess.run([args.native, "--batch", args.table], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        native_s.append(time.perf_counter() - start)
    page_rate = lines / (page_ms / 1000)
    native_rate = lines / statistics.median(native_s)
    print(f"index.html: {size} bytes")
    print(f"page ready: {ready:.1f} ms; plain page of the same size loaded: {loaded:.1f} ms; "
          f"ratio {ready / loaded:.2f} (median of {args.runs})")
    print(f"batch: {page_rate:,.0f} lines/s in Chromium, {native_rate:,.0f} lines/s native; "
          f"ratio {page_rate / native_rate:.2f} ({lines} lines)")
    press_ms = [p["ms"] for p in presses]
    long_tasks = [ms for p in presses for ms in p["long"]]
    print(f"with {args.rows:,} results kept: page ready with the table's first screen "
          f"{full_ready:.1f} ms (median of {args.runs}); a press to its row on screen "
          f"{statistics.median(press_ms):.1f} ms median, {max(press_ms):.1f} ms at most "
          f"({len(press_ms)} presses); tasks over 50 ms during the presses: {len(long_tasks)}"
          f"{f', the longest {max(long_tasks):.1f} ms' if long_tasks else ''}")


if __name__ == "__main__":
    main()
