/*
 * Runs modal Qt dialogs on behalf of the controls. Each Edit method fills a dialog from the
 * control, waits for it to close, and writes the values back only if the user accepted and changed
 * something. The returned bool tells the caller whether the control was changed.
 */
#include "panes/qt_control_ui.h"

#include <QMessageBox>

#include "controls/panel_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "panes/panel_properties_dialog.h"
#include "panes/slider_properties_dialog.h"
#include "panes/text_label_properties_dialog.h"
#include "model/message_box.h"

void CQtControlUi::ShowInformation(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, Messages::ActiveOwner());
    box.exec();
}

// The dialogs hand their values back; they go into the control here, where the
// command that asked for the dialog records them as one undo step.

bool CQtControlUi::EditPanelProperties(CPanelControl& panel)
{
    CPanelPropertiesDialog dialog(panel, Messages::ActiveOwner());
    // Pressing OK without a change counts as no edit, the same as Cancel, so the caller gets
    // false.
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed())
        return false;
    panel.SetIconsBackgroundColour(dialog.EditedColour());
    return true;
}

bool CQtControlUi::EditTextLabelProperties(CTextLabelControl& label)
{
    CTextLabelPropertiesDialog dialog(label, Messages::ActiveOwner());
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed())
        return false;
    // The label is written to only here, after the dialog has closed, so a cancelled dialog leaves
    // nothing to take back.
    label.SetAlign(dialog.Align());
    label.SetTextColour(dialog.Colour());
    label.SetFont(dialog.FontFace(), dialog.FontSize(), dialog.Bold());
    return true;
}

bool CQtControlUi::EditSliderProperties(CSliderControl& slider)
{
    CSliderPropertiesDialog dialog(slider, Messages::ActiveOwner());
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed())
        return false;
    // Both sides are set in one call, even if only one was changed in the dialog.
    slider.SetThumbSize(dialog.ThumbWidth(), dialog.ThumbHeight());
    return true;
}

void CQtControlUi::ExploreFolder(const std::string& path)
{
    Messages::OpenInDesktop(path, Messages::ActiveOwner());
}
