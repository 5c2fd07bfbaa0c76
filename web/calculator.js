// The module's C API as JavaScript values. Every call passes the decimal
// mark, which is process-wide state in the core.
"use strict";

function makeCalculator(module) {
  const f = (name, result, args) => module.cwrap(name, result, args);
  const pressNow = f("titration_press", "number", ["string", "string", "string", "string", "number"]);
  const heading = f("titration_press_heading", "string", []);
  const setsResult = f("titration_press_sets_result", "number", []);
  const result = f("titration_press_result", "string", []);
  const hundredths = f("titration_press_hundredths", "number", []);
  const report = f("titration_press_report", "string", []);
  const massExit = f("titration_mass_exit", "number", ["string", "number"]);
  const complete = f("titration_complete", "number", ["number", "number", "number", "number"]);
  const completionText = f("titration_completion_text", "number", []);
  const completionEntry = f("titration_completion_entry", "number", []);
  const completionStart = f("titration_completion_start", "number", []);
  const completionLength = f("titration_completion_length", "number", []);
  const elementCount = f("titration_element_count", "number", []);
  const element = f("titration_element", "string", ["number"]);
  const batch = f("titration_batch", "number", ["number", "number", "number"]);
  const batchOut = f("titration_batch_out", "string", []);
  const batchErr = f("titration_batch_err", "string", []);
  const rowsClear = f("titration_rows_clear", null, []);
  const rowsAdd = f("titration_rows_add", null,
                    ["string", "string", "string", "string", "string", "number", "string"]);
  const rowsGrubbs = f("titration_rows_grubbs", "number", []);
  const grubbsRow = f("titration_grubbs_row", "number", ["number"]);
  const grubbsNote = f("titration_grubbs_note", "string", ["number"]);
  const exportClear = f("titration_export_clear", null, []);
  const exportAdd = f("titration_export_add", null,
                      ["string", "string", "string", "string", "string", "string", "number", "string"]);
  const exportText = f("titration_export_text", "string", []);
  const meantSymbol = f("titration_meant_symbol", "string", ["string"]);
  const rowsStatistics = f("titration_rows_statistics", "string", ["number"]);
  const rowsClipboard = f("titration_rows_clipboard", "string", ["number"]);
  const rowsCsv = f("titration_rows_csv", "string", ["number"]);
  const contentText = f("titration_content_text", "string", ["number", "number"]);
  const code = (mark) => mark.charCodeAt(0);

  // A JavaScript string in the module's memory, as UTF-8 or UTF-16.
  function withUtf16(texts, use) {
    const pointers = texts.map((text) => {
      const bytes = (text.length + 1) * 2;
      const pointer = module._malloc(bytes);
      module.stringToUTF16(text, pointer, bytes);
      return pointer;
    });
    try {
      return use(...pointers);
    } finally {
      pointers.forEach((pointer) => module._free(pointer));
    }
  }
  function withRows(rows, use) {
    rowsClear();
    for (const row of rows) {
      rowsAdd(row.time, row.element, row.mass, row.edta, row.vx, row.hundredths, row.label);
    }
    return use();
  }

  const kinds = ["content", "no content", "reported", "guard", "unknown element"];
  return {
    elements: Array.from({length: elementCount()}, (_, i) => element(i)),
    // One press of "Okey": kind is "content", "no content", "reported" (an
    // error with its message in report), "guard" (a product that is not
    // positive, where the window closes) or "unknown element" (the same,
    // for an element text the table holds no molar mass for).
    press(texts, mark) {
      const kind = kinds[pressNow(texts.element, texts.mass, texts.edta, texts.vx, code(mark))];
      return {
        kind,
        heading: heading(),
        result: setsResult() ? result() : null,
        hundredths: kind === "content" ? hundredths() : 0,
        report: kind === "reported" ? report() : "",
      };
    },
    // Leaving the mass field: the error report, or "" when the text reads.
    massExit(text, mark) {
      return massExit(text, code(mark)) ? report() : "";
    },
    // A typed character in the element box; null when it completes nothing.
    complete(text, selectionStart, selectionLength, typed) {
      return withUtf16([text, typed], (textPointer, typedPointer) => {
        if (!complete(textPointer, selectionStart, selectionLength, typedPointer)) return null;
        return {
          entry: completionEntry(),
          text: module.UTF16ToString(completionText()),
          selectionStart: completionStart(),
          selectionLength: completionLength(),
        };
      });
    },
    // As `titration-calc --batch --decimal-mark MARK` with the text on its
    // standard input.
    batch(input, mark) {
      const length = module.lengthBytesUTF8(input);
      const pointer = module._malloc(length + 1);
      try {
        module.stringToUTF8(input, pointer, length + 1);
        const status = batch(pointer, length, code(mark));
        return {status, out: batchOut(), err: batchErr()};
      } finally {
        module._free(pointer);
      }
    },
    // The symbol that an unknown element's text means, or "".
    meantSymbol: (text) => meantSymbol(text),
    statistics: (rows, mark) => withRows(rows, () => rowsStatistics(code(mark))),
    // The rows Grubbs' test names, each as {row, note}, row an index into rows.
    grubbs: (rows) => withRows(rows, () => Array.from({length: rowsGrubbs()},
      (_, i) => ({row: grubbsRow(i), note: grubbsNote(i)}))),
    // The file for the desktop record's import (history/web_export.h).
    exportText(rows) {
      exportClear();
      for (const row of rows) {
        exportAdd(row.uuid, row.time, row.element, row.mass, row.edta, row.vx, row.hundredths,
                  row.label);
      }
      return exportText();
    },
    clipboardText: (rows, mark) => withRows(rows, () => rowsClipboard(code(mark))),
    csvText: (rows, mark) => withRows(rows, () => rowsCsv(code(mark))),
    contentText: (count, mark) => contentText(count, code(mark)),
  };
}
