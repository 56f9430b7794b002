#include "support/profile_platform.h"
#include "support/settings_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards, for small INI files.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }

    std::string Contents(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
};

// The value of (section, key) as the reader hands it to the format: comment cut, macros expanded.
std::string CleanText(SETTINGS_FILE& settings, const char* section, const char* key) {
    char text[SETTINGS_FILE::kValueSize] = "";
    if (settings.ReadFormatted(section, key, "%511[^\n]", text) != 1) return "";
    return text;
}

// ---------------------------------------------------------------- comments

TEST(SettingsCommentTest, CutsTrailingCommentsOnlyBehindText) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"10 20 ; left, top", "10 20"},
        {"1 2 3 4 // note; more", "1 2 3 4 // note"},  // the first ";" wins over "//"
        {"http://host/ ; where", "http://host/"},
        {"5 \t // six", "5"},
        {"a//b", "a"},
        {"x;", "x"},
        {"; 1 2 3 4", "; 1 2 3 4"},
        {"   ; behind blanks only", "   ; behind blanks only"},
        {"\t// behind a tab only", "\t// behind a tab only"},
        {"a / b", "a / b"},
        {"no comment", "no comment"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char value[SETTINGS_FILE::kValueSize];
        std::strcpy(value, c.value);
        CutTrailingComment(value);
        EXPECT_STREQ(value, c.expected) << "value \"" << c.value << "\"";
    }
}

// ---------------------------------------------------------------- formatted reads and writes

using SettingsFileTest = SettingsFolder;

TEST_F(SettingsFileTest, ReadFormattedParsesTheValueInFrontOfTheComment) {
    const struct {
        const char* value;
        const char* cleaned;
        const char* format;
        int fields;
        int numbers[4];
    } cases[] = {
        {"10 20 ; left, top", "10 20", "%d %d", 2, {10, 20}},
        {"1 2 3 4 // note; more", "1 2 3 4 // note", "%d %d %d %d", 4, {1, 2, 3, 4}},
        {"7 // 8", "7", "%d %d", 1, {7}},
        {"; 1 2 3 4", "; 1 2 3 4", "%d %d %d %d", 0, {}},
        {"x", "x", "x%d", 0, {}},  // input ends before the first conversion
    };
    std::string ini = "[Panel]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        ini += "k" + std::to_string(i) + " = " + cases[i].value + "\n";
    SETTINGS_FILE settings(Write("panel.ini", ini).c_str());

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string key = "k" + std::to_string(i);
        int n[4] = {-1, -1, -1, -1};
        EXPECT_EQ(settings.ReadFormatted("Panel", key.c_str(), c.format, &n[0], &n[1], &n[2], &n[3]),
                  c.fields)
            << c.value;
        for (int f = 0; f < c.fields; ++f) EXPECT_EQ(n[f], c.numbers[f]) << c.value;
        for (int f = c.fields; f < 4; ++f) EXPECT_EQ(n[f], -1) << c.value;
        EXPECT_EQ(CleanText(settings, "Panel", key.c_str()), c.cleaned);
    }
}

TEST_F(SettingsFileTest, MissingFileSectionOrKeyReadsNothing) {
    const std::string present = Write("present.ini", "[Panel]\nRect=1 2\nEmpty=\n");
    const std::string missing = PathOf("missing.ini");
    const struct {
        const std::string* file;
        const char* section;
        const char* key;
    } cases[] = {
        {&missing, "Panel", "Rect"},
        {&present, "Other", "Rect"},
        {&present, "Panel", "Size"},
        {&present, "Panel", "Empty"},
    };
    for (const auto& c : cases) {
        SETTINGS_FILE settings(c.file->c_str());
        int a = -1, b = -1;
        EXPECT_EQ(settings.ReadFormatted(c.section, c.key, "%d %d", &a, &b), 0)
            << *c.file << " " << c.section << "/" << c.key;
        EXPECT_EQ(a, -1);
        EXPECT_EQ(b, -1);
    }
}

TEST_F(SettingsFileTest, NamesIgnoreCaseAndBlanksAroundTheValueAreDropped) {
    SETTINGS_FILE settings(Write("case.ini", "[Window]\r\n  Size  =  \t640 480 \t \r\n").c_str());
    int w = 0, h = 0;
    EXPECT_EQ(settings.ReadFormatted("WINDOW", "size", "%d %d", &w, &h), 2);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(CleanText(settings, "window", "SIZE"), "640 480");
}

TEST_F(SettingsFileTest, WrittenValuesReadBackAndOtherKeysStay) {
    const std::string file = PathOf("new.ini");
    SETTINGS_FILE settings(file.c_str());
    settings.WriteFormatted("Window", "Frame", "%.2f %.2f %.2f %.2f %.2f", 1.0, 2.5, -3.25, 400.0,
                            0.75);
    settings.WriteFormatted("Window", "Title", "%s", "radar");
    ASSERT_TRUE(fs::exists(file));

    double v[5] = {};
    ASSERT_EQ(settings.ReadFormatted("Window", "Frame", "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2],
                                     &v[3], &v[4]),
              5);
    const double expected[5] = {1.0, 2.5, -3.25, 400.0, 0.75};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(v[i], expected[i]);
    EXPECT_EQ(CleanText(settings, "Window", "Frame"), "1.00 2.50 -3.25 400.00 0.75");

    settings.WriteFormatted("window", "FRAME", "%d", 7);
    int frame = 0;
    EXPECT_EQ(settings.ReadFormatted("Window", "Frame", "%d", &frame), 1);
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(CleanText(settings, "Window", "Title"), "radar");
}

TEST_F(SettingsFileTest, WrittenValuesAreCutTo511Characters) {
    SETTINGS_FILE settings(PathOf("long.ini").c_str());
    const std::string text(600, 'x');
    settings.WriteFormatted("S", "K", "%s", text.c_str());
    char back[700] = "";
    ASSERT_EQ(settings.ReadFormatted("S", "K", "%699s", back), 1);
    EXPECT_EQ(std::string(back), std::string(511, 'x'));
}

// ---------------------------------------------------------------- macros

using SettingsMacroTest = SettingsFolder;

TEST_F(SettingsMacroTest, ExpandsReferencesToDefinedNames) {
    const std::string name127(127, 'n');
    const std::string name128(128, 'm');
    const std::string long300(300, 'a');
    std::string manyRefs;
    for (int i = 0; i < 10; ++i) manyRefs += "$[L]";
    const std::string ini = "[macros]\nW=400\nH = 300\nE=\nW2=$[W]\nL=" + long300 + "\n" + name127 +
                            "=X\n" + name128 + "=Y\n";
    SETTINGS_FILE settings(Write("macros.ini", ini).c_str());
    ASSERT_EQ(settings.MacroCount(), 7u);

    const struct {
        std::string text, expected;
    } cases[] = {
        {"$[W] 300 240 120 1", "400 300 240 120 1"},
        {"$[W]x$[H]", "400x300"},
        {"$[W]$[W]", "400400"},
        {"a $[U] b $[W] c", "a $[U] b 400 c"},  // undefined stays as written, order kept
        {"a $[U] b", "a $[U] b"},
        {"$[w] $[h]", "$[w] $[h]"},  // names are case-sensitive
        {"a$[E]b", "ab"},
        {"$[W2]", "$[W]"},  // values go in as written
        {"$[]", "$[]"},
        {"$W] [W] $ [W]", "$W] [W] $ [W]"},
        {"<$[" + name127 + "]>", "<X>"},
        {"$[" + name128 + "]", "$[" + name128 + "]"},
        {"$[W] $[" + name128 + "] $[W]", "400 $[" + name128 + "] $[W]"},  // ends the expansion
        {"$[W] $[H", "400 $[H"},
        {"$[L]$[L]", std::string(511, 'a')},
        {manyRefs, std::string(511, 'a')},
        {"no references", "no references"},
    };
    for (const auto& c : cases) {
        char text[SETTINGS_FILE::kValueSize];
        ASSERT_LT(c.text.size(), sizeof text);
        std::strcpy(text, c.text.c_str());
        EXPECT_EQ(settings.ExpandMacros(text), c.expected.size()) << c.text;
        EXPECT_EQ(std::string(text), c.expected) << c.text;
    }
}

TEST_F(SettingsMacroTest, TableHoldsNamesAndValuesInFileOrder) {
    SETTINGS_FILE settings(
        Write("table.ini", "[Other]\nZ=0\n[MACROS]\n W = 400 \n; not a macro\nH=300\n\nLabel=a b\n")
            .c_str());
    ASSERT_EQ(settings.MacroCount(), 3u);
    const char* const expected[3][2] = {{"W", "400"}, {"H", "300"}, {"Label", "a b"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(settings.Macros()[i].Name, expected[i][0]);
        EXPECT_STREQ(settings.Macros()[i].Value, expected[i][1]);
    }
}

TEST_F(SettingsMacroTest, WithoutMacrosReferencesHaveNoMeaning) {
    const char* const files[] = {"[Panel]\nW=400\n", "[macros]\n[Panel]\nW=400\n"};
    for (const char* ini : files) {
        SETTINGS_FILE settings(Write("plain.ini", ini).c_str());
        EXPECT_EQ(settings.MacroCount(), 0u);
        EXPECT_EQ(settings.Macros(), nullptr);
        char text[SETTINGS_FILE::kValueSize] = "$[W] 300";
        EXPECT_EQ(settings.ExpandMacros(text), 8u);
        EXPECT_STREQ(text, "$[W] 300");
    }
}

TEST_F(SettingsMacroTest, ReadFormattedExpandsAfterCuttingTheComment) {
    SETTINGS_FILE settings(Write("read.ini",
                                 "[macros]\nW=400\nE=\nC=5 ; 6\n"
                                 "[Panel]\nRect=$[W] 300 ; $[W] wide\nBlank=$[E]\nWithC=$[C]\n")
                               .c_str());
    int a = 0, b = 0;
    EXPECT_EQ(settings.ReadFormatted("Panel", "Rect", "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 400);
    EXPECT_EQ(b, 300);
    EXPECT_EQ(settings.ReadFormatted("Panel", "Blank", "%d", &a), 0);  // expands to nothing
    // A macro value keeps its own ";" text: comments are cut before expanding.
    EXPECT_EQ(CleanText(settings, "Panel", "WithC"), "5 ; 6");
}

TEST_F(SettingsMacroTest, ManyMacrosKeepThoseWhoseNamesFitTheNameList) {
    std::string ini = "[macros]\n";
    for (int i = 0; i < 600; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "MACRO%04d=%d\n", i, i);
        ini += line;
    }
    SETTINGS_FILE settings(Write("many.ini", ini).c_str());
    ASSERT_GE(settings.MacroCount(), 400u);
    ASSERT_LT(settings.MacroCount(), 600u);
    for (unsigned i = 0; i < 400; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "MACRO%04u", i);
        EXPECT_STREQ(settings.Macros()[i].Name, name);
        EXPECT_EQ(std::atoi(settings.Macros()[i].Value), static_cast<int>(i));
    }
}

// ---------------------------------------------------------------- radar lines

using SettingsRadarTest = SettingsFolder;

TEST_F(SettingsRadarTest, LinesComeBackAsNameEqualsValues) {
    SETTINGS_FILE settings(Write("radar.ini",
                                 "[RADAR_DATA]\nSAM1 = 1 2 3\r\nSAM2=4 5 6\n; comment\n\nSAM3=7\n"
                                 "[Other]\nX=1\n")
                               .c_str());
    EXPECT_EQ(settings.CountRadarLines(), 3u);
    const char* const expected[] = {"SAM1=1 2 3", "SAM2=4 5 6", "SAM3=7"};
    for (unsigned i = 0; i < 3; ++i) {
        char line[64] = "";
        EXPECT_EQ(settings.GetRadarLine(i, line, sizeof line), 1);
        EXPECT_STREQ(line, expected[i]);
    }
    char line[64] = "stale";
    EXPECT_EQ(settings.GetRadarLine(3, line, sizeof line), 0);
    EXPECT_STREQ(line, "");
}

TEST_F(SettingsRadarTest, LinesAreCutToTheBuffer) {
    SETTINGS_FILE settings(Write("radar.ini", "[radar_data]\nSAM1=1 2 3\n").c_str());
    char line[8];
    std::memset(line, '#', sizeof line);
    EXPECT_EQ(settings.GetRadarLine(0, line, 5), 1);
    EXPECT_STREQ(line, "SAM1");
    EXPECT_EQ(line[5], '#');
    EXPECT_EQ(settings.GetRadarLine(0, line, 1), 1);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(settings.GetRadarLine(0, line, 0), 0);
    EXPECT_EQ(settings.GetRadarLine(0, nullptr, 8), 0);
}

TEST_F(SettingsRadarTest, NoSectionNoLines) {
    SETTINGS_FILE settings(Write("radar.ini", "[Other]\nSAM1=1\n").c_str());
    EXPECT_EQ(settings.CountRadarLines(), 0u);
    char line[16];
    EXPECT_EQ(settings.GetRadarLine(0, line, sizeof line), 0);
    SETTINGS_FILE missing(PathOf("missing.ini").c_str());
    EXPECT_EQ(missing.CountRadarLines(), 0u);
}

// ---------------------------------------------------------------- the profile calls

using SettingsProfileTest = SettingsFolder;

// Buffers are filled with '#' first so that writes past the given size show.
constexpr size_t kGuarded = 64;

TEST_F(SettingsProfileTest, ListsAreCutAndEndWithTwoNuls) {
    const std::string file = Write("list.ini", "[S]\na=1\nbb=2\nccc=3\n");
    const struct {
        bool keys;  // key names, else the section's lines
        size_t size;
        size_t returned;
        std::string bytes;
    } cases[] = {
        {true, 64, 9, std::string("a\0bb\0ccc\0\0", 10)},
        {true, 10, 9, std::string("a\0bb\0ccc\0\0", 10)},
        {true, 9, 7, std::string("a\0bb\0cc\0\0", 9)},
        {true, 5, 3, std::string("a\0b\0\0", 5)},
        {true, 2, 0, std::string("\0\0", 2)},
        {true, 1, 0, std::string("\0", 1)},
        {false, 64, 15, std::string("a=1\0bb=2\0ccc=3\0\0", 16)},
        {false, 8, 6, std::string("a=1\0bb\0\0", 8)},
    };
    for (const auto& c : cases) {
        char buffer[kGuarded];
        std::memset(buffer, '#', sizeof buffer);
        const size_t n = c.keys ? ProfileReadString("s", nullptr, buffer, c.size, file.c_str())
                                : ProfileReadSection("s", buffer, c.size, file.c_str());
        EXPECT_EQ(n, c.returned) << (c.keys ? "keys " : "lines ") << c.size;
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes)
            << (c.keys ? "keys " : "lines ") << c.size;
        for (size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << c.size;
    }
}

TEST_F(SettingsProfileTest, ValuesAreCutToTheBuffer) {
    const std::string file = Write("value.ini", "[S]\nk = abcdef \n");
    const struct {
        size_t size, returned;
        const char* text;
    } cases[] = {{64, 6, "abcdef"}, {7, 6, "abcdef"}, {4, 3, "abc"}, {1, 0, ""}};
    for (const auto& c : cases) {
        char buffer[kGuarded];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ProfileReadString("S", "K", buffer, c.size, file.c_str()), c.returned);
        EXPECT_STREQ(buffer, c.text);
        for (size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << c.size;
    }
}

TEST_F(SettingsProfileTest, CommentsBlankLinesAndLinesBeforeAnySectionAreSkipped) {
    const std::string file =
        Write("skip.ini", "k=outside\r\n[S]\r\n; k=comment\r\n\r\n  ;x=1\r\n k =inside\r\nflag\r\n");
    char buffer[kGuarded];
    EXPECT_EQ(ProfileReadString("S", "k", buffer, sizeof buffer, file.c_str()), 6u);
    EXPECT_STREQ(buffer, "inside");
    EXPECT_EQ(ProfileReadString("S", nullptr, buffer, sizeof buffer, file.c_str()), 7u);
    EXPECT_EQ(std::string(buffer, 8), std::string("k\0flag\0\0", 8));
    EXPECT_EQ(ProfileReadString("Missing", nullptr, buffer, sizeof buffer, file.c_str()), 0u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
    EXPECT_EQ(ProfileReadString("S", "k", buffer, sizeof buffer, PathOf("none.ini").c_str()), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(SettingsProfileTest, WritingChangesOnlyTheKeyLine) {
    const struct {
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    } cases[] = {
        {"; head\r\n[A]\r\nx = 1\r\ny=2 ; keep\r\n\r\n[B]\r\nx=3\r\n", "a", "X",
         "; head\r\n[A]\r\nx=9\r\ny=2 ; keep\r\n\r\n[B]\r\nx=3\r\n"},
        {"; head\r\n[A]\r\nx = 1\r\ny=2 ; keep\r\n\r\n[B]\r\nx=3\r\n", "A", "z",
         "; head\r\n[A]\r\nx = 1\r\ny=2 ; keep\r\nz=9\r\n\r\n[B]\r\nx=3\r\n"},
        {"[A]\nx=1\n", "C", "k", "[A]\nx=1\n[C]\nk=9\n"},
        {"[A]\nx=1", "A", "y", "[A]\nx=1\ny=9\n"},
        {"[A]\n", "A", "y", "[A]\ny=9\n"},
        {"", "A", "y", "[A]\r\ny=9\r\n"},
    };
    for (const auto& c : cases) {
        const std::string file = Write("write.ini", c.before);
        EXPECT_TRUE(ProfileWriteString(c.section, c.key, "9", file.c_str()));
        EXPECT_EQ(Contents("write.ini"), c.after) << c.before;
    }
}

TEST_F(SettingsProfileTest, WritingCreatesTheFile) {
    const std::string file = PathOf("created.ini");
    ASSERT_TRUE(ProfileWriteString("S", "k", "v", file.c_str()));
    EXPECT_EQ(Contents("created.ini"), "[S]\r\nk=v\r\n");
    EXPECT_FALSE(ProfileWriteString("S", "k", "v", PathOf("no/such/folder.ini").c_str()));
}

}  // namespace
