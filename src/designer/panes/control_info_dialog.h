#pragma once

#include <optional>
#include <string>

#include <QDialog>
#include <QImage>

#include "catalog/host_catalog.h"
#include "panes/host_window_picture.h"

class QLineEdit;

// Paints the host window picture with one entry's placement rectangles outlined
// in red (menu titles dashed, toolbar and window rectangles solid), or, for an
// entry that has no place in the picture, "N/a" in large letters.
class CControlInfoPicture : public QWidget
{
public:
    CControlInfoPicture(const QImage& picture, std::optional<HostControlEntry> entry, bool notApplicable,
                        QWidget* parent = nullptr);

    bool ShowsNotApplicable() const { return m_notApplicable; }
    // What the control shows at the picture's own size, drawn off-screen; the screen
    // shows it at Scale().
    QImage Render() const;
    // Below 1 on a screen too small for the picture at full size.
    void SetScale(double scale);
    double Scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    std::optional<HostControlEntry> m_entry;
    bool m_notApplicable;
    double m_scale = 1.0;

    void PaintRectangles(QPainter& p) const;
    void PaintNotApplicable(QPainter& p) const;
};

// "Control info": the id, type and menu place of one host control and where it
// lies in the host's main window. Modal; OK or Escape closes it.
class CControlInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // `controlId` is looked up exactly; an id the catalog lacks shows "N/a".
    CControlInfoDialog(const CHostCatalog& catalog, const std::string& controlId, QWidget* parent = nullptr,
                       const QImage& picture = HostWindowPicture());

    QString IdText() const;
    QString TypeText() const;
    QString HierarchyText() const;
    CControlInfoPicture* Picture() const { return m_picture; }

private:
    QLineEdit* m_id = nullptr;
    QLineEdit* m_type = nullptr;
    QLineEdit* m_hierarchy = nullptr;
    CControlInfoPicture* m_picture = nullptr;
};
