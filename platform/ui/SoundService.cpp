#include "platform/ui/SoundService.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

SoundEffectService::SoundEffectService(QObject *parent) : SoundService(parent), m_effect(new QSoundEffect(this))
{
}

SoundEffectService::~SoundEffectService() = default;

void SoundEffectService::play(const QString &path)
{
    m_effect->stop();
    if (!QFileInfo(path).isFile())
        return;
    // The effect loads the file in the background and starts it once loaded;
    // a file it cannot read, or no audio device, leaves it in its error state:
    // silence, which is all a missing sound should cost.
    m_effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    m_effect->play();
}

void SoundEffectService::stop()
{
    m_effect->stop();
}

} // namespace platform
