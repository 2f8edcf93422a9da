// The About box of iOrvane opens from the 帮助 menu with its sound: a real
// wave file of the program, started by the sound library beside the program
// without waiting for it; the machine of the tests has no sound device, and
// the box still opens and closes.
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QAbstractButton>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace {

class AboutSoundTest : public ExampleProgramTest {};

TEST_F(AboutSoundTest, TheAboutBoxPlaysItsSoundAndOpensWithoutASoundDevice)
{
    std::string memory;
    std::vector<UINT> asked;
    ModalAnswers answers([&memory](QDialog* d) {
        memory = U(CString::FromQString(AppTest::DialogControl<QWidget>(d, 1155)->property("text").toString()));
        ASSERT_TRUE(Screen::Press(d, "确定"));
    });
    const SoundWatcher previous = SetSoundWatcher([&asked](UINT id) { asked.push_back(id); });
    const bool chosen = Screen::Choose(frame, {"帮助", "关于Vantu信息系统..."});
    Screen::Settle();
    SetSoundWatcher(previous);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(answers.seen, 1);
    EXPECT_NE(memory.find(" MB"), std::string::npos) << memory;
    EXPECT_EQ(asked, std::vector<UINT>{ResId::kAboutSound}) << "opening 关于 asks for its sound once";

    EXPECT_TRUE(PlaySoundResource(ResId::kAboutSound)) << "the sound library beside the program plays it";
    EXPECT_FALSE(PlaySoundResource(ResId::kAboutSound + 1)) << "no sound of that id";
}

// The sound is a PCM wave file a player reads: its header, and a length a
// person hears as a short sound.
TEST(AboutSound, TheSoundIsAShortPcmWaveFile)
{
    QFile file(":/sounds/About.wav");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wave = file.readAll();
    ASSERT_GE(wave.size(), 44);
    EXPECT_EQ(wave.left(4), "RIFF");
    EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wave.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wave.constData() + at); };
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u32(4), quint32(wave.size() - 8));
    EXPECT_EQ(wave.mid(36, 4), "data");
    const double seconds = double(u32(40)) / u32(28);
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 2.0);
}

} // namespace
