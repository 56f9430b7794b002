#include "support/app_rep.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "tests/native/temp_folder.h"

namespace {
std::string Line(uint32_t category, double seconds, uint32_t options, const char* format, ...) {
    char buffer[AppRep::kLineSize];
    va_list args;
    va_start(args, format);
    const size_t length = FormatLogLine(buffer, category, seconds, options, format, args);
    va_end(args);
    EXPECT_EQ(length, std::string(buffer).size());
    return std::string(buffer, length);
}

TEST(LogTest, BothPrefixForms) {
    EXPECT_EQ(Line(48, 3725.25, AppRep::kOptionClockTime, "%s", "RepFreq"),
              "      30 [01:02:05.250]   RepFreq\r\n");
    EXPECT_EQ(Line(48, 75.5, AppRep::kOptionClockTime, "x"), "      30 [00:01:15.500]   x\r\n");
    EXPECT_EQ(Line(0xee, 12.3456, 0, "TurnVal: %d", -3), "      ee     12.346   TurnVal: -3\r\n");
}

TEST(LogTest, LongMessageIsCutAndStillEndsTheLine) {
    const std::string message(3000, 'x');
    const std::string line = Line(255, 1.0, AppRep::kOptionClockTime, "%s", message.c_str());
    EXPECT_LE(line.size() + 1, AppRep::kLineSize);  // and its terminator
    EXPECT_GE(line.size(), AppRep::kLineSize - 2);
    EXPECT_EQ(line.substr(line.size() - 3), "x\r\n");
}

TEST(LogTest, HeaderShowsMonthAndDayWithLeadingBlanks) {
    char buffer[64];
    FormatLogHeader(buffer, sizeof buffer, 2026, 1, 5, 7, 8, 9, 42);
    EXPECT_STREQ(buffer, "2026 1 5   07:08:09.042\r\n");
    FormatLogHeader(buffer, sizeof buffer, 2026, 12, 18, 23, 59, 59, 999);
    EXPECT_STREQ(buffer, "2026 12 18   23:59:59.999\r\n");
}

TEST(LogTest, FileIsMadeAnewAndFiltersCategories) {
    WorkingFolder folder;
    folder.Write("Brasselin.log", "an older run\r\n");
    {
        AppRep log(".\\Config\\Export\\Brasselin.log");
        ASSERT_TRUE(log.FileUsable());
        log.SetOptions(AppRep::kOptionClockTime);
        log.Log(0, "category 0 is dropped");
        log.Log(0xFFFFFFFFu, "so is all ones");
        log.Log(1, "kept %d", 1);
        log.LogText(255, "100%s never a format %n");
    }
    const std::string text = folder.Read("Brasselin.log");
    EXPECT_EQ(text.find("older"), std::string::npos);
    EXPECT_NE(text.find("\r\n.\\Config\\Export\\Brasselin.log\r\n"), std::string::npos);
    const std::vector<std::string> expected = {"1 kept 1", "ff 100%s never a format %n"};
    EXPECT_EQ(folder.LogMessages(), expected);
}

TEST(LogTest, LockedFileTurnsLoggingOffForTheRun) {
    WorkingFolder folder;
    folder.Write("Brasselin.log", "held by another program\r\n");
    const int holder = open(folder.Export("Brasselin.log").c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    AppRep log(".\\Config\\Export\\Brasselin.log");
    EXPECT_FALSE(log.FileUsable());
    flock(holder, LOCK_UN);
    close(holder);
    log.Log(1, "not written, even once the file is free");
    EXPECT_EQ(folder.Read("Brasselin.log"), "held by another program\r\n");
}
}  // namespace
