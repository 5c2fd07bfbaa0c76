/*
 * Runs SQL over libpq and hands failures back as values. A Connection remembers the keywords and
 * values it was made from, so Open, Twin and Reset all go through Connect and then Established,
 * which checks the new handle. The Execute and Prepare calls give libpq's answer to Result, whose
 * constructor works out the error while the connection's message is still current. Check ok()
 * before using a connection or a result; a failed result reads as having no rows.
 */
#include "history/pg_handle.h"

#include <poll.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace history::pg {
namespace {

// libpq's messages end in a newline; the error carries the text alone.
std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Prefers the server's own SQLSTATE and message, and otherwise falls back to libpq's text. Without
// an SQLSTATE the code is 08006 if the connection is gone, and an empty string if it still stands.
Error ErrorOf(const PGresult* result, PGconn* connection) {
  const char* sqlstate = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (sqlstate && primary) return Error{sqlstate, primary};
  // No answer from the server: libpq's own reason, on a connection that is
  // gone or never was. A write into a connection the server closed fails
  // before libpq has read the end of it: reading now finds that end.
  if (connection && !sqlstate) PQconsumeInput(connection);
  const bool broken = !connection || PQstatus(connection) == CONNECTION_BAD;
  std::string message = Trimmed(primary ? primary : PQerrorMessage(connection));
  if (message.empty() && result) message = Trimmed(PQresultErrorMessage(result));
  return Error{sqlstate ? sqlstate : std::string(broken ? kConnectionFailure : ""),
               std::move(message)};
}

// The values as NUL-terminated copies, which libpq's text form needs.
class TextValues {
 public:
  explicit TextValues(std::span<const Param> params) {
    copies_.reserve(params.size());
    for (const Param& param : params) {
      if (param && param->find('\0') != std::string_view::npos) has_nul_ = true;
      copies_.emplace_back(param ? std::optional<std::string>(*param) : std::nullopt);
    }
    // A second pass, once the copies are all in place: a short string may keep its characters
    // inside itself, so moving it would leave an earlier c_str() dangling. A null pointer is how
    // libpq is given an SQL NULL.
    for (const auto& copy : copies_) pointers_.push_back(copy ? copy->c_str() : nullptr);
  }
  bool has_nul() const { return has_nul_; }
  int count() const { return static_cast<int>(pointers_.size()); }
  const char* const* pointers() const { return pointers_.data(); }

 private:
  std::vector<std::optional<std::string>> copies_;
  std::vector<const char*> pointers_;
  bool has_nul_ = false;
};

// The server's notices (such as "already exists, skipping" from a migration
// run again) are not errors, and a program's standard error is not theirs.
void IgnoreNotice(void*, const PGresult*) {}

Error NulError() { return Error{std::string(kNulInValue), "a value contains a NUL character"}; }

}  // namespace

// Owns the handle from here on, even a failed one. A null result counts as a fatal error, an empty
// query as success, and statuses not listed, such as those of COPY, as failures.
Result::Result(PGresult* result, PGconn* connection) : result_(result) {
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
    error_ = ErrorOf(result, connection);
  }
}

Result::Result(Error error) : error_(std::move(error)) {}

int Result::rows() const { return result_ && ok() ? PQntuples(result_.get()) : 0; }

int Result::columns() const { return result_ && ok() ? PQnfields(result_.get()) : 0; }

std::int64_t Result::affected_rows() const {
  if (!result_ || !ok()) return 0;
  const std::string_view text = PQcmdTuples(result_.get());
  std::int64_t count = 0;
  std::from_chars(text.data(), text.data() + text.size(), count);
  return count;
}

// The bounds come first, and rows() is 0 for a failed result, so its fields read as NULL without
// libpq being asked.
bool Result::IsNull(int row, int column) const {
  return row >= rows() || column >= columns() || PQgetisnull(result_.get(), row, column) != 0;
}

// The view points into the result's memory and is valid only as long as this Result holds it. NULL
// and an empty string look alike here; OptionalText tells them apart.
std::string_view Result::Text(int row, int column) const {
  if (IsNull(row, column)) return {};
  return std::string_view(PQgetvalue(result_.get(), row, column),
                          static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

std::optional<std::string> Result::OptionalText(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return std::string(Text(row, column));
}

Connection Connection::Open(std::string_view conninfo, std::string_view password) {
  Connection connection;
  // dbname is expanded as the whole connection string; the password, when
  // there is one, comes after it and so wins over any in the string.
  connection.parameters_.emplace_back("dbname", conninfo);
  if (!password.empty()) connection.parameters_.emplace_back("password", password);
  connection.expand_dbname_ = true;
  connection.Connect();
  return connection;
}

Connection Connection::Twin() const {
  Connection twin;
  // PQconninfo lists the options the live connection uses, password included, with dbname as a
  // plain name, so expand_dbname_ stays false in the twin.
  PQconninfoOption* options = get() ? PQconninfo(get()) : nullptr;
  if (!options) {
    twin.error_ = Error{std::string(kUnableToConnect), "no connection to copy"};
    return twin;
  }
  for (const PQconninfoOption* option = options; option->keyword; ++option) {
    if (option->val && *option->val) twin.parameters_.emplace_back(option->keyword, option->val);
  }
  PQconninfoFree(options);
  twin.Connect();
  return twin;
}

void Connection::Connect() {
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const auto& [keyword, value] : parameters_) {
    keywords.push_back(keyword.c_str());
    values.push_back(value.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  error_.reset();
  // The new connection is made before reset finishes the old one. What belonged to the old
  // session, such as prepared statements and LISTEN, has to be set up again afterwards.
  connection_.reset(PQconnectdbParams(keywords.data(), values.data(), expand_dbname_ ? 1 : 0));
  Established();
}

// A handle that failed is kept along with the error, so needs_password can still ask it whether a
// password was wanted. A failure after a password was used is coded as a refused password.
void Connection::Established() {
  PGconn* raw = connection_.get();
  if (!raw) {
    error_ = Error{std::string(kUnableToConnect), "out of memory"};
  } else if (PQstatus(raw) != CONNECTION_OK) {
    error_ = Error{std::string(PQconnectionUsedPassword(raw) ? kPasswordRefused : kUnableToConnect),
                   Trimmed(PQerrorMessage(raw))};
  } else if (PQsetClientEncoding(raw, "UTF8") != 0) {
    error_ = Error{std::string(kUnableToConnect), Trimmed(PQerrorMessage(raw))};
  } else {
    PQsetNoticeReceiver(raw, IgnoreNotice, nullptr);
  }
}

bool Connection::Reset() {
  if (password_refused_) return false;
  // Made anew rather than PQreset, which keeps the password read at first.
  Connect();
  // Established codes a missing password as 08001, since none was used; recoded here, it also sets
  // password_refused_ below.
  if (connection_ && PQstatus(get()) != CONNECTION_OK && PQconnectionNeedsPassword(get())) {
    error_ = Error{std::string(kPasswordRefused), Trimmed(PQerrorMessage(get()))};
  }
  password_refused_ = error_ && error_->sqlstate == kPasswordRefused;
  return ok();
}

bool Connection::Reset(std::string_view password) {
  std::erase_if(parameters_, [](const auto& parameter) { return parameter.first == "password"; });
  if (!password.empty()) parameters_.emplace_back("password", password);
  // Has to be cleared first, or Reset() would return false without trying.
  password_refused_ = false;
  return Reset();
}

Result Connection::Execute(std::string_view sql, std::span<const Param> params) {
  const TextValues values(params);
  if (values.has_nul()) return Result(NulError());
  // libpq takes C strings, so the SQL is copied to end in NUL. In the call below, parameter types
  // are left for the server to infer, and the final 0 asks for results as text.
  const std::string text(sql);
  return Result(PQexecParams(get(), text.c_str(), values.count(), nullptr, values.pointers(),
                             nullptr, nullptr, 0),
                get());
}

Result Connection::Execute(std::string_view sql, std::initializer_list<Param> params) {
  return Execute(sql, std::span<const Param>(params.begin(), params.size()));
}

// PQexec runs the statements as one transaction unless they hold their own BEGIN and COMMIT, stops
// at the first failure and returns only the last result.
Result Connection::ExecuteScript(std::string_view sql) {
  const std::string text(sql);
  return Result(PQexec(get(), text.c_str()), get());
}

Result Connection::Prepare(std::string_view name, std::string_view sql) {
  const std::string name_text(name);
  const std::string sql_text(sql);
  return Result(PQprepare(get(), name_text.c_str(), sql_text.c_str(), 0, nullptr), get());
}

Result Connection::ExecutePrepared(std::string_view name, std::span<const Param> params) {
  const TextValues values(params);
  if (values.has_nul()) return Result(NulError());
  const std::string name_text(name);
  return Result(PQexecPrepared(get(), name_text.c_str(), values.count(), values.pointers(), nullptr,
                               nullptr, 0),
                get());
}

Result Connection::ExecutePrepared(std::string_view name, std::initializer_list<Param> params) {
  return ExecutePrepared(name, std::span<const Param>(params.begin(), params.size()));
}

std::optional<Notification> Connection::WaitForNotification(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Input is read before the queue is looked at, so even a zero timeout picks up what has
    // already arrived.
    if (PQconsumeInput(get()) == 0) return std::nullopt;
    if (PGnotify* notify = PQnotifies(get())) {
      Notification notification{notify->relname, notify->extra};
      PQfreemem(notify);
      return notification;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd socket{PQsocket(get()), POLLIN, 0};
    if (socket.fd < 0) return std::nullopt;
    // Waits at most a second at a time, which also keeps the cast within int. The return value is
    // not needed: after data, a timeout or a signal, the loop reads again and checks the deadline.
    poll(&socket, 1,
         static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 1000)));
  }
}

}  // namespace history::pg
