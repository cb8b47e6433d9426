/*
 * Shows a skin file as a live mode beside a tree of what the file holds. Each row of the mode list
 * carries an index into the model's modes, because the list order can differ from the file's.
 * Choosing a row decodes that mode and gives the canvas a pointer into the model, so the canvas
 * has to drop its pointer before the model is replaced or decodes another mode. SetModel keeps
 * that order for a whole file, OnModeChosen for a single mode.
 */
#include "viewer/skin_viewer_window.h"

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "io/value_encoding.h"
#include "shell/toolbar_icons.h"
#include "viewer/skin_viewer_canvas.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* KindName(ViewerKind kind)
{
    switch (kind) {
    case ViewerKind::Button: return "button";
    case ViewerKind::CheckButton: return "check button";
    case ViewerKind::RadioButton: return "radio button";
    case ViewerKind::Slider: return "slider";
    case ViewerKind::TextLabel: return "text label";
    case ViewerKind::Panel: return "panel";
    case ViewerKind::ComboBox: return "combo box";
    case ViewerKind::Bitmap: return "bitmap area";
    }
    return "";
}

// Takes 64-bit values so that differences of two int coordinates arrive intact.
QString SizeText(qint64 w, qint64 h) { return QStringLiteral("%1 x %2").arg(w).arg(h); }

// The parent owns the new item, so callers may ignore the result unless they need to add children
// to it.
QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& text)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setToolTip(0, text); // the panel is narrow; long lines are cut off
    return item;
}

void AddImages(QTreeWidgetItem* parent, const CViewerControl& c)
{
    for (const CViewerImage& image : c.images) {
        const QString where = image.present ? SizeText(image.size.cx, image.size.cy)
                                            : QStringLiteral("missing from the file");
        // The three texts are filled in by one call, so a "%1" inside a state or resource name is
        // not taken for a placeholder.
        Add(parent, QStringLiteral("%1: %2 (%3)").arg(Q(image.state), Q(image.resource), where));
    }
}

// A button "play" with edges 10, 20, 42, 44 reads "play (button) at 10,20, 32 x 24". The sides are
// subtracted in 64 bits, as the coordinates come from the file.
QString ControlLine(const CViewerControl& c)
{
    return QStringLiteral("%1 (%2) at %3,%4, %5")
        .arg(Q(c.id), QLatin1String(KindName(c.kind)))
        .arg(c.rect.left)
        .arg(c.rect.top)
        .arg(SizeText(qint64{c.rect.right} - c.rect.left, qint64{c.rect.bottom} - c.rect.top));
}

const char* AlignName(TextAlign a)
{
    return a == TextAlign::Right ? "right" : a == TextAlign::Center ? "center" : "left";
}

} // namespace

// Builds all widgets and connections first, since SetModel at the end uses the list, the canvas
// and the tree.
CSkinViewerWindow::CSkinViewerWindow(CSkinFileModel model, const std::string& firstMode, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowIcon(Icons::ProgramIcon());
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Mode:"));
    m_modes = new QComboBox;
    m_modes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A label takes no focus itself; the buddy makes its Alt+M shortcut move to the list.
    label->setBuddy(m_modes);
    m_disabled = new QCheckBox(QStringLiteral("&Disabled"));
    m_disabled->setToolTip(QStringLiteral("Show the controls' disabled looks"));
    bar->addWidget(label);
    bar->addWidget(m_modes);
    bar->addSpacing(12);
    bar->addWidget(m_disabled);
    bar->addStretch(1);
    leftLayout->addLayout(bar);

    m_canvas = new CSkinViewerCanvas;
    auto* scroll = new QScrollArea;
    // The canvas fixes its own size to the skin's, and the scroll area is not told to resize it,
    // so a skin larger than the view gets scroll bars instead of being squeezed.
    scroll->setWidget(m_canvas);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    leftLayout->addWidget(scroll, 1);

    m_contents = new QTreeWidget;
    m_contents->setHeaderLabel(QStringLiteral("What the skin file holds"));
    m_contents->header()->setStretchLastSection(true);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(m_contents);
    // Extra width is shared 3 to 1 in favour of the canvas side.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    // This also fires for changes made in code, which is how ShowMode gets its mode displayed.
    connect(m_modes, &QComboBox::currentIndexChanged, this, &CSkinViewerWindow::OnModeChosen);
    connect(m_disabled, &QCheckBox::toggled, m_canvas, &CSkinViewerCanvas::SetDisabled);

    // A window that is looked at and put away: Escape closes it as it closes a
    // dialog, Ctrl+W as it closes a document window.
    auto* closeAction = new QAction(QStringLiteral("Close"), this);
    closeAction->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // The action is in no menu or toolbar, so its shortcuts work only once it is added to the
    // window itself.
    addAction(closeAction);

    SetModel(std::move(model), firstMode);
    // Room for a full-size skin beside the panel, but never more than the screen holds.
    QSize size(1000, 560);
    // On a screen with 1024 x 600 available, nine tenths is 922 x 540, which then becomes the
    // size. A larger screen leaves 1000 x 560, and so does having no screen at all.
    if (const QScreen* shownOn = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    resize(size);
}

CSkinViewerWindow::~CSkinViewerWindow() = default;

// The file is loaded before the constructor runs, so a load that throws leaves no half-built
// window. The window is returned hidden; without a parent, the caller has to see to its deletion.
CSkinViewerWindow* CSkinViewerWindow::Open(const std::string& path, const std::string& firstMode, QWidget* parent)
{
    return new CSkinViewerWindow(CSkinFileModel::Load(path), firstMode, parent);
}

// Replaces the file shown; the order of the steps matters.
void CSkinViewerWindow::SetModel(CSkinFileModel model, const std::string& firstMode)
{
    // The canvas lets go of its mode and images while the old model still exists. ResetState then
    // forgets check marks and thumb positions, which belong to the old file's control ids, but
    // keeps the Disabled switch.
    m_canvas->SetMode(nullptr);
    m_canvas->ResetState();
    m_model = std::move(model);
    setWindowTitle(QStringLiteral("%1 - Skin viewer").arg(QFileInfo(Q(m_model.Path())).fileName()));
    FillModeList(firstMode);
    FillContents();
    // Called by hand because FillModeList blocks the list's signals.
    OnModeChosen(m_modes->currentIndex());
}

// An empty or unknown first mode leaves the list in the file's order. Asking for C among A, B, C
// gives the rows C, A, B with the data 2, 0, 1.
void CSkinViewerWindow::FillModeList(const std::string& firstMode)
{
    // Clearing and filling the list change its current row; without the block, modes would be
    // decoded while the list is half filled.
    const QSignalBlocker block(m_modes);
    m_modes->clear();
    const auto& modes = m_model.Modes();
    const CViewerMode* first = firstMode.empty() ? nullptr : m_model.FindMode(firstMode);
    // The mode asked for first, then the others in the file's order.
    if (first)
        m_modes->addItem(Q(first->id), int(first - modes.data()));
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (&modes[i] != first)
            m_modes->addItem(Q(modes[i].id), int(i));
    m_modes->setCurrentIndex(m_modes->count() ? 0 : -1);
}

// Translates the list row into a mode index through the row's data; row -1, as in an empty list,
// ends with nothing shown.
void CSkinViewerWindow::OnModeChosen(int index)
{
    const QVariant data = index >= 0 ? m_modes->itemData(index) : QVariant();
    const auto& modes = m_model.Modes();
    const int i = data.isValid() ? data.toInt() : -1;
    // Only the mode shown has its pixels decoded; the canvas lets go of the one before.
    m_canvas->SetMode(nullptr);
    // The null step before this also matters when the same mode is decoded again: the canvas drops
    // its cached images only when the pointer changes, so an unchanged address would keep the old
    // ones.
    m_canvas->SetMode(i >= 0 && i < int(modes.size()) ? &m_model.DecodeMode(std::size_t(i)) : nullptr);
}

// The distance from the start of the mode array is the index stored in the rows, so findData can
// locate the row wherever the list put it. If that row is already current, no signal is sent and
// nothing is decoded again. An unknown id returns false and leaves the display alone.
bool CSkinViewerWindow::ShowMode(const std::string& id)
{
    const CViewerMode* mode = m_model.FindMode(id);
    if (!mode)
        return false;
    const int i = m_modes->findData(int(mode - m_model.Modes().data()));
    m_modes->setCurrentIndex(i);
    return i >= 0;
}

// Rebuilds the whole tree, one top-level item per section; clear deletes the old items with their
// children.
void CSkinViewerWindow::FillContents()
{
    m_contents->clear();
    auto* file = new QTreeWidgetItem(m_contents, QStringList{QStringLiteral("Skin file")});
    Add(file, QDir::toNativeSeparators(QFileInfo(Q(m_model.Path())).absoluteFilePath()));
    Add(file, QStringLiteral("Skin id: %1").arg(Q(m_model.SkinId())));
    // Each entry is a single row, so line breaks become " / ".
    Add(file, QStringLiteral("Description: %1").arg(Q(m_model.Description()).replace(u'\n', QStringLiteral(" / "))));
    Add(file, QStringLiteral("Copyright: %1").arg(Q(m_model.Copyright())));
    file->setExpanded(true);

    const CVersionInfo& version = m_model.Version();
    auto* ver = new QTreeWidgetItem(m_contents, QStringList{QStringLiteral("Version")});
    if (!version.HasResource()) {
        Add(ver, QStringLiteral("no version resource"));
    } else {
        Add(ver, QStringLiteral("File version (fixed info): %1").arg(Q(version.FileVersionText())));
        // Each string table gets its own branch, so equal keys in different tables stay apart.
        for (const CVersionInfo::StringTable& table : version.Tables()) {
            QTreeWidgetItem* t = Add(ver, QStringLiteral("String table %1").arg(Q(table.key)));
            for (const CVersionInfo::StringEntry& s : table.strings)
                Add(t, QStringLiteral("%1 = %2").arg(Q(s.key), Q(s.value)));
            t->setExpanded(true);
        }
    }
    ver->setExpanded(true);

    auto* modes = new QTreeWidgetItem(m_contents, QStringList{QStringLiteral("Modes (%1)").arg(m_model.Modes().size())});
    for (const CViewerMode& mode : m_model.Modes()) {
        // Uses the size stored with the mode, since SetModel fills the tree before it has any mode
        // decoded.
        const QString body = mode.hasBody ? SizeText(mode.bodySize.cx, mode.bodySize.cy)
                                          : QStringLiteral("missing from the file");
        QTreeWidgetItem* m = Add(modes, QStringLiteral("%1: body %2 (%3)").arg(Q(mode.id), Q(mode.bodyName), body));
        for (const CViewerControl& c : mode.controls) {
            QTreeWidgetItem* item = Add(m, ControlLine(c));
            AddImages(item, c);
            // The bold limit of 700 is the one LabelFont draws with; change both together or the
            // tree will contradict the picture.
            if (c.kind == ViewerKind::TextLabel)
                Add(item, QStringLiteral("font %1, %2 px, %3, colour %4, %5")
                              .arg(Q(c.font.face))
                              .arg(c.font.cellHeight)
                              .arg(c.font.weight >= 700 ? QStringLiteral("bold") : QStringLiteral("normal"),
                                   Q(FormatColor(c.textColor)), QLatin1String(AlignName(c.align))));
            if (c.kind == ViewerKind::Panel)
                Add(item, QStringLiteral("icons background colour %1").arg(Q(FormatColor(c.iconsBackground))));
        }
        for (const std::string& skipped : mode.skipped)
            Add(m, QStringLiteral("skipped: %1").arg(Q(skipped)));
    }
    modes->setExpanded(true);

    // This section stays collapsed, while the two lists of unused and missing names after it open
    // at once.
    auto* all = new QTreeWidgetItem(m_contents,
                                    QStringList{QStringLiteral("Bitmap resources (%1)").arg(m_model.Resources().size())});
    for (const CViewerResource& r : m_model.Resources())
        Add(all, QStringLiteral("%1 (%2, %3 bytes)").arg(Q(r.name), SizeText(r.width, r.height)).arg(r.bytes));

    auto* unused = new QTreeWidgetItem(
        m_contents, QStringList{QStringLiteral("Never named by the description (%1)").arg(m_model.UnusedBitmaps().size())});
    for (const std::string& name : m_model.UnusedBitmaps())
        Add(unused, Q(name));
    unused->setExpanded(true);

    auto* missing = new QTreeWidgetItem(
        m_contents, QStringList{QStringLiteral("Named but missing from the file (%1)").arg(m_model.MissingBitmaps().size())});
    for (const std::string& name : m_model.MissingBitmaps())
        Add(missing, Q(name));
    missing->setExpanded(true);
}
