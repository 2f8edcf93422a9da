// The printer saved print settings keep, as the blocks the environment file
// holds: a DEVNAMES naming it and a DEVMODE with its orientation and paper.
#include "project/PrinterChoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A DEVNAMES as a Windows printer dialog gives it: driver, device, port.
std::vector<BYTE> WindowsDevNames(const std::string& driver, const std::string& device, const std::string& port)
{
    std::vector<BYTE> out(8, 0);
    const auto add = [&out](const std::string& s, int offsetAt) {
        const WORD at = WORD(out.size());
        std::memcpy(out.data() + offsetAt, &at, sizeof at);
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    };
    add(driver, 0);
    add(device, 2);
    add(port, 4);
    return out;
}

} // namespace

TEST(PrinterChoice, APrinterComesBackFromItsBlocks)
{
    const struct Case {
        const char* what;
        PrinterChoice choice;
    } cases[] = {
        {"a system printer, landscape on A4", {CString::FromUtf8("办公室激光打印机"), 2, 9}},
        {"the PDF writer, portrait, its paper kept", {CString(), 1, 0}},
        {"a name longer than the DEVMODE's device field", {CString(std::string(40, 'P').c_str()), 2, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterChoice back;
        back.paperCode = 77;
        ASSERT_TRUE(ReadPrinterChoice(MakeDevMode(c.choice), MakeDevNames(c.choice), &back));
        EXPECT_EQ(back.name, c.choice.name);
        EXPECT_EQ(back.orientation, c.choice.orientation);
        EXPECT_EQ(back.paperCode, c.choice.paperCode ? c.choice.paperCode : 77) << "no paper named keeps the paper";
    }
}

// Blocks a Windows program stored: the device between a driver and a port,
// and a DEVMODE whose fields name the orientation and the paper.
TEST(PrinterChoice, BlocksAWindowsDialogStoredNameTheirPrinterOrientationAndPaper)
{
    std::vector<BYTE> devMode(156, 0);
    const DWORD fields = 0x1 | 0x2;
    const short landscape = 2, a3 = 8;
    std::memcpy(devMode.data() + 40, &fields, sizeof fields);
    std::memcpy(devMode.data() + 44, &landscape, sizeof landscape);
    std::memcpy(devMode.data() + 46, &a3, sizeof a3);
    PrinterChoice choice;
    ASSERT_TRUE(ReadPrinterChoice(devMode, WindowsDevNames("winspool", "HP LaserJet", "LPT1:"), &choice));
    EXPECT_EQ(choice.name, CString("HP LaserJet"));
    EXPECT_EQ(choice.orientation, 2);
    EXPECT_EQ(choice.paperCode, 8);
}

// Blocks that do not hold what they claim name no printer and change nothing.
TEST(PrinterChoice, BrokenBlocksNameNoPrinter)
{
    const std::vector<BYTE> devMode = MakeDevMode(PrinterChoice{CString("X"), 2, 9});
    const struct Case {
        const char* what;
        std::vector<BYTE> devNames;
    } cases[] = {
        {"no block", {}},
        {"shorter than its header", std::vector<BYTE>{8, 0, 9}},
        {"the device past the end", std::vector<BYTE>{8, 0, 200, 0, 0, 0, 0, 0, 0}},
        {"a name without its end", std::vector<BYTE>{8, 0, 8, 0, 0, 0, 0, 0, 'A', 'B'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterChoice choice{CString("kept"), 1, 5};
        EXPECT_FALSE(ReadPrinterChoice(devMode, c.devNames, &choice));
        EXPECT_EQ(choice.name, CString("kept"));
        EXPECT_EQ(choice.orientation, 1);
    }
}
