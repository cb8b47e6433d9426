// The panel, text label and slider property dialogs, opened through the
// control properties command as the Edit menu does.
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>

#include "controls/panel_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "editor_fixture.h"
#include "gui_driver.h"
#include "panes/panel_properties_dialog.h"
#include "panes/slider_properties_dialog.h"
#include "panes/text_label_properties_dialog.h"
#include "shell/edit_commands.h"

namespace {

// Places a control on the skin, selects it and runs the command that opens its dialog, then checks
// both the control and whether the project counts as modified. A command blocks while its dialogs
// are open, so each test first queues the driver's steps in the order the windows will appear, and
// reads what they captured only after the command returns. A refused OK or a nested chooser takes
// further steps in the same queue. Select must come before the command, which works on the
// selected control.
class ControlDialogsTest : public EditorFixture
{
protected:
    // The rectangle is left, top, right, bottom, so {10, 10, 110, 26} is 100 x 16. The result is
    // null when the id gives a control of another type, which is why the tests assert on it before
    // going on.
    template <typename T>
    T* Select(const std::string& id, const CRect& rect)
    {
        CSkinControl* control = Place(id, rect);
        m_mode->SetSelectedControl(control);
        return dynamic_cast<T*>(control);
    }
    // Posted, so that the driver is free to answer a message box that OK opens.
    static void Ok(QDialog* dialog)
    {
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // The button is the timer's context object, so the click is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, ok, [ok] { ok->click(); });
    }
};

TEST_F(ControlDialogsTest, ControlDirectoryThatNothingCanOpenIsNamed)
{
    Open();
    CSkinControl* play = Select<CSkinControl>("play", {10, 10, 40, 34});
    ASSERT_NE(play, nullptr);
    CSkinProject::Instance().Save(); // the control's folder and default images
    // The offscreen platform has no launcher, like a desktop without one installed.
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    // The command still counts as run when nothing could open the folder; the message box is the
    // only sign of it.
    EXPECT_TRUE(RunCommand(std::make_unique<COpenControlDirectoryCommand>()));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(box.text.toStdString(), "Unable to open \"" + play->GetImageFolder() +
                                          "\".\nNo program to open it with was found; open it from your file manager.");
}

TEST_F(ControlDialogsTest, SliderThumbMustFitTheSlider)
{
    Open();
    auto* slider = Select<CSliderControl>("volume", {10, 10, 110, 26}); // 100 x 16
    ASSERT_NE(slider, nullptr);
    CModalDriver driver;
    CModalDriver::Box tooHigh, empty;
    QString title;
    // Five steps follow one another: dialog, message, dialog, message, dialog. Each refused OK
    // must bring the dialog back for another try. The first try is 16 x 17 on a 100 x 16 slider:
    // the width fits, but the height is one too many.
    driver.OnDialog<CSliderPropertiesDialog>([&](CSliderPropertiesDialog* d) {
        title = d->windowTitle();
        d->findChild<QLineEdit*>("ThumbWidth")->setText("16");
        d->findChild<QLineEdit*>("ThumbHeight")->setText("17");
        Ok(d);
    });
    driver.Answer(QMessageBox::Ok, &tooHigh);
    driver.OnDialog<CSliderPropertiesDialog>([&](CSliderPropertiesDialog* d) {
        // An empty field is no number at all and must be refused with the same message as one out
        // of range.
        d->findChild<QLineEdit*>("ThumbWidth")->setText("");
        Ok(d);
    });
    driver.Answer(QMessageBox::Ok, &empty);
    driver.OnDialog<CSliderPropertiesDialog>([&](CSliderPropertiesDialog* d) {
        // 16 x 16 is exactly as high as the slider, so this also checks that the upper limit is
        // included.
        d->findChild<QLineEdit*>("ThumbWidth")->setText("16");
        d->findChild<QLineEdit*>("ThumbHeight")->setText("16");
        Ok(d);
    });
    EXPECT_TRUE(RunCommand(std::make_unique<CControlPropertiesCommand>()));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, "volume : properties");
    // The text is compared exactly, including the two spaces after "height".
    EXPECT_EQ(tooHigh.text, "1 <= thumb width <= 100\n1 <= thumb height  <= 16");
    EXPECT_EQ(tooHigh.icon, QMessageBox::Warning);
    EXPECT_EQ(empty.text, tooHigh.text);
    EXPECT_EQ(slider->GetThumbWidth(), 16);
    EXPECT_EQ(slider->GetThumbHeight(), 16);
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST_F(ControlDialogsTest, DigitsOnlyFieldsRefuseNumbersPast32Bits)
{
    EXPECT_EQ(CSliderPropertiesDialog::ParseField("16"), 16);
    EXPECT_EQ(CSliderPropertiesDialog::ParseField(""), std::nullopt);
    // 99999999999 is made of digits only but exceeds 2147483647, the largest signed 32-bit number.
    // It must give no value rather than a wrapped one.
    EXPECT_EQ(CSliderPropertiesDialog::ParseField("99999999999"), std::nullopt);
}

TEST_F(ControlDialogsTest, OkWithoutChangesLeavesTheProjectUnmodified)
{
    Open();
    auto* panel = Select<CPanelControl>("status_panel", {10, 10, 210, 40});
    ASSERT_NE(panel, nullptr);
    // Black, the one colour the chooser is opened with "no initial colour".
    panel->SetIconsBackgroundColour(MakeColor(0, 0, 0));
    CModalDriver driver;
    QString title;
    QColor offered;
    driver.OnDialog<CPanelPropertiesDialog>([&](CPanelPropertiesDialog* d) {
        title = d->windowTitle();
        QPushButton* choose = d->findChild<QPushButton*>("ChooseColour");
        // Posted rather than clicked here, so that this step has returned before the chooser opens
        // and the driver can take the next one.
        QTimer::singleShot(0, choose, [choose] { choose->click(); });
    });
    // The chooser answered with OK at once gives back the colour it was opened with.
    driver.OnDialog<QColorDialog>([&](QColorDialog* chooser) {
        offered = chooser->currentColor();
        QTimer::singleShot(0, chooser, [chooser] { chooser->accept(); });
    });
    // The same properties dialog again: it is still open behind the chooser, and needs its own
    // step once the chooser has closed.
    driver.OnDialog<CPanelPropertiesDialog>([&](CPanelPropertiesDialog* d) { Ok(d); });
    RunCommand(std::make_unique<CControlPropertiesCommand>());
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, "status_panel : properties");
    EXPECT_EQ(offered, QColor(Qt::black));
    EXPECT_EQ(panel->GetIconsBackgroundColour(), MakeColor(0, 0, 0));
    EXPECT_FALSE(Modified());

    auto* label = Select<CTextLabelControl>("sound_format", {10, 50, 200, 63});
    ASSERT_NE(label, nullptr);
    int width = 0, titleWidth = 0;
    driver.OnDialog<CTextLabelPropertiesDialog>([&](CTextLabelPropertiesDialog* d) {
        EXPECT_EQ(d->findChild<QLabel*>("FontLine")->text(), "Tahoma, 10, normal");
        width = d->width();
        // Measured while the dialog is open and compared after the command returns, when the
        // dialog may no longer be used.
        titleWidth = d->fontMetrics().horizontalAdvance(d->windowTitle());
        Ok(d);
    });
    RunCommand(std::make_unique<CControlPropertiesCommand>());
    EXPECT_FALSE(Modified());
    // Wide enough for the whole title beside the title bar's buttons.
    EXPECT_GE(width, titleWidth + 100);

    // Changing the alignment is a change.
    driver.OnDialog<CTextLabelPropertiesDialog>([&](CTextLabelPropertiesDialog* d) {
        // Index 2 is the entry for right alignment, as the check on the label below confirms. The
        // project was unmodified until here, so this change alone must mark it.
        d->findChild<QComboBox*>("Align")->setCurrentIndex(2);
        Ok(d);
    });
    RunCommand(std::make_unique<CControlPropertiesCommand>());
    EXPECT_EQ(label->GetAlign(), TextAlign::Right);
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST_F(ControlDialogsTest, FontChooserAnswerBecomesWholePointsAndBoldOnlyAt700)
{
    Open();
    auto* label = Select<CTextLabelControl>("sound_format", {10, 50, 200, 63});
    ASSERT_NE(label, nullptr);
    // Built directly and never shown, as TakeFont can be fed fonts without opening a chooser.
    CTextLabelPropertiesDialog dialog(*label);
    QFont semibold(QStringLiteral("DejaVu Sans"));
    // 12.5 points must become 12, not 13: the half is cut off. The weight is DemiBold, 600, which
    // is below the 700 needed for bold.
    semibold.setPointSizeF(12.5);
    semibold.setWeight(QFont::DemiBold);
    dialog.TakeFont(semibold);
    EXPECT_EQ(dialog.FontSize(), 12);
    EXPECT_FALSE(dialog.Bold());
    QFont bold = semibold;
    bold.setWeight(QFont::Bold);
    dialog.TakeFont(bold);
    EXPECT_TRUE(dialog.Bold());
    EXPECT_EQ(dialog.findChild<QLabel*>("FontLine")->text(), "DejaVu Sans, 12, bold");
    QFont nameless;
    // A font without a family name falls back to Tahoma instead of leaving the face empty.
    nameless.setFamily(QString());
    nameless.setPointSize(9);
    dialog.TakeFont(nameless);
    EXPECT_EQ(dialog.FontFace(), "Tahoma");
    // The chooser names a family of two foundries "Nimbus Sans [urw]"; the host knows "Nimbus Sans".
    dialog.TakeFont(QFont(QStringLiteral("Nimbus Sans [urw]")));
    EXPECT_EQ(dialog.FontFace(), "Nimbus Sans");

    // The chooser, without its effects, still shows its sample text whole.
    label->SetFont("DejaVu Sans", 18, true);
    CTextLabelPropertiesDialog big(*label);
    CModalDriver driver;
    int sampleHeight = 0, textHeight = 0;
    driver.OnDialog<QFontDialog>([&](QFontDialog* chooser) {
        for (QLineEdit* edit : chooser->findChildren<QLineEdit*>()) {
            // The sample field is recognised by its text. Its height and its font's height are
            // read before the chooser is closed.
            if (edit->text() == "AaBbYyZz") {
                sampleHeight = edit->height();
                textHeight = QFontMetrics(edit->font()).height();
            }
        }
        chooser->reject();
    });
    big.findChild<QPushButton*>("ChooseFont")->click();
    EXPECT_TRUE(driver.Done());
    // Both heights start at 0, so without this check a sample field that was never found would
    // pass the comparison below as 0 >= 0.
    EXPECT_GT(textHeight, 0);
    EXPECT_GE(sampleHeight, textHeight);
}

TEST_F(ControlDialogsTest, FontChooserKeepsAStoredFaceTheSystemLacksUntilAnotherFamilyIsPicked)
{
    Open();
    auto* label = Select<CTextLabelControl>("sound_format", {10, 50, 200, 63});
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetFontFace(), "Tahoma"); // not installed here: the chooser shows a substitute
    CModalDriver driver;
    QString shown;
    driver.OnDialog<CTextLabelPropertiesDialog>([&](CTextLabelPropertiesDialog* d) {
        // Clicked directly, so the chooser opens inside this step and is handled by the next one
        // before the click returns. Ok is reached only after the chooser has closed.
        d->findChild<QPushButton*>("ChooseFont")->click();
        Ok(d);
    });
    driver.OnDialog<QFontDialog>([&](QFontDialog* chooser) {
        shown = chooser->currentFont().family();
        chooser->accept();
    });
    RunCommand(std::make_unique<CControlPropertiesCommand>());
    EXPECT_TRUE(driver.Done());
    // Shows that the chooser really held a substitute; otherwise keeping "Tahoma" below would
    // prove nothing.
    EXPECT_NE(shown, "Tahoma");
    EXPECT_EQ(label->GetFontFace(), "Tahoma");
    EXPECT_EQ(label->GetFontSize(), 10);
    EXPECT_FALSE(Modified());

    // Another family is taken, with the size and weight kept.
    driver.OnDialog<CTextLabelPropertiesDialog>([&](CTextLabelPropertiesDialog* d) {
        d->findChild<QPushButton*>("ChooseFont")->click();
        Ok(d);
    });
    bool shownBold = true;
    driver.OnDialog<QFontDialog>([&](QFontDialog* chooser) {
        // Starts from the font the chooser already shows and changes only the family, so a size of
        // 10 afterwards means it was carried over.
        QFont serif = chooser->currentFont();
        serif.setFamily(QStringLiteral("DejaVu Serif"));
        chooser->setCurrentFont(serif);
        // The style the chooser then shows is the one its font database matches first
        // (the regular one with fontconfig, not always elsewhere): the label takes it.
        shownBold = chooser->currentFont().weight() == QFont::Bold;
        chooser->accept();
    });
    RunCommand(std::make_unique<CControlPropertiesCommand>());
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(label->GetFontFace(), "DejaVu Serif");
    EXPECT_EQ(label->GetFontSize(), 10);
    EXPECT_EQ(label->IsBold(), shownBold);
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

} // namespace
