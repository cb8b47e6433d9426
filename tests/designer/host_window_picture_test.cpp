#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <set>

#include "catalog/host_catalog.h"
#include "panes/host_window_picture.h"

namespace {

int DistinctColours(const QImage& image, const CRect& r)
{
    std::set<QRgb> colours;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace

TEST(HostWindowPicture, IsA24BitPictureOfTheHostWindowSize)
{
    const QImage& picture = HostWindowPicture();
    EXPECT_EQ(picture.width(), kHostPictureWidth);
    EXPECT_EQ(picture.height(), kHostPictureHeight);
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    EXPECT_EQ(&picture, &HostWindowPicture());

    // Saved as BMP it stays 24 bits per pixel.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8), 24);

    // Drawing is deterministic, so the dialogs and a saved copy agree.
    EXPECT_EQ(DrawHostWindowPicture(CHostCatalog::Instance()), picture);
}

TEST(HostWindowPicture, EveryCatalogRectangleShowsSomething)
{
    const QImage& picture = HostWindowPicture();
    int checked = 0;
    for (const HostControlEntry& e : CHostCatalog::Instance())
        for (const PlacementRect& p : e.placements) {
            // A menu title shows its text; a control its face, text or image.
            EXPECT_GE(DistinctColours(picture, p.Rect()), 3) << e.id << " kind " << static_cast<int>(p.kind);
            ++checked;
        }
    EXPECT_EQ(checked, 87 + 14 + 57);

    // Between the controls the body is plain: a strip of the transport row left of
    // its first button holds a single colour.
    EXPECT_EQ(DistinctColours(picture, CRect{6, 424, 30, 441}), 1);
}
