// The page: events go to the module, which computes; the page shows the
// texts it gets back and keeps each content it is given, typed, in the
// results store. It computes nothing itself.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const box = $("element"), list = $("element-list"), opener = $("element-open");
  const mass = $("mass"), edta = $("edta"), vx = $("vx");
  const heading = $("heading"), result = $("result"), okey = $("okey");
  const controls = [box, mass, edta, vx, okey, result];

  // The decimal mark of the browser's language, as the window takes it from
  // the locale: one character, and "." for any longer separator.
  const separator = new Intl.NumberFormat(navigator.languages).formatToParts(1.5)
    .find((p) => p.type === "decimal");
  const mark = separator && separator.value.length === 1 && separator.value < "\x80"
    ? separator.value : ".";
  const GUARD_TEXT = "Nothing was computed: the mass, both volumes and the element's molar " +
    "mass must all be positive. The window program closes here; the page keeps your input.";

  let calculator = null;

  // ---------------------------------------------------------- dialogs

  // A modal dialog; Enter, Escape or its button closes it, and the focus
  // goes back where it was, or to the control that was taking it.
  function modal(dialog, focus, returnTo) {
    const before = returnTo || document.activeElement;
    return new Promise((resolve) => {
      const finish = (answer) => {
        dialog.removeEventListener("cancel", onCancel);
        dialog.removeEventListener("keydown", onKey);
        dialog.close();
        if (before && before.focus) before.focus({preventScroll: true});
        resolve(answer);
      };
      const onCancel = (event) => { event.preventDefault(); finish(false); };
      const onKey = (event) => {
        if (event.key === "Enter") { event.preventDefault(); finish(document.activeElement !== $("question-no")); }
      };
      dialog.addEventListener("cancel", onCancel);
      dialog.addEventListener("keydown", onKey);
      dialog.querySelectorAll("button").forEach((button) => {
        button.onclick = () => finish(button.id !== "question-no");
      });
      dialog.showModal();
      focus.focus();
    });
  }
  const showError = (text, returnTo) => {
    $("error-text").textContent = text;
    return modal($("error-dialog"), $("error-ok"), returnTo);
  };
  const ask = (text) => {
    $("question-text").textContent = text;
    return modal($("question-dialog"), $("question-no"));
  };

  // ------------------------------------------------------ element box

  let marked = -1;  // the entry the list marks, as in the window
  function mark_(index) {
    marked = index;
    list.querySelectorAll("li").forEach((li, i) => li.setAttribute("aria-selected", String(i === index)));
    if (index >= 0) {
      box.setAttribute("aria-activedescendant", `element-${index}`);
      list.children[index].scrollIntoView({block: "nearest"});
    } else {
      box.removeAttribute("aria-activedescendant");
    }
  }
  function pick(index) {
    const entries = calculator.elements;
    const i = Math.max(0, Math.min(entries.length - 1, index));
    box.value = entries[i];
    box.setSelectionRange(0, box.value.length);
    mark_(i);
  }
  function openList(open) {
    list.hidden = !open;
    box.setAttribute("aria-expanded", String(open));
  }

  box.addEventListener("beforeinput", (event) => {
    if (!calculator || event.inputType !== "insertText" || event.data === null) return;
    // One typed character completes; an input method's longer commit does not.
    if ([...event.data].length !== 1) return;
    const start = box.selectionStart, end = box.selectionEnd;
    const done = calculator.complete(box.value, start, end - start, event.data);
    if (!done) return;
    event.preventDefault();
    box.value = done.text;
    box.setSelectionRange(done.selectionStart, done.selectionStart + done.selectionLength);
    mark_(done.entry);
  });
  // Whatever changed the text without completion leaves no entry marked.
  box.addEventListener("input", () => mark_(-1));
  box.addEventListener("keydown", (event) => {
    if (!calculator) return;
    const open = !list.hidden;
    if ((event.key === "ArrowDown" && event.altKey) || event.key === "F4") {
      openList(!open);
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      pick(marked < 0 ? 0 : marked + (event.key === "ArrowDown" ? 1 : -1));
    } else if (open && (event.key === "Home" || event.key === "End")) {
      pick(event.key === "Home" ? 0 : calculator.elements.length - 1);
    } else if (open && (event.key === "Escape" || event.key === "Enter")) {
      openList(false);
    } else {
      return;
    }
    event.preventDefault();
  });
  box.addEventListener("blur", () => openList(false));
  opener.addEventListener("mousedown", (event) => {
    event.preventDefault();  // the box keeps the focus
    box.focus();
    openList(list.hidden);
  });
  list.addEventListener("mousedown", (event) => {
    event.preventDefault();
    const li = event.target.closest("li");
    if (!li) return;
    pick(Number(li.dataset.index));
    openList(false);
  });

  // ----------------------------------------------------- number fields

  // The keypad's decimal key types the page's mark.
  for (const field of [mass, edta, vx, result]) {
    field.addEventListener("keydown", (event) => {
      if (event.code !== "NumpadDecimal") return;
      event.preventDefault();
      field.setRangeText(mark, field.selectionStart, field.selectionEnd, "end");
      field.dispatchEvent(new InputEvent("input", {inputType: "insertText", data: mark, bubbles: true}));
    });
  }
  // Leaving the mass field for another control reads it at once; leaving the
  // page, or a click on the bare surface, does not.
  mass.addEventListener("blur", (event) => {
    if (!calculator || !controls.includes(event.relatedTarget)) return;
    const report = calculator.massExit(mass.value, mark);
    if (report) showError(report, event.relatedTarget);
  });

  // A field holds at most as many UTF-16 code units as the window's: an edit
  // that would take it past them is refused whole, with a message, never cut.
  const MAX_CHARACTERS = 32767;
  for (const field of controls.filter((control) => control.tagName === "INPUT")) {
    field.addEventListener("beforeinput", (event) => {
      const incoming = event.data ?? (event.dataTransfer ? event.dataTransfer.getData("text/plain") : "");
      const kept = field.value.length - (field.selectionEnd - field.selectionStart);
      if (kept + incoming.length <= MAX_CHARACTERS) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      showError(`The text is too long: a field holds at most ${MAX_CHARACTERS} characters.`);
    });
  }

  // ---------------------------------------------------------- results

  let rows = [];
  const checked = new Set();

  function localTime(date) {
    const two = (n) => String(n).padStart(2, "0");
    const offset = -date.getTimezoneOffset();
    const sign = offset < 0 ? "-" : "+";
    return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T` +
      `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}` +
      `${sign}${two(Math.floor(Math.abs(offset) / 60))}:${two(Math.abs(offset) % 60)}`;
  }
  const selectedRows = () => rows.filter((row) => checked.has(row.id));

  function showStatistics() {
    $("statistics").textContent = calculator ? calculator.statistics(selectedRows(), mark) : "";
    const all = $("select-all");
    all.checked = rows.length > 0 && checked.size === rows.length;
    all.indeterminate = checked.size > 0 && checked.size < rows.length;
  }
  function render() {
    const body = $("results").tBodies[0];
    body.replaceChildren(...rows.map((row) => {
      const tr = document.createElement("tr");
      const box_ = document.createElement("input");
      box_.type = "checkbox";
      box_.checked = checked.has(row.id);
      box_.setAttribute("aria-label", `Select ${row.time} ${row.element}`);
      box_.addEventListener("change", () => {
        if (box_.checked) checked.add(row.id); else checked.delete(row.id);
        showStatistics();
      });
      const cell = (text) => {
        const td = document.createElement("td");
        td.textContent = text;
        return td;
      };
      const first = document.createElement("td");
      first.append(box_);
      tr.append(first, cell(row.time), cell(row.element), cell(row.mass), cell(row.edta),
                cell(row.vx), cell(calculator.contentText(row.hundredths, mark)));
      return tr;
    }));
    showStatistics();
  }
  async function reload() {
    rows = await resultsStore.all();
    const ids = new Set(rows.map((row) => row.id));
    for (const id of [...checked]) if (!ids.has(id)) checked.delete(id);
    render();
  }
  resultsStore.onChange(() => reload());

  $("select-all").addEventListener("change", (event) => {
    checked.clear();
    if (event.target.checked) rows.forEach((row) => checked.add(row.id));
    render();
  });
  // Copy and Delete take the checked rows, or all when none is checked;
  // Download CSV takes them all, as the desktop's Save As does.
  const chosen = () => (checked.size ? selectedRows() : rows);
  $("copy").addEventListener("click", async () => {
    const text = calculator.clipboardText(chosen(), mark);
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      showError(`The rows could not be copied: ${error.message}`);
    }
  });
  $("download").addEventListener("click", () => {
    const blob = new Blob([calculator.csvText(rows, mark)], {type: "text/csv;charset=utf-8"});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = "history.csv";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  });
  $("delete").addEventListener("click", async () => {
    const ids = selectedRows().map((row) => row.id);
    if (!ids.length) return;
    if (!await ask(`Delete ${ids.length} selected row${ids.length === 1 ? "" : "s"}?`)) return;
    await resultsStore.remove(ids);
    await reload();
  });
  $("clear").addEventListener("click", async () => {
    if (!rows.length || !await ask("Delete all results?")) return;
    await resultsStore.clear();
    await reload();
  });

  // ------------------------------------------------------------ press

  okey.addEventListener("click", async () => {
    const texts = {element: box.value, mass: mass.value, edta: edta.value, vx: vx.value};
    const outcome = calculator.press(texts, mark);
    heading.textContent = outcome.heading;
    if (outcome.result !== null) result.value = outcome.result;
    if (outcome.kind === "reported") {
      showError(outcome.report);
    } else if (outcome.kind === "guard") {
      showError(GUARD_TEXT);
    } else if (outcome.kind === "content") {
      await resultsStore.add({time: localTime(new Date()), ...texts, hundredths: outcome.hundredths});
      await reload();
    }
  });

  // ------------------------------------------------------------ start

  // Served over http(s), the service worker keeps the site for offline use;
  // from a file there is none, and nothing is lost.
  // The manifest, which a file cannot fetch, likewise.
  if (location.protocol.startsWith("http")) {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  TitrationModule().then(async (module) => {
    calculator = makeCalculator(module);
    list.replaceChildren(...calculator.elements.map((entry, i) => {
      const li = document.createElement("li");
      li.id = `element-${i}`;
      li.setAttribute("role", "option");
      li.setAttribute("aria-selected", "false");
      li.dataset.index = String(i);
      li.textContent = entry;
      return li;
    }));
    okey.disabled = false;
    performance.mark("titration-ready");  // for the page's benchmark
    await reload();
  }, (error) => showError(`The calculator could not start: ${error}`));
})();
