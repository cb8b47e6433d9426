// The project's panes built from nothing but a document: no main window, and a
// project of their own rather than the program's.
#include <filesystem>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/skin_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "model/project_document.h"
#include "panes/body_editor_view.h"
#include "panes/project_view.h"
#include "panes/skin_properties_page.h"
#include "panes/skin_tree_view.h"

namespace fs = std::filesystem;

namespace {

// Builds the project view on a document of the fixture's own and follows a selection both ways:
// from the tree to the right pane and current mode, and from the model back to the tree. The
// document's signals are counted on the way. In the end the skin, the modified flag and the undo
// stack must be as they were.
class ProjectViewTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    // The order of these members matters: the document is built from the project, so the project
    // comes first and is destroyed after it.
    CSkinProject project;
    CProjectDocument document{project};

    void SetUp() override
    {
        UseFreshSettings();
        const fs::path target = fs::path(temp.path().toStdString()) / "Sample";
        fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", target, fs::copy_options::recursive);
        project.PrepareOpen((target / "Sample.ausp").string());
        // Opening takes two steps; the skin is used only after the second.
        project.CommitOpen(true);
        project.Skin()->SetVersion("1.2");
    }
    void TearDown() override { project.Close(); }
    // Takes the first mode in the container, so the sample must have at least one.
    CSkinMode& AMode() const { return *project.Skin()->Modes().begin()->second; }
};

TEST_F(ProjectViewTest, PanesFollowTheDocumentTheyAreGivenAndShowingEditsNothing)
{
    // Makes sure that a pane reaching for the program's project instead of its document would show
    // up here.
    ASSERT_NE(&project, &CSkinProject::Instance());
    CProjectView view(document, 700);
    view.resize(700, 500);
    view.show();
    CSkinTreeView& tree = *view.Tree();
    // Fills the tree, so that there are items to select.
    tree.Rebuild();
    // Attached after the tree is built, so signals from building it are not counted.
    QSignalSpy modes(&document, &CProjectDocument::CurrentModeChanged);
    QSignalSpy selections(&document, &CProjectDocument::SelectionChanged);

    tree.SelectPropertiesItem();
    ASSERT_NE(view.PropertiesPage(), nullptr);
    EXPECT_EQ(view.RightPane(), view.PropertiesPage());
    EXPECT_EQ(view.PropertiesPage()->SkinIdField()->text(), "Sample");
    EXPECT_EQ(view.PropertiesPage()->VersionField(1)->text(), "2");

    CSkinMode& mode = AMode();
    tree.SelectItemOf(&mode, true);
    EXPECT_EQ(view.RightPane(), static_cast<QWidget*>(view.BodyEditor()));
    EXPECT_EQ(view.BodyEditor()->Mode(), &mode);
    // Exactly one: selecting the properties item earlier, with no mode current, announced no
    // change. It also guards the index below.
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<CSkinMode*>(), &mode);

    // A selection made in the model shows in the tree, as the editor's does.
    ASSERT_FALSE(mode.GetPlacedControls().empty());
    CSkinControl* control = mode.GetPlacedControls().front();
    project.SelectControl(mode, control);
    EXPECT_GE(selections.count(), 1);
    ASSERT_NE(tree.SelectedItem(), nullptr);
    EXPECT_EQ(tree.SelectedItem()->ItemControl(), control);

    tree.SelectPropertiesItem();
    // The properties item belongs to no mode, so selecting it clears the current one.
    EXPECT_EQ(project.CurrentMode(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(project.Skin()->Version(), "1.2");
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(document.UndoStack().count(), 0);
}

} // namespace
