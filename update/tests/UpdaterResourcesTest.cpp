// The texts both programs carry, in English and in their Japanese copy, read from the built files.
#include "ChildProcess.h"
#include "UpdaterResources.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {
// What one program is expected to carry. The string lists are in id order, so the text for an id
// stands at index id - 2: id 5 is the fourth and last entry. The dialog lists have no order and
// need not be complete, since each text is only searched for in the template.
struct Texts {
    const char* exe;
    std::vector<std::u16string> englishStrings;  // ids 2 to 5
    std::vector<std::u16string> japaneseStrings;
    std::vector<std::u16string> englishDialog;
    std::vector<std::u16string> japaneseDialog;
};

const Texts kUpdate{
    "update.exe",
    {u"Can not connect ORBILUMEN.", u"Update finished.\nPlease restart ORBILUMEN.",
     u"Communication error or wrong file.", u"This update file cannot be used for ORBILUMEN-S."},
    {u"ORBILUMENに接続できません", u"プログラムの書き込みが終了しました。\nORBILUMENを再起動してください",
     u"通信でエラーおきたか、またはファイルが壊れています。", u"このアップデートファイルはORBILUMEN-S用ではありません"},
    {u"Update Orbilumen", u"System", u"OK", u"Cancel", u"IP Address", u"ORBILUMEN Update Ver 2.1",
     u"Do not power down ORBILUMEN while Updating.", u"Updating will take 2-10 minutes.",
     u"Set IP Address of ORBILUMEN in following."},
    {u"Update Orbilumen", u"ＭＳ Ｐゴシック", u"ｷｬﾝｾﾙ", u"IPアドレス", u"ORBILUMENバージョンアップ　Ver 2.1",
     u"プログラム更新中は絶対にORBILUMENの電源を切らないでください。", u"プログラムの更新には数分から十数分かかります。",
     u"以下にORBILUMENのIPアドレスを入力してOKを押してください。"}};

const Texts kOlmUpdate{
    "olmupdate.exe",
    {u"Can not connect ORBILUMEN-S.", u"Update finished.\nPlease restart ORBILUMEN-S.",
     u"Communication error or wrong file.", u"This update file cannot be used for ORBILUMEN."},
    {u"ORBILUMEN-S に接続できません", u"プログラムの書き込みが終了しました。\nORBILUMEN-Sを再起動してください",
     u"通信でエラーおきたか、またはファイルが壊れています。", u"このアップデートファイルはORBILUMEN用ではありません"},
    {u"Update Orbilumen-s", u"ORBILUMEN-S Update Ver 2.2", u"Do not power down ORBILUMEN-S while Updating.",
     u"Set IP Address of ORBILUMEN-S in following."},
    {u"Update Orbilumen-s", u"ORBILUMEN-S バージョンアップ　Ver 2.2",
     u"プログラム更新中は絶対にORBILUMEN-Sの電源を切らないでください。",
     u"以下にORBILUMEN-SのIPアドレスを入力してOKを押してください。"}};

const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

class ProgramResources {
public:
    // Mapped as data only, the program's code is not run and its imports are not resolved, yet its
    // resources can be found.
    explicit ProgramResources(const char* exe)
        : m_module(LoadLibraryExA(ChildProcess::BesideMe(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~ProgramResources()
    {
        if (m_module)
            FreeLibrary(m_module);
    }

    // Copies the resource as 16-bit words, so the result does not depend on the module staying
    // loaded. A resource that is not found gives an empty string; an odd last byte would be
    // dropped by the division.
    std::u16string Bytes(LPCSTR type, LPCSTR name, WORD language) const
    {
        HRSRC resource = FindResourceExA(m_module, type, name, language);
        if (!resource)
            return {};
        const auto* data = static_cast<const char16_t*>(LockResource(LoadResource(m_module, resource)));
        return std::u16string(data, SizeofResource(m_module, resource) / sizeof(char16_t));
    }

    // A string table block holds 16 strings, each its length followed by its characters.
    std::u16string String(UINT id, WORD language) const
    {
        // Blocks are numbered from 1: id 5 gives 5 / 16 + 1 = block 1 and 5 % 16 = index 5 within
        // it.
        const std::u16string block = Bytes(RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), language);
        size_t at = 0;
        // Each step passes one length word and its characters; an empty string is a lone zero word
        // and moves on by 1. The bound ends the walk when the block is missing or too short.
        for (UINT index = 0; index < id % 16 && at < block.size(); ++index)
            at += 1 + block[at];
        return at < block.size() ? block.substr(at + 1, block[at]) : std::u16string();
    }

    // Width of a dialog template in dialog units (DLGTEMPLATEEX: cx at word 11).
    int DialogWidth(WORD language) const
    {
        const std::u16string dialog = Bytes(RT_DIALOG, MAKEINTRESOURCEA(IDD_UPDATE), language);
        // Words 0 to 10 are version, signature, help id, extended style, style, item count, x and
        // y. A missing or shorter template gives -1, which neither expected width equals.
        return dialog.size() > 11 ? dialog[11] : -1;
    }

private:
    HMODULE m_module;
};

class UpdaterResources : public ::testing::TestWithParam<const Texts*> {};
}  // namespace

TEST_P(UpdaterResources, CarriesItsMessagesInEnglishAndJapanese)
{
    const ProgramResources resources(GetParam()->exe);
    // The index id - 2 fits only while these constants run from 2 to 5.
    for (UINT id = IDS_CANNOT_CONNECT; id <= IDS_WRONG_MODEL; ++id) {
        EXPECT_TRUE(resources.String(id, kEnglish) == GetParam()->englishStrings[id - 2]) << "English " << id;
        EXPECT_TRUE(resources.String(id, kJapanese) == GetParam()->japaneseStrings[id - 2]) << "Japanese " << id;
    }
}

TEST_P(UpdaterResources, CarriesItsDialogInEnglishAndJapanese)
{
    const ProgramResources resources(GetParam()->exe);
    const std::u16string english = resources.Bytes(RT_DIALOG, MAKEINTRESOURCEA(IDD_UPDATE), kEnglish);
    const std::u16string japanese = resources.Bytes(RT_DIALOG, MAKEINTRESOURCEA(IDD_UPDATE), kJapanese);
    // Template texts are stored as UTF-16, so a plain search of the raw words finds them.
    for (const std::u16string& text : GetParam()->englishDialog)
        EXPECT_NE(english.find(text), std::u16string::npos) << "English text " << text.size();
    for (const std::u16string& text : GetParam()->japaneseDialog)
        EXPECT_NE(japanese.find(text), std::u16string::npos) << "Japanese text " << text.size();
    // Different widths also show that two distinct templates were read.
    EXPECT_EQ(resources.DialogWidth(kEnglish), 293);
    EXPECT_EQ(resources.DialogWidth(kJapanese), 295);
}

// The parameters are addresses, so comparing with &kUpdate is enough to pick the test name.
INSTANTIATE_TEST_SUITE_P(BothModels, UpdaterResources, ::testing::Values(&kUpdate, &kOlmUpdate),
                         [](const auto& info) { return std::string(info.param == &kUpdate ? "update" : "olmupdate"); });
