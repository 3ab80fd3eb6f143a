#pragma once

#include "album/album.h"

namespace vemo {

/// Where the objects the run added have gone: every added object is in the
/// album, was moved out by the size filter, or was deleted by hand, so
/// added = in_album + filtered + deleted.
struct AlbumCounts {
  int in_album = 0;
  int filtered = 0;  ///< in the filter's view (restorable)
  int deleted = 0;   ///< deleted by hand, gone from the objects
  int Added() const { return in_album + filtered + deleted; }
};

/// The counts of `album` when the run added `objects_added` objects in all.
/// A caller that does not know what was added (fewer than the album holds)
/// gets no deletions rather than a negative count.
AlbumCounts AlbumCountsOf(const Album& album, int objects_added);

}  // namespace vemo
