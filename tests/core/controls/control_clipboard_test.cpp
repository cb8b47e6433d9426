/*
 * Takes controls from one skin mode to another by way of clipboard text, and checks the base64
 * coding that carries their image bytes. CopyControls collects elements and images,
 * FormatCopiedControls turns them into text, ParseCopiedControls reads that text back, and
 * PasteControls places the result in the target mode. The parser drops malformed entries, while
 * the paste step decides what depends on the target: known ids, valid states, free spots and the
 * size of the body. PasteControls reports through its result, which holds the placed controls, the
 * messages, the common offset and the image files as paths with bytes.
 */
#include <gtest/gtest.h>

#include "base/base64.h"
#include "controls/control_clipboard.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "controls/panel_control.h"
#include "control_test_support.h"

using namespace controls_test;

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    return ReadWholeFile(path);
}

// Members are initialised in the order declared, and each needs the one before it: the target
// folder lies in the source's directory, and the target mode is given that folder. Reordering them
// would use a member before it exists.
struct TwoModes {
    ModeFixture source{200, 100, "Full"};
    std::string targetFolder = source.dir.File("bitmaps/Compact");
    CTestMode target{"Compact", targetFolder, 120, 60};

    // Goes through the text form on purpose, so that formatting and parsing are tested with each
    // paste. The ids may name controls that are not placed.
    CCopiedControls CopyAndParse(std::vector<std::string> ids)
    {
        std::vector<CSkinControl*> controls;
        for (const auto& id : ids)
            controls.push_back(&source.mode->Control(id));
        const std::string text = FormatCopiedControls(CopyControls(*source.mode, controls));
        auto parsed = ParseCopiedControls(text);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed parse the caller gets an empty set.
        EXPECT_TRUE(parsed.has_value());
        return parsed ? std::move(*parsed) : CCopiedControls{};
    }
};

} // namespace

TEST(ControlClipboard, CarriesElementsPropertiesAndImageBytesIntoAnotherMode)
{
    TwoModes m;
    CSkinControl& play = m.source.mode->Control("play");
    play.SetRect({10, 5, 34, 21});
    play.SetLocked(true);
    // Two of the button's four states get a file, so the paste has to carry exactly these two and
    // invent none for the others.
    m.source.WriteImage("play", "normal", FilledBitmap(24, 16, MakeColor(1, 2, 3)));
    m.source.WriteImage("play", "hover", FilledBitmap(24, 16, MakeColor(4, 5, 6)));
    auto& volume = static_cast<CSliderControl&>(m.source.mode->Control("volume"));
    volume.SetRect({0, 40, 80, 56});
    volume.SetThumbSize(5, 6);
    auto& label = static_cast<CTextLabelControl&>(m.source.mode->Control("position"));
    label.SetRect({50, 50, 110, 60});
    label.SetAlign(TextAlign::Right);
    label.SetFont("Verdana", 13, true);
    label.SetTextColour(MakeColor(9, 8, 7));
    auto& panel = static_cast<CPanelControl&>(m.source.mode->Control("status_panel"));
    panel.SetIconsBackgroundColour(MakeColor(20, 30, 40));

    const CCopiedControls copied = m.CopyAndParse({"play", "volume", "position", "status_panel"});
    EXPECT_EQ(copied.sourceMode, "Full");
    // Copying wrote nothing: volume had no image files and still has none.
    EXPECT_FALSE(fs::exists(fs::path(m.source.modeFolder) / "volume"));

    const CPasteResult result = PasteControls(m.target, copied);
    EXPECT_TRUE(result.messages.empty());
    ASSERT_EQ(result.placed.size(), 4u);
    // The target starts with nothing placed, so its list must equal the pasted controls, in the
    // same order.
    EXPECT_EQ(m.target.GetPlacedControls(), result.placed);

    CSkinControl& pastedPlay = m.target.Control("play");
    EXPECT_EQ(pastedPlay.GetRect(), (CRect{10, 5, 34, 21}));
    EXPECT_TRUE(pastedPlay.IsLocked());
    EXPECT_TRUE(pastedPlay.HasPosition());
    // A slider 80 wide fits the 120 x 60 body; the label at x 50..110 too.
    auto& pastedVolume = static_cast<CSliderControl&>(m.target.Control("volume"));
    EXPECT_EQ(pastedVolume.GetRect(), (CRect{0, 40, 80, 56}));
    EXPECT_EQ(pastedVolume.GetThumbWidth(), 5);
    EXPECT_EQ(pastedVolume.GetThumbHeight(), 6);
    auto& pastedLabel = static_cast<CTextLabelControl&>(m.target.Control("position"));
    EXPECT_EQ(pastedLabel.GetAlign(), TextAlign::Right);
    EXPECT_EQ(pastedLabel.GetFontFace(), "Verdana");
    EXPECT_EQ(pastedLabel.GetFontSize(), 13);
    EXPECT_TRUE(pastedLabel.IsBold());
    EXPECT_EQ(pastedLabel.GetTextColour(), MakeColor(9, 8, 7));
    EXPECT_EQ(static_cast<CPanelControl&>(m.target.Control("status_panel")).GetIconsBackgroundColour(),
              MakeColor(20, 30, 40));

    // The two image files of play, byte for byte, named in the target's folder.
    ASSERT_EQ(result.files.size(), 2u);
    // The state names become file names under the target's folder, with "normal" ahead of "hover"
    // as in the button's own order of states.
    EXPECT_EQ(result.files[0].path, JoinPath(JoinPath(m.targetFolder, "play"), "normal.bmp"));
    EXPECT_EQ(*result.files[0].bytes, FileBytes(m.source.ImageFile("play", "normal")));
    EXPECT_EQ(result.files[1].path, JoinPath(JoinPath(m.targetFolder, "play"), "hover.bmp"));
    EXPECT_EQ(*result.files[1].bytes, FileBytes(m.source.ImageFile("play", "hover")));
}

TEST(ControlClipboard, PlacedOnesAreRefusedOthersLandWhereTheyWereOrOffsetInsideTheBody)
{
    TwoModes m;
    m.source.mode->Control("play").SetRect({10, 10, 30, 30});
    m.source.mode->Control("stop").SetRect({40, 10, 60, 30});
    m.source.mode->Control("pause").SetRect({100, 80, 190, 100}); // wider and lower than the target
    m.source.mode->Control("list_steps").SetRect({0, 0, 59, 21});
    // The copy is constant and is pasted more than once below, each time into a new mode, so
    // placements made in one block cannot affect another.
    const CCopiedControls copied = m.CopyAndParse({"play", "stop", "pause", "list_steps"});

    {
        // play is already placed in the target; stop's spot is free.
        TwoModes t;
        CSkinControl& placedPlay = t.target.Control("play");
        placedPlay.SetRect({0, 50, 10, 60});
        TogglePlacement(t.target, "play");
        const CPasteResult result = PasteControls(t.target, copied);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0], "\"play\" is placed in skin mode \"Compact\" already, so it was not pasted.");
        EXPECT_EQ(placedPlay.GetRect(), (CRect{0, 50, 10, 60})); // untouched
        EXPECT_EQ(t.target.Control("stop").GetRect(), (CRect{40, 10, 60, 30}));
        // 90 x 20 at 100, 80 is moved into the 120 x 60 body whole.
        EXPECT_EQ(t.target.Control("pause").GetRect(), (CRect{30, 40, 120, 60}));
        // Moving "pause" into the body is a correction for that control alone and is not part of
        // the offset. The pasted "stop" and "list_steps" overlap each other, which does not shift
        // the group either.
        EXPECT_EQ(result.offset, (CPoint{0, 0}));
    }
    {
        // A control of the target covers stop's spot: the group moves on by 10, 10.
        TwoModes t;
        t.target.Control("record").SetRect({45, 15, 50, 20});
        TogglePlacement(t.target, "record");
        const CCopiedControls two = m.CopyAndParse({"play", "stop"});
        const CPasteResult result = PasteControls(t.target, two);
        // At the original place "record" (45 to 50 across, 15 to 20 down) lies inside "stop". One
        // step puts the corner of "stop" at (50, 20), which just clears it. "play" was free but
        // moves too, so the spacing within the group is kept.
        EXPECT_EQ(result.offset, (CPoint{10, 10}));
        EXPECT_EQ(t.target.Control("play").GetRect(), (CRect{20, 20, 40, 40}));
        EXPECT_EQ(t.target.Control("stop").GetRect(), (CRect{50, 20, 70, 40}));
    }
    {
        // The combo box is 21 high; a 20 pixel high body cannot take it.
        ModeFixture low(100, 20, "Low");
        // The other controls have no fixed height. "list_steps" keeps its 21 pixels and is refused
        // without stopping the whole paste.
        const CPasteResult result = PasteControls(*low.mode, copied);
        EXPECT_FALSE(low.mode->Control("list_steps").IsPlaced());
        // Searches the list instead of expecting a position, so further messages would not break
        // the test.
        EXPECT_NE(std::find(result.messages.begin(), result.messages.end(),
                            "\"list_steps\" was not pasted: its fixed size is greater than the size of the body bitmap."),
                  result.messages.end());
    }
}

TEST(ControlClipboard, ALayoutCopiesWhatTheTargetLacksAtTheSamePlaces)
{
    TwoModes m;
    m.source.mode->Control("play").SetRect({10, 10, 30, 30});
    m.source.mode->Control("stop").SetRect({40, 10, 60, 30});
    TogglePlacement(*m.source.mode, "play");
    TogglePlacement(*m.source.mode, "stop");
    m.target.Control("stop").SetRect({0, 0, 5, 5});
    // In an ordinary paste this would push the group on by an offset, which makes it a real test
    // of the layout flag.
    m.target.Control("record").SetRect({15, 15, 20, 20}); // covers play's spot
    TogglePlacement(m.target, "stop");
    TogglePlacement(m.target, "record");

    const CCopiedControls layout = CopyControls(*m.source.mode, m.source.mode->GetPlacedControls());
    // With the last argument true, controls keep their exact places, and one that the target
    // already has is left out without a message.
    const CPasteResult result = PasteControls(m.target, layout, true);
    EXPECT_TRUE(result.messages.empty());
    ASSERT_EQ(result.placed.size(), 1u);
    EXPECT_EQ(m.target.Control("play").GetRect(), (CRect{10, 10, 30, 30})); // not offset
    EXPECT_EQ(m.target.Control("stop").GetRect(), (CRect{0, 0, 5, 5}));     // the target's own
}

TEST(ControlClipboard, HostileTextNeverNamesAFileOutsideTheTargetsImageFolders)
{
    CSkinBitmap image = FilledBitmap(4, 4, MakeColor(1, 1, 1));
    const auto bmp = EncodeBmpFile(image.Pixels());
    const std::string good = EncodeBase64(bmp);

    // Texts that are no clipboard form at all.
    for (const std::string text : {"", "not xml", "<skin id=\"x\"/>", "<skincontrols"})
        EXPECT_FALSE(ParseCopiedControls(text).has_value()) << text;

    // Each entry tests one rule of the parser or of the paste step. Image entries that must be
    // dropped come before and between the good ones, so a bad entry may not end the reading of the
    // list.
    const std::string text = "<skincontrols mode=\"Other\">"
                             "<button id=\"play\" rect=\"1,2,3,4\" locked=\"false\"/>"
                             "<button id=\"play\" rect=\"9,9,9,9\" locked=\"true\"/>" // repeated id: skipped
                             "<script id=\"stop\"/>"                                 // not a control element
                             "<button id=\"no_such_control\" rect=\"1,1,1,1\"/>"
                             "<images control=\"play\">"
                             "<image state=\"../../../evil\" bmp=\"" + good + "\"/>"
                             "<image state=\"..\\\\evil\" bmp=\"" + good + "\"/>"
                             "<image state=\"pressed\" bmp=\"not base64!\"/>"
                             "<image state=\"hover\" bmp=\"" + EncodeBase64(std::vector<std::uint8_t>{1, 2, 3}) + "\"/>"
                             "<image state=\"normal\" bmp=\"" + good + "\"/>"
                             "<image state=\"evil_state\" bmp=\"" + good + "\"/>"
                             "</images>"
                             "</skincontrols>";
    const auto parsed = ParseCopiedControls(text);
    ASSERT_TRUE(parsed.has_value());
    // The parser does not look ids up, so "no_such_control" is still here beside the first "play".
    ASSERT_EQ(parsed->controls.size(), 2u);
    EXPECT_EQ(parsed->controls[0].id, "play");
    // The first element with an id wins; the repeated one, with 9,9,9,9, changes nothing.
    EXPECT_EQ(parsed->controls[0].element->GetAttribute("rect"), "1,2,3,4");
    // State names containing path separators are dropped, as are data that is not base64 and bytes
    // that decode but form no bitmap. "evil_state" is a plain name and passes at this stage.
    ASSERT_EQ(parsed->controls[0].images.size(), 2u); // normal, evil_state
    EXPECT_EQ(parsed->controls[0].images[0].state, "normal");
    EXPECT_EQ(parsed->controls[0].images[0].bmp, bmp);

    ModeFixture target;
    const CPasteResult result = PasteControls(*target.mode, *parsed);
    ASSERT_EQ(result.placed.size(), 1u); // the unknown id is skipped without a word
    EXPECT_TRUE(result.messages.empty());
    // evil_state is no state of a button: only normal.bmp, in play's own folder.
    ASSERT_EQ(result.files.size(), 1u);
    // The path is built from the target's own folder, the control's id and a state that the
    // control has.
    EXPECT_EQ(result.files[0].path, target.ImageFile("play", "normal"));
}

TEST(Base64, EncodesAndDecodesTheStandardAlphabetAndRefusesTheRest)
{
    // The lengths cover each kind of ending: one byte left over gives two padding signs, two give
    // one, and a full group of three gives none. The last case states its length because the data
    // contains a zero byte, which would otherwise end the string.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00?", 4), "//4APw=="},
    };
    for (const auto& [plain, coded] : cases) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(EncodeBase64(bytes), coded);
        // The decoder returns an optional, which equals the bytes only if it holds a value, so a
        // refusal fails here too.
        EXPECT_EQ(DecodeBase64(coded), bytes) << coded;
    }
    // These have incomplete padding, data after padding, too much padding, a foreign character, a
    // letter following a padding sign, and a line break. The decoder skips nothing; it refuses the
    // whole text.
    for (const char* bad : {"Zg=", "Zg==Zg==", "Z===", "Zm9v!A==", "Zm=v", "Zg\n=="})
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
}
