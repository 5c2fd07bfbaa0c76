#include "ui/history/history_recorder.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QUuid>
#include <system_error>

#include "history/lab_sending.h"
#include "history/outbox.h"
#include "history/pg_store.h"
#include "history/record.h"
#include "history/timestamp.h"
#include "ui/history/correction_command.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"
#include "ui/history/name_only_file_dialogs.h"
#include "ui/history/shown_values.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

// The sentence for a record that did not open. Statuses without wording of their own leave the
// switch for the general message at the end.
QString RefusalMessage(history::OpenStatus status, const QString& file) {
  using history::OpenStatus;
  const QString left_alone =
      QStringLiteral(" It is left alone, and the results are not being saved.");
  switch (status) {
    case OpenStatus::kLocked:
      return QStringLiteral("The history %1 is held by another program.").arg(file) + left_alone;
    case OpenStatus::kReadOnly:
      return QStringLiteral("The history %1 cannot be written.").arg(file) + left_alone;
    case OpenStatus::kCorrupt:
      return QStringLiteral("The history %1 is damaged.").arg(file) + left_alone;
    case OpenStatus::kNotADatabase:
      return QStringLiteral("The file %1 is not a history of this program.").arg(file) + left_alone;
    case OpenStatus::kNewerVersion:
      return QStringLiteral("The history %1 was written by a newer version of this program.")
                 .arg(file) +
             left_alone;
    case OpenStatus::kOpened:
    case OpenStatus::kFailed:
      break;
  }
  return QStringLiteral("The history cannot be written to %1, so the results are not being saved.")
      .arg(file);
}

// The outbox of presses waiting for the lab's server, beside this PC's
// record.
constexpr char kOutboxName[] = "lab-outbox.sqlite";
// How often presses waiting are sent again while no press comes: soon at
// first, then less and less often while the server stays out of reach, so
// that a connection that takes its time to fail does not hold the window up
// again and again.
constexpr int kResendMilliseconds = 2000;
constexpr int kResendAtMostMilliseconds = 60000;

QString PasswordRefused(const QString& why) {
  return QStringLiteral(
             "the lab's record no longer takes the password: %1; it is asked at the "
             "next press")
      .arg(why);
}

QString Shown(const history::NewResult& result) {
  return QStringLiteral("%1 % (%2)")
      .arg(ShownContent(result.content_hundredths), QString::fromStdString(result.element));
}

}  // namespace

HistoryRecorder::HistoryRecorder(std::filesystem::path record_file,
                                 std::filesystem::path former_history, std::string lab_connection,
                                 QObject* parent)
    : QObject(parent),
      record_file_(std::move(record_file)),
      former_history_(std::move(former_history)),
      lab_connection_(std::move(lab_connection)),
      resend_(new QTimer(this)) {
  connect(resend_, &QTimer::timeout, this, &HistoryRecorder::SendWaiting);
  // Once the event loop runs: the window is shown first.
  QTimer::singleShot(0, this, &HistoryRecorder::OpenExisting);
}

// Defined here, where HistoryWindow is a complete type, as deleting it through window_ requires.
HistoryRecorder::~HistoryRecorder() = default;

void HistoryRecorder::OpenExisting() {
  std::error_code error;
  if (!lab_connection_.empty()) {
    // Presses an earlier run could not send are sent now.
    if (WaitingCount() > 0) {
      resend_->start(kResendMilliseconds);
      SendWaiting();
    }
    return;
  }
  if (model_ || !std::filesystem::is_regular_file(record_file_, error)) return;
  QString why;
  Opened(why, history::PageCheck::kInBackground);
}

HistoryModel* HistoryRecorder::Opened(QString& why, history::PageCheck page_check, bool may_ask) {
  if (model_) return model_.get();
  if (!(lab_connection_.empty() ? OpenLocal(why, page_check) : OpenLab(why, may_ask))) {
    return nullptr;
  }
  model_ = std::make_unique<HistoryModel>(*store_);
  return model_.get();
}

bool HistoryRecorder::OpenLocal(QString& why, history::PageCheck page_check) {
  history::Record::Opening opening =
      history::Record::Open(record_file_, history::kBusyTimeoutMilliseconds, page_check);
  if (!opening.record) {
    why = RefusalMessage(opening.status, Name(record_file_));
    return false;
  }
  ShowFileDialogsWithoutReadingFiles();
  const history::Import import = opening.record->ImportCsvOnce(former_history_);
  local_record_ = opening.record.get();
  store_ = std::move(opening.record);
  const QString former = Name(former_history_);
  if (import.status == history::Import::Status::kUnreadable) {
    TellOnce(
        QStringLiteral("The former history %1 cannot be read; it is left as it is.").arg(former));
  } else if (import.skipped > 0) {
    TellOnce(
        import.skipped == 1
            ? QStringLiteral("1 damaged line of the former history %1 was skipped.").arg(former)
            : QStringLiteral("%1 damaged lines of the former history %2 were skipped.")
                  .arg(import.skipped)
                  .arg(former));
  }
  return true;
}

bool HistoryRecorder::OpenLab(QString& why, bool may_ask) {
  history::PgStore::Opening opening = history::PgStore::Open(lab_connection_, password_);
  if (opening.needs_password && !password_declined_ && may_ask) {
    bool given = false;
    const QString typed =
        QInputDialog::getText(qobject_cast<QWidget*>(parent()), QStringLiteral("Lab server"),
                              QStringLiteral("The lab's record asks for your password:"),
                              QLineEdit::Password, {}, &given);
    password_declined_ = !given;
    if (given) {
      password_ = typed.toStdString();
      opening = history::PgStore::Open(lab_connection_, password_);
    }
  }
  if (!opening.store) {
    // A password refused is asked again at the next try.
    password_.clear();
    // Not reached is not refused: a press then waits in the outbox.
    lab_unreachable_ = !opening.needs_password && opening.error &&
                       opening.error->sqlstate != history::pg::kPasswordRefused &&
                       !history::RefusedByTheRecord(opening.error->sqlstate);
    const QString message = QString::fromStdString(opening.error ? opening.error->message : "");
    if (lab_unreachable_) {
      why = message;
    } else if (opening.error && opening.error->sqlstate == history::pg::kPasswordRefused) {
      why = QStringLiteral(
                "The lab's record did not take the password (%1); it is asked again at the "
                "next press.")
                .arg(message);
    } else {
      why = QStringLiteral(
                "The lab's record cannot be reached (%1), so the results are not being saved.")
                .arg(message);
    }
    return false;
  }
  lab_unreachable_ = false;
  lab_store_ = opening.store.get();
  store_ = std::move(opening.store);
  return true;
}

bool HistoryRecorder::LogInAgain(QString& why) {
  // libpq's own means first (a ~/.pgpass put right), then the user.
  std::optional<history::pg::Error> error = lab_store_->Reconnect({});
  if (error && error->sqlstate == history::pg::kPasswordRefused && !password_declined_) {
    bool given = false;
    const QString typed = QInputDialog::getText(
        qobject_cast<QWidget*>(parent()), QStringLiteral("Lab server"),
        QStringLiteral("The lab's record no longer takes the password; it asks for yours:"),
        QLineEdit::Password, {}, &given);
    password_declined_ = !given;
    if (given) {
      password_ = typed.toStdString();
      error = lab_store_->Reconnect(password_);
    }
  }
  if (!error) {
    password_refused_ = false;
    return true;
  }
  if (error->sqlstate == history::pg::kPasswordRefused) password_.clear();
  why = QString::fromStdString(error->message);
  return false;
}

void HistoryRecorder::RecordInLab(const history::NewResult& result, const QString& shown) {
  // A password the server no longer takes is asked for at a press, never
  // by the timer; till then every press waits, and the server is left
  // alone.
  if (password_refused_) {
    QString why;
    if (!LogInAgain(why)) {
      KeepWaiting(result, shown, PasswordRefused(why), true, false);
      return;
    }
    resend_->stop();
  }
  // While the server did not answer the last try, a press goes straight to
  // the outbox and the timer tries again: a connection that takes its time
  // to fail does not hold up every press.
  if (resend_->isActive()) {
    KeepWaiting(
        result, shown,
        last_answer_.isEmpty() ? QStringLiteral("it did not answer the last try") : last_answer_,
        !last_answer_.isEmpty(), true);
    return;
  }
  QString why;
  bool reached = false;
  bool may_send_ahead = false;
  HistoryModel* model = Opened(why, history::PageCheck::kAtOpening);
  if (model == nullptr && !lab_unreachable_) {
    TellNotSaved(QStringLiteral("The result %1 was not saved. %2").arg(shown, why));
    return;
  }
  // Those waiting go first, so that the lab's record keeps the order
  // pressed; while they cannot go, neither can this one.
  if (model != nullptr) SendWaiting();
  if (model != nullptr && WaitingCount() == 0) {
    const history::Insertion inserted = model->Insert(result);
    if (inserted) {
      if (window_) window_->ShowNewRows();
      return;
    }
    if (history::RefusedByTheRecord(lab_store_->last_sqlstate())) {
      TellNotSaved(QStringLiteral("The result %1 was not saved in %2: %3")
                       .arg(shown, RecordName(), QString::fromStdString(inserted.error)));
      return;
    }
    why = QString::fromStdString(inserted.error);
    if (lab_store_->last_sqlstate() == history::pg::kPasswordRefused) {
      password_refused_ = true;
      password_.clear();
      why = PasswordRefused(why);
    }
    reached = !lab_store_->last_sqlstate().starts_with("08");
  } else if (model != nullptr) {
    why = QStringLiteral("the results before it still wait");
    may_send_ahead = true;
  }
  KeepWaiting(result, shown, why, reached, may_send_ahead);
}

void HistoryRecorder::RecordCorrection(const history::NewResult& result, const QString& shown) {
  CorrectionCommand& correction = *window_->Correction();
  const ArmedCorrection armed = *correction.Armed();
  const QString named =
      QStringLiteral("The correction %1 of result #%2").arg(shown).arg(armed.replaces);
  // Kept in the outbox it would go out later as a press like any other,
  // or name a result corrected meanwhile: it stays armed instead, for a
  // press once the server answers.
  const QString stays_armed =
      QStringLiteral(" It is not kept on this PC; the correction stays armed for the next press.");
  QString why;
  if (password_refused_ && !LogInAgain(why)) {
    TellNotSaved(QStringLiteral("%1 was not saved: %2.").arg(named, PasswordRefused(why)) +
                 stays_armed);
    return;
  }
  HistoryModel* model = Opened(why, history::PageCheck::kAtOpening);
  if (model == nullptr) {
    TellNotSaved(QStringLiteral("%1 was not saved. %2").arg(named, why) + stays_armed);
    return;
  }
  SendWaiting();
  const history::Insertion inserted =
      lab_store_->InsertCorrection(result, armed.replaces, armed.reason.toStdString());
  if (inserted) {
    model->Follow();
    correction.Recorded(inserted.id);
    window_->ShowNewRows();
    return;
  }
  const QString error = QString::fromStdString(inserted.error);
  if (history::RefusedByTheRecord(lab_store_->last_sqlstate())) {
    correction.Refused(error);
    TellNotSaved(QStringLiteral("%1 was not saved in %2: %3").arg(named, RecordName(), error));
    return;
  }
  if (lab_store_->last_sqlstate() == history::pg::kPasswordRefused) {
    password_refused_ = true;
    password_.clear();
    TellNotSaved(QStringLiteral("%1 was not saved: %2.").arg(named, PasswordRefused(error)) +
                 stays_armed);
    return;
  }
  TellNotSaved(QStringLiteral("%1 was not saved: the lab's record cannot take it now (%2).")
                   .arg(named, error) +
               stays_armed);
}

void HistoryRecorder::KeepWaiting(const history::NewResult& result, const QString& shown,
                                  const QString& why, bool reached, bool may_send_ahead) {
  // Read-only, out of disk or a lock taken: the server answers, and the
  // press waits all the same.
  const QString cannot =
      reached ? QStringLiteral("cannot take it now") : QStringLiteral("cannot be reached");
  QString outbox_why;
  history::Outbox* outbox = OpenedOutbox(outbox_why);
  std::string kept_why;
  if (outbox == nullptr || !outbox->Keep(result, &kept_why)) {
    if (outbox != nullptr) outbox_why = QString::fromStdString(kept_why);
    // Better out of order in the lab's record than lost.
    if (may_send_ahead && model_) {
      if (model_->Insert(result)) {
        if (window_) window_->ShowNewRows();
        TellNotSaved(QStringLiteral("The result %1 is in the lab record, sent ahead of results "
                                    "still waiting on this PC, where it cannot be kept (%2).")
                         .arg(shown, outbox_why));
        return;
      }
    }
    TellNotSaved(QStringLiteral("The result %1 was not saved: the lab's record %2 (%3), and it "
                                "cannot be kept on this PC (%4).")
                     .arg(shown, cannot, why, outbox_why));
    return;
  }
  TellNotSaved(QStringLiteral("The result %1 is not yet in the lab record: the server %2 (%3). "
                              "It is kept on this PC and sent when the server takes it "
                              "(%4 waiting).")
                   .arg(shown, cannot, why)
                   .arg(WaitingCount()));
  if (!resend_->isActive()) resend_->start(kResendMilliseconds);
  ShowWaiting();
}

history::Outbox* HistoryRecorder::OpenedOutbox(QString& why) {
  if (outbox_) return outbox_.get();
  const std::filesystem::path file = record_file_.parent_path() / kOutboxName;
  std::error_code made;
  std::filesystem::create_directories(file.parent_path(), made);
  std::string opened_why;
  const bool existed = std::filesystem::exists(file, made);
  if (outbox_key_.empty()) outbox_key_ = history::OutboxKey(lab_connection_);
  outbox_ = history::Outbox::Open(file, outbox_key_, &opened_why);
  if (!outbox_) {
    why = QString::fromStdString(opened_why);
    if (existed) TellOutboxUnreadable(why);
    return nullptr;
  }
  // Kept under another connection string that leads to the same record
  // (written by an earlier version, keyed by the text): these are ours.
  QStringList elsewhere;
  for (const auto& [other, count] : outbox_->OtherRecords()) {
    const std::string other_key = history::OutboxKey(other);
    if (other_key == outbox_key_ && outbox_->Adopt(other)) continue;
    elsewhere.append(QStringLiteral("%1 for %2").arg(count).arg(QString::fromStdString(other_key)));
  }
  if (!elsewhere.isEmpty()) {
    TellNotSaved(QStringLiteral("Results wait in %1 for another lab record than this one (%2): "
                                "%3. They are sent when the program is set to that record.")
                     .arg(Name(file), QString::fromStdString(outbox_key_),
                          elsewhere.join(QStringLiteral("; "))));
  }
  return outbox_.get();
}

void HistoryRecorder::TellOutboxUnreadable(const QString& why) {
  if (outbox_unreadable_told_) return;
  outbox_unreadable_told_ = true;
  TellNotSaved(QStringLiteral("The results waiting on this PC for the lab's record cannot be read "
                              "from %1 (%2): those kept in it may not be sent. It is left as it "
                              "is.")
                   .arg(Name(record_file_.parent_path() / kOutboxName), why));
}

qint64 HistoryRecorder::WaitingCount() {
  std::error_code error;
  if (lab_connection_.empty() ||
      (!outbox_ && !std::filesystem::exists(record_file_.parent_path() / kOutboxName, error))) {
    return 0;
  }
  QString why;
  history::Outbox* outbox = OpenedOutbox(why);
  if (outbox == nullptr) return 0;
  const qint64 count = outbox->Count();
  if (count < 0) TellOutboxUnreadable(QStringLiteral("its presses cannot be counted"));
  // Those on the server already are not waiting, though still in the file.
  return std::max<qint64>(count - static_cast<qint64>(on_server_.size()), 0);
}

void HistoryRecorder::SendWaiting() {
  // Presses on the server that the outbox could not let go of are let go
  // of as soon as it can.
  if (WaitingCount() == 0 && on_server_.empty()) {
    resend_->stop();
    ShowWaiting();
    return;
  }
  // Never a password box out of the blue: that waits for the next press.
  if (password_refused_) {
    resend_->stop();
    ShowWaiting();
    return;
  }
  QString why;
  HistoryModel* model = Opened(why, history::PageCheck::kAtOpening, false);
  const auto later = [this] {
    resend_->setInterval(std::min(2 * resend_->interval(), kResendAtMostMilliseconds));
  };
  if (model == nullptr) {
    later();
    return;
  }
  const history::Sending sending = history::SendWaiting(*outbox_, *lab_store_, &on_server_);
  for (const history::Refusal& refusal : sending.refused) {
    TellNotSaved(QStringLiteral("The result %1, kept on this PC while the lab's record could not "
                                "be reached, was refused by the server: %2. It is not in the lab "
                                "record.")
                     .arg(Shown(refusal.result), QString::fromStdString(refusal.why)));
  }
  if (sending.recorded > 0) model->Follow();
  if (sending.stopped) {
    if (sending.sqlstate == history::pg::kPasswordRefused) {
      password_refused_ = true;
      password_.clear();
    }
    last_answer_ =
        sending.sqlstate.starts_with("08") ? QString() : QString::fromStdString(sending.why);
    later();
  } else {
    resend_->stop();
    resend_->setInterval(kResendMilliseconds);
  }
  ShowWaiting();
}

void HistoryRecorder::ShowWaiting() {
  if (!window_) return;
  // The first few by name, so that the user can tell which of the results
  // shown these are.
  constexpr std::size_t kNamed = 5;
  const qint64 count = WaitingCount();
  QStringList named;
  if (count > 0) {
    for (const history::NewResult& result : outbox_->Waiting(kNamed + on_server_.size())) {
      if (on_server_.contains(result.uuid) || named.size() == qsizetype{kNamed}) continue;
      named.append(QStringLiteral("%1 pressed %2")
                       .arg(Shown(result), ShownTime(QString::fromStdString(result.time))));
    }
  }
  window_->ShowWaiting(count, named);
}

QString HistoryRecorder::RecordName() const {
  return lab_connection_.empty() ? QStringLiteral("the history %1").arg(Name(record_file_))
                                 : QStringLiteral("the lab's record");
}

void HistoryRecorder::Record(const QString& element, const QString& sample_mass,
                             const QString& volume_edta, const QString& volume_x, qint64 hundredths,
                             const QString& titrant_lot, const QString& titrant_factor,
                             bool titrant_expired) {
  const QString shown = QStringLiteral("%1 % (%2)").arg(ShownContent(hundredths), element);
  // The uuid made here, at the press, keeps the result once in any record
  // it reaches.
  history::NewResult result{history::CurrentTimestamp(),
                            element.toStdString(),
                            sample_mass.toStdString(),
                            volume_edta.toStdString(),
                            volume_x.toStdString(),
                            hundredths,
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
                            history::Origin::kDesktop};
  if (!titrant_lot.isEmpty()) {
    result.titrant = history::TitrantUse{titrant_lot.toStdString(), titrant_factor.toStdString(),
                                         titrant_expired};
  }
  if (!lab_connection_.empty()) {
    const CorrectionCommand* correction = window_ ? window_->Correction() : nullptr;
    if (correction != nullptr && correction->Armed() &&
        correction->Armed()->element == result.element) {
      RecordCorrection(result, shown);
    } else {
      RecordInLab(result, shown);
    }
    return;
  }
  QString why;
  HistoryModel* model = Opened(why, history::PageCheck::kAtOpening);
  if (model == nullptr) {
    TellNotSaved(QStringLiteral("The result %1 was not saved. %2").arg(shown, why));
    return;
  }
  history::Insertion inserted = model->Insert(result);
  if (!inserted && local_record_ != nullptr && !local_record_->IsAtItsPath()) {
    // The file opened is gone (its folder removed, say): a new record is
    // started where the record belongs, and the press is kept in it.
    window_.reset();
    model_.reset();
    local_record_ = nullptr;
    store_.reset();
    model = Opened(why, history::PageCheck::kAtOpening);
    if (model == nullptr) {
      TellNotSaved(QStringLiteral("The result %1 was not saved. %2").arg(shown, why));
      return;
    }
    inserted = model->Insert(result);
    if (inserted) {
      TellNotSaved(QStringLiteral("The history %1 was removed or replaced while the program ran. "
                                  "A new one is started there, and the result %2 is kept in it.")
                       .arg(Name(record_file_), shown));
      return;
    }
  }
  if (!inserted) {
    TellNotSaved(QStringLiteral("The result %1 was not saved in %2: %3")
                     .arg(shown, RecordName(), QString::fromStdString(inserted.error)));
    return;
  }
  if (window_) window_->ShowNewRows();
}

history::Store* HistoryRecorder::OpenedStore(QString& why) {
  return Opened(why, history::PageCheck::kAtOpening) ? store_.get() : nullptr;
}

void HistoryRecorder::Open() {
  if (window_ && window_->isVisible()) {
    // A minimized window is still visible to Qt: bring it back as it was,
    // maximized or not.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->raise();
    window_->activateWindow();
    return;
  }
  // Asked for, the password is asked again.
  password_declined_ = false;
  QString why;
  HistoryModel* model = Opened(why, history::PageCheck::kAtOpening);
  if (model == nullptr) {
    Application::Instance()->ShowMessage(
        lab_connection_.empty()
            ? QStringLiteral("The history %1 cannot be opened. %2").arg(Name(record_file_), why)
            : QStringLiteral("The lab's record cannot be opened. %1").arg(why));
    return;
  }
  if (!window_) {
    window_ = std::make_unique<HistoryWindow>(*model, record_file_);
    ShowWaiting();
  } else {
    model->Reload();
    window_->StartOnLatestRow();
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void HistoryRecorder::TellOnce(const QString& message) {
  if (import_told_) return;
  import_told_ = true;
  // Queued: the press or the opening finishes first, and no modal box runs
  // its loop in the middle of the calculation.
  QMetaObject::invokeMethod(
      this, [message] { Application::Instance()->ShowMessage(message); }, Qt::QueuedConnection);
}

void HistoryRecorder::TellNotSaved(const QString& message) {
  not_saved_.append(message);
  if (not_saved_shown_) return;
  not_saved_shown_ = true;
  QMetaObject::invokeMethod(this, &HistoryRecorder::ShowNotSaved, Qt::QueuedConnection);
}

void HistoryRecorder::ShowNotSaved() {
  // One box at a time: presses not kept while it is open are told in the
  // next, all together.
  while (!not_saved_.isEmpty()) {
    const QString message = not_saved_.join(u'\n');
    not_saved_.clear();
    Application::Instance()->ShowMessage(message);
  }
  not_saved_shown_ = false;
}

// Goes through UTF-16, the encoding QString uses itself, so that letters outside ASCII do not
// depend on the system's code page.
QString HistoryRecorder::Name(const std::filesystem::path& file) const {
  return QString::fromStdU16String(file.u16string());
}

}  // namespace ui
