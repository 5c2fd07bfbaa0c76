/*
 * Runs the one command the arguments name and turns its outcome into an exit status.
 * RunLabCommandLine dispatches on the parsed variant; the commands that need the server open it
 * through Connect, leave the database work to functions declared elsewhere, then print and choose
 * a status. Usage, connection and server errors go to err. Findings go to out, so a broken chain
 * or an open login line is told from success by the status, not by the stream.
 */
#include "lab/lab_command_line.h"

#include <optional>
#include <string>
#include <type_traits>

#include "history/lab_schema.h"
#include "history/pg_handle.h"
#include "lab/chain_check.h"
#include "lab/exit_status.h"
#include "lab/lab_arguments.h"
#include "lab/lab_usage.h"
#include "lab/login_check.h"
#include "lab/migrations.h"
#include "lab/people.h"
#include "lab/results_check.h"
#include "lab/signatures_check.h"

namespace lab {
namespace {

using history::pg::Connection;
using history::pg::Error;

// A connection lost in the middle of a command also arrives here, as an error with
// kConnectionFailure. It gets the same status as one that never opened, so a script sees 69 for
// both and 2 for a refusal by the server.
int Refused(const Error& error, std::ostream& err) {
  err << "titration-lab: the server refused (SQLSTATE " << error.sqlstate << "): " << error.message
      << "\n";
  return error.sqlstate == history::pg::kConnectionFailure ? kUnavailable : kRefused;
}

// When this returns nothing, the message is already written, so callers just return kUnavailable.
std::optional<Connection> Connect(const std::string& conninfo, std::ostream& err) {
  Connection connection = Connection::Open(conninfo);
  if (connection.ok()) return connection;
  err << "titration-lab: cannot connect: " << connection.error()->message << "\n";
  return std::nullopt;
}

int Init(const InitCommand& command, std::ostream& out, std::ostream& err) {
  std::optional<Connection> connection = Connect(command.conninfo, err);
  if (!connection) return kUnavailable;
  const MigrationRun run = ApplyMigrations(*connection, history::lab_schema::Migrations());
  int applied = 0;
  // Steps are printed before the error is looked at, because each migration commits on its own and
  // stays in the database. If the third of four fails, the first two are still listed here when
  // they were new, and the error then names the third.
  for (const MigrationStep& step : run.steps) {
    if (step.applied_now) {
      out << "applied " << step.version << "\n";
      ++applied;
    }
  }
  if (run.error) {
    err << "titration-lab: migration " << run.failed_version << " failed\n";
    return Refused(*run.error, err);
  }
  // The steps include migrations found in place: with five, of which three were there, this says 5
  // migrations, 2 applied now.
  out << "the schema is up to date: " << run.steps.size() << " migrations, " << applied
      << " applied now\n";
  return kDone;
}

int AddPersonCommandRun(const AddPersonCommand& command, std::ostream& out, std::ostream& err) {
  std::optional<Connection> connection = Connect(command.conninfo, err);
  if (!connection) return kUnavailable;
  const PersonAdded added = AddPerson(*connection, command.role, command.full_name, command.group);
  if (added.error) return Refused(*added.error, err);
  out << (added.role_created ? "made the role " : "the role existed: ") << command.role << ", "
      << command.full_name << ", in " << command.group << "\n";
  return kDone;
}

// The order matters: results and signatures are compared with the audit trail, which is evidence
// only once its own chain fits, so CheckChain goes first. The first error or mismatch ends the
// run, and the later checks are not made.
int Verify(const VerifyCommand& command, std::ostream& out, std::ostream& err) {
  std::optional<Connection> connection = Connect(command.conninfo, err);
  if (!connection) return kUnavailable;
  const ChainCheck check = CheckChain(*connection);
  if (check.error) return Refused(*check.error, err);
  if (check.first_break) {
    out << "audit row " << check.first_break->seq << " does not fit: " << check.first_break->why
        << "\n";
    if (!check.first_break->row.empty()) out << "  the row: " << check.first_break->row << "\n";
    out << "rows 1 to " << check.rows << " fit\n";
    return kChainBroken;
  }
  const ResultsCheck results = CheckResults(*connection);
  if (results.error) return Refused(*results.error, err);
  if (results.first_mismatch) {
    out << "result " << results.first_mismatch->id
        << " does not match its audit trail: " << results.first_mismatch->why << "\n";
    return kChainBroken;
  }
  const SignaturesCheck signatures = CheckSignatures(*connection);
  if (signatures.error) return Refused(*signatures.error, err);
  if (signatures.first_mismatch) {
    // A wrong signature state is a finding about a result, so the id may be of either kind and
    // of_result picks the word for it.
    out << (signatures.first_mismatch->of_result ? "result " : "signature ")
        << signatures.first_mismatch->id
        << " does not match its audit trail: " << signatures.first_mismatch->why << "\n";
    return kChainBroken;
  }
  // The checks take separate snapshots, so on a database in use these counts need not describe the
  // same moment.
  out << "the audit trail fits: " << check.rows << " rows, up to its head; " << results.results
      << " results match it";
  if (signatures.signatures > 0) out << "; " << signatures.signatures << " signatures match it";
  out << "\n";

  return kDone;
}

int CheckLoginsRun(const CheckLoginsCommand& command, std::ostream& out, std::ostream& err) {
  std::optional<Connection> connection = Connect(command.conninfo, err);
  if (!connection) return kUnavailable;
  const LoginCheck check = CheckLogins(*connection);
  if (check.error) return Refused(*check.error, err);
  for (const OpenLogin& open : check.open) {
    out << "pg_hba.conf line " << open.line << " (" << open.type << ", " << open.method
        << ") may let a reviewer in without a password: a signature made through it proves "
           "nothing; put a scram-sha-256 line for +titration_reviewer before it\n";
  }
  if (!check.open.empty()) return kLoginOpen;
  out << "every line of pg_hba.conf that lets a reviewer in asks for a password (as the file "
         "reads now: reload the server after changing it)\n";
  return kDone;
}

}  // namespace

int RunLabCommandLine(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
  const LabArguments arguments = ParseLabArguments(args);
  return std::visit(
      [&](const auto& command) -> int {
        using Command = std::decay_t<decltype(command)>;
        if constexpr (std::is_same_v<Command, UsageError>) {
          err << "titration-lab: " << command.message << "\n" << kUsage;
          return kUsageError;
        } else if constexpr (std::is_same_v<Command, HelpCommand>) {
          out << kUsage;
          return kDone;
        } else if constexpr (std::is_same_v<Command, VersionCommand>) {
          out << "titration-lab " << TITRATION_VERSION << "\n";
          return kDone;
        } else if constexpr (std::is_same_v<Command, InitCommand>) {
          return Init(command, out, err);
        } else if constexpr (std::is_same_v<Command, AddPersonCommand>) {
          return AddPersonCommandRun(command, out, err);
        } else if constexpr (std::is_same_v<Command, CheckLoginsCommand>) {
          return CheckLoginsRun(command, out, err);
        } else {
          // VerifyCommand is what remains here. A type added to LabArguments without its own
          // branch would reach this call and fail to compile, since Verify takes no other command.
          return Verify(command, out, err);
        }
      },
      arguments);
}

}  // namespace lab
