/*
 * Parses the arguments, runs the one request they make and turns its end into an exit status.
 * Single and batch runs both load the decimal mark before they calculate; results go to out,
 * complaints to err.
 */
#include "cli/command_line.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/calculation.h"
#include "cli/decimal_mark_choice.h"
#include "cli/exit_status.h"
#include "cli/usage.h"

namespace cli {
namespace {

int ShowUsageError(const UsageError& error, std::ostream& err) {
  err << "titration-calc: " << error.problem << "\n\n" << kUsage;
  return kUsageError;
}

int RunOne(const SingleRequest& request, std::ostream& out, std::ostream& err) {
  // The mark is process-wide and K is typed with it, so it has to be loaded before FromText reads
  // the factor and before FactorProblem prints the range.
  ChooseDecimalMark(request.decimal_mark);
  core::CorrectionFactor factor;
  if (request.factor) {
    const std::optional<core::CorrectionFactor> read =
        core::CorrectionFactor::FromText(*request.factor);
    if (!read) return ShowUsageError({"--factor: " + FactorProblem(*request.factor)}, err);
    factor = *read;
  }
  const Outcome outcome = Calculate(request.texts, factor);
  if (outcome.kind == Outcome::Kind::kReported) {
    err << outcome.text << '\n';
    return kErrorReported;
  }
  out << outcome.text << '\n';
  return outcome.kind == Outcome::Kind::kContent ? kContentShown : kNoContent;
}

int RunMany(const BatchRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
  ChooseDecimalMark(request.decimal_mark);
  std::ifstream file;
  if (request.file) {
    // Binary mode leaves a CR in place on every platform; RunBatch and SplitBatchLine allow for
    // it.
    file.open(std::string(*request.file), std::ios::binary);
    if (!file) {
      err << "titration-calc: cannot open '" << *request.file << "': " << std::strerror(errno)
          << '\n';
      return kInputMissing;
    }
  }
  std::istream& input = request.file ? file : in;
  const bool all_content = RunBatch(input, out, err);
  // Flushing first brings out a write error that buffering still holds back. Reaching the end of
  // the input sets eof, not bad, and so does not count as a failure.
  out.flush();
  if (input.bad() || !out) {
    err << "titration-calc: reading the input or writing the results failed\n";
    return kInputOutputError;
  }
  return all_content ? kContentShown : kNoContent;
}

}  // namespace

int RunCommandLine(std::span<const char* const> args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  const Request request = ParseArguments(args);
  if (const auto* one = std::get_if<SingleRequest>(&request)) return RunOne(*one, out, err);
  if (const auto* many = std::get_if<BatchRequest>(&request)) return RunMany(*many, in, out, err);
  if (const auto* error = std::get_if<UsageError>(&request)) return ShowUsageError(*error, err);
  if (std::holds_alternative<VersionRequest>(request)) {
    out << "titration-calc " TITRATION_VERSION "\n";
    return kContentShown;
  }
  // Only HelpRequest is left at this point; a new kind of Request would print the usage too unless
  // it is tested for above.
  out << kUsage;
  return kContentShown;
}

}  // namespace cli
