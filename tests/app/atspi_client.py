"""Reads the running window program as a screen reader does, over AT-SPI.

Finds the program's frame and its controls by their accessible names, has
the user's typing done by xdotool, presses "Okey" through its accessible
action, and reads the heading and the result back. Prints one line per
check; exits 1 at the first failure.
Usage: atspi_client.py APPLICATION_NAME
"""
import subprocess
import sys
import time

import pyatspi


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def wait_for(find, what, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    fail(f"{what} not found")


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == name:
            return child
    return None


def descendant(root, role, name=None):
    """The first descendant with the role and accessible name (any role or
    name when None), breadth first."""
    pending = [root]
    while pending:
        node = pending.pop(0)
        if node is None:
            continue
        if role in (None, node.getRole()) and name in (None, node.name):
            return node
        pending.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def type_readings(fields, element, readings):
    """Types the element into the box, which has the focus, and the three
    readings into the fields after it, as a user would."""
    subprocess.run(["xdotool", "type", "--delay", "40", element], check=True)
    for reading in readings:
        subprocess.run(["xdotool", "key", "--delay", "40", "Tab"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "40", reading], check=True)
    wait_for(lambda: True if text_of(fields["Vx"]) == readings[-1] else None,
             f"Vx reading {readings[-1]}")


def press_action(button):
    """Presses the button through its accessible action "Press"."""
    actions = button.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if "Press" not in names:
        fail(f"{button.name} offers {names}, no Press")
    return lambda: actions.doAction(names.index("Press"))


def main():
    app = wait_for(lambda: application(sys.argv[1]), f"application {sys.argv[1]!r}")
    frame = wait_for(lambda: descendant(app, pyatspi.ROLE_FRAME, "Анализ"), "frame Анализ")
    print("ok: frame Анализ")

    box = descendant(frame, pyatspi.ROLE_COMBO_BOX, "Элемент")
    if box is None:
        fail("combo box Элемент")
    fields = {}
    for name in ("Навеска", "Vэдта", "Vx", "Result"):
        fields[name] = descendant(frame, pyatspi.ROLE_TEXT, name)
        if fields[name] is None:
            fail(f"text field {name}")
    print("ok: combo box Элемент and the fields Навеска, Vэдта, Vx, Result")
    for name, shown in (("Навеска", "0"), ("Vэдта", "0"), ("Vx", "0"), ("Result", "")):
        if text_of(fields[name]) != shown:
            fail(f"{name} reads {text_of(fields[name])!r}, expected {shown!r}")
    print("ok: the fields read 0, 0, 0 and an empty result")

    # The focus starts in the element box: type as a user would.
    type_readings(fields, "E", ("0.5", "10", "10"))
    combo_text = wait_for(lambda: descendant(box, pyatspi.ROLE_TEXT, ""), "the box's text")
    if text_of(combo_text) != "Eu":
        fail(f"the element box reads {text_of(combo_text)!r}, expected 'Eu'")
    print("ok: the element box reads Eu after typing E")

    okey = descendant(frame, pyatspi.ROLE_PUSH_BUTTON, "Okey")
    if okey is None:
        fail("push button Okey")
    press = press_action(okey)
    press()
    wait_for(lambda: True if text_of(fields["Result"]) == "15.2%" else None,
             "the result 15.2%")
    print("ok: after Press on Okey the result field reads 15.2%")
    heading = descendant(frame, pyatspi.ROLE_LABEL, "Your sample has Eu")
    if heading is None:
        fail("the heading 'Your sample has Eu'")
    print("ok: the heading reads Your sample has Eu")

    # A second press with another Vx, set as a screen reader can.
    fields["Vx"].queryEditableText().setTextContents("20")
    press()
    wait_for(lambda: True if text_of(fields["Result"]) == "7.6%" else None, "the result 7.6%")
    print("ok: with Vx 20 the result field reads 7.6%")
    # Two more of the first, for Grubbs' test on four rows.
    fields["Vx"].queryEditableText().setTextContents("10")
    for count in (3, 4):
        press()
        wait_for(lambda: True if text_of(fields["Result"]) == "15.2%" else None, "15.2% again")
    read_history(app)


def read_history(app):
    """The History window's table and the statistics of its selected rows."""
    subprocess.run(["xdotool", "key", "alt+h"], check=True)
    history = wait_for(lambda: descendant(app, pyatspi.ROLE_FRAME, "History"), "frame History")
    table = wait_for(lambda: descendant(history, pyatspi.ROLE_TABLE, "Results"), "table Results")
    cells = table.queryTable()
    wait_for(lambda: True if cells.nRows == 4 else None, "the four rows pressed")
    rows = [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)] for r in range(4)]
    for row, content in zip(rows, ("15.20", "7.60", "15.20", "15.20")):
        if "Eu" not in row or content not in row:
            fail(f"a row reads {row}, expected Eu and {content}")
    print(f"ok: the table Results reads {rows}")
    for row in range(cells.nRows):
        cells.removeRowSelection(row)
    for row in range(2):
        cells.addRowSelection(row)
    # The figures are the text of a read-only field, as a screen reader
    # reads any text, not only a description beside a name.
    statistics = wait_for(lambda: descendant(history, pyatspi.ROLE_TEXT, "Statistics"),
                          "text Statistics")
    line = wait_for(lambda: text_of(statistics) if "n = 2" in text_of(statistics) else None,
                    "statistics of the two rows")
    # Qt marks every line edit editable; a read-only one adds READ_ONLY,
    # which screen readers announce.
    if not statistics.getState().contains(pyatspi.STATE_READ_ONLY):
        fail("the statistics line is not read-only")
    if not statistics.getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("the statistics line takes no focus")
    if "mean = 11.400" not in line or "s = 5.374" not in line:
        fail(f"the statistics read {line!r}")
    print(f"ok: the statistics line reads {line!r}")
    read_grubbs_and_chart(history, table, statistics)


def read_grubbs_and_chart(history, table, statistics):
    """Grubbs' verdict on four rows, on the line and on the row's cell, and
    the chart of the replicates, its name and figures."""
    cells = table.queryTable()
    for row in range(4):
        cells.addRowSelection(row)
    line = wait_for(lambda: text_of(statistics) if "n = 4" in text_of(statistics) else None,
                    "statistics of the four rows")
    if "Grubbs: 7.60 % is an outlier (1 %)" not in line:
        fail(f"the statistics of four rows read {line!r}")
    print(f"ok: the statistics line names the outlier: {line!r}")
    content = [c for c in range(cells.nColumns) if cells.getColumnDescription(c) == "Content (%)"]
    if not content:
        fail("no column Content (%)")
    cell = cells.getAccessibleAt(1, content[0])
    if cell.description != "Grubbs' test: an outlier (1 %)":
        fail(f"the outlier's cell is described {cell.description!r}")
    print(f"ok: the cell 7.60 is described {cell.description!r}")
    # Four replicates of one sample (no label): their mean and confidence
    # interval, no control limits.
    chart = wait_for(lambda: descendant(history, None, "Control chart"), "the control chart")
    expected = "Eu: n = 4, mean = 13.300 %, 95 % confidence interval 7.25"
    wait_for(lambda: True if chart.description.startswith(expected) else None,
             f"the chart described {expected!r}")
    print(f"ok: the control chart is described {chart.description!r}")


if __name__ == "__main__":
    main()
