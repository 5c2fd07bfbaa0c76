#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Thin owners of libpq's connection and result handles: one place that
// finishes and clears, every value sent as a parameter (never spliced into
// SQL), and every failure a value with the server's SQLSTATE and message.
// Nothing here throws but std::bad_alloc.
namespace history::pg {

// Why a step failed: the five-character SQLSTATE ("42501") and the server's
// primary message. A connection that could not be made carries 08001, one
// that broke 08006, each with libpq's own message.
struct Error {
  std::string sqlstate;
  std::string message;
};

inline constexpr std::string_view kUnableToConnect = "08001";
inline constexpr std::string_view kConnectionFailure = "08006";
// A connection the server refused after it was given a password: the
// password was wrong, not the server out of reach.
inline constexpr std::string_view kPasswordRefused = "28P01";
// Text parameters travel as C strings, so a NUL inside one would cut it
// short: such a value is refused before anything is sent.
inline constexpr std::string_view kNulInValue = "22021";

// One value of a statement, in PostgreSQL's text form; nullopt is NULL.
using Param = std::optional<std::string_view>;

class Result {
 public:
  // Takes `result` over; `connection` explains a null or failed one.
  Result(PGresult* result, PGconn* connection);
  explicit Result(Error error);

  bool ok() const { return !error_; }
  const std::optional<Error>& error() const { return error_; }

  int rows() const;
  int columns() const;
  // The count of rows an INSERT, UPDATE or DELETE touched.
  std::int64_t affected_rows() const;
  bool IsNull(int row, int column) const;
  std::string_view Text(int row, int column) const;
  std::optional<std::string> OptionalText(int row, int column) const;

 private:
  struct Clear {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  std::unique_ptr<PGresult, Clear> result_;
  std::optional<Error> error_;
};

struct Notification {
  std::string channel;
  std::string payload;
};

class Connection {
 public:
  // Connects with a libpq connection string, URI or "service=NAME"; the
  // client encoding is UTF-8 whatever the environment says, and the
  // server's notices are dropped. A password given goes to libpq beside
  // the connection string, never into it.
  static Connection Open(std::string_view conninfo, std::string_view password = {});

  bool ok() const { return !error_; }
  // Why the connection could not be made.
  const std::optional<Error>& error() const { return error_; }
  // Whether the server refused it for want of a password (none given, and
  // none in ~/.pgpass): the program may ask the user for one.
  bool needs_password() const {
    return connection_ && PQconnectionNeedsPassword(connection_.get()) != 0;
  }

  // Whether the connection is gone (the server ended it, or the network):
  // then only Reset() brings it back.
  bool broken() const { return !connection_ || PQstatus(connection_.get()) == CONNECTION_BAD; }

  // Connects again with the same parameters, after the connection broke,
  // ~/.pgpass read anew when no password was given; false when it could
  // not. The error is 28P01 when the server did not take the password, or
  // asked for one and none was at hand: then it is not tried again until
  // Reset is given a password, so that a password changed on the server is
  // not tried over and over.
  bool Reset();
  // The same with `password` (empty: libpq's own means) instead of the one
  // given before.
  bool Reset(std::string_view password);
  // A second connection with this one's parameters (its password too), for
  // a step that needs a connection of its own, such as LISTEN.
  Connection Twin() const;

  // One statement with its values (PQexecParams, text form).
  Result Execute(std::string_view sql, std::span<const Param> params);
  Result Execute(std::string_view sql, std::initializer_list<Param> params = {});
  // Several statements without values in one round trip (PQexec), for the
  // schema's migration files.
  Result ExecuteScript(std::string_view sql);
  Result Prepare(std::string_view name, std::string_view sql);
  Result ExecutePrepared(std::string_view name, std::span<const Param> params);
  Result ExecutePrepared(std::string_view name, std::initializer_list<Param> params);

  // The next NOTIFY on a channel this connection LISTENs to, waiting at most
  // `timeout` for one; nullopt when none came or the connection broke.
  std::optional<Notification> WaitForNotification(std::chrono::milliseconds timeout);

  PGconn* get() const { return connection_.get(); }

 private:
  struct Finish {
    void operator()(PGconn* connection) const { PQfinish(connection); }
  };
  // Connects with parameters_ and checks the connection made.
  void Connect();
  // Checks a connection just made, and sets it up as Open() says.
  void Established();
  std::unique_ptr<PGconn, Finish> connection_;
  std::optional<Error> error_;
  // What it was made from, to make it again: keyword and value, and
  // whether "dbname" holds a whole connection string.
  std::vector<std::pair<std::string, std::string>> parameters_;
  bool expand_dbname_ = false;
  bool password_refused_ = false;
};

}  // namespace history::pg
