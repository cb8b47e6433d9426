#include "panes/qt_control_ui.h"

#include <QMessageBox>

#include "panes/panel_properties_dialog.h"
#include "panes/slider_properties_dialog.h"
#include "panes/text_label_properties_dialog.h"
#include "shell/message_box.h"

void CQtControlUi::ShowInformation(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, Messages::ActiveOwner());
    box.exec();
}

bool CQtControlUi::EditPanelProperties(CPanelControl& panel)
{
    return CPanelPropertiesDialog::Edit(panel, Messages::ActiveOwner());
}

bool CQtControlUi::EditTextLabelProperties(CTextLabelControl& label)
{
    return CTextLabelPropertiesDialog::Edit(label, Messages::ActiveOwner());
}

bool CQtControlUi::EditSliderProperties(CSliderControl& slider)
{
    return CSliderPropertiesDialog::Edit(slider, Messages::ActiveOwner());
}

void CQtControlUi::ExploreFolder(const std::string& path)
{
    Messages::OpenInDesktop(path, Messages::ActiveOwner());
}
