#include "shell/image_commands.h"

#include <optional>

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QUrl>

#include "base/messages.h"
#include "controls/skin_control.h"
#include "io/file_system.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/image_state_dialog.h"
#include "panes/options_dialog.h"
#include "shell/command_state.h"
#include "shell/edit_commands.h"
#include "model/image_files_step.h"
#include "shell/image_watcher.h"
#include "model/project_document.h"
#include "model/message_box.h"
#include "model/settings.h"

using namespace CommandState;

namespace {

std::string NativePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

CSkinControl* SelectedControl()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    return mode ? mode->SelectedControl() : nullptr;
}

// The cast is not checked at run time: it relies on a control's mode being a CSkinMode.
CSkinMode& ModeOf(const CSkinControl& control) { return static_cast<CSkinMode&>(control.GetMode()); }

// A state's name is also its file name: state "down" is kept in "down.bmp" in the control's
// folder.
std::string StateFile(const std::string& folder, const std::string& state) { return JoinPath(folder, state + ".bmp"); }

// A mode renamed since the last save still has its folder under the old name:
// files written under the new one would collide with the save's rename.
void CheckModeFolder(const CSkinMode& mode)
{
    // Both conditions are needed: a renamed mode whose old folder is not on disk has nothing to
    // collide with and passes.
    if (mode.SavedId() != mode.Id() && FileExists(JoinPath(mode.BitmapsFolderPath(), mode.SavedId())))
        ThrowMessage(IDS_IMAGE_MODE_NOT_SAVED, mode.Id());
}

// Writes the files (making the folders of a project not saved yet) as the
// designer's own writes, as one undo step named `name`, and shows them as F5 would.
bool WriteImageFiles(const CSkinMode& mode, std::vector<CImageFilesStep::File> files, const std::string& controlId,
                     const QString& name)
{
    CImageFilesStep::CheckTargets(CSkinProject::Instance().Folder(), files);
    {
        COwnImageWrites own;
        EnsureDirectory(CSkinProject::Instance().Folder());
        EnsureDirectory(mode.BitmapsFolderPath());
        EnsureDirectory(mode.ImageFolder());
        if (!controlId.empty())
            EnsureDirectory(JoinPath(mode.ImageFolder(), controlId));
    }
    PushStep(new CImageFilesStep(name, CImageFilesStep::WriteFiles(std::move(files))));
    return true;
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

// --- Reading images

CArgbPixels ReadImageFile(const QString& path)
{
    // A pipe or a device would keep the reader waiting: refused as the project refuses it.
    if (!QFileInfo(path).isFile())
        ThrowNotRegularFile(NativePath(path));
    // A BMP file is read by the project's own reader, as everywhere else BMP files
    // enter: its alpha channel (or the reason it cannot be read) is the same here as
    // in a refresh or a compile.
    std::vector<std::uint8_t> bytes;
    FileError error;
    // The first two bytes decide, not the file's name: a BMP called "x.png" still goes to the
    // project's reader. A file that cannot be read in full falls through to Qt, whose error text
    // is then the one shown.
    if (TryReadWholeFile(path.toStdString(), bytes, error) && bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        bool hasAlpha = false;
        std::string whyNot;
        std::optional<CArgbPixels> bmp = DecodeBmpFileWithAlpha(bytes, hasAlpha, &whyNot);
        // A BMP the project cannot decode is refused here and not tried again with Qt.
        if (!bmp)
            ThrowMessage(IDS_IMAGE_READ_FAILED, NativePath(path), whyNot);
        return std::move(*bmp);
    }
    QImageReader reader(path);
    // Applies the orientation stored in the file, as cameras do for photos. The size checked below
    // is the turned one: 4000 x 3000 with a quarter turn counts as 3000 x 4000.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        ThrowMessage(IDS_IMAGE_READ_FAILED, NativePath(path), reader.errorString().toStdString());
    if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide)
        ThrowMessage(IDS_BITMAP_TOO_LARGE, image.width(), image.height());
    // This format holds one 32-bit value per pixel with alpha not multiplied into the colours,
    // which is what lets the rows below be read as uint32_t.
    image = image.convertToFormat(QImage::Format_ARGB32);
    CArgbPixels out{image.width(), image.height(), {}};
    // Widened before multiplying, so that the product is not computed in int.
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        // Row y starts at index y * width: in an image 4 pixels wide, row 2 fills indexes 8 to 11.
        std::copy(row, row + out.width, out.pixels.begin() + std::ptrdiff_t(y) * out.width);
    }
    return out;
}

// A quick test that does not decode the picture, so ReadImageFile can still throw for a file
// accepted here. The suffix check lets through BMP files that Qt does not recognise, in upper or
// lower case.
bool IsReadableImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    return !QImageReader::imageFormat(path).isEmpty() || info.suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0;
}

QString ImageFileFilters()
{
    QStringList patterns;
    // Built from the formats Qt can read at run time, so an added image plugin shows up without a
    // change here: "png" and "gif" give "*.png *.gif".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return Messages::FileFilters(IDS_FILTER_IMAGES, patterns.join(u' ').toUtf8().constData());
}

std::string CurrentFileState(CSkinControl& control)
{
    // The display state counts only if it is also the name of an image file state. Callers take
    // the empty result as a sign to ask the user.
    const std::string& current = control.GetCurrentState();
    for (const std::string_view state : control.GetImageFileStates())
        if (state == current)
            return current;
    return {};
}

// --- Load image

bool CLoadImageCommand::IsEnabled()
{
    // A control given to the command is judged by itself, whatever is selected at the moment.
    if (m_control)
        return m_control->IsPlaced() && m_control->HasImages();
    return HasSelected() && IsPlaced() && HasImages();
}

bool CLoadImageCommand::Execute()
{
    CSkinControl* control = m_control ? m_control : SelectedControl();
    if (!control)
        return false;
    CSkinMode& mode = ModeOf(*control);
    // A copy, because the dialog's answer may replace the list while m_loads stays as given.
    std::vector<SImageLoad> loads = m_loads;
    if (loads.empty() || (loads.size() == 1 && loads.front().state.empty())) {
        // No state known yet: the user chooses it (and the file, unless one was dropped).
        CImageStateDialog dialog(CImageStateDialog::LoadImage, QString::fromStdString(control->GetId()),
                                 control->GetImageFileStates(), CurrentFileState(*control),
                                 QString::fromStdString(control->GetImageFolder()), Messages::ActiveOwner());
        // A dropped file is only the dialog's starting value; the file taken is the one the dialog
        // holds when accepted.
        if (!loads.empty())
            dialog.SetFile(loads.front().file);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        loads = {{dialog.State(), dialog.File()}};
    }
    try {
        CheckModeFolder(mode);
        std::vector<CImageFilesStep::File> files;
        QStringList states;
        for (const SImageLoad& load : loads) {
            const CArgbPixels image = ReadImageFile(load.file);
            // The place where this state's image sits on the body decides which body pixels show
            // through its transparent parts. The result has them blended in, so it fits the body
            // bitmap as it is at this moment.
            const CPoint origin = ImageOriginOnBody(*control, load.state, {image.width, image.height});
            const CBitmapPixels flat = FlattenImage(image, &mode.BodyBitmap(), origin);
            files.push_back({StateFile(control->GetImageFolder(), load.state), EncodeBmpFile(flat), std::nullopt});
            states << QString::fromStdString(load.state);
        }
        // The two-argument arg() fills %1 and %2 in one pass, so a control id that itself contains
        // "%2" is not filled in again. Loading "up" and "down" into Play is named "Load image Play
        // up, down".
        return WriteImageFiles(mode, std::move(files), control->GetId(),
                               QStringLiteral("Load image %1 %2")
                                   .arg(QString::fromStdString(control->GetId()), states.join(QStringLiteral(", "))));
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text());
        return false;
    }
}

// --- Load body bitmap

bool CLoadBodyBitmapCommand::IsEnabled() { return m_mode ? IsOpen() : HasMode(); }

bool CLoadBodyBitmapCommand::Execute()
{
    // A mode given to the command wins over the current one, so a mode that is not on show can be
    // changed too.
    CSkinMode* mode = m_mode ? m_mode : CSkinProject::Instance().CurrentMode();
    if (!mode)
        return false;
    QString file = m_file;
    // A file picked in the dialog is not asked about again. The replace prompt is for a file
    // handed to the command, and only when `confirm` is set.
    if (file.isEmpty()) {
        file = QFileDialog::getOpenFileName(Messages::ActiveOwner(), QStringLiteral("Load body bitmap of %1")
                                                                         .arg(QString::fromStdString(mode->Id())),
                                            QString(), ImageFileFilters());
        if (file.isEmpty())
            return false;
        file = QDir::toNativeSeparators(file);
    } else if (m_confirm &&
               Messages::Ask(FormatMessage(IDS_REPLACE_BODY_PROMPT, mode->Id(), FileNameOf(file).toStdString()),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return false;
    }
    try {
        CheckModeFolder(*mode);
        // Nothing lies beneath a body: what is partly transparent is blended onto black.
        const CBitmapPixels flat = FlattenImage(ReadImageFile(file), nullptr, {0, 0});
        std::vector<CImageFilesStep::File> files;
        // The body lies directly in the mode's image folder, beside the controls' folders.
        files.push_back({JoinPath(mode->ImageFolder(), "body.bmp"), EncodeBmpFile(flat), std::nullopt});
        return WriteImageFiles(*mode, std::move(files), {},
                               QStringLiteral("Load body bitmap %1").arg(QString::fromStdString(mode->Id())));
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text());
        return false;
    }
}

// --- Edit image

bool CEditImageCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasImages(); }

bool CEditImageCommand::Execute()
{
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    // When the control shows exactly one file state, that file is opened without asking.
    std::string state = CurrentFileState(*control);
    if (state.empty()) {
        // A composite shows several files: the user says which one.
        CImageStateDialog dialog(CImageStateDialog::EditImage, QString::fromStdString(control->GetId()),
                                 control->GetImageFileStates(), {}, QString::fromStdString(control->GetImageFolder()),
                                 Messages::ActiveOwner());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        state = dialog.State();
    }
    const std::string path = StateFile(control->GetImageFolder(), state);
    const QString file = QString::fromStdString(path);
    // Tested before anything is started, so a missing file gets its own message and not an
    // editor's.
    if (!FileExists(path)) {
        Messages::ShowFailure(FormatMessage(IDS_IMAGE_FILE_MISSING, NativePath(file)));
        return false;
    }
    // Trimmed, so a setting made only of spaces counts as no editor and the desktop's program is
    // used.
    const QString program = QString::fromStdString(CSettings::Instance().ImageEditor()).trimmed();
    if (program.isEmpty()) {
        // True means only that the file was handed over. Nothing here waits for the editor, and
        // what it saves is not an undo step of this command.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            return true;
        Messages::ShowFailure(FormatMessage(IDS_IMAGE_OPEN_FAILED, NativePath(file)));
        return false;
    }
    // The program and the file are two arguments: no shell reads either.
    if (QProcess::startDetached(program, {QDir::toNativeSeparators(file)}))
        return true;
    Messages::ShowFailure(FormatMessage(IDS_IMAGE_EDITOR_START_FAILED, program.toStdString(), NativePath(file)));
    return false;
}

// --- Options

bool COptionsCommand::Execute()
{
    COptionsDialog dialog(QString::fromStdString(CSettings::Instance().ImageEditor()),
                          Messages::ActiveOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Stored only when the dialog is accepted. CEditImageCommand reads the setting each time it
    // runs, so a new editor applies from the next use.
    CSettings::Instance().SetImageEditor(dialog.ImageEditor().toStdString());
    return true;
}
