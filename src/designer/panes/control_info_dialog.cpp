/*
 * Shows what the host catalog knows about one control: its id, type, menu hierarchy and a picture
 * with its placements outlined. The dialog's constructor looks up the entry, fills the read-only
 * fields and decides whether the picture gets outlines or "N/a". The picture widget keeps its own
 * copies of image and entry and draws them at full size, scaling the result only when it paints.
 * The dialog is laid out with the full-size picture first, because the scale is worked out from
 * that layout.
 */
#include "panes/control_info_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "panes/dialog_placement.h"

namespace {

// Outlines run through the four corner points, as the host's own frames do.
void Outline(QPainter& p, const PlacementRect& r)
{
    // The first point is repeated at the end because a polyline does not close itself.
    const QPointF pts[] = {{double(r.left), double(r.top)}, {double(r.right), double(r.top)},
                           {double(r.right), double(r.bottom)}, {double(r.left), double(r.bottom)},
                           {double(r.left), double(r.top)}};
    p.drawPolyline(pts, 5);
}

QPen OutlinePen(const QColor& colour, Qt::PenStyle style)
{
    // The miter joins square three corners; the square caps fill the fourth, where the polyline
    // starts and ends without a join.
    QPen pen(colour, 2, style, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    return pen;
}

} // namespace

CControlInfoPicture::CControlInfoPicture(const QImage& picture, std::optional<HostControlEntry> entry,
                                         bool notApplicable, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_entry(std::move(entry)), m_notApplicable(notApplicable)
{
    setFixedSize(m_picture.size());
    setObjectName(QStringLiteral("placementPicture"));
}

void CControlInfoPicture::SetScale(double scale)
{
    // The size comes from the picture, not from the widget's current size, so repeated calls do
    // not add up: 800 x 600 at 0.5 is always 400 x 300.
    m_scale = scale;
    setFixedSize((QSizeF(m_picture.size()) * scale).toSize());
}

QImage CControlInfoPicture::Render() const
{
    // A new QImage has undefined pixels, so both branches begin by drawing over the whole area.
    QImage image(m_picture.size(), QImage::Format_RGB32);
    QPainter p(&image);
    if (m_notApplicable)
        PaintNotApplicable(p);
    else
        PaintRectangles(p);
    return image;
}

void CControlInfoPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The outlines shrink together with the picture, so placements need no scaling of their own.
    p.drawImage(rect(), Render());
}

void CControlInfoPicture::PaintRectangles(QPainter& p) const
{
    p.drawImage(0, 0, m_picture);
    // Without an entry the bare picture remains.
    if (!m_entry)
        return;
    for (const PlacementRect& r : m_entry->placements) {
        p.setPen(OutlinePen(QColor(255, 0, 0), r.kind == PlacementKind::MenuTitle ? Qt::DashLine : Qt::SolidLine));
        Outline(p, r);
    }
}

void CControlInfoPicture::PaintNotApplicable(QPainter& p) const
{
    const QRect whole(QPoint(0, 0), m_picture.size());
    p.fillRect(whole, palette().color(QPalette::Button));
    QFont font(QStringLiteral("Tahoma"));
    font.setWeight(QFont::Normal);
    // A character cell 32 pixels high, whatever face stands in for Tahoma.
    font.setPixelSize(32);
    // The pixel size need not equal the line height, so the font is corrected in proportion: a
    // height of 40 gives 32 * 32 / 40 = 25. The lower bound keeps the size valid, as Qt rejects
    // zero.
    const int cell = QFontMetrics(font).height();
    if (cell > 0 && cell != 32)
        font.setPixelSize(std::max(1, 32 * 32 / cell));
    p.setFont(font);
    p.setPen(palette().color(QPalette::ButtonText));
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(whole, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("N/a"));
}

CControlInfoDialog::CControlInfoDialog(const CHostCatalog& catalog, const std::string& controlId, QWidget* parent,
                                       const QImage& picture)
    : QDialog(parent)
{
    // Stays empty for an id the catalog does not have; the type is then blank and the hierarchy
    // reads "N/a".
    std::optional<HostControlEntry> entry;
    if (const HostControlEntry* found = catalog.Find(controlId))
        entry = *found;

    setWindowTitle(QString::fromStdString(controlId) + QStringLiteral(" : info"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto field = [this](const QString& name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setReadOnly(true);
        edit->setObjectName(name);
        return edit;
    };
    m_id = field(QStringLiteral("controlId"), QString::fromStdString(controlId));
    m_type = field(QStringLiteral("controlType"),
                   entry ? QString::fromUtf8(HostControlTypeName(entry->type).data(),
                                             static_cast<int>(HostControlTypeName(entry->type).size()))
                         : QString());
    m_hierarchy = field(QStringLiteral("menuHierarchy"),
                        QString::fromStdString(entry ? MenuHierarchyText(*entry) : std::string("N/a")));

    // These two button types get no outlines even when found, though their type and hierarchy are
    // still shown.
    const bool notApplicable = !entry || entry->type == HostControlType::MainMenuButton ||
                               entry->type == HostControlType::MinimizeButton;
    m_picture = new CControlInfoPicture(picture, entry, notApplicable);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Control ID:"), m_id);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Menu hierarchy:"), m_hierarchy);

    auto* group = new QGroupBox(QStringLiteral(" Placement in Auralis main window "), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_picture, 0, Qt::AlignCenter);
    m_picture->setAccessibleName(QStringLiteral("Placement in Auralis main window"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // At a large scale on a small screen the picture at full size would push OK
    // off the screen: it shrinks instead.
    ensurePolished(); // the size hint with the fonts and margins it will be shown with
    // The hint must be taken while the picture is still at scale 1; resizing and centring follow,
    // since both depend on the final picture size.
    m_picture->SetScale(FittingScale(sizeHint(), picture.size(), ClientRoomOnScreen(this, parent)));
    adjustSize();
    CentreOver(this, parent);
}

QString CControlInfoDialog::IdText() const { return m_id->text(); }
QString CControlInfoDialog::TypeText() const { return m_type->text(); }
QString CControlInfoDialog::HierarchyText() const { return m_hierarchy->text(); }
