#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

class QTimer;

namespace history {
struct NewResult;
class Outbox;
class PgStore;
class Record;
class Store;
enum class PageCheck;
}  // namespace history

namespace ui {

class HistoryModel;
class HistoryWindow;

// Keeps every content a press shows in the results record, committed
// before the result shows, and opens the History window on it. At its first
// use it opens the record and imports a former CSV history once; a record
// that could not be opened (held by another program that is creating it,
// say) is tried again at the next press. Every press whose result is not
// kept says so, naming the result and the reason, so the user can always
// tell which shown results are not in the record; notices that come while
// one is open join it. Damaged lines of the former history are told once.
// The calculation never stops for any of it.
//
// Given a lab's connection (a libpq connection string or "service=NAME"),
// the record is the lab's server instead, and the former history and the
// file are left alone. A password the server asks for, when libpq's own
// means (~/.pgpass, certificates) give none, is asked of the user and held
// for this run only; declined, it is asked again by the History command.
// A press the server cannot be reached for or cannot take now (its
// connection lost, read-only, out of disk, a lock) waits in an outbox
// beside the record's file, told as "not yet in the lab record", and is
// sent when the server takes it, at the next press or by a timer; one the
// record's own rules refuse is told as not saved, and not kept. A press
// armed in the History window as a correction is only ever sent at once.
class HistoryRecorder : public QObject {
  Q_OBJECT

 public:
  HistoryRecorder(std::filesystem::path record_file, std::filesystem::path former_history,
                  std::string lab_connection = {}, QObject* parent = nullptr);
  ~HistoryRecorder() override;

  // The record, opened now if it can be, else nullptr with `why` set: the
  // titrant lots are kept in it too.
  history::Store* OpenedStore(QString& why);

  // The History window once it has been opened, else nullptr.
  HistoryWindow* Window() const { return window_.get(); }

  // How many presses wait on this PC for the lab's server.
  qint64 WaitingCount();
  // Sends the presses waiting, if the server answers now.
  void SendWaiting();

 public slots:
  // One press that showed a content: the element and field texts as the
  // calculation read them, and the content in whole hundredths of a percent.
  // The titrant lot and its K are empty when none was used.
  void Record(const QString& element, const QString& sample_mass, const QString& volume_edta,
              const QString& volume_x, qint64 hundredths, const QString& titrant_lot = {},
              const QString& titrant_factor = {}, bool titrant_expired = false);
  // Opens the History window on the record as it is now, or raises it when
  // it is open already.
  void Open();

 private:
  // The record's model, the record opened (and the former history
  // imported) at the first call that can; nullptr with `why` set when it
  // cannot be now.
  HistoryModel* Opened(QString& why, history::PageCheck page_check, bool may_ask = true);
  // Opens this PC's record, with the former history imported once.
  bool OpenLocal(QString& why, history::PageCheck page_check);
  // Connects to the lab's server, asking for a password if it needs one
  // and `may_ask`.
  bool OpenLab(QString& why, bool may_ask);
  // Connects the open store again after the server refused the password
  // held: libpq's own means, else the password asked of the user. False
  // with `why` set when the server still does not take it.
  bool LogInAgain(QString& why);
  // A press to the lab's server, or into the outbox when it cannot be
  // reached; `shown` names it in messages.
  void RecordInLab(const history::NewResult& result, const QString& shown);
  // A press armed in the History window as the correction of a released
  // result: sent to the server at once, never kept in the outbox, so that
  // a correction is recorded as one or told as not kept.
  void RecordCorrection(const history::NewResult& result, const QString& shown);
  // Keeps a press in the outbox, `why` the server could not take it;
  // `reached` when the server answered all the same. When it cannot be
  // kept and `may_send_ahead` (it was not tried on the server), it is sent
  // to the server ahead of those waiting rather than lost.
  void KeepWaiting(const history::NewResult& result, const QString& shown, const QString& why,
                   bool reached, bool may_send_ahead);
  // The outbox, opened at its first use; nullptr with `why` set when not.
  history::Outbox* OpenedOutbox(QString& why);
  void ShowWaiting();
  // The outbox's file is there but cannot be read: told once a run.
  void TellOutboxUnreadable(const QString& why);
  // Where a press is kept, for the messages: the file, or the lab's record.
  QString RecordName() const;
  // A record kept by earlier runs is opened as the program starts, its
  // pages checked on a thread of their own, so that the first press does
  // not wait for the whole check; what goes wrong is told at the press.
  void OpenExisting();
  // Shows the message after the current handler has returned, the first
  // time only.
  void TellOnce(const QString& message);
  // A press not kept: told after the current handler has returned, in the
  // box open for others, if there is one.
  void TellNotSaved(const QString& message);
  void ShowNotSaved();
  QString Name(const std::filesystem::path& file) const;

  std::filesystem::path record_file_;
  std::filesystem::path former_history_;
  std::string lab_connection_;  // empty for this PC's record
  std::string outbox_key_;      // the record's in the outbox, once it is opened
  std::string password_;        // the lab server's, as the user typed it
  bool password_declined_ = false;
  // The open store's connection, made again, was refused the password:
  // presses wait, and it is asked at the next press.
  bool password_refused_ = false;
  // Declared in the order they are made; each goes before what it reads.
  std::unique_ptr<history::Store> store_;
  // The store when it is this PC's record; none for a lab server's.
  history::Record* local_record_ = nullptr;
  // The store when it is the lab's server.
  history::PgStore* lab_store_ = nullptr;
  // The last opening of the lab's server failed for want of an answer.
  bool lab_unreachable_ = false;
  // Why the server did not take the presses waiting at the last sending,
  // when it answered; empty when it could not be reached.
  QString last_answer_;
  std::unique_ptr<history::Outbox> outbox_;
  // The uuids of presses on the server that the outbox could not let go
  // of (its disk full): not waiting, not sent again.
  std::set<std::string> on_server_;
  QTimer* resend_;
  std::unique_ptr<HistoryModel> model_;
  std::unique_ptr<HistoryWindow> window_;
  bool import_told_ = false;
  bool outbox_unreadable_told_ = false;
  QStringList not_saved_;
  bool not_saved_shown_ = false;
};

}  // namespace ui
