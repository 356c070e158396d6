// The resources as the Windows executable's own: found by the system without
// regard to case, and each menu template read back as the menu it was made
// from, item for item.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/cmenu.h"
#include "platform/resources.h"

namespace {

// The same checks run for three spellings of the two menu names, so a pass shows that the lookup
// ignores case and that both languages share one layout: three top-level items, the first with
// four entries of which the third is a separator, the second holding one nested popup with the two
// language commands.
TEST(WindowsResources, menus_come_back_with_their_items_ids_and_sub_popup) {
    for (const char *name : {"qzlmenu_eng", "QZLMENU_GER", "QzlMenu_Eng"}) {
        SCOPED_TRACE(name);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(name));
        const MenuBar &bar = menu.GetBar();
        ASSERT_EQ(bar.items.size(), 3u);
        const MenuItem &game = bar.items[0];
        ASSERT_EQ(game.popup.size(), 4u);
        EXPECT_EQ(game.popup[0].id, 101);
        EXPECT_EQ(game.popup[1].id, 103);
        EXPECT_TRUE(game.popup[2].separator);
        EXPECT_EQ(game.popup[3].id, 102);
        const MenuItem &options = bar.items[1];
        ASSERT_EQ(options.popup.size(), 1u);
        ASSERT_TRUE(options.popup[0].IsPopup());
        ASSERT_EQ(options.popup[0].popup.size(), 2u);
        EXPECT_EQ(options.popup[0].popup[0].text, "English");
        EXPECT_EQ(options.popup[0].popup[0].id, 106);
        EXPECT_EQ(options.popup[0].popup[1].text, "Deutsch");
        EXPECT_EQ(options.popup[0].popup[1].id, 107);
        ASSERT_EQ(bar.items[2].popup.size(), 1u);
        EXPECT_EQ(bar.items[2].popup[0].id, 104);
    }
    // The loop cannot tell the languages apart, so the German texts are checked separately here,
    // on a lower-case load of the German menu.
    CMenu german;
    ASSERT_TRUE(german.LoadMenu("qzlmenu_ger"));
    EXPECT_EQ(german.GetBar().items[0].text, "Spiel");
    EXPECT_EQ(german.GetBar().items[0].popup[0].text, "Neues Spiel starten");
    EXPECT_EQ(german.GetBar().items[1].popup[0].text, "Sprache");
}

// "qzlball" exists only as a bitmap, so finding nothing shows that types stay apart. The icon that
// is found shows that the null results do not come from a lookup that finds nothing at all.
TEST(WindowsResources, unknown_names_and_other_types_find_nothing) {
    EXPECT_EQ(LookupResource("qzlmenu", ResourceType::Menu), nullptr);
    EXPECT_EQ(LookupResource("qzlball", ResourceType::Menu), nullptr);
    EXPECT_EQ(LookupResource("#1", ResourceType::Bitmap), nullptr);
    EXPECT_EQ(LookupResource("", ResourceType::Icon), nullptr);
    EXPECT_NE(LookupResource("qzlicon", ResourceType::Icon), nullptr);
}

} // namespace
