// Copied controls on the real clipboard, in our own type and as text.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include "controls/control_clipboard.h"
#include "shell/controls_mime.h"

// Builds one copied control by hand, puts it on the application's clipboard and reads it back in
// three ways: from the mime data as written, from its text alone, and from unrelated text, which
// has to give an empty optional.
TEST(ControlsClipboard, OwnTypeAndTextBothReadBackAndForeignTextDoesNot)
{
    CCopiedControls copied;
    copied.sourceMode = "Full";
    auto element = std::make_unique<CXmlNode>("button");
    element->SetAttribute("id", "play");
    element->SetAttribute("rect", "1,2,3,4");
    copied.controls.push_back({"play", std::move(element), {}});

    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setMimeData(MakeControlsMimeData(copied));
    const QMimeData* data = clipboard->mimeData();
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kControlsMimeType)));
    EXPECT_TRUE(MayHoldControls(data));
    auto back = ReadControlsMimeData(data);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->sourceMode, "Full");
    ASSERT_EQ(back->controls.size(), 1u);
    EXPECT_EQ(back->controls[0].element->GetAttribute("rect"), "1,2,3,4");

    // What a text editor puts back: the same XML as text only.
    const QString text = data->text();
    // setText replaces the whole clipboard content, so the own format is gone and this read can
    // only use the text. The text was taken out beforehand because data refers to the content
    // being replaced.
    clipboard->setText(text);
    back = ReadControlsMimeData(clipboard->mimeData());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->controls[0].id, "play");

    clipboard->setText(QStringLiteral("just some words"));
    EXPECT_FALSE(ReadControlsMimeData(clipboard->mimeData()).has_value());
}
