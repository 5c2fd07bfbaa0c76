// Another program's visit to a results record: opens it, prints how many
// live rows it holds and closes it again. The recorder's tests run it
// beside the window, as a second program would come and go.
#include <iostream>

#include "history/record.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const history::Record::Opening opening = history::Record::Open(argv[1]);
  if (!opening.record) return 1;
  std::cout << opening.record->Count(history::Visibility::kLive) << '\n';
  return 0;
}
