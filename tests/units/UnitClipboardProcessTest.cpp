// Formatted text copied in one program and pasted in another: the copy
// stays served by its process while a second process of this test program
// pastes it into a unit and prints what it got. Needs a desktop clipboard
// that programs share (an X server); elsewhere it is skipped.
#include "tests/units/UnitTestSupport.h"
#include "units/UnitClipboard.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdio>

namespace {

constexpr const char* kChildVariable = "ORVANE_CLIPBOARD_CHILD";

bool SharedClipboard() { return QGuiApplication::platformName() == "xcb"; }

// The lines of a unit, each with the weight of its first run.
std::string Describe(CUnit& u)
{
    std::string out;
    for (int i = 0; i < u.GetLineList()->GetCount(); ++i) {
        const LayoutLine* line = LineNo(u, i);
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetHead());
        out += Utf8(u.GetTextList()->GetAt(u.FindLineText(i)));
        out += run->font.lfWeight >= 700 ? "(bold)" : "(plain)";
        out += "|";
    }
    return out;
}

} // namespace

// Run by the other test as its second process.
TEST(UnitClipboardProcesses, PasteInTheSecondProcess)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "only as the second process";
    ZoomView view(1.0f);
    CUnit unit(CRect(0, 0, 400, 200), &view, nullptr, kAlignLeft);
    unit.SetWordWrap(0);
    ASSERT_EQ(unit.Paste(nullptr, nullptr, int(CUnitClipboard::PrivateFormat()), nullptr), 1);
    std::printf("PASTED:%s\n", Describe(unit).c_str());
    std::fflush(stdout);
}

TEST(UnitClipboardProcesses, FormattedLinesCopiedHerePasteInAnotherProgram)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the second process runs only the paste";
    if (!SharedClipboard())
        GTEST_SKIP() << "no clipboard shared between programs on " << QGuiApplication::platformName().toStdString();
    ZoomView view(1.0f);
    CUnit unit(CRect(0, 0, 400, 200), &view, nullptr, kAlignLeft);
    unit.SetWordWrap(0);
    const CString first = Gbk("甲乙");
    unit.SetText(&first);
    AppendParagraph(unit, "cd", {{2, "宋体", 12}});
    static_cast<RunFormat*>(LineNo(unit, 0)->runs->GetHead())->font.lfWeight = 700;
    unit.SelectTextRange(0, 0, 1, 2);
    ASSERT_EQ(unit.CopySelection(), CUnitClipboard::kPut);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=UnitClipboardProcesses.PasteInTheSecondProcess"});
    // This process serves the copy while the other one asks for it.
    loop.exec();
    ASSERT_EQ(child.state(), QProcess::NotRunning) << "the second process finished";
    EXPECT_EQ(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = out.indexOf("PASTED:");
    ASSERT_GE(at, 0) << out.toStdString();
    EXPECT_EQ(out.mid(at + 7).section('\n', 0, 0).toStdString(), "甲乙(bold)|cd(plain)|");
}
