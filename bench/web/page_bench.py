#!/usr/bin/python3
"""Speed of the web page in headless Chromium, as figures (no pass or fail):

- page ready: from navigation start to "Okey" enabled (the module compiled
  and started), against the load of a plain page of the same size;
- batch: lines per second of the case table through the page's module,
  against the native titration-calc --batch on the same file.

Usage: page_bench.py --site build-web/site --native build-web/native/app/titration-calc
                     --table build-web/cases/point.txt [--runs 10]
"""

import argparse
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
from page_test import start_browser, stop_browser  # noqa: E402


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


if __name__ == "__main__":
    main()
