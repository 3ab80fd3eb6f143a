#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "album/album.h"
#include "core/host.h"
#include "objects/vemo_trace.h"

namespace vemo::testing_album {

/// `count` records with the slot names and units of a measured object and
/// every feature value 1.0.
inline TTraces MakeTraces(int count) {
  TTraces traces(static_cast<std::size_t>(count));
  for (TTraceInfo& t : traces) {
    for (int s = 0; s < kFeatureCount; ++s) {
      t.Features[s].Name = kShapeSlots[s].name;
      t.Features[s].Units = kShapeSlots[s].units;
      t.Features[s].Value = 1.0f;
    }
  }
  return traces;
}

/// A view with one item per identifier, in this order.
inline AlbumView ViewOf(std::initializer_list<int> ids) {
  AlbumView view;
  for (int id : ids) {
    AlbumItem item;
    item.identifier = id;
    view.Append(std::move(item));
  }
  return view;
}

inline std::vector<int> IdsOf(const AlbumView& view) {
  std::vector<int> ids;
  for (const AlbumItem& item : view.Items()) ids.push_back(item.identifier);
  return ids;
}

/// Size of the part of a picture that is not background.
struct Extent {
  int width = 0;
  int height = 0;
};
inline Extent ObjectExtent(const Image24& picture, Bgr background) {
  int x1 = picture.Width(), x2 = -1, y1 = picture.Height(), y2 = -1;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (picture.At(x, y) == background) continue;
      x1 = x < x1 ? x : x1;
      x2 = x > x2 ? x : x2;
      y1 = y < y1 ? y : y1;
      y2 = y > y2 ? y : y2;
    }
  }
  return {x2 - x1 + 1, y2 - y1 + 1};
}

/// A host that records what processing reports.
class RecordingHost : public Host {
 public:
  void Status(const std::string& text) override { statuses.push_back(text); }
  void Progress(int percent) override { progress.push_back(percent); }
  int Message(const std::string& text, const std::string&, MessageType, MessageButtons) override {
    messages.push_back(text);
    return kResultOk;
  }
  std::vector<std::string> statuses;
  std::vector<int> progress;
  std::vector<std::string> messages;
};

}  // namespace vemo::testing_album
