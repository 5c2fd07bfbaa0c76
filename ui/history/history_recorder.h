#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

namespace ui {

class HistoryWindow;

// Keeps every content a press shows in the history file, at once, and
// opens the History window on it. What goes wrong with the file (damaged
// lines skipped, a file that is not ours or cannot be written) the user is
// told once per run; the calculation never stops for it.
class HistoryRecorder : public QObject {
  Q_OBJECT

 public:
  explicit HistoryRecorder(std::filesystem::path file, QObject* parent = nullptr);
  ~HistoryRecorder() override;

  // The History window once it has been opened, else nullptr.
  HistoryWindow* Window() const { return window_.get(); }

 public slots:
  // One press that showed a content: the element and field texts as the
  // calculation read them, and the content in whole hundredths of a percent.
  void Record(const QString& element, const QString& sample_mass, const QString& volume_edta,
              const QString& volume_x, qint64 hundredths);
  // Opens the History window on the file as it is now, or raises it when it
  // is open already.
  void Open();

 public:
  // Why the results are not being saved.
  enum class Refusal { kForeign, kNewerVersion, kNotWritable };

 private:
  enum class Notice { kNotSaved, kSkipped, kUnreadable, kCount };
  // Shows the message after the current handler has returned, the first
  // time only.
  void TellOnce(Notice notice, const QString& message);
  void TellNotSaved(Refusal refusal);
  QString FileName() const;

  std::filesystem::path file_;
  std::unique_ptr<HistoryWindow> window_;
  bool told_[static_cast<int>(Notice::kCount)] = {};
};

}  // namespace ui
