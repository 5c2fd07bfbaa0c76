#include "history/row_query.h"

#include "history/case_fold.h"

namespace history {

bool IsWithin(const RowQuery& inner, const RowQuery& outer) {
  if (inner.visibility != outer.visibility && outer.visibility != Visibility::kWithDeleted) {
    return false;
  }
  if (!outer.analyst.empty() && inner.analyst != outer.analyst) return false;
  if (outer.unreviewed && !inner.unreviewed) return false;
  if (outer.from && (!inner.from || *inner.from < *outer.from)) return false;
  if (outer.until && (!inner.until || *inner.until > *outer.until)) return false;
  // A row whose text holds the longer text holds the shorter one in it.
  return FoldedCase(inner.filter).find(FoldedCase(outer.filter)) != std::string::npos;
}

}  // namespace history
