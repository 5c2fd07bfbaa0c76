#!/usr/bin/python3
"""Where the page lost results without a word, stayed on an old build,
froze with many rows or misled at the keys, each as a user meets it in
headless Chromium. Run by page_test.py."""

import pathlib
import re
import shutil
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import (BrowserCase, MonthOldHandler, Page, Paths, fill_results, local_server,
                     start_browser, stop_browser)

NOT_KEPT = "Results are not kept: this browser does not let the page store data here"


class BlockedStorageTest(BrowserCase):
    # Site data blocked in the browser's settings.
    prefs = {"profile.default_content_setting_values.cookies": 2}

    def test_a_press_says_that_nothing_is_kept_and_keeps_the_row_for_the_page(self):
        self.assertIn(NOT_KEPT, self.page.note())
        self.page.type_case("E", "0.5", "10", "10")
        self.assertEqual(self.page.value("Result"), "15.2%")
        WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 1)
        self.assertEqual(self.page.rows()[0][1:6], ["Eu", "0.5", "10", "10", "15.20"])
        self.driver.refresh()
        self.page.wait_ready()
        self.assertIn(NOT_KEPT, self.page.note())
        self.assertEqual(self.page.rows(), [])


class MissingStorageTest(BrowserCase):
    def test_a_browser_without_indexeddb_is_told_so(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "Object.defineProperty(window, 'indexedDB', {value: undefined});"})
        page = Page(self.driver, (Paths.site / "index.html").as_uri())
        self.assertIn(NOT_KEPT, page.note())
        page.type_case("Sr", "0.25", "12.5", "20")
        WebDriverWait(self.driver, 5).until(lambda d: len(page.rows()) == 1)


def copy_site(folder, title=None):
    """The site in `folder`; with a title, as another build: its page and
    its worker's version differ."""
    shutil.copytree(Paths.site, folder, dirs_exist_ok=True)
    if title:
        page = folder / "index.html"
        page.write_text(re.sub(r"<title[^>]*>[^<]*</title>", f"<title>{title}</title>",
                               page.read_text(encoding="utf-8")), encoding="utf-8")
        worker = folder / "sw.js"
        worker.write_text(re.sub(r'[0-9a-f]{16}(?=")', f'{title.encode().hex()[:16]:0<16}',
                                 worker.read_text(encoding="utf-8")), encoding="utf-8")


def wait_controlled(driver, version_text=None):
    """Until the page's worker is active and controls it (with a cache whose
    name holds `version_text`, when given)."""
    driver.set_script_timeout(30)
    WebDriverWait(driver, 30).until(lambda d: d.execute_async_script(
        "const [text, done] = arguments;"
        "navigator.serviceWorker.ready.then(() => caches.keys()).then((names) =>"
        " done(Boolean(navigator.serviceWorker.controller) &&"
        " (!text || names.some((n) => n.includes(text)))));", version_text))


class ServedSiteTest(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="titration-served-"))
        self.driver = start_browser()

    def tearDown(self):
        stop_browser(self.driver)
        shutil.rmtree(self.root, ignore_errors=True)

    def test_a_new_build_replaces_an_old_page_the_server_let_the_browser_keep(self):
        copy_site(self.root)
        with local_server(self.root, MonthOldHandler) as server:
            url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
            page = Page(self.driver, url)
            wait_controlled(self.driver)
            old_title = self.driver.title
            copy_site(self.root, "New build")
            new_version = "New build".encode().hex()[:16]
            self.driver.refresh()  # the browser looks for a new worker
            page.wait_ready()
            wait_controlled(self.driver, new_version)
            for _ in range(3):
                self.driver.refresh()
                page.wait_ready()
            self.assertNotEqual(old_title, "New build")
            self.assertEqual(self.driver.title, "New build")

    def test_two_builds_on_one_server_keep_their_own_caches_and_results(self):
        copy_site(self.root / "a", "Build A")
        copy_site(self.root / "b", "Build B")
        with local_server(self.root) as server:
            base = f"http://127.0.0.1:{server.server_address[1]}"
            a = Page(self.driver, f"{base}/a/index.html")
            wait_controlled(self.driver)
            a.type_case("E", "0.5", "10", "10")
            WebDriverWait(self.driver, 5).until(lambda d: len(a.rows()) == 1)
            b = Page(self.driver, f"{base}/b/index.html")
            wait_controlled(self.driver)
            self.assertEqual(b.rows(), [])
            b.type_case("Sr", "0.25", "12.5", "20")
            WebDriverWait(self.driver, 5).until(lambda d: len(b.rows()) == 1)
            b.clear_results()
            server.shutdown()
            server.server_close()
        # Offline, /a/ still loads from its own cache, with its own row.
        a = Page(self.driver, f"{base}/a/index.html")
        self.assertEqual(self.driver.title, "Build A")
        WebDriverWait(self.driver, 5).until(lambda d: len(a.rows()) == 1)
        self.assertEqual(a.rows()[0][1], "Eu")
        a.type_case("E", "1", "10", "10")
        self.assertEqual(a.value("Result"), "7.6%")
        self.assertNotIn("Opened from a file", a.note() or "")


class PageFindingsTest(BrowserCase):
    def test_a_file_copy_says_that_it_shares_the_browsers_file_storage(self):
        self.assertIn("Opened from a file: the results are kept in this browser's storage for "
                      "files, which every page opened from a file shares", self.page.note())

    def test_ten_thousand_rows_draw_only_what_is_in_view_and_a_press_adds_one(self):
        self.page.clear_results()
        fill_results(self.driver, 10000)
        self.driver.refresh()
        self.page.wait_ready()
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return document.getElementById('results').getAttribute('aria-rowcount')") == "10001")
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return !document.querySelector('#results tr.unread')"))
        count = "return document.querySelectorAll('#results tbody tr:not(.spacer)').length"
        self.assertLessEqual(self.driver.execute_script(count), 100)
        in_view = ("const frame = document.getElementById('table-frame').getBoundingClientRect();"
                   "return [...document.querySelectorAll('#results tbody tr:not(.spacer)')]"
                   ".filter((tr) => { const r = tr.getBoundingClientRect();"
                   " return r.top >= frame.top - 1 && r.bottom <= frame.bottom + 1; })"
                   ".map((tr) => tr.cells[7].querySelector('input').value);")
        # The latest rows are in view; the first come when scrolled to.
        self.assertIn("s9999", self.driver.execute_script(in_view))
        self.driver.execute_script("document.getElementById('table-frame').scrollTop = 0")
        WebDriverWait(self.driver, 5).until(lambda d: "s0" in d.execute_script(in_view))
        self.assertLessEqual(self.driver.execute_script(count), 100)
        self.page.type_case("Sr", "0.25", "12.5", "20")
        WebDriverWait(self.driver, 5).until(lambda d: d.execute_script(
            "return document.getElementById('results').getAttribute('aria-rowcount')") == "10002")
        # Its row is on screen (within a pixel: the frame's height is 60 % of
        # the window's, a fraction of a pixel that scrolling rounds).
        shown = self.driver.execute_script(
            "const frame = document.getElementById('table-frame').getBoundingClientRect();"
            "return [...document.querySelectorAll('#results tbody tr:not(.spacer)')]"
            ".filter((tr) => { const r = tr.getBoundingClientRect();"
            " return r.top >= frame.top - 1 && r.bottom <= frame.bottom + 1; })"
            ".map((tr) => tr.cells[2].textContent);")
        self.assertEqual(shown[-1], "Sr")
        self.assertLessEqual(self.driver.execute_script(count), 100)
        # The next press adds its row and leaves every drawn row drawn.
        self.driver.execute_script(
            "document.querySelectorAll('#results tbody tr').forEach((tr) => { tr.before_ = 1; })")
        self.page.type_case("Ca", "1", "3", "4")
        WebDriverWait(self.driver, 5).until(lambda d: d.execute_script(
            "return document.getElementById('results').getAttribute('aria-rowcount')") == "10003")
        added = self.driver.execute_script(
            "return [...document.querySelectorAll('#results tbody tr')]"
            ".filter((tr) => !tr.before_).map((tr) => tr.cells[2].textContent)")
        self.assertEqual(added, ["Ca"])
        self.page.clear_results()

    def test_tab_and_the_list_keys_with_the_list_open(self):
        page = self.page
        box = page.control("Элемент")
        box.send_keys("Tb")
        box.send_keys(Keys.ALT, Keys.ARROW_DOWN)
        listbox = self.driver.find_element(By.ID, "element-list")
        self.assertTrue(listbox.is_displayed())
        page.keys(Keys.TAB)
        self.assertEqual(page.focused_name(), "Навеска")
        self.assertFalse(listbox.is_displayed())
        for text in ("11", "9"):
            page.keys(Keys.CONTROL, "a")
            page.keys(text, Keys.TAB)
        page.keys(Keys.CONTROL, "a")
        page.keys("10", Keys.TAB)
        self.assertEqual([page.value(n) for n in ("Элемент", "Навеска", "Vэдта", "Vx")],
                         ["Tb", "11", "9", "10"])
        # Shift+Tab from the element box with the list open leaves the list too.
        page.control("Элемент").click()
        page.keys(Keys.ALT, Keys.ARROW_DOWN)
        page.keys(Keys.SHIFT, Keys.TAB)
        self.assertFalse(listbox.is_displayed())
        self.assertNotEqual(self.driver.switch_to.active_element.get_attribute("id"),
                            "element-list")
        # Alt+Up closes the list and keeps the entry; the page keys move by
        # the list's page less one entry.
        box = page.control("Элемент")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE)
        box.send_keys(Keys.ARROW_DOWN)  # "none", the first
        box.send_keys(Keys.ALT, Keys.ARROW_DOWN)
        box.send_keys(Keys.ALT, Keys.ARROW_UP)
        self.assertFalse(listbox.is_displayed())
        self.assertEqual(box.get_attribute("value"), "none")
        box.send_keys(Keys.ALT, Keys.ARROW_DOWN)
        for key, entry in ((Keys.PAGE_DOWN, "Y"), (Keys.PAGE_DOWN, "Er"), (Keys.PAGE_UP, "Y"),
                           (Keys.PAGE_UP, "none")):
            box.send_keys(key)
            self.assertEqual(box.get_attribute("value"), entry)
        self.assertTrue(listbox.is_displayed())

    def test_a_press_that_ends_in_a_reported_error_leaves_the_result_empty(self):
        self.page.type_case("E", "0.5", "10", "10")
        self.assertEqual(self.page.value("Result"), "15.2%")
        self.page.type_case("E", "0.6", "11", "1,0")
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.assertEqual(self.page.dialog_text(), "'1,0' is not a valid floating point value.")
        self.page.close_dialog()
        self.assertEqual(self.page.value("Result"), "")
        self.assertEqual(self.page.heading(), "Your sample has Eu")

    def test_an_unknown_element_is_named_with_what_to_do(self):
        # keys typed, the message
        cases = (
            ("eu", 'Nothing was computed: the calculator knows no element "eu". Symbols are '
                   'written exactly as in the list, here "Eu". Correct the element and press '
                   'Okey again.'),
            ("Eu ", 'Nothing was computed: the calculator knows no element "Eu ". Symbols are '
                    'written exactly as in the list, here "Eu". Correct the element and press '
                    'Okey again.'),
            ("c", 'Nothing was computed: the calculator knows no element "ca". Symbols are '
                  'written exactly as in the list, here "Ca". Correct the element and press '
                  'Okey again.'),
            ("X", 'Nothing was computed: the calculator knows no element "X". Choose an '
                  'element from the list. Correct the element and press Okey again.'),
            ("Sc", 'Nothing was computed: the calculator knows no element "Sc". Choose an '
                   'element from the list. Correct the element and press Okey again.'),
        )
        for keys, message in cases:
            with self.subTest(keys=keys):
                self.page.type_case(keys, "1", "10", "10")
                WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
                self.assertEqual(self.page.dialog_text(), message)
                self.page.close_dialog()
                self.assertEqual(self.page.value("Result"), "Error")

    def test_the_focus_shows_on_the_tables_check_boxes(self):
        self.page.clear_results()
        self.page.type_case("E", "0.5", "10", "10")
        WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 1)
        for box in (self.page.control("Select all"), self.page.row_boxes()[0]):
            self.driver.execute_script("arguments[0].focus({focusVisible: true})", box)
            self.page.keys(Keys.SPACE)  # by the keys, so the focus is shown
            style = self.driver.execute_script(
                "const s = getComputedStyle(arguments[0]);"
                "let e = arguments[0]; let bg = 'rgba(0, 0, 0, 0)';"
                "while (e && /rgba\\(0, 0, 0, 0\\)|transparent/.test(bg)) {"
                " bg = getComputedStyle(e).backgroundColor; e = e.parentElement; }"
                "return [s.outlineStyle, s.outlineWidth, s.outlineColor, bg];", box)
            self.assertNotEqual(style[0], "none")
            self.assertGreaterEqual(contrast(style[2], style[3]), 3, style)
        self.page.clear_results()

    def test_a_phone_shows_the_content_and_controls_of_a_finger_size(self):
        size = self.driver.get_window_size()
        try:
            self.driver.set_window_size(390, 844)
            self.driver.refresh()
            self.page.wait_ready()
            self.page.clear_results()
            self.page.type_case("E", "0.5", "10", "10")
            WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 1)
            width = self.driver.execute_script("return document.documentElement.clientWidth")
            small = self.driver.execute_script(
                "return [...document.querySelectorAll('input, button')].filter((e) => {"
                " const r = e.getBoundingClientRect();"
                " return r.width > 0 && (r.height < 24 || r.width < 24); })"
                ".map((e) => `${e.id || e.getAttribute('aria-label')} ${e.getBoundingClientRect().height}`);")
            self.assertEqual(small, [])
            content = self.driver.execute_script(
                "const cell = document.querySelector('#results tbody tr:not(.spacer)').cells[6];"
                "const r = cell.getBoundingClientRect(); return [r.left, r.right, cell.textContent];")
            self.assertGreaterEqual(content[0], 0)
            self.assertLessEqual(content[1], width)
            self.assertEqual(content[2], "15.20")
            self.page.clear_results()
        finally:
            self.driver.set_window_size(size["width"], size["height"])

    def test_printing_gives_the_report_alone(self):
        page = self.page
        page.clear_results()
        page.type_case("E", "0.5", "10", "10")
        page.type_case("E", "1", "10", "10")
        WebDriverWait(self.driver, 5).until(lambda d: len(page.rows()) == 2)
        self.driver.print_page()  # the browser prints, as at Ctrl+P
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            shown = self.driver.execute_script(
                "return [...document.querySelectorAll('input, button, select')]"
                ".filter((e) => e.getClientRects().length).map((e) => e.id)")
            self.assertEqual(shown, [])
            report = self.driver.find_element(By.ID, "report")
            self.assertTrue(report.is_displayed())
            lines = report.text.split("\n")
            self.assertEqual(lines[0], "Titration results")
            self.assertRegex(lines[1], r"^Printed \d\d/\d\d/\d{4}, \d\d:\d\d:\d\d [AP]M$")
            self.assertEqual(lines[2], "Date Element Mass (g) V EDTA Vx Content (%) Sample")
            self.assertTrue(lines[3].endswith("Eu 0.5 10 10 15.20"), lines[3])
            self.assertTrue(lines[4].endswith("Eu 1 10 10 7.60"), lines[4])
            self.assertEqual(lines[5], "n = 2   mean = 11.400 %   s = 5.374 %   RSD = 47.14 %   "
                                       "95 % CI ±48.284 %")
            colours = self.driver.execute_script(
                "return [...document.querySelectorAll('#report *')]"
                ".map((e) => getComputedStyle(e).color)")
            self.assertEqual(set(colours), {"rgb(0, 0, 0)"})
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        page.clear_results()

    def test_without_webassembly_the_page_says_why_in_plain_words(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "delete globalThis.WebAssembly;"})
        try:
            self.driver.get((Paths.site / "index.html").as_uri())
            WebDriverWait(self.driver, 10).until(lambda d: self.page.dialog_text())
            self.assertEqual(self.page.dialog_text(),
                             "The calculator cannot start: this browser runs no WebAssembly (it "
                             "is turned off or not supported). Turn it on, or open the page in a "
                             "current browser.")
            self.assertFalse(self.driver.find_element(By.ID, "okey").is_enabled())
        finally:
            stop_browser(self.driver)
            type(self).driver = start_browser(self.lang, self.downloads)

    def test_delete_with_nothing_checked_says_so(self):
        page = self.page
        page.clear_results()
        page.type_case("E", "0.5", "10", "10")
        WebDriverWait(self.driver, 5).until(lambda d: len(page.rows()) == 1)
        page.control("Delete").click()
        WebDriverWait(self.driver, 5).until(lambda d: page.dialog_text())
        self.assertEqual(page.dialog_text(),
                         "No row is checked: check the rows to delete first (Clear deletes them "
                         "all).")
        page.close_dialog()
        self.assertEqual(len(page.rows()), 1)
        page.clear_results()

    def test_russian_texts_alone_are_marked_russian(self):
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"), "en")
        wrong = self.driver.execute_script(
            "const cyrillic = /[\\u0400-\\u04ff]/;"
            "const lang = (e) => e.closest('[lang]').lang;"
            "const out = [];"
            "for (const e of document.querySelectorAll('*')) {"
            " const own = [...e.childNodes].filter((n) => n.nodeType === 3)"
            "  .map((n) => n.textContent).join('');"
            " for (const text of [own, e.title || '', e.getAttribute('aria-label') || '']) {"
            "  if (text.trim() && cyrillic.test(text) !== (lang(e) === 'ru'))"
            "   out.push(`${e.tagName}#${e.id}: ${text.trim().slice(0, 30)} (${lang(e)})`); } }"
            "return out;")
        self.assertEqual(wrong, [])


def contrast(colour, background):
    """WCAG's contrast ratio of two CSS rgb() colours."""
    def luminance(text):
        channels = [int(c) / 255 for c in re.findall(r"\d+", text)[:3]]
        linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    a, b = sorted((luminance(colour), luminance(background)), reverse=True)
    return (a + 0.05) / (b + 0.05)
