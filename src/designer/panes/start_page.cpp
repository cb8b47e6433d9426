#include "panes/start_page.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/my_exception.h"
#include "base/text.h"
#include "document/skin_mode.h"
#include "io/file_system.h"
#include "io/skin_bitmap.h"
#include "io/xml_node.h"

namespace {

// A body larger than this is not read for a picture (a few milliseconds each).
constexpr std::uint64_t kMaxThumbnailPixels = 4096ull * 4096;
// 16 MiB, or 16777216 bytes: the limit passed when a project file is read for its picture.
constexpr int kMaxProjectFileBytes = 16 << 20;

QToolButton* BigButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

} // namespace

CStartPage::CStartPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StartPage"));
    setAccessibleName(tr("Start page"));
    setAutoFillBackground(true);

    auto* title = new QLabel(tr("Auralis Skin Design Tool"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);

    m_new = BigButton(this);
    m_open = BigButton(this);
    m_tutorial = BigButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_open);
    buttons->addWidget(m_tutorial);
    buttons->addStretch(1);

    auto* recentTitle = new QLabel(tr("&Recent projects"), this);
    QFont bold = recentTitle->font();
    bold.setBold(true);
    recentTitle->setFont(bold);
    m_recent = new QListWidget(this);
    m_recent->setAccessibleName(tr("Recent projects"));
    m_recent->setViewMode(QListView::ListMode);
    m_recent->setUniformItemSizes(true);
    m_recent->setSpacing(2);
    // The buddy makes the "&R" shortcut of the title move the focus to the list.
    recentTitle->setBuddy(m_recent);
    connect(m_recent, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit RecentChosen(item->data(Qt::UserRole).toString()); });

    auto* column = new QVBoxLayout;
    column->addWidget(title);
    column->addSpacing(fontMetrics().height());
    column->addLayout(buttons);
    column->addSpacing(fontMetrics().height());
    column->addWidget(recentTitle);
    column->addWidget(m_recent, 1);

    // A column of readable width in the middle of the pane.
    auto* outer = new QHBoxLayout(this);
    // Stretches of 1, 4 and 1 give the column about four sixths of the width, some 600 of 900
    // pixels.
    outer->addStretch(1);
    outer->addLayout(column, 4);
    outer->addStretch(1);

    // An interval of 0 fires once the event loop has dealt with what is waiting. Single shot,
    // because LoadNextThumbnail restarts it only while rows remain.
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(0);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &CStartPage::LoadNextThumbnail);
}

int CStartPage::ThumbnailSide() const
{
    return fontMetrics().height() * 4;
}

void CStartPage::SetActions(QAction* newProject, QAction* openProject, QAction* tutorial, const QIcon& tutorialIcon)
{
    const int side = fontMetrics().height() * 2;
    for (auto [button, action] : {std::pair{m_new, newProject}, {m_open, openProject}, {m_tutorial, tutorial}}) {
        button->disconnect();
        button->setVisible(action != nullptr);
        if (!action)
            continue;
        // The command's own action runs; the button shows its caption without the menu's shortcut.
        // The style's icon is looked up in the desktop's icon theme, which takes longer
        // than the rest of the page: it is the last resort.
        const auto follow = [button, action, tutorialIcon, this] {
            button->setText(action->text().section(u'\t', 0, 0));
            button->setToolTip(action->toolTip());
            button->setIcon(!action->icon().isNull() ? action->icon()
                            : !tutorialIcon.isNull() ? tutorialIcon
                                                     : style()->standardIcon(QStyle::SP_DialogHelpButton));
            button->setEnabled(action->isEnabled());
        };
        follow();
        connect(action, &QAction::changed, button, follow);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        button->setIconSize(QSize(side, side));
    }
}

void CStartPage::SetRecentProjects(const QStringList& paths)
{
    m_recent->clear();
    const int side = ThumbnailSide();
    m_recent->setIconSize(QSize(side, side));
    QPixmap blank(side, side);
    blank.fill(Qt::transparent);
    for (const QString& path : paths) {
        const QFileInfo info(path);
        auto* item = new QListWidgetItem(QIcon(blank), info.completeBaseName() + QLatin1Char('\n') +
                                                            QDir::toNativeSeparators(info.absolutePath()),
                                         m_recent);
        item->setData(Qt::UserRole, path);
        item->setToolTip(QDir::toNativeSeparators(path));
    }
    m_nextThumbnail = paths.isEmpty() ? -1 : 0;
    if (isVisible() && m_nextThumbnail >= 0)
        m_thumbnailTimer.start(0);
}

void CStartPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pictures are read once the page has been painted, so that the window shows
    // without waiting for them (or a little later, should no paint come).
    if (m_nextThumbnail >= 0) {
        m_thumbnailsAfterPaint = true;
        m_thumbnailTimer.start(200);
    }
}

void CStartPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_thumbnailsAfterPaint) {
        m_thumbnailsAfterPaint = false;
        if (m_nextThumbnail >= 0)
            m_thumbnailTimer.start(0);
    }
}

void CStartPage::LoadNextThumbnail()
{
    if (m_nextThumbnail < 0 || m_nextThumbnail >= m_recent->count()) {
        m_nextThumbnail = -1;
        return;
    }
    QListWidgetItem* item = m_recent->item(m_nextThumbnail);
    const int side = ThumbnailSide();
    const QImage image = FirstModeThumbnail(item->data(Qt::UserRole).toString(), side);
    if (!image.isNull()) {
        // Centred on a square, so that the names line up.
        QPixmap square(side, side);
        square.fill(Qt::transparent);
        QPainter painter(&square);
        painter.drawImage((side - image.width()) / 2, (side - image.height()) / 2, image);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect((side - image.width()) / 2, (side - image.height()) / 2, image.width() - 1,
                         image.height() - 1);
        painter.end();
        item->setIcon(QIcon(square));
    }
    ++m_nextThumbnail;
    if (m_nextThumbnail < m_recent->count())
        m_thumbnailTimer.start(0);
    else
        m_nextThumbnail = -1;
}

QImage CStartPage::FirstModeThumbnail(const QString& projectFile, int side)
{
    const std::string file = projectFile.toStdString();
    // Only plain files: a recent entry that became a pipe or a device must not block the window.
    const auto isPlainFile = [](const std::string& path) {
        // With an error code, a missing or unreachable path gives false instead of a filesystem
        // exception, which the CMyException handler below would not catch.
        std::error_code ec;
        return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
    };
    try {
        if (!isPlainFile(file))
            return {};
        const std::vector<std::uint8_t> bytes = ReadWholeFile(file, kMaxProjectFileBytes);
        CXmlNode root;
        root.Load(std::string(bytes.begin(), bytes.end()), true);
        // Modes are shown in the order of their ids; the first is the one the tree lists first.
        std::string first;
        bool found = false;
        for (const auto& child : root.Children()) {
            if (!EqualsNoCase(child->Name(), "skinmode"))
                continue;
            const std::string id = child->GetAttribute("id");
            // Caught inside the loop, so that one bad id skips only its own mode; the outer
            // handler would give up the whole project.
            try {
                CheckStoredModeId(id);
            } catch (const CMyException&) {
                continue; // no folder name: never a path
            }
            if (!IsSafeFolderName(FolderNameOf(id)))
                continue;
            // Ids are compared as strings, so capitals sort before small letters. The found flag
            // marks the first candidate, as an empty first would sort before every id.
            if (!found || id < first) {
                first = id;
                found = true;
            }
        }
        if (!found)
            return {};
        const std::string folder = Utf8FromPath(PathFromUtf8(file).parent_path());
        const std::string body = JoinPath(JoinPath(JoinPath(folder, "bitmaps"), FolderNameOf(first)), "body.bmp");
        if (!isPlainFile(body))
            return {};
        // Two limits apply: 67108864 bytes for the file as stored, then 16777216 pixels for the
        // decoder.
        const std::vector<std::uint8_t> bmp = ReadWholeFile(body, 64u << 20);
        const auto pixels = DecodeBmpFile(bmp, kMaxThumbnailPixels);
        if (!pixels || pixels->IsEmpty())
            return {};
        const QImage full(reinterpret_cast<const uchar*>(pixels->pixels.data()), pixels->width, pixels->height,
                          int(pixels->width * sizeof(BitmapPixel)), QImage::Format_RGB32);
        return full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const CMyException&) {
        return {};
    }
}
