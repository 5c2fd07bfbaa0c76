#pragma once

#include "history/pg_store.h"
#include "history/record.h"

namespace history {

// "Upload this PC's results": every result of `record`, deleted ones too,
// with its label, its deletion and its trail, into the lab's record on
// `server` in one transaction, in the name of the server's session. Each
// result keeps its uuid and press time; one whose uuid the lab's record
// holds already is left as it is (counted as present), so uploading again
// adds nothing. The local record is not changed.
ImportOutcome UploadRecord(Record& record, PgStore& server);

}  // namespace history
