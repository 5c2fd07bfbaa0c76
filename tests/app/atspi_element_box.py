"""The element box and the headings as a screen reader meets them, over AT-SPI.

Reads the labelled-by relation of the element box and of each field, then
changes the box's text as voice control and screen-reader users do, through
its editable text, and presses "Okey" after each change: the content is
computed for the element shown. Prints one line per check; exits 1 at the
first failure.
Usage: atspi_element_box.py APPLICATION_NAME
"""
import sys

import pyatspi

from atspi_client import (application, descendant, fail, press_action, text_of,
                          type_readings, wait_for)


def labelled_by(node):
    """The names of the labels that the node's relations say label it."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names.extend(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return names


def check_labels(box, fields, when):
    """Each control's heading labels it; the result field has none."""
    for node, what, labels in ((box, "the element box", ["Элемент"]),
                               (fields["Навеска"], "Навеска", ["Навеска"]),
                               (fields["Vэдта"], "Vэдта", ["Vэдта"]),
                               (fields["Vx"], "Vx", ["Vx"]),
                               (fields["Result"], "Result", [])):
        if labelled_by(node) != labels:
            fail(f"{when}, {what} is labelled by {labelled_by(node)}, expected {labels}")
    print(f"ok: {when}, the element box and the fields are labelled by their headings")


# Each edit goes through the box's editable text; the text before it matches
# no symbol, so a result that fits only the new text shows its lookup ran.
EDITS = (
    ("setTextContents Ca", lambda text: text.setTextContents("Ca"), "Ca", "4%"),
    ("insertText d after C",
     lambda text: text.setTextContents("C") and text.insertText(1, "d", 1), "Cd", "11.24%"),
    ("deleteText x of Mgx",
     lambda text: text.setTextContents("Mgx") and text.deleteText(2, 3), "Mg", "2.4%"),
)


def main():
    app = wait_for(lambda: application(sys.argv[1]), f"application {sys.argv[1]!r}")
    frame = wait_for(lambda: descendant(app, pyatspi.ROLE_FRAME, "Анализ"), "frame Анализ")
    # Qt names the editable box by its text, so it is found by its role.
    box = wait_for(lambda: descendant(frame, pyatspi.ROLE_COMBO_BOX), "the element box")
    fields = {}
    for name in ("Навеска", "Vэдта", "Vx", "Result"):
        fields[name] = wait_for(lambda: descendant(frame, pyatspi.ROLE_TEXT, name),
                                f"text field {name}")
    check_labels(box, fields, "at start")

    type_readings(fields, "E", ("0.5", "10", "10"))
    press = press_action(wait_for(lambda: descendant(frame, pyatspi.ROLE_PUSH_BUTTON, "Okey"),
                                  "push button Okey"))
    press()
    wait_for(lambda: True if text_of(fields["Result"]) == "15.2%" else None, "the result 15.2%")
    print("ok: Eu, 0.5, 10, 10 gives 15.2%")
    check_labels(box, fields, "after a pick")

    box_text = wait_for(lambda: descendant(box, pyatspi.ROLE_TEXT), "the box's text")
    for what, edit, shown, result in EDITS:
        edit(box_text.queryEditableText())
        if text_of(box_text) != shown:
            fail(f"after {what} the box reads {text_of(box_text)!r}, expected {shown!r}")
        press()
        wait_for(lambda: descendant(frame, pyatspi.ROLE_LABEL, f"Your sample has {shown}"),
                 f"the heading 'Your sample has {shown}'")
        wait_for(lambda: True if text_of(fields["Result"]) == result else None,
                 f"the result {result}")
        print(f"ok: after {what} Okey gives the heading for {shown} and {result}")


if __name__ == "__main__":
    main()
