// The settings store and its cache, and the recent-project list over it.
#include <QAction>
#include <QMenu>
#include <QSettings>

#include <gmock/gmock.h>

#include "fresh_settings.h"
#include "shell/recent_project_list.h"
#include "model/settings.h"

namespace {

// Tests built on this fixture start from fresh settings and compare two views of them: the raw
// store from OpenStore, and a CSettings object that remembers what it has read or written.
// Changing the store behind the object shows which of the two answered. The recent-list tests add
// a menu, where entries take the place of a placeholder action; ReadFromSettings loads the list
// and WriteToSettings saves it.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseFreshSettings();
    }
};

TEST_F(SettingsTest, MissingValuesLeaveTheOutputAlone)
{
    CSettings settings;
    // Both outputs start with values that no failed read would produce, so finding them unchanged
    // proves that a miss writes nothing. A caller can therefore preload its default.
    std::string text = "keep";
    int32_t number = 7;
    EXPECT_FALSE(settings.GetString("RecentProjectLocation", text));
    EXPECT_FALSE(settings.GetNumber("GroupControlsBy", number));
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(number, 7);
    // A text is not a number.
    CSettings::OpenStore()->setValue("GroupControlsBy", "by type");
    EXPECT_FALSE(settings.GetNumber("GroupControlsBy", number));
}

TEST_F(SettingsTest, ASecondReadIsAnsweredFromTheCache)
{
    CSettings::OpenStore()->setValue("ShowControlImages", 1);
    CSettings::OpenStore()->setValue("RecentProjectLocation", "/skins");
    CSettings settings;
    int32_t number = 0;
    std::string text;
    // These first reads fill the cache; without them the later change to the store would be what
    // the object sees.
    ASSERT_TRUE(settings.GetNumber("ShowControlImages", number));
    ASSERT_TRUE(settings.GetString("RecentProjectLocation", text));
    // Another program changes the store; this run keeps what it read first.
    CSettings::OpenStore()->setValue("ShowControlImages", 0);
    CSettings::OpenStore()->setValue("RecentProjectLocation", "/elsewhere");
    EXPECT_TRUE(settings.GetNumber("ShowControlImages", number));
    EXPECT_TRUE(settings.GetString("RecentProjectLocation", text));
    EXPECT_EQ(number, 1);
    EXPECT_EQ(text, "/skins");
}

TEST_F(SettingsTest, WritesReachTheStoreAndTheCache)
{
    CSettings settings;
    EXPECT_TRUE(settings.SetNumber("GroupControlsBy", 1));
    EXPECT_TRUE(settings.SetString("RecentProjectLocation", ""));
    EXPECT_EQ(CSettings::OpenStore()->value("GroupControlsBy").toInt(), 1);
    // The store is turned back to 0 behind the object. Number still gives 1, neither 0 nor the
    // default -1, so the write went into the cache as well.
    CSettings::OpenStore()->setValue("GroupControlsBy", 0);
    EXPECT_EQ(settings.Number("GroupControlsBy", -1), 1);
    std::string text = "x";
    EXPECT_TRUE(settings.GetString("RecentProjectLocation", text)); // an empty text is a value
    EXPECT_EQ(text, "");
    // Asked through another object, the empty text still counts as present, so the fallback is not
    // used.
    CSettings fresh;
    EXPECT_EQ(fresh.String("RecentProjectLocation", "missing"), "");
}

// The part from the last separator on is kept, and the head gets what is left of 31 after it and
// three dots. With /Green.ausp, 11 characters, that is 31 - 3 - 11 = 17, which is
// /home/user/skins/. A file name that leaves no room for a head is cut at its own end instead. A
// path of exactly 31 is shortened too, though the result is just as long.
TEST(RecentProjectShownPath, ShortensLongPathsToThirtyOneCharacters)
{
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/user/skins/Green/Gr.ausp", "/home/user/skins/Green/Gr.ausp"}, // 30: whole
        {"/home/user/skins/Blue/Blue.ausp", "/home/user/skins/B.../Blue.ausp"},  // 31: shortened
        {"/home/user/skins/Green/Green.ausp", "/home/user/skins/.../Green.ausp"},
        {"C:\\Skins\\Collection\\Blue\\Blue Skin.ausp", "C:\\Skins\\Coll...\\Blue Skin.ausp"},
        // The separator shown is the last slash of either kind.
        {"C:\\Skins/Mixed\\Folder/And/More/Name.ausp", "C:\\Skins/Mixed\\Fol.../Name.ausp"},
        // No folder part.
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01..."},
        // A file name too long to show whole keeps its beginning.
        {"/x/averyveryveryverylongprojectname.ausp", ".../averyveryveryverylongpro..."},
        {"C:Blue Skins Collection Name.ausp", "...\\Blue Skins Collection Na..."},
    };
    for (const Case& c : cases) {
        const QString shown = CRecentProjectList::ShownPath(QString::fromUtf8(c.path));
        EXPECT_EQ(shown.toStdString(), c.shown) << c.path;
        EXPECT_LE(shown.size(), 31);
    }
}

class RecentListTest : public SettingsTest
{
protected:
    QMenu menu;
    QAction* placeholder = nullptr;

    void SetUp() override
    {
        SettingsTest::SetUp();
        menu.addAction("&Compile project");
        menu.addSeparator();
        // The placeholder sits between other items, so the tests can see that entries take its
        // place and leave its neighbours alone.
        placeholder = menu.addAction("(Recent projects)");
        menu.addSeparator();
        menu.addAction("E&xit");
    }

    QStringList Captions() const
    {
        QStringList out;
        for (const QAction* a : menu.actions())
            if (!a->isSeparator())
                out << a->text();
        return out;
    }

    static QVariant Stored(const QString& name)
    {
        // Reads past CSettings and its cache, to show what was really written. The store object is
        // opened anew for each call, so the group entered here does not carry over.
        auto store = CSettings::OpenStore();
        store->beginGroup("Recent Document List");
        return store->value(name);
    }
};

TEST_F(RecentListTest, AddsNewestFirstDropsTheOldestAndStoresDocumentValues)
{
    CRecentProjectList list(&menu, placeholder);
    list.ReadFromSettings();
    // An empty list leaves the placeholder standing; the first entry replaces it.
    EXPECT_EQ(Captions(), QStringList({"&Compile project", "(Recent projects)", "E&xit"}));
    list.AddToTop("/p/A.ausp");
    list.WriteToSettings();
    EXPECT_EQ(Captions(), QStringList({"&Compile project", "&1 /p/A.ausp", "E&xit"}));
    // This is the list's capacity, not its length: one entry has been added so far.
    EXPECT_EQ(Stored("DocumentCount").toInt(), 4);
    EXPECT_EQ(Stored("Document1").toString(), "/p/A.ausp");
    // Four more on a list of four push A out and leave E, D, C, B. Adding C again under another
    // spelling lifts it to the front instead of taking a fifth place: C, E, D, B.
    for (const char* p : {"/p/B.ausp", "/p/C.ausp", "/p/D.ausp", "/p/E.ausp"})
        list.AddToTop(p);
    // The same file in another letter case moves to the top, written the new way.
    list.AddToTop("/P/c.AUSP");
    list.WriteToSettings();
    EXPECT_EQ(list.Entries(), QStringList({"/P/c.AUSP", "/p/E.ausp", "/p/D.ausp", "/p/B.ausp"}));
    EXPECT_EQ(Stored("Document1").toString(), "/P/c.AUSP");
    EXPECT_EQ(Stored("Document4").toString(), "/p/B.ausp");
    // Command ids count up from 57616 for the newest entry, so this is the second.
    EXPECT_EQ(list.PathOf(57617), "/p/E.ausp");

    // A new run reads the same list back.
    QMenu other;
    QAction* otherPlaceholder = other.addAction("(Recent projects)");
    CRecentProjectList again(&other, otherPlaceholder);
    again.ReadFromSettings();
    EXPECT_EQ(again.Entries(), list.Entries());
}

TEST_F(RecentListTest, StoredCountIsClampedAndRemovedEntriesStayRemoved)
{
    {
        // The braces end this store object, with its group and pending writes, before the list
        // reads.
        auto store = CSettings::OpenStore();
        store->beginGroup("Recent Document List");
        store->setValue("DocumentCount", 1);
        store->setValue("Document1", "/p/new.ausp");
        store->setValue("Document2", "/p/old.ausp");
        store->setValue("Document3", "/p/older.ausp"); // beyond the maximum of 2
        store->setValue("Document16", "/p/stale.ausp");
    }
    CRecentProjectList list(&menu, placeholder);
    list.ReadFromSettings();
    // The stored count is held between 2 and 16: the 1 becomes 2 here, and the 40 further down
    // becomes 16.
    EXPECT_EQ(list.Maximum(), 2);
    EXPECT_EQ(list.Entries(), QStringList({"/p/new.ausp", "/p/old.ausp"}));
    list.RemoveItem(57616);
    list.WriteToSettings();
    EXPECT_EQ(Stored("DocumentCount").toInt(), 2);
    EXPECT_EQ(Stored("Document1").toString(), "/p/old.ausp");
    // Writing also clears the slots past the last entry, as far as Document16, so a removed path
    // cannot return when the count grows.
    for (const char* gone : {"Document2", "Document3", "Document16"})
        EXPECT_FALSE(Stored(gone).isValid()) << gone;

    CSettings::OpenStore()->setValue("Recent Document List/DocumentCount", 40);
    list.ReadFromSettings();
    EXPECT_EQ(list.Maximum(), 16);
}

TEST_F(RecentListTest, AmpersandsInPathsAreShownAsThemselves)
{
    CRecentProjectList list(&menu, placeholder);
    list.AddToTop("/p/R&B.ausp");
    // A single ampersand in a menu caption marks a shortcut key and is not shown, so the caption
    // doubles it while PathOf gives the real path.
    EXPECT_EQ(list.Items().front()->text(), "&1 /p/R&&B.ausp");
    EXPECT_EQ(list.PathOf(57616), "/p/R&B.ausp");
    // An entry holds at most 259 characters; a longer path is left out.
    list.AddToTop("/" + QString(259, 'x'));
    // The slash and 259 letters make 260 characters, one too many.
    EXPECT_EQ(list.Entries(), QStringList({"/p/R&B.ausp"}));
}

} // namespace
