#pragma once

#include <optional>
#include <string>

#include "history/pg_handle.h"

// Makes a person of the lab through the schema's titration.add_person: the
// role with its login unless it exists, membership of the group, the full
// name. All three values travel as parameters; the server quotes the role's
// name with format('%I') where it must name it in SQL.
namespace lab {

struct PersonAdded {
  bool role_created = false;  // false: the role existed and was given the group
  std::optional<history::pg::Error> error;
};

PersonAdded AddPerson(history::pg::Connection& connection, const std::string& role,
                      const std::string& full_name, const std::string& group);

}  // namespace lab
