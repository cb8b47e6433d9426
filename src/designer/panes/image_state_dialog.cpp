/*
 * Lets the user pick an image state from a list with thumbnails and, when loading, a file for it.
 * The constructor builds the list and adds the file row only for LoadImage. Changes of row or text
 * run UpdateOk(), whose result governs both the OK button and a double click. SetFile() fills the
 * field for Browse and for callers alike and may move the choice to another state. State() and
 * File() read the widgets directly, so no second copy has to be kept in step.
 */
#include "panes/image_state_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "panes/dialog_buttons.h"
#include "shell/image_commands.h"

namespace {

constexpr int kThumbSide = 40;

// The state's file as it is now, shrunk to a thumbnail; a null icon when there is none.
QIcon StatePicture(const QString& imageFolder, const QString& state)
{
    const QString path = QDir(imageFolder).filePath(state + QStringLiteral(".bmp"));
    // A pipe or a device in its place would never give up; only regular files are read.
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Shown as the host shows it: without what has the transparent colour.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The mask must be made before scaling: smooth scaling blends magenta into its neighbours, and
    // the blended pixels would no longer match the exact colour.
    image.setAlphaChannel(image.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskOutColor));
    QPixmap square(kThumbSide, kThumbSide);
    square.fill(Qt::transparent);
    // Pictures are shrunk but never enlarged. An 80 x 20 image becomes 40 x 10 and is drawn at (0,
    // 15); a 20 x 20 one keeps its size and sits at (10, 10).
    const QImage shrunk = image.width() > kThumbSide || image.height() > kThumbSide
                              ? image.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    QPainter painter(&square);
    painter.drawImage((kThumbSide - shrunk.width()) / 2, (kThumbSide - shrunk.height()) / 2, shrunk);
    return QIcon(square);
}

} // namespace

CImageStateDialog::CImageStateDialog(Purpose purpose, const QString& controlId, StateList states,
                                     const std::string& current, const QString& imageFolder, QWidget* parent)
    : QDialog(parent), m_purpose(purpose)
{
    setObjectName(QStringLiteral("ImageStateDialog"));
    setWindowTitle((purpose == LoadImage ? QStringLiteral("Load image into %1") : QStringLiteral("Edit image of %1"))
                       .arg(controlId));

    auto* stateLabel = new QLabel(QStringLiteral("Image &state"), this);
    m_states = new QListWidget(this);
    m_states->setObjectName(QStringLiteral("States"));
    m_states->setIconSize(QSize(kThumbSide, kThumbSide));
    m_states->setUniformItemSizes(true);
    stateLabel->setBuddy(m_states);
    for (const std::string_view state : states) {
        // Decoded as UTF-8 here and encoded as UTF-8 again in State(), so the caller gets back the
        // name it passed in.
        const QString name = QString::fromUtf8(state.data(), qsizetype(state.size()));
        auto* item = new QListWidgetItem(StatePicture(imageFolder, name), name, m_states);
        if (state == current)
            m_states->setCurrentItem(item);
    }
    // Covers a `current` that is empty or names no state in the list. With no states at all
    // nothing is selected, and OK stays disabled.
    if (!m_states->currentItem() && m_states->count() > 0)
        m_states->setCurrentRow(0);
    // Room for up to six rows, the rest by scrolling: three states give 3 * 46 = 138 pixels plus
    // the frame above and below.
    const int rows = std::min(m_states->count(), 6);
    m_states->setMinimumHeight(rows * (kThumbSide + 6) + 2 * m_states->frameWidth());

    const SOkCancelRow buttons = AddOkCancel(this);
    // Set before any signal is connected, since UpdateOk() uses it without a check.
    m_ok = buttons.ok;

    auto* grid = new QGridLayout;
    grid->addWidget(stateLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_states, 0, 1, 1, 2);
    // For EditImage m_file stays null, which is why File() and SetFile() test it.
    if (purpose == LoadImage) {
        auto* fileLabel = new QLabel(QStringLiteral("&File"), this);
        m_file = new QLineEdit(this);
        m_file->setObjectName(QStringLiteral("ImageFile"));
        m_file->setPlaceholderText(QStringLiteral("PNG, JPEG, GIF, BMP, ..."));
        fileLabel->setBuddy(m_file);
        auto* browse = BrowseButton(this);
        browse->setObjectName(QStringLiteral("Browse"));
        grid->addWidget(fileLabel, 1, 0);
        grid->addWidget(m_file, 1, 1);
        grid->addWidget(browse, 1, 2);
        connect(browse, &QPushButton::clicked, this, &CImageStateDialog::OnBrowse);
        connect(m_file, &QLineEdit::textChanged, this, &CImageStateDialog::UpdateOk);
    }
    LayOutFieldDialog(this, grid, buttons, 56);

    connect(m_states, &QListWidget::currentRowChanged, this, &CImageStateDialog::UpdateOk);
    connect(m_states, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click does not go through the button, so the same condition has to be asked
        // here.
        if (m_ok->isEnabled())
            accept();
    });
    // The first selection was made before the signals were connected, so the button needs this one
    // call to start out right.
    UpdateOk();
    adjustSize();
    m_states->setFocus();
}

std::string CImageStateDialog::State() const
{
    const QListWidgetItem* item = m_states->currentItem();
    return item ? item->text().toStdString() : std::string();
}

QString CImageStateDialog::File() const
{
    // Trimmed, so a field holding only spaces counts as empty and keeps OK disabled.
    return m_file ? m_file->text().trimmed() : QString();
}

void CImageStateDialog::OnBrowse()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QFileInfo(File()).path(), ImageFileFilters());
    // An empty name means the file dialog was cancelled; the field then keeps its text.
    if (!file.isEmpty())
        SetFile(QDir::toNativeSeparators(file));
}

void CImageStateDialog::SetFile(const QString& file)
{
    if (!m_file)
        return;
    m_file->setText(QDir::toNativeSeparators(file));
    // A file named after a state ("hover.png") is meant for that state.
    const QList<QListWidgetItem*> named = m_states->findItems(QFileInfo(file).completeBaseName(), Qt::MatchFixedString);
    // The match ignores case and must cover the whole name. Without one the chosen state stays, so
    // any file can still be loaded into any state.
    if (!named.isEmpty())
        m_states->setCurrentItem(named.front());
}

void CImageStateDialog::UpdateOk()
{
    m_ok->setEnabled(m_states->currentItem() && (m_purpose == EditImage || !File().isEmpty()));
}
