// What Vendwatch does with the machine itself: one instance per user, and
// sounds that are silence where there is no audio device.
#include "platform/SingleInstance.h"
#include "platform/ui/SoundService.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WatchProgram, SecondStartEndsAtOnceWithoutAWindow)
{
    // This process holds the agent's guard, as a running Vendwatch would.
    platform::SingleInstance running(u"KorvexAgentMutex"_s);
    ASSERT_TRUE(running.tryLock());
    QProcess second;
    second.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(u"vendwatch"_s));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(env);
    second.start();
    ASSERT_TRUE(second.waitForStarted(10000)) << second.errorString().toStdString();
    const bool ended = second.waitForFinished(10000);
    if (!ended)
        second.kill();
    ASSERT_TRUE(ended) << "a second Vendwatch keeps running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
}

TEST(WatchSound, RealServiceWithoutAnAudioDeviceIsSilentAndShowsNothing)
{
    const QString wave = QCoreApplication::applicationDirPath() + u"/data/Sound/Vendwatch/Start.wav"_s;
    ASSERT_TRUE(QFileInfo(wave).isFile()) << wave.toStdString();
    platform::SoundEffectService sound;
    sound.play(wave);
    sound.play(testsupport::freshDir(u"nosound"_s) + u"/Missing.wav"_s);
    sound.play(wave);
    // The effect loads and fails in the background: let it.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    sound.stop();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
    EXPECT_TRUE(testsupport::responder().modals().isEmpty());
}

} // namespace
