#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/decimal_mark.h"
#include "history/content_text.h"
#include "history/history_row.h"
#include "history/record.h"
#include "ui/history/reason_dialog.h"

namespace ui_test {

// Makes `mark` the program's decimal mark, as a change of the user's
// settings would.
inline void UseMark(char mark) {
  core::SetDecimalSeparatorSource([mark] { return std::string(1, mark); });
  core::LoadDecimalMark();
}

inline history::HistoryRow Row(const std::string& element, const std::string& content,
                               const std::string& mass = "0.5") {
  return {"2024-05-01T14:03:07+02:00",
          element,
          mass,
          "10",
          "10",
          history::ParseContentText(content).value(),
          ""};
}

// The same press as the record keeps it.
inline history::NewResult Result(const std::string& element, const std::string& content,
                                 const std::string& mass = "0.5") {
  const history::HistoryRow row = Row(element, content, mass);
  const auto magnitude = static_cast<std::int64_t>(row.content.magnitude);
  return {row.time,        row.element,  row.sample_mass,
          row.volume_edta, row.volume_x, row.content.negative ? -magnitude : magnitude};
}

// The record's rows, deleted ones included when asked.
inline std::vector<history::RecordedResult> Recorded(
    const std::filesystem::path& file,
    history::Visibility visibility = history::Visibility::kLive) {
  history::Record::Opening opening = history::Record::Open(file);
  if (!opening.record) return {};
  return opening.record->RowsAfter(0, 1u << 20, visibility);
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a modal box showed before it was answered.
struct SeenBox {
  bool seen = false;
  QString caption;
  QString text;
};

// Waits for the next modal message box, notes it and answers it with
// `button`, as a user would; runs while the caller's call blocks in it.
inline void AnswerNextBox(QMessageBox::StandardButton button, SeenBox* seen) {
  QTimer::singleShot(10, [button, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      AnswerNextBox(button, seen);
      return;
    }
    *seen = {true, box->windowTitle(), box->text()};
    box->button(button)->click();
  });
}

// Waits for the next reason dialog, notes its caption and question, runs
// `meanwhile` while it is open, then types `reason` and clicks the action's
// button, as a user would; an empty `reason` is Cancel.
inline void AnswerNextReason(const QString& reason, SeenBox* seen,
                             std::function<void()> meanwhile = {}) {
  QTimer::singleShot(10, [reason, seen, meanwhile] {
    auto* dialog = qobject_cast<ui::ReasonDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      AnswerNextReason(reason, seen, meanwhile);
      return;
    }
    *seen = {true, dialog->windowTitle(),
             dialog->findChild<QLabel*>(QStringLiteral("ReasonQuestion"))->text()};
    if (meanwhile) meanwhile();
    if (reason.isEmpty()) {
      dialog->reject();
      return;
    }
    QTest::keyClicks(dialog->ReasonField(), reason);
    dialog->ActionButton()->click();
  });
}

// Waits for the next modal message box and clicks its button named `text`.
inline void ClickNextBoxButton(const QString& text, SeenBox* seen) {
  QTimer::singleShot(10, [text, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      ClickNextBoxButton(text, seen);
      return;
    }
    *seen = {true, box->windowTitle(), box->text()};
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == text) button->click();
    }
  });
}

// The tooltip's text as the user reads it: tooltips are given as rich text
// so that no field or label is read as markup. Line breaks are dropped.
inline QString ShownTooltip() {
  return QTextDocumentFragment::fromHtml(QToolTip::text())
      .toPlainText()
      .remove(u'\n')
      .remove(QChar::LineSeparator);
}

// Waits for the next file dialog and accepts it with `path` typed in.
inline void AcceptNextFileDialog(const QString& path) {
  QTimer::singleShot(10, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      AcceptNextFileDialog(path);
      return;
    }
    // Typed into the name box, as a user does: selectFile() leaves the box
    // alone once it has the focus, which comes when the window manager says.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
      dialog->selectFile(path);
    } else {
      name->setText(path);
    }
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

}  // namespace ui_test
