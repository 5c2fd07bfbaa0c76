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
  const GUARD_TEXT = "Nothing was computed: the mass and both volumes must be numbers above 0. " +
    "Correct them and press Okey again.";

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
  const LIST_ROWS = 8;  // entries the open list shows at once (page.css)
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
    const arrow = event.key === "ArrowDown" || event.key === "ArrowUp";
    if ((arrow && event.altKey) || event.key === "F4") {
      openList(!open);
    } else if (arrow) {
      pick(marked < 0 ? 0 : marked + (event.key === "ArrowDown" ? 1 : -1));
    } else if (event.key === "PageDown" || event.key === "PageUp") {
      // A page is the list's height less one entry, as in the window's list.
      const step = LIST_ROWS - 1;
      pick(marked < 0 ? 0 : marked + (event.key === "PageDown" ? step : -step));
    } else if (open && event.key === "Tab") {
      // Closed before the focus moves on, so the focus goes to the next field.
      openList(false);
      return;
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

  // Times in the browser's language, with seconds and the year in full.
  const timeFormat = new Intl.DateTimeFormat(navigator.languages, {
    year: "numeric", month: "2-digit", day: "2-digit",
    hour: "2-digit", minute: "2-digit", second: "2-digit",
  });
  const format = {
    time: (text) => {
      const date = new Date(text);
      return Number.isNaN(date.getTime()) ? text : timeFormat.format(date);
    },
    // Two decimals, as the desktop's table shows a content.
    content: (hundredths) =>
      `${Math.trunc(hundredths / 100)}${mark}${String(Math.abs(hundredths) % 100).padStart(2, "0")}`,
  };
  function localTime(date) {
    const two = (n) => String(n).padStart(2, "0");
    const offset = -date.getTimezoneOffset();
    const sign = offset < 0 ? "-" : "+";
    return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T` +
      `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}` +
      `${sign}${two(Math.floor(Math.abs(offset) / 60))}:${two(Math.abs(offset) % 60)}`;
  }

  const STATISTICS_HINT = "Select two or more rows of one element for their statistics.";
  function showStatistics() {
    const rows = table.checkedRows();
    const line = calculator && rows.length ? calculator.statistics(rows, mark) : "";
    $("statistics").textContent = line || STATISTICS_HINT;
    const marks = new Map();
    if (calculator && rows.length >= 3) {
      for (const {row, note} of calculator.grubbs(rows)) marks.set(rows[row].id, note);
    }
    table.setMarks(marks);
  }
  const table = makeResultsTable({
    frame: $("table-frame"), table: $("results"), format,
    onChecks: showStatistics,
    onLabel: (row) => {
      resultsStore.update(row).catch((error) => notKept(error));
      showStatistics();
    },
  });
  $("statistics").textContent = STATISTICS_HINT;

  // What the page says about keeping the results, one line per matter.
  const notes = new Map();
  function note(key, text) {
    if (text) notes.set(key, text); else notes.delete(key);
    const box_ = $("storage-note");
    box_.textContent = [...notes.values()].join("\n");
    box_.hidden = notes.size === 0;
  }
  const NOT_KEPT = "Results are not kept: this browser does not let the page store data here " +
    "(site data blocked, or no storage in this browser). They stay only until the page closes; " +
    "copy, download or export them before that.";
  function notKept(error) {
    note("kept", `${NOT_KEPT} (${error && error.message ? error.message : error})`);
  }

  function reloadAll() {
    return resultsStore.all().then((rows) => {
      table.setAll(rows);
      showStatistics();
    });
  }
  resultsStore.onChange((change) => {
    if (change.kind === "add") table.add(change.row, false);
    else if (change.kind === "update") table.update(change.row);
    else if (change.kind === "remove") table.remove(change.ids);
    else if (change.kind === "clear") table.clear();
    showStatistics();
  });

  // Copy, Download CSV and Print take the checked rows, or every row shown
  // when none is checked; the export for the record takes every row.
  const chosen = () => {
    const rows = table.checkedRows();
    return rows.length ? rows : table.shownRows();
  };
  const saveFile = (name, text, type) => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], {type}));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  };
  $("copy").addEventListener("click", async () => {
    const text = calculator.clipboardText(chosen(), mark);
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      showError(`The rows could not be copied: ${error.message}`);
    }
  });
  $("download").addEventListener("click", () => {
    saveFile("history.csv", calculator.csvText(chosen(), mark), "text/csv;charset=utf-8");
  });
  $("export").addEventListener("click", () => {
    const rows = table.allRows();
    if (!rows.length) {
      showError("There are no results to export yet.");
      return;
    }
    saveFile("titration-web-export.csv", calculator.exportText(rows), "text/csv;charset=utf-8");
  });
  $("filter").addEventListener("input", (event) => {
    table.setFilter(event.target.value);
    showStatistics();
  });
  $("delete").addEventListener("click", async () => {
    const ids = table.checkedRows().map((row) => row.id);
    if (!ids.length) {
      showError("No row is checked: check the rows to delete first (Clear deletes them all).");
      return;
    }
    if (!await ask(`Delete ${ids.length} selected row${ids.length === 1 ? "" : "s"}?`)) return;
    await resultsStore.remove(ids);
    table.remove(ids);
    showStatistics();
  });
  $("clear").addEventListener("click", async () => {
    if (!table.allRows().length || !await ask("Delete all results?")) return;
    await resultsStore.clear();
    table.clear();
    showStatistics();
  });

  // The printed report: a title, the date, the rows and their statistics,
  // drawn when the browser prints (Ctrl+P or Print) and shown only on paper.
  function drawReport() {
    const rows = chosen();
    const report = $("report");
    const head = document.createElement("tr");
    for (const name of ["Date", "Element", "Mass (g)", "V EDTA", "Vx", "Content (%)", "Sample"]) {
      const th = document.createElement("th");
      th.textContent = name;
      head.append(th);
    }
    const lines = rows.map((row) => {
      const tr = document.createElement("tr");
      for (const [text, className] of [[format.time(row.time)], [row.element], [row.mass],
                                       [row.edta], [row.vx], [format.content(row.hundredths), "number"],
                                       [row.label]]) {
        const td = document.createElement("td");
        td.textContent = text;
        if (className) td.className = className;
        tr.append(td);
      }
      return tr;
    });
    const grid = document.createElement("table");
    grid.createTHead().append(head);
    grid.createTBody().append(...lines);
    const title = document.createElement("h1");
    title.textContent = "Titration results";
    const date = document.createElement("p");
    date.textContent = `Printed ${timeFormat.format(new Date())}`;
    const statistics = document.createElement("p");
    statistics.className = "statistics";
    statistics.textContent = calculator ? calculator.statistics(rows, mark) : "";
    report.replaceChildren(title, date, grid, statistics);
  }
  addEventListener("beforeprint", drawReport);
  $("print").addEventListener("click", () => print());

  // ------------------------------------------------------------ press

  const unknownElementText = (text) => {
    const meant = calculator.meantSymbol(text);
    return `Nothing was computed: the calculator knows no element "${text}". ` +
      (meant ? `Symbols are written exactly as in the list, here "${meant}". `
             : "Choose an element from the list. ") +
      "Correct the element and press Okey again.";
  };
  okey.addEventListener("click", async () => {
    const texts = {element: box.value, mass: mass.value, edta: edta.value, vx: vx.value};
    const outcome = calculator.press(texts, mark);
    heading.textContent = outcome.heading;
    // A reported error leaves no earlier result beside the new inputs.
    if (outcome.kind === "reported") result.value = "";
    else if (outcome.result !== null) result.value = outcome.result;
    if (outcome.kind === "reported") {
      showError(outcome.report);
    } else if (outcome.kind === "guard") {
      showError(GUARD_TEXT);
    } else if (outcome.kind === "unknown element") {
      showError(unknownElementText(texts.element));
    } else if (outcome.kind === "content") {
      const fields = {time: localTime(new Date()), ...texts, hundredths: outcome.hundredths};
      try {
        table.add(await resultsStore.add(fields), true);
      } catch (error) {
        showError(`The result was not kept: ${error && error.message ? error.message : error}`);
      }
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
  } else if (location.protocol === "file:") {
    note("file", "Opened from a file: the results are kept in this browser's storage for " +
      "files, which every page opened from a file shares; this folder keeps its own results " +
      "there, and a copy in another folder its own.");
  }

  // The first screen of the table at once, the other rows read after it.
  const FIRST_SCREEN = 100;
  const results = resultsStore.start().then(async (state) => {
    if (!state.kept) notKept(state.reason);
    if (state.moved) {
      note("moved", `${state.moved} result${state.moved === 1 ? "" : "s"} that an earlier ` +
        "version kept for every copy on this server moved into this copy.");
    }
    const {rows, total} = await resultsStore.latest(FIRST_SCREEN);
    table.showLatest(rows, total);
    performance.mark("titration-table-ready");  // for the page's benchmark
    if (total > rows.length) await reloadAll();
    performance.mark("titration-table-read");  // every row: for the benchmark
    if (state.kept && await resultsStore.persist() === false) {
      note("persist", "The browser has not promised to keep these results: it may clear them " +
        "when space runs short, and a private window forgets them when it closes. " +
        "Export them for the record to keep them.");
    }
  });

  if (typeof WebAssembly !== "object") {
    showError("The calculator cannot start: this browser runs no WebAssembly (it is turned " +
      "off or not supported). Turn it on, or open the page in a current browser.");
    return;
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
    await results;
    showStatistics();
  }, (error) => showError(`The calculator could not start: ${error}`));
})();
