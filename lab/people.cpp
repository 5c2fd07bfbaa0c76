/*
 * Runs one titration.add_person query and turns its outcome into a PersonAdded: the server's
 * error, or whether its boolean came back as "t".
 */
#include "lab/people.h"

namespace lab {

PersonAdded AddPerson(history::pg::Connection& connection, const std::string& role,
                      const std::string& full_name, const std::string& group) {
  const history::pg::Result result =
      connection.Execute("SELECT titration.add_person($1, $2, $3)", {role, full_name, group});
  if (!result.ok()) return PersonAdded{false, result.error()};
  return PersonAdded{result.Text(0, 0) == "t", std::nullopt};
}

}  // namespace lab
