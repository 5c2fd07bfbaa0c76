#!/usr/bin/python3
"""The results table as a lab user works it in headless Chromium: sample
labels, filter, sort, Grubbs' mark, Copy with the statistics, CSV of the
checked rows and the file for the desktop record. Run by page_test.py."""

import re

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import BrowserCase, stored_labels

UUID = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
HINT = "Select two or more rows of one element for their statistics."


class ResultsTableTest(BrowserCase):
    def setUp(self):
        super().setUp()
        self.page.clear_results()
        # Eu 15.2, Sr 10.95, Eu 7.6, Eu 15.2, Eu 15.2, in this order.
        for case in (("E", "0.5", "10", "10"), ("Sr", "0.25", "12.5", "20"),
                     ("E", "1", "10", "10"), ("E", "0.5", "10", "10"), ("E", "0.5", "10", "10")):
            self.page.type_case(*case)
        WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 5)

    def tearDown(self):
        self.page.clear_results()

    def label(self, index, text):
        field = self.page.row_boxes()[index].find_element(
            "xpath", "ancestor::tr").find_element("css selector", "input.label")
        # Rows pressed within one second may share a name; this one is by place.
        self.assertTrue(field.accessible_name.startswith("Sample of "), field.accessible_name)
        field.send_keys(text)

    def contents(self):
        return [row[5] for row in self.page.rows()]

    def copied(self):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
            "origin": self.driver.execute_script("return location.origin")})
        self.page.control("Copy").click()
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('' + e));")

    def test_labels_are_edited_in_the_table_and_kept(self):
        self.label(0, "melt 12")
        self.label(2, "melt 12, again")
        # Each edit is kept as it is typed.
        WebDriverWait(self.driver, 5).until(
            lambda d: stored_labels(d) == ["melt 12", "", "melt 12, again", "", ""])
        self.driver.refresh()
        self.page.wait_ready()
        WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 5)
        self.assertEqual([row[6] for row in self.page.rows()],
                         ["melt 12", "", "melt 12, again", "", ""])
        lines = self.copied().split("\n")
        self.assertEqual(lines[1].split("\t")[1:], ["Eu", "0.5", "10", "10", "15.2", "melt 12"])
        self.assertEqual(lines[3].split("\t")[-1], "melt 12, again")

    def test_the_filter_takes_an_element_or_a_label_in_any_case(self):
        self.label(3, "Batch Q")
        for text, contents in (("sr", ["10.95"]), ("eu", ["15.20", "7.60", "15.20", "15.20"]),
                               ("batch q", ["15.20"]), ("ATCH", ["15.20"]), ("zz", []),
                               ("", ["15.20", "10.95", "7.60", "15.20", "15.20"])):
            with self.subTest(text=text):
                field = self.page.control("Filter")
                field.send_keys(Keys.CONTROL, "a")
                field.send_keys(Keys.BACKSPACE)
                if text:
                    field.send_keys(text)
                self.assertEqual(self.contents(), contents)
        # Select all takes only the rows the filter shows.
        self.page.control("Filter").send_keys("eu")
        self.page.control("Select all").click()
        self.assertTrue(self.page.statistics().startswith("n = 4   mean = 13.300 %"),
                        self.page.statistics())

    def test_a_click_on_a_column_sorts_by_it_and_again_the_other_way(self):
        sort = self.page.control("Sort by Content (%)")
        sort.click()
        self.assertEqual(self.contents(), ["7.60", "10.95", "15.20", "15.20", "15.20"])
        self.assertEqual(sort.find_element("xpath", "..").get_attribute("aria-sort"), "ascending")
        sort.click()
        self.assertEqual(self.contents(), ["15.20", "15.20", "15.20", "10.95", "7.60"])
        self.assertEqual(sort.find_element("xpath", "..").get_attribute("aria-sort"), "descending")
        self.page.control("Sort by Element").click()
        self.assertEqual([row[1] for row in self.page.rows()], ["Eu", "Eu", "Eu", "Eu", "Sr"])
        self.assertEqual(sort.find_element("xpath", "..").get_attribute("aria-sort"), "none")
        # A press lands where the order puts it.
        self.page.type_case("Ba", "2", "1", "1")
        WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 6)
        self.assertEqual([row[1] for row in self.page.rows()], ["Ba", "Eu", "Eu", "Eu", "Eu", "Sr"])

    def test_contents_show_two_decimals_on_the_right(self):
        self.assertEqual(self.contents(), ["15.20", "10.95", "7.60", "15.20", "15.20"])
        align = self.driver.execute_script(
            "return getComputedStyle(document.querySelector("
            "'#results tbody tr:not(.spacer)').cells[6]).textAlign")
        self.assertEqual(align, "right")

    def test_grubbs_marks_its_row_and_copy_carries_the_statistics_line(self):
        boxes = self.page.row_boxes()
        for i in (0, 2, 3, 4):
            boxes[i].click()
        # 15.2, 7.6, 15.2, 15.2: mean 13.3, s = 3.8, G = 5.7 / 3.8 = 1.5,
        # above the 1 % value 1.496 for four results.
        line = self.page.statistics()
        self.assertEqual(line, "n = 4   mean = 13.300 %   s = 3.800 %   RSD = 28.57 %   "
                               "95 % CI ±6.047 %   Grubbs: 7.60 % is an outlier (1 %)")
        marked = self.driver.execute_script(
            "return [...document.querySelectorAll('#results tbody tr.grubbs')]"
            ".map((tr) => [tr.cells[6].textContent, tr.title])")
        self.assertEqual(marked, [["7.60", "Grubbs' test: an outlier (1 %)"]])
        text = self.copied()
        self.assertTrue(text.endswith("\n\n" + line + "\n"), text)
        self.assertEqual(len(text.split("\n")), 1 + 4 + 1 + 1 + 1)
        # Two rows unchecked: fewer than three, no mark.
        boxes[0].click()
        boxes[2].click()
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('#results tbody tr.grubbs').length"), 0)

    def test_download_csv_takes_the_checked_rows(self):
        boxes = self.page.row_boxes()
        boxes[1].click()
        boxes[2].click()
        self.page.control("Download CSV").click()
        csv = self.downloads / "history.csv"
        WebDriverWait(self.driver, 10).until(lambda d: csv.exists() and csv.stat().st_size)
        lines = csv.read_bytes().decode("utf-8").split("\r\n")
        csv.unlink()
        self.assertEqual([line.split(",", 1)[1] for line in lines[1:-1]],
                         ["Sr,0.25,12.5,20,10.95,", "Eu,1,10,10,7.6,"])

    def test_export_for_the_record_writes_every_result_with_its_uuid(self):
        self.label(1, "Проба, \"7\"")
        self.page.control("Select all").click()
        self.page.row_boxes()[0].click()  # checks do not narrow the export
        exported = self.downloads / "titration-web-export.csv"
        texts = []
        for _ in range(2):
            self.page.control("Export for the record").click()
            WebDriverWait(self.driver, 10).until(
                lambda d: exported.exists() and exported.stat().st_size)
            texts.append(exported.read_bytes().decode("utf-8"))
            exported.unlink()
        # The same results, the same UUIDs, however often exported.
        self.assertEqual(texts[0], texts[1])
        lines = texts[0].split("\r\n")
        self.assertEqual(lines[:2], ["titration-web-export 1",
                                     "uuid,time,element,mass,edta,vx,hundredths,label"])
        self.assertEqual(lines[-1], "")
        records = lines[2:-1]
        self.assertEqual(len(records), 5)
        uuids = [record.split(",", 1)[0] for record in records]
        self.assertTrue(all(UUID.match(u) for u in uuids), uuids)
        self.assertEqual(len(set(uuids)), 5)
        fields = [record.split(",")[1:] for record in records]
        for got in fields:
            self.assertRegex(got[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")
        self.assertEqual([f[1:6] for f in fields],
                         [["Eu", "0.5", "10", "10", "1520"], ["Sr", "0.25", "12.5", "20", "1095"],
                          ["Eu", "1", "10", "10", "760"], ["Eu", "0.5", "10", "10", "1520"],
                          ["Eu", "0.5", "10", "10", "1520"]])
        self.assertTrue(records[1].endswith(",\"Проба, \"\"7\"\"\""), records[1])

    def test_the_page_says_when_the_browser_may_clear_the_results(self):
        persisted = self.driver.execute_async_script(
            "navigator.storage.persisted().then(arguments[0])")
        note = self.page.note() or ""
        self.assertEqual("The browser has not promised to keep these results" in note,
                         not persisted, note)


class GermanResultsTest(BrowserCase):
    lang = "de-DE"

    def test_dates_and_contents_in_the_browsers_language(self):
        self.page.clear_results()
        self.page.type_case("E", "0,5", "10", "10")
        WebDriverWait(self.driver, 5).until(lambda d: len(self.page.rows()) == 1)
        row = self.page.rows()[0]
        self.assertRegex(row[0], r"^\d\d\.\d\d\.\d{4}, \d\d:\d\d:\d\d$")
        self.assertEqual(row[1:6], ["Eu", "0,5", "10", "10", "15,20"])
        self.page.clear_results()
