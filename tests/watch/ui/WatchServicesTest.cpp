// What Vendwatch does with the machine itself: one instance per user,
// sounds that are silence where there is no audio device, and balloon texts
// that the desktop's notifier cannot read as markup.
#include "platform/SingleInstance.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "watch/Notification.h"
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
    ASSERT_TRUE(second.waitForStarted(60000)) << second.errorString().toStdString();
    const bool ended = second.waitForFinished(60000);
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

struct BalloonBodyRow
{
    const char *label;
    QString text; // what the visitor's row or the failure said
    QString body; // what the notifier is given
};

void PrintTo(const BalloonBodyRow &row, std::ostream *os)
{
    *os << row.label;
}

class BalloonBody : public ::testing::TestWithParam<BalloonBodyRow>
{};

const QString k69 = QString(69, u'ж');

// Fault: a referrer holding a link or a picture of a local file reached a
// notifier that reads markup. The text is cut in characters first and escaped
// after, so an escape is never cut and a character never split.
INSTANTIATE_TEST_SUITE_P(
    Rows, BalloonBody,
    ::testing::Values(
        BalloonBodyRow{"link_shown_as_typed", u"Посетитель > <a href=\"http://x.ru/\">Чай & кофе</a>"_s,
                       u"Посетитель &gt; &lt;a href=&quot;http://x.ru/&quot;&gt;Чай &amp; кофе&lt;/a&gt;"_s},
        BalloonBodyRow{"picture_cut_after_its_first_character", k69 + u"<img src=\"file:///etc/passwd\">"_s,
                       k69 + u"&lt;..."_s},
        BalloonBodyRow{"ampersand_at_the_limit_kept_whole", k69 + u"&amp; more"_s, k69 + u"&amp;..."_s},
        BalloonBodyRow{"surrogate_pair_at_the_limit_kept_whole", k69 + u"\U0001F600x"_s, k69 + u"\U0001F600..."_s},
        BalloonBodyRow{"letter_and_accent_count_as_one", QString(71, u'и').replace(u"и"_s, u"\u0438\u0306"_s),
                       QString(70, u'и').replace(u"и"_s, u"\u0438\u0306"_s) + u"..."_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_P(BalloonBody, CutInCharactersThenEscapedForTheNotifier)
{
    EXPECT_EQ(platform::notifierBody(watch::balloonText(GetParam().text)), GetParam().body);
}

} // namespace
