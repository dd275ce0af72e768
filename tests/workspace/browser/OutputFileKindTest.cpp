/*
 * Checks outputFileKindOf one name at a time: each row of the table becomes a test of its own that
 * compares the returned kind with the expected one.
 */
#include <gtest/gtest.h>

#include "workspace/browser/OutputFileKind.h"

struct KindCase {
  const char* name;
  OutputFileKind kind;
};

// googletest finds this by argument-dependent lookup and shows the name in its messages; without
// it the struct would be dumped as bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class OutputFileKindOf : public ::testing::TestWithParam<KindCase> {};

TEST_P(OutputFileKindOf, IsToldByTheLowerCasedNameContainingATextAnywhere) {
  EXPECT_EQ(outputFileKindOf(GetParam().name), GetParam().kind) << GetParam().name;
}

// The text needs its dot, so "jpg" is None. A picture text beats a movie text in either order:
// clip.mov.png and clip.png.mov are both Picture.
INSTANTIATE_TEST_SUITE_P(
    Names, OutputFileKindOf,
    ::testing::Values(KindCase{"snap.jpg", OutputFileKind::Picture}, KindCase{"SNAP.JPG", OutputFileKind::Picture},
                      KindCase{"a.jpeg", OutputFileKind::Picture}, KindCase{"a.bmp", OutputFileKind::Picture},
                      KindCase{"a.Png", OutputFileKind::Picture}, KindCase{"a.tif", OutputFileKind::Picture},
                      KindCase{"a.tiff", OutputFileKind::Picture}, KindCase{"a.jpg.txt", OutputFileKind::Picture},
                      KindCase{"movie.mp4", OutputFileKind::Movie}, KindCase{"MOVIE.MOV", OutputFileKind::Movie},
                      KindCase{"clip.mov.png", OutputFileKind::Picture}, KindCase{"clip.png.mov", OutputFileKind::Picture},
                      KindCase{"notes.txt", OutputFileKind::None}, KindCase{"jpg", OutputFileKind::None},
                      KindCase{"movie.mkv", OutputFileKind::None}, KindCase{"", OutputFileKind::None}));
