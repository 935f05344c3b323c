#include "CCatalogFile.h"
#include "CCatalogStar.h"
#include "CDeepSkyObject.h"
#include "CObjectBrowser.h"
#include "UiTestSupport.h"

#include "CGdiPlusSession.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DeepSkyTexts, NamesAndAudioKeys)
{
    struct Case {
        const char* m;
        const char* ngc;
        const char* title;
        const char* audioKey;
    };
    // M wins whenever it is filled, so 1976 does not show for M42. Without it a designation that
    // starts with a digit gets the NGC prefix (7000 becomes NGC7000), while IC 434 and ARP 188
    // stay as they are. The audio key also stops at the comma, so "2237, 2238" is titled in full
    // but looks for NGC2237. An object with neither gives two empty texts.
    const Case cases[] = {
        {"", "IC 434", "IC 434", "IC 434"},      {"", "7000", "NGC7000", "NGC7000"},
        {"", "ARP 188", "ARP 188", "ARP 188"},   {"", "2237, 2238", "NGC2237, 2238", "NGC2237"},
        {"M42", "1976", "M42", "M42"},           {"", "", "", ""},
    };
    for (const Case& c : cases) {
        CDeepSkyObject object;
        object.M = c.m;
        object.NGC = c.ngc;
        EXPECT_STREQ(c.title, object.Title().GetString()) << c.ngc;
        EXPECT_STREQ(c.audioKey, object.AudioKey().GetString()) << c.ngc;
    }
}

TEST(DeepSkyTexts, LogTextNamesTheDesignationTwiceWithoutM)
{
    CDeepSkyObject object;
    object.NGC = "7000";
    object.CommonName = "North America Nebula";
    // The text is the title, the NGC designation and the common name. Without M the title is
    // itself the designation, hence the repetition. An empty common name takes its comma with it,
    // as the M42 case below shows.
    EXPECT_STREQ("NGC7000, NGC7000, North America Nebula", object.LogText().GetString());
    object.M = "M42";
    object.NGC = "1976";
    object.CommonName = "";
    EXPECT_STREQ("M42, NGC1976", object.LogText().GetString());
}

TEST(DeepSkyTexts, Coordinates)
{
    EXPECT_STREQ("05:35:17", CDeepSkyObject::RaListOf("5:35:17.3").GetString());
    EXPECT_STREQ("5h 35m 17.3s", CDeepSkyObject::RaTextOf("5:35:17.3").GetString());
    // The list form pads each field to two digits and drops a plus sign. The minus has to survive
    // zero degrees: "-0:17:57" must not turn into a northern 00:17:57. An empty field is skipped
    // rather than read as zero, so in "12::30" the 30 moves up to the minutes.
    const char* decs[][2] = {{"-5:23:28", "-05:23:28"},
                             {"-00:30:15", "-00:30:15"},
                             {"+22:00:52.4", "22:00:52"},
                             {"-0:17:57", "-00:17:57"},
                             {"+7:24:25", "07:24:25"},
                             {"-8:12:05", "-08:12:05"},
                             {"12::30", "12:30:00"},
                             {"", "00:00:00"}};
    for (const auto& dec : decs)
        EXPECT_STREQ(dec[1], CDeepSkyObject::DecListOf(dec[0]).GetString()) << dec[0];
    // Unlike the list form, the long form keeps the plus sign. B0 is the degree sign in code page
    // 1252.
    EXPECT_STREQ("+22\xB0 00' 52\"", CDeepSkyObject::DecTextOf("+22:00:52.4").GetString());
    EXPECT_STREQ("05:55:10", CCatalogStar::RaListOf("5:55:10.3").GetString());
    // Seconds are rounded, not cut: 10.3 gives 10 and 10.6 gives 11.
    EXPECT_STREQ("05:55:11", CCatalogStar::RaListOf("5:55:10.6").GetString());
}

// Row 0 has an M number and row 1 has none, and the window tests rely on that order. The byte E9
// is an accented e in code page 1252, outside ASCII, so it shows whether the reader decodes the
// text properly.
const char kObjects[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Objects>\r\n"
    "<Obj><M>M42</M><NGC>1976</NGC><CommonName>Orion Nebula</CommonName><Type>Nebula</Type><Dist>1.3</Dist>"
    "<Const>Orion</Const><AppMag>4</AppMag><Size>90</Size><RA>5:35:17.3</RA><DEC>-5:23:28</DEC>"
    "<Desc>Caf\xE9 of stars</Desc></Obj>\r\n"
    "<Obj><M></M><NGC>IC 434</NGC><CommonName>Horsehead</CommonName><Type>Nebula</Type><Dist>1.5</Dist>"
    "<Const>Orion</Const><AppMag>11</AppMag><Size>60</Size><RA>5:40:59</RA><DEC>-2:27:30</DEC>"
    "<Desc>Dark</Desc></Obj>\r\n"
    "</Objects>\r\n";

// The Map values are 1, 2 and 7, so the last star names a chart beyond the two that exist.
const char kStars[] =
    "<Objects>"
    "<Obj><Name>Betelgeuse</Name><RA>5:55:10.3</RA><DEC>+7:24:25</DEC><Mag>0.45</Mag><Const>Orion</Const>"
    "<Hint>Alpha Ori</Hint><Map>1</Map></Obj>"
    "<Obj><Name>Canopus</Name><RA>6:23:57.1</RA><DEC>-52:41:44</DEC><Mag>-0.62</Mag><Const>Carina</Const>"
    "<Hint>Alpha Car</Hint><Map>2</Map></Obj>"
    "<Obj><Name>Odd</Name><RA>1:0:0</RA><DEC>-1:0:0</DEC><Mag>3</Mag><Const>Cetus</Const>"
    "<Hint>none</Hint><Map>7</Map></Obj>"
    "</Objects>";

// The same text as UTF-16LE behind the FF FE mark.
std::string Utf16(const char* ansi)
{
    std::string bytes = "\xFF\xFE";
    // With a length of -1 the count includes the closing zero, which must not end up in the file
    // bytes.
    const int chars = MultiByteToWideChar(1252, 0, ansi, -1, nullptr, 0) - 1;
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(1252, 0, ansi, -1, &wide[0], chars);
    // A wchar_t is two bytes on Windows, stored low byte first, which is the order the FF FE mark
    // announces.
    bytes.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    return bytes;
}

// Flattens each object into one string so that a whole catalogue compares in a single check. An
// empty field still leaves its bar, so a value that slips into a neighbouring field shows up as a
// difference. RaList and DecList are included to cover the derived texts too.
std::vector<std::string> Rows(const CObjectBrowserDS& page)
{
    std::vector<std::string> rows;
    for (const auto& o : page.Objects()) {
        std::string row;
        for (const CString* field : {&o->M, &o->NGC, &o->CommonName, &o->Type, &o->Dist, &o->Const, &o->AppMag,
                                     &o->Size, &o->RA, &o->DEC, &o->RaList, &o->DecList, &o->Desc})
            row += std::string(field->GetString()) + "|";
        rows.push_back(row);
    }
    return rows;
}

TEST(ObjectCatalogue, AnsiAndUtf16ReadAlike)
{
    std::vector<std::string> ansi, wide;
    {
        // Each encoding gets its own folder and block. Rows copies the texts into std::string, so
        // the results outlive both the page and the folder.
        ScratchFolder folder("zavobjansi");
        folder.Write("Objects.xml", kObjects);
        ansi = Rows(CObjectBrowserDS(folder.Path().c_str()));
    }
    {
        ScratchFolder folder("zavobjwide");
        folder.Write("Objects.xml", Utf16(kObjects));
        wide = Rows(CObjectBrowserDS(folder.Path().c_str()));
    }
    ASSERT_EQ(2u, ansi.size());
    EXPECT_EQ(ansi, wide);
    // Equality of the two readings would also hold if both were wrong in the same way, so one row
    // is pinned to its literal text.
    EXPECT_EQ("M42|1976|Orion Nebula|Nebula|1.3|Orion|4|90|5:35:17.3|-5:23:28|05:35:17|-05:23:28|Caf\xE9 of stars|",
              ansi[0]);
}

TEST(ObjectCatalogue, MissingChildTakesTheTextFoundLastAndBadFilesGiveNothing)
{
    auto objects = CDeepSkyObject::Parse(
        "<Objects><Obj><M>M1</M><NGC>1952</NGC><Type>SNR</Type><Dist>6.5</Dist></Obj></Objects>");
    ASSERT_EQ(1u, objects.size());
    // CommonName is absent, so it repeats the text read for the field before it, the NGC number
    // 1952. It does not pick up SNR, although that follows in the markup.
    EXPECT_STREQ("1952", objects[0]->CommonName.GetString());
    EXPECT_TRUE(CDeepSkyObject::Parse("no markup").empty());
    EXPECT_TRUE(CCatalogFile::ReadText("Z:\\no\\such\\Objects.xml").IsEmpty());
    auto stars = CCatalogStar::Parse(kStars);
    ASSERT_EQ(3u, stars.size());
    EXPECT_EQ(2, stars[1]->Map);
    EXPECT_STREQ("07:24:25", stars[0]->DecList.GetString());
}

class RecordingLog : public CObjectBrowserHost {
public:
    void LogScreen(const char* text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Play succeeds without touching the file, so any bytes will do as a note. Open and playing are
// separate flags because a note that has run out leaves the player open until someone closes it,
// and the tests need to set up exactly that state.
class FakePlayer : public CAudioNotePlayer {
public:
    bool Play(HWND, const char* path) override
    {
        played.push_back(path);
        open = true;
        return true;
    }
    bool IsOpen() const override { return open; }
    bool IsPlaying() override { return playing; }
    void Close() override { open = false; }
    bool open = false;
    bool playing = true;
    std::vector<std::string> played;
};

// A browser over fixture catalogues, its pages reporting to a test window.
class ObjectBrowserWindow : public ::testing::Test {
protected:
    // The catalogues must be on disk before the browser is constructed, because the deep-sky page
    // reads its file in the constructor. The player and the audio folder must be set before
    // CreateBrowser: the first row is already selected when Open returns, and its play button
    // depends on whether a note exists.
    void Open(bool charts = true, bool stars = true)
    {
        folder.Write("Objects.xml", kObjects);
        if (stars)
            folder.Write("Stars.xml", kStars);
        if (charts) {
            CImage chart;
            // The chart size matters later: the frame edges are expected at 40 + 11 = 51 and 30 +
            // 11 = 41.
            ASSERT_TRUE(chart.Create(40, 30));
            ASSERT_EQ(S_OK, chart.Save((folder.Path() + "North.png").c_str()));
            ASSERT_EQ(S_OK, chart.Save((folder.Path() + "South.png").c_str()));
        }
        ASSERT_TRUE(view.CreateTopLevel(900, 700));
        browser = std::make_unique<CObjectBrowser>(folder.Path().c_str());
        browser->m_DeepSky.SetAudioPlayer(&player);
        browser->m_DeepSky.m_AudioFolder = folder.Path().c_str();
        ASSERT_TRUE(browser->CreateBrowser(&view, &log));
        browser->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Open may have stopped early, so the browser can still be null here. Its window goes
        // before the object that owns it.
        if (browser)
            browser->DestroyWindow();
        browser.reset();
        // The charts were saved directly rather than through folder.Write, so they are removed by
        // name. With an empty path those names would refer to the current directory, hence the
        // check.
        if (folder.Path().size())
            for (const char* chart : {"North.png", "South.png"})
                DeleteFileA((folder.Path() + chart).c_str());
    }
    // Returns the kinds of choice the parent was told about, in order. The tests expect 1 from the
    // deep-sky page, 2 from the stars, 3 from the maps and 0 for a cancel.
    std::vector<WPARAM> Choices() const
    {
        std::vector<WPARAM> kinds;
        for (const auto& m : view.messages)
            if (m.message == WM_ZAV_TARGET_CHOSEN)
                kinds.push_back(m.wParam);
        return kinds;
    }
    // Sends the command straight to the page, as the button would to its parent. It therefore
    // arrives even if the button is disabled or its page hidden.
    static void Click(CWnd& page, UINT id)
    {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
    }
    static void DoubleClick(CWnd& page, CListCtrl& list)
    {
        // The zeroed structure leaves iItem at 0. The page goes by the selected row instead: with
        // row 1 selected, the log names IC 434.
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list.m_hWnd;
        click.hdr.idFrom = CObjectBrowserPage::kListId;
        click.hdr.code = NM_DBLCLK;
        page.SendMessage(WM_NOTIFY, CObjectBrowserPage::kListId, reinterpret_cast<LPARAM>(&click));
    }
    static void Select(CListCtrl& list, int row)
    {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Members are destroyed in reverse order, so the browser goes before the player, log and
    // window it was given, and the GDI+ session outlasts the images.
    CGdiPlusSession gdiplus;
    ScratchFolder folder{"zavbrowser"};
    TestParent view;
    RecordingLog log;
    FakePlayer player;
    std::unique_ptr<CObjectBrowser> browser;
};

TEST_F(ObjectBrowserWindow, DeepSkyPageReportsItsSelection)
{
    Open();
    CObjectBrowserDS& page = browser->m_DeepSky;
    EXPECT_EQ(2, page.m_List.GetItemCount());
    EXPECT_TRUE(page.IsWindowVisible());
    // No row has been selected by the test yet; the page picks the first one itself.
    EXPECT_STREQ("M42", page.m_Title.GetString());
    EXPECT_FALSE(browser->m_Tabs[3].IsWindowEnabled());
    EXPECT_FALSE(browser->m_Tabs[4].IsWindowEnabled());

    Select(page.m_List, 1);
    EXPECT_STREQ("IC 434", page.m_Title.GetString());
    EXPECT_STREQ("5h 40m 59s", page.m_RaText.GetString());
    EXPECT_STREQ("-2\xB0 27' 30\"", page.m_DecText.GetString());
    EXPECT_STREQ("60", page.m_SizeText.GetString());
    DoubleClick(page, page.m_List);
    Click(page, IDOK);
    Click(page, IDCANCEL);
    EXPECT_EQ((std::vector<WPARAM>{1, 1, 0}), Choices());
    // The double click and OK each write a line, while Cancel reports 0 and logs nothing.
    EXPECT_EQ((std::vector<std::string>{"IC 434, IC 434, Horsehead", "IC 434, IC 434, Horsehead"}), log.lines);

    // The other tabs do nothing.
    Click(*browser, CObjectBrowser::CustomTab);
    Click(*browser, CObjectBrowser::PlannedTab);
    EXPECT_TRUE(page.IsWindowVisible());
}

TEST_F(ObjectBrowserWindow, AudioNoteOnlyWhereAFileExistsAndStopsOnAnotherRow)
{
    // The file name is the audio key plus .mp3, so only the M42 row has a note.
    folder.Write("M42.mp3", "any bytes");
    Open();
    CObjectBrowserDS& page = browser->m_DeepSky;
    EXPECT_TRUE(page.m_PlayButton.IsWindowEnabled());
    Click(page, CObjectBrowserDS::kPlayAudioId);
    ASSERT_EQ(1u, player.played.size());
    EXPECT_EQ(folder.Path() + "M42.mp3", player.played[0]);
    EXPECT_STREQ("Stop Audio", page.m_PlayButton.GetWindowText().GetString());

    // The poll keeps a playing note and closes a finished one.
    page.SendMessage(WM_TIMER, CObjectBrowserDS::kAudioPollTimer);
    EXPECT_TRUE(player.open);
    // The note has run out but the player is still open; the next poll has to notice this and
    // close it.
    player.playing = false;
    page.SendMessage(WM_TIMER, CObjectBrowserDS::kAudioPollTimer);
    EXPECT_FALSE(player.open);
    EXPECT_STREQ("Play Audio", page.m_PlayButton.GetWindowText().GetString());

    player.playing = true;
    Click(page, CObjectBrowserDS::kPlayAudioId);
    // Moving to IC 434 closes the running note, and since that row has no file the button is
    // disabled as well.
    Select(page.m_List, 1);
    EXPECT_FALSE(player.open);
    EXPECT_STREQ("Play Audio", page.m_PlayButton.GetWindowText().GetString());
    EXPECT_FALSE(page.m_PlayButton.IsWindowEnabled());
}

TEST_F(ObjectBrowserWindow, RepaintingOrSortingTheSelectedRowKeepsItsNotePlaying)
{
    folder.Write("M42.mp3", "any bytes");
    Open();
    CObjectBrowserDS& page = browser->m_DeepSky;
    Click(page, CObjectBrowserDS::kPlayAudioId);
    ASSERT_TRUE(player.open);

    // Uncovered: the selected row paints again.
    page.m_List.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(player.open);
    // A header click sorts by the name column and repaints the moved rows.
    NMLISTVIEW click{};
    click.hdr.hwndFrom = page.m_List.m_hWnd;
    click.hdr.idFrom = CObjectBrowserPage::kListId;
    click.hdr.code = LVN_COLUMNCLICK;
    // Column 2 holds the common name. Horsehead comes before Orion Nebula, so M42 moves from row 0
    // to row 1 while staying selected.
    click.iSubItem = 2;
    page.SendMessage(WM_NOTIFY, CObjectBrowserPage::kListId, reinterpret_cast<LPARAM>(&click));
    EXPECT_STREQ("M42", page.m_List.GetItemText(1, 0).GetString()) << "the Horsehead sorts first";
    page.m_List.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(player.open);
    EXPECT_STREQ("Stop Audio", page.m_PlayButton.GetWindowText().GetString());
    EXPECT_STREQ("M42", page.m_Title.GetString());
    // A note stopped and started again would also leave the player open. The single Play call
    // rules that out.
    EXPECT_EQ(1u, player.played.size());
}

TEST_F(ObjectBrowserWindow, MapsFollowTheStarAndSendItsChoice)
{
    Open();
    CObjectBrowserStars& stars = browser->m_Stars;
    CObjectBrowserMaps& maps = browser->m_Maps;
    EXPECT_EQ(3, stars.m_List.GetItemCount());

    // Chart 1 checks the north button and any other value the south one. The number itself is kept
    // as read, so the third star leaves m_MapChoice at 7.
    const struct {
        int row;
        int chart;
    } cases[] = {{0, 1}, {1, 2}, {2, 7}};
    for (const auto& c : cases) {
        Click(*browser, CObjectBrowser::StarsTab);
        Select(stars.m_List, c.row);
        Click(*browser, CObjectBrowser::MapsTab);
        EXPECT_TRUE(maps.IsWindowVisible());
        EXPECT_EQ(c.chart, maps.m_MapChoice);
        EXPECT_EQ(c.chart == 1, maps.m_NorthButton.m_Checked) << c.row;
        EXPECT_EQ(c.chart != 1, maps.m_SouthButton.m_Checked) << c.row;
    }
    Click(*browser, CObjectBrowser::StarsTab);
    Select(stars.m_List, 0);
    Click(*browser, CObjectBrowser::MapsTab);
    // A click on a chart button overrides the star's own chart: Betelgeuse asks for 1, and the
    // choice becomes 2.
    Click(maps, CObjectBrowserMaps::kSouthId);
    EXPECT_EQ(2, maps.m_MapChoice);
    EXPECT_TRUE(maps.m_SouthButton.m_Checked);
    Click(maps, IDOK);
    EXPECT_STREQ("Betelgeuse", stars.m_Name.GetString());
    // The star page shows the padded list form here, not the long form with units that the
    // deep-sky page uses.
    EXPECT_STREQ("05:55:10", stars.m_RaText.GetString());
    EXPECT_STREQ("07:24:25", stars.m_DecText.GetString());

    DoubleClick(stars, stars.m_List);
    Click(stars, IDCANCEL);
    Click(maps, IDCANCEL);
    EXPECT_EQ((std::vector<WPARAM>{3, 2, 0, 0}), Choices());
    EXPECT_EQ((std::vector<std::string>{"Betelgeuse"}), log.lines);
    EXPECT_EQ(51, maps.m_ChartFrame.m_Right);
    EXPECT_EQ(41, maps.m_ChartFrame.m_Bottom);
}

TEST_F(ObjectBrowserWindow, WithoutChartsOrStarsThePagesStillEndAVisit)
{
    Open(false, false);
    CObjectBrowserStars& stars = browser->m_Stars;
    EXPECT_EQ(0, stars.m_List.GetItemCount());
    // With no image the size counts as zero and just the 11 of the frame's offset remains.
    EXPECT_EQ(11, browser->m_Maps.m_ChartFrame.m_Right);
    EXPECT_EQ(11, browser->m_Maps.m_ChartFrame.m_Bottom);
    Click(*browser, CObjectBrowser::MapsTab);
    EXPECT_EQ(1, browser->m_Maps.m_MapChoice);
    // Forces a pending paint now, so drawing without a chart is exercised as well.
    browser->m_Maps.UpdateWindow();
    // OK with an empty list still reports 2, with the star's texts left empty, so the parent
    // learns that the visit is over.
    Click(stars, IDOK);
    EXPECT_EQ((std::vector<WPARAM>{2}), Choices());
    EXPECT_TRUE(stars.m_Name.IsEmpty() && stars.m_RaText.IsEmpty() && stars.m_DecText.IsEmpty());
}

}  // namespace
