#pragma once

#include <QWidget>
#include <vector>

#include "album/album.h"
#include "album/properties_report.h"
#include "objects/vemo_trace.h"

class QSplitter;
class QTextEdit;

namespace vemo {

class AlbumModel;
class FractionPanel;
class ImageView;
class InfoPanel;
class ThumbDelegate;
class ThumbsView;

/// The page "Образец": the album `Thumbs`, the filter view `fThumbs`, the
/// preview `PreImage`, the properties text `InfoMemo` and their four
/// information panels, and the panel "Фракции" beside them. It shows an
/// `Album` and its objects `traces` that it does not own.
class AlbumPage : public QWidget {
  Q_OBJECT
 public:
  AlbumPage(const Album* album, const TTraces* traces, QWidget* parent = nullptr);

  /// Re-reads both views from the album, with their selections.
  void reload();
  /// Like reload(), but when a view only grew its new items are appended
  /// (the album grows item by item while a sample is processed).
  void sync();
  /// Re-reads the captions of both views.
  void captionsChanged();
  /// Cell size of both views.
  void setCellSize(int width_px, int height_px);

  void showPreview(const QImage& picture);
  void clearPreview();
  /// Album building starts on a mask: the preview takes the album's
  /// background colour ("Фон") and shows no picture.
  void resetPreview();
  /// Fills `InfoMemo` with the report lines in their styles.
  void showReport(const std::vector<ReportLine>& lines);

  ThumbsView* thumbs() const { return thumbs_; }
  ThumbsView* filterThumbs() const { return fthumbs_; }
  ThumbsView* view(AlbumViewId id) const { return id == AlbumViewId::kThumbs ? thumbs_ : fthumbs_; }
  AlbumModel* model(AlbumViewId id) const;
  ImageView* preview() const { return pre_image_; }
  QTextEdit* infoMemo() const { return info_memo_; }
  InfoPanel* thumbsInfo() const { return thumbs_info_; }
  InfoPanel* filterInfo() const { return fthumbs_info_; }
  InfoPanel* previewInfo() const { return preview_info_; }
  InfoPanel* statInfo() const { return stat_info_; }
  FractionPanel* fractions() const { return fractions_; }
  /// The splitter between the album views and the preview with the properties.
  QSplitter* splitter() const { return split_; }
  /// The width the properties pane needs to show the report's feature names
  /// and its header's longest text without cutting them.
  int propertiesWidthPx() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const Album* album_;
  AlbumModel* thumbs_model_;
  AlbumModel* fthumbs_model_;
  ThumbDelegate* delegate_;
  ThumbsView* thumbs_;
  ThumbsView* fthumbs_;
  ImageView* pre_image_;
  QTextEdit* info_memo_;
  InfoPanel* thumbs_info_;
  InfoPanel* fthumbs_info_;
  InfoPanel* preview_info_;
  InfoPanel* stat_info_;
  QSplitter* split_ = nullptr;
  bool split_placed_ = false;
  FractionPanel* fractions_;
};

}  // namespace vemo
