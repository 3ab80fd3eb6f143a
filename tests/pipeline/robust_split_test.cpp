#include "pipeline/robust_split.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace vemo {
namespace {

struct Disc {
  int x, y, r;
};

struct SplitCase {
  std::string name;
  std::vector<Disc> discs;         // drawn filled; overlapping discs touch
  std::vector<cv::Point> polygon;  // drawn filled as well, corners rounded
  int pieces;
};

class SplitTouchingGrainsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTouchingGrainsTest, GivesOnePiecePerGrainKeptApartUnderEightConnectivity) {
  const SplitCase& c = GetParam();
  cv::Mat object(160, 240, CV_8UC1, cv::Scalar(0));
  for (const Disc& d : c.discs) cv::circle(object, {d.x, d.y}, d.r, cv::Scalar(255), cv::FILLED);
  if (!c.polygon.empty()) {
    cv::Mat polygon(object.size(), CV_8UC1, cv::Scalar(0));
    cv::fillConvexPoly(polygon, c.polygon, cv::Scalar(255));
    cv::dilate(polygon, polygon, cv::getStructuringElement(cv::MORPH_ELLIPSE, {17, 17}));
    object |= polygon;
  }
  const int area = cv::countNonZero(object);

  EXPECT_EQ(SplitTouchingGrains(object, object, SplitDepth{}), c.pieces);

  // Pieces that touched diagonally would count as one part here.
  cv::Mat parts, stats, centroids;
  const int parts_count = cv::connectedComponentsWithStats(object, parts, stats, centroids, 8) - 1;
  EXPECT_EQ(parts_count, c.pieces);
  // Only the cut lines go: every piece keeps a grain's worth of pixels.
  EXPECT_GT(cv::countNonZero(object), area * 95 / 100);
  for (int i = 1; i <= parts_count; ++i)
    EXPECT_GT(stats.at<int>(i, cv::CC_STAT_AREA), area / (2 * c.pieces)) << "piece " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SplitTouchingGrainsTest,
    testing::Values(
        SplitCase{"TwoRoundGrainsTouching", {{80, 80, 24}, {122, 80, 24}}, {}, 2},
        SplitCase{"TwoGrainsTouchingAtAnAngle", {{70, 60, 22}, {104, 90, 26}}, {}, 2},
        SplitCase{"ThreeGrainsInARow", {{50, 80, 22}, {90, 80, 22}, {130, 80, 22}}, {}, 3},
        // A long grain has a flat ridge; the little rises along it are no grains.
        SplitCase{"LongGrain", {}, {{30, 72}, {210, 72}, {210, 88}, {30, 88}}, 1},
        SplitCase{"LongSlantedGrain", {}, {{30, 40}, {200, 110}, {205, 100}, {35, 30}}, 1},
        SplitCase{"TriangularGrain", {}, {{70, 120}, {170, 120}, {120, 35}}, 1},
        SplitCase{"SeparateGrainsStaySeparate", {{50, 80, 20}, {150, 80, 25}}, {}, 2}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(SplitTouchingGrains, CutsAlongADarkSeamTheOutlineDoesNotShow) {
  // Two grains lying side by side make one smooth block; the dark seam
  // between them, taken out of the shape, is where the cut goes.
  cv::Mat object(120, 200, CV_8UC1, cv::Scalar(0));
  cv::ellipse(object, {100, 60}, {70, 34}, 0, 0, 360, cv::Scalar(255), cv::FILLED);
  cv::Mat shape = object.clone();
  cv::line(shape, {20, 60}, {180, 60}, cv::Scalar(0), 2);

  EXPECT_EQ(SplitTouchingGrains(object, object.clone(), SplitDepth{}), 1);
  EXPECT_EQ(SplitTouchingGrains(object, shape, SplitDepth{}), 2);
  cv::Mat parts;
  EXPECT_EQ(cv::connectedComponents(object, parts, 8), 3);
  EXPECT_EQ(object.at<std::uint8_t>(30, 100), 255);
  EXPECT_EQ(object.at<std::uint8_t>(90, 100), 255);
}

TEST(SplitTouchingGrains, ACrumbBetweenTwoSeamsIsNoGrainOfItsOwn) {
  // Two grains tip to tip with a seam on either side of the point where they
  // meet: the sliver between the seams joins a grain instead of becoming a
  // third, tiny object.
  cv::Mat object(120, 220, CV_8UC1, cv::Scalar(0));
  cv::ellipse(object, {70, 60}, {50, 22}, 0, 0, 360, cv::Scalar(255), cv::FILLED);
  cv::ellipse(object, {150, 60}, {50, 22}, 0, 0, 360, cv::Scalar(255), cv::FILLED);
  cv::Mat shape = object.clone();
  cv::line(shape, {104, 0}, {104, 119}, cv::Scalar(0), 2);
  cv::line(shape, {116, 0}, {116, 119}, cv::Scalar(0), 2);

  EXPECT_EQ(SplitTouchingGrains(object, shape, SplitDepth{}), 2);
  cv::Mat parts, stats, centroids;
  ASSERT_EQ(cv::connectedComponentsWithStats(object, parts, stats, centroids, 8), 3);
  EXPECT_GT(stats.at<int>(1, cv::CC_STAT_AREA), 2500);
  EXPECT_GT(stats.at<int>(2, cv::CC_STAT_AREA), 2500);
}

TEST(SplitTouchingGrains, EmptyObjectHasNoPieces) {
  cv::Mat object(10, 10, CV_8UC1, cv::Scalar(0));
  EXPECT_EQ(SplitTouchingGrains(object, object, SplitDepth{}), 0);
}

}  // namespace
}  // namespace vemo
