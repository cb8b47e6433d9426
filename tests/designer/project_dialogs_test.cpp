// The new-project dialog in both modes: each check in order, with its message and
// the field that gets the focus afterwards.
#include <QDir>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "fresh_settings.h"
#include "gui_driver.h"
#include "panes/new_project_dialog.h"
#include "model/message_box.h"
#include "model/settings.h"

namespace {

class NewProjectDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir location;
    QString savedCurrent = QDir::currentPath();

    void SetUp() override
    {
        UseFreshSettings();
        ASSERT_TRUE(QDir(location.path()).mkdir("Existing"));
    }
    void TearDown() override { QDir::setCurrent(savedCurrent); }

    // Clicks OK; when a message box comes, notes it and answers OK.
    static CModalDriver::Box ClickOk(CNewProjectDialog& dialog)
    {
        CModalDriver driver;
        CModalDriver::Box box;
        driver.Answer(QMessageBox::Ok, &box);
        dialog.OkButton()->click();
        QApplication::processEvents();
        return box;
    }
};

TEST_F(NewProjectDialogTest, EachCheckRefusesWithItsMessageAndFocus)
{
    struct Case {
        const char* name;
        bool fromSkin;
        const char* skin;
        QString location;
        std::string message;
        const char* focus;
    };
    const QString existing = QDir::toNativeSeparators(location.path() + "/Existing");
    // {name}.ausp must fit one file name of 255 bytes; an "é" takes two.
    const std::string tooLong(300, 'a');
    const std::string justTooLong = std::string(249, 'a') + "\xc3\xa9";
    const Case cases[] = {
        {"   ", false, "", location.path(), "Specify project name.", "ProjectName"},
        // The name check comes first, then the skin file, then the characters.
        {"a/b", true, "", location.path(), "Specify skin file.", "SkinFile"},
        {"a/b", false, "", location.path(), "Project name cannot contain \\ / * ? \" < > |", "ProjectName"},
        {"a|b", false, "", location.path(), "Project name cannot contain \\ / * ? \" < > |", "ProjectName"},
        // The rule of the command line too: names the file system would not store as typed.
        {"a:b", false, "", location.path(), "Project name \"a:b\" cannot be used as a folder name.", "ProjectName"},
        {"..", false, "", location.path(), "Project name \"..\" cannot be used as a folder name.", "ProjectName"},
        // A device name on Windows, refused everywhere so that the project opens there.
        {"con.txt", false, "", location.path(), "Project name \"con.txt\" cannot be used as a folder name.", "ProjectName"},
        // Refused with the other name rules, before the location is looked at.
        {tooLong.c_str(), false, "", location.path() + "/missing",
         "Project name is too long.\nWith \".ausp\" it makes a file name of 305 bytes; at most 255 fit.", "ProjectName"},
        {justTooLong.c_str(), false, "", location.path(),
         "Project name is too long.\nWith \".ausp\" it makes a file name of 256 bytes; at most 255 fit.", "ProjectName"},
        {"Blue", false, "", location.path() + "/missing", "Invalid location.", "Location"},
        {"Blue", false, "", "", "Invalid location.", "Location"},
        {"Existing", false, "", location.path(),
         "Specify another project name.\nFolder \"" + existing.toStdString() + "\" already exists.", "ProjectName"},
    };
    for (const Case& c : cases) {
        CNewProjectDialog dialog(CNewProjectDialog::NewProject);
        dialog.show();
        dialog.NameField()->setText(c.name);
        dialog.LocationField()->setText(c.location);
        if (c.fromSkin)
            dialog.FromSkinChoice()->setChecked(true);
        dialog.SkinFileField()->setText(c.skin);
        dialog.activateWindow();
        const CModalDriver::Box box = ClickOk(dialog);
        EXPECT_EQ(box.text.toStdString(), c.message) << c.name;
        EXPECT_EQ(box.title, "Auralis Skin Design Tool");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        // Wide enough for the whole caption beside the window icon and close box.
        EXPECT_GE(box.width, box.captionWidth + 100) << c.name;
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), c.focus) << c.name;
    }
    EXPECT_FALSE(CSettings::OpenStore()->contains("RecentProjectLocation"));
}

TEST_F(NewProjectDialogTest, AcceptedNameIsTrimmedAndLocationRemembered)
{
    QDir::setCurrent(location.path());
    {
        CNewProjectDialog dialog(CNewProjectDialog::NewProject);
        dialog.show();
        // A point is fine; the skin file is ignored while "Empty project" is chosen.
        dialog.NameField()->setText("  my.skin  ");
        dialog.LocationField()->setText("Existing"); // relative to the current folder
        dialog.FromSkinChoice()->setChecked(true);
        dialog.SkinFileField()->setText("/skins/some.dll");
        EXPECT_TRUE(dialog.SkinFileField()->isEnabled());
        dialog.EmptyChoice()->setChecked(true);
        EXPECT_FALSE(dialog.SkinFileField()->isEnabled());
        EXPECT_EQ(dialog.SkinFileField()->text(), "/skins/some.dll");
        const CModalDriver::Box box = ClickOk(dialog);
        EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ProjectName(), "my.skin");
        EXPECT_EQ(dialog.NameField()->text(), "my.skin");
        EXPECT_EQ(dialog.SourceChoice(), CNewProjectDialog::EmptyProject);
        // Created where the checks looked; remembered as typed.
        EXPECT_EQ(dialog.Location(), "Existing");
        EXPECT_EQ(dialog.FullLocation(), QDir::toNativeSeparators(location.path() + "/Existing").toStdString());
        EXPECT_EQ(QDir::currentPath(), QDir(location.path() + "/Existing").absolutePath());
    }
    EXPECT_EQ(CSettings::OpenStore()->value("RecentProjectLocation").toString(), "Existing");
    // The next dialog, even in a new run, opens with it.
    CSettings::Instance().ForgetCache();
    CNewProjectDialog next(CNewProjectDialog::NewProject);
    EXPECT_EQ(next.LocationField()->text(), "Existing");
}

TEST_F(NewProjectDialogTest, SaveAsModeHidesTheSourceAndNeverChecksASkinFile)
{
    CNewProjectDialog dialog(CNewProjectDialog::SaveAs);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Save project as");
    EXPECT_FALSE(dialog.EmptyChoice()->isVisible());
    EXPECT_FALSE(dialog.FromSkinChoice()->isVisible());
    EXPECT_FALSE(dialog.SkinFileField()->isVisible());
    CNewProjectDialog newMode(CNewProjectDialog::NewProject);
    newMode.show();
    EXPECT_LT(dialog.height(), newMode.height());

    dialog.FromSkinChoice()->setChecked(true); // cannot be seen, so it does not count
    dialog.NameField()->setText("Copy");
    dialog.LocationField()->setText(location.path());
    const CModalDriver::Box box = ClickOk(dialog);
    EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SourceChoice(), CNewProjectDialog::EmptyProject);
}

TEST_F(NewProjectDialogTest, CancelStoresNothing)
{
    CNewProjectDialog dialog(CNewProjectDialog::NewProject);
    dialog.show();
    dialog.NameField()->setText("Blue");
    dialog.LocationField()->setText(location.path());
    dialog.reject();
    EXPECT_FALSE(CSettings::OpenStore()->contains("RecentProjectLocation"));
}

// A long path is never cut off at the box's edge: it is shortened in the middle, the
// whole message is under "Show Details..." to read and copy, and the box fits the screen.
TEST(MessageBoxes, LongPathsAreShortenedInTheMiddleWithTheWholeTextAtHand)
{
    const std::string path = "/home/user/Skins/" + std::string(300, 'd') + "/bitmaps/Compact/body.bmp";
    const std::string text = "Unable to load bitmap \"" + path + "\".\nJPEG compression is not supported.";
    struct Seen {
        QString shown, details;
        int width = 0;
        bool selectable = false;
    };
    const auto show = [](const std::string& message) {
        Seen seen;
        CModalDriver driver;
        driver.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            seen = {box->text(), box->detailedText(), box->width(),
                    bool(box->textInteractionFlags() & Qt::TextSelectableByMouse)};
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        Messages::ShowFailure(message);
        EXPECT_TRUE(driver.Done());
        return seen;
    };
    const Seen seen = show(text);
    EXPECT_EQ(seen.details.toStdString(), text);
    EXPECT_TRUE(seen.shown.contains(QChar(0x2026))) << seen.shown.toStdString();
    EXPECT_TRUE(seen.shown.startsWith("Unable to load bitmap \"/home/user/Skins/d")) << seen.shown.toStdString();
    EXPECT_TRUE(seen.shown.endsWith("/bitmaps/Compact/body.bmp\".\nJPEG compression is not supported."))
        << seen.shown.toStdString();
    EXPECT_TRUE(seen.selectable);
    EXPECT_LE(seen.width, QGuiApplication::primaryScreen()->availableGeometry().width());
    // A message that fits is shown as it is, with no details to open.
    const Seen plain = show("Unable to start Auralis.");
    EXPECT_EQ(plain.shown, "Unable to start Auralis.");
    EXPECT_TRUE(plain.details.isEmpty());
}

} // namespace
