#include "controls/image_flattening.h"

#include <gtest/gtest.h>

#include "control_test_support.h"
#include "controls/slider_control.h"

using namespace controls_test;

namespace {

constexpr std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace

TEST(ImageFlattening, AlphaBecomesTheTransparentColourOrABlendOntoTheBody)
{
    // Body 4 x 1: red, green, blue, white. The image (3 x 2) lies with its corner at 2, 0,
    // so that its second column is over the body's last pixel and its third past it.
    CSkinBitmap body;
    body.CreateFilled(4, 1, 0);
    body.SetPixel(2, 0, MakeColor(0, 0, 255));
    body.SetPixel(3, 0, MakeColor(255, 255, 255));
    const CArgbPixels image{3, 2,
                            {Argb(0, 12, 34, 56), Argb(128, 0, 0, 0), Argb(128, 255, 255, 255),
                             Argb(255, 10, 20, 30), Argb(255, 255, 0, 255), Argb(64, 200, 100, 0)}};
    const CBitmapPixels out = FlattenImage(image, &body, {2, 0});
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    struct Case {
        int x, y;
        ColorRef want;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, MakeColor(255, 0, 255), "fully transparent: the skin's transparent colour, whatever its RGB"},
        {1, 0, MakeColor(127, 127, 127), "half black over white: a blend with the body beneath"},
        {2, 0, MakeColor(128, 128, 128), "half white past the body's right edge: blended onto black"},
        {0, 1, MakeColor(10, 20, 30), "opaque: the image's colour"},
        {1, 1, MakeColor(255, 0, 255), "opaque magenta stays what the author drew"},
        {2, 1, MakeColor(50, 25, 0), "below the body (a row it does not have): onto black"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorFromPixel(out.pixels[std::size_t(c.y) * 3 + std::size_t(c.x)]), c.want) << c.why;
}

TEST(ImageFlattening, ABlendThatHitsTheTransparentColourStaysVisible)
{
    // Magenta half over magenta is magenta: the host would leave it out.
    CSkinBitmap body;
    body.CreateFilled(1, 1, kTransparentColor);
    const CBitmapPixels out = FlattenImage({1, 1, {Argb(100, 255, 0, 255)}}, &body, {0, 0});
    EXPECT_EQ(ColorFromPixel(out.pixels[0]), MakeColor(254, 0, 255));
    // Without a backdrop everything partly transparent is blended onto black.
    EXPECT_EQ(ColorFromPixel(FlattenImage({1, 1, {Argb(51, 255, 255, 255)}}, nullptr, {0, 0}).pixels[0]),
              MakeColor(51, 51, 51));
}

TEST(ImageFlattening, RefusesSizesPastTheLimitsAndKeepsEmptyImagesEmpty)
{
    EXPECT_TRUE(FlattenImage({0, 5, {}}, nullptr, {0, 0}).IsEmpty());
    // A size that lies about the pixels given is not read past their end.
    EXPECT_TRUE(FlattenImage({4, 4, {0, 0}}, nullptr, {0, 0}).IsEmpty());
    EXPECT_THROW(FlattenImage({kMaxBitmapSide + 1, 1, {}}, nullptr, {0, 0}), CMyException);
}

TEST(ImageFlattening, ImagesLieCentredOnTheRectangleTheHostDrawsThemIn)
{
    ModeFixture f;
    CSkinControl& play = f.mode->Control("play");
    play.SetRect({10, 20, 40, 40}); // 30 x 20
    EXPECT_EQ(ImageOriginOnBody(play, "normal", {30, 20}), (CPoint{10, 20}));
    EXPECT_EQ(ImageOriginOnBody(play, "hover", {32, 32}), (CPoint{9, 14}));
    EXPECT_EQ(ImageOriginOnBody(play, "hover", {20, 10}), (CPoint{15, 25}));

    auto& volume = dynamic_cast<CSliderControl&>(f.mode->Control("volume"));
    volume.SetRect({100, 10, 164, 50});
    volume.SetThumbSize(8, 10);
    EXPECT_EQ(ImageOriginOnBody(volume, "background", {64, 40}), (CPoint{100, 10}));
    // Thumbs sit at the left end of the track, centred on it from top to bottom.
    EXPECT_EQ(ImageOriginOnBody(volume, "thumb_hover", {8, 10}), (CPoint{100, 25}));
}
