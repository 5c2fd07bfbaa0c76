#!/usr/bin/python3
"""What the page's tests share: Debian's headless Chromium through
chromedriver, the page's controls by their accessible names, a local web
server, and results put straight into a copy's store."""

import contextlib
import functools
import http.server
import pathlib
import shutil
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait


class Paths:
    """Set by the runner: the site and the case tables' folder."""
    site = None
    cases = None


def start_browser(lang="en-US", downloads=None, prefs=None, size="900,700"):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="titration-chromium-")
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--user-data-dir={profile}", f"--lang={lang}",
                     f"--window-size={size}"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": lang, **(prefs or {})})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.profile = profile
    if downloads:
        driver.execute_cdp_cmd("Page.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.profile, ignore_errors=True)


class Page:
    """One page in a browser, its controls by accessible name."""

    def __init__(self, driver, url):
        self.driver = driver
        driver.get(url)
        self.wait_ready()

    def wait_ready(self):
        WebDriverWait(self.driver, 30).until(lambda d: self.control("Okey").is_enabled())

    def control(self, name):
        found = [e for e in self.driver.find_elements(
                     By.CSS_SELECTOR, "input:not(tbody input), button, table, p")
                 if e.accessible_name == name]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} controls named {name!r}")
        return found[0]

    def value(self, name):
        return self.control(name).get_attribute("value")

    def focused_name(self):
        return self.driver.switch_to.active_element.accessible_name

    def heading(self):
        return self.driver.find_element(By.ID, "heading").text

    def dialog_text(self):
        """The open error dialog's text, or None."""
        dialog = self.driver.find_element(By.ID, "error-dialog")
        if dialog.get_attribute("open") is None:
            return None
        return dialog.find_element(By.ID, "error-text").text

    def keys(self, *keys):
        self.driver.switch_to.active_element.send_keys(*keys)

    def type_case(self, element, mass, edta, vx):
        """As a user: click the element box, select its text, type; Tab into
        each field (which selects its text) and type; Tab to Okey, Space."""
        box = self.control("Элемент")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE)
        if element:
            box.send_keys(element)
        for text in (mass, edta, vx):
            self.keys(Keys.TAB)
            self.keys(text)
        self.keys(Keys.TAB)
        assert self.focused_name() == "Okey", self.focused_name()
        self.keys(Keys.SPACE)

    def close_dialog(self, key=Keys.ESCAPE):
        self.keys(key)
        WebDriverWait(self.driver, 5).until(lambda d: self.dialog_text() is None)

    def rows(self):
        """The drawn rows' cells after the check box, the sample as its field's text."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#results tbody tr:not(.spacer)')].map("
            "(tr) => [...tr.cells].slice(1).map((td) => td.querySelector('input') ?"
            " td.querySelector('input').value : td.textContent));")

    def count(self):
        """How many results the table holds, drawn or not."""
        return int(self.driver.execute_script(
            "return document.getElementById('results').getAttribute('aria-rowcount')")) - 1

    def row_control(self, name):
        """A control in the table's rows, by its accessible name."""
        found = [e for e in self.driver.find_elements(By.CSS_SELECTOR, "tbody input")
                 if e.accessible_name == name]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} row controls named {name!r}")
        return found[0]

    def row_boxes(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#results tbody input[type=checkbox]")

    def note(self):
        """What the page says about keeping the results, or None."""
        note = self.driver.find_element(By.ID, "storage-note")
        return None if note.get_attribute("hidden") is not None else note.text

    def statistics(self):
        return self.control("Statistics").text

    def answer(self, yes):
        self.driver.find_element(By.ID, "question-yes" if yes else "question-no").click()

    def clear_results(self):
        if self.driver.execute_script(
                "return document.getElementById('results').getAttribute('aria-rowcount')") != "1":
            self.control("Clear").click()
            self.answer(True)
            WebDriverWait(self.driver, 5).until(lambda d: not self.rows())

    def module_batch(self, text, mark):
        """The text through the page's own module, as titration-calc --batch."""
        return self.driver.execute_async_script(
            "const [text, mark, done] = arguments;"
            "TitrationModule().then((m) => done(makeCalculator(m).batch(text, mark)));",
            text, mark)


def fill_results(driver, count, element="Eu", hundredths=1520):
    """`count` results put straight into the store of the page open in
    `driver` (its folder's own database), as the page keeps them."""
    driver.set_script_timeout(120)
    driver.execute_async_script("""
const [count, element, hundredths, done] = arguments;
const folder = location.pathname.slice(0, location.pathname.lastIndexOf("/") + 1);
const open = indexedDB.open(`titration ${folder}`, 1);
open.onupgradeneeded = () => open.result.createObjectStore("results", {keyPath: "id", autoIncrement: true});
open.onsuccess = () => {
  const t = open.result.transaction("results", "readwrite");
  const store = t.objectStore("results");
  const start = Date.parse("2024-05-01T08:00:00Z");
  for (let i = 0; i < count; ++i) {
    const time = new Date(start + i * 1000).toISOString().slice(0, 19) + "+00:00";
    store.add({uuid: crypto.randomUUID(), time, element, mass: "0.5", edta: "10", vx: "10",
               hundredths, label: `s${i}`});
  }
  t.oncomplete = () => { open.result.close(); done(); };
};""", count, element, hundredths)


def stored_labels(driver):
    """The labels in the store of the page open in `driver`, in key order."""
    return driver.execute_async_script("""
const done = arguments[0];
const folder = location.pathname.slice(0, location.pathname.lastIndexOf("/") + 1);
const open = indexedDB.open(`titration ${folder}`, 1);
open.onsuccess = () => {
  const all = open.result.transaction("results").objectStore("results").getAll();
  all.onsuccess = () => { open.result.close(); done(all.result.map((row) => row.label)); };
};""")


class BrowserCase(unittest.TestCase):
    lang = "en-US"
    prefs = None

    @classmethod
    def setUpClass(cls):
        cls.downloads = pathlib.Path(tempfile.mkdtemp(prefix="titration-downloads-"))
        cls.driver = start_browser(cls.lang, cls.downloads, cls.prefs)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        self.page = Page(self.driver, (Paths.site / "index.html").as_uri())

    def assert_table_agrees(self, name, mark):
        table = (Paths.cases / f"{name}.txt").read_text(encoding="utf-8")
        got = self.page.module_batch(table, mark)
        for part, text in (("out", got["out"]), ("err", got["err"]),
                           ("status", f"{got['status']}\n")):
            native = (Paths.cases / f"native-{name}.{part}").read_bytes()
            mine = text.encode("utf-8")
            if native != mine:
                lines = list(zip(native.decode("utf-8", "replace").splitlines(),
                                 mine.decode("utf-8", "replace").splitlines()))
                first = next((i for i, (a, b) in enumerate(lines) if a != b), len(lines))
                self.fail(f"the {name} table's {part} differs from native at line {first + 1}: "
                          f"{lines[first] if first < len(lines) else '(length)'}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class MonthOldHandler(QuietHandler):
    """Serves every file as one that may be kept for a month, as some
    servers do."""

    def end_headers(self):
        self.send_header("Cache-Control", "max-age=2592000")
        super().end_headers()


@contextlib.contextmanager
def local_server(folder, handler=QuietHandler):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(handler, directory=str(folder)))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield server
    finally:
        if thread.is_alive():
            server.shutdown()
            server.server_close()


