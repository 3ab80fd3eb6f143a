#include "album/album_counts.h"

#include <algorithm>

namespace vemo {

AlbumCounts AlbumCountsOf(const Album& album, int objects_added) {
  AlbumCounts counts;
  counts.in_album = album.Thumbs.Count();
  counts.filtered = album.fThumbs.Count();
  counts.deleted = std::max(0, objects_added - counts.in_album - counts.filtered);
  return counts;
}

}  // namespace vemo
