#!/usr/bin/python3
"""The web page in Debian's headless Chromium through chromedriver, as a user
drives it: controls found by their accessible names, keys typed into them.
Also the seeded case tables through the page's module, byte for byte
against the native titration-calc's output, the results store across a
reload, and the site offline through its service worker.

Usage: page_test.py --site build-web/site --cases build-web/cases [unittest args]
(--cases holds the tables and the native outputs that scripts/web.sh wrote).
It runs the tests of findings_test.py and results_test.py beside its own.
"""

import argparse
import gzip
import pathlib
import shutil
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import BrowserCase, Page, Paths, local_server, start_browser, stop_browser

NAMES = ["Элемент", "Навеска", "Vэдта", "Vx", "Result", "Okey"]
GUARD = ("Nothing was computed: the mass and both volumes must be numbers above 0. "
         "Correct them and press Okey again.")


class PageTest(BrowserCase):
    def test_controls_have_their_accessible_names_and_okey_waits_for_the_module(self):
        for name in NAMES:
            self.page.control(name)
        source = (Paths.site / "index.html").read_text(encoding="utf-8")
        self.assertIn('<button id="okey" type="button" disabled>Okey</button>', source)
        self.assertEqual(self.page.control("Навеска").get_attribute("title"),
                         "Введите массу навески в граммах.")
        for name in ("Навеска", "Vэдта", "Vx"):
            self.assertEqual(self.page.value(name), "0")
        self.assertEqual(self.page.value("Result"), "")
        self.assertEqual(self.page.heading(), "Your sample has")
        self.assertEqual(self.driver.find_element(By.ID, "heading").get_attribute("aria-live"),
                         "polite")
        self.assertEqual(self.page.control("Result").get_attribute("aria-live"), "polite")
        options = self.driver.find_elements(By.CSS_SELECTOR, "#element-list [role=option]")
        self.assertEqual(len(options), 25)
        self.assertEqual(options[0].get_attribute("textContent"), "none")
        self.assertEqual(options[-1].get_attribute("textContent"), "Co")

    def test_index_html_alone_in_another_folder_computes(self):
        with tempfile.TemporaryDirectory() as folder:
            alone = pathlib.Path(folder) / "index.html"
            shutil.copyfile(Paths.site / "index.html", alone)
            page = Page(self.driver, alone.as_uri())
            page.type_case("Sr", "0.25", "12.5", "20")
            self.assertEqual(page.value("Result"), "10.95%")

    def test_a_phones_width_shows_the_calculator_without_sideways_scrolling(self):
        size = self.driver.get_window_size()
        try:
            self.driver.set_window_size(360, 740)
            self.driver.refresh()
            self.page.wait_ready()
            width = self.driver.execute_script("return document.documentElement.clientWidth")
            self.assertLessEqual(width, 360)
            scroll = self.driver.execute_script("return document.documentElement.scrollWidth")
            self.assertLessEqual(scroll, width)
            okey = self.page.control("Okey").rect
            self.assertLessEqual(okey["x"] + okey["width"], width)
            self.page.type_case("E", "0.5", "10", "10")
            self.assertEqual(self.page.value("Result"), "15.2%")
        finally:
            self.driver.set_window_size(size["width"], size["height"])

    def test_the_page_stays_within_its_size(self):
        data = (Paths.site / "index.html").read_bytes()
        self.assertLessEqual(len(data), 400 * 1024)
        self.assertLessEqual(len(gzip.compress(data, 9)), 150 * 1024)

    def test_tab_order_is_the_windows(self):
        # The window's six controls in its order; the results' controls follow.
        self.assertEqual(self.page.focused_name(), "Элемент")
        seen = []
        for _ in range(6):
            self.page.keys(Keys.TAB)
            seen.append(self.page.focused_name())
        self.assertEqual(seen, ["Навеска", "Vэдта", "Vx", "Okey", "Result", "Copy"])
        for name in ("Result", "Okey", "Vx", "Vэдта", "Навеска", "Элемент"):
            self.page.keys(Keys.SHIFT, Keys.TAB)
            self.assertEqual(self.page.focused_name(), name)

    def test_typing_completes_as_in_the_window(self):
        box = self.page.control("Элемент")
        selection = lambda: self.driver.execute_script(
            "const e = arguments[0]; return e.value.slice(e.selectionStart, e.selectionEnd);", box)
        # keys, shown text, selected rest
        for keys, text, rest in (("E", "Eu", "u"), ("e", "eu", "u"), ("C", "Ca", "a"),
                                 ("Cd", "Cd", ""), ("N", "None", "one"), ("Nd", "Nd", ""),
                                 ("X", "X", ""), ("Eu" + Keys.BACKSPACE, "E", ""),
                                 ("\u017f", "\u017fr", "r")):
            with self.subTest(keys=keys):
                box.send_keys(Keys.CONTROL, "a")
                box.send_keys(Keys.BACKSPACE)
                box.send_keys(keys)
                self.assertEqual(box.get_attribute("value"), text)
                self.assertEqual(selection(), rest)
        # The arrow keys pick entries, from the first.
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE)
        box.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.assertEqual(box.get_attribute("value"), "Be")

    def test_typed_cases_show_the_windows_results(self):
        # element keys, mass, EDTA, Vx, result field ("" keeps the last one)
        cases = [
            ("E", "0.5", "10", "10", "15.2%"),
            ("Sr", "0.25", "12.5", "20", "10.95%"),
            ("Cd", "0.5", "10", "10", "11.24%"),
            ("Ba", "2", "1", "1", "3.42%"),
            ("Ho", "2", "1", "1", "4.12%"),
            ("E", "0.4", "0.1", "20", "0.1%"),
            ("Ca", "1", "3", "400", "0.01%"),
            ("Ca", "1", "50", "1", "Error"),  # exactly 100 % is as impossible as 0
            ("Be", "1000", "0.01", "10", "Error"),
            ("E", "100", "1e-200", "1e-200", "0.08%"),
            ("E", "0.5", "-10", "-10", "15.2%"),
        ]
        for keys, mass, edta, vx, shown in cases:
            with self.subTest(element=keys, mass=mass, edta=edta, vx=vx):
                self.page.type_case(keys, mass, edta, vx)
                self.assertIsNone(self.page.dialog_text())
                self.assertEqual(self.page.heading(),
                                 "Your sample has " + self.page.value("Элемент"))
                self.assertEqual(self.page.value("Result"), shown)

    def test_error_dialog_reports_and_gives_the_focus_back(self):
        self.page.type_case("E", "1", "10", "abc")
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.assertEqual(self.page.dialog_text(), "'abc' is not a valid floating point value.")
        self.assertEqual(self.page.heading(), "Your sample has Eu")
        self.page.close_dialog(Keys.ESCAPE)
        self.assertEqual(self.page.focused_name(), "Okey")
        self.page.keys(Keys.SPACE)
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.page.close_dialog(Keys.ENTER)
        self.assertEqual(self.page.focused_name(), "Okey")
        # Overflow on store and the 2^63 limit: the window's own messages.
        for vx, message in (("1e400", "Floating point overflow."),):
            self.page.type_case("E", "1", "10", vx)
            WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
            self.assertEqual(self.page.dialog_text(), message)
            self.page.close_dialog()
        self.page.type_case("Pb", "1", "1e16", "1")
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.assertEqual(self.page.dialog_text(), "Invalid floating point operation.")
        self.driver.find_element(By.ID, "error-ok").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text() is None)

    def test_leaving_the_mass_field_reads_it(self):
        self.page.control("Навеска").click()
        self.page.keys(Keys.CONTROL, "a")
        self.page.keys("abc", Keys.TAB)
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.assertEqual(self.page.dialog_text(), "'abc' is not a valid floating point value.")
        self.page.close_dialog()
        self.assertEqual(self.page.focused_name(), "Vэдта")
        self.assertEqual(self.page.value("Навеска"), "abc")

    def test_a_field_refuses_text_past_its_bound_whole(self):
        field = self.page.control("Vx")
        self.driver.execute_script("arguments[0].value = '1'.repeat(32766)", field)
        field.send_keys(Keys.END, "2")
        self.assertEqual(len(field.get_attribute("value")), 32767)
        field.send_keys("3")
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.assertEqual(self.page.dialog_text(),
                         "The text is too long: a field holds at most 32767 characters.")
        self.page.close_dialog()
        self.assertEqual(field.get_attribute("value"), "1" * 32766 + "2")

    def test_where_the_window_closes_the_page_keeps_every_input(self):
        for keys, mass in (("E", "0"), ("E", "-1")):
            with self.subTest(element=keys, mass=mass):
                self.page.type_case(keys, mass, "10", "10")
                WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
                self.assertEqual(self.page.dialog_text(), GUARD)
                self.page.close_dialog()
                self.assertEqual(self.page.value("Навеска"), mass)
                self.assertEqual(self.page.value("Vэдта"), "10")
                self.assertEqual(self.page.value("Vx"), "10")
                self.assertEqual(self.page.value("Result"), "Error")

    def test_results_survive_a_reload_with_their_statistics_copy_and_csv(self):
        page = self.page
        page.clear_results()
        page.type_case("E", "0.5", "10", "10")
        page.type_case("E", "1", "10", "10")
        page.type_case("Sr", "0.25", "12.5", "20")
        page.type_case("E", "0", "10", "10")  # no content: not kept
        page.close_dialog()
        WebDriverWait(self.driver, 5).until(lambda d: len(page.rows()) == 3)
        self.driver.refresh()
        page.wait_ready()
        WebDriverWait(self.driver, 5).until(lambda d: len(page.rows()) == 3)
        rows = page.rows()
        self.assertEqual([r[1:] for r in rows], [["Eu", "0.5", "10", "10", "15.20", ""],
                                                 ["Eu", "1", "10", "10", "7.60", ""],
                                                 ["Sr", "0.25", "12.5", "20", "10.95", ""]])
        # The browser's language, with seconds and the year in full.
        self.assertRegex(rows[0][0], r"^\d\d/\d\d/\d{4}, \d\d:\d\d:\d\d [AP]M$")
        boxes = page.row_boxes()
        boxes[0].click()
        self.assertEqual(page.statistics(),
                         "Select two or more rows of one element for their statistics.")
        boxes[1].click()
        # 15.2 and 7.6: mean 11.4, s = 7.6 / sqrt 2 = 5.374, RSD 47.14 %,
        # t(1) = 12.706 gives 12.706 * 5.374 / sqrt 2 = 48.28.
        self.assertEqual(page.statistics(),
                         "n = 2   mean = 11.400 %   s = 5.374 %   RSD = 47.14 %   95 % CI ±48.284 %")
        page.control("Select all").click()
        self.assertEqual(page.statistics(),
                         "The selected rows are for different elements; select rows of one element.")
        page.control("Download CSV").click()
        csv = self.downloads / "history.csv"
        WebDriverWait(self.driver, 10).until(lambda d: csv.exists() and csv.stat().st_size)
        lines = csv.read_bytes().decode("utf-8").split("\r\n")
        self.assertEqual(lines[0], "Date,Element,Mass (g),V EDTA,Vx,Content (%),Sample")
        self.assertEqual([line.split(",", 1)[1] for line in lines[1:4]],
                         ["Eu,0.5,10,10,15.2,", "Eu,1,10,10,7.6,", "Sr,0.25,12.5,20,10.95,"])
        self.assertEqual(lines[4:], [""])
        csv.unlink()
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
            "origin": self.driver.execute_script("return location.origin")})
        page.control("Copy").click()
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('' + e));")
        self.assertEqual(copied.split("\n")[0],
                         "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\tSample")
        self.assertEqual([line.split("\t", 1)[1] for line in copied.split("\n")[1:4]],
                         ["Eu\t0.5\t10\t10\t15.2\t", "Eu\t1\t10\t10\t7.6\t",
                          "Sr\t0.25\t12.5\t20\t10.95\t"])
        # Delete asks first; No keeps the rows.
        page.control("Select all").click()  # none checked
        page.row_boxes()[2].click()
        page.control("Delete").click()
        page.answer(False)
        self.assertEqual(len(page.rows()), 3)
        page.control("Delete").click()
        page.answer(True)
        WebDriverWait(self.driver, 5).until(lambda d: len(page.rows()) == 2)
        self.assertEqual([r[1] for r in page.rows()], ["Eu", "Eu"])
        page.control("Clear").click()
        page.answer(False)
        self.assertEqual(len(page.rows()), 2)
        page.clear_results()
        self.driver.refresh()
        page.wait_ready()
        self.assertEqual(page.rows(), [])

    def test_two_tabs_pressing_at_once_lose_no_row(self):
        self.page.clear_results()
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        second = Page(self.driver, (Paths.site / "index.html").as_uri())
        presses = ("const [n, done] = arguments; const okey = document.getElementById('okey');"
                   "const texts = {element: 'Eu', mass: '0.5', edta: '10', vx: '10'};"
                   "for (const id in texts) document.getElementById(id).value = texts[id];"
                   "for (let i = 0; i < n; ++i) okey.click(); setTimeout(done, 0);")
        second.driver.execute_async_script(presses, 40)
        self.driver.switch_to.window(first)
        self.driver.execute_async_script(presses, 40)
        for handle in (first, self.driver.window_handles[-1]):
            self.driver.switch_to.window(handle)
            WebDriverWait(self.driver, 20).until(lambda d: self.page.count() == 80)
        self.driver.switch_to.window(self.driver.window_handles[-1])
        self.driver.close()
        self.driver.switch_to.window(first)
        self.page.clear_results()

    def test_case_table_with_a_point_agrees_with_native(self):
        self.assert_table_agrees("point", ".")

    def test_nothing_is_asked_of_another_origin(self):
        policy = self.driver.find_element(
            By.CSS_SELECTOR, "meta[http-equiv=Content-Security-Policy]").get_attribute("content")
        self.assertIn("default-src 'none'", policy)
        self.assertNotIn("unsafe-inline", policy)
        self.page.type_case("E", "0.5", "10", "10")
        urls = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name)")
        self.assertEqual([u for u in urls if not u.startswith(("file:", "data:"))], [])
        self.assertEqual([e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"], [])


class GermanPageTest(BrowserCase):
    lang = "de-DE"

    def test_the_comma_is_read_and_shown(self):
        self.page.type_case("E", "0,5", "10", "10")
        self.assertEqual(self.page.value("Result"), "15,2%")
        self.page.type_case("E", "1", "10", "0.5")
        WebDriverWait(self.driver, 5).until(lambda d: self.page.dialog_text())
        self.assertEqual(self.page.dialog_text(), "'0.5' is not a valid floating point value.")
        self.page.close_dialog()

    def test_the_keypad_decimal_key_types_the_comma(self):
        field = self.page.control("Vэдта")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("12", Keys.DECIMAL, "5")
        self.assertEqual(field.get_attribute("value"), "12,5")

    def test_case_table_with_a_comma_agrees_with_native(self):
        # The native program read it as a file from Windows, the same lines.
        self.assert_table_agrees("comma", ",")


class OfflineTest(unittest.TestCase):
    def test_after_one_visit_the_site_loads_and_computes_with_the_server_gone(self):
        driver = start_browser()
        try:
            with local_server(Paths.site) as server:
                url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
                page = Page(driver, url)
                driver.set_script_timeout(30)
                driver.execute_async_script(
                    "navigator.serviceWorker.ready.then(() => arguments[0]());")
                manifest = driver.execute_async_script(
                    "fetch('manifest.webmanifest').then((r) => r.json()).then(arguments[0]);")
                self.assertEqual(manifest["display"], "standalone")
                self.assertEqual(manifest["start_url"], "./index.html")
                self.assertEqual({i["sizes"] for i in manifest["icons"]}, {"192x192", "512x512"})
                errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
                self.assertEqual(errors["installabilityErrors"], [])
                server.shutdown()
                server.server_close()
            driver.refresh()
            page.wait_ready()
            page.type_case("E", "0.5", "10", "10")
            self.assertEqual(page.value("Result"), "15.2%")
            self.assertIsNotNone(driver.execute_script("return navigator.serviceWorker.controller"))
        finally:
            stop_browser(driver)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=pathlib.Path)
    parser.add_argument("--cases", required=True, type=pathlib.Path)
    args, rest = parser.parse_known_args()
    Paths.site, Paths.cases = args.site.resolve(), args.cases.resolve()
    import findings_test  # noqa: E402  (beside this file)
    import results_test  # noqa: E402
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromModule(m)
                               for m in (sys.modules[__name__], findings_test, results_test))
    if rest:  # "Class.test" here, or "findings_test.Class.test"
        suite = unittest.TestSuite(
            loader.loadTestsFromName(name, None if name.split(".")[0].endswith("_test")
                                     else sys.modules[__name__]) for name in rest)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
