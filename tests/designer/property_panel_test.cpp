// The property panel typed into as a user types: one control, several, a text
// label's font, and the limits of the body and of a skin's image pixels.
#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>

#include "controls/text_label_control.h"
#include "editor_fixture.h"
#include "panes/property_panel.h"
#include "model/project_document.h"
#include "model/undo_steps.h"

namespace {

// A panel of its own is set over the open skin and fed real key events. An edit travels from a
// field through the applier into EditControls, which changes the controls and leaves a step on the
// document's undo stack; the tests then read the rectangles, the stack and the saved project text.
// OpenWithPanel has to run before Show, Field and Type, since those go through m_panel. The body
// size comes from m_bodyW and m_bodyH, so a test that needs another size sets them before opening.
class PropertyPanelTest : public EditorFixture
{
protected:
    std::unique_ptr<CPropertyPanel> m_panel;

    void OpenWithPanel()
    {
        Open();
        m_panel = std::make_unique<CPropertyPanel>();
        m_panel->SetSkin(CSkinProject::Instance().Skin());
        // The applier stands between panel and model. The panel hands over a step name, the
        // controls and one edit, and the edit runs over all of them inside a single EditControls
        // call, so two controls changed together make one undo step.
        m_panel->SetApplier([](const QString& name, const std::vector<CSkinControl*>& controls,
                               const std::function<void(CSkinControl&)>& edit) {
            EditControls(
                controls, [&] {
                    for (CSkinControl* c : controls)
                        edit(*c);
                },
                -1, name);
        });
        m_panel->show();
        // Focus and key events need a window that is really on screen, so nothing is typed before
        // this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    void TearDown() override
    {
        // The panel goes first, before the base class takes down the project it was opened on.
        m_panel.reset();
        EditorFixture::TearDown();
    }
    void Show(std::vector<CSkinControl*> controls)
    {
        m_panel->SetControls(std::move(controls), {m_bodyW, m_bodyH});
    }
    CPropertySpinBox* Field(const char* name) const { return m_panel->Field(QString::fromLatin1(name)); }
    // Types `text` over the field's value and ends with `end` (Enter or Tab).
    void Type(const char* name, const QString& text, Qt::Key end = Qt::Key_Return)
    {
        CPropertySpinBox* box = Field(name);
        box->setFocus();
        // With the old value selected, the first key replaces it; otherwise 50 typed into a field
        // holding 10 would mix with the old digits.
        box->selectAll();
        QTest::keyClicks(box, text);
        if (end == Qt::Key_Tab)
            QTest::keyClick(box, Qt::Key_Tab); // focus moves on: the field loses it
        else
            QTest::keyClick(box, end);
    }
    static QUndoStack& Stack() { return CProjectDocument::Instance()->UndoStack(); }
    std::string SavedProject() const
    {
        // The project is written out and read back, so a test sees what reaches the disk and not
        // just the objects in memory.
        CSkinProject::Instance().Save();
        QFile file(QString::fromStdString(CSkinProject::Instance().ProjectFilePath()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
};

} // namespace

TEST_F(PropertyPanelTest, TypedValuesApplyOnEnterOrFocusOutAsOneStepEach)
{
    OpenWithPanel();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    Show({play});
    EXPECT_EQ(Field("X")->text(), QStringLiteral("10"));
    EXPECT_EQ(Field("Width")->text(), QStringLiteral("30"));
    // Steps are counted from here, so whatever opening and placing left on the stack does not
    // matter.
    const int steps = Stack().count();

    Type("X", QStringLiteral("50"));
    // X moves both edges: left 10 to 50 and right 40 to 80, which keeps the width of 30.
    EXPECT_EQ(play->GetRect(), (CRect{50, 10, 80, 34}));
    ASSERT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Move play"));
    Type("Width", QStringLiteral("100"), Qt::Key_Tab);
    // Width moves the right edge alone: 50 + 100 = 150.
    EXPECT_EQ(play->GetRect(), (CRect{50, 10, 150, 34}));
    EXPECT_EQ(Stack().count(), steps + 2);
    // The file holds left, top, width and height, not edges: 150 - 50 = 100 and 34 - 10 = 24.
    EXPECT_NE(SavedProject().find("id=\"play\" rect=\"50,10,100,24\""), std::string::npos);

    Stack().undo();
    EXPECT_EQ(play->GetRect(), (CRect{50, 10, 80, 34}));
    // The undo ran on the stack and not through the panel, so the fields are refreshed before they
    // are read.
    m_panel->Reload();
    EXPECT_EQ(Field("Width")->text(), QStringLiteral("30"));

    // Past the body's edge the control stays inside, and the status bar says so.
    QSignalSpy status(m_panel.get(), &CPropertyPanel::StatusMessage);
    Type("X", QStringLiteral("9999"));
    // The largest left edge is the body's width less the control's, 370. The control is moved
    // back, not made narrower, and the field shows the corrected value instead of the typed one.
    EXPECT_EQ(play->GetRect().left, 400 - 30);
    EXPECT_EQ(Field("X")->text(), QStringLiteral("370"));
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status[0][0].toString(), QStringLiteral("Kept inside the body bitmap (400 x 300)."));

    // A locked control keeps its place; the lock is a step of its own.
    QCheckBox* locked = nullptr;
    for (QCheckBox* box : m_panel->findChildren<QCheckBox*>())
        if (box->accessibleName() == QStringLiteral("Locked"))
            locked = box;
    ASSERT_NE(locked, nullptr);
    QTest::mouseClick(locked, Qt::LeftButton);
    EXPECT_TRUE(play->IsLocked());
    // A locked control's X cannot be typed into, because its field is disabled.
    EXPECT_FALSE(Field("X")->isEnabled());
    Stack().undo();
    EXPECT_FALSE(play->IsLocked());
}

TEST_F(PropertyPanelTest, SeveralControlsShowCommonValuesAndTakeOneValueTogether)
{
    OpenWithPanel();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    CSkinControl* stop = Place("stop", {50, 10, 80, 40});
    Show({play, stop});
    // Controls that differ leave the field blank. The text is trimmed, so a field blanked with a
    // space passes too.
    EXPECT_EQ(Field("X")->text().trimmed(), QString());      // 10 and 50
    EXPECT_EQ(Field("Y")->text(), QStringLiteral("10"));      // shared
    EXPECT_EQ(Field("Width")->text(), QStringLiteral("30"));  // shared
    EXPECT_EQ(Field("Height")->text().trimmed(), QString()); // 24 and 30
    const int steps = Stack().count();

    Type("Height", QStringLiteral("20"));
    // Both keep their top of 10 and get the bottom 10 + 20 = 30, though they began 24 and 30 high.
    EXPECT_EQ(play->GetRect(), (CRect{10, 10, 40, 30}));
    EXPECT_EQ(stop->GetRect(), (CRect{50, 10, 80, 30}));
    ASSERT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Change height of 2 controls"));
    EXPECT_EQ(Field("Height")->text(), QStringLiteral("20"));
    // Leaving a blank field without typing changes nothing.
    Field("X")->setFocus();
    // Losing focus also commits a field, so a blank taken for a number would give both controls
    // the same X here.
    QTest::keyClick(Field("X"), Qt::Key_Tab);
    EXPECT_EQ(Stack().count(), steps + 1);

    // One undo gives both controls back their own former heights, not a common one.
    Stack().undo();
    EXPECT_EQ(play->GetRect().bottom, 34);
    EXPECT_EQ(stop->GetRect().bottom, 40);
}

TEST_F(PropertyPanelTest, TextLabelFontAndAlignmentAreEditedInline)
{
    OpenWithPanel();
    // The cast is unchecked and holds only while the id names a text label.
    auto* label = static_cast<CTextLabelControl*>(Place("position", {20, 20, 200, 44}));
    Show({label});
    Type("Font size", QStringLiteral("14"));
    EXPECT_EQ(label->GetFontSize(), 14);
    QComboBox* align = nullptr;
    for (QComboBox* box : m_panel->findChildren<QComboBox*>())
        if (box->accessibleName() == QStringLiteral("Align"))
            align = box;
    ASSERT_NE(align, nullptr);
    align->setFocus();
    QTest::keyClick(align, Qt::Key_End); // the last item: Right
    EXPECT_EQ(label->GetAlign(), TextAlign::Right);
    const std::string saved = SavedProject();
    EXPECT_NE(saved.find("align=\"right\""), std::string::npos);
    EXPECT_NE(saved.find("size=\"14\""), std::string::npos);
    // Size and alignment were two steps, so one undo takes back the alignment and leaves size 14.
    Stack().undo();
    EXPECT_EQ(label->GetAlign(), TextAlign::Left);
    EXPECT_EQ(label->GetFontSize(), 14);
}

TEST_F(PropertyPanelTest, SizesStayWithinTheImagePixelsASkinCanHold)
{
    // 16 million body pixels leave 48 million for images: play's four states
    // of 4000 pixels' width may be 3000 high.
    m_bodyW = 4000;
    m_bodyH = 4000;
    OpenWithPanel();
    CSkinControl* play = Place("play", {0, 0, 4000, 10});
    Show({play});
    QSignalSpy status(m_panel.get(), &CPropertyPanel::StatusMessage);
    Type("Height", QStringLiteral("4000"));
    // 64,000,000 - 4000 x 4000 leaves 48,000,000. Four states 4000 wide use 16,000 pixels a row,
    // and 48,000,000 / 16,000 = 3000 rows. The typed 4000 would still fit the body, so it is the
    // pixel limit that cuts it.
    EXPECT_EQ(play->GetRect(), (CRect{0, 0, 4000, 3000}));
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status[0][0].toString(), QStringLiteral("Kept within the images' limit of 64000000 pixels."));
}
