/*
 * Checks how corrective actions recorded for broken rules are merged into the audit trail and
 * shown as its rows. WithCorrectiveActions turns each QcComment into an AuditEntry and places it
 * among the changes by time; AuditCells then lays an entry out as table cells. The helpers build
 * the two inputs and shorten merged entries to one text each.
 */
#include "history/corrective_trail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/audit_text.h"

namespace {

using history::AuditEntry;
using history::QcComment;

AuditEntry Change(std::int64_t result, std::string time, std::string action) {
  AuditEntry entry;
  entry.result_id = result;
  entry.time = std::move(time);
  entry.action = std::move(action);
  return entry;
}

QcComment Action(std::int64_t result, std::string time, std::string comment) {
  return {.result_id = result,
          .rules = "1-3s",
          .comment = std::move(comment),
          .by = "ana",
          .time = std::move(time)};
}

// Each entry as "result:action:reason", in the order merged.
std::vector<std::string> Shown(const std::vector<AuditEntry>& entries) {
  // The changes built here have no reason, so their texts end in a colon, as in "1:label:".
  std::vector<std::string> shown;
  for (const AuditEntry& entry : entries) {
    shown.push_back(std::to_string(entry.result_id) + ':' + entry.action + ':' + entry.reason);
  }
  return shown;
}

TEST(CorrectiveTrail, ActionsStandWhereTheirTimesPutThemAndEachListKeepsItsOrder) {
  const std::vector<AuditEntry> trail = {
      Change(1, "2027-01-02T09:00:00+01:00", "label"),
      Change(2, "2027-01-02T10:00:00+01:00", "delete"),
      // A clock set back: still after the deletion, as written.
      Change(3, "2027-01-02T08:30:00+01:00", "restore"),
  };
  const std::vector<QcComment> actions = {
      // The same moment as the first change, on a clock of another offset.
      Action(1, "2027-01-02T08:00:00+00:00", "recalibrated"),
      Action(2, "2027-01-02T09:30:00+01:00", "new lot"),
      Action(3, "not a time", "unreadable"),
  };
  // In UTC the first change and first action are both at 08:00, and the change goes first. The
  // second action, at 08:30, precedes the deletion at 09:00. The action with the unreadable time
  // is not dropped but ends up last.
  EXPECT_EQ(Shown(history::WithCorrectiveActions(trail, actions)),
            (std::vector<std::string>{
                "1:label:", "1:corrective action:recalibrated", "2:corrective action:new lot",
                "2:delete:", "3:restore:", "3:corrective action:unreadable"}));
}

TEST(CorrectiveTrail, AnActionShowsItsRulesAsTheChangeAndItsCommentAsTheReason) {
  const std::vector<QcComment> actions = {Action(7, "2027-01-02T08:00:00+00:00", "recalibrated")};
  const std::vector<AuditEntry> merged = history::WithCorrectiveActions({}, actions);
  // Stops the test before merged[0] is read from an empty list.
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(history::AuditCells({merged[0], "S-7"}),
            (std::vector<std::string>{"2027-01-02T08:00:00+00:00", "ana", "S-7",
                                      "corrective action", "rules broken: 1-3s", "recalibrated"}));
}

}  // namespace
