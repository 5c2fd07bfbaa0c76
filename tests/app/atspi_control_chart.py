"""Reads the History window's control chart as a screen reader does, over
AT-SPI: the window opens on the latest result, a control sample's 2-2s
rejection; the chart is described by the state, the state is shown beside
it, the row pressed from the rejection on reads "not under control" and an
earlier row of another sample does not; the corrective action asked is
written into the dialog's field and kept with the result in the record.
Prints one line per check; exits 1 at the first failure.
Usage: atspi_control_chart.py APPLICATION_NAME RECORD_FILE
"""
import sqlite3
import subprocess
import sys

import pyatspi

from atspi_client import application, descendant, fail, press_action, text_of, wait_for


def main():
    app = wait_for(lambda: application(sys.argv[1]), f"application {sys.argv[1]!r}")
    wait_for(lambda: descendant(app, pyatspi.ROLE_FRAME, "Анализ"), "frame Анализ")
    subprocess.run(["xdotool", "key", "alt+h"], check=True)
    history = wait_for(lambda: descendant(app, pyatspi.ROLE_FRAME, "History"), "frame History")

    chart = wait_for(lambda: descendant(history, None, "Control chart"), "the control chart")
    wait_for(lambda: True if chart.description == "out of control: 2-2s" else None,
             f"the chart described 'out of control: 2-2s', not {chart.description!r}")
    print(f"ok: the control chart is described {chart.description!r}")
    wait_for(lambda: descendant(history, pyatspi.ROLE_LABEL, "CRM (Eu): out of control: 2-2s"),
             "the label 'CRM (Eu): out of control: 2-2s' beside the chart")
    print("ok: beside the chart: 'CRM (Eu): out of control: 2-2s'")

    table = wait_for(lambda: descendant(history, pyatspi.ROLE_TABLE, "Results"), "table Results")
    cells = table.queryTable()
    wait_for(lambda: True if cells.nRows == 4 else None, "the four rows")
    content = [c for c in range(cells.nColumns) if cells.getColumnDescription(c) == "Content (%)"]
    if not content:
        fail("no column Content (%)")
    latest = cells.getAccessibleAt(3, content[0])
    if latest.name != "10.50 (not under control)" or latest.description != "not under control":
        fail(f"the latest row's content reads {latest.name!r}, described {latest.description!r}")
    earlier = cells.getAccessibleAt(1, content[0])
    if "not under control" in earlier.name:
        fail(f"the row pressed before the rejection reads {earlier.name!r}")
    print(f"ok: the latest row reads {latest.name!r}, the earlier S-2 row {earlier.name!r}")

    dialog = wait_for(lambda: descendant(app, pyatspi.ROLE_DIALOG, "Corrective action"),
                      "the dialog Corrective action")
    field = wait_for(lambda: descendant(dialog, pyatspi.ROLE_TEXT, "Corrective action"),
                     "the text field Corrective action")
    if "10.50 %: 2-2s (rejection)" not in field.description:
        fail(f"the field is described {field.description!r}")
    field.queryEditableText().setTextContents("Lamp replaced, control measured again")
    keep = wait_for(lambda: descendant(dialog, pyatspi.ROLE_PUSH_BUTTON, "Keep"), "button Keep")
    press_action(keep)()

    def comments():
        # Read as another program reads the record; the dialog, once gone,
        # is no object to ask about.
        db = sqlite3.connect(sys.argv[2])
        try:
            return db.execute("SELECT result_id, rules, comment FROM qc_comments").fetchall()
        finally:
            db.close()

    kept = wait_for(lambda: comments() or None, "a corrective action in the record")
    if kept != [(4, "2-2s", "Lamp replaced, control measured again")]:
        fail(f"the record keeps {kept!r}")
    print(f"ok: the corrective action is kept with result 4: {kept!r}")


if __name__ == "__main__":
    main()
