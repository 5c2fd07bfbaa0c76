// The results table: every row in memory, in the document only the rows the
// frame shows (and a few either side), between two spacers that stand for
// the rest. A press adds its row and a scroll draws what comes into view;
// nothing draws the whole table. Checks, filter, sort and Grubbs' marks are
// kept here, on the rows, never read back from the document.
"use strict";

function makeResultsTable({frame, table, format, onChecks, onLabel}) {
  const body = table.tBodies[0];
  const selectAll = table.querySelector("#select-all");
  const COLUMNS = 8;
  const OVERSCAN = 8;
  const collator = new Intl.Collator(navigator.languages, {numeric: true});

  let all = [];              // every row, in key order
  const byId = new Map();
  let shown = [];            // what the filter lets through, in the sort's order
  let unread = 0;            // rows still being read, drawn as blank rows first
  let filter = "";
  let sort = {key: "id", descending: false};  // as pressed, until a column is chosen
  const checked = new Set();
  let marks = new Map();     // row key → Grubbs' note
  let pitch = 0;             // a row's height
  const drawn = new Map();   // what each drawn row stands for → its <tr>

  function spacer() {
    const tr = document.createElement("tr");
    tr.className = "spacer";
    tr.setAttribute("aria-hidden", "true");
    const td = document.createElement("td");
    td.colSpan = COLUMNS;
    tr.append(td);
    return tr;
  }
  const top = spacer(), bottom = spacer();
  body.replaceChildren(top, bottom);

  // ------------------------------------------------------------- rows

  function cell(text, className) {
    const td = document.createElement("td");
    td.textContent = text;
    if (className) td.className = className;
    return td;
  }
  function rowElement(row) {
    const tr = document.createElement("tr");
    if (!row) {
      tr.className = "unread";
      tr.append(cell("…"));
      for (let i = 1; i < COLUMNS; ++i) tr.append(cell(""));
      return tr;
    }
    const shownTime = format.time(row.time);
    const check = document.createElement("input");
    check.type = "checkbox";
    check.setAttribute("aria-label", `Select ${shownTime} ${row.element}`);
    const first = document.createElement("td");
    first.append(check);
    const label = document.createElement("input");
    label.type = "text";
    label.className = "label";
    label.autocomplete = "off";
    label.spellcheck = false;
    label.value = row.label;
    label.setAttribute("aria-label", `Sample of ${shownTime} ${row.element}`);
    const last = document.createElement("td");
    last.append(label);
    tr.append(first, cell(shownTime), cell(row.element), cell(row.mass), cell(row.edta),
              cell(row.vx), cell(format.content(row.hundredths), "number"), last);
    tr.row = row;
    return tr;
  }
  // The parts of a drawn row that change while it stays drawn.
  function refresh(tr, index) {
    tr.setAttribute("aria-rowindex", String(index + 2));
    const row = tr.row;
    if (!row) return;
    tr.cells[0].firstChild.checked = checked.has(row.id);
    const note = marks.get(row.id);
    tr.classList.toggle("grubbs", Boolean(note));
    if (note) tr.title = note; else tr.removeAttribute("title");
    const label = tr.cells[COLUMNS - 1].firstChild;
    if (document.activeElement !== label && label.value !== row.label) label.value = row.label;
  }

  // Measured on a row like any other, with its check box and sample field.
  const PROBE = {id: 0, time: "", element: "Eu", mass: "0", edta: "0", vx: "0", hundredths: 0, label: ""};
  function measure() {
    if (pitch) return;
    const probe = rowElement(PROBE);
    body.insertBefore(probe, bottom);
    pitch = probe.getBoundingClientRect().height;
    probe.remove();
  }

  // Draws the rows in view, keeping those already drawn where they are
  // (a focused sample field among them stays focused).
  function render() {
    measure();
    const count = unread + shown.length;
    const head = table.tHead.offsetHeight;
    const from = Math.max(0, Math.floor((frame.scrollTop - head) / pitch) - OVERSCAN);
    const to = Math.min(count, Math.ceil((frame.scrollTop + frame.clientHeight - head) / pitch) + OVERSCAN);
    const wanted = [];
    for (let i = from; i < to; ++i) wanted.push(i < unread ? `unread ${i}` : shown[i - unread].id);
    const keep = new Set(wanted);
    for (const [key, tr] of drawn) {
      if (!keep.has(key)) {
        tr.remove();
        drawn.delete(key);
      }
    }
    let next = top.nextSibling;
    wanted.forEach((key, i) => {
      let tr = drawn.get(key);
      if (tr) {
        next = tr.nextSibling;
      } else {
        tr = rowElement(from + i < unread ? null : shown[from + i - unread]);
        drawn.set(key, tr);
        body.insertBefore(tr, next);
      }
      refresh(tr, from + i);
    });
    top.firstChild.style.height = `${from * pitch}px`;
    bottom.firstChild.style.height = `${(count - to) * pitch}px`;
    table.setAttribute("aria-rowcount", String(count + 1));
    const checkedShown = shown.reduce((n, row) => n + (checked.has(row.id) ? 1 : 0), 0);
    selectAll.checked = shown.length > 0 && checkedShown === shown.length;
    selectAll.indeterminate = checkedShown > 0 && checkedShown < shown.length;
  }
  // A new order or a new filter: every drawn row goes.
  function redraw() {
    for (const tr of drawn.values()) tr.remove();
    drawn.clear();
    render();
  }
  let queued = false;
  frame.addEventListener("scroll", () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      render();
    });
  });
  new ResizeObserver(() => render()).observe(frame);

  // ---------------------------------------------------- filter and sort

  function passes(row) {
    if (!filter) return true;
    return row.element.toLowerCase().includes(filter) || row.label.toLowerCase().includes(filter);
  }
  // Each row's moment, read from its time once.
  const instants = new WeakMap();
  function instant(row) {
    let t = instants.get(row);
    if (t === undefined) instants.set(row, t = Date.parse(row.time));
    return t;
  }
  const KEYS = {
    id: (a, b) => a.id - b.id,
    time: (a, b) => instant(a) - instant(b),
    element: (a, b) => collator.compare(a.element, b.element),
    mass: (a, b) => collator.compare(a.mass, b.mass),
    edta: (a, b) => collator.compare(a.edta, b.edta),
    vx: (a, b) => collator.compare(a.vx, b.vx),
    content: (a, b) => a.hundredths - b.hundredths,
    label: (a, b) => collator.compare(a.label, b.label),
  };
  // Ties keep the rows' key order, whichever way the sort goes.
  function compare(a, b) {
    const order = KEYS[sort.key](a, b);
    return (sort.descending ? -order : order) || (a.id - b.id);
  }
  // Rows are kept in key order, so the order as pressed needs no sort.
  function arrange() {
    shown = all.filter(passes);
    if (sort.key !== "id" || sort.descending) shown.sort(compare);
  }
  // Where a row goes in the shown rows, found by halving.
  function place(row) {
    let low = 0, high = shown.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (compare(shown[middle], row) <= 0) low = middle + 1; else high = middle;
    }
    return low;
  }
  function scrollTo(index) {
    measure();
    const head = table.tHead.offsetHeight;
    const y = head + (unread + index) * pitch;
    if (y < frame.scrollTop + head) frame.scrollTop = y - head;
    else if (y + pitch > frame.scrollTop + frame.clientHeight) frame.scrollTop = y + pitch - frame.clientHeight;
  }

  // ------------------------------------------------------------ events

  body.addEventListener("change", (event) => {
    const tr = event.target.closest("tr");
    if (!tr || !tr.row || event.target.type !== "checkbox") return;
    if (event.target.checked) checked.add(tr.row.id); else checked.delete(tr.row.id);
    render();
    onChecks();
  });
  body.addEventListener("input", (event) => {
    const tr = event.target.closest("tr");
    if (!tr || !tr.row || !event.target.classList.contains("label")) return;
    tr.row.label = event.target.value;
    onLabel(tr.row);
  });
  selectAll.addEventListener("change", () => {
    if (selectAll.checked) shown.forEach((row) => checked.add(row.id));
    else shown.forEach((row) => checked.delete(row.id));
    render();
    onChecks();
  });
  table.tHead.addEventListener("click", (event) => {
    const button = event.target.closest("button[data-key]");
    if (!button) return;
    const key = button.dataset.key;
    sort = {key, descending: sort.key === key && !sort.descending};
    for (const th of table.tHead.rows[0].cells) {
      const b = th.querySelector("button[data-key]");
      if (b) th.setAttribute("aria-sort", b.dataset.key === key ? (sort.descending ? "descending" : "ascending") : "none");
    }
    if (unread) return;  // sorted once every row is read
    arrange();
    redraw();
  });

  return {
    // The latest rows while the others are still being read.
    showLatest(rows, total) {
      all = rows.slice();
      all.forEach((row) => byId.set(row.id, row));
      unread = total - rows.length;
      shown = all.slice();
      redraw();
      frame.scrollTop = frame.scrollHeight;
      render();
    },
    // Every row, read; rows added meanwhile stay.
    setAll(rows) {
      const read = new Set(rows.map((row) => row.id));
      all = rows.concat(all.filter((row) => !read.has(row.id)));
      byId.clear();
      all.forEach((row) => byId.set(row.id, row));
      unread = 0;
      const atEnd = frame.scrollTop + frame.clientHeight >= frame.scrollHeight - 2;
      arrange();
      redraw();
      if (atEnd) {
        frame.scrollTop = frame.scrollHeight;
        render();
      }
    },
    // A row that came from a press here or in another tab: drawn, and in
    // view when `show`.
    add(row, show) {
      if (byId.has(row.id)) return;
      // Kept in key order, whichever tab's row comes first.
      let at = all.length;
      while (at > 0 && all[at - 1].id > row.id) --at;
      all.splice(at, 0, row);
      byId.set(row.id, row);
      if (!passes(row)) return render();
      const index = place(row);
      shown.splice(index, 0, row);
      render();  // the spacers first, so that the frame can scroll as far as the row
      if (show) {
        scrollTo(index);
        render();
      }
    },
    update(row) {
      const mine = byId.get(row.id);
      if (!mine) return;
      mine.label = row.label;
      render();
    },
    remove(ids) {
      const gone = new Set(ids);
      all = all.filter((row) => !gone.has(row.id));
      shown = shown.filter((row) => !gone.has(row.id));
      ids.forEach((id) => {
        byId.delete(id);
        checked.delete(id);
        marks.delete(id);
      });
      render();
    },
    clear() {
      all = [];
      shown = [];
      byId.clear();
      checked.clear();
      marks = new Map();
      redraw();
    },
    setFilter(text) {
      filter = text.toLowerCase();
      if (unread) return;
      arrange();
      redraw();
    },
    setMarks(map) {
      marks = map;
      render();
    },
    // The checked rows the filter shows, in the shown order.
    checkedRows: () => shown.filter((row) => checked.has(row.id)),
    shownRows: () => shown.slice(),
    allRows: () => all.slice(),
    get reading() { return unread > 0; },
  };
}
